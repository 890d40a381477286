// SPDX-License-Identifier: MIT
// velmora-pictures FOLDER: draws the program's windows, with a small shop's
// rows, as PNG files into FOLDER, for a person to look at. It is a tool, not
// a test: it checks nothing about what it draws. It runs the program itself
// (start-up, login, frame) offscreen on a SQLite database of its own, the way
// the tests do, and answers every message box. tools/pictures/draw builds and
// runs it.
//
// Exit status 0 when every picture was written, 1 when one could not be
// made or saved (each is named on stderr), 2 for a wrong command line.
#include "app/m_menu.h"
#include "app/menu.h"
#include "app/w_login.h"
#include "app/w_main.h"
#include "calendar/DatePicker.h"
#include "calendar/w_calendar.h"
#include "filter/w_filter.h"
#include "records/w_employee.h"
#include "records/w_employee_manage.h"
#include "records/w_employee_popup.h"
#include "records/w_produce.h"
#include "records/w_produce_manage.h"
#include "records/w_produce_popup.h"
#include "reports/w_profit_count.h"
#include "reports/w_profit_count_graph.h"
#include "reports/w_stock.h"
#include "reports/w_stock_popup.h"
#include "runtime/menus/MenuObject.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Sheet.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/stock/StockPictures.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"
#include "trade/w_purchase.h"
#include "trade/w_purchase_manage.h"
#include "trade/w_purchase_popup.h"
#include "trade/w_sale.h"
#include "trade/w_sale_manage.h"
#include "trade/w_sale_popup.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

using velmora::test::TestDatabase;
using velmora::test::findOpen;

