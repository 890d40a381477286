// SPDX-License-Identifier: MIT
#include "runtime/value/Format.h"

#include "support/TestSupport.h"

#include <QTest>

using vr::Decimal;
using vr::Format;
using vr::Value;
using velmora::test::decValue;

// Both enums are used as column types, and QVariant has to carry them from the data slots to
// QFETCH.
Q_DECLARE_METATYPE(vr::Format::MaskKind)
Q_DECLARE_METATYPE(vr::Format::Typing)

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    // A slot ending in _data fills the table for the slot of the same name without the ending, and
    // Qt Test links them by that name alone.
    void display_data();
    void display();
    void parseMasked_data();
    void parseMasked();
    void maskedText_data();
    void maskedText();
    void maskKind_data();
    void maskKind();
    void typing_data();
    void typing();
    void maskPlaces_data();
    void maskPlaces();
};

// A number format may have up to four sections split by semicolons, used here for positive,
// negative, zero and null values in that order. A value of a kind the format cannot show falls
// back to the general form.
void TestFormat::display_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    const QDate d(2011, 3, 7);
    const QDateTime dt(d, QTime(9, 5, 3));

    // Without a null section a null shows as nothing, not as 0.00.
    QTest::newRow("null shows empty") << Value() << "0.00" << "";
    QTest::newRow("null under general") << Value() << "[general]" << "";
    QTest::newRow("null section") << Value() << "0.00;-0.00;0;无" << "无";
    // The general form drops trailing zeros, so 2.50 shows as 2.5 and 3.00 as 3 without its point.
    // Its name is matched in any case.
    QTest::newRow("general decimal drops trailing zeros") << decValue("2.50") << "[general]" << "2.5";
    QTest::newRow("General capitalised") << decValue("3.00") << "[General]" << "3";
    QTest::newRow("GENERAL long") << Value(42) << "[GENERAL]" << "42";
    QTest::newRow("general negative decimal") << decValue("-0.50") << "[General]" << "-0.5";
    QTest::newRow("general text") << Value("可乐") << "[general]" << "可乐";
    QTest::newRow("general date") << Value(d) << "[general]" << "2011-03-07";
    QTest::newRow("general datetime") << Value(dt) << "[General]" << "2011-03-07 09:05:03";
    QTest::newRow("empty format is general") << decValue("12.10") << "" << "12.1";

    QTest::newRow("two places") << decValue("25") << "0.00" << "25.00";
    QTest::newRow("two places no grouping") << decValue("1234567.5") << "0.00" << "1234567.50";
    // Halves go away from zero on both sides: 2.345 gives 2.35 and -2.345 gives -2.35.
    QTest::newRow("two places round half up") << decValue("2.345") << "0.00" << "2.35";
    QTest::newRow("two places round half away negative") << decValue("-2.345") << "0.00" << "-2.35";
    QTest::newRow("two places below half") << decValue("2.3449") << "0.00" << "2.34";
    // The sign depends on the rounded digits: -0.001 rounds to zero, so no minus is left in front
    // of 0.00.
    QTest::newRow("rounds to negative zero shows zero") << decValue("-0.001") << "0.00" << "0.00";
    QTest::newRow("long under two places") << Value(7) << "0.00" << "7.00";
    // Scaling this long by 100 to gain two places would overflow 64 bits, yet every digit has to
    // appear.
    QTest::newRow("huge long keeps its digits") << Value(std::int64_t(9000000000000000000)) << "0.00"
                                                << "9000000000000000000.00";
    QTest::newRow("grouped") << decValue("1200.5") << "#,##0.00" << "1,200.50";
    QTest::newRow("grouped millions negative") << decValue("-1234567.891") << "#,##0.00" << "-1,234,567.89";
    QTest::newRow("grouped small") << decValue("5") << "#,##0.00" << "5.00";
    QTest::newRow("grouped zero") << decValue("0") << "#,##0.00" << "0.00";
    QTest::newRow("mask as format") << decValue("1234.5") << "###,###.00" << "1,234.50";
    // A # place shows no digit for a zero, so nothing stands before the point. With #,##0.00 the 0
    // place forces one, as in the row above for grouped zero.
    QTest::newRow("mask as format zero") << decValue("0") << "###,###.00" << ".00";
    QTest::newRow("optional places") << decValue("2.50") << "0.##" << "2.5";
    // The percent sign multiplies by 100 before the places apply: 0.125 becomes 12.5.
    QTest::newRow("percent") << decValue("0.125") << "0.0%" << "12.5%";
    // The negative section brings its own marks, here parentheses, so no minus is added to the
    // 5.00.
    QTest::newRow("negative section") << decValue("-5") << "0.00;(0.00)" << "(5.00)";
    QTest::newRow("zero section") << decValue("0") << "0.00;-0.00;零" << "零";
    // Text around the digit place is copied as it stands, and the number replaces only the 0.
    QTest::newRow("literal around number") << decValue("8") << "共0件" << "共8件";
    QTest::newRow("no places rounds half away") << decValue("2.5") << "####" << "3";
    QTest::newRow("no places rounds half away negative") << decValue("-2.5") << "####" << "-3";
    QTest::newRow("half a cent away from zero negative") << decValue("-0.005") << "0.00" << "-0.01";
    // Grouping has to follow rounding: 999.995 becomes 1000.00, which needs a comma that the
    // unrounded digits did not.
    QTest::newRow("rounding carries into a new group") << decValue("999.995") << "#,##0.00" << "1,000.00";
    QTest::newRow("year mask") << Value(2011) << "####" << "2011";
    QTest::newRow("month mask") << Value(3) << "##" << "3";
    // A text that reads as a number is formatted like one, and any other text is shown unchanged.
    QTest::newRow("number text under number format") << Value("12.5") << "0.00" << "12.50";
    QTest::newRow("plain text under number format") << Value("abc") << "0.00" << "abc";
    QTest::newRow("date under number format") << Value(d) << "0.00" << "2011-03-07";

    QTest::newRow("iso date") << Value(d) << "yyyy-mm-dd" << "2011-03-07";
    QTest::newRow("datetime date part") << Value(dt) << "yyyy-mm-dd" << "2011-03-07";
    // The same letter m is a month after the year and minutes after the hours, so its meaning
    // comes from its neighbours.
    QTest::newRow("chinese clock") << Value(dt) << "yyyy年m月d日 hh:mm:ss" << "2011年3月7日 09:05:03";
    QTest::newRow("upper case codes") << Value(d) << "YYYY年M月D日" << "2011年3月7日";
    QTest::newRow("short date and time") << Value(dt) << "[shortdate] [time]" << "2011-03-07 09:05:03";
    QTest::newRow("time of day") << Value(QTime(21, 4, 9)) << "hh:mm:ss" << "21:04:09";
    QTest::newRow("minutes after hours") << Value(dt) << "h:mm" << "9:05";
    // The seconds that follow make mm minutes even with no hour code, giving 05 and not the month
    // 03.
    QTest::newRow("minutes before seconds") << Value(dt) << "mm:ss" << "05:03";
    QTest::newRow("two-digit year") << Value(d) << "yy/mm/dd" << "11/03/07";
    // The AM/PM code switches the hour to twelve-hour counting, so 21 shows as 9.
    QTest::newRow("twelve hour clock") << Value(QTime(21, 4, 9)) << "h:mm AM/PM" << "9:04 PM";
    // The quotes keep the d and y inside the word from being read as date codes.
    QTest::newRow("quoted literal") << Value(d) << "\"day\" d" << "day 7";
    QTest::newRow("month name") << Value(d) << "d mmm yyyy" << "7 Mar 2011";
    QTest::newRow("date text under date format") << Value("2011-03-07") << "yyyy年m月d日" << "2011年3月7日";
    QTest::newRow("number under date format") << decValue("2.50") << "yyyy-mm-dd" << "2.5";
    QTest::newRow("date under general in a section") << Value(d) << "yyyy-mm-dd;无" << "2011-03-07";
    // A date format uses its second section for null, whereas the number format above has it in
    // the fourth.
    QTest::newRow("null of a date format") << Value() << "yyyy-mm-dd;无" << "无";
    QTest::newRow("text placeholders") << Value("1234") << "@@-@@" << "12-34";
}

