// SPDX-License-Identifier: MIT
#pragma once

// Whether an object of a data view shows whole, as the user sees it: for
// layout checks of the windows (header only; needs the data view control).
//
//   clipOf(dw, name, row)   "" when the object of that name shows whole on
//                           `row` (0 outside the detail band): its rectangle
//                           lies inside the view's viewport and what it
//                           shows, in its own font, fits the width the view
//                           draws it in; else what is cut, for the failure.

#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/Fonts.h"

#include <QFontMetrics>
#include <QRect>
#include <QString>

namespace velmora::test {

inline QString clipOf(const vr::DataView *dw, const QString &name, long row)
{
    const QRect r = dw->objectRect(name, row);
    if (r.isEmpty())
        return name + QStringLiteral(": not on the screen");
    const QRect shown = dw->viewport()->rect();
    if (!shown.contains(r))
        return QStringLiteral("%1: x %2..%3, y %4..%5 outside the view's %6 x %7")
            .arg(name)
            .arg(r.left())
            .arg(r.right())
            .arg(r.top())
            .arg(r.bottom())
            .arg(shown.width())
            .arg(shown.height());
    const auto attribute = [&](const char *which) {
        return dw->describe(name + QLatin1Char('.') + QLatin1String(which));
    };
    const QFont font = vr::makeFont(attribute("font.face"), -attribute("font.height").toInt(),
                                    attribute("font.weight").toInt(), vr::Charset::GB2312);
    const QString text = dw->shownText(row, name);
    // The view draws a text one pixel in from either side.
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed > r.width() - 2)
        return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(name, text).arg(needed).arg(r.width() - 2);
    return QString();
}

} // namespace velmora::test
