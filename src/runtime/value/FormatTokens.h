// SPDX-License-Identifier: MIT
// The tokens of a display format or an edit mask, shared by the display
// formats (Format.cpp) and the edit masks (FormatMask.cpp). Not a public
// header.
#pragma once

#include "runtime/value/Format.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace vr::format {

enum class Tok {
    Literal,
    Year4, Year2,
    Month1, Month2, MonthAbbr, MonthName,
    Day1, Day2, WeekdayAbbr, WeekdayName,
    Hour1, Hour2, Minute1, Minute2, Second1, Second2, Fraction,
    AmPm, AP,
    Zero, Hash, Point, Comma, Percent,
    At,
};

struct Token {
    Tok kind = Tok::Literal;
    QString text; // the literal text, or the code as written (shown when the code does not apply)
    int width = 0; // Fraction: number of digits; AmPm/AP: 1 when written in upper case
};

bool isDateCode(Tok t);
bool isTimeCode(Tok t);

// One section of a format (the parts between ';'), tokenized and analysed.
struct Section {
    std::vector<Token> tokens;
    bool general = false;
    bool hasDate = false;  // any date or time code
    bool hasDateOnly = false;
    bool hasTimeOnly = false;
    bool hasNumber = false; // a digit placeholder
    bool hasAt = false;
    bool twelveHour = false;
    // Number layout, valid when hasNumber.
    bool grouping = false;
    bool percent = false;
    bool point = false;
    int intZeros = 0;     // mandatory integer digits
    int intPlaces = 0;    // integer digit placeholders
    int fracPlaces = 0;   // fraction digit placeholders
    int fracMandatory = 0; // fraction places always shown
};

// The tokens of `text` ("mm" after an hour or before seconds resolved to
// the minutes) and what they make of the section.
Section readSection(QStringView text);

} // namespace vr::format

namespace vr {

struct Format::Compiled {
    QString text;
    bool general = true;
    std::vector<format::Section> sections;
};

namespace format {

// Every section of a format text.
std::shared_ptr<const Format::Compiled> compile(const QString &text);
// The shared general format.
const std::shared_ptr<const Format::Compiled> &generalCompiled();

// The display text of `v` under `c` (Format.cpp). `forceIntDigit` shows "0"
// for a zero integer part even without a '0' place, as an edit mask does.
void appendFormatted(QString &out, const Format::Compiled &c, const Value &v, bool forceIntDigit);

} // namespace format
} // namespace vr
