// SPDX-License-Identifier: MIT
// The calendar control through its real widgets: the month grid's cells and
// selection, the keys of the grid, clicks and double-clicks, the spin boxes'
// redraw on pointer moves, and the single close with the chosen date.
#include "CalendarTestSupport.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/definition/Definition.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace calendar_test;

namespace {

// The frame lies 5 units left of and above the selected cell.
void verifyFrameOn(uo_calendar *cal, const QString &cell)
{
    QCOMPARE(cal->dw_cal->describe(QStringLiteral("p_sel.x")).toInt(),
             cal->dw_cal->describe(cell + QStringLiteral(".x")).toInt() - 5);
    QCOMPARE(cal->dw_cal->describe(QStringLiteral("p_sel.y")).toInt(),
             cal->dw_cal->describe(cell + QStringLiteral(".y")).toInt() - 5);
}

// What the control shows agrees with its state: boxes, frame, date.
void verifyConsistent(uo_calendar *cal)
{
    QCOMPARE(cal->em_year->text(), QString::number(cal->ii_year));
    QCOMPARE(cal->em_month->text(), QString::number(cal->ii_month));
    QVERIFY(cal->id_date_selected.has_value());
    QCOMPARE(*cal->id_date_selected, QDate(cal->ii_year, cal->ii_month, cal->ii_day));
    QCOMPARE(cellText(cal, cal->is_old_column.mid(4).toInt()), QString::number(cal->ii_day));
    verifyFrameOn(cal, cal->is_old_column);
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vr::registerFontSubstitutions(); }
    void cleanup()
    {
        // Windows of a test close with it.
        for (vr::Window *w : vr::openWindows())
            w->closeWindow();
        vr::processPostedEvents();
    }

