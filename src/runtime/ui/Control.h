// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Events.h"

#include <QString>
#include <functional>

class QColor;
class QWidget;

namespace vr {

// What every control of a window has beyond its Qt widget: a tab-order
// number, event handlers by name, and the platform's verbs on them.
//
// Tab order: a number above 0 puts the control into the window's focus chain
// in the order of the numbers (Window::applyTabOrder); 0 means the control
// takes no focus from Tab. The system's setfocus is QWidget::setFocus().
class Control {
public:
    virtual ~Control() = default;

    QWidget *widget() const { return m_self; }

    // (Named apart from QWidget's static setTabOrder.)
    int tabIndex() const { return m_tabOrder; }
    void setTabIndex(int order) { m_tabOrder = order; }

    // Sets the handler of an event ("clicked", "modified", a user event).
    void on(const QString &event, std::function<void()> handler) { m_handlers.on(event, std::move(handler)); }
    // Runs the handler at once: 1, or -1 when there is none.
    int triggerEvent(const QString &event) { return m_handlers.trigger(event); }
    // Runs the handler after the current one has returned: 1 queued, -1 none.
    int postEvent(const QString &event);

protected:
    explicit Control(QWidget *self) : m_self(self) {}
    // Raises an event of the control itself (its handler runs at once) —
    // unless a window it lies in is closing or closed: a focus change while
    // the window closes, or a button released after it closed, raises nothing.
    void raiseEvent(const QString &event);

private:
    QWidget *m_self;
    EventHandlers m_handlers;
    int m_tabOrder = 0;
};

// The control behind a widget, or nullptr.
Control *controlOf(QWidget *widget);

// Draws the texts of `control` in `colour`, enabled or not (a disabled group
// box keeps its red caption), and whichever role its ground gives them: on
// a window's button-face ground a label draws in the button-text role, a
// group box in the window-text role.
void setTextColour(QWidget *control, const QColor &colour);

} // namespace vr
