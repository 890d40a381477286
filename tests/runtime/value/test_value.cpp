// SPDX-License-Identifier: MIT
#include "runtime/value/Decimal.h"
#include "runtime/value/Text.h"
#include "runtime/value/Value.h"

#include <QTest>

#include <limits>

using vr::Decimal;
using vr::Value;

// Checks the decimal and nullable value types the runtime computes with, and two text helpers
// beside them. The table-driven slots come in pairs: Qt Test runs the slot ending in _data first,
// then calls its partner once per row, where QFETCH reads the columns by name. Decimal results are
// mostly compared as text, because the text also shows how many places a number carries, which
// comparing amounts does not. No slot leaves state behind for another.
class TestValue : public QObject {
    Q_OBJECT
private slots:
    void decimalParse_data();
    void decimalParse();
    void decimalArithmetic_data();
    void decimalArithmetic();
    void negationSaturates();
    void decimalFromParts();
    void decimalToDouble();
    void rescaleRoundsHalfAwayFromZero_data();
    void rescaleRoundsHalfAwayFromZero();
    void nullIsNotEmpty();
    void conversions();
    void trimBlanksOnlyRemovesCode32();
    void byteLengthCountsGbkBytes();
};

void TestValue::decimalParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("integer") << "12" << false << "12";
    QTest::newRow("two places") << "-3.50" << false << "-3.50";
    QTest::newRow("leading point") << ".5" << false << "0.5";
    QTest::newRow("small fraction") << "0.05" << false << "0.05";
    QTest::newRow("plus and blanks") << " +7.25 " << false << "7.25";
    // The same text with both flags: with grouping the comma drops out of the number, without it
    // the whole text is refused.
    QTest::newRow("grouped allowed") << "1,234.50" << true << "1234.50";
    QTest::newRow("grouped refused") << "1,234.50" << false << "";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("only sign") << "-" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    // Nineteen digits. The number would still fit a signed 64-bit integer, so it is the digit
    // count that refuses it, not an overflow.
    QTest::newRow("too many digits") << "1234567890123456789" << false << "";
    QTest::newRow("tabs around") << "\t7.25\t" << false << "7.25";
    QTest::newRow("leading zeros are no digits") << "000000000000000000012" << false << "12";
    // Eighteen places are the most a decimal holds; the next row has one more and is refused
    // instead of rounded.
    QTest::newRow("zeros after the point are places") << "0.000000000000000001" << false << "0.000000000000000001";
    QTest::newRow("more places than a decimal holds") << "0.0000000000000000001" << false << "";
    QTest::newRow("a grouping comma after the point") << "1,234.5,6" << true << "";
}

void TestValue::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(bool, grouping);
    QFETCH(QString, expected);
    const auto d = Decimal::parse(text, grouping);
    // Without grouping asked for, a comma is refused.
    if (!grouping) {
        // The overload without the flag and the one reading UTF-8 bytes must take and refuse the
        // same texts as the call with grouping off.
        QCOMPARE(Decimal::parse(text).has_value(), d.has_value());
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(Decimal::parse(std::string_view(utf8.constData(), std::size_t(utf8.size()))).has_value(),
                 d.has_value());
    }
    if (expected.isEmpty()) {
        QVERIFY(!d);
    } else {
        QVERIFY(d);
        // Comparing text pins the places too: "-3.50" has to keep its last zero.
        QCOMPARE(d->toString(), expected);
    }
}

