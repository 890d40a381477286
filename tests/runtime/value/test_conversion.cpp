// SPDX-License-Identifier: MIT
// The one reading of a text as a column's type (vr::valueFromText), in one
// table: what a cell editor, an initial value, a stored row, setItem and a
// database cell all get from the same text.
#include "runtime/value/Conversion.h"

#include <QTest>
#include <limits>

using vr::Decimal;
using vr::Value;
using vr::ValueType;

// Test columns are stored in QVariant, so the enum and the optional result are declared as
// metatypes for addColumn and QFETCH.
Q_DECLARE_METATYPE(vr::ValueType)
Q_DECLARE_METATYPE(std::optional<vr::Value>)

namespace {

// An empty optional means the text or value was refused, which differs from is(Value()), an
// accepted null. Both helpers return the optional type itself because a row's << checks the type
// of its operand against the column.
std::optional<Value> refused()
{
    return std::nullopt;
}

std::optional<Value> is(const Value &v)
{
    return v;
}

// The text must be one that Decimal::parse accepts, since the result is dereferenced unchecked.
// Write the places the row expects, because describe() compares the scale too.
Value dec(const char *text)
{
    return Value(*Decimal::parse(QString::fromLatin1(text)));
}

// Results are compared as text, so a failing row prints both sides readably, and a refusal, a null
// and a value each have their own form.
QString describe(const std::optional<Value> &v)
{
    if (!v)
        return QStringLiteral("refused");
    // The scale is spelled out, so a result of 12.5 does not pass for an expected 12.50.
    if (v->type() == ValueType::Decimal)
        return QStringLiteral("decimal %1 (scale %2)").arg(v->toDecimal()->toString()).arg(v->toDecimal()->scale());
    // The type number in front keeps the long 12 apart from the text "12".
    return QStringLiteral("%1 %2").arg(int(v->type())).arg(v->debugText());
}

} // namespace

// Qt Test pairs a slot with its rows by name: valueFromText runs once for each row of
// valueFromText_data, so the two names must change together.
class TestConversion : public QObject {
    Q_OBJECT
private slots:
    void valueFromText_data();
    void valueFromText();
    void convertValue_data();
    void convertValue();
};

