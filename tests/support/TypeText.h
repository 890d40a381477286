// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace velmora::test {

// Types `text` into the focused editor `widget`: Latin characters as key
// presses, others (Chinese) as the input method hands them over, one
// character at a time (a character beyond the Basic Multilingual Plane
// whole, both its halves in one commit).
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        QInputMethodEvent e;
        e.setCommitString(text.mid(i, length));
        QCoreApplication::sendEvent(widget, &e);
        i += length - 1;
    }
}

} // namespace velmora::test
