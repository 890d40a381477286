// SPDX-License-Identifier: MIT
// Date entry in the purchase and sale cards and entry sheets: a click on the
// date column opens the date picker at the row's date and writes the date
// picked; everything else opens nothing.
#include "TradeFixture.h"
#include "calendar/CalendarTestSupport.h"
#include "runtime/ui/Fonts.h"
#include "trade/DateEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::seedShop;
using velmora::test::answerAndClick;

namespace {

const QDate kStored(2011, 3, 5);

// What the picker showed while it was open, if it opened.
struct PickerSeen {
    bool opened = false;
    std::optional<QDate> at;
    bool timeShown = false;
    QString time;
};

// Runs `act` on the date picker once it is open (inside its modal loop), or
// nothing when none opens before the next round of events.
void whenPickerOpens(PickerSeen &seen, std::function<void(w_calendar *)> act)
{
    QTimer::singleShot(0, [&seen, act] {
        for (vr::Window *w : vr::openWindows()) {
            if (auto *picker = qobject_cast<w_calendar *>(w)) {
                seen.opened = true;
                seen.at = picker->uo_1->id_date_selected;
                seen.timeShown = picker->uo_1->em_time->isVisible();
                seen.time = picker->uo_1->em_time->text();
                act(picker);
                return;
            }
        }
    });
}

// Double-clicks the day `day` of the month the picker shows.
void pickDay(w_calendar *picker, int day)
{
    for (int cell = 1; cell <= 42; ++cell) {
        if (calendar_test::cellText(picker->uo_1, cell) == QString::number(day)) {
            vr::DataView *grid = picker->uo_1->dw_cal;
            calendar_test::doubleClickGrid(grid, calendar_test::objectCentre(grid, QStringLiteral("cell%1").arg(cell)));
            return;
        }
    }
    QFAIL("no such day shown");
}

void clickOn(vr::DataView *dw, const QString &object, long row = 1)
{
    const QRect r = dw->objectRect(object, row);
    QVERIFY2(!r.isEmpty(), qPrintable(object));
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, r.center());
    // A timer left by a click that opened nothing goes now.
    QCoreApplication::processEvents();
}

TradeEditor *openWithRecord(Fixture &f, const QString &window)
{
    seedShop(f);
    f.db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销) VALUES ('P1', 10, '2011-03-05', 25)"));
    f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                             "VALUES ('S1', 'P1', 2, 3, '2011-03-05')"));
    return trade::test::openEditor(f, window, 1);
}

void addWindows()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"w_purchase_manage", "w_purchase_popup", "w_sale_manage", "w_sale_popup"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// The focus is in `w` within its window (which may not be active again yet
// right after the picker closed).
bool focusIn(const QWidget *w)
{
    QWidget *focus = w->window()->focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

} // namespace

class TestDateEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void initTestCase() { vr::registerFontSubstitutions(); }
    void init() { VELMORA_BACKEND_ROW(); }
    void pickedDateIsWrittenIntoTheRow_data() { addWindows(); }
    void pickedDateIsWrittenIntoTheRow();
    void cancelKeepsTheValue_data();
    void cancelKeepsTheValue();
    void otherPlacesOpenNothing_data();
    void otherPlacesOpenNothing();
    void readOnlyOrDisabledViewOpensNothing();
    void emptyCellSendsNoText();
    void theCurrentRowIsWrittenNotTheOneClicked();
    void pickedDateWinsOverTyping();
    void dateAndTimeColumnKeepsItsTime_data();
    void dateAndTimeColumnKeepsItsTime();
};

void TestDateEntry::pickedDateIsWrittenIntoTheRow()
{
    QFETCH(QString, window);
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openWithRecord(f, window);
    QCOMPARE(w->dw_1->rowCount(), 1L);
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { pickDay(p, 17); });
    clickOn(w->dw_1, QStringLiteral("时间"));
    QVERIFY(seen.opened);
    QCOMPARE(seen.at, std::optional<QDate>(kStored));
    QVERIFY(!seen.timeShown); // the date-only mode
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(QDate(2011, 3, 17)));
    QCOMPARE(w->dw_1->store()->rowStatus(1), vr::RowStatus::DataModified);
    QVERIFY(focusIn(w->dw_1));
    // Written, not saved.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 时间 FROM 进货信息")), QStringLiteral("2011-03-05"));
}