void TestConversion::valueFromText_data()
{
    // The << operands of each row follow the order of these addColumn calls. A scale of -1 asks
    // for no particular number of places.
    QTest::addColumn<QString>("text");
    QTest::addColumn<ValueType>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<std::optional<Value>>("expected");

    // Blanks count in a text column, while the number rows below ignore them around the digits.
    QTest::newRow("text as it is") << " a b " << ValueType::Text << -1 << is(Value(" a b "));
    QTest::newRow("empty text is a text") << "" << ValueType::Text << -1 << is(Value(QString()));
    QTest::newRow("untyped reads as text") << "12" << ValueType::Null << -1 << is(Value("12"));

    QTest::newRow("long") << "12" << ValueType::Long << -1 << is(Value(12));
    QTest::newRow("long with sign and blanks") << " +12 " << ValueType::Long << -1 << is(Value(12));
    QTest::newRow("negative long") << "-3" << ValueType::Long << -1 << is(Value(-3));
    QTest::newRow("grouped long") << "1,234" << ValueType::Long << -1 << is(Value(1234));
    // Zero places lose nothing, so 12.00 reads as 12, but 2.5 is refused rather than rounded. A
    // number that is already a value is rounded instead, as the convertValue rows show.
    QTest::newRow("long with zero places") << "12.00" << ValueType::Long << -1 << is(Value(12));
    QTest::newRow("fraction refused by a long") << "2.5" << ValueType::Long << -1 << refused();
    QTest::newRow("long in the exponent form") << "1.2e3" << ValueType::Long << -1 << is(Value(1200));
    // Rounding would turn this into 0 and hide the loss, so the exponent form is held to the same
    // whole-number rule.
    QTest::newRow("tiny fraction refused by a long") << "1e-7" << ValueType::Long << -1 << refused();
    QTest::newRow("letters refused by a long") << "12a" << ValueType::Long << -1 << refused();
    // Blank input for a number is an accepted null, not a refusal.
    QTest::newRow("blank long is null") << "  " << ValueType::Long << -1 << is(Value());
    QTest::newRow("empty long is null") << "" << ValueType::Long << -1 << is(Value());
    QTest::newRow("boolean reads as long") << "1" << ValueType::Boolean << -1 << is(Value(1));

    QTest::newRow("decimal at its places") << "12.5" << ValueType::Decimal << 2 << is(dec("12.50"));
    // The half is judged on the decimal digits. A binary double holds 1.005 as slightly less than
    // that and would round to 1.00.
    QTest::newRow("decimal rounded half away") << "1.005" << ValueType::Decimal << 2 << is(dec("1.01"));
    QTest::newRow("negative decimal rounded away") << "-1.005" << ValueType::Decimal << 2 << is(dec("-1.01"));
    QTest::newRow("decimal keeps its places") << "2.50" << ValueType::Decimal << -1 << is(dec("2.50"));
    QTest::newRow("leading point") << ".5" << ValueType::Decimal << 2 << is(dec("0.50"));
    QTest::newRow("grouped decimal") << "1,234.5" << ValueType::Decimal << 2 << is(dec("1234.50"));
    QTest::newRow("grouped by three twice") << "12,345,678.5" << ValueType::Decimal << 2 << is(dec("12345678.50"));
    // A comma counts only as grouping with exactly three digits after it. Dropping it blindly
    // would read 2,37 as 237.
    QTest::newRow("comma not grouping three digits") << "2,37" << ValueType::Decimal << 2 << refused();
    QTest::newRow("comma before four digits") << "1,2345" << ValueType::Long << -1 << refused();
    // The exponent form is rounded at the column's scale: far more places than two are given, and
    // the result is a plain 0.00 instead of a refusal.
    QTest::newRow("floating residue read at the scale") << "5.55111512312578e-17" << ValueType::Decimal << 2
                                                        << is(dec("0.00"));
    QTest::newRow("floating residue of a sum") << "12.4999999999999" << ValueType::Decimal << 2 << is(dec("12.50"));
    // With no scale asked for, this exponent form comes out with six places, so the expected
    // literal has two trailing zeros.
    QTest::newRow("exponent without a scale") << "1.5e-3" << ValueType::Decimal << -1 << is(dec("0.001500"));
    // The value is 1234567890123460, and its two places make 18 digits in all, which still fits.
    QTest::newRow("large exponent") << "1.23456789012346e+15" << ValueType::Decimal << 2
                                    << is(dec("1234567890123460.00"));
    QTest::newRow("exponent beyond the range") << "1e30" << ValueType::Decimal << 2 << refused();
    // This number would fit a signed 64-bit integer, so it is the count of digits that is refused
    // here, not the integer range.
    QTest::newRow("nineteen digits refused") << "1234567890123456789" << ValueType::Decimal << -1 << refused();
    QTest::newRow("letters refused by a decimal") << "abc" << ValueType::Decimal << 2 << refused();
    QTest::newRow("sign alone refused") << "-" << ValueType::Decimal << 2 << refused();
    QTest::newRow("two points refused") << "1.2.3" << ValueType::Decimal << 2 << refused();
    QTest::newRow("blank decimal is null") << " " << ValueType::Decimal << 2 << is(Value());

    QTest::newRow("date") << "2011-03-05" << ValueType::Date << -1 << is(Value(QDate(2011, 3, 5)));
    QTest::newRow("date with slashes") << "2011/3/5" << ValueType::Date << -1 << is(Value(QDate(2011, 3, 5)));
    // A missing day reads as the first of the month.
    QTest::newRow("month alone") << "2011-03" << ValueType::Date << -1 << is(Value(QDate(2011, 3, 1)));
    QTest::newRow("date of a date and time") << "2011-03-05 09:05:03" << ValueType::Date << -1
                                             << is(Value(QDate(2011, 3, 5)));
    // The date is not rolled over into March.
    QTest::newRow("impossible date refused") << "2011-02-30" << ValueType::Date << -1 << refused();
    QTest::newRow("words refused by a date") << "明天" << ValueType::Date << -1 << refused();
    QTest::newRow("two-digit year refused") << "11-03-05" << ValueType::Date << -1 << refused();

    QTest::newRow("time") << "09:05:03" << ValueType::Time << -1 << is(Value(QTime(9, 5, 3)));
    QTest::newRow("time without seconds") << "9:05" << ValueType::Time << -1 << is(Value(QTime(9, 5)));
    // The digits after the point are a fraction of a second, so .25 is 250 milliseconds, not 25.
    QTest::newRow("time with milliseconds") << "09:05:03.25" << ValueType::Time << -1
                                            << is(Value(QTime(9, 5, 3, 250)));
    QTest::newRow("hour 24 refused") << "24:00:00" << ValueType::Time << -1 << refused();

    QTest::newRow("date and time") << "2011-03-05 09:05:03" << ValueType::DateTime << -1
                                   << is(Value(QDateTime(QDate(2011, 3, 5), QTime(9, 5, 3))));
    QTest::newRow("date and time with T") << "2011-03-05T09:05:03.5" << ValueType::DateTime << -1
                                          << is(Value(QDateTime(QDate(2011, 3, 5), QTime(9, 5, 3, 500))));
    QTest::newRow("a date is its midnight") << "2011-03-05" << ValueType::DateTime << -1
                                            << is(Value(QDateTime(QDate(2011, 3, 5), QTime(0, 0))));
    // An unreadable time part refuses the whole text; it does not fall back to midnight as a date
    // alone does.
    QTest::newRow("date and no time refused") << "2011-03-05 x" << ValueType::DateTime << -1 << refused();
}