void TestValue::decimalArithmetic_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sum keeps larger scale") << "0.10" << "+" << "0.2" << "0.30";
    QTest::newRow("difference") << "10" << "-" << "2.25" << "7.75";
    // 1000 times 250 is 250000, and 2 + 2 places make it 25.0000; the zeros are not trimmed.
    QTest::newRow("product adds scales") << "10.00" << "*" << "2.50" << "25.0000";
    // An ordinary quotient carries ten places. The last one is rounded by magnitude, so 2/3 ends
    // in 7 with either sign.
    QTest::newRow("quotient") << "1" << "/" << "3" << "0.3333333333";
    QTest::newRow("quotient rounds") << "2" << "/" << "3" << "0.6666666667";
    QTest::newRow("negative quotient") << "-2" << "/" << "3" << "-0.6666666667";
    QTest::newRow("mod") << "7" << "%" << "2" << "1";
    QTest::newRow("mod sign of dividend") << "-7" << "%" << "2" << "-1";
    QTest::newRow("no binary drift") << "0.1" << "*" << "3" << "0.3";
    // The quotient is 10^18. Even one place would need the mantissa 10^19, beyond 64 bits, so the
    // places give way and the whole number stays.
    QTest::newRow("quotient of far apart scales") << "1" << "/" << "0.000000000000000001" << "1000000000000000000";
    QTest::newRow("quotient below its places") << "0.000000000000000001" << "/" << "3" << "0.0000000000";
    QTest::newRow("quotient of many places") << "7.12345678901234567" << "/" << "2" << "3.5617283945";
    QTest::newRow("a quotient beyond the range saturates")
        << "100000000000000000" << "/" << "0.0000000001" << "9223372036854775807";
    // A negative quotient stops one short of the smallest 64-bit number, at the mirror of the
    // largest; the last product row below does reach the smallest.
    QTest::newRow("a negative quotient beyond the range saturates")
        << "-100000000000000000" << "/" << "0.0000000001" << "-9223372036854775807";
    QTest::newRow("a product of eighteen places") << "0.000000001" << "*" << "0.000000001" << "0.000000000000000001";
    // 5 times 3 at 10 + 10 places is 15 at twenty places. Cut to eighteen that is 0.15 of the last
    // place, which rounds to zero.
    QTest::newRow("a product of more places than a decimal holds")
        << "0.0000000005" << "*" << "0.0000000003" << "0.000000000000000000";
    // Here 5 stands at nineteen places, exactly half of the eighteenth, and half rounds away from
    // zero to 1.
    QTest::newRow("a product rounded to the places a decimal holds")
        << "0.0000000005" << "*" << "0.000000001" << "0.000000000000000001";
    // The exact mantissa at nine places is 123456789123456789000, too large for 64 bits. Dropping
    // two places leaves 1234567891234567890, which fits, so seven places remain.
    QTest::newRow("a product that fits with fewer places")
        << "123456789.123456789" << "*" << "1000" << "123456789123.4567890";
    QTest::newRow("a negative product that fits with fewer places")
        << "-123456789.123456789" << "*" << "1000" << "-123456789123.4567890";
    QTest::newRow("a product beyond the range saturates") << "100000000000000000" << "*" << "1000"
                                                          << "9223372036854775807";
    QTest::newRow("a negative product beyond the range saturates")
        << "-100000000000000000" << "*" << "1000" << "-9223372036854775808";
}

void TestValue::decimalArithmetic()
{
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    const auto parsedA = Decimal::parse(a);
    const auto parsedB = Decimal::parse(b);
    QVERIFY(parsedA && parsedB);
    const Decimal x = *parsedA;
    const Decimal y = *parsedB;
    Decimal r;
    // Any operator text other than these four runs as mod, so a new operator needs its own branch.
    // Quotient and remainder are optionals, and they are dereferenced unchecked: a row must not
    // divide by zero.
    if (op == "+")
        r = x + y;
    else if (op == "-")
        r = x - y;
    else if (op == "*")
        r = x * y;
    else if (op == "/")
        r = *Decimal::divide(x, y);
    else
        r = *Decimal::mod(x, y);
    QCOMPARE(r.toString(), expected);
    // Each row also checks that a default Decimal as divisor yields no quotient.
    QVERIFY(!Decimal::divide(x, Decimal()));
}

void TestValue::negationSaturates()
{
    const Decimal smallest(std::numeric_limits<std::int64_t>::min(), 2);
    // The smallest 64-bit number has no positive counterpart, so its negation stops at the
    // largest.
    QCOMPARE((-smallest).mantissa(), std::numeric_limits<std::int64_t>::max());
    QCOMPARE((-Decimal(125, 2)).toString(), QString("-1.25"));
    // The ends of the range themselves fit: they keep their places.
    const Decimal largest(std::numeric_limits<std::int64_t>::max(), 2);
    QCOMPARE((largest + Decimal(0, 2)).toString(), QString("92233720368547758.07"));
    QCOMPARE((smallest + Decimal(0, 2)).toString(), QString("-92233720368547758.08"));
}

// A number in the exponent form, as SQLite writes a floating residue.
void TestValue::decimalFromParts()
{
    // 555 times 10^-19 is 55.5 units of the eighteenth place and rounds away from zero to 56.
    QCOMPARE(Decimal::fromParts(555, -19, 18)->toString(), QString("0.000000000000000056"));
    QCOMPARE(Decimal::fromParts(-555, -19, 18)->toString(), QString("-0.000000000000000056"));
    QCOMPARE(Decimal::fromParts(12, 3, 2)->toString(), QString("12000.00"));
    // Far below the places kept: nothing left of it.
    QCOMPARE(Decimal::fromParts(5, -60, 2)->toString(), QString("0.00"));
    QCOMPARE(Decimal::fromParts(9, -39, 0)->toString(), QString("0"));
    // Far beyond the range: refused, whatever the power.
    QVERIFY(!Decimal::fromParts(1, 50, 0));
    QVERIFY(!Decimal::fromParts(-1, 50, 0));
    // 10^19 is the first power of ten above the 64-bit limit of about 9.22 times 10^18.
    QVERIFY(!Decimal::fromParts(1, 19, 0));
    // Zero stays zero under any power, so the exponent alone must not decide the refusal.
    QCOMPARE(Decimal::fromParts(0, 50, 0)->toString(), QString("0"));
    QVERIFY(!Decimal::fromParts(-10, 18, 0));
    // The ends of the range fit.
    QCOMPARE(Decimal::fromParts(std::numeric_limits<std::int64_t>::max(), 0, 0)->toString(),
             QString("9223372036854775807"));
    QCOMPARE(Decimal::fromParts(std::numeric_limits<std::int64_t>::min(), 0, 0)->toString(),
             QString("-9223372036854775808"));
}

