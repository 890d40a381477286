// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

namespace vr {
class CommandButton;
}
class uo_calendar;

// The date picker: a response window without title bar that opens at the
// mouse pointer with the calendar control and hands the chosen date back.
//
// Parameter: the seed text (message().stringParm). At most ten bytes: date
// mode, the date read from the whole text; the time box, its label and the
// clock are hidden. Longer: date and time mode, the date read from the first
// ten characters and the time from the last eight. A seed that names no date
// (or one outside 1900 to 2999) opens at today; a time that cannot be read
// shows 00:00:00.
//
// Handed back: "yyyy-mm-dd" (date mode), "yyyy-mm-dd hh:mm:ss" with the time
// box's text (date and time mode), "" when no date is selected; nothing when
// it is left with 取消 or Esc.
//
// Placement: the top-left corner at the pointer, 20 layout units lower;
// flipped left of the pointer when it would reach past the screen's right
// edge, and up by its height when it would reach past the bottom. The window
// is placed and filled before it is first shown.
class w_calendar : public vr::Window {
    Q_OBJECT
public:
    explicit w_calendar(QWidget *parent = nullptr);
    ~w_calendar() override;

    vr::CommandButton *cb_1 = nullptr;
    uo_calendar *uo_1 = nullptr;

    // The window the pointer position is measured against: the MDI frame for
    // a child window or a sheet of a frame, the parent for a child window
    // without frame, else the window itself (so for the picker: itself).
    static vr::Window *wf_getparentwin(vr::Window *v_win);

    // True in date and time mode (settled when the window opens).
    bool isDateTimeMode() const { return m_withTime; }

    void setVisible(bool visible) override;

protected:
    void onTimer() override;

private:
    void prepareOpen();

    bool m_prepared = false;
    bool m_withTime = false;
};
