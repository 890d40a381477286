// SPDX-License-Identifier: MIT
// The date picker window as its openers use it: the two modes, the texts it
// hands back, 取消 and Esc, its place at the pointer with both flips, its
// clock, and its controls as assistive technology finds them.
#include "CalendarTestSupport.h"
#include "support/TestSupport.h"

#include "calendar/CalendarRules.h"
#include "calendar/DatePicker.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Fonts.h"

#include <QAccessible>
#include <QCursor>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace calendar_test;

namespace {

// State copied out of the open picker inside the callback, so the checks can run once runPicker
// has returned.
struct Seen {
    bool dateTime = false;
    bool timeVisible = false;
    bool labelVisible = false;
    bool clockVisible = false;
    bool gridVisible = false;
    QDate selected;
    QString timeText;
    QPoint pos;
    // Starts at the value modes() rejects, as gridVisible does, so a callback that never ran fails
    // the test instead of passing on defaults.
    bool framed = true;
};

Seen look(w_calendar *w)
{
    Seen s;
    s.dateTime = w->isDateTimeMode();
    s.timeVisible = w->uo_1->em_time->isVisible();
    s.labelVisible = w->uo_1->st_time->isVisible();
    s.clockVisible = w->uo_1->st_nowtime->isVisible();
    // One flag for the parts shown in both modes: it is false as soon as one of the four is
    // hidden.
    s.gridVisible = w->uo_1->dw_cal->isVisible() && w->uo_1->em_year->isVisible() && w->uo_1->em_month->isVisible()
                 && w->uo_1->pb_ok->isVisible();
    // With no day selected this becomes an invalid QDate, which equals none of the dates the rows
    // expect.
    s.selected = w->uo_1->id_date_selected.value_or(QDate());
    s.timeText = w->uo_1->em_time->text();
    s.pos = w->pos();
    s.framed = !(w->windowFlags() & Qt::FramelessWindowHint);
    return s;
}

// Every accessible object under `iface`: "role:name".
void collect(QAccessibleInterface *iface, QStringList &out, int depth = 0)
{
    // A null interface adds nothing, so a window without one leaves the list empty. Depth counts
    // from 0, so nine levels are read at most.
    if (!iface || depth > 8)
        return;
    // The role goes in as its number. The lookup in controlsReachableByTheirTexts builds the same
    // "role:name" text, so the two formats must change together.
    out << QStringLiteral("%1:%2").arg(int(iface->role())).arg(iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), out, depth + 1);
}

} // namespace