// Both ways of formatting must agree. The leading ">" shows that appendTo adds to the string and
// keeps what is already there.
void TestFormat::display()
{
    QFETCH(Value, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(Format(format).apply(value), expected);
    QString out = QStringLiteral(">");
    Format(format).appendTo(out, value);
    QCOMPARE(out, QStringLiteral(">") + expected);
}

// An accepted row with a null value means the field was left empty. In a refused row the expected
// value is only a filler and is not compared.
void TestFormat::parseMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Value>("expected");

    QTest::newRow("plain amount") << "12.5" << "###,###.00" << true << decValue("12.50");
    QTest::newRow("grouped amount") << "999,999.99" << "###,###.00" << true << decValue("999999.99");
    // The six # places before the point limit the whole digits: 123456 fits and 1234567 does not.
    // Leading zeros do not count against them.
    QTest::newRow("six digits") << "123456" << "###,###.00" << true << decValue("123456.00");
    QTest::newRow("seven digits refused") << "1234567" << "###,###.00" << false << Value();
    QTest::newRow("leading zeros not counted") << "0000123.40" << "###,###.00" << true << decValue("123.40");
    QTest::newRow("three places refused") << "1.234" << "###,###.00" << false << Value();
    QTest::newRow("letters refused") << "12a" << "###,###.00" << false << Value();
    QTest::newRow("only letters refused") << "abc" << "###,###.00" << false << Value();
    QTest::newRow("no sign in the mask: minus refused") << "-5" << "###,###.00" << false << Value();
    QTest::newRow("no sign in the mask: plus refused") << "+5" << "###,###.00" << false << Value();
    // Commas are accepted only before the point and only where the mask itself groups, and they do
    // not change the value.
    QTest::newRow("grouping commas before the point") << "1,234.5" << "###,###.00" << true << decValue("1234.50");
    QTest::newRow("comma after the point refused") << "1.2,3" << "###,###.00" << false << Value();
    QTest::newRow("comma in a mask without grouping") << "1,234" << "####" << false << Value();
    QTest::newRow("blanks around") << "  7.1 " << "###,###.00" << true << decValue("7.10");
    QTest::newRow("empty is no value") << "" << "###,###.00" << true << Value();
    QTest::newRow("blank is no value") << "   " << "###,###.00" << true << Value();
    // A point without a digit is refused, while blank input is accepted as no value.
    QTest::newRow("point only refused") << "." << "###,###.00" << false << Value();
    // A mask without decimal places yields a long; one with places yields a decimal at that scale,
    // so 12.5 above becomes 12.50.
    QTest::newRow("year") << "2011" << "####" << true << Value(2011);
    QTest::newRow("year five digits refused") << "20111" << "####" << false << Value();
    QTest::newRow("year with point refused") << "2011.5" << "####" << false << Value();
    QTest::newRow("month") << "12" << "##" << true << Value(12);
    QTest::newRow("month letters refused") << "1x" << "##" << false << Value();
    QTest::newRow("date") << "2011-03-05" << "yyyy-mm-dd" << true << Value(QDate(2011, 3, 5));
    // The fields may be shorter than the mask's codes, but the separators must match it exactly.
    QTest::newRow("date short fields") << "2011-3-5" << "yyyy-mm-dd" << true << Value(QDate(2011, 3, 5));
    QTest::newRow("date that does not exist") << "2011-02-30" << "yyyy-mm-dd" << false << Value();
    QTest::newRow("date wrong separator") << "2011/03/05" << "yyyy-mm-dd" << false << Value();
    QTest::newRow("date letters") << "2011-0a-05" << "yyyy-mm-dd" << false << Value();
    QTest::newRow("date trailing text") << "2011-03-05x" << "yyyy-mm-dd" << false << Value();
    QTest::newRow("time") << "09:05:03" << "hh:mm:ss" << true << Value(QTime(9, 5, 3));
    QTest::newRow("time hour 24 refused") << "24:00:00" << "hh:mm:ss" << false << Value();
    QTest::newRow("time minute 60 refused") << "10:60:00" << "hh:mm:ss" << false << Value();
    QTest::newRow("date and time") << "2011-03-05 21:00:01" << "yyyy-mm-dd hh:mm:ss" << true
                                   << Value(QDateTime(QDate(2011, 3, 5), QTime(21, 0, 1)));
    // The ! places turn letters into upper case while reading, and the # places take digits only.
    QTest::newRow("text mask") << "ab12" << "!!##" << true << Value("AB12");
    QTest::newRow("text mask digit refused") << "abcd" << "!!##" << false << Value();
}

