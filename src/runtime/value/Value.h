// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <variant>

namespace vr {

enum class ValueType { Null, Text, Long, Decimal, Date, Time, DateTime, Boolean };

// One value of a column, a host variable or an expression. Null (unset) is a
// value of its own, distinct from the empty text: Value() is null,
// Value(QString()) is the empty text.
//
// Conversions (`toText`, `toDecimal`, ...) never fail loudly: they answer
// nothing when the value is null or cannot be read as the asked type.
class Value {
public:
    Value() = default;
    Value(const QString &text) : m_v(text) {}
    Value(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    Value(std::int64_t v) : m_v(v) {}
    Value(int v) : m_v(static_cast<std::int64_t>(v)) {}
    Value(const Decimal &d) : m_v(d) {}
    Value(const QDate &d) : m_v(d) {}
    Value(const QTime &t) : m_v(t) {}
    Value(const QDateTime &dt) : m_v(dt) {}
    static Value boolean(bool b) { Value v; v.m_v = b; return v; }
    static Value null() { return Value(); }

    ValueType type() const { return static_cast<ValueType>(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }
    bool isNumber() const { return type() == ValueType::Long || type() == ValueType::Decimal; }

    // Exact accessors: the stored alternative, or nothing.
    const QString *text() const { return std::get_if<QString>(&m_v); }
    // The stored text, to be changed in place (a value that holds no text
    // becomes the empty text first): a reader that fills one value row after
    // row reuses its characters' memory.
    QString &textForWriting()
    {
        if (!std::holds_alternative<QString>(m_v))
            m_v.emplace<QString>();
        return std::get<QString>(m_v);
    }

    // Conversions. Text is parsed where that is meaningful ("12.5" -> 12.5,
    // "2011-03-05" -> a date); numbers convert among themselves.
    std::optional<QString> toText() const;          // the plain form, see displayText
    std::optional<std::int64_t> toLong() const;     // decimals truncated toward zero
    std::optional<Decimal> toDecimal() const;
    std::optional<QDate> toDate() const;            // a datetime gives its date
    std::optional<QTime> toTime() const;            // a datetime gives its time
    std::optional<QDateTime> toDateTime() const;    // a date gives midnight
    std::optional<bool> toBool() const;

    // The plain text form: texts as they are, numbers without grouping,
    // dates "yyyy-mm-dd", times "hh:mm:ss", datetimes "yyyy-mm-dd hh:mm:ss",
    // booleans "true"/"false"; null gives the empty text.
    QString displayText() const;

    // Same type and same content (2.5 and 2.50 are the same; null equals null).
    friend bool operator==(const Value &a, const Value &b);

    // A short description for test failures: null, 'text', 12, 12.50, date(...).
    QString debugText() const;

private:
    std::variant<std::monostate, QString, std::int64_t, Decimal, QDate, QTime, QDateTime, bool> m_v;
};

// The text forms that the system reads dates and times in, white space
// around ignored: "yyyy-mm-dd", "yyyy/mm/dd", "yyyy-m-d", "yyyy-mm" (the first
// of the month); "hh:mm", "hh:mm:ss", "hh:mm:ss.fff"; a date and a time with
// one blank or a 'T' between. Each reads its own form only (parseDate takes
// no time); vr::valueFromText (Conversion.h) reads a column's type.
std::optional<QDate> parseDate(const QString &text);
std::optional<QTime> parseTime(const QString &text);
std::optional<QDateTime> parseDateTime(const QString &text);

} // namespace vr

Q_DECLARE_METATYPE(vr::Value)
