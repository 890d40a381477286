// SPDX-License-Identifier: MIT
// The date picker's arithmetic: month lengths, weekday numbers, the Ctrl
// steps and their bounds, the key rules and their order, the picker's
// placement and the reading of seed texts.
#include "calendar/CalendarRules.h"

#include <QSet>
#include <QTest>

using namespace calendar;

namespace {
// Turns an optional month into text, so that one string column can hold both a result and a
// refusal. Numbers are not padded: April 2011 reads "2011-4", and an empty optional reads
// "ignored".
QString ym(const std::optional<YearMonth> &v)
{
    return v ? QStringLiteral("%1-%2").arg(v->year).arg(v->month) : QStringLiteral("ignored");
}
} // namespace

// Checks the date rules as plain functions, without a window or an event loop. A _data slot fills
// a table and the slot of the same name runs once for each row, fetching the columns by name and
// type. Enum values travel through the tables as int and are cast back in the test, and the
// current date is passed in where a rule needs it, so results do not depend on the day of the run.
class TestCalendarRules : public QObject {
    Q_OBJECT
private slots:
    void monthLengths_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("January") << 2011 << 1 << 31;
        QTest::newRow("April") << 2011 << 4 << 30;
        QTest::newRow("February 2009") << 2009 << 2 << 28;
        QTest::newRow("February 2012 leap") << 2012 << 2 << 29;
        // 1900 and 2100 divide by 100 but not by 400, so they are no leap years; 2000 divides by
        // 400 and is one.
        QTest::newRow("February 1900 century") << 1900 << 2 << 28;
        QTest::newRow("February 2100 century") << 2100 << 2 << 28;
        QTest::newRow("February 2000 fourth century") << 2000 << 2 << 29;
        QTest::newRow("December") << 2999 << 12 << 31;
        // A month outside 1 to 12 gives length 0, so no day number fits into it.
        QTest::newRow("month 0 has no entry") << 2011 << 0 << 0;
        QTest::newRow("month 13 has no entry") << 2011 << 13 << 0;
    }
    void monthLengths()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        // The function takes the month first and the year second, the reverse of the table's
        // columns. Both are int, so the compiler would not notice a swap.
        QCOMPARE(daysInMonth(month, year), days);
    }

    // The numbering differs from QDate::dayOfWeek(), where Monday is 1 and Sunday 7. It equals
    // dayOfWeek() % 7 + 1: Sunday 7 gives 1, Tuesday 2 gives 3, Saturday 6 gives 7. The grid
    // relies on it, as the number of the 1st is also its cell.
    void weekdayNumbers_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("number");
        QTest::newRow("Sunday is 1") << QDate(2009, 2, 1) << 1;
        QTest::newRow("Tuesday is 3") << QDate(2011, 3, 1) << 3;
        QTest::newRow("Saturday is 7") << QDate(2011, 1, 1) << 7;
    }
    void weekdayNumbers()
    {
        QFETCH(QDate, date);
        QFETCH(int, number);
        QCOMPARE(weekdayNumber(date), number);
    }

    // The texts have the form year-month-day without padding. An empty part leaves its dash
    // behind, so a blank cell gives "2011-2-" and an empty year box "-2-28", and both have to be
    // refused along with days the month does not have.
    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("day of the month") << "2011-2-28" << true;
        QTest::newRow("day past the month") << "2011-2-29" << false;
        QTest::newRow("leap day") << "2012-2-29" << true;
        QTest::newRow("blank cell") << "2011-2-" << false;
        QTest::newRow("emptied year box") << "-2-28" << false;
        QTest::newRow("year 0") << "0-3-1" << false;
        QTest::newRow("month 13") << "2011-13-1" << false;
        QTest::newRow("letters") << "2011-x-1" << false;
    }
    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QCOMPARE(isDateText(text), isDate);
    }

    // Year and month come in as the texts of the boxes, which may be empty, padded or out of
    // range. An empty box stops the step in these rows, whichever way it goes.
    void steps_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("to");
        const int next = int(Step::NextMonth), prev = int(Step::PreviousMonth);
        const int up = int(Step::NextYear), down = int(Step::PreviousYear);
        QTest::newRow("next month") << "2011" << "3" << next << "2011-4";
        QTest::newRow("December to January of the next year") << "2011" << "12" << next << "2012-1";
        QTest::newRow("January to December of the year before") << "2011" << "1" << prev << "2010-12";
        QTest::newRow("next year") << "2012" << "2" << up << "2013-2";
        QTest::newRow("previous year") << "2013" << "2" << down << "2012-2";
        // The text is read as a number, so "05" counts as 5 and the result has no leading zero.
        QTest::newRow("typed month steps on") << "2011" << "05" << next << "2011-6";
        QTest::newRow("after December 2999 ignored") << "2999" << "12" << next << "ignored";
        QTest::newRow("before January 1900 ignored") << "1900" << "1" << prev << "ignored";
        QTest::newRow("year after 2999 ignored") << "2999" << "6" << up << "ignored";
        QTest::newRow("year before 1900 ignored") << "1900" << "6" << down << "ignored";
        QTest::newRow("emptied year box ignored") << "" << "6" << next << "ignored";
        QTest::newRow("emptied month box ignored") << "2011" << "" << prev << "ignored";
        // The limits are applied to the result of the step, not to the month it starts from. Month
        // 13 going forward rolls over to January 2012 and is accepted, while a year step keeps the
        // 13 and is ignored. Month 0 going back rolls over to December 2010 in the same way.
        QTest::newRow("month 13 steps to January") << "2011" << "13" << next << "2012-1";
        QTest::newRow("month 13 year step ignored") << "2011" << "13" << up << "ignored";
        QTest::newRow("month 0 steps to December") << "2011" << "0" << prev << "2010-12";
        QTest::newRow("year 1850 ignored") << "1850" << "6" << next << "ignored";
    }
    void steps()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, step);
        QFETCH(QString, to);
        QCOMPARE(ym(stepMonth(year, month, Step(step))), to);
    }

    // No step is taken here, so the box's own values have to be in range. Month 13, which a step
    // can roll over into January, is refused.
    void boxMonths_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("to");
        QTest::newRow("in range") << "2011" << "4" << "2011-4";
        QTest::newRow("leading zero") << "2011" << "05" << "2011-5";
        QTest::newRow("emptied year") << "" << "4" << "ignored";
        QTest::newRow("month 0") << "2011" << "0" << "ignored";
        QTest::newRow("month 13") << "2011" << "13" << "ignored";
        QTest::newRow("year 1899") << "1899" << "4" << "ignored";
        QTest::newRow("year 3000") << "3000" << "4" << "ignored";
    }
    void boxMonths()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, to);
        QCOMPARE(ym(boxMonth(year, month)), to);
    }

    // The held column lists the keys that are down, in no order that matters; the result follows
    // from the order of the rules. Ctrl with an arrow is tried first, then the arrows alone, then
    // Enter.
    void keyRules_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("action");
        using namespace vk;
        QTest::newRow("Ctrl+Right next month") << QList<int>{Ctrl, Right} << int(KeyAction::NextMonth);
        QTest::newRow("Ctrl+Left previous month") << QList<int>{Ctrl, Left} << int(KeyAction::PreviousMonth);
        QTest::newRow("Ctrl+Up next year") << QList<int>{Ctrl, Up} << int(KeyAction::NextYear);
        QTest::newRow("Ctrl+Down previous year") << QList<int>{Ctrl, Down} << int(KeyAction::PreviousYear);
        // With Ctrl down, Right is looked at before Up, so the month changes and not the year.
        QTest::newRow("Ctrl first: Ctrl+Right with Up held") << QList<int>{Ctrl, Up, Right} << int(KeyAction::NextMonth);
        QTest::newRow("Up") << QList<int>{Up} << int(KeyAction::CellUp);
        QTest::newRow("Down") << QList<int>{Down} << int(KeyAction::CellDown);
        QTest::newRow("Left") << QList<int>{Left} << int(KeyAction::CellLeft);
        QTest::newRow("Right") << QList<int>{Right} << int(KeyAction::CellRight);
        QTest::newRow("Down held, Right pressed moves down") << QList<int>{Down, Right} << int(KeyAction::CellDown);
        QTest::newRow("Up before Left") << QList<int>{Left, Up} << int(KeyAction::CellUp);
        QTest::newRow("arrow held, Enter pressed repeats the arrow") << QList<int>{Left, Enter} << int(KeyAction::CellLeft);
        QTest::newRow("Enter") << QList<int>{Enter} << int(KeyAction::Close);
        // Ctrl without an arrow matches none of the steps, and the search goes on to the plain
        // keys, where Enter closes.
        QTest::newRow("Ctrl+Enter still closes") << QList<int>{Ctrl, Enter} << int(KeyAction::Close);
        QTest::newRow("Ctrl alone") << QList<int>{Ctrl} << int(KeyAction::None);
        QTest::newRow("nothing held") << QList<int>{} << int(KeyAction::None);
    }
    void keyRules()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, action);
        const QSet<int> down(held.begin(), held.end());
        // The rule asks about keys through a callback instead of reading the keyboard, so a set of
        // key codes can stand in for the keys held down.
        QCOMPARE(int(keyAction([&](int key) { return down.contains(key); })), action);
    }

    // Up and Down change the cell number by 7, Left and Right by 1, and 0 means there is no
    // target. The highest target is 41: from 34 a week down is 41, from 35 it would be 42 and
    // gives 0. No day is lost by that, as a 31-day month starting in cell 7 ends in cell 37.
    void arrowTargets_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("target");
        QTest::newRow("up a week") << 15 << int(KeyAction::CellUp) << 8;
        QTest::newRow("up off the grid") << 7 << int(KeyAction::CellUp) << 0;
        QTest::newRow("left to cell 1") << 2 << int(KeyAction::CellLeft) << 1;
        QTest::newRow("left off the grid") << 1 << int(KeyAction::CellLeft) << 0;
        QTest::newRow("down to 41") << 34 << int(KeyAction::CellDown) << 41;
        QTest::newRow("down past 41") << 35 << int(KeyAction::CellDown) << 0;
        QTest::newRow("right to 41") << 40 << int(KeyAction::CellRight) << 41;
        QTest::newRow("right past 41") << 41 << int(KeyAction::CellRight) << 0;
        // 0 also stands for no selection as the starting cell, and an arrow from there has to give
        // 0 again rather than a negative cell.
        QTest::newRow("no cell selected") << 0 << int(KeyAction::CellLeft) << 0;
    }
    void arrowTargets()
    {
        QFETCH(int, from);
        QFETCH(int, action);
        QFETCH(int, target);
        QCOMPARE(arrowTarget(from, KeyAction(action)), target);
    }

    // The picker is 1394 wide and 804 high, and its corner goes 20 below the pointer. An edge that
    // just touches the screen's edge still fits: 2994 + 1394 = 4388 stays, 2995 + 1394 = 4389
    // flips and puts the corner at 1601.
    void placement_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("corner");
        const QSize screen(4388, 3072); // 960 x 768 pixels in layout units
        QTest::newRow("at the pointer, 20 lower") << QPoint(1000, 800) << screen << QPoint(1000, 820);
        QTest::newRow("right edge exactly: not flipped") << QPoint(4388 - 1394, 800) << screen << QPoint(2994, 820);
        QTest::newRow("one past the right edge: flipped left") << QPoint(2995, 800) << screen << QPoint(2995 - 1394, 820);
        QTest::newRow("bottom edge exactly: not flipped") << QPoint(1000, 3072 - 804 - 20) << screen << QPoint(1000, 2268);
        // 2249 + 20 + 804 = 3073 is one more than the screen's 3072. The height is taken off after
        // the 20 is added, giving 1465, so the lower edge ends 20 below the pointer.
        QTest::newRow("one past the bottom: flipped up, 20 stay in") << QPoint(1000, 2249) << screen << QPoint(1000, 2249 + 20 - 804);
        QTest::newRow("both flipped") << QPoint(4000, 3000) << screen << QPoint(4000 - 1394, 3020 - 804);
        // 1000 + 1394 = 2394 is past a width of 2000, so the corner becomes 1000 - 1394 = -394.
        // The result is not clamped to 0.
        QTest::newRow("flipped past the left edge stays negative") << QPoint(1000, 800) << QSize(2000, 3072) << QPoint(-394, 820);
    }
    void placement()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QSize, screen);
        QFETCH(QPoint, corner);
        QCOMPARE(pickerPosition(pointer.x(), pointer.y(), 1394, 804, screen.width(), screen.height()), corner);
    }

    // The length of the seed decides whether it has a time: more than ten bytes means it does. The
    // date is then read from the front and the time from the end. A part that cannot be read falls
    // back by itself, the date to today and the time to midnight.
    void seeds_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        const QDate today(2026, 12, 31);
        QTest::newRow("ten bytes: date") << "2011-03-27" << false << QDate(2011, 3, 27) << "";
        QTest::newRow("short date form") << "2011-3-7" << false << QDate(2011, 3, 7) << "";
        QTest::newRow("date and time") << "2011-03-27 14:05:09" << true << QDate(2011, 3, 27) << "14:05:09";
        // At eleven bytes the last eight are "1-03-27 ", which is no time, so midnight is used
        // while the date in front is still read.
        QTest::newRow("eleven bytes: parts overlap") << "2011-03-27 " << true << QDate(2011, 3, 27) << "00:00:00";
        QTest::newRow("longer: middle ignored") << "2011-03-27 xx 14:05:09" << true << QDate(2011, 3, 27) << "14:05:09";
        QTest::newRow("empty: today") << "" << false << today << "";
        QTest::newRow("null: today") << QString() << false << today << "";
        QTest::newRow("not a date: today") << "abc" << false << today << "";
        QTest::newRow("impossible date: today") << "2011-02-30" << false << today << "";
        QTest::newRow("year before 1900: today") << "1850-01-01" << false << today << "";
        // The two parts are judged separately: the unreadable date becomes today, and the good
        // time 10:00:00 is kept.
        QTest::newRow("date and time, not a date: today") << "xxxx-xx-xx 10:00:00" << true << today << "10:00:00";
        QTest::newRow("time not a time: midnight") << "2011-03-27 99:99:99" << true << QDate(2011, 3, 27) << "00:00:00";
        // Six characters count as twelve bytes, which is over ten, so the seed is taken to have a
        // time. Counting characters would give 6 and no time.
        QTest::newRow("Chinese text counts two bytes each") << "今天今天今天" << true << today << "00:00:00";
    }
    void seeds()
    {
        QFETCH(QString, seed);
        QFETCH(bool, withTime);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        // The second argument is the date used as today. It is the same fixed day as in the table,
        // so the fallback rows hold whenever the test runs.
        const Seed s = readSeed(seed, QDate(2026, 12, 31));
        QCOMPARE(s.withTime, withTime);
        QCOMPARE(s.date, date);
        QCOMPARE(s.timeText, time);
    }
};

// Runs with a QCoreApplication and no display, which is enough because the rules use no widgets;
// QPoint and QSize are core types.
QTEST_GUILESS_MAIN(TestCalendarRules)
#include "test_calendar_rules.moc"
