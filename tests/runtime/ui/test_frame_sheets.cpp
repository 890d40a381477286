// SPDX-License-Identifier: MIT
// Sheets of an MDI frame: placement, the order of open and activate, and the
// activation that follows a modal window opened from the active sheet.
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/Units.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QToolBar>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

namespace {

// The sheets append "name:event" here as their events run, so a test can compare a whole sequence.
// init() empties it, and tests clear it again after their setup to drop the entries that opening
// the sheets made.
QStringList g_log;

// The windows below `iface` (not `iface` itself), with " active" after the
// active ones.
void collectWindows(QAccessibleInterface *iface, QStringList &out)
{
    // Walks the tree depth first and only appends to `out`, so a caller that collects twice must
    // clear its list in between.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *c = iface->child(i);
        if (!c)
            continue;
        if (c->role() == QAccessible::Window || c->role() == QAccessible::Dialog)
            out << c->text(QAccessible::Name) + (c->state().active ? QStringLiteral(" active") : QString());
        // Goes on below children of other roles too, because the sheets lie under the MDI area and
        // not directly under the frame.
        collectWindows(c, out);
    }
}

class LoggingSheet : public vr::Window {
public:
    explicit LoggingSheet(const QString &name, int w = 1792, int h = 1180)
    {
        setObjectName(name);
        setTitle(name);
        setDesignSize(w, h);
        setCentered(true);
    }

protected:
    void onOpen() override { g_log << objectName() + QStringLiteral(":open"); }
    void onActivate() override { g_log << objectName() + QStringLiteral(":activate"); }
    void onDeactivate() override { g_log << objectName() + QStringLiteral(":deactivate"); }
    void onClose() override { g_log << objectName() + QStringLiteral(":close"); }
};

class Frame : public vr::FrameWindow {
public:
    Frame() { setDesignSize(3310, 2228); setResizable(true); }
    // Stays -1 until a resize event arrives, so a test can tell a missing event from a width.
    int resizedWidth = -1;

protected:
    // The width is read inside the event on purpose: it shows that the work area is already laid
    // out when onResize runs, which a reading afterwards could not.
    void onResize(int, int) override { resizedWidth = workspaceWidth(); }
};

} // namespace

