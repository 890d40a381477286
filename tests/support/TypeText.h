// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace velmora::test {

// Types `text` into the focused editor `widget`: Latin characters as key
// presses, others (Chinese) as the input method hands them over.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QCoreApplication::sendEvent(widget, &e);
        }
    }
}

} // namespace velmora::test