// Each test opens a picker of its own, acts on it inside a callback or a queued timer, and checks
// what came back afterwards. Every callback ends with a step meant to close the picker: OK, 取消, a
// key or a double click.
class TestDatePicker : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first test, so the substitutions are in place before a picker is built.
    void initTestCase() { vr::registerFontSubstitutions(); }

    void modes_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("dateTime");
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("handedBack");
        QTest::newRow("ten bytes: date mode") << "2011-03-27" << false << QDate(2011, 3, 27) << "" << "2011-03-27";
        QTest::newRow("longer: date and time mode") << "2011-03-27 14:05:09" << true << QDate(2011, 3, 27) << "14:05:09"
                                                   << "2011-03-27 14:05:09";
        // Eight characters still give date mode, and the text handed back is padded: 2011-3-7
        // returns as 2011-03-07.
        QTest::newRow("short date form") << "2011-3-7" << false << QDate(2011, 3, 7) << "" << "2011-03-07";
        const QDate today = QDate::currentDate();
        const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("empty seed: today") << "" << false << today << "" << todayText;
        // This seed is ten characters long, like a real date, so the length settles only the mode.
        // The day falls back to today because the text does not parse.
        QTest::newRow("not a date: today") << "kein Datum" << false << today << "" << todayText;
        // The two halves fail separately: the readable date is kept and only the time falls back,
        // to 00:00:00.
        QTest::newRow("date and time, time unreadable: midnight") << "2011-03-27 xx:yy:zz" << true << QDate(2011, 3, 27)
                                                                 << "00:00:00" << "2011-03-27 00:00:00";
    }
    void modes()
    {
        QFETCH(QString, seed);
        QFETCH(bool, dateTime);
        QFETCH(QDate, selected);
        QFETCH(QString, time);
        QFETCH(QString, handedBack);
        Seen seen;
        const auto result = runPicker(seed, [&](w_calendar *w) {
            // Read before the click, because OK ends the picker.
            seen = look(w);
            w->uo_1->pb_ok->click();
        });
        QCOMPARE(seen.dateTime, dateTime);
        QCOMPARE(seen.timeVisible, dateTime);
        QCOMPARE(seen.labelVisible, dateTime);
        QCOMPARE(seen.clockVisible, dateTime);
        QVERIFY(seen.gridVisible);
        QVERIFY(!seen.framed);
        QCOMPARE(seen.selected, selected);
        // In date mode the time box is hidden, so its text is left unchecked and the empty value
        // in those rows is only a filler.
        if (dateTime)
            QCOMPARE(seen.timeText, time);
        // Compared as an optional, so that a cancelled picker (nullopt) cannot pass for a text.
        QCOMPARE(result, std::optional<QString>(handedBack));
    }

    void changedTimeIsHandedBack()
    {
        const auto result = runPicker(QStringLiteral("2011-03-27 14:05:09"), [](w_calendar *w) {
            // Set after opening, so the result shows that OK reads the box as it stands and joins
            // it to the seed's date.
            w->uo_1->em_time->setText(QStringLiteral("08:30:00"));
            w->uo_1->pb_ok->click();
        });
        QCOMPARE(result, std::optional<QString>(QStringLiteral("2011-03-27 08:30:00")));
    }

    void chosenDayIsHandedBack()
    {
        const auto result = runPicker(QStringLiteral("2011-03-27"), [](w_calendar *w) {
            vr::DataView *dw = w->uo_1->dw_cal;
            // Ctrl+Right turns the page from March to April 2011, so the cell clicked next belongs
            // to April.
            QTest::keyClick(dw, Qt::Key_Right, Qt::ControlModifier);
            clickGrid(dw, objectCentre(dw, QStringLiteral("cell8")));
            QTest::keyClick(dw, Qt::Key_Return);
        });
        // April 2011 begins on a Friday: cell 8 is the 3rd.
        QCOMPARE(result, std::optional<QString>(QStringLiteral("2011-04-03")));
    }

    void doubleClickHandsBackTheDay()
    {
        const auto result = runPicker(QStringLiteral("2011-03-27 10:00:00"), [](w_calendar *w) {
            vr::DataView *dw = w->uo_1->dw_cal;
            // No OK follows: the double click both chooses and accepts. March 2011 begins on a
            // Tuesday, which is cell 3, so cell 17 is the 15th. The seed's time is kept.
            doubleClickGrid(dw, objectCentre(dw, QStringLiteral("cell17")));
        });
        QCOMPARE(result, std::optional<QString>(QStringLiteral("2011-03-15 10:00:00")));
    }

    void cancelHandsBackNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("取消 clicked") << "click";
        QTest::newRow("Esc in the grid") << "esc-grid";
        QTest::newRow("Esc in the year box") << "esc-year";
        QTest::newRow("Alt+C") << "alt-c";
    }
    void cancelHandsBackNothing()
    {
        QFETCH(QString, how);
        const auto result = runPicker(QStringLiteral("2011-03-27"), [how](w_calendar *w) {
            QTest::keyClick(w->uo_1->dw_cal, Qt::Key_Right); // a choice that is then dropped
            if (how == QLatin1String("click"))
                w->cb_1->click();
            else if (how == QLatin1String("esc-grid"))
                QTest::keyClick(w->uo_1->dw_cal, Qt::Key_Escape);
            else if (how == QLatin1String("esc-year"))
                QTest::keyClick(w->uo_1->em_year, Qt::Key_Escape);
            else {
                // Mnemonics reach only the active window.
                w->activateWindow();
                // QVERIFY leaves by a plain return, which is why this lambda returns nothing. A
                // failure here ends the lambda, not the test function around it.
                QVERIFY(QTest::qWaitForWindowActive(w));
                // Sent to the grid and not to the button: the mnemonic has to find 取消 while the
                // key arrives elsewhere.
                QTest::keyClick(w->uo_1->dw_cal, Qt::Key_C, Qt::AltModifier);
            }
        });
        QCOMPARE(result, std::nullopt);
    }

    void serviceHandsBackTextOrEmpty()
    {
        // pickDate returns only when the picker is done, so the click is queued first and runs
        // from the event loop while the call waits. The test holds no pointer to that window and
        // looks for it among the open ones.
        QTimer::singleShot(0, [] {
            for (vr::Window *w : vr::openWindows())
                if (auto *p = qobject_cast<w_calendar *>(w))
                    p->uo_1->pb_ok->click();
        });
        QCOMPARE(calendar::pickDate(QStringLiteral("2011-03-27")), QStringLiteral("2011-03-27"));
        QTimer::singleShot(0, [] {
            for (vr::Window *w : vr::openWindows())
                if (auto *p = qobject_cast<w_calendar *>(w))
                    p->cb_1->click();
        });
        // The service returns a plain text, so a cancelled picker gives an empty one here where
        // runPicker gives nullopt.
        QCOMPARE(calendar::pickDate(QStringLiteral("2011-03-27")), QString());
    }

    void placement_data()
    {
        // Shares instead of pixels keep the rows independent of the screen: 0.9 of a screen 1000
        // pixels wide puts the pointer at 900.
        QTest::addColumn<QPointF>("pointerShare"); // of the screen's size
        QTest::addColumn<bool>("flipLeft");
        QTest::addColumn<bool>("flipUp");
        QTest::newRow("far from the edges: at the pointer") << QPointF(0.1, 0.1) << false << false;
        QTest::newRow("near the right edge: flipped left") << QPointF(0.9, 0.1) << true << false;
        QTest::newRow("near the bottom: flipped up") << QPointF(0.1, 0.9) << false << true;
        QTest::newRow("near the corner: both") << QPointF(0.9, 0.9) << true << true;
    }
    void placement()
    {
        QFETCH(QPointF, pointerShare);
        QFETCH(bool, flipLeft);
        QFETCH(bool, flipUp);
        vr::Environment env;
        QCOMPARE(vr::getEnvironment(env), 1);
        const QPoint pointer(int(env.screenWidth * pointerShare.x()), int(env.screenHeight * pointerShare.y()));
        QCursor::setPos(pointer);
        // Some platforms do not let a program move the pointer. Checking it here keeps that apart
        // from a wrongly placed window.
        QCOMPARE(QCursor::pos(), pointer);
        const int px = vr::Units::fromPixelsX(pointer.x());
        const int py = vr::Units::fromPixelsY(pointer.y());
        // In window units, with the picker 1394 wide and 804 high. Flipped left, its right edge
        // lies at the pointer.
        const int x = flipLeft ? px - 1394 : px;
        // The 20 units below the pointer are added before the flip as well, so a flipped window
        // has its bottom edge at py + 20. With py at 2000 its top is 1216.
        const int y = flipUp ? py + 20 - 804 : py + 20;
        // Turned back from units instead of taken from the pointer's pixels, so any rounding in
        // the conversions is part of the expected place.
        const QPoint want(vr::Units::toPixelsX(x), vr::Units::toPixelsY(y));
        // The calculation alone is checked first, in units, and the opened window after it, in
        // pixels. Which check fails tells the arithmetic from its use.
        QCOMPARE(calendar::pickerPosition(px, py, 1394, 804, vr::Units::fromPixelsX(env.screenWidth),
                                          vr::Units::fromPixelsY(env.screenHeight)),
                 QPoint(x, y));
        Seen seen;
        runPicker(QStringLiteral("2011-03-27"), [&](w_calendar *w) {
            seen = look(w);
            w->cb_1->click();
        });
        QCOMPARE(seen.pos, want);
    }

    void clockTicksInDateTimeMode()
    {
        QString before, after;
        double interval = 0;
        runPicker(QStringLiteral("2011-03-27 14:05:09"), [&](w_calendar *w) {
            interval = w->timerInterval();
            // A known text is put in first: the clock's own text could stay the same if the event
            // came within the same second.
            w->uo_1->st_nowtime->setText(QStringLiteral("当前时间：00:00:00"));
            before = w->uo_1->st_nowtime->text();
            // Raised directly, so the test need not wait for the interval to pass.
            w->triggerEvent(QStringLiteral("timer"));
            after = w->uo_1->st_nowtime->text();
            w->cb_1->click();
        });
        QCOMPARE(interval, 1.0);
        QVERIFY(after != before);
        QVERIFY(QRegularExpression(QStringLiteral("^当前时间：\\d\\d:\\d\\d:\\d\\d$")).match(after).hasMatch());
    }

    void windowControlsInCreationOrder()
    {
        QList<vr::Control *> list;
        QList<vr::Control *> want;
        runPicker(QStringLiteral("2011-03-27"), [&](w_calendar *w) {
            list = w->controlList();
            want = {w->cb_1, w->uo_1};
            w->cb_1->click();
        });
        QCOMPARE(list, want);
    }

    void withoutScreenReportOpensAtThePointer()
    {
        QCursor::setPos(QPoint(700, 500));
        vr::setEnvironmentQueryFails(true);
        QPoint pos;
        runPicker(QStringLiteral("2011-03-27"), [&](w_calendar *w) {
            pos = w->pos();
            w->cb_1->click();
        });
        // Switched back before the check, because a failing QCOMPARE returns at once and would
        // leave the query failing for later tests.
        vr::setEnvironmentQueryFails(false);
        // The 20 units below the pointer are 5 pixels here, so 500 becomes 505. No flip is
        // applied.
        QCOMPARE(pos, QPoint(700, 505));
    }

    void parentWindowOfThePicker()
    {
        QCOMPARE(w_calendar::wf_getparentwin(nullptr), nullptr);
        vr::Window *measured = nullptr;
        w_calendar *self = nullptr;
        runPicker(QStringLiteral("2011-03-27"), [&](w_calendar *w) {
            self = w;
            // Given the picker itself, the function returns that same window; given null, it
            // returns null.
            measured = w_calendar::wf_getparentwin(w);
            w->cb_1->click();
        });
        QCOMPARE(measured, self);
    }

    // OK is the default button: Enter in a box presses it, and so does Alt+O.
    void okFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the year box") << "enter-year";
        QTest::newRow("Enter in the time box") << "enter-time";
        QTest::newRow("Alt+O") << "alt-o";
    }
    void okFromTheKeyboard()
    {
        QFETCH(QString, how);
        // The seed carries a time because the time box is visible only in date and time mode, and
        // one row presses Enter in it.
        const auto result = runPicker(QStringLiteral("2011-03-27 14:05:09"), [how](w_calendar *w) {
            // setFocus and the mnemonic both depend on the window being active, so activation
            // comes before either.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            if (how == QLatin1String("enter-year")) {
                w->uo_1->em_year->setFocus();
                QTest::keyClick(w->uo_1->em_year, Qt::Key_Return);
            } else if (how == QLatin1String("enter-time")) {
                w->uo_1->em_time->setFocus();
                QTest::keyClick(w->uo_1->em_time, Qt::Key_Return);
            } else {
                QTest::keyClick(w->uo_1->dw_cal, Qt::Key_O, Qt::AltModifier);
            }
        });
        QCOMPARE(result, std::optional<QString>(QStringLiteral("2011-03-27 14:05:09")));
    }

    // Tab walks the calendar control's parts in their order, then 取消.
    void tabOrder()
    {
        QStringList seen;
        runPicker(QStringLiteral("2011-03-27 10:00:00"), [&](w_calendar *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // Six stops and seven steps: the last one shows that Tab wraps round to the grid. Each
            // name is noted before Tab is pressed, so the first is where the focus stood on
            // opening.
            for (int i = 0; i < 7; ++i) {
                QWidget *f = QApplication::focusWidget();
                seen << (f ? f->objectName() : QStringLiteral("-"));
                // With no focus anywhere the key goes to the window and "-" is noted, so the walk
                // goes on and the failure shows where the focus was lost.
                QTest::keyClick(f ? f : w, Qt::Key_Tab);
            }
            w->cb_1->click();
        });
        QCOMPARE(seen, (QStringList{"dw_cal", "em_year", "em_month", "pb_ok", "em_time", "cb_1", "dw_cal"}));
    }

    void gridHasTheFocusFirst()
    {
        QWidget *focused = nullptr;
        QWidget *grid = nullptr;
        runPicker(QStringLiteral("2011-03-27"), [&](w_calendar *w) {
            // The window's own record of its focus child, which does not need the window to be
            // active, unlike the application's focus in tabOrder.
            focused = w->focusWidget();
            grid = w->uo_1->dw_cal;
            w->cb_1->click();
        });
        QCOMPARE(focused, grid);
    }

    void controlsReachableByTheirTexts()
    {
        QStringList found;
        // A seed with a time, so that the time box, its label and the clock are shown when the
        // tree is read.
        runPicker(QStringLiteral("2011-03-27 14:05:09"), [&](w_calendar *w) {
            collect(QAccessible::queryAccessibleInterface(w), found);
            w->cb_1->click();
        });
        const auto has = [&](QAccessible::Role role, const QString &name) {
            return found.contains(QStringLiteral("%1:%2").arg(int(role)).arg(name));
        };
        // On failure the whole list is printed, one entry per line, which shows what the controls
        // were called instead.
        QVERIFY2(has(QAccessible::Button, QStringLiteral("确定(O)")), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(has(QAccessible::Button, QStringLiteral("取消(C)")));
        QVERIFY(has(QAccessible::EditableText, QStringLiteral("年")));
        QVERIFY(has(QAccessible::EditableText, QStringLiteral("月")));
        QVERIFY(has(QAccessible::EditableText, QStringLiteral("时间：")));
        // The same text as the line above under another role: the label itself, and the edit box
        // that carries the label's text as its name.
        QVERIFY(has(QAccessible::StaticText, QStringLiteral("时间：")));
        // The clock's name ends in the current time, so only its fixed beginning can be looked
        // for.
        QVERIFY(std::any_of(found.begin(), found.end(), [](const QString &s) { return s.contains(QStringLiteral("当前时间：")); }));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDatePicker)
#include "test_date_picker.moc"
