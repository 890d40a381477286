// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Units.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <type_traits>

namespace vr {

// A control as a window's design gives it, written with its fields named:
//   makeControl<CommandButton>(this, {.name = "cb_1", .at = {1952, 84, 311, 84},
//                                     .text = "统计", .font = font, .tab = 10});
struct ControlDesign {
    const char *name;  // the control's name in the system ("cb_1"), its object name
    QRect at;          // place and size in layout units, relative to the parent
    QString text = {}; // its text, a group box's title; empty: none
    // Its font; none: the parent's, followed as the parent's changes.
    std::optional<QFont> font = {};
    int tab = 0; // its tab order (Control::setTabIndex); 0: no focus from Tab
};

namespace detail {

template <class W>
W *newControl(QWidget *parent)
{
    if constexpr (std::is_constructible_v<W, QWidget *>)
        return new W(parent);
    else
        return new W(QString(), parent);
}

template <class W>
void setControlText(W *control, const QString &text)
{
    if constexpr (requires { control->setTitle(text); })
        control->setTitle(text);
    else if constexpr (requires { control->setText(text); })
        control->setText(text);
    else
        Q_ASSERT_X(text.isEmpty(), "makeControl", "the control has no text");
}

} // namespace detail

// A new control of class `W` (one of the runtime's controls, or a window's
// own control class), a child of `parent`, made as `design` says. The one
// way a window's creation routine makes its controls: what the window sets
// beyond the design (a mask, a picture, a border, its handlers) follows the
// call.
template <class W>
W *makeControl(QWidget *parent, const ControlDesign &design)
{
    W *control = detail::newControl<W>(parent);
    control->setObjectName(QString::fromLatin1(design.name));
    if (design.font)
        control->setFont(*design.font);
    if (!design.text.isEmpty())
        detail::setControlText(control, design.text);
    place(control, design.at);
    control->setTabIndex(design.tab);
    return control;
}

} // namespace vr
