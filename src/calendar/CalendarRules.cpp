// SPDX-License-Identifier: MIT
#include "calendar/CalendarRules.h"

#include "runtime/value/Text.h"
#include "runtime/value/Value.h"

#include <QStringList>
#include <array>

namespace calendar {

int daysInMonth(int month, int year)
{
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // The table holds 28 for February, so only a leap February is answered before the lookup: 2000
    // gives 29, while 1900, divisible by 100 but not by 400, falls through to 28.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[static_cast<size_t>(month - 1)];
}

// The remainder turns Qt's Sunday, 7, into 0 and so into 1; Monday, 1, becomes 2 and Saturday, 6,
// becomes 7.
int weekdayNumber(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7; the calendar counts Sunday as 1.
    return date.dayOfWeek() % 7 + 1;
}

bool isShowable(int year, int month)
{
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
}

namespace {
std::optional<int> digitsValue(const QString &part)
{
    // Nine digits make at most 999999999, which fits an int, so toInt cannot overflow, nor can the
    // negation in boxNumber or the year steps in stepMonth.
    if (part.isEmpty() || part.size() > 9)
        return std::nullopt;
    // Comparing with '0' to '9' refuses signs, blanks and the decimal digits of other scripts.
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return part.toInt();
}
} // namespace

bool isDateText(const QString &text)
{
    // The split keeps empty parts: "2011-2-" still yields three, and digitsValue refuses the empty
    // last one. A leading '-' yields an empty first part, so a negative year is refused too.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return false;
    const auto y = digitsValue(parts.at(0));
    const auto m = digitsValue(parts.at(1));
    const auto d = digitsValue(parts.at(2));
    return y && m && d && *y > 0 && QDate::isValid(*y, *m, *d);
}

std::optional<int> boxNumber(const QString &text)
{
    if (text.startsWith(QLatin1Char('-'))) {
        // A '-' with nothing after it leaves an empty part and so gives no number; a second '-' is
        // refused as a non-digit.
        const auto v = digitsValue(text.mid(1));
        return v ? std::optional<int>(-*v) : std::nullopt;
    }
    return digitsValue(text);
}

int integerOf(const QString &text)
{
    return boxNumber(text).value_or(0);
}

QString cellName(int cell)
{
    return QStringLiteral("cell") + QString::number(cell);
}

int cellNumber(const QString &name)
{
    return integerOf(name.mid(4));
}

std::optional<QDate> dateOf(int year, int month, int day)
{
    // QDate also accepts negative years, so the year is tested separately.
    if (year <= 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<YearMonth> boxMonth(const QString &yearText, const QString &monthText)
{
    const auto y = boxNumber(yearText);
    const auto m = boxNumber(monthText);
    if (!y || !m || !isShowable(*y, *m))
        return std::nullopt;
    return YearMonth{*y, *m};
}

std::optional<YearMonth> stepMonth(const QString &yearText, const QString &monthText, Step step)
{
    const auto y = boxNumber(yearText);
    const auto m = boxNumber(monthText);
    if (!y || !m)
        return std::nullopt;
    // The boxes themselves need not name a showable month; only the result is checked. From 2011
    // and 13, NextMonth gives January 2012; from 1900 and 1, PreviousMonth gives December 1899 and
    // so nothing. The year steps keep the month, so a month of 0 gives nothing.
    YearMonth to{*y, *m};
    switch (step) {
    case Step::NextMonth:
        if (*m >= 12)
            to = {*y + 1, 1};
        else
            to.month = *m + 1;
        break;
    case Step::PreviousMonth:
        if (*m <= 1)
            to = {*y - 1, 12};
        else
            to.month = *m - 1;
        break;
    case Step::NextYear:
        to.year = *y + 1;
        break;
    case Step::PreviousYear:
        to.year = *y - 1;
        break;
    }
    if (!isShowable(to.year, to.month))
        return std::nullopt;
    return to;
}

KeyAction keyAction(const std::function<bool(int)> &isKeyDown)
{
    // The Ctrl pairs must be tested before the plain arrows, or Ctrl+Up would move the cell
    // instead of the year.
    const bool ctrl = isKeyDown(vk::Ctrl);
    if (ctrl && isKeyDown(vk::Right))
        return KeyAction::NextMonth;
    if (ctrl && isKeyDown(vk::Left))
        return KeyAction::PreviousMonth;
    if (ctrl && isKeyDown(vk::Up))
        return KeyAction::NextYear;
    if (ctrl && isKeyDown(vk::Down))
        return KeyAction::PreviousYear;
    if (isKeyDown(vk::Up))
        return KeyAction::CellUp;
    if (isKeyDown(vk::Down))
        return KeyAction::CellDown;
    if (isKeyDown(vk::Left))
        return KeyAction::CellLeft;
    if (isKeyDown(vk::Right))
        return KeyAction::CellRight;
    if (isKeyDown(vk::Enter))
        return KeyAction::Close;
    return KeyAction::None;
}

// Rows are not checked: CellLeft from 8 gives 7, the end of the row above. Cells count from 1,
// which leaves 0 free to mean no target.
int arrowTarget(int from, KeyAction action)
{
    int t = 0;
    switch (action) {
    case KeyAction::CellUp:
        t = from - 7;
        return t >= 1 ? t : 0;
    case KeyAction::CellLeft:
        t = from - 1;
        return t >= 1 ? t : 0;
    case KeyAction::CellDown:
        t = from + 7;
        return t <= 41 ? t : 0;
    case KeyAction::CellRight:
        t = from + 1;
        return t <= 41 ? t : 0;
    default:
        return 0;
    }
}

QPoint pickerPosition(int pointerX, int pointerY, int width, int height, int screenWidth,
                      int screenHeight)
{
    int x = pointerX;
    int y = pointerY + 20;
    // With a pointer at 900, a width of 300 and a screen of 1000, the right edge would be 1200, so
    // x becomes 600.
    if (x + width > screenWidth)
        x -= width;
    if (y + height > screenHeight)
        y -= height;
    return {x, y};
}

Seed readSeed(const QString &seed, const QDate &today)
{
    Seed out;
    out.withTime = vr::byteLength(seed) > 10;
    const auto date = vr::parseDate(out.withTime ? seed.left(10) : seed);
    // A readable date outside the span is replaced as well, so the picker starts on a month that
    // isShowable accepts.
    out.date = (date && date->year() >= kFirstYear && date->year() <= kLastYear) ? *date : today;
    if (out.withTime) {
        // The time is read independently of the date, so it survives when the date falls back to
        // today.
        const auto time = vr::parseTime(seed.right(8));
        out.timeText = (time ? *time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
    }
    return out;
}

} // namespace calendar