    void childControlsInCreationOrder()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 7));
        uo_calendar *cal = host->cal;
        QStringList names;
        for (QWidget *w : cal->control())
            names << w->objectName();
        QCOMPARE(names, (QStringList{"st_nowtime", "em_time", "em_month", "em_year", "pb_ok", "dw_cal", "st_time"}));
        QCOMPARE(cal->dw_cal->tabIndex(), 10);
        QCOMPARE(cal->em_year->tabIndex(), 20);
        QCOMPARE(cal->em_month->tabIndex(), 30);
        QCOMPARE(cal->pb_ok->tabIndex(), 40);
        QCOMPARE(cal->em_time->tabIndex(), 50);
        QCOMPARE(cal->em_year->geometry(), QRect(vr::Units::toPixelsX(375), vr::Units::toPixelsY(20),
                                                 vr::Units::toPixelsX(265), vr::Units::toPixelsY(84)));
        QCOMPARE(cal->em_year->spinMinimum(), 1900.0);
        QCOMPARE(cal->em_year->spinMaximum(), 2999.0);
        QCOMPARE(cal->em_month->spinMaximum(), 12.0);
        QVERIFY(cal->pb_ok->isDefaultButton());
        QCOMPARE(cal->pb_ok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(cal->st_time->text(), QStringLiteral("时间："));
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
        QTest::newRow("year box") << "em_year" << QRect(375, 20, 265, 84) << "Arial" << 12 << true << false;
        QTest::newRow("month box") << "em_month" << QRect(722, 20, 192, 84) << "Arial" << 12 << true << false;
        QTest::newRow("OK button") << "pb_ok" << QRect(677, 676, 251, 88) << "Arial" << 8 << false << false;
        QTest::newRow("time box") << "em_time" << QRect(210, 676, 366, 88) << "Arial" << 11 << true << false;
        QTest::newRow("time label") << "st_time" << QRect(18, 688, 192, 72) << "宋体" << 10 << true << true;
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
        auto *w = host->cal->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), QRect(vr::Units::toPixelsX(units.x()), vr::Units::toPixelsY(units.y()),
                                      vr::Units::toPixelsX(units.width()), vr::Units::toPixelsY(units.height())));
        if (!face.isEmpty()) {
            QCOMPARE(w->font().family(), face);
            QCOMPARE(w->font().pointSize(), points);
            QCOMPARE(w->font().bold(), bold);
        }
        if (red)
            QCOMPARE(w->palette().color(QPalette::WindowText), QColor(Qt::red));
        if (name == QLatin1String("st_nowtime"))
            QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void childControlsDestroyedInCreationOrder()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 7));
        auto order = std::make_shared<QStringList>();
        for (QWidget *w : host->cal->control()) {
            const QString name = w->objectName();
            connect(w, &QObject::destroyed, [order, name] { *order << name; });
        }
        delete host->cal;
        QCOMPARE(*order, (QStringList{"st_nowtime", "em_time", "em_month", "em_year", "pb_ok", "dw_cal", "st_time"}));
    }

    // --- The grid's definition --------------------------------------------------

    void gridObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("weight");
        QTest::addColumn<qint64>("color");
        const int text = int(vr::ObjectKind::Text);
        const qint64 navy = 8388608;
        QTest::newRow("header strip") << "r_1" << int(vr::ObjectKind::Rectangle) << QRect(0, 0, 1390, 104) << ""
                                      << "" << 0 << 0 << navy;
        QTest::newRow("月") << "t_1" << text << QRect(901, 28, 73, 48) << "月" << "宋体" << 9 << 400 << qint64(-1);
        QTest::newRow("年") << "st_month" << text << QRect(631, 28, 73, 48) << "年" << "宋体" << 9 << 400 << qint64(-1);
        QTest::newRow("selection frame") << "p_sel" << int(vr::ObjectKind::Picture) << QRect(1367, 244, 192, 68)
                                         << "image/selectedate.bmp" << "" << 0 << 0 << qint64(-1);
        const QStringList captions = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
        const int xs[] = {41, 229, 416, 603, 791, 969, 1157};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(qPrintable(captions[i])) << QStringLiteral("t_%1").arg(i + 2) << text << QRect(xs[i], 124, 178, 56)
                                                   << captions[i] << "宋体" << 9 << 400 << (i == 0 || i == 6 ? qint64(255) : navy);
        QTest::newRow("today line") << "compute_today" << int(vr::ObjectKind::Compute) << QRect(32, 572, 649, 56)
                                    << "" << "宋体" << 9 << 700 << qint64(255);
        const int ys[] = {200, 272, 344, 416, 488, 560};
        for (int n = 1; n <= 42; ++n) {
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
        for (const vr::Object &o : def->objects) {
            QString g = o.name;
            if (o.name.startsWith(QLatin1String("cell"))) {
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
        QCOMPARE(def->bands[int(vr::Band::Detail)].height, 628);
        QCOMPARE(def->bands[int(vr::Band::Header)].height, 0);
        delete host;
    }

    void todayLineShowsTodaysDate()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        const QDate t = QDate::currentDate();
        QCOMPARE(host->cal->dw_cal->shownText(1, QStringLiteral("compute_today")),
                 QStringLiteral("今天：%1年%2月%3日").arg(t.year()).arg(t.month()).arg(t.day()));
    }

    // --- The month grid -------------------------------------------------------

    void monthCells_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("days");
        QTest::newRow("March 2011, first on a Tuesday") << QDate(2011, 3, 10) << 3 << 31;
        QTest::newRow("February 2009, four week rows") << QDate(2009, 2, 1) << 1 << 28;
        QTest::newRow("January 2011, six week rows") << QDate(2011, 1, 1) << 7 << 31;
        QTest::newRow("February 2011, non-leap") << QDate(2011, 2, 14) << 3 << 28;
        QTest::newRow("February 2012, leap") << QDate(2012, 2, 29) << 4 << 29;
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
            const int day = cell - firstCell + 1;
            const QString want = (day >= 1 && day <= days) ? QString::number(day) : QString();
            QVERIFY2(cellText(cal, cell) == want, qPrintable(QStringLiteral("cell%1").arg(cell)));
        }
        QCOMPARE(cal->dw_cal->rowCount(), 1L);
        QCOMPARE(cal->is_old_column, QStringLiteral("cell%1").arg(firstCell + date.day() - 1));
        QCOMPARE(*cal->id_date_selected, date);
        verifyConsistent(cal);
    }

    void initCalAgainKeepsOneRow()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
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
        QTest::newRow("a filled cell walks nothing") << "cell15" << "cell15" << 13;
        QTest::newRow("the last day itself") << "cell30" << "cell30" << 28;
    }
    void highlightColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(int, day);
        Handoff h;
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
        QVERIFY(host->cal->ii_day >= 1);
        QVERIFY(host->cal->dw_cal->isRedraw());
        QVERIFY(!QGuiApplication::overrideCursor());
        if (month < 1 || month > 12) {
            // Nothing drawn: the shown month and its selection stay.
            QCOMPARE(*host->cal->id_date_selected, QDate(2011, 3, 31));
            verifyConsistent(host->cal);
        }
    }

    // --- Keys -------------------------------------------------------------------

    void keys_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("31 January, Ctrl+Right: 28 February") << QDate(2011, 1, 31) << QStringList{"^Right"} << QDate(2011, 2, 28);
        QTest::newRow("then Ctrl+Right: 28 March, not 31") << QDate(2011, 1, 31) << QStringList{"^Right", "^Right"} << QDate(2011, 3, 28);
        QTest::newRow("31 January of a leap year: 29 February") << QDate(2012, 1, 31) << QStringList{"^Right"} << QDate(2012, 2, 29);
        QTest::newRow("December, Ctrl+Right: January of the next year") << QDate(2011, 12, 15) << QStringList{"^Right"} << QDate(2012, 1, 15);
        QTest::newRow("January, Ctrl+Left: December of the year before") << QDate(2011, 1, 15) << QStringList{"^Left"} << QDate(2010, 12, 15);
        QTest::newRow("29 February, Ctrl+Up: 28 February next year") << QDate(2012, 2, 29) << QStringList{"^Up"} << QDate(2013, 2, 28);
        QTest::newRow("then Ctrl+Down: 28 February of the leap year") << QDate(2012, 2, 29) << QStringList{"^Up", "^Down"} << QDate(2012, 2, 28);
        QTest::newRow("Ctrl+Up at 2999 stays") << QDate(2999, 6, 15) << QStringList{"^Up"} << QDate(2999, 6, 15);
        QTest::newRow("Ctrl+Right in December 2999 stays") << QDate(2999, 12, 15) << QStringList{"^Right"} << QDate(2999, 12, 15);
        QTest::newRow("Ctrl+Down at 1900 stays") << QDate(1900, 6, 15) << QStringList{"^Down"} << QDate(1900, 6, 15);
        QTest::newRow("Ctrl+Left in January 1900 stays") << QDate(1900, 1, 15) << QStringList{"^Left"} << QDate(1900, 1, 15);
        // January 2011: the 1st is a Saturday in cell 7, the 31st in cell 37.
        QTest::newRow("Left on the first day does nothing") << QDate(2011, 1, 1) << QStringList{"Left"} << QDate(2011, 1, 1);
        QTest::newRow("Up in the first week does nothing") << QDate(2011, 1, 5) << QStringList{"Up"} << QDate(2011, 1, 5);
        QTest::newRow("Down from the 25th does nothing") << QDate(2011, 1, 25) << QStringList{"Down"} << QDate(2011, 1, 25);
        QTest::newRow("Down from the 24th: the 31st") << QDate(2011, 1, 24) << QStringList{"Down"} << QDate(2011, 1, 31);
        QTest::newRow("Right on the last day does nothing") << QDate(2011, 1, 31) << QStringList{"Right"} << QDate(2011, 1, 31);
        QTest::newRow("Right from the first day: the 2nd") << QDate(2011, 1, 1) << QStringList{"Right"} << QDate(2011, 1, 2);
        QTest::newRow("Up a week") << QDate(2011, 1, 20) << QStringList{"Up"} << QDate(2011, 1, 13);
        // May 2011: the 8th is a Sunday, first in its row.
        QTest::newRow("Left from a Sunday: the Saturday above") << QDate(2011, 5, 8) << QStringList{"Left"} << QDate(2011, 5, 7);
        QTest::newRow("Right from a Saturday: the Sunday below") << QDate(2011, 5, 7) << QStringList{"Right"} << QDate(2011, 5, 8);
        QTest::newRow("Down held, Right pressed: down a week twice") << QDate(2011, 3, 3) << QStringList{"+Down", "Right"} << QDate(2011, 3, 17);
        QTest::newRow("arrows after a month step stay in the new month") << QDate(2011, 3, 31) << QStringList{"^Left", "Right"} << QDate(2011, 2, 28);
    }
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
        QCOMPARE(cal->is_old_column, QStringLiteral("cell13"));
        QTest::keyClick(cal->dw_cal, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 8, 11));
        verifyConsistent(cal);
    }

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
        cal->em_time->hide();
        cal->em_year->setText(year);
        cal->em_month->setText(month);
        cal->dw_cal->setFocus();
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
        vr::processPostedEvents();
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.handedBack, std::optional<QString>(QStringLiteral("2011-02-27")));
    }

    void secondPostedCloseDoesNothing()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 27));
        host->cal->em_time->hide();
        QPointer<uo_calendar> cal = host->cal;
        cal->postEvent(QStringLiteral("ue_close"));
        cal->postEvent(QStringLiteral("ue_close"));
        vr::processPostedEvents();
        QCOMPARE(h.closes, 1);
        QCOMPARE(h.handedBack, std::optional<QString>(QStringLiteral("2011-03-27")));
        QTRY_VERIFY(!cal);
        QTRY_VERIFY(!host);
    }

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

    void noSelectionHandsBackEmpty()
    {
        Handoff h;
        auto *host = new CalendarHost(&h);
        vr::open(host);
        host->cal->pb_ok->click();
        vr::processPostedEvents();
        QCOMPARE(h.handedBack, std::optional<QString>(QString()));
    }

    // --- Mouse --------------------------------------------------------------------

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
        QCOMPARE(int(cal->ii_month), 3);
        QCOMPARE(cal->em_month->text(), QStringLiteral("3"));
        QCOMPARE(cellText(cal, 3), QStringLiteral("1"));
        verifyFrameOn(cal, cell);
        vr::processPostedEvents();
        QCOMPARE(h.closes, 0);
    }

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
        QCOMPARE(cal->dw_cal->rowCount(), 1L);
        verifyConsistent(cal);
    }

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
        QCOMPARE(h.closes, closes ? 1 : 0);
        if (closes)
            QCOMPARE(h.handedBack, std::optional<QString>(selected.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    // --- Spin boxes and clock -----------------------------------------------------

    void spinBoxRedrawsOnPointerMove()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        QTest::mouseMove(cal->em_month, QPoint(5, 5));
        cal->em_month->setFocus();
        QTest::keyClick(cal->em_month, Qt::Key_Up); // spun from 3 to 4
        QCOMPARE(cal->em_month->text(), QStringLiteral("4"));
        QCOMPARE(int(cal->ii_month), 3);            // the pointer has not moved yet
        QTest::mousePress(cal->em_month, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(cal->em_month, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(int(cal->ii_month), 3);            // presses alone do not redraw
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
        const QPoint at = b->geometry().center();
        QTest::mouseMove(edit, at);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        const QString spun = box == QLatin1String("em_month") ? QString::number(selected.month())
                                                              : QString::number(selected.year());
        QCOMPARE(edit->text(), spun);
        // The click alone leaves the grid on the month it showed.
        QCOMPARE(int(cal->ii_year), start.year());
        QCOMPARE(int(cal->ii_month), start.month());
        QCOMPARE(*cal->id_date_selected, start);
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
        cal->em_month->end(false);
        QTest::keyClick(cal->em_month, Qt::Key_3);  // "12" is full: refused
        QCOMPARE(cal->em_month->text(), QStringLiteral("12"));
        QCOMPARE(host->focusWidget(), cal->em_month);
        const QPoint at = cal->em_month->spinDownButton()->geometry().center();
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
        vr::processPostedEvents();
    }

    void typedYearRedrawsWhenThePointerPasses()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        cal->em_year->setFocus();
        cal->em_year->selectAll();
        QTest::keyClicks(cal->em_year, QStringLiteral("2015"));
        QCOMPARE(int(cal->ii_year), 2011);
        // Typed full, the box hands the focus on.
        QCOMPARE(host->focusWidget(), cal->em_month);
        QTest::mouseMove(cal->em_year, QPoint(6, 6));
        QCOMPARE(int(cal->ii_year), 2015);
        QCOMPARE(int(cal->ii_month), 3);
        verifyConsistent(cal);
    }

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
        QCOMPARE(edit->text(), text);
        QCOMPARE(*cal->id_date_selected, QDate(2011, 3, 10));
    }

    void clockClickWritesTheTime()
    {
        Handoff h;
        auto host = openHost(h, QDate(2011, 3, 10));
        uo_calendar *cal = host->cal;
        cal->em_time->setText(QStringLiteral("00:00:01"));
        QTest::mouseClick(cal->st_nowtime, Qt::LeftButton);
        const QTime typed = QTime::fromString(cal->em_time->text(), QStringLiteral("HH:mm:ss"));
        QVERIFY(typed.isValid());
        QVERIFY(qAbs(typed.secsTo(QTime::currentTime())) <= 2);
    }
};

QTEST_MAIN(TestCalendar)
#include "test_calendar.moc"