void TestDateEntry::cancelKeepsTheValue_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("Esc") << "esc";
}

void TestDateEntry::cancelKeepsTheValue()
{
    QFETCH(QString, how);
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openWithRecord(f, QStringLiteral("w_sale_manage"));
    PickerSeen seen;
    whenPickerOpens(seen, [how](w_calendar *p) {
        QTest::keyClick(p->uo_1->dw_cal, Qt::Key_Right); // a choice, then dropped
        if (how == QStringLiteral("cancel"))
            p->cb_1->click();
        else
            QTest::keyClick(p->uo_1->dw_cal, Qt::Key_Escape);
    });
    clickOn(w->dw_1, QStringLiteral("时间"));
    QVERIFY(seen.opened);
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(kStored));
    QCOMPARE(w->dw_1->store()->rowStatus(1), vr::RowStatus::NotModified);
}

void TestDateEntry::otherPlacesOpenNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("object");
    QTest::newRow("the label 时间:") << "w_purchase_manage" << "时间_t";
    QTest::newRow("数量") << "w_purchase_manage" << "数量";
    QTest::newRow("备注") << "w_purchase_popup" << "备注";
    QTest::newRow("a drop-down column") << "w_purchase_popup" << "商品名称";
    QTest::newRow("单价") << "w_sale_manage" << "单价";
    QTest::newRow("销售人员") << "w_sale_popup" << "销售人员";
    QTest::newRow("empty space") << "w_sale_manage" << "";
}

void TestDateEntry::otherPlacesOpenNothing()
{
    QFETCH(QString, window);
    QFETCH(QString, object);
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openWithRecord(f, window);
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { p->cb_1->click(); });
    if (object.isEmpty()) {
        const QRect r = w->dw_1->objectRect(QStringLiteral("备注"), 1);
        QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, {}, QPoint(r.right() + 20, r.bottom() + 20));
        QCoreApplication::processEvents();
    } else {
        clickOn(w->dw_1, object);
    }
    QVERIFY(!seen.opened);
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(kStored));
}

void TestDateEntry::readOnlyOrDisabledViewOpensNothing()
{
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openWithRecord(f, QStringLiteral("w_purchase_popup"));
    QCOMPARE(w->dw_1->modify(QStringLiteral("dataview.readonly=yes")), QString());
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { p->cb_1->click(); });
    clickOn(w->dw_1, QStringLiteral("时间"));
    QVERIFY(!seen.opened);
    QCOMPARE(trade::dateEntryClicked(w->dw_1, w->dw_1->object(QStringLiteral("时间"))), 0L);

    // After "保存成功" the sheet's view takes no clicks until 进货.
    TradeEditor *sheet = f.openSheet<w_purchase_manage>();
    answerAndClick(script, 1, sheet->cb_3);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QVERIFY(!sheet->dw_1->isEnabled());
    clickOn(sheet->dw_1, QStringLiteral("时间"));
    QVERIFY(!seen.opened);
}

void TestDateEntry::emptyCellSendsNoText()
{
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openWithRecord(f, QStringLiteral("w_purchase_manage"));
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("时间"), vr::Value()), 1);
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { pickDay(p, 1); });
    clickOn(w->dw_1, QStringLiteral("时间"));
    QVERIFY(seen.opened);
    // No text: the picker starts at today.
    QCOMPARE(seen.at, std::optional<QDate>(QDate::currentDate()));
    const QDate today = QDate::currentDate();
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(QDate(today.year(), today.month(), 1)));
}

// The date goes into the view's current row, whatever row the click names.
void TestDateEntry::theCurrentRowIsWrittenNotTheOneClicked()
{
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openWithRecord(f, QStringLiteral("w_purchase_manage"));
    velmora::test::click(w->cb_1);
    QCOMPARE(w->dw_1->getRow(), 2L);
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { pickDay(p, 9); });
    QCOMPARE(w->dw_1->triggerClicked(0, 0, 1, QStringLiteral("时间")), 1L);
    QVERIFY(seen.opened);
    QCOMPARE(seen.at, std::optional<QDate>(QDate::currentDate()));
    const QDate today = QDate::currentDate();
    QCOMPARE(w->dw_1->getItemDate(2, QStringLiteral("时间")), std::optional<QDate>(QDate(today.year(), today.month(), 9)));
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(kStored));
}

