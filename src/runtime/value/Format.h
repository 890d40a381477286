// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Value.h"

#include <QString>
#include <memory>
#include <optional>

namespace vr {

// A display format, compiled once from its text and applied to many values.
//
// Format texts:
// - "[general]" in any letter case, and the empty text: the general form.
//   Texts as they are; a long plainly ("42"); a decimal without trailing zero
//   places (2.50 shows "2.5", 3.00 shows "3"); a date "yyyy-mm-dd"; a time
//   "hh:mm:ss"; a date and time "yyyy-mm-dd hh:mm:ss"; a boolean "true"/"false".
// - Numbers: '0' a digit always shown, '#' a digit shown when significant,
//   ',' between digit places groups the integer part in thousands, '.' the
//   decimal point, '%' multiplies by 100. "0.00" gives two places without
//   grouping, "#,##0.00" two places grouped. Places that the format cuts are
//   rounded half away from zero; decimals stay exact. An integer part of zero
//   with no '0' before the point shows nothing there (".50" under "###.00").
//   Digits beyond the format's integer places are all shown.
// - Dates and times: "yyyy" four-digit year, "yy" two-digit year, "mm"/"m"
//   month with/without leading zero ("mm" right after an hour or right before
//   seconds is the minutes), "dd"/"d" day, "hh"/"h" hour of the 24-hour clock
//   (12-hour when the format holds "am/pm" or "a/p"), "ss"/"s" seconds, "fff"
//   milliseconds; the codes in upper case mean the same ("YYYY年M月D日").
//   "[shortdate]" stands for "yyyy-mm-dd", "[longdate]" for "yyyy年m月d日",
//   "[time]" for "hh:mm:ss", so "[shortdate] [time]" is "yyyy-mm-dd hh:mm:ss".
// - Every other character is literal (Chinese included); text between double
//   quotes and a character after a backslash are literal too. Other bracketed
//   words (colours such as "[red]") are ignored.
// - Sections separated by ';': positive;negative;zero;null. The negative
//   section shows the magnitude (its own literals give any sign); without one
//   a negative number gets a leading '-'. The null section gives the text of a
//   null value.
//
// Values and formats of different kinds: a date format on a number, or a
// number format on a date, gives the value's general form. A text under a
// number or date format is read as a number or date first when it is one,
// else shown as it is. Null shows as the empty text (or the null section).
class Format {
public:
    // The general format.
    Format();
    explicit Format(const QString &text);

    const QString &text() const;
    bool isGeneral() const;

    // The display text of `value`.
    QString apply(const Value &value) const;
    // Appends the display text of `value` to `out` (saves an allocation when
    // `out` is reused).
    void appendTo(QString &out, const Value &value) const;

    // One-off forms of the above.
    static QString display(const Value &value, const QString &format);
    static QString generalText(const Value &value);

    // --- Edit masks ---------------------------------------------------------
    // Kind of an edit mask, decided by its characters: only '#', '0', ',', '.'
    // (and blanks): a number mask; date codes (y, m, d) and separators: a date
    // mask; time codes (h, m, s): a time mask; both: a date and time mask;
    // anything else: a text mask ('#' a digit, 'a' a letter or digit, 'x' any
    // character, '!' upper-cased, other characters literal).
    enum class MaskKind { Number, Date, Time, DateTime, Text };
    static MaskKind maskKind(const QString &mask);

    // Reads text typed into an edit mask. Blanks around the text are ignored.
    // - The empty (or blank) text: a null value (an accepted "no value").
    // - Number masks: digits, an optional leading '-', an optional point and
    //   grouping commas in the integer part. Refused (nothing): any other
    //   character (letters), more integer digits than the mask has places
    //   ("###,###.00" takes at most six, leading zeros not counted), more
    //   decimal places than the mask has. A mask with a point gives a Decimal
    //   at the mask's places ("12.5" -> 12.50); one without gives a Long.
    // - Date, time and date-time masks: the fields in the mask's order with
    //   its separators; a field may have fewer digits than its code ("2011-3-5"
    //   under "yyyy-mm-dd"); "yy" reads 00..49 as 20xx and 50..99 as 19xx. A
    //   date that does not exist (2011-02-30) or an hour above 23 is refused.
    // - Text masks: the text when every character fits its place.
    static std::optional<Value> parseMasked(const QString &text, const QString &mask);

    // The text an edit-mask editor shows for `value`: number masks format as
    // the mask read as a display format, except that a zero integer part shows
    // "0" ("###,###.00" shows 0 as "0.00", 1234.5 as "1,234.50", "##" shows 3
    // as "3"); date and time masks as the display format; null: the empty text.
    static QString maskedText(const Value &value, const QString &mask);

    struct Compiled;

private:
    std::shared_ptr<const Compiled> m_d;
};

} // namespace vr
