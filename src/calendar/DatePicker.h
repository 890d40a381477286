// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace calendar {

// Asks the user for a date, or a date and a time, in the date picker
// (w_calendar) opened at the mouse pointer over `opener` (the active window
// when null), and waits until it closes.
//
// `seed` is the caller's current value as text: ten bytes or fewer is a date
// ("2011-03-27"; empty or not a date: the picker opens at today), longer is a
// date and a time ("2011-03-27 14:05:09": the first ten characters the date,
// the last eight the time).
//
// Returns "yyyy-mm-dd" for a date seed, "yyyy-mm-dd hh:mm:ss" for a date and
// time seed, or "" when nothing was chosen (取消, Esc, no date selected). On
// "" the caller keeps its value unchanged.
QString pickDate(const QString &seed, QWidget *opener = nullptr);

} // namespace calendar
