// SPDX-License-Identifier: MIT
#include "app/StatusBar.h"

#include "runtime/dataview/control/DataView.h"

int statusBarSetText(vr::DataView &bar, const QString &object, const QString &text)
{
    // An answer other than "text" ends the call here, before the view is changed.
    if (bar.describe(object + QStringLiteral(".type")) != QLatin1String("text"))
        return -1;
    QString quoted = text;
    // Tildes are doubled before quotes are escaped; in the other order the tilde put before a
    // quote would itself be doubled and the quote would end the string early. The text a"b~ goes
    // out as a~"b~~.
    quoted.replace(QLatin1Char('~'), QLatin1String("~~"));
    quoted.replace(QLatin1Char('"'), QLatin1String("~\""));
    return bar.modify(object + QStringLiteral(".text=\"") + quoted + QLatin1Char('"')).isEmpty() ? 1 : -1;
}

QString statusBarWidthModify(int W, int x1)
{
    const int P = x1 + 44;
    // With W = 4000 and x1 = 2894, P is 2938 and M is 878.
    const int M = W - P - 184;
    const auto assign = [](const char *target, int value) {
        return QString::fromLatin1(target) + QStringLiteral("=\"") + QString::number(value) + QLatin1Char('"');
    };
    return assign("line_1.x2", W) + QLatin1Char(' ') + assign("line_3.x1", W) + QLatin1Char(' ')
        + assign("line_3.x2", W) + QLatin1Char(' ') + assign("line_2.x2", W - 54) + QLatin1Char(' ')
        + assign("st_mess.width", M) + QLatin1Char(' ') + assign("p_resize.x", W - 60);
}

void statusBarAdjustWidth(vr::DataView &bar, int W)
{
    // The number in the answer; an answer that holds none counts as 0.
    const int x1 = bar.describe(QStringLiteral("line_1.x1")).trimmed().toInt();
    bar.modify(statusBarWidthModify(W, x1));
}