void TestFormat::parseMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(bool, accepted);
    QFETCH(Value, expected);
    const auto v = Format::parseMasked(text, mask);
    // This check comes first because a failing QCOMPARE returns from the function, so the
    // dereference below never meets an empty result.
    QCOMPARE(v.has_value(), accepted);
    if (accepted) {
        QCOMPARE(*v, expected);
        // The scale is checked on its own, so a result that equals the number but has other places
        // still fails.
        if (expected.type() == vr::ValueType::Decimal)
            QCOMPARE(v->toDecimal()->scale(), expected.toDecimal()->scale());
    }
}

// This is the text an editor shows for a value. Unlike the display format, the same mask gives a
// zero its leading digit: 0.00 instead of .00.
void TestFormat::maskedText_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero amount") << decValue("0") << "###,###.00" << "0.00";
    QTest::newRow("grouped amount") << decValue("1234.5") << "###,###.00" << "1,234.50";
    QTest::newRow("largest amount") << decValue("999999.99") << "###,###.00" << "999,999.99";
    // Shown as it is, although no text typed into the mask reads as it.
    QTest::newRow("negative stock") << decValue("-3") << "###,###.00" << "-3.00";
    QTest::newRow("null") << Value() << "###,###.00" << "";
    QTest::newRow("year") << Value(2011) << "####" << "2011";
    QTest::newRow("month without leading zero") << Value(3) << "##" << "3";
    QTest::newRow("date") << Value(QDate(2011, 3, 1)) << "yyyy-mm-dd" << "2011-03-01";
    QTest::newRow("time") << Value(QTime(9, 5, 3)) << "hh:mm:ss" << "09:05:03";
}

