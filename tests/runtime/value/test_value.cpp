// SPDX-License-Identifier: MIT
#include "runtime/value/Decimal.h"
#include "runtime/value/Text.h"
#include "runtime/value/Value.h"

#include <QTest>

#include <limits>

using vr::Decimal;
using vr::Value;

class TestValue : public QObject {
    Q_OBJECT
private slots:
    void decimalParse_data();
    void decimalParse();
    void decimalArithmetic_data();
    void decimalArithmetic();
    void negationSaturates();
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
    QTest::newRow("grouped allowed") << "1,234.50" << true << "1234.50";
    QTest::newRow("grouped refused") << "1,234.50" << false << "";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("only sign") << "-" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("too many digits") << "1234567890123456789" << false << "";
}

void TestValue::decimalParse()
{
    QFETCH(QString, text);
    QFETCH(bool, grouping);
    QFETCH(QString, expected);
    const auto d = Decimal::parse(text, grouping);
    if (expected.isEmpty()) {
        QVERIFY(!d);
    } else {
        QVERIFY(d);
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
    QTest::newRow("product adds scales") << "10.00" << "*" << "2.50" << "25.0000";
    QTest::newRow("quotient") << "1" << "/" << "3" << "0.3333333333";
    QTest::newRow("quotient rounds") << "2" << "/" << "3" << "0.6666666667";
    QTest::newRow("negative quotient") << "-2" << "/" << "3" << "-0.6666666667";
    QTest::newRow("mod") << "7" << "%" << "2" << "1";
    QTest::newRow("mod sign of dividend") << "-7" << "%" << "2" << "-1";
    QTest::newRow("no binary drift") << "0.1" << "*" << "3" << "0.3";
    QTest::newRow("quotient of far apart scales") << "1" << "/" << "0.000000000000000001" << "1000000000000000000";
    QTest::newRow("quotient below its places") << "0.000000000000000001" << "/" << "3" << "0.0000000000";
    QTest::newRow("quotient of many places") << "7.12345678901234567" << "/" << "2" << "3.5617283945";
}

void TestValue::decimalArithmetic()
{
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    const Decimal x = *Decimal::parse(a);
    const Decimal y = *Decimal::parse(b);
    Decimal r;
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
    QVERIFY(!Decimal::divide(x, Decimal()));
}

void TestValue::negationSaturates()
{
    const Decimal smallest(std::numeric_limits<std::int64_t>::min(), 2);
    QCOMPARE((-smallest).mantissa(), std::numeric_limits<std::int64_t>::max());
    QCOMPARE((-Decimal(125, 2)).toString(), QString("-1.25"));
}

void TestValue::rescaleRoundsHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    QTest::newRow("half negative away") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half") << "2.344" << 2 << "2.34";
    QTest::newRow("to integer") << "2.5" << 0 << "3";
    QTest::newRow("widen") << "3" << 2 << "3.00";
}

void TestValue::rescaleRoundsHalfAwayFromZero()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::parse(value)->rescaled(places).toString(), expected);
}

void TestValue::nullIsNotEmpty()
{
    QVERIFY(Value().isNull());
    QVERIFY(!Value(QString()).isNull());
    QVERIFY(Value() != Value(QString()));
    QVERIFY(!Value().toText());
    QCOMPARE(*Value(QString()).toText(), QString());
    QVERIFY(Value(Decimal(250, 2)) == Value(Decimal(25, 1)));
}

void TestValue::conversions()
{
    QCOMPARE(*Value("12.75").toDecimal(), Decimal(1275, 2));
    QCOMPARE(*Value("12.75").toLong(), 12);
    QCOMPARE(*Value("2011-03-05").toDate(), QDate(2011, 3, 5));
    QCOMPARE(*Value("2011-3-5").toDate(), QDate(2011, 3, 5));
    QVERIFY(!Value("2011-02-30").toDate());
    QCOMPARE(*Value("2011-03-05 09:05:03").toDateTime(), QDateTime(QDate(2011, 3, 5), QTime(9, 5, 3)));
    QCOMPARE(Value(QDate(2011, 3, 5)).displayText(), QString("2011-03-05"));
    QCOMPARE(Value(QTime(9, 5, 3)).displayText(), QString("09:05:03"));
    QVERIFY(!Value("abc").toDecimal());
}

void TestValue::trimBlanksOnlyRemovesCode32()
{
    QCOMPARE(vr::trimBlanks("  a b  "), QString("a b"));
    QCOMPARE(vr::trimBlanks(QString::fromUtf8("\u3000a ")), QString::fromUtf8("\u3000a"));
    QCOMPARE(vr::trimBlanks("\ta\t"), QString("\ta\t"));
    QCOMPARE(vr::trimBlanks("   "), QString());
}

void TestValue::byteLengthCountsGbkBytes()
{
    QCOMPARE(vr::byteLength("abc"), 3);
    QCOMPARE(vr::byteLength(QString::fromUtf8("人员编号")), 8);
    QCOMPARE(vr::byteLength(QString::fromUtf8("a人")), 3);
}

QTEST_APPLESS_MAIN(TestValue)
#include "test_value.moc"