namespace {

// Drives the program through its windows and saves a picture of each stage. main() prepares the
// folder, fonts and database and starts the program; logIn() yields the frame, on which
// frameAndMenus() and windows() then work. Pictures of widgets pass through save(QWidget *), which
// settles and grabs, to save(QImage), which writes into g_folder. Failures are counted in g_failed
// and mostly do not stop the run; main() turns the count into the exit status. Sheets and cards
// are closed before the next one opens, so the order of the steps matters.
QDir g_folder;
int g_failed = 0;

void fail(const QString &what)
{
    std::fprintf(stderr, "velmora-pictures: %s\n", qPrintable(what));
    ++g_failed;
}

// Lets posted events, layouts and the charts settle before a picture.
void settle()
{
    vr::processPostedEvents();
    // qWait() keeps the event loop turning, unlike a plain sleep, so repaints and timers due
    // within these 80 ms are handled.
    QTest::qWait(80);
}

void save(const QImage &image, const QString &name)
{
    const QString path = g_folder.filePath(name);
    // QImage takes the file format from the suffix of the name, so a name without a known one
    // fails here.
    if (image.isNull() || !image.save(path)) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void save(QWidget *w, const QString &name)
{
    // Callers may pass the null of a window that never opened; it counts as a failed picture.
    if (!w) {
        fail(QStringLiteral("no window for %1").arg(name));
        return;
    }
    settle();
    save(w->grab().toImage(), name);
}

// A small shop: three staff members, four products, purchases and sales
// over 2011.
bool seed(TestDatabase &db)
{
    // Other functions rely on these values: logIn() signs in as 1001 with "pw", and windows()
    // opens the cards of 1002 and P01, searches for the quantity 5 that P03 has, and reports on
    // the year 2011. Change them together.
    db.addStaff(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"),
                QStringLiteral("13800000001"));
    db.addStaff(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    db.addStaff(QStringLiteral("1003"), QStringLiteral("王五"), QStringLiteral("pw"), QStringLiteral("库管员"));
    return db.exec(QStringLiteral(
        "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) VALUES"
        " ('铅笔', 'P01', 100, 1.5, 'HB'), ('本子', 'P02', 50, 4, NULL), ('橡皮', 'P03', 5, 0.8, NULL),"
        " ('尺子', 'P04', 0, 2.5, '缺货');"
        "INSERT INTO 进货信息 (商品名称, 数量, 时间, 备注, 花销) VALUES"
        " ('P01', 100, '2011-01-05', NULL, 150), ('P02', 60, '2011-03-01', '开学', 240),"
        " ('P03', 20, '2011-03-12', NULL, 16), ('P04', 10, '2011-05-20', NULL, 25);"
        "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES"
        " ('1002', 'P01', 3, 120, '2011-01-15', NULL), ('1002', 'P02', 8, 40, '2011-03-02', '老客户'),"
        " ('1001', 'P01', 2.5, 300, '2011-05-31', NULL), ('1002', 'P03', 2, 30, '2011-07-01', NULL),"
        " ('1001', 'P04', 3.5, 80, '2011-09-09', NULL), ('1002', 'P02', 9, 25, '2011-12-24', '赠品一本');"));
}

// While `open` shows a modal window of class W and waits, `act` takes its
// picture (`name`) and closes it.
template <class W>
void whileModal(const QString &name, const std::function<void()> &open, const std::function<void(W *)> &act)
{
    bool seen = false;
    // open() does not return while the modal window is up, so the work is queued first: the zero
    // timer fires inside the window's own event loop. `act` must close the window, or open() goes
    // on waiting.
    QTimer::singleShot(0, [&] {
        if (W *w = findOpen<W>()) {
            seen = true;
            act(w);
        }
    });
    open();
    // Reached once open() has returned; `seen` is still false when no window of class W was found.
    if (!seen)
        fail(QStringLiteral("no window for %1").arg(name));
}

// The login window, then the wait after wrong passwords, then the frame.
w_main *logIn()
{
    w_login *login = findOpen<w_login>();
    if (!login) {
        fail(QStringLiteral("the program opened no login window"));
        return nullptr;
    }
    save(login, QStringLiteral("w_login.png"));
    const auto attempt = [&](const QString &password) {
        login->sle_1->setText(QStringLiteral("1001"));
        login->sle_2->setText(password);
        QTest::mouseClick(login->cb_1, Qt::LeftButton);
    };
    // Three refused passwords bring on the login's wait. The right one is sent before the picture,
    // which still uses `login` and so relies on the wait keeping that window open.
    for (int i = 0; i < 3; ++i)
        attempt(QStringLiteral("wrong"));
    attempt(QStringLiteral("pw"));
    save(login, QStringLiteral("w_login-waiting.png"));
    // Gives the wait up to 5 seconds to pass and the frame to appear.
    if (!QTest::qWaitFor([] { return findOpen<w_main>() != nullptr; }, 5000)) {
        fail(QStringLiteral("the login opened no frame"));
        return nullptr;
    }
    w_main *frame = findOpen<w_main>();
    // A frame that is not exposed counts as a failure but is still returned, so the remaining
    // pictures are tried.
    if (!QTest::qWaitForWindowExposed(frame))
        fail(QStringLiteral("the frame was not shown"));
    return frame;
}

// The frame with a sheet, a drop-down list of its menu and its system menu.
void frameAndMenus(w_main *frame)
{
    // Triggers the menu item's action directly, without opening the menu. If the item is not
    // found, the frame is pictured as it stands.
    if (vr::MenuObject *item = frame->menuid()->find(QStringLiteral("m_人员信息")))
        item->action()->trigger();
    save(frame, QStringLiteral("frame.png"));
    // Closes the sheet again, so that the menus are pictured over the frame without it.
    if (vr::Window *w = frame->activeSheet())
        w->closeWindow();
    settle();

    vr::MenuObject *bar = frame->menuid()->find(QStringLiteral("m_人员管理"));
    QMenuBar *menuBar = frame->menuBar();
    if (!bar) {
        fail(QStringLiteral("no menu 人员管理"));
        return;
    }
    // actionGeometry() answers in the menu bar's own coordinates, the ones mouseClick() expects.
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(bar->action()).center());
    QMenu *list = bar->menu();
    if (QTest::qWaitFor([&] { return list->isVisible(); }, 2000) && QTest::qWaitForWindowExposed(list)) {
        // Moves the highlight into the list, so that the picture shows a selected entry.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        settle();
        // The list is a window of its own, which grabbing the frame leaves out, so it is painted
        // on top at its place. With the frame's contents at screen position (100, 50) and the list
        // at (110, 90), it lands at (10, 40).
        QImage picture = frame->grab().toImage();
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&picture);
            p.drawPixmap(frame->mapFromGlobal(list->pos()), list->grab());
        }
        save(picture, QStringLiteral("menu-dropdown.png"));
        list->close();
    } else {
        fail(QStringLiteral("the menu 人员管理 did not drop down"));
    }