// Beyond the shown text, this tests the round trip: 1234.5 shows as 1,234.50 and must read back as
// an equal value. Nulls are left out of that step.
void TestFormat::maskedText()
{
    QFETCH(Value, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    const QString shown = Format::maskedText(value, mask);
    QCOMPARE(shown, expected);
    // What the editor shows reads back as the same value; a negative number
    // is shown, but the mask has no sign to type it with.
    if (!value.isNull() && !(value.isNumber() && value.toDecimal()->isNegative())) {
        const auto back = Format::parseMasked(shown, mask);
        QVERIFY(back);
        QCOMPARE(*back, value);
    } else if (!value.isNull()) {
        // The shown minus must make the mask refuse the text, so a negative number cannot come
        // back as a positive one.
        QVERIFY(!Format::parseMasked(shown, mask));
    }
}

// The # sign alone does not make a mask a number: together with ! places it belongs to a text
// mask.
void TestFormat::maskKind_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Format::MaskKind>("kind");
    QTest::newRow("amount") << "###,###.00" << Format::MaskKind::Number;
    QTest::newRow("year") << "####" << Format::MaskKind::Number;
    QTest::newRow("date") << "yyyy-mm-dd" << Format::MaskKind::Date;
    QTest::newRow("time") << "hh:mm:ss" << Format::MaskKind::Time;
    QTest::newRow("date and time") << "yyyy-mm-dd hh:mm:ss" << Format::MaskKind::DateTime;
    QTest::newRow("text") << "!!##" << Format::MaskKind::Text;
}

void TestFormat::maskKind()
{
    QFETCH(QString, mask);
    QFETCH(Format::MaskKind, kind);
    QCOMPARE(Format::maskKind(mask), kind);
}

