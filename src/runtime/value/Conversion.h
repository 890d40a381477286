// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vr {

// The one reading of a text as a value of a column's type. Whatever turns a
// text into a typed value uses it: what a user types into a cell, a
// definition's initial values and stored rows, DataStore::setItem and the
// arguments of a retrieve, and the characters of a database cell.
//
//   Text      the text itself, blanks and all
//   Long      a whole number: "12", "+12", "-3", "1,234", "12.00"; a number
//             with a fraction ("2.5") is refused, never cut or rounded
//   Decimal   a number: "12.5", "-3", ".5", "1,234.50", and the exponent form
//             a database writes for a very small or large floating value
//             ("5.55111512312578e-17"), computed exactly. It is rounded half
//             away from zero to `scale` places; a scale below 0 keeps the
//             places the text has (an exponent form then gets 6)
//   (numbers) commas only group the digits before the point by three
//             ("12,345,678"); a text with a comma anywhere else ("2,37")
//             is no number
//   Date      "yyyy-mm-dd", "yyyy/mm/dd", "yyyy-m-d", "yyyy-mm" (the first of
//             the month); a date and time gives its date
//   Time      "hh:mm", "hh:mm:ss", "hh:mm:ss.fff"
//   DateTime  a date and a time with a blank or a 'T' between
//             ("2011-03-05 09:05:03.250"), or a date alone (its midnight)
// A Boolean column reads as Long; an untyped one (Null) as Text. Numbers have
// at most 18 digits and 18 places. Blanks (and other ASCII white space)
// around the text are ignored for every type but Text, and a text of blanks
// only, or the empty text, is null. Nothing when the text is no value of the
// type.
std::optional<Value> valueFromText(QStringView text, ValueType type, int scale = -1);
// The same, for characters in UTF-8 (a database cell).
std::optional<Value> valueFromText(std::string_view utf8, ValueType type, int scale = -1);

// The rule above for one type, for a reader of many cells that builds no
// Value. A blank text gives nothing here.
std::optional<Decimal> decimalFromText(std::string_view utf8, int scale = -1);
std::optional<Decimal> decimalFromText(QStringView text, int scale = -1);
// A database cell's number for a decimal column of `scale` places, kept as
// the database stores it: at the column's places, or at more where the cell
// has more (a file another program wrote holds 2.005 in a column of two
// places). A binary floating value's residue is no place of its own: the
// cell is read at the fewest places from `scale` up that differ from what it
// holds by less than a ten-thousand-millionth of it ("12.4999999999999" is
// 12.50, "2.00500000000001" is 2.005), and an exponent form is read at the
// column's places (decimalFromText). A scale below 0 keeps the places
// written. Nothing for a text that is no number.
std::optional<Decimal> storedDecimal(std::string_view utf8, int scale);
std::optional<QDate> dateFromText(std::string_view utf8);
std::optional<QTime> timeFromText(std::string_view utf8);
std::optional<QDateTime> dateTimeFromText(std::string_view utf8);

// Any value as a value of a column's type: a text as above; a number rounded
// half away from zero to the type's places (a Long has none), refused when
// it does not fit there (never cut to the largest number); a date as a
// date and time at midnight; a date and time as its date or its time; any
// value as its plain text (Value::displayText) for a Text column. Null stays
// null. Nothing when the value does not fit the type.
std::optional<Value> convertValue(const Value &value, ValueType type, int scale = -1);

} // namespace vr