    vr::menus::PopupMenu *system = vr::menus::systemMenuOf(frame);
    vr::menus::showSystemMenu(frame);
    // A missing system menu and one that stays hidden end in the same failure.
    if (system && QTest::qWaitFor([&] { return system->isVisible(); }, 2000)) {
        save(system, QStringLiteral("menu-system.png"));
        system->close();
    } else {
        fail(QStringLiteral("the system menu did not open"));
    }
}

// A sheet of the frame: its picture, after `prepare`; then it closes.
template <class W>
void sheet(vr::FrameWindow *frame, const QString &name, const std::function<void(W *)> &prepare = {})
{
    // The cast relies on openSheet() answering the very window it was given.
    auto *w = static_cast<W *>(frame->openSheet(new W));
    // `prepare` gets a window that has settled; save() settles once more, so what `prepare` set
    // off is in the picture.
    settle();
    if (prepare)
        prepare(w);
    save(vr::sheetOf(w), name);
    w->closeWindow();
    // Lets the closing finish before the next window opens.
    settle();
}

// A card opened as its list opens it, with `key`; its picture, then it closes.
void card(vr::Window *w, const vr::Parm &key, const QString &name)
{
    vr::openWithParm(w, key);
    save(w, name);
    w->closeWindow();
    settle();
}

// Searches a list as a user would: picks the column `item`, types `value` and clicks the button.
void query(records::RecordListSheet *w, const QString &item, const QString &value)
{
    w->ddlb_1->selectItem(item);
    w->sle_1->setText(value);
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
}

