// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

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

    // Edit masks. The one place that says what a mask accepts, while it is
    // typed and once it is complete, and how its text reads as a value; the
    // edit mask control, the data view's editor and the display of a masked
    // column all ask here.
    //
    // Kind of an edit mask, decided by its characters: only '#', '0', ',', '.'
    // (and blanks): a number mask; date codes (y, m, d) and separators: a date
    // mask; time codes (h, m, s): a time mask; both: a date and time mask;
    // anything else: a text mask ('#' a digit, 'a' a letter or digit, 'x' any
    // character, '!' upper-cased, '^' lower-cased, other characters literal).
    enum class MaskKind { Number, Date, Time, DateTime, Text };
    static MaskKind maskKind(const QString &mask);

    // Reads text typed into an edit mask. Blanks around the text are ignored.
    // - The empty (or blank) text: a null value (an accepted "no value").
    // - Number masks: digits, a point when the mask has one, and grouping
    //   commas anywhere before the point when the mask groups ("###,###.00").
    //   A mask has no sign: '-' and '+' are refused, like letters and every
    //   other character. Refused too: more integer digits than the mask has
    //   places ("###,###.00" takes at most six, leading zeros not counted),
    //   more decimal places than it has, and a text without a digit (".").
    //   A mask with a point gives a Decimal at the mask's places ("12.5" ->
    //   12.50); one without gives a Long.
    // - Date, time and date-time masks: the fields in the mask's order with
    //   its separators; a field may have fewer digits than its code ("2011-3-5"
    //   under "yyyy-mm-dd"); "yy" reads 00..49 as 20xx and 50..99 as 19xx. A
    //   date that does not exist (2011-02-30) or an hour above 23 is refused.
    // - Text masks: the text when every character fits its place.
    static std::optional<Value> parseMasked(const QString &text, const QString &mask);

    // What a text typed so far is under `mask`, for an editor that keeps the
    // typing to the mask: Refused (no text that starts so can fit: a letter,
    // a sign, a seventh integer digit under "###,###.00"), Partial (it fits so
    // far but reads as no value yet: "." under "###,###.00"), Complete (it
    // reads as a value, as parseMasked gives it). Number and text masks are
    // checked character by character; a date, time or date-time text that
    // does not read yet is Partial (their editors keep the positions).
    enum class Typing { Refused, Partial, Complete };
    static Typing typing(const QString &text, const QString &mask);

    // The shape of a number mask, for an editor that lays out its text.
    struct NumberMask {
        int integerPlaces = 0;
        int decimalPlaces = 0;
        bool point = false;    // the mask has a point (its values are Decimals)
        bool grouping = false; // the integer part is grouped in thousands
    };
    // Nothing for a mask that is no number mask.
    static std::optional<NumberMask> numberMask(const QString &mask);

    // The fixed positions of a date, time, date-time or text mask, one per
    // character of the text it takes, for an editor that shows them: a date
    // or time code takes two digits ("yyyy" four, "yy" two, "fff" one per
    // code letter), "am/pm" two letters. Empty for a number mask and for a
    // mask with codes that no text reads (month names).
    enum class Place { Digit, LetterOrDigit, Any, Upper, Lower, Literal };
    struct MaskPlace {
        Place place = Place::Any;
        QChar literal;  // Literal: the character
    };
    static std::vector<MaskPlace> maskPlaces(const QString &mask);

    // The text an edit-mask editor shows for `value`: number masks format as
    // the mask read as a display format, except that a zero integer part shows
    // "0" ("###,###.00" shows 0 as "0.00", 1234.5 as "1,234.50", "##" shows 3
    // as "3"; a negative value keeps its '-', although it cannot be typed);
    // date and time masks as the display format; null: the empty text.
    static QString maskedText(const Value &value, const QString &mask);

    struct Compiled;

private:
    std::shared_ptr<const Compiled> m_d;
};

} // namespace vr
