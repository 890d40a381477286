// SPDX-License-Identifier: MIT
#pragma once

// What the report windows' creation routines share: a control made with its
// object name, font, place in layout units and tab order.

#include "runtime/ui/Fonts.h"
#include "runtime/ui/Units.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace reports {

// A new control `W` of `parent`, named `name`, in `font`, at (x, y) with size
// w x h in layout units, with tab order `tab` (0: none).
template <class W>
W *make(QWidget *parent, const char *name, const QFont &font, int x, int y, int w, int h, int tab = 0)
{
    auto *c = new W;
    c->setParent(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(font);
    vr::place(c, x, y, w, h);
    c->setTabIndex(tab);
    return c;
}

// 宋体 in the GB2312 character set at normal weight.
inline QFont songti(int points)
{
    return vr::makeFont(QStringLiteral("宋体"), points, 400, vr::Charset::GB2312);
}

// Draws the texts of `w` in `colour`, enabled or not (a disabled group box
// keeps its red caption). On the windows' button-face ground a label draws
// in the button-text role, a group box in the window-text role.
inline void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(group, role, colour);
    w->setPalette(p);
}

} // namespace reports