void windows(w_main *frame)
{
    sheet<w_employee>(frame, QStringLiteral("w_employee.png"));
    sheet<w_produce>(frame, QStringLiteral("w_produce.png"),
                     [](w_produce *w) { query(w, QStringLiteral("商品数量"), QStringLiteral("5")); });
    sheet<w_employee_manage>(frame, QStringLiteral("w_employee_manage.png"));
    sheet<w_produce_manage>(frame, QStringLiteral("w_produce_manage.png"));
    card(new w_employee_popup, vr::Parm(QStringLiteral("1002")), QStringLiteral("w_employee_popup.png"));
    card(new w_produce_popup, vr::Parm(QStringLiteral("P01")), QStringLiteral("w_produce_popup.png"));

    sheet<w_purchase>(frame, QStringLiteral("w_purchase.png"));
    // The preparation runs first, so the filter dialog is pictured and gone before the sheet
    // itself is saved as w_sale.png.
    sheet<w_sale>(frame, QStringLiteral("w_sale.png"), [](w_sale *w) {
        // 查询 opens the filter dialog over the list; one condition row added.
        whileModal<w_filter>(
            QStringLiteral("w_filter.png"), [w] { QTest::mouseClick(w->cb_1, Qt::LeftButton); },
            [](w_filter *dialog) {
                QTest::mouseClick(dialog->cb_add, Qt::LeftButton);
                save(dialog, QStringLiteral("w_filter.png"));
                // Cancelling ends the dialog's wait, so the click that opened it returns.
                QTest::mouseClick(dialog->cb_cancel, Qt::LeftButton);
            });
    });
    sheet<w_purchase_manage>(frame, QStringLiteral("w_purchase_manage.png"));
    sheet<w_sale_manage>(frame, QStringLiteral("w_sale_manage.png"));
    // These two cards take a number as their key, so it is passed as a double, not as a text like
    // the staff and product keys.
    card(new w_purchase_popup, vr::Parm(2.0), QStringLiteral("w_purchase_popup.png"));
    card(new w_sale_popup, vr::Parm(2.0), QStringLiteral("w_sale_popup.png"));

    // The length tells the two cases apart: "2011-03-27" has 10 characters and gives the date
    // picture, the text with a time has 19 and gives the datetime one.
    for (const QString &seed : {QStringLiteral("2011-03-27"), QStringLiteral("2011-03-27 14:05:09")})
        whileModal<w_calendar>(
            seed.size() > 10 ? QStringLiteral("w_calendar-datetime.png") : QStringLiteral("w_calendar-date.png"),
            [&] { calendar::pickDate(seed, frame); },
            [&](w_calendar *w) {
                save(w, seed.size() > 10 ? QStringLiteral("w_calendar-datetime.png")
                                         : QStringLiteral("w_calendar-date.png"));
                // This click has to close the calendar, as pickDate() returns only then.
                w->cb_1->click();
            });

    sheet<w_profit_count>(frame, QStringLiteral("w_profit_count.png"), [](w_profit_count *w) {
        // The range takes in the whole seeded trade, from the purchase of 2011-01-05 to the sale
        // of 2011-12-24.
        w->em_1->setText(QStringLiteral("2011-01-01"));
        w->em_2->setText(QStringLiteral("2011-12-31"));
        QTest::mouseClick(w->cb_1, Qt::LeftButton);
    });
    sheet<w_profit_count_graph>(frame, QStringLiteral("w_profit_count_graph.png"), [](w_profit_count_graph *w) {
        // One sheet gives two pictures: this one before a year is chosen, and the one sheet()
        // takes after the click.
        save(vr::sheetOf(w), QStringLiteral("w_profit_count_graph-empty.png"));
        w->ddlb_1->selectItem(QStringLiteral("2011"));
        QTest::mouseClick(w->cb_1, Qt::LeftButton);
    });
    sheet<w_stock>(frame, QStringLiteral("w_stock.png"));
    card(new w_stock_popup, vr::Parm(QStringLiteral("P01")), QStringLiteral("w_stock_popup.png"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set is kept, so the windows can also be shown on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // QApplication has removed Qt's own options by now, which leaves the program's name and
    // FOLDER.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora-pictures FOLDER\n");
        return 2;
    }
    // Made absolute at once, so that a relative FOLDER keeps naming the same place if the current
    // folder changes during the run.
    g_folder.setPath(QDir(args.at(1)).absolutePath());
    if (!g_folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "velmora-pictures: cannot make %s\n", qPrintable(g_folder.path()));
        return 1;
    }
    vr::registerFontSubstitutions();
    vr::registerStockPictures();

    TestDatabase db;
    // The order counts: rows are added only to a valid database, and the program's folder is
    // entered only once they are in.
    if (!db.isValid() || !seed(db) || !velmora::test::enterProgramFolder(db)) {
        std::fprintf(stderr, "velmora-pictures: no database: %s %s\n", qPrintable(db.errorText()),
                     qPrintable(db.sqlError()));
        return 1;
    }
    // Set up before the program opens, since an unanswered message box would hold up the run.
    // Declared before `application`, it is also destroyed after it.
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto application = std::make_unique<menu>();
    application->open();
    // Without a frame logIn() has already counted a failure, so skipping the pictures still ends
    // in status 1.
    if (w_main *frame = logIn()) {
        frameAndMenus(frame);
        windows(frame);
    }
    velmora::test::endProgramRun(application);
    return g_failed == 0 ? 0 : 1;
}
