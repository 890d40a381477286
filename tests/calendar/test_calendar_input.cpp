// SPDX-License-Identifier: MIT
// The calendar control's input through its real widgets: the keys of the
// grid, clicks and double-clicks, the spin boxes' redraw on pointer moves,
// the clock, and the single close with the chosen date.
#include "CalendarTestSupport.h"

#include "calendar/CalendarRules.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"
#include "support/TestSupport.h"
#include "support/TypeText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <algorithm>

using namespace calendar_test;

// Drives the calendar control through synthetic keys and mouse events and compares the selected
// date, the shown year and month, the cell texts and the frame with expected values. Most tests
// open a host on a start date, act on the grid or a box, and read the control's fields back. The
// Handoff outlives the host in the tests and records how often the window closed and what text it
// handed back. A close is posted, so tests run the posted events before they look at those
// records.
class TestCalendarInput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the substitutions are in place before a
    // window is opened.
    void initTestCase() { vr::registerFontSubstitutions(); }
    // Windows of a test close with it.
    void cleanup() { velmora::test::closeAllWindows(); }

    // In the keys column "^" means Ctrl is held for that key, and "+" presses a key without
    // letting it go. A day's cell is the weekday number of the 1st (Sunday is 1) plus the day
    // minus 1. For January 2011 that gives 7 + 24 - 1 = 30 for the 24th.
    void keys_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("31 January, Ctrl+Right: 28 February") << QDate(2011, 1, 31) << QStringList{"^Right"} << QDate(2011, 2, 28);
        // The day is clamped at the first step and the clamped day is kept: 31 January becomes 28
        // February, and the second step starts from 28, so March shows the 28th.
        QTest::newRow("then Ctrl+Right: 28 March, not 31") << QDate(2011, 1, 31) << QStringList{"^Right", "^Right"} << QDate(2011, 3, 28);
        QTest::newRow("31 January of a leap year: 29 February") << QDate(2012, 1, 31) << QStringList{"^Right"} << QDate(2012, 2, 29);
        QTest::newRow("December, Ctrl+Right: January of the next year") << QDate(2011, 12, 15) << QStringList{"^Right"} << QDate(2012, 1, 15);
        QTest::newRow("January, Ctrl+Left: December of the year before") << QDate(2011, 1, 15) << QStringList{"^Left"} << QDate(2010, 12, 15);
        QTest::newRow("29 February, Ctrl+Up: 28 February next year") << QDate(2012, 2, 29) << QStringList{"^Up"} << QDate(2013, 2, 28);
        QTest::newRow("then Ctrl+Down: 28 February of the leap year") << QDate(2012, 2, 29) << QStringList{"^Up", "^Down"} << QDate(2012, 2, 28);
        // 2999 and 1900 are the outer years. A step past them is dropped whole, so the day and
        // month stay as they were too.
        QTest::newRow("Ctrl+Up at 2999 stays") << QDate(2999, 6, 15) << QStringList{"^Up"} << QDate(2999, 6, 15);
        QTest::newRow("Ctrl+Right in December 2999 stays") << QDate(2999, 12, 15) << QStringList{"^Right"} << QDate(2999, 12, 15);
        QTest::newRow("Ctrl+Down at 1900 stays") << QDate(1900, 6, 15) << QStringList{"^Down"} << QDate(1900, 6, 15);
        QTest::newRow("Ctrl+Left in January 1900 stays") << QDate(1900, 1, 15) << QStringList{"^Left"} << QDate(1900, 1, 15);
        // January 2011: the 1st is a Saturday in cell 7, the 31st in cell 37.
        QTest::newRow("Left on the first day does nothing") << QDate(2011, 1, 1) << QStringList{"Left"} << QDate(2011, 1, 1);
        QTest::newRow("Up in the first week does nothing") << QDate(2011, 1, 5) << QStringList{"Up"} << QDate(2011, 1, 5);
        // The 25th is in cell 7 + 25 - 1 = 31. A week down is cell 38, which is blank because the
        // month ends in cell 37, so the selection stays.
        QTest::newRow("Down from the 25th does nothing") << QDate(2011, 1, 25) << QStringList{"Down"} << QDate(2011, 1, 25);
        QTest::newRow("Down from the 24th: the 31st") << QDate(2011, 1, 24) << QStringList{"Down"} << QDate(2011, 1, 31);
        QTest::newRow("Right on the last day does nothing") << QDate(2011, 1, 31) << QStringList{"Right"} << QDate(2011, 1, 31);
        QTest::newRow("Right from the first day: the 2nd") << QDate(2011, 1, 1) << QStringList{"Right"} << QDate(2011, 1, 2);
        QTest::newRow("Up a week") << QDate(2011, 1, 20) << QStringList{"Up"} << QDate(2011, 1, 13);
        // May 2011: the 8th is a Sunday, first in its row.
        QTest::newRow("Left from a Sunday: the Saturday above") << QDate(2011, 5, 8) << QStringList{"Left"} << QDate(2011, 5, 7);
        QTest::newRow("Right from a Saturday: the Sunday below") << QDate(2011, 5, 7) << QStringList{"Right"} << QDate(2011, 5, 8);
        // Down is still held when Right is pressed, and Down comes first in the key rules. The
        // first press goes from the 3rd to the 10th, the second from the 10th to the 17th.
        QTest::newRow("Down held, Right pressed: down a week twice") << QDate(2011, 3, 3) << QStringList{"+Down", "Right"} << QDate(2011, 3, 17);
        // Ctrl+Left clamps 31 March to 28 February, in cell 3 + 28 - 1 = 30. Right then looks at
        // cell 31, which is blank in February, so the arrow does nothing.
        QTest::newRow("arrows after a month step stay in the new month") << QDate(2011, 3, 31) << QStringList{"^Left", "Right"} << QDate(2011, 2, 28);
    }
    // Checks the shown year and month as well as the date, because a step that changed just one of
    // them would leave the grid and the selection in different months. Posted events are run
    // before the close count is read, since a close asked for by a key would still be in the
    // queue.
    void keys()
    {
        QFETCH(QDate, start);
        QFETCH(QStringList, keys);
        QFETCH(QDate, selected);
        Handoff h;
        auto host = openHost(h, start);
        host->cal->dw_cal->setFocus();
        pressKeys(host->cal->dw_cal, keys);
        QCOMPARE(*host->cal->id_date_selected, selected);
        QCOMPARE(int(host->cal->ii_year), selected.year());
        QCOMPARE(int(host->cal->ii_month), selected.month());
        verifyConsistent(host->cal);
        vr::processPostedEvents();
        QCOMPARE(h.closes, 0);
    }

    // Shift is ignored alone and beside Ctrl. Up with Shift moves a week, from the 20th to the
    // 13th, and Ctrl+Shift+Right is still a month step, from 13 March to 13 April.
    void shiftDoesNotCount()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 20));
        host->cal->dw_cal->setFocus();
        QTest::keyClick(host->cal->dw_cal, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(*host->cal->id_date_selected, QDate(2011, 3, 13));
        QTest::keyClick(host->cal->dw_cal, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(*host->cal->id_date_selected, QDate(2011, 4, 13));
    }

    // Arrows and Ctrl steps start from different places. An arrow moves within the month drawn in
    // the grid, while a Ctrl step counts from the text in the boxes.
    void ctrlStepsFromATypedMonth()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        // Typed, not yet drawn: the grid still shows March.
        cal->em_month->setText(QStringLiteral("7"));
        cal->dw_cal->setFocus();
        QTest::keyClick(cal->dw_cal, Qt::Key_Right);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 3, 11));
        // March 2011 begins in cell 3, so the 11th is in cell 3 + 11 - 1 = 13. July, which is in
        // the box, has no part in it.
        QCOMPARE(cal->is_old_column, QStringLiteral("cell13"));
        QTest::keyClick(cal->dw_cal, Qt::Key_Right, Qt::ControlModifier);
        // The step adds one month to the typed 7, giving August, and keeps the day 11 that the
        // arrow chose in March.
        QCOMPARE(*cal->id_date_selected, QDate(2011, 8, 11));
        verifyConsistent(cal);
    }

    // If the arrow built its date from the box, cell 37 would mean 31 February, which is no date.
    // The move from cell 30 to cell 37 has to be read as January, the month on screen.
    void arrowsStayOnTheShownMonthWhileABoxIsTyped()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 1, 24));
        uo_calendar *cal = host->cal;
        // February typed into the box while January is shown: Down from the
        // 24th selects January 31, and the frame goes with it.
        cal->em_month->setText(QStringLiteral("2"));
        cal->dw_cal->setFocus();
        QTest::keyClick(cal->dw_cal, Qt::Key_Down);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 1, 31));
        QCOMPARE(cal->is_old_column, QStringLiteral("cell37"));
        verifyFrameOn(cal, QStringLiteral("cell37"));
    }

    // The third row is not empty but out of range: a month or a year away from 1850 is still
    // before 1900, so the step is dropped like those from an empty box.
    void ctrlStepIgnoredFromAnEmptiedBox_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::newRow("emptied year box") << "" << "3";
        QTest::newRow("emptied month box") << "2011" << "";
        QTest::newRow("year box 1850") << "1850" << "3";
    }
    void ctrlStepIgnoredFromAnEmptiedBox()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        // With the time box hidden, the text handed back at the end is expected to be the date
        // alone.
        cal->em_time->hide();
        cal->em_year->setText(year);
        cal->em_month->setText(month);
        cal->dw_cal->setFocus();
        // Runs the four steps one after another. If one of them were taken, a later opposite step
        // could hide it, but the boxes are not refilled in between, and the year, month and date
        // are compared with the start values afterwards.
        for (auto key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(cal->dw_cal, key, Qt::ControlModifier);
        QCOMPARE(int(cal->ii_year), 2011);
        QCOMPARE(int(cal->ii_month), 3);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 3, 10));
        // Still usable: the arrows move, OK closes with the date.
        QTest::keyClick(cal->dw_cal, Qt::Key_Right);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 3, 11));
        cal->pb_ok->click();
        vr::processPostedEvents();
        QCOMPARE(h.handedBack, std::optional<QString>(QStringLiteral("2011-03-11")));
    }

    // The close must not run inside the key handler, because the grid that is handling the key
    // belongs to the window being closed. The test therefore expects the host to be alive and the
    // count to be 0 right after Return.
    void enterClosesOnceWithTheDate()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 27));
        host->cal->em_time->hide();
        host->cal->dw_cal->setFocus();
        QTest::keyClick(host->cal->dw_cal, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(host->cal->dw_cal, Qt::Key_Return);
        QVERIFY(host);
        QCOMPARE(h.closes, 0); // posted: it runs after the key handler
        vr::processPostedEvents();
        // The second round gives a close posted during the first one the chance to run, so a
        // double close would show up in the count.
        vr::processPostedEvents();
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.handedBack, std::optional<QString>(QStringLiteral("2011-02-27")));
    }

    // Both events are queued before either runs, as when two closing actions happen in one turn of
    // the event loop. The first hands back the date; the second must not count or hand back again.
    void secondPostedCloseDoesNothing()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 27));
        host->cal->em_time->hide();
        // A QPointer turns null when its object is deleted, so the test can ask later whether the
        // control is gone without touching freed memory.
        QPointer<uo_calendar> cal = host->cal;
        cal->postEvent(QStringLiteral("ue_close"));
        cal->postEvent(QStringLiteral("ue_close"));
        vr::processPostedEvents();
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.handedBack, std::optional<QString>(QStringLiteral("2011-03-27")));
        // Deletion may come in a later turn of the event loop. QTRY_VERIFY keeps running events
        // until the condition holds or its time runs out.
        QTRY_VERIFY(!cal);
        QTRY_VERIFY(!host);
    }

    // The queued close meets a window that has already closed. It must not count a second time,
    // and it must not replace the missing result with the date: nullopt stands for closed without
    // a result.
    void closeAfterCancelInTheSameTurnDoesNothing()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 27));
        host->cal->pb_ok->click();     // posts the close
        host->closeWindow();           // the window goes first, without a result
        vr::processPostedEvents();
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.handedBack, std::nullopt);
    }

    // The host is built directly, without a start date, so there is no selection. OK still hands
    // something back: an optional that holds an empty text, which differs from the nullopt left by
    // closing the window without OK.
    void noSelectionHandsBackEmpty()
    {
        Handoff h;
        auto *host = new CalendarHost(&h);
        vr::open(host);
        host->cal->pb_ok->click();
        vr::processPostedEvents();
        QCOMPARE(h.handedBack, std::optional<QString>(QString()));
    }

    // March 2011 fills cells 3 to 33, so cell 1 lies before the 1st and cell 40 after the 31st.
    // The captions and the year text belong to the same grid but stand for no day.
    void click_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QString>("cell");
        // March 2011 with the 10th selected (cell 12); "15" is in cell 17.
        QTest::newRow("a day: selected") << "cell17" << QDate(2011, 3, 15) << "cell17";
        QTest::newRow("a blank cell before the 1st: nothing") << "cell1" << QDate(2011, 3, 10) << "cell12";
        QTest::newRow("a blank cell after the last day: nothing") << "cell40" << QDate(2011, 3, 10) << "cell12";
        QTest::newRow("a weekday caption: nothing") << "t_2" << QDate(2011, 3, 10) << "cell12";
        QTest::newRow("the year text: nothing") << "st_month" << QDate(2011, 3, 10) << "cell12";
    }
    void click()
    {
        QFETCH(QString, object);
        QFETCH(QDate, selected);
        QFETCH(QString, cell);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        clickGrid(cal->dw_cal, objectCentre(cal->dw_cal, object));
        QCOMPARE(*cal->id_date_selected, selected);
        QCOMPARE(cal->is_old_column, cell);
        // A click must not move the month: the shown month, the box and the 1st in cell 3 are
        // checked to be those of March, also for clicks that select nothing.
        QCOMPARE(int(cal->ii_month), 3);
        QCOMPARE(cal->em_month->text(), QStringLiteral("3"));
        QCOMPARE(cellText(cal, 3), QStringLiteral("1"));
        verifyFrameOn(cal, cell);
        vr::processPostedEvents();
        QCOMPARE(h.closes, 0);
    }

    // The today line changes more than the selection: the boxes and the grid go to today's month
    // as well. The window opens on March 2011, so the jump is visible in the year.
    void clickOnTheTodayLineShowsToday()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        // Below the sixth row's cells, inside the today line.
        clickGrid(cal->dw_cal, unitsPoint(356, 624));
        const QDate today = QDate::currentDate();
        QCOMPARE(*cal->id_date_selected, today);
        QCOMPARE(cal->em_year->text(), QString::number(today.year()));
        QCOMPARE(cal->em_month->text(), QString::number(today.month()));
        // The grid is a single row whose columns are the cells, so drawing another month has to
        // leave one row and not add a second.
        QCOMPARE(cal->dw_cal->rowCount(), 1L);
        verifyConsistent(cal);
    }

    // Row six starts at cell 36. With the 1st in cell 7, the 30th is in 7 + 30 - 1 = 36 and the
    // 31st in 37. The clicks are at height 564, above the 624 used for the today line, so they
    // must hit the days and not select today.
    void sixthRowDayStaysSelectable()
    {
        Handoff h;
        // January 2011: the 30th in cell 36 and the 31st in cell 37, under the
        // today line; their top part lies above it.
        auto host = openHost(h, QDate(2011, 1, 10));
        uo_calendar *cal = host->cal;
        clickGrid(cal->dw_cal, unitsPoint(300, 564));
        QCOMPARE(*cal->id_date_selected, QDate(2011, 1, 31));
        clickGrid(cal->dw_cal, unitsPoint(100, 564));
        QCOMPARE(*cal->id_date_selected, QDate(2011, 1, 30));
    }

    // The point has two meanings. An x of -1 says that y is a cell number, so (-1, 17) is the
    // centre of cell 17, the 15th; otherwise the point is a position in the grid's layout units,
    // as for the today line.
    void doubleClick_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("a day: closes with it") << QPoint(-1, 17) << true << QDate(2011, 3, 15);
        QTest::newRow("a blank cell: stays open") << QPoint(-1, 1) << false << QDate(2011, 3, 10);
        QTest::newRow("the today line: today, stays open") << QPoint(356, 624) << false << QDate::currentDate();
    }
    void doubleClick()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, closes);
        QFETCH(QDate, selected);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        cal->em_time->hide();
        const QPoint p = at.x() < 0 ? objectCentre(cal->dw_cal, QStringLiteral("cell%1").arg(at.y()))
                                    : unitsPoint(at.x(), at.y());
        doubleClickGrid(cal->dw_cal, p);
        QCOMPARE(*cal->id_date_selected, selected);
        vr::processPostedEvents();
        // The double click selects at once but closes through a posted event, so the count is read
        // after the queue has run. A blank cell and the today line must leave it at 0.
        QCOMPARE(h.closes, closes ? 1 : 0);
        if (closes)
            QCOMPARE(h.handedBack, std::optional<QString>(selected.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    // The box and the grid are allowed to differ until the pointer moves over the box. The test
    // checks the shown month after the key, after a press and release, and after a move, to pin
    // down which of them causes the redraw.
    void spinBoxRedrawsOnPointerMove()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        // Puts the pointer on the box while box and grid still agree on March, so this first move
        // has nothing to redraw.
        QTest::mouseMove(cal->em_month, QPoint(5, 5));
        cal->em_month->setFocus();
        QTest::keyClick(cal->em_month, Qt::Key_Up); // spun from 3 to 4
        QCOMPARE(cal->em_month->text(), QStringLiteral("4"));
        QCOMPARE(int(cal->ii_month), 3);            // the pointer has not moved yet
        QTest::mousePress(cal->em_month, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(cal->em_month, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(int(cal->ii_month), 3);            // presses alone do not redraw
        // The position differs from the earlier (5, 5), so this is a real move. It takes the 4
        // from the box and carries the 10th over to April.
        QTest::mouseMove(cal->em_month, QPoint(8, 6));
        QCOMPARE(int(cal->ii_month), 4);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 4, 10));
        verifyConsistent(cal);
    }

    // A click on a box's spin button, then a small pointer move while the
    // pointer is still over the button: the buttons are part of the box, so
    // the move redraws the grid for the box's new month.
    void spinButtonThenSmallMoveRedraws_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("month up: March to April") << "em_month" << "up" << QDate(2011, 3, 10) << QDate(2011, 4, 10);
        QTest::newRow("month down: 31 March to 28 February") << "em_month" << "down" << QDate(2011, 3, 31)
                                                             << QDate(2011, 2, 28);
        QTest::newRow("month up stops at December") << "em_month" << "up" << QDate(2011, 12, 15) << QDate(2011, 12, 15);
        QTest::newRow("month down stops at January") << "em_month" << "down" << QDate(2011, 1, 15) << QDate(2011, 1, 15);
        QTest::newRow("year up: 2011 to 2012") << "em_year" << "up" << QDate(2011, 3, 10) << QDate(2012, 3, 10);
        QTest::newRow("year down: 29 February 2012 to 28 February 2011") << "em_year" << "down" << QDate(2012, 2, 29)
                                                                         << QDate(2011, 2, 28);
        QTest::newRow("year up stops at 2999") << "em_year" << "up" << QDate(2999, 6, 1) << QDate(2999, 6, 1);
        QTest::newRow("year down stops at 1900") << "em_year" << "down" << QDate(1900, 6, 1) << QDate(1900, 6, 1);
    }
    // Goes through three states: the click changes the box, the grid stays on the start date, and
    // the move then brings the grid to the box. Checking the middle state shows that the redraw
    // comes from the move and not from the click.
    void spinButtonThenSmallMoveRedraws()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(QDate, start);
        QFETCH(QDate, selected);
        Handoff h;
        auto host = openHost(h, start);
        uo_calendar *cal = host->cal;
        auto *edit = cal->findChild<vr::EditMask *>(box);
        QAbstractButton *b = button == QLatin1String("up") ? edit->spinUpButton() : edit->spinDownButton();
        QVERIFY(b);
        // A widget's geometry is given in its parent's coordinates, so the centre of the button
        // can be used as a point within the box.
        const QPoint at = b->geometry().center();
        QTest::mouseMove(edit, at);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        // The expected box text comes from the expected date, since a row spins one box and that
        // box ends on the month or year of the selected date. In the rows that stop at a bound it
        // is the start value.
        const QString spun = box == QLatin1String("em_month") ? QString::number(selected.month())
                                                              : QString::number(selected.year());
        QCOMPARE(edit->text(), spun);
        // The click alone leaves the grid on the month it showed.
        QCOMPARE(int(cal->ii_year), start.year());
        QCOMPARE(int(cal->ii_month), start.month());
        QCOMPARE(*cal->id_date_selected, start);
        // One pixel is enough for a move and keeps the pointer over the button.
        QTest::mouseMove(edit, at + QPoint(1, 1));
        QCOMPARE(int(cal->ii_year), selected.year());
        QCOMPARE(int(cal->ii_month), selected.month());
        QCOMPARE(*cal->id_date_selected, selected);
        // The grid shows the new month: its first day in the cell of its
        // weekday, its last day after it, blanks around.
        const int first = calendar::weekdayNumber(QDate(selected.year(), selected.month(), 1));
        const int days = selected.daysInMonth();
        QCOMPARE(cellText(cal, first), QStringLiteral("1"));
        QCOMPARE(cellText(cal, first + days - 1), QString::number(days));
        QCOMPARE(cellText(cal, first + days), QString());
        // A month that starts on a Sunday has its 1st in cell 1, and there is no cell before it to
        // check.
        if (first > 1)
            QCOMPARE(cellText(cal, first - 1), QString());
        verifyConsistent(cal);
    }

    // Only typing a box full hands the focus on; a spin click is no typing,
    // even right after a digit the full box refused.
    void spinClickKeepsTheFocus()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 12, 10));
        uo_calendar *cal = host->cal;
        cal->em_month->setFocus();
        // Moves the cursor to the end without selecting. With "12" selected the digit would
        // replace the text instead of being refused by a full box.
        cal->em_month->end(false);
        QTest::keyClick(cal->em_month, Qt::Key_3);  // "12" is full: refused
        QCOMPARE(cal->em_month->text(), QStringLiteral("12"));
        QCOMPARE(host->focusWidget(), cal->em_month);
        const QPoint at = cal->em_month->spinDownButton()->geometry().center();
        // The text changes from "12" to "11" and is again two digits long. A rule that looked just
        // at the length after a change would pass the focus on here.
        QTest::mouseClick(cal->em_month, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(cal->em_month->text(), QStringLiteral("11"));
        QCOMPARE(host->focusWidget(), cal->em_month);
    }

    // The selected day reaches assistive tools as the grid's description,
    // whichever way it was chosen.
    void gridDescriptionFollowsTheSelection_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("action");
        // Today is left null in the table and filled in by the test, which takes the current date
        // when the row runs.
        QTest::addColumn<QDate>("selected");  // null: today
        QTest::newRow("opened") << QDate(2011, 3, 10) << "" << QDate(2011, 3, 10);
        QTest::newRow("Right arrow") << QDate(2011, 3, 10) << "key Right" << QDate(2011, 3, 11);
        QTest::newRow("Down arrow") << QDate(2011, 3, 10) << "key Down" << QDate(2011, 3, 17);
        QTest::newRow("Ctrl+Right: next month") << QDate(2011, 1, 31) << "key ^Right" << QDate(2011, 2, 28);
        // March 2011 starts on a Tuesday, in cell 3.
        QTest::newRow("click on the 13th") << QDate(2011, 3, 10) << "click cell15" << QDate(2011, 3, 13);
        QTest::newRow("click on a blank cell: unchanged") << QDate(2011, 3, 10) << "click cell40" << QDate(2011, 3, 10);
        QTest::newRow("click on the today line") << QDate(2011, 3, 10) << "click compute_today" << QDate();
        QTest::newRow("double click on the 22nd") << QDate(2011, 3, 10) << "dclick cell24" << QDate(2011, 3, 22);
        QTest::newRow("month spun and the pointer moved") << QDate(2011, 3, 31) << "spin em_month" << QDate(2011, 4, 30);
        QTest::newRow("year spun and the pointer moved") << QDate(2012, 2, 29) << "spin em_year" << QDate(2013, 2, 28);
        QTest::newRow("started again") << QDate(2011, 3, 10) << "init 1999-12-31" << QDate(1999, 12, 31);
    }
    // An action is a verb and its object separated by a space: "key ^Right" gives "key" and
    // "^Right". The empty action of the first row matches no branch, so that row checks the
    // description as it is after opening.
    void gridDescriptionFollowsTheSelection()
    {
        QFETCH(QDate, start);
        QFETCH(QString, action);
        QFETCH(QDate, selected);
        if (selected.isNull())
            selected = QDate::currentDate();
        Handoff h;
        auto host = openHost(h, start);
        uo_calendar *cal = host->cal;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(cal->dw_cal);
        QVERIFY(grid);
        // Checked before the action, so that a later match shows the description followed the
        // change.
        QCOMPARE(grid->text(QAccessible::Description), start.toString(QStringLiteral("yyyy-MM-dd")));

        const QString verb = action.section(QLatin1Char(' '), 0, 0);
        const QString what = action.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("key")) {
            cal->dw_cal->setFocus();
            pressKeys(cal->dw_cal, {what});
        } else if (verb == QLatin1String("click")) {
            clickGrid(cal->dw_cal, objectCentre(cal->dw_cal, what));
        } else if (verb == QLatin1String("dclick")) {
            cal->em_time->hide();
            doubleClickGrid(cal->dw_cal, objectCentre(cal->dw_cal, what));
        } else if (verb == QLatin1String("spin")) {
            auto *edit = cal->findChild<vr::EditMask *>(what);
            const QPoint at = edit->spinUpButton()->geometry().center();
            QTest::mouseMove(edit, at);
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseMove(edit, at + QPoint(0, 1));
        } else if (verb == QLatin1String("init")) {
            cal->init_cal(QDate::fromString(what, QStringLiteral("yyyy-MM-dd")));
        }

        QCOMPARE(*cal->id_date_selected, selected);
        QCOMPARE(grid->text(QAccessible::Description), selected.toString(QStringLiteral("yyyy-MM-dd")));
        // A double click on a day has posted a close. It runs here, after the last use of the
        // control and its accessible interface.
        vr::processPostedEvents();
    }

    // Typing alone leaves the grid on 2011, even though the full box has already passed the focus
    // to the month. The redraw needs the pointer over the year box, not the focus in it.
    void typedYearRedrawsWhenThePointerPasses()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        cal->em_year->setFocus();
        // The box already holds four digits, so they are selected for the typed ones to replace
        // them.
        cal->em_year->selectAll();
        velmora::test::typeText(cal->em_year, QStringLiteral("2015"));
        QCOMPARE(int(cal->ii_year), 2011);
        // Typed full, the box hands the focus on.
        QCOMPARE(host->focusWidget(), cal->em_month);
        QTest::mouseMove(cal->em_year, QPoint(6, 6));
        QCOMPARE(int(cal->ii_year), 2015);
        QCOMPARE(int(cal->ii_month), 3);
        verifyConsistent(cal);
    }

    // "05" and the shown month are the same number, so the month does not change, yet the move
    // still rewrites the box as "5".
    void leadingZeroMonthRedrawsOnce()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 5, 10));
        uo_calendar *cal = host->cal;
        cal->em_month->setText(QStringLiteral("05"));
        QTest::mouseMove(cal->em_month, QPoint(5, 5));
        QCOMPARE(cal->em_month->text(), QStringLiteral("5"));
        QCOMPARE(int(cal->ii_month), 5);
    }

    // The values are the nearest ones outside the limits, 0 and 13 for the month and 1899 and 3000
    // for the year, plus an empty text for either box.
    void outOfRangeBoxIsLeftAlone_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13") << "em_month" << "13";
        QTest::newRow("month 0") << "em_month" << "0";
        QTest::newRow("emptied month") << "em_month" << "";
        QTest::newRow("year 1899") << "em_year" << "1899";
        QTest::newRow("year 3000") << "em_year" << "3000";
        QTest::newRow("emptied year") << "em_year" << "";
    }
    void outOfRangeBoxIsLeftAlone()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        auto *edit = cal->findChild<vr::EditMask *>(box);
        edit->setText(text);
        QTest::mouseMove(edit, QPoint(5, 5));
        QTest::mouseMove(edit, QPoint(7, 6));
        QCOMPARE(int(cal->ii_year), 2011);
        QCOMPARE(int(cal->ii_month), 3);
        // The rejected text stays in the box: neither move corrects it or puts the old value back,
        // so a user who is halfway through typing keeps what is there.
        QCOMPARE(edit->text(), text);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 3, 10));
    }

    void clockClickWritesTheTime()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        // Starts from a fixed time, so that the comparison with the clock below depends on the
        // click having written the box.
        cal->em_time->setText(QStringLiteral("00:00:01"));
        QTest::mouseClick(cal->st_nowtime, Qt::LeftButton);
        const QTime typed = QTime::fromString(cal->em_time->text(), QStringLiteral("HH:mm:ss"));
        QVERIFY(typed.isValid());
        // Time passes between the click and this line and the box holds whole seconds, so a
        // difference of up to two seconds is accepted.
        QVERIFY(qAbs(typed.secsTo(QTime::currentTime())) <= 2);
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so its generated moc code has to be included at the end.
QTEST_MAIN(TestCalendarInput)
#include "test_calendar_input.moc"
