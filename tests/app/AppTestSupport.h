// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace velmora::test {

// The visible top-level widgets (windows and boxes) of the program now.
inline QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> out;
    const auto all = QApplication::topLevelWidgets();
    for (QWidget *w : all)
        if (w->isVisible())
            out.append(w);
    return out;
}

inline bool activate(QWidget *w)
{
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// The "key = value" lines of one section of an ODBC ini file, in file order.
inline QList<QPair<QString, QString>> iniSection(const QString &path, const QString &section)
{
    QFile f(path);
    QList<QPair<QString, QString>> out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool in = false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            in = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
        if (in && eq > 0)
            out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

} // namespace velmora::test
