// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QPoint>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

// The arithmetic of the date picker, free of widgets: month lengths, weekday
// numbers, the cell a day lies in, the month and year steps of the keyboard,
// the picker's placement at the pointer and the reading of the seed text.
namespace calendar {

// The span of months the calendar shows: the year box spins within 1900 to
// 2999 and the month box within 1 to 12.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2999;
inline constexpr int kCells = 42;

struct YearMonth {
    int year = 0;
    int month = 0;
    friend bool operator==(const YearMonth &, const YearMonth &) = default;
};

// Days of `month` in `year` from the twelve-entry table, February having 29
// in a year divisible by 4 and not by 100, or divisible by 400. A month
// outside 1 to 12 has no entry: 0.
int daysInMonth(int month, int year);

// Weekday number of `date` as the calendar counts: 1 = Sunday to 7 = Saturday.
int weekdayNumber(const QDate &date);

// True when `year`/`month` lies within January 1900 to December 2999.
bool isShowable(int year, int month);

// True when `text` names an existing date read as year, month and day
// separated by '-' ("2011-2-28"); each part plain decimal digits. A part left
// empty ("2011-2-", a blank cell) never does, nor does year 0.
bool isDateText(const QString &text);

// A box text read as an integer the way the boxes hand it on: plain decimal
// digits (a leading '-' allowed), else nothing.
std::optional<int> boxNumber(const QString &text);

// The integer of a box's or a cell's text, as the control reads it: its
// number (boxNumber), 0 when it is none.
int integerOf(const QString &text);

// The month grid's cells are named "cell1" to "cell42".
QString cellName(int cell);
// The number of a cell name, "cell15" -> 15; 0 when the rest is no number.
int cellNumber(const QString &name);

// The date of `year`, `month` and `day` when it exists (from year 1 on).
std::optional<QDate> dateOf(int year, int month, int day);

// The month the year and month boxes name, when both are numbers and the month
// lies within the span the calendar shows; nothing otherwise (an emptied box,
// month 0 or 13, a year outside 1900 to 2999).
std::optional<YearMonth> boxMonth(const QString &yearText, const QString &monthText);

// The Ctrl steps of the keyboard, starting from the boxes' texts.
enum class Step { NextMonth, PreviousMonth, NextYear, PreviousYear };

// The month a step from the boxes' texts asks for: the next month after
// December is January of the year after, the month before January is December
// of the year before; a month box of 12 or more steps to January, 1 or less to
// December. Nothing when a box is not a number or the result leaves January
// 1900 to December 2999 (the key is then ignored).
std::optional<YearMonth> stepMonth(const QString &yearText, const QString &monthText, Step step);

// Windows virtual-key codes the key rules test.
namespace vk {
inline constexpr int Enter = 13;
inline constexpr int Ctrl = 17;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
} // namespace vk

// What a key press in the grid asks for.
enum class KeyAction { None, NextMonth, PreviousMonth, NextYear, PreviousYear, CellUp, CellDown,
                       CellLeft, CellRight, Close };

// The key rules in their order; the first whose keys are all held down wins:
// Ctrl+Right, Ctrl+Left, Ctrl+Up, Ctrl+Down, Up, Down, Left, Right, Enter.
// `isKeyDown` answers whether a key (virtual-key code) is held down now.
KeyAction keyAction(const std::function<bool(int)> &isKeyDown);

// The target cell of an arrow move from cell `from`, or 0 when the move
// leaves the grid (Up and Left below 1, Down and Right above 41).
int arrowTarget(int from, KeyAction action);

// The picker's top-left corner in layout units, for the pointer at
// (pointerX, pointerY) in the space the picker is placed in and a screen of
// screenWidth x screenHeight layout units: at the pointer, 20 units lower;
// moved left by its width when it would reach past the right edge and up by
// its height when it would reach past the bottom (equality stays).
QPoint pickerPosition(int pointerX, int pointerY, int width, int height, int screenWidth,
                      int screenHeight);

// The seed text an opener hands to the picker.
struct Seed {
    bool withTime = false;  // longer than ten bytes: date and time
    QDate date;             // the date to show; today when the seed names none
    QString timeText;       // date and time mode: the time as "hh:mm:ss"
};

// Reads a seed: at most ten bytes is a date text; longer, its first ten
// characters are the date and its last eight the time of day. A date that
// cannot be read, or lies outside 1900 to 2999, gives `today`; a time that
// cannot be read gives "00:00:00".
Seed readSeed(const QString &seed, const QDate &today);

} // namespace calendar
