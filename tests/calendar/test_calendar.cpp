// SPDX-License-Identifier: MIT
// The calendar control through its real widgets: its controls, the month
// grid's definition, and the grid's cells and selection for each month
// (the keys, the mouse and the spin boxes: test_calendar_input.cpp).
#include "CalendarTestSupport.h"

#include "runtime/dataview/definition/Definition.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"
#include "support/TestSupport.h"

#include <QTest>
#include <algorithm>
#include <memory>

using namespace calendar_test;

// Checks the calendar control from the outside: its child widgets, the definition behind the month
// grid, and the cells, frame and stored date after a month is drawn. The tests share no state;
// each builds its own CalendarHost. Those that need a drawn month go through openHost, which opens
// the window and calls init_cal, while those that read only the grid's definition construct the
// host and never open it. A slot ending in _data fills the table that the slot of the same name
// reads with QFETCH, once per row.
class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test, so the substitutions are in place before any
    // control is built and its font compared.
    void initTestCase() { vr::registerFontSubstitutions(); }
    // Windows of a test close with it.
    void cleanup() { velmora::test::closeAllWindows(); }

    void childControlsInCreationOrder()
    {
        // Declared before the guard on purpose: locals are destroyed in reverse order, so the
        // guard closes the window, which writes into h, while h still exists.
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 7));
        uo_calendar *cal = host->cal;
        QStringList names;
        for (QWidget *w : cal->control())
            names << w->objectName();
        // Order counts here as well as content. It differs from the tab order checked below, where
        // dw_cal comes first with 10 and em_time last with 50.
        QCOMPARE(names, (QStringList{"st_nowtime", "em_time", "em_month", "em_year", "pb_ok", "dw_cal", "st_time"}));
        QCOMPARE(cal->dw_cal->tabIndex(), 10);
        QCOMPARE(cal->em_year->tabIndex(), 20);
        QCOMPARE(cal->em_month->tabIndex(), 30);
        QCOMPARE(cal->pb_ok->tabIndex(), 40);
        QCOMPARE(cal->em_time->tabIndex(), 50);
        // The four values are converted one by one, so the expected rectangle carries the same
        // rounding as a control that converts x, y, width and height separately.
        QCOMPARE(cal->em_year->geometry(), QRect(vr::Units::toPixelsX(375), vr::Units::toPixelsY(20),
                                                 vr::Units::toPixelsX(265), vr::Units::toPixelsY(84)));
        QCOMPARE(cal->em_year->spinMinimum(), 1900.0);
        QCOMPARE(cal->em_year->spinMaximum(), 2999.0);
        QCOMPARE(cal->em_month->spinMaximum(), 12.0);
        QVERIFY(cal->pb_ok->isDefaultButton());
        QCOMPARE(cal->pb_ok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(cal->st_time->text(), QStringLiteral("时间："));
        // Only the fixed prefix is compared; what follows it is left open.
        QVERIFY(cal->st_nowtime->text().startsWith(QStringLiteral("当前时间：")));
        // The boxes lie over the grid, so a pointer over them reaches them.
        QCOMPARE(cal->childAt(cal->em_month->geometry().center()), cal->em_month);
    }

    // The parts of the control where the picker's layout puts them, with
    // their fonts and colours.
    void childControlsLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("units");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("red");
        QTest::newRow("grid") << "dw_cal" << QRect(5, 0, 1376, 652) << "" << 0 << false << false;
        // In layout units the box ends at 20 + 84 = 104, level with the lower edge of the grid's
        // header strip, since the grid itself starts at y 0.
        QTest::newRow("year box") << "em_year" << QRect(375, 20, 265, 84) << "Arial" << 12 << true << false;
        QTest::newRow("month box") << "em_month" << QRect(722, 20, 192, 84) << "Arial" << 12 << true << false;
        QTest::newRow("OK button") << "pb_ok" << QRect(677, 676, 251, 88) << "Arial" << 8 << false << false;
        QTest::newRow("time box") << "em_time" << QRect(210, 676, 366, 88) << "Arial" << 11 << true << false;
        QTest::newRow("time label") << "st_time" << QRect(18, 688, 192, 72) << "宋体" << 10 << true << true;
        // Lies over the lower part of the grid, to the right of the today line: that line ends at
        // 32 + 649 = 681 in the grid, which is 686 in the control because the grid starts at x 5,
        // and the clock starts at 718.
        QTest::newRow("clock") << "st_nowtime" << QRect(718, 580, 571, 48) << "宋体" << 9 << true << true;
    }
    void childControlsLook()
    {
        QFETCH(QString, name);
        QFETCH(QRect, units);
        QFETCH(QString, face);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(bool, red);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 7));
        // The lookup goes by object name, so renaming a control breaks its row even when nothing
        // visible changes.
        auto *w = host->cal->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), QRect(vr::Units::toPixelsX(units.x()), vr::Units::toPixelsY(units.y()),
                                      vr::Units::toPixelsX(units.width()), vr::Units::toPixelsY(units.height())));
        // Points and bold are compared only for rows that name a face.
        if (!face.isEmpty()) {
            QCOMPARE(w->font().family(), face);
            QCOMPARE(w->font().pointSize(), points);
            QCOMPARE(w->font().bold(), bold);
        }
        // A row with red set to false makes no statement about the colour.
        if (red)
            QCOMPARE(w->palette().color(QPalette::WindowText), QColor(Qt::red));
        if (name == QLatin1String("st_nowtime"))
            QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void childControlsDestroyedInCreationOrder()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 7));
        // Shared with the lambdas below, which hold copies of the pointer, so the list lives as
        // long as any of those connections.
        auto order = std::make_shared<QStringList>();
        for (QWidget *w : host->cal->control()) {
            // The name is copied now because destroyed is emitted from the QObject destructor,
            // when w is no longer a complete widget.
            const QString name = w->objectName();
            connect(w, &QObject::destroyed, [order, name] { *order << name; });
        }
        // Deleting the child also takes it out of the host's child list, so the host will not
        // delete it again when it goes. host->cal dangles from here on and must not be used.
        delete host->cal;
        QCOMPARE(*order, (QStringList{"st_nowtime", "em_time", "em_month", "em_year", "pb_ok", "dw_cal", "st_time"}));
    }

    void gridObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("weight");
        // A color of -1 means that the colour is not compared for that row.
        QTest::addColumn<qint64>("color");
        const int text = int(vr::ObjectKind::Text);
        const qint64 navy = 8388608;
        QTest::newRow("header strip") << "r_1" << int(vr::ObjectKind::Rectangle) << QRect(0, 0, 1390, 104) << ""
                                      << "" << 0 << 0 << navy;
        QTest::newRow("月") << "t_1" << text << QRect(901, 28, 73, 48) << "月" << "宋体" << 9 << 400 << qint64(-1);
        QTest::newRow("年") << "st_month" << text << QRect(631, 28, 73, 48) << "年" << "宋体" << 9 << 400 << qint64(-1);
        // The position is the one in the definition, before a month is drawn. Drawing moves the
        // frame to 5 units left of and above the selected cell; at 192 by 68 around a cell of 178
        // by 60 it then reaches 9 units past the right edge and 3 past the bottom.
        QTest::newRow("selection frame") << "p_sel" << int(vr::ObjectKind::Picture) << QRect(1367, 244, 192, 68)
                                         << "image/selectedate.bmp" << "" << 0 << 0 << qint64(-1);
        const QStringList captions = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
        // Left edges of the seven weekday columns, shared by captions and cells. The steps are
        // uneven (188, 187, 187, 188, 178, 188), so they can't be computed from one width.
        const int xs[] = {41, 229, 416, 603, 791, 969, 1157};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(qPrintable(captions[i])) << QStringLiteral("t_%1").arg(i + 2) << text << QRect(xs[i], 124, 178, 56)
                                                   << captions[i] << "宋体" << 9 << 400 << (i == 0 || i == 6 ? qint64(255) : navy);
        // Spans y 572 to 628 and so overlaps the last row of cells, which spans 560 to 620. That
        // overlap is why the drawing order matters.
        QTest::newRow("today line") << "compute_today" << int(vr::ObjectKind::Compute) << QRect(32, 572, 649, 56)
                                    << "" << "宋体" << 9 << 700 << qint64(255);
        const int ys[] = {200, 272, 344, 416, 488, 560};
        for (int n = 1; n <= 42; ++n) {
            // Cells are numbered row by row from Sunday, starting at 1. For cell30, 29 % 7 = 1
            // gives the Monday column at x 229 and 29 / 7 = 4 gives the fifth row at y 488.
            const int wd = (n - 1) % 7;
            QTest::newRow(qPrintable(QStringLiteral("cell%1").arg(n)))
                << QStringLiteral("cell%1").arg(n) << int(vr::ObjectKind::Column) << QRect(xs[wd], ys[(n - 1) / 7], 178, 60)
                << "" << "MS Sans Serif" << 8 << 400 << (wd == 0 || wd == 6 ? qint64(255) : qint64(0));
        }
    }
    void gridObjects()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QRect, box);
        QFETCH(QString, content);
        QFETCH(QString, face);
        QFETCH(int, points);
        QFETCH(int, weight);
        QFETCH(qint64, color);
        Handoff h;
        // The definition is available as soon as the control is constructed, so the host is never
        // opened and is deleted directly instead of through a HostGuard.
        auto *host = new CalendarHost(&h);
        const vr::Definition *def = host->cal->dw_cal->definition();
        QVERIFY(def);
        const auto it = std::find_if(def->objects.begin(), def->objects.end(),
                                     [&](const vr::Object &o) { return o.name == name; });
        QVERIFY(it != def->objects.end());
        const vr::Object &o = *it;
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.band, vr::Band::Detail);
        QCOMPARE(QRect(o.x, o.y, o.width, o.height), box);
        if (o.kind == vr::ObjectKind::Text)
            QCOMPARE(o.text, content);
        if (o.kind == vr::ObjectKind::Picture)
            QCOMPARE(o.file, content);
        if (o.kind == vr::ObjectKind::Rectangle)
            QCOMPARE(o.pen.color.value, color);
        if (!face.isEmpty()) {
            QCOMPARE(o.font.face, face);
            QCOMPARE(o.font.points, points);
            QCOMPARE(o.font.weight, weight);
            // Text objects and cells must be centred. A compute object is compared with its own
            // alignment, so its row says nothing about alignment.
            QCOMPARE(o.alignment, o.kind == vr::ObjectKind::Compute ? o.alignment : vr::Alignment::Center);
            if (color >= 0)
                QCOMPARE(o.color.value, color);
        }
        delete host;
    }

    // Later objects lie over earlier ones: the frame beneath the captions and
    // cells, the today line over the Monday to Friday cells of the last row,
    // the Saturday and Sunday captions and cells last.
    void gridDrawingOrder()
    {
        Handoff h;
        auto *host = new CalendarHost(&h);
        const vr::Definition *def = host->cal->dw_cal->definition();
        QVERIFY(def);
        QStringList groups;
        // Folds runs of neighbouring objects into one group name. A group split by another object
        // would be listed twice and fail the comparison; the order and number of objects inside a
        // run are not checked.
        for (const vr::Object &o : def->objects) {
            QString g = o.name;
            if (o.name.startsWith(QLatin1String("cell"))) {
                // The digits after "cell" give the weekday: cell8 gives 7 % 7 = 0, Sunday, and
                // cell14 gives 13 % 7 = 6, Saturday.
                const int wd = (o.name.mid(4).toInt() - 1) % 7;
                g = wd == 0 ? QStringLiteral("Sunday cells") : wd == 6 ? QStringLiteral("Saturday cells") : QStringLiteral("weekday cells");
            } else if (QStringList{"t_3", "t_4", "t_5", "t_6", "t_7"}.contains(o.name)) {
                g = QStringLiteral("weekday captions");
            }
            if (groups.isEmpty() || groups.last() != g)
                groups << g;
        }
        QCOMPARE(groups, (QStringList{"r_1", "t_1", "st_month", "p_sel", "weekday captions", "l_1", "weekday cells",
                                      "compute_today", "t_8", "Saturday cells", "t_2", "Sunday cells"}));
        // 628 is exactly the lower edge of the today line, 572 + 56.
        QCOMPARE(def->bands[int(vr::Band::Detail)].height, 628);
        QCOMPARE(def->bands[int(vr::Band::Header)].height, 0);
        delete host;
    }

    void todayLineShowsTodaysDate()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        // The line follows the system clock, not the date passed to init_cal. Month and day are
        // expected without leading zeros.
        const QDate t = QDate::currentDate();
        QCOMPARE(host->cal->dw_cal->shownText(1, QStringLiteral("compute_today")),
                 QStringLiteral("今天：%1年%2月%3日").arg(t.year()).arg(t.month()).arg(t.day()));
    }

    void monthCells_data()
    {
        QTest::addColumn<QDate>("date");
        // firstCell is the cell of the 1st, from 1 for a Sunday to 7 for a Saturday. January 2011
        // starts in cell 7, so its 31st lands in 7 + 31 - 1 = 37, in the sixth row.
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("days");
        QTest::newRow("March 2011, first on a Tuesday") << QDate(2011, 3, 10) << 3 << 31;
        QTest::newRow("February 2009, four week rows") << QDate(2009, 2, 1) << 1 << 28;
        QTest::newRow("January 2011, six week rows") << QDate(2011, 1, 1) << 7 << 31;
        QTest::newRow("February 2011, non-leap") << QDate(2011, 2, 14) << 3 << 28;
        QTest::newRow("February 2012, leap") << QDate(2012, 2, 29) << 4 << 29;
        // 1900 is divisible by 100 but not by 400 and so has no leap day, unlike 2000 in the next
        // row.
        QTest::newRow("February 1900, no leap day") << QDate(1900, 2, 1) << 5 << 28;
        QTest::newRow("February 2000, leap day") << QDate(2000, 2, 1) << 3 << 29;
    }
    void monthCells()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstCell);
        QFETCH(int, days);
        Handoff h;
        auto host = openHost(h, date);
        uo_calendar *cal = host->cal;
        for (int cell = 1; cell <= 42; ++cell) {
            // With the 1st in cell 3, as in March 2011, cell 1 gives -1 and must be blank, cell 33
            // gives 31, and cell 34 gives 32 and must be blank again.
            const int day = cell - firstCell + 1;
            const QString want = (day >= 1 && day <= days) ? QString::number(day) : QString();
            QVERIFY2(cellText(cal, cell) == want, qPrintable(QStringLiteral("cell%1").arg(cell)));
        }
        QCOMPARE(cal->dw_cal->rowCount(), 1L);
        // For 10 March 2011 this is cell 3 + 10 - 1 = 12.
        QCOMPARE(cal->is_old_column, QStringLiteral("cell%1").arg(firstCell + date.day() - 1));
        QCOMPARE(*cal->id_date_selected, date);
        verifyConsistent(cal);
    }

    void initCalAgainKeepsOneRow()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        // A second call must refill the existing row, not add one. 1 May 2011 is a Sunday, so cell
        // 1, blank in March, now has to show "1".
        host->cal->init_cal(QDate(2011, 5, 2));
        QCOMPARE(host->cal->dw_cal->rowCount(), 1L);
        QCOMPARE(cellText(host->cal, 1), QStringLiteral("1"));
    }

    void dayClamp_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QString>("cell");
        // The expected cell follows from the clamped day: February 2011 starts in cell 3, so the
        // 28th is in 3 + 28 - 1 = 30.
        QTest::newRow("31 January to February 28") << QDate(2011, 1, 31) << 2011 << 2 << QDate(2011, 2, 28) << "cell30";
        QTest::newRow("31 January to leap February 29") << QDate(2012, 1, 31) << 2012 << 2 << QDate(2012, 2, 29) << "cell32";
        QTest::newRow("31 March to April 30") << QDate(2011, 3, 31) << 2011 << 4 << QDate(2011, 4, 30) << "cell35";
        QTest::newRow("1 January 1900 kept") << QDate(1900, 1, 1) << 1900 << 1 << QDate(1900, 1, 1) << "cell2";
        QTest::newRow("15th stays the 15th") << QDate(2011, 3, 15) << 2011 << 9 << QDate(2011, 9, 15) << "cell19";
    }
    void dayClamp()
    {
        QFETCH(QDate, start);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, selected);
        QFETCH(QString, cell);
        Handoff h;
        auto host = openHost(h, start);
        // Only year and month are passed; the day comes from the selection that openHost made, and
        // has to shrink when the new month is shorter.
        host->cal->draw_month(year, month);
        QCOMPARE(*host->cal->id_date_selected, selected);
        QCOMPARE(host->cal->is_old_column, cell);
        QVERIFY(host->cal->dw_cal->isRedraw());
        verifyConsistent(host->cal);
    }

    void highlightColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("day");
        // February 2011: "1" in cell 3, "28" in cell 30.
        QTest::newRow("blank cell 33 walks back to 28 February") << "cell33" << "cell30" << 28;
        QTest::newRow("blank cell 42 walks back too") << "cell42" << "cell30" << 28;
        // With the 1st in cell 3, cell 15 holds 15 - 3 + 1 = 13.
        QTest::newRow("a filled cell walks nothing") << "cell15" << "cell15" << 13;
        QTest::newRow("the last day itself") << "cell30" << "cell30" << 28;
    }
    void highlightColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(int, day);
        Handoff h;
        // Starts on the 10th, in cell 12, so none of the rows expects the cell that is already
        // selected.
        auto host = openHost(h, QDate(2011, 2, 10));
        QCOMPARE(host->cal->highlight_column(column), 1);
        QCOMPARE(host->cal->is_old_column, cell);
        QCOMPARE(int(host->cal->ii_day), day);
        QCOMPARE(*host->cal->id_date_selected, QDate(2011, 2, day));
        verifyFrameOn(host->cal, cell);
    }

    void impossibleMonthsNeverCrash_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // The month is valid here, so the row skips the check that the old selection stays. QDate
        // has no year 0, which makes any date built from it invalid.
        QTest::newRow("year 0, as from an emptied year box") << 0 << 3;
        QTest::newRow("month 13") << 2011 << 13;
        QTest::newRow("month 0") << 2011 << 0;
        QTest::newRow("negative month") << 2011 << -4;
    }
    void impossibleMonthsNeverCrash()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 31));
        host->cal->draw_month(year, month);
        // These three must hold whichever way draw_month leaves: a usable day, redraw switched on,
        // and no override cursor, which would otherwise stay in force for the whole application.
        QVERIFY(host->cal->ii_day >= 1);
        QVERIFY(host->cal->dw_cal->isRedraw());
        QVERIFY(!QGuiApplication::overrideCursor());
        if (month < 1 || month > 12) {
            // Nothing drawn: the shown month and its selection stay.
            QCOMPARE(*host->cal->id_date_selected, QDate(2011, 3, 31));
            verifyConsistent(host->cal);
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestCalendar)
#include "test_calendar.moc"