// Typing in 时间, then a click on it: the picker opens at the stored date
// and the date picked replaces the typing, which is never taken.
void TestDateEntry::pickedDateWinsOverTyping()
{
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openWithRecord(f, QStringLiteral("w_sale_popup"));
    w->dw_1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(w->dw_1->setColumn(QStringLiteral("时间")), 1);
    auto *edit = qobject_cast<QLineEdit *>(w->dw_1->editor());
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2011-0"));
    PickerSeen seen;
    whenPickerOpens(seen, [](w_calendar *p) { pickDay(p, 20); });
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCoreApplication::processEvents();
    QVERIFY(seen.opened);
    QCOMPARE(seen.at, std::optional<QDate>(kStored));
    QCOMPARE(w->dw_1->acceptText(), 1);
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(QDate(2011, 3, 20)));
    QCOMPARE(edit->text(), QStringLiteral("2011-03-20"));
    QVERIFY(script.asked().isEmpty());
}

void TestDateEntry::dateAndTimeColumnKeepsItsTime_data()
{
    QTest::addColumn<QString>("typedTime"); // into the picker's time box; "" none
    QTest::addColumn<QDateTime>("written");
    QTest::newRow("the cell's time") << "" << QDateTime(QDate(2011, 3, 9), QTime(8, 5, 9));
    QTest::newRow("the time box's") << "091011" << QDateTime(QDate(2011, 3, 9), QTime(9, 10, 11));
}

// The handler goes by the column's type: a date-and-time column (the status
// bar's sys_date here) opens the picker with its time, and keeps a time.
void TestDateEntry::dateAndTimeColumnKeepsItsTime()
{
    QFETCH(QString, typedTime);
    QFETCH(QDateTime, written);
    QPointer<vr::Window> host = new vr::Window;
    host->setDesignSize(4000, 800);
    auto *dw = new vr::DataView(host);
    QCOMPARE(dw->setDataObject(QStringLiteral("d_cm_status_bar")), 1);
    vr::place(dw, 0, 0, 4000, 800);
    vr::open(host);
    // The column lies below its band there: it is brought up to be clicked.
    QCOMPARE(dw->modify(QStringLiteral("sys_date.y=12 day.visible=0")), QString());
    QCOMPARE(dw->setItem(1, QStringLiteral("sys_date"), QDateTime(QDate(2011, 3, 27), QTime(8, 5, 9))), 1);
    trade::attachDateEntry(dw);
    PickerSeen seen;
    whenPickerOpens(seen, [typedTime](w_calendar *p) {
        vr::DataView *grid = p->uo_1->dw_cal;
        for (int cell = 1; cell <= 42; ++cell)
            if (calendar_test::cellText(p->uo_1, cell) == QStringLiteral("9"))
                calendar_test::clickGrid(grid, calendar_test::objectCentre(grid, QStringLiteral("cell%1").arg(cell)));
        if (!typedTime.isEmpty()) {
            p->uo_1->em_time->setFocus();
            p->uo_1->em_time->selectAll();
            QTest::keyClicks(p->uo_1->em_time, typedTime);
        }
        p->uo_1->pb_ok->click();
    });
    clickOn(dw, QStringLiteral("sys_date"));
    QVERIFY(seen.opened);
    QVERIFY(seen.timeShown);
    QCOMPARE(seen.time, QStringLiteral("08:05:09"));
    QCOMPARE(dw->getItemDateTime(1, QStringLiteral("sys_date")), std::optional<QDateTime>(written));

    // A column of any other type opens nothing.
    vr::DwObject time;
    time.name = QStringLiteral("begin");
    time.type = QStringLiteral("column");
    time.coltype = QStringLiteral("time");
    PickerSeen none;
    whenPickerOpens(none, [](w_calendar *p) { p->cb_1->click(); });
    QCOMPARE(trade::dateEntryClicked(dw, time), 0L);
    QCoreApplication::processEvents();
    QVERIFY(!none.opened);
    host->closeWindow();
    Fixture::settle();
}

QTEST_MAIN(TestDateEntry)
#include "test_date_entry.moc"