// Each row is checked three ways, as UTF-16, as UTF-8 and through convertValue on a text value, so
// the three paths cannot drift apart unnoticed.
void TestConversion::valueFromText()
{
    QFETCH(QString, text);
    QFETCH(ValueType, type);
    QFETCH(int, scale);
    QFETCH(std::optional<Value>, expected);
    const auto fromUtf16 = vr::valueFromText(QStringView(text), type, scale);
    QCOMPARE(describe(fromUtf16), describe(expected));
    // The bytes stay in a local because the string_view only points into them. The row with
    // Chinese words makes this differ from plain ASCII.
    const QByteArray utf8 = text.toUtf8();
    const auto fromUtf8 = vr::valueFromText(std::string_view(utf8.constData(), std::size_t(utf8.size())), type, scale);
    QCOMPARE(describe(fromUtf8), describe(expected));
    // A text is converted as valueFromText reads it.
    QCOMPARE(describe(vr::convertValue(Value(text), type, scale)), describe(expected));
}

// These rows start from typed values, where rounding is allowed but crossing between kinds, such
// as date to number, is not.
void TestConversion::convertValue_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<ValueType>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<std::optional<Value>>("expected");
    const QDate d(2011, 3, 5);
    const QDateTime dt(d, QTime(9, 5, 3));
    QTest::newRow("null stays null") << Value() << ValueType::Long << -1 << is(Value());
    QTest::newRow("number rounded to a long") << dec("2.5") << ValueType::Long << -1 << is(Value(3));
    QTest::newRow("negative number rounded to a long") << dec("-2.5") << ValueType::Long << -1 << is(Value(-3));
    QTest::newRow("long to decimal places") << Value(3) << ValueType::Decimal << 2 << is(dec("3.00"));
    QTest::newRow("decimal rounded to its places") << dec("1.005") << ValueType::Decimal << 2 << is(dec("1.01"));
    // A number that does not fit the type's places is refused, never cut to
    // the largest one.
    QTest::newRow("largest long refused at two places")
        << Value(std::numeric_limits<std::int64_t>::max()) << ValueType::Decimal << 2 << refused();
    // Two places multiply by 100: 92233720368547758 becomes 9223372036854775800, just under the
    // 64-bit maximum of 9223372036854775807. One more would give 9223372036854775900 and overflow.
    QTest::newRow("largest that fits at two places") << Value(std::int64_t(92233720368547758)) << ValueType::Decimal
                                                     << 2 << is(Value(vr::Decimal(9223372036854775800, 2)));
    // The text keeps the decimal's places, so 2.50 does not shrink to 2.5.
    QTest::newRow("number as text") << dec("2.50") << ValueType::Text << -1 << is(Value("2.50"));
    QTest::newRow("date as text") << Value(d) << ValueType::Text << -1 << is(Value("2011-03-05"));
    QTest::newRow("date to date and time") << Value(d) << ValueType::DateTime << -1
                                           << is(Value(QDateTime(d, QTime(0, 0))));
    QTest::newRow("date of a date and time") << Value(dt) << ValueType::Date << -1 << is(Value(d));
    QTest::newRow("time of a date and time") << Value(dt) << ValueType::Time << -1 << is(Value(QTime(9, 5, 3)));
    QTest::newRow("date refused by a number") << Value(d) << ValueType::Decimal << 2 << refused();
    QTest::newRow("number refused by a date") << Value(5) << ValueType::Date << -1 << refused();
    // A boolean value is not taken as a number, although the text "1" read for a Boolean column
    // gives the long 1.
    QTest::newRow("boolean refused by a number") << Value::boolean(true) << ValueType::Long << -1 << refused();
}

void TestConversion::convertValue()
{
    QFETCH(Value, value);
    QFETCH(ValueType, type);
    QFETCH(int, scale);
    QFETCH(std::optional<Value>, expected);
    QCOMPARE(describe(vr::convertValue(value, type, scale)), describe(expected));
}

// No application object is created, so tests added here must not need one. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestConversion)
#include "test_conversion.moc"
