// SPDX-License-Identifier: MIT
#pragma once

// What the tests of the staff and product windows share: a database and
// data source of their own, `sqlca` connected to it (with the busy pointer
// shown while a statement waits for a lock, as the application object has
// it), a frame to open sheets in, scripted message boxes, and the data
// view's error reports recorded instead of shown.

#include "TestDatabase.h"
#include "TypeText.h"
#include "globals/globals.h"
#include "records/RecordListSheet.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/BusyPointer.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/Units.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <memory>

namespace records::test {

class Fixture {
public:
    // `deferredCheck`: the COMMIT that inserts or deletes a staff member
    // whose 备注 is "提交失败" fails, so that a test can make a save fail
    // after its writes succeeded.
    explicit Fixture(bool deferredCheck = false)
    {
        if (!db.isValid())
            return;
        if (deferredCheck) {
            m_checkAdded = db.failCommitFor(QStringLiteral("人员信息"), QStringLiteral("备注"), QStringLiteral("提交失败"));
            if (!m_checkAdded)
                return;
        }
        transaction = db.connect(false);
        sqlca = transaction.get();
        previousHandler = vr::DataStore::setErrorHandler(
            [this](const vr::DataStore &, const vr::DataStoreError &e) {
                // As the box shows it: the text, and the database's own
                // account beneath it when there is one.
                const QString detail = e.dbError.detail();
                reports << (detail.isEmpty() ? e.text : e.text + u'\n' + detail);
            });
        frame = new vr::FrameWindow;
        frame->setDesignSize(3600, 2600);
        frame->setResizable(true);
        vr::open(frame);
        m_frameActive = QTest::qWaitForWindowActive(frame);
    }

    ~Fixture()
    {
        // Cards a test left open close with it, so that no modal window
        // outlives its test.
        for (vr::Window *w : vr::openWindows())
            if (w != frame.data())
                w->closeWindow();
        if (frame)
            frame->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vr::DataStore::setErrorHandler(previousHandler);
        vr::Transaction::setWaitHandler(std::move(previousWaitHandler));
        sqlca = nullptr;
    }

    // True when every step of the set-up succeeded: the database, the
    // deferred check when asked for, the connection, and the frame shown
    // and active.
    bool isReady() const { return db.isValid() && m_checkAdded && transaction && frame && m_frameActive; }

    template <class W>
    W *openSheet()
    {
        return static_cast<W *>(frame->openSheet(new W));
    }

    // Opens a record card as a window of its own (not waiting for it), as
    // the list sheet would with `key`.
    template <class W>
    W *openCard(const QString &key)
    {
        return static_cast<W *>(vr::openWithParm(new W, vr::Parm(key)));
    }

    // Runs what is posted, then the deletions of closed windows.
    static void settle()
    {
        vr::processPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    velmora::test::TestDatabase db;
    std::unique_ptr<vr::Transaction> transaction;
    QPointer<vr::FrameWindow> frame;
    QStringList reports;
    vr::DataStore::ErrorHandler previousHandler;
    vr::Transaction::WaitHandler previousWaitHandler = vr::Transaction::setWaitHandler(vr::showBusyPointer);

private:
    bool m_checkAdded = true;
    bool m_frameActive = false;
};

using velmora::test::typeText;

// The shown values of one column, row by row.
inline QStringList column(const vr::DataView *dw, const QString &name)
{
    QStringList out;
    for (long r = 1; r <= dw->rowCount(); ++r)
        out << dw->getItemString(r, name).value_or(QString());
    return out;
}


// The editor of a column of the current row, with the focus and its old
// text selected, as a user starts to replace it: the row brought into view
// first, as the user scrolls to it (a row out of view has no editor shown
// to type into). Null when the column cannot be made current or has no
// editor.
inline QWidget *editorOf(vr::DataView *dw, const QString &columnName)
{
    dw->setFocus(Qt::OtherFocusReason);
    if (dw->getRow() >= 1)
        dw->scrollToRow(dw->getRow());
    QWidget *editor = dw->setColumn(columnName) == 1 ? dw->editor() : nullptr;
    if (editor)
        velmora::test::pressKey(editor, Qt::Key_A, Qt::ControlModifier);
    return editor;
}

// Types `text` into a column of the current row as the user would: the
// column's editor, its old text selected and replaced.
inline void type(vr::DataView *dw, const QString &columnName, const QString &text)
{
    QWidget *editor = editorOf(dw, columnName);
    QVERIFY2(editor, qPrintable(columnName));
    typeText(editor, text);
}

// One control of a window as its design gives it: name, text (buttons,
// static texts), place and size in layout units, tab order, enabled at start.
struct DesignedControl {
    QString name;
    QString text;
    int x, y, w, h;
    int tab;
    bool enabled;
};

// Compares the controls of `window` with `design`: the same controls in the
// same creation order, each at its place and size, with its text, tab order,
// enabled flag and the font "宋体" at 9 points, normal weight. `fontless`
// names controls whose font the design does not give.
inline void compareControls(vr::Window *window, const QList<DesignedControl> &design,
                            const QStringList &fontless = {})
{
    QStringList created;
    for (vr::Control *c : window->controlList())
        created << c->widget()->objectName();
    QStringList designed;
    for (const DesignedControl &c : design)
        designed << c.name;
    QCOMPARE(created, designed);
    for (const DesignedControl &c : design) {
        auto *w = window->findChild<QWidget *>(c.name, Qt::FindDirectChildrenOnly);
        QVERIFY2(w, qPrintable(c.name));
        const QRect expected(vr::Units::toPixelsX(c.x), vr::Units::toPixelsY(c.y), vr::Units::toPixelsX(c.w),
                             vr::Units::toPixelsY(c.h));
        QVERIFY2(w->geometry() == expected, qPrintable(c.name));
        QVERIFY2(vr::controlOf(w)->tabIndex() == c.tab, qPrintable(c.name));
        QVERIFY2(w->isEnabled() == c.enabled, qPrintable(c.name));
        if (!c.text.isNull()) {
            const QString shown = w->property("text").toString();
            QVERIFY2(shown == c.text, qPrintable(c.name + QStringLiteral(": ") + shown));
        }
        if (!fontless.contains(c.name)) {
            QVERIFY2(w->font().family() == QStringLiteral("宋体"), qPrintable(c.name));
            QVERIFY2(w->font().pointSize() == 9, qPrintable(c.name));
            QVERIFY2(w->font().weight() == QFont::Normal, qPrintable(c.name));
        }
    }
}

// Chooses the query item of a list sheet and types the value as the user
// would, then clicks 查询.
inline void query(RecordListSheet *w, const QString &item, const QString &value)
{
    QVERIFY(w->ddlb_1->selectItem(item) > 0);
    QCOMPARE(w->ddlb_1->text(), item);
    velmora::test::pressKey(w->sle_1, Qt::Key_A, Qt::ControlModifier);
    if (value.isEmpty())
        velmora::test::pressKey(w->sle_1, Qt::Key_Delete);
    else
        typeText(w->sle_1, value);
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
}

// The business keys of the rows a list sheet shows.
inline QStringList keys(const RecordListSheet *w)
{
    return column(w->dw_1, w->table().keyColumn);
}

// The colour a row of a grid shows in the middle of one of its cells.
inline QColor rowColour(vr::DataView *dw, long row, const QString &object = QStringLiteral("备注"))
{
    const QRect cell = dw->objectRect(object, row);
    const QImage shot = dw->viewport()->grab().toImage();
    return shot.pixelColor(cell.center());
}

} // namespace records::test