// Refused means the keystroke cannot stand, Partial that more typing may still give a value, and
// Complete that the text already reads as one or as no value.
void TestFormat::typing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Format::Typing>("typing");
    const auto refused = Format::Typing::Refused;
    const auto partial = Format::Typing::Partial;
    const auto complete = Format::Typing::Complete;
    QTest::newRow("empty is no value") << "" << "###,###.00" << complete;
    QTest::newRow("digits") << "12" << "###,###.00" << complete;
    // A trailing point is complete because 12. already reads as 12, while a point alone still
    // waits for a digit.
    QTest::newRow("point typed last") << "12." << "###,###.00" << complete;
    QTest::newRow("point alone waits for a digit") << "." << "###,###.00" << partial;
    QTest::newRow("comma alone waits for a digit") << "," << "###,###.00" << partial;
    // Deleting the 1 of 1,234 leaves this text, which still reads as a number, so the editing step
    // is not blocked.
    QTest::newRow("comma left by a deleted digit") << ",234" << "###,###.00" << complete;
    QTest::newRow("sign refused") << "-" << "###,###.00" << refused;
    QTest::newRow("seventh digit refused") << "1234567" << "###,###.00" << refused;
    QTest::newRow("leading zeros are no places") << "0001234" << "####" << complete;
    QTest::newRow("third place refused") << "1.234" << "###,###.00" << refused;
    QTest::newRow("second point refused") << "1.2." << "###,###.00" << refused;
    QTest::newRow("letter refused") << "1a" << "####" << refused;
    QTest::newRow("point refused without places") << "1." << "####" << refused;
    QTest::newRow("date being typed") << "2011-0" << "yyyy-mm-dd" << partial;
    QTest::newRow("date complete") << "2011-03-05" << "yyyy-mm-dd" << complete;
    // A text mask need not be filled: one letter of four places is complete. A date mask stays
    // partial until its fields are there.
    QTest::newRow("text mask so far") << "a" << "!!##" << complete;
    // The first two letters fit the ! places, but c falls on a # place, which takes a digit.
    QTest::newRow("text mask letter for a digit") << "abc" << "!!##" << refused;
}

void TestFormat::typing()
{
    QFETCH(QString, text);
    QFETCH(QString, mask);
    QFETCH(Format::Typing, typing);
    QCOMPARE(Format::typing(text, mask), typing);
    // A complete text is one the mask reads; any other is not.
    QCOMPARE(Format::parseMasked(text, mask).has_value(), typing == Format::Typing::Complete);
}

void TestFormat::maskPlaces_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("places"); // 9 digit, N letter or digit, X any, > upper, < lower; others literal
    QTest::newRow("date") << "yyyy-mm-dd" << "9999-99-99";
    // A short code such as m or d still gets two digit places, so that 12 can be typed as well as
    // 3.
    QTest::newRow("short codes take two digits") << "yyyy/m/d" << "9999/99/99";
    QTest::newRow("time") << "hh:mm" << "99:99";
    QTest::newRow("date and time") << "yyyy-mm-dd hh:mm:ss" << "9999-99-99 99:99:99";
    QTest::newRow("twelve-hour time") << "hh:mm am/pm" << "99:99 NN";
    // In order, ! and ^ give an upper and a lower case place, a a letter or digit, x any
    // character, # a digit, and the hyphen stays a literal.
    QTest::newRow("text") << "!^ax#-" << "><NX9-";
    QTest::newRow("number mask has none") << "###,###.00" << "";
    // One code that cannot be typed empties the whole list, including the places for the day and
    // year.
    QTest::newRow("month names cannot be typed") << "dd mmm yyyy" << "";
}

// Each place is written as one character so that a row can compare the whole list as a string. A
// literal adds its own character, so rows should avoid literals that look like a place code, such
// as 9 or N.
void TestFormat::maskPlaces()
{
    QFETCH(QString, mask);
    QFETCH(QString, places);
    QString shown;
    for (const Format::MaskPlace &p : Format::maskPlaces(mask)) {
        switch (p.place) {
        case Format::Place::Digit: shown += '9'; break;
        case Format::Place::LetterOrDigit: shown += 'N'; break;
        case Format::Place::Any: shown += 'X'; break;
        case Format::Place::Upper: shown += '>'; break;
        case Format::Place::Lower: shown += '<'; break;
        case Format::Place::Literal: shown += p.literal; break;
        }
    }
    QCOMPARE(shown, places);
}

// A core application object exists while the tests run, but no GUI.
QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