class TestFrameSheets : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test, so each has an empty log and an active frame of its own.
    void init()
    {
        g_log.clear();
        frame = new Frame;
        vr::open(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
    }

    void cleanup()
    {
        // Null after closingTheFrameClosesItsSheets, which closes the frame itself.
        if (frame)
            frame->closeWindow();
        // Carries out deletions queued with deleteLater now, so that those windows do not live on
        // into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openRunsOpenThenActivate()
    {
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        QVERIFY(a);
        QCOMPARE(g_log, QStringList({"a:open", "a:activate"}));
        QCOMPARE(frame->activeSheet(), a);
        QCOMPARE(a->size(), QSize(vr::Units::toPixelsX(1792), vr::Units::toPixelsY(1180)));
        QCOMPARE(a->host()->windowTitle(), QStringLiteral("a"));
    }

    void cascadedSheetsStepDownAndRight()
    {
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a"), 800, 400));
        auto *b = frame->openSheet(new LoggingSheet(QStringLiteral("b"), 800, 400));
        QCOMPARE(a->host()->pos(), QPoint(0, 0));
        QVERIFY(b->host()->pos().x() > 0);
        // The step is the same across and down; its size is left open.
        QCOMPARE(b->host()->pos().x(), b->host()->pos().y());
        // Sheets are walked from front to back: b was opened last and comes first, then a, then
        // null at the end.
        QCOMPARE(frame->getFirstSheet(), b);
        QCOMPARE(frame->getNextSheet(b), a);
        QCOMPARE(frame->getNextSheet(a), nullptr);
    }

    void switchingSheetsActivatesEachTime()
    {
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        frame->openSheet(new LoggingSheet(QStringLiteral("b")));
        g_log.clear();
        frame->mdiArea()->setActiveSubWindow(vr::sheetOf(a));
        QCOMPARE(g_log, QStringList({"b:deactivate", "a:activate"}));
        g_log.clear();
        a->closeWindow();
        // A sheet that closes logs no deactivate of its own; the one left takes over directly.
        QCOMPARE(g_log, QStringList({"a:close", "b:activate"}));
    }

    void closingModalWindowActivatesTheSheetAgain()
    {
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        g_log.clear();
        auto *card = new LoggingSheet(QStringLiteral("card"), 600, 300);
        // openResponse blocks until the card closes, so the closing has to be queued before the
        // call and runs in the event loop inside it. With `card` as context the timer is dropped
        // if the card goes first.
        QTimer::singleShot(0, card, [card] { card->closeWindow(); });
        vr::openResponse(card, vr::Parm(QStringLiteral("key")), frame);
        QVERIFY(g_log.contains(QStringLiteral("card:close")));
        // The sheet's activation is posted, not run within openResponse: the count is 0 on return
        // and 1 once the posted events are processed.
        QCOMPARE(g_log.count(QStringLiteral("a:activate")), 0);
        vr::processPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(g_log.count(QStringLiteral("a:activate")), 1);
        QCOMPARE(frame->activeSheet(), a);
    }

    void comingBackFromAnotherWindowActivatesTheSheet()
    {
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        g_log.clear();
        QPointer<LoggingSheet> card = new LoggingSheet(QStringLiteral("card"), 600, 300);
        vr::open(card);
        QVERIFY(QTest::qWaitForWindowActive(card));
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        vr::processPostedEvents();
        // Exactly one: the frame becoming active must not activate its sheet twice.
        QCOMPARE(g_log.count(QStringLiteral("a:activate")), 1);
        QCOMPARE(frame->activeSheet(), a);
        card->closeWindow();
    }

    void messageBoxIsNoActivation()
    {
        frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        g_log.clear();
        // Runs in the message box's own event loop, since the call below does not return while the
        // box is up.
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        QMessageBox::information(frame, QStringLiteral("提示"), QStringLiteral("保存成功"));
        vr::processPostedEvents();
        QCoreApplication::processEvents();
        // The log must be wholly empty: no deactivate when the box comes and no activate when it
        // goes.
        QCOMPARE(g_log, QStringList());
    }

    void layeredSheetFillsTheAreaAndStaysBehind()
    {
        auto *back = frame->openSheet(new LoggingSheet(QStringLiteral("back"), 2971, 2048),
                                      vr::SheetArrangement::Layered);
        QVERIFY(back);
        QCOMPARE(back->host()->geometry(), frame->mdiArea()->viewport()->rect());
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        QCOMPARE(frame->activeSheet(), a);
        QCOMPARE(frame->getFirstSheet(), a);
        // With a gone, the layered sheet is the only one left and becomes active although it was
        // kept behind.
        a->closeWindow();
        QCOMPARE(frame->activeSheet(), back);
        QCOMPARE(frame->resizeSheet(back, 1000, 800), 1);
        QCOMPARE(back->host()->size(), QSize(vr::Units::toPixelsX(1000), vr::Units::toPixelsY(800)));
    }

    void workAreaIsKnownInResize()
    {
        frame->resize(900, 700);
        // Rules out the starting value of -1, with which the comparison below would say little.
        QVERIFY(frame->resizedWidth > 0);
        QCOMPARE(frame->workspaceWidth(), frame->resizedWidth);
        QCOMPARE(frame->mdiArea()->size(), frame->workspace()->size());
    }

    // The frame reads as one window named by its title (no unnamed window
    // inside it); each sheet as a window named by its title, the active one
    // active; a sheet's setFocus action brings it to the front.
    void frameAndSheetsReadAsWindows()
    {
        frame->setTitle(QStringLiteral("商店管理"));
        auto *a = frame->openSheet(new LoggingSheet(QStringLiteral("甲")));
        auto *b = frame->openSheet(new LoggingSheet(QStringLiteral("乙")));
        QAccessibleInterface *top = QAccessible::queryAccessibleInterface(frame.data());
        QCOMPARE(top->role(), QAccessible::Window);
        QCOMPARE(top->text(QAccessible::Name), QStringLiteral("商店管理"));
        QVERIFY(top->state().active);
        QStringList windows;
        collectWindows(top, windows);
        // Sorting makes the result independent of the stacking order. 乙 comes before 甲 by code
        // point, with or without " active" after it.
        windows.sort();
        QCOMPARE(windows, (QStringList{"乙 active", "甲"}));

        QAccessibleInterface *sheetA = QAccessible::queryAccessibleInterface(a->host());
        // The host's first accessible child is the sheet itself, with no layer between them.
        QCOMPARE(sheetA->child(0)->object(), a);
        QVERIFY(sheetA->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        g_log.clear();
        sheetA->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(frame->activeSheet(), a);
        QCOMPARE(frame->getFirstSheet(), a);
        QCOMPARE(g_log, QStringList({"乙:deactivate", "甲:activate"}));
        windows.clear();
        collectWindows(top, windows);
        windows.sort();
        QCOMPARE(windows, (QStringList{"乙", "甲 active"}));
        QVERIFY(!QAccessible::queryAccessibleInterface(b->host())->state().active);
    }

    // The frame's tool bar lists its buttons by their names; the extension
    // button (for buttons that do not fit) shows only when needed, named.
    void toolBarHoldsNamedButtonsOnly()
    {
        auto *bar = new QToolBar(frame->mainWindow());
        bar->setWindowTitle(QStringLiteral("工具栏"));
        bar->setMovable(false);
        frame->mainWindow()->addToolBar(bar);
        // Twelve icons of 32 pixels take at least 384 pixels: they fit in the width of 900 used
        // first, but not in the 200 used later.
        for (int i = 1; i <= 12; ++i) {
            QAction *action = bar->addAction(QStringLiteral("按钮%1").arg(i));
            QPixmap pix(32, 32);
            pix.fill(Qt::gray);
            action->setIcon(QIcon(pix));
        }
        frame->resize(900, 700);
        QCoreApplication::processEvents();
        QAccessibleInterface *tools = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(tools->role(), QAccessible::ToolBar);
        QCOMPARE(tools->text(QAccessible::Name), QStringLiteral("工具栏"));
        // Gives "name empty" for a child without a visible area and "name " otherwise. The blank
        // stays in the second case, which is why the extension button is looked up below with a
        // trailing blank.
        const auto children = [&] {
            QStringList out;
            for (int i = 0; i < tools->childCount(); ++i) {
                QAccessibleInterface *c = tools->child(i);
                out << QStringLiteral("%1 %2").arg(c->text(QAccessible::Name)).arg(c->rect().isEmpty() ? "empty" : "");
            }
            return out;
        };
        QStringList wide = children();
        // Just the twelve actions: while all of them fit, the extension button must not be listed
        // at all, not even as an empty child.
        QCOMPARE(wide.size(), 12);
        for (const QString &c : wide)
            QVERIFY2(c.startsWith(QStringLiteral("按钮")) && !c.endsWith(QStringLiteral("empty")), qPrintable(c));

        frame->resize(200, 700);
        QCoreApplication::processEvents();
        QStringList narrow = children();
        QVERIFY2(narrow.contains(QStringLiteral("更多按钮 ")), qPrintable(narrow.join(QLatin1Char(','))));
        for (int i = 0; i < tools->childCount(); ++i)
            QVERIFY(tools->child(i)->role() != QAccessible::CheckBox);
    }

    void closingTheFrameClosesItsSheets()
    {
        frame->openSheet(new LoggingSheet(QStringLiteral("a")));
        frame->openSheet(new LoggingSheet(QStringLiteral("b")));
        g_log.clear();
        QVERIFY(frame->closeWindow());
        QVERIFY(g_log.contains(QStringLiteral("a:close")));
        QVERIFY(g_log.contains(QStringLiteral("b:close")));
        // Keeps cleanup() from closing the same frame a second time.
        frame = nullptr;
    }

private:
    // A QPointer turns null when the frame is deleted, so the check in cleanup() does not meet a
    // dangling pointer.
    QPointer<Frame> frame;
};

QTEST_MAIN(TestFrameSheets)
#include "test_frame_sheets.moc"