// What the graph draws a value with.
void TestValue::decimalToDouble()
{
    // QCOMPARE compares doubles with a small relative tolerance, so these lines do not ask for
    // bit-exact results.
    QCOMPARE(Decimal(12345, 2).toDouble(), 123.45);
    QCOMPARE(Decimal(-5, 1).toDouble(), -0.5);
    QCOMPARE(Decimal(7, 0).toDouble(), 7.0);
}

void TestValue::rescaleRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    // -234.5 goes to -235. Adding a half and rounding down would give -234, which is what this row
    // guards against.
    QTest::newRow("half negative away") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half") << "2.344" << 2 << "2.34";
    QTest::newRow("negative below half") << "-2.344" << 2 << "-2.34";
    QTest::newRow("to integer") << "2.5" << 0 << "3";
    QTest::newRow("widen") << "3" << 2 << "3.00";
    // Places outside 0 to 18 are brought to the nearer end, not refused: -1 acts as 0, and 19 in
    // the next row as 18.
    QTest::newRow("fewer than no places: none") << "2.5" << -1 << "3";
    QTest::newRow("more places than a decimal holds: eighteen") << "2.5" << 19 << "2.500000000000000000";
}

void TestValue::rescaleRoundsHalfAwayFromZero()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, expected);
    // The parsed value is dereferenced unchecked, so each row must hold a readable number.
    QCOMPARE(Decimal::parse(value)->rescaled(places).toString(), expected);
}

void TestValue::nullIsNotEmpty()
{
    QVERIFY(Value().isNull());
    // A null QString still makes a Value that is not null: it holds empty text. Only the default
    // Value is null, and it has no text at all.
    QVERIFY(!Value(QString()).isNull());
    QVERIFY(Value() != Value(QString()));
    QVERIFY(!Value().toText());
    QCOMPARE(*Value(QString()).toText(), QString());
    // Equality goes by amount and ignores the places: 250 at two places equals 25 at one.
    QVERIFY(Value(Decimal(250, 2)) == Value(Decimal(25, 1)));
}

void TestValue::conversions()
{
    QCOMPARE(*Value("12.75").toDecimal(), Decimal(1275, 2));
    // The fraction is dropped; rounding would give 13.
    QCOMPARE(*Value("12.75").toLong(), 12);
    QCOMPARE(*Value("2011-03-05").toDate(), QDate(2011, 3, 5));
    QCOMPARE(*Value("2011-3-5").toDate(), QDate(2011, 3, 5));
    // A day the month does not have gives no date; it does not roll over into March.
    QVERIFY(!Value("2011-02-30").toDate());
    QCOMPARE(*Value("2011-03-05 09:05:03").toDateTime(), QDateTime(QDate(2011, 3, 5), QTime(9, 5, 3)));
    QCOMPARE(Value(QDate(2011, 3, 5)).displayText(), QString("2011-03-05"));
    QCOMPARE(Value(QTime(9, 5, 3)).displayText(), QString("09:05:03"));
    QVERIFY(!Value("abc").toDecimal());
}

void TestValue::trimBlanksOnlyRemovesCode32()
{
    QCOMPARE(vr::trimBlanks("  a b  "), QString("a b"));
    // The ideographic space and the tab below stay, although QString::trimmed would take both
    // away.
    QCOMPARE(vr::trimBlanks(QString::fromUtf8("\u3000a ")), QString::fromUtf8("\u3000a"));
    QCOMPARE(vr::trimBlanks("\ta\t"), QString("\ta\t"));
    QCOMPARE(vr::trimBlanks("   "), QString());
}

void TestValue::byteLengthCountsGbkBytes()
{
    QCOMPARE(vr::byteLength("abc"), 3);
    // Four characters of two bytes each in GBK; the same text takes twelve bytes in UTF-8.
    QCOMPARE(vr::byteLength(QString::fromUtf8("人员编号")), 8);
    QCOMPARE(vr::byteLength(QString::fromUtf8("a人")), 3);
}

// Runs the slots without an application object. The .moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestValue)
#include "test_value.moc"
