// SPDX-License-Identifier: MIT
// The filter dialog through its real window, opened as the sales list opens
// it over its own data view: opening, 确定 and the conditions coming back,
// 恢复, 取消 and the close box, 增加 and 删除, the operator list by column
// kind, the refusals at 确定, a typed value kept as typed, the value list's
// row height, and the caller's picture while it is open.
#include "TestDatabase.h"
#include "TypeText.h"
#include "filter/FilterDialog.h"
#include "filter/w_filter.h"
#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Units.h"
#include "support/PickEntry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

using velmora::test::pressKey;
using velmora::test::TestDatabase;
using velmora::test::typeText;

namespace {

// A window holding the sales list's view as the sales list does (dw_1).
class ListHost : public vr::Window {
public:
    ListHost()
    {
        setDesignSize(3600, 1400);
        // The window is the parent, so the view is deleted together with it.
        dw_1 = new vr::DataView(this);
        dw_1->setObjectName(QStringLiteral("dw_1"));
        vr::place(dw_1, 0, 0, 3600, 1400);
        dw_1->setDataObject(QStringLiteral("dw_sale_list"));
        dw_1->setVScrollBar(true);
    }
    vr::DataView *dw_1;
};

void settle()
{
    // The order matters: posted work may itself ask for deletions with deleteLater(), and the
    // second call carries those out too. Deferred deletions are sent by name because they may
    // otherwise wait for an outer event loop, and the tests call this from inside the dialog's
    // modal loop as well.
    vr::processPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Picks the entry showing `text` from the drop-down of `column` in the grid's
// current row, as a user does: into the cell, open the list, move to the
// entry and press Enter.
void pick(vr::DataView *dw, const QString &column, const QString &text)
{
    // The settling afterwards lets work posted by the choice finish, such as moving the cursor to
    // the next cell, so a test can read the cursor or the row count at once.
    velmora::test::pick(dw, column, text, velmora::test::PickBy::Enter);
    settle();
}

// How the typing of a value ends: Enter, Tab, or nothing (the test goes
// on, for instance to 确定, and the focus leaves the cell that way).
enum class Ending { Enter, Tab, None };

// Types a value into the value cell of the current row as a user does: the
// cell's text selected and deleted, the value typed, then the ending key.
// `shown` gets what the value box shows once the value is typed.
void typeValue(vr::DataView *dw, const QString &text, Ending ending = Ending::Enter, QString *shown = nullptr)
{
    // Only the current cell has an editor, so the value cell is made current first; 1 means the
    // move worked. A failing check here leaves only this helper, and the calling test goes on.
    QCOMPARE(dw->setColumn(QStringLiteral("filter_coldata")), 1);
    auto *combo = qobject_cast<QComboBox *>(dw->editor());
    QVERIFY(combo && combo->lineEdit());
    QLineEdit *box = combo->lineEdit();
    // The old text is removed with key presses rather than by setting the text, so the box sees
    // the same events as from a user.
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    pressKey(box, Qt::Key_Delete);
    typeText(box, text);
    // Read before the ending key, as that key leaves the cell and the box may then be gone or hold
    // something else.
    if (shown)
        *shown = box->text();
    if (ending == Ending::Enter)
        pressKey(box, Qt::Key_Return);
    else if (ending == Ending::Tab)
        pressKey(box, Qt::Key_Tab);
    // With Ending::None no key has been sent, so the typed text may still be in the editor only
    // and not yet in the row.
    settle();
}

// One condition row as the grid holds it:
// column|operator|shown value|filter value|connector, "-" for unset.
QStringList conditionRows(const vr::DataView *dw)
{
    // The connector is shown as stored, blanks included. A first condition followed by another
    // reads 商品名称|等于|可乐|1001| And , while a fresh row reads -|等于|-|-|-.
    QStringList out;
    for (long r = 1; r <= dw->rowCount(); ++r) {
        QStringList fields;
        for (const char *c : {"filter_colname", "filter_eq", "filter_coldata", "filter_colfilterdata", "filter_logic"})
            fields << dw->getItemString(r, c).value_or(QStringLiteral("-"));
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Moves the grid's cursor to the operator cell of the current row as a side effect. The list is
// empty if the cell cannot be entered or has no drop-down.
QStringList operatorsOffered(vr::DataView *dw)
{
    QStringList out;
    if (dw->setColumn(QStringLiteral("filter_eq")) != 1)
        return out;
    if (auto *combo = qobject_cast<QComboBox *>(dw->editor()))
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    return out;
}

// The order counts, as the lists are compared entry by entry. The nine are the six comparisons
// followed by the three text matches.
const QStringList kSix{"等于", "大于", "大于等于", "小于", "小于等于", "不等于"};
const QStringList kNine{"等于", "大于", "大于等于", "小于", "小于等于", "不等于", "左匹配", "右匹配", "包含"};
const QString kIncomplete = QStringLiteral("请完全输入当前查询条件的值");

} // namespace

// Lets Ending be a column of test data, which travels through QVariant. The macro has to stand
// outside every namespace and before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Ending)

class TestFilterDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<vr::Transaction> m_t;
    // Becomes null by itself when the window is deleted, so cleanup() can tell whether there is
    // still a window to close.
    QPointer<ListHost> m_host;
    // The texts of the errors that data stores reported during the current test. The same object
    // serves all tests, so init() empties the list.
    QStringList m_reports;
    // The handler that was in place before init() set its own; cleanup() puts it back, because the
    // test's handler refers to this object.
    vr::DataStore::ErrorHandler m_previousHandler;

    vr::DataView *list() const { return m_host->dw_1; }

    // Opens the dialog over the list as the list does, runs `act` inside
    // its modal loop once it is open, and gives back what it handed back.
    // A dialog that `act` leaves open is closed with its close box.
    QString runDialog(const std::function<void(w_filter *)> &act)
    {
        // openFilterDialog() does not return until the dialog is closed, so the action is queued
        // beforehand and runs from the dialog's own event loop. If no dialog opens, the action
        // never runs and the test's variables keep their first values. A QVERIFY or QCOMPARE that
        // fails inside the action leaves only the action, which is why tests bring results out and
        // check them after this call.
        QTimer::singleShot(0, this, [act] {
            for (vr::Window *w : vr::openWindows())
                if (auto *dialog = qobject_cast<w_filter *>(w)) {
                    // The action may close the dialog, and settle() inside it may then delete it,
                    // so the plain pointer cannot be relied on after the call.
                    QPointer<w_filter> guard(dialog);
                    act(dialog);
                    // Without this a dialog the action left open, also after a failed check, would
                    // keep the modal loop running and the test would hang.
                    if (guard && guard->isOpen())
                        guard->close();
                    return;
                }
        });
        // The label is empty unless the dialog was left with 确定.
        const QString label = filter::openFilterDialog(list());
        settle();
        return label;
    }

    // The 编号 of the rows the list shows.
    QStringList shownIds() const
    {
        // Only rows that pass the list's current filter are counted and read. The numbers follow
        // the order of insertion, so "3" is the third sale that init() inserts.
        QStringList out;
        for (long r = 1; r <= list()->rowCount(); ++r)
            out << list()->getItemString(r, "编号").value_or(QString());
        return out;
    }

private slots:
    // Done once and before any window is made, so that every window of the tests gets its fonts in
    // the same way.
    void initTestCase() { vr::registerFontSubstitutions(); }

    void init()
    {
        m_reports.clear();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
        // The sales get the 编号 1 to 4. Their values serve particular tests: 10 beside 5 tells
        // number order from text order, '50%' holds a wildcard character, and it's holds a quote.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) VALUES"
            " ('张三', 'E001', 'x', '销售员'), ('李四', 'E002', 'x', '管理员');"
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES"
            " ('可乐', '1001', 10, 2.5), ('雪碧', '1002', 3, 2), ('薯片', '1003', 8, 4.25);"
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES"
            " ('E001', '1001', 3.5, 2, '2011-03-01', NULL),"
            " ('E002', '1003', 6, 1, '2011-03-02', '赠品'),"
            " ('E001', '1001', 3.5, 10, '2011-03-05', '50%'),"
            " ('E002', '1002', 2.5, 5, '2011-04-01', 'it''s')")));
        m_t = m_db->connect();
        QVERIFY2(m_t, qPrintable(m_db->errorText()));
        // The global only borrows the transaction, which m_t owns. cleanup() clears it before m_t
        // is released, so it never points to a deleted object.
        sqlca = m_t.get();
        // Setting a handler returns the one it replaces. Errors are collected here so that a test
        // can count them.
        m_previousHandler = vr::DataStore::setErrorHandler(
            [this](const vr::DataStore &, const vr::DataStoreError &e) { m_reports << e.text; });
        m_host = new ListHost;
        vr::open(m_host);
        // The view gets its transaction only after the window is open; the retrieve needs it and
        // must find the four sales.
        list()->setTransObject(sqlca);
        QCOMPARE(list()->retrieve(), 4L);
    }

    void cleanup()
    {
        // The window goes first, while the error handler, the global transaction and the database
        // it uses are all still there; settle() completes the closing before any of them is taken
        // away.
        if (m_host)
            m_host->closeWindow();
        settle();
        vr::DataStore::setErrorHandler(m_previousHandler);
        // Cleared before the transaction is deleted in the next step, and that in turn before its
        // database.
        sqlca = nullptr;
        m_t.reset();
        m_db.reset();
    }

    void windowAsDesigned()
    {
        // Positions and sizes are in the window's design units and are turned into pixels for the
        // comparison. The text is null for the two controls that are no buttons.
        struct Designed {
            const char *name;
            const char *text;
            int x, y, w, h, tab;
        };
        const QList<Designed> design{
            {"cb_reset", "恢复", 1458, 748, 251, 96, 70}, {"cb_cancel", "取消", 1778, 748, 251, 96, 60},
            {"cb_ok", "确定", 1138, 748, 251, 96, 60},    {"cb_del", "删除", 818, 748, 251, 96, 50},
            {"cb_add", "增加", 498, 748, 251, 96, 50},    {"gb_1", nullptr, 27, 8, 2030, 724, 60},
            {"dw_filter", nullptr, 59, 60, 1961, 648, 10}};
        QStringList created;
        QString title;
        QSize size;
        runDialog([&](w_filter *w) {
            title = w->title();
            size = w->size();
            // The names are collected in the order the control list gives, and that order is
            // compared as well, not just the set of names.
            for (vr::Control *c : w->controlList())
                created << c->widget()->objectName();
            for (const Designed &d : design) {
                // Only direct children count, so a widget of the same name deeper inside a control
                // is not taken for it.
                auto *widget = w->findChild<QWidget *>(QString::fromLatin1(d.name), Qt::FindDirectChildrenOnly);
                QVERIFY2(widget, d.name);
                QCOMPARE(widget->geometry(), QRect(vr::Units::toPixelsX(d.x), vr::Units::toPixelsY(d.y),
                                                   vr::Units::toPixelsX(d.w), vr::Units::toPixelsY(d.h)));
                QCOMPARE(vr::controlOf(widget)->tabIndex(), d.tab);
                if (d.text) {
                    auto *b = qobject_cast<QPushButton *>(widget);
                    QCOMPARE(b->text(), QString::fromUtf8(d.text));
                    QCOMPARE(b->font().family(), QStringLiteral("宋体"));
                    QCOMPARE(b->font().pointSize(), 10);
                }
            }
        });
        // Checked outside the action: if the dialog had not opened, the title and size would still
        // be empty and fail here.
        QCOMPARE(title, QStringLiteral("多条件组合查询"));
        QCOMPARE(size, QSize(vr::Units::toPixelsX(2103), vr::Units::toPixelsY(956)));
        QCOMPARE(created, (QStringList{"cb_reset", "cb_cancel", "cb_ok", "cb_del", "cb_add", "gb_1", "dw_filter"}));
    }

    void openingWithoutFilterGivesOneBlankRow()
    {
        QStringList rows;
        bool delEnabled = false;
        long shownWhileOpen = 0;
        const QString label = runDialog([&](w_filter *w) {
            rows = conditionRows(w->dw_filter);
            delEnabled = w->cb_del->isEnabled();
            shownWhileOpen = list()->rowCount();
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        // A new row has its operator preset to 等于 and everything else unset.
        QCOMPARE(rows, QStringList{"-|等于|-|-|-"});
        QVERIFY(delEnabled);
        QCOMPARE(shownWhileOpen, 4L);
        QCOMPARE(label, QString());
        // A view without a filter gives "?" as its filter text, not an empty text.
        QCOMPARE(list()->filterText(), QStringLiteral("?"));
        QVERIFY(list()->isRedraw());
    }

    void okAppliesAndTheNextOpeningRestoresTheRows()
    {
        // The script answers no message box here and only records them; the check after the dialog
        // demands that there were none.
        vr::MessageBoxScript script;
        const QString label = runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("商品名称"));
            QCOMPARE(dw->getColumnName(), QStringLiteral("filter_eq"));
            // The operator cell is passed over because the row already holds 等于. Each choice moves
            // the cursor on: column to operator, value to connector.
            pick(dw, QStringLiteral("filter_coldata"), QStringLiteral("可乐"));
            QCOMPARE(dw->getColumnName(), QStringLiteral("filter_logic"));
            pick(dw, QStringLiteral("filter_logic"), QStringLiteral("且"));
            // A connector on the last row opens the next one, its column box current.
            QCOMPARE(dw->rowCount(), 2L);
            QCOMPARE(dw->getRow(), 2L);
            QCOMPARE(dw->getColumnName(), QStringLiteral("filter_colname"));
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("时间"));
            pick(dw, QStringLiteral("filter_eq"), QStringLiteral("大于等于"));
            QCOMPARE(dw->getColumnName(), QStringLiteral("filter_coldata"));
            typeValue(dw, QStringLiteral("2011-03-02"));
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        });
        QCOMPARE(script.texts(), QStringList{});
        // The label is made of the shown texts, so it says 可乐 where the filter compares with the
        // code 1001.
        QCOMPARE(label, QStringLiteral("商品名称 等于 可乐 且 时间 大于等于 2011-03-02"));
        // The date is compared as text. In the form yyyy-mm-dd text order and date order agree.
        // Sales 1 and 3 are 可乐, of 2011-03-01 and 2011-03-05, so only sale 3 is left.
        QCOMPARE(list()->filterText(), QStringLiteral("(商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-03-02')"));
        QCOMPARE(shownIds(), QStringList{"3"});
        QVERIFY(list()->isRedraw());
        // The filter lasts across a retrieve.
        QCOMPARE(list()->retrieve(), 1L);

        // The second opening has nothing but the list's filter text to build the rows from: 1001
        // has to become 可乐 again and the >= has to become 大于等于.
        QStringList rows;
        QString cursor;
        QStringList valuesOfRow1;
        runDialog([&](w_filter *w) {
            rows = conditionRows(w->dw_filter);
            cursor = QString::number(w->dw_filter->getRow()) + QLatin1Char(':') + w->dw_filter->getColumnName();
            // Making row 1 current refills the value list for that row's column; until then it
            // belongs to row 2, where the cursor stands after opening.
            QCOMPARE(w->dw_filter->setRow(1), 1);
            for (long r = 1; r <= w->idw_coldata->rowCount(); ++r)
                valuesOfRow1 << w->idw_coldata->getItemString(r, "col_data").value_or(QString());
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        QCOMPARE(rows, (QStringList{"商品名称|等于|可乐|1001| And ", "时间|大于等于|2011-03-02|2011-03-02|-"}));
        // The cursor stands where filling the rows by hand leaves it.
        QCOMPARE(cursor, QStringLiteral("2:filter_logic"));
        // The value list of a row's column comes with the row: every row of
        // the list read, not only those the filter kept.
        QCOMPARE(valuesOfRow1, (QStringList{"可乐", "薯片", "雪碧"}));
        // Leaving with 取消 must bring back the same text, character by character, and the same
        // rows.
        QCOMPARE(list()->filterText(), QStringLiteral("(商品名称    = '1001') And (String(时间,'yyyy-mm-dd')   >= '2011-03-02')"));
        QCOMPARE(shownIds(), QStringList{"3"});
    }

    void exitsPutTheFilterBack_data()
    {
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("filterAfter");
        QTest::addColumn<QStringList>("idsAfter");
        QTest::addColumn<QStringList>("rowsNextTime");
        // Written in the form the dialog itself produces, so that opening can turn it back into a
        // condition row. That row shows the name 张三 and keeps E001 as its filter value.
        const QString before = QStringLiteral("(销售人员    = 'E001')");
        const QStringList restored{"销售人员|等于|张三|E001|-"};
        // 恢复 is the one exit that changes the list: the earlier filter is gone, all four sales
        // show, and the next opening starts with a blank row.
        QTest::newRow("恢复 removes the filter") << "cb_reset" << "?" << QStringList{"1", "2", "3", "4"}
                                               << QStringList{"-|等于|-|-|-"};
        QTest::newRow("取消 keeps the earlier filter") << "cb_cancel" << before << QStringList{"1", "3"} << restored;
        QTest::newRow("the close box keeps the earlier filter") << "close" << before << QStringList{"1", "3"} << restored;
    }
    void exitsPutTheFilterBack()
    {
        QFETCH(QString, exit);
        QFETCH(QString, filterAfter);
        QFETCH(QStringList, idsAfter);
        QFETCH(QStringList, rowsNextTime);
        // setFilter() sets the text and filter() applies it to the rows; each returns 1 when it
        // worked. Both are needed for a list that is filtered before the dialog opens.
        QCOMPARE(list()->setFilter(QStringLiteral("(销售人员    = 'E001')")), 1);
        QCOMPARE(list()->filter(), 1);
        const QString label = runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            // Whatever is changed meanwhile does not count.
            QTest::mouseClick(w->cb_del, Qt::LeftButton);
            // The click before has deleted the only row, so this one adds a blank row without
            // checking anything. The new condition on 备注 would leave sale 2 alone if it ever
            // reached the list.
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("备注"));
            typeValue(dw, QStringLiteral("赠品"));
            // The data names either a button of the window or "close" for the close box.
            if (exit == QLatin1String("close"))
                w->close();
            else
                QTest::mouseClick(w->findChild<QPushButton *>(exit), Qt::LeftButton);
        });
        QCOMPARE(label, QString());
        QCOMPARE(list()->filterText(), filterAfter);
        QCOMPARE(shownIds(), idsAfter);
        QVERIFY(list()->isRedraw());
        QStringList rows;
        // The action only reads. runDialog() then closes the dialog with its close box, which
        // leaves the filter as it is.
        runDialog([&](w_filter *w) { rows = conditionRows(w->dw_filter); });
        QCOMPARE(rows, rowsNextTime);
    }

    void addChecksTheCurrentRow()
    {
        vr::MessageBoxScript script;
        // The two refusals below come as message boxes; this lets the script answer them so the
        // test can go on.
        script.acknowledgeNotices();
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            // No column: refused, nothing added.
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
            QCOMPARE(dw->rowCount(), 1L);
            // A column but no connector: refused as well.
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("备注"));
            // 备注 is chosen and the operator is preset, so the missing connector is what this
            // refusal is about.
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
            QCOMPARE(dw->rowCount(), 1L);
            // Both clicks asked, and the row count shows that neither added a row.
            QCOMPARE(script.asked().size(), 2);
            // Column and connector without a value pass.
            pick(dw, QStringLiteral("filter_logic"), QStringLiteral("或"));
            QCOMPARE(dw->rowCount(), 2L);
            // A connector on an earlier row only sets the connector.
            QCOMPARE(dw->setRow(1), 1);
            // Row 2 exists already, so a second connector on row 1 must not add a third row. It
            // replaces the stored Or by And.
            pick(dw, QStringLiteral("filter_logic"), QStringLiteral("且"));
            QCOMPARE(dw->rowCount(), 2L);
            QCOMPARE(dw->getItemString(1, "filter_logic"), std::optional<QString>(QStringLiteral(" And ")));
            // 删除 down to an empty grid, then 增加 brings a row without a check.
            QTest::mouseClick(w->cb_del, Qt::LeftButton);
            // Two rows need two clicks. The button is then disabled, and the further click after
            // the checks must do nothing.
            QTest::mouseClick(w->cb_del, Qt::LeftButton);
            QCOMPARE(dw->rowCount(), 0L);
            QVERIFY(!w->cb_del->isEnabled());
            QTest::mouseClick(w->cb_del, Qt::LeftButton);
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
            // Exactly one row with the preset operator, and no message box: in an empty grid there
            // is no current row to check.
            QCOMPARE(conditionRows(dw), QStringList{"-|等于|-|-|-"});
            QVERIFY(w->cb_del->isEnabled());
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        // Two texts for the whole run, so neither deleting nor the last 增加 raised another message.
        QCOMPARE(script.texts(), (QStringList{kIncomplete, kIncomplete}));
        for (const auto &asked : script.asked())
            QCOMPARE(asked.title, QStringLiteral("系统提示"));
        QCOMPARE(list()->filterText(), QStringLiteral("?"));
    }

    void operatorListByColumnKind_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("offered");
        // The kind depends on the edit style as well as the type: 备注, 商品名称 and 销售人员 are all
        // char(50), but the last two are drop-downs whose stored codes are not what the user sees,
        // and they offer six.
        QTest::newRow("text column: nine") << "备注" << kNine;
        QTest::newRow("number column: six") << "数量" << kSix;
        QTest::newRow("date column: six") << "时间" << kSix;
        QTest::newRow("drop-down product: six") << "商品名称" << kSix;
        QTest::newRow("drop-down seller: six") << "销售人员" << kSix;
    }
    void operatorListByColumnKind()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, offered);
        QStringList seen;
        QString operatorKept;
        QStringList nextRow;
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            // The row first gets a number column and an operator other than the preset 等于, so the
            // test can tell an operator that was kept from one that was set afresh.
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("编号"));
            pick(dw, QStringLiteral("filter_eq"), QStringLiteral("不等于"));
            pick(dw, QStringLiteral("filter_colname"), column);
            // Read while row 1 is current, right after the change of column.
            seen = operatorsOffered(dw);
            // A new column keeps the row's operator; the list is the grid's.
            operatorKept = dw->getItemString(1, "filter_eq").value_or(QString());
            // The connector opens row 2, which has no column yet. It offers the same operators as
            // row 1 did, since one list serves all rows.
            pick(dw, QStringLiteral("filter_logic"), QStringLiteral("且"));
            nextRow = operatorsOffered(dw);
        });
        QCOMPARE(seen, offered);
        QCOMPARE(operatorKept, QStringLiteral("不等于"));
        QCOMPARE(nextRow, offered);
    }

    // A counted row without a value, and a word where a number is compared,
    // are refused at 确定; the dialog stays open on that row's value.
    void okRefusesIncompleteConditions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // The empty value means that nothing is typed, which leaves the second row with a column
        // and an operator only.
        QTest::newRow("no value") << "备注" << QString();
        QTest::newRow("not a number") << "数量" << "五";
    }
    void okRefusesIncompleteConditions()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        bool stayedOpen = false;
        QString cursor;
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            // The first row is complete, so that the refusal must come from the second and the
            // cursor has to be moved there.
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("单价"));
            typeValue(dw, QStringLiteral("3.5"));
            pick(dw, QStringLiteral("filter_logic"), QStringLiteral("或"));
            pick(dw, QStringLiteral("filter_colname"), column);
            if (!value.isEmpty())
                typeValue(dw, value);
            // Had the dialog closed by mistake, settle() could have deleted it; the pointer is
            // then null instead of dangling.
            const QPointer<w_filter> open(w);
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
            settle();
            stayedOpen = open && open->isOpen();
            // Leaves the action before dw and w are used again, as they would point to deleted
            // objects if the dialog had closed. The same flag is checked once more outside.
            QVERIFY(stayedOpen);
            cursor = QString::number(dw->getRow()) + QLatin1Char(':') + dw->getColumnName();
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(script.texts(), QStringList{kIncomplete});
        QCOMPARE(script.asked().first().title, QStringLiteral("系统提示"));
        // Row 2, value cell: the refusal puts the cursor where the user has to type, past the
        // complete first row.
        QCOMPARE(cursor, QStringLiteral("2:filter_coldata"));
        // The refusal comes before the list is touched, so it still has no filter and shows all
        // four sales.
        QCOMPARE(list()->filterText(), QStringLiteral("?"));
        QCOMPARE(shownIds().size(), 4);
    }

    void numbersAreComparedAsNumbers()
    {
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("数量"));
            pick(dw, QStringLiteral("filter_eq"), QStringLiteral("大于"));
            typeValue(dw, QStringLiteral("5"));
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        });
        // The number stands in the filter without quotes. Compared as texts, "10" would come
        // before "5" and sale 3 would be lost.
        QCOMPARE(list()->filterText(), QStringLiteral("(数量    > 5)"));
        // 10 is above 5, and 5 is not.
        QCOMPARE(shownIds(), QStringList{"3"});
    }

    void quotesAndWildcardsInValuesMatchThemselves_data()
    {
        QTest::addColumn<QString>("operatorLabel");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // A tilde before the quote keeps it from ending the text in the filter, so it~'s matches
        // the stored it's.
        QTest::newRow("a quote") << "等于" << "it's" << "(备注    = 'it~'s')" << QStringList{"4"};
        // The backslash makes the middle percent an ordinary character between the two wildcards.
        // Without it the pattern would match every text, 赠品 and it's included; with it only 50% is
        // left.
        QTest::newRow("a typed percent") << "包含" << "%" << R"((备注 Like '%\%%'))" << QStringList{"3"};
        // As a wildcard the underscore would stand for the 0 of 50% and bring sale 3. Taken as
        // itself it matches nothing, hence the empty list.
        QTest::newRow("a typed underscore is no wildcard") << "左匹配" << "5_" << R"((备注 Like '5\_%'))" << QStringList{};
    }
    void quotesAndWildcardsInValuesMatchThemselves()
    {
        QFETCH(QString, operatorLabel);
        QFETCH(QString, value);
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("备注"));
            pick(dw, QStringLiteral("filter_eq"), operatorLabel);
            typeValue(dw, value);
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        });
        QCOMPARE(list()->filterText(), filter);
        QCOMPARE(shownIds(), ids);
        QStringList rows;
        runDialog([&](w_filter *w) { rows = conditionRows(w->dw_filter); });
        // Reading the filter back has to undo the escapes: shown value and filter value are both
        // the text as it was typed, without tilde or backslash.
        QCOMPARE(rows, QStringList{QStringLiteral("备注|%1|%2|%2|-").arg(operatorLabel, value)});
    }

    // The start of a value the list holds, typed, stays as typed: the value
    // box shows it, the condition and the filter hold it, and the list shows
    // the rows it gives, however the typing ends.
    void typedStartOfAListedValueStaysAsTyped_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("operatorLabel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ids");
        // The prices above 10 are 12 and 10.3, sales 5 and 6. Were the typed 10 completed to the
        // listed 10.3, only sale 5 would be left.
        QTest::newRow("number 大于 10, 10.3 listed, Enter")
            << "单价" << "大于" << "10" << Ending::Enter << "(单价    > 10)" << QStringList{"5", "6"};
        // Completed to 12 the condition would match no sale at all; as typed it matches all six.
        QTest::newRow("number 大于 1, 12 listed, Tab")
            << "单价" << "大于" << "1" << Ending::Tab << "(单价    > 1)" << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("number typed whole, 10.3")
            << "单价" << "大于" << "10.3" << Ending::Enter << "(单价    > 10.3)" << QStringList{"5"};
        QTest::newRow("text 包含 5, 50%折扣 listed, Enter")
            << "备注" << "包含" << "5" << Ending::Enter << "(备注 Like '%5%')" << QStringList{"3", "6"};
        // No remark is just A, so no row is right here. Completion to A_b would bring sale 5.
        QTest::newRow("text 等于 A, A_b listed, Tab")
            << "备注" << "等于" << "A" << Ending::Tab << "(备注    = 'A')" << QStringList{};
        // No key ends the typing, so the click on 确定 itself has to take the text out of the box.
        QTest::newRow("text 左匹配 赠, 赠品 listed, then 确定")
            << "备注" << "左匹配" << "赠" << Ending::None << "(备注 Like '赠%')" << QStringList{"2"};
    }
    void typedStartOfAListedValueStaysAsTyped()
    {
        QFETCH(QString, column);
        QFETCH(QString, operatorLabel);
        QFETCH(QString, typed);
        QFETCH(Ending, ending);
        QFETCH(QString, filter);
        QFETCH(QStringList, ids);
        // Two more sales, with 编号 5 and 6, whose values begin with what the test types. The list
        // was read in init(), so it has to be retrieved again to see them.
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) VALUES"
            " ('E001', '1002', 12, 1, '2011-04-02', 'A_b'),"
            " ('E002', '1003', 10.3, 1, '2011-04-03', '50%折扣')")));
        QCOMPARE(list()->retrieve(), 6L);
        QStringList listed;
        QString inTheBox;
        QString shownAfter;
        QStringList rows;
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), column);
            pick(dw, QStringLiteral("filter_eq"), operatorLabel);
            // Choosing the column has filled the value list. It is copied before typing, while it
            // shows what a completion could have drawn on.
            for (long r = 1; r <= w->idw_coldata->rowCount(); ++r)
                listed << w->idw_coldata->getItemString(r, "col_data").value_or(QString());
            typeValue(dw, typed, ending, &inTheBox);
            // What the cell paints, as opposed to the stored item that conditionRows() reads; the
            // two could differ if only one of them were completed.
            shownAfter = dw->shownText(1, QStringLiteral("filter_coldata"));
            rows = conditionRows(dw);
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        });
        // The list offers a value that begins with what is typed, letter
        // case aside.
        const bool listedToo = std::any_of(listed.begin(), listed.end(),
                                           [&](const QString &v) { return v.startsWith(typed, Qt::CaseInsensitive); });
        // Guards the premise of the test: if no listed value began with the typed text, there
        // would be nothing to complete and the other checks would pass for no reason.
        QVERIFY2(listedToo, qPrintable(listed.join(QLatin1Char(','))));
        QCOMPARE(inTheBox, typed);
        const QStringList condition{QStringList{column, operatorLabel, typed, typed, QStringLiteral("-")}.join(QLatin1Char('|'))};
        // With Ending::None the cell was still being edited when these were read, so only the
        // filter and the next opening can be checked.
        if (ending != Ending::None) {
            QCOMPARE(shownAfter, typed);
            QCOMPARE(rows, condition);
        }
        QCOMPARE(list()->filterText(), filter);
        QCOMPARE(shownIds(), ids);
        QStringList rowsNextTime;
        runDialog([&](w_filter *w) { rowsNextTime = conditionRows(w->dw_filter); });
        // Reading the filter back must not complete the value either.
        QCOMPARE(rowsNextTime, condition);
    }

    // The value list's rows are as high as those of the column and the
    // operator lists, with room for the glyphs above and below.
    void valueListRowsAreAsHighAsTheOtherLists_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("number") << "单价";
        QTest::newRow("text") << "备注";
        QTest::newRow("drop-down") << "商品名称";
    }
    void valueListRowsAreAsHighAsTheOtherLists()
    {
        QFETCH(QString, column);
        int values = 0;
        int columns = 0;
        int operators = 0;
        int glyphs = 0;
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), column);
            // Gives 0 when the cell cannot be entered or its list has no entries, which the check
            // for a height above 0 then catches. The equality checks alone would pass if all three
            // were 0.
            const auto rowHeight = [&](const QString &cell) {
                if (dw->setColumn(cell) != 1)
                    return 0;
                auto *combo = qobject_cast<QComboBox *>(dw->editor());
                if (!combo || combo->count() == 0)
                    return 0;
                // The list has to be open before it is measured, as its rows are laid out only
                // when it is shown.
                combo->showPopup();
                QAbstractItemView *list = combo->view();
                const int height = list->visualRect(list->model()->index(0, 0)).height();
                // Keeps the tallest font of the three lists, so the last check holds for each of
                // them.
                glyphs = std::max(glyphs, QFontMetrics(list->font()).height());
                combo->hidePopup();
                return height;
            };
            values = rowHeight(QStringLiteral("filter_coldata"));
            columns = rowHeight(QStringLiteral("filter_colname"));
            operators = rowHeight(QStringLiteral("filter_eq"));
        });
        QVERIFY(values > 0);
        QCOMPARE(values, columns);
        QCOMPARE(values, operators);
        // At least 4 pixels more than the font's height, which leaves space around the text.
        QVERIFY2(values >= glyphs + 4, qPrintable(QStringLiteral("%1 px rows, %2 px glyphs").arg(values).arg(glyphs)));
    }

    void changedColumnLooksTheValueUpAgain()
    {
        QStringList filterValues;
        runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("商品名称"));
            pick(dw, QStringLiteral("filter_coldata"), QStringLiteral("可乐"));
            filterValues << dw->getItemString(1, "filter_colfilterdata").value_or(QString());
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("备注"));
            filterValues << dw->getItemString(1, "filter_colfilterdata").value_or(QString());
            // The shown 可乐 stays in the value cell through both changes. Under 备注 it is an
            // ordinary text and its own filter value, although no sale has that remark; back under
            // 商品名称 it must be found as 1001 again.
            pick(dw, QStringLiteral("filter_colname"), QStringLiteral("商品名称"));
            filterValues << dw->getItemString(1, "filter_colfilterdata").value_or(QString());
        });
        QCOMPARE(filterValues, (QStringList{"1001", "可乐", "1001"}));
    }

    void filterTheCallerRefusesLeavesTheDialogOpen()
    {
        // An earlier filter is in place, so the test can see that a refused one does not replace
        // it.
        QCOMPARE(list()->setFilter(QStringLiteral("(销售人员    = 'E001')")), 1);
        QCOMPARE(list()->filter(), 1);
        bool stayedOpen = false;
        const QString label = runDialog([&](w_filter *w) {
            vr::DataView *dw = w->dw_filter;
            // A column the caller does not have: its filter text is refused.
            dw->setItem(1, "filter_colname", vr::Value("没有这列"));
            // Setting the items directly skips what choosing a column does, so type, shown value
            // and filter value are all filled in by hand. The row is then complete and gets past
            // the check for missing values.
            dw->setItem(1, "filter_coltype", vr::Value("char(50)"));
            dw->setItem(1, "filter_coldata", vr::Value("x"));
            dw->setItem(1, "filter_colfilterdata", vr::Value("x"));
            const QPointer<w_filter> open(w);
            QTest::mouseClick(w->cb_ok, Qt::LeftButton);
            // A close that had been started would be finished by now, so the dialog is still open
            // only if it really stayed.
            settle();
            stayedOpen = open && open->isOpen();
            QVERIFY(stayedOpen);
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        QVERIFY(stayedOpen);
        // The caller's refusal arrives once through the error handler that init() installed.
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(label, QString());
        QCOMPARE(list()->filterText(), QStringLiteral("(销售人员    = 'E001')"));
        QCOMPARE(shownIds(), (QStringList{"1", "3"}));
    }

    void unreadableFilterStillOpens()
    {
        // The second condition is not spaced as the dialog writes its own, with one blank before
        // the operator instead of four.
        const QString before = QStringLiteral("(销售人员    = 'E001') And (数量 > 1)");
        QCOMPARE(list()->setFilter(before), 1);
        QCOMPARE(list()->filter(), 1);
        QStringList rows;
        runDialog([&](w_filter *w) {
            rows = conditionRows(w->dw_filter);
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        // The condition that could be read becomes a row and keeps its connector, though no second
        // row follows.
        QCOMPARE(rows, QStringList{"销售人员|等于|张三|E001| And "});
        // 取消 gives the whole text back, including the part that has no row in the dialog.
        QCOMPARE(list()->filterText(), before);
    }

    void callersPictureStaysWhileOpen()
    {
        QCOMPARE(list()->setFilter(QStringLiteral("(销售人员    = 'E001')")), 1);
        QCOMPARE(list()->filter(), 1);
        // Before the window is exposed its layout and painting may not be final, and the first
        // picture would be no fair measure for the others.
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
        const QImage before = list()->viewport()->grab().toImage();
        QImage whileOpen;
        // The value lists also take in rows that the filter drops, so the dialog needs more of the
        // list than the two sales on view. None of this may show in the caller's picture.
        runDialog([&](w_filter *w) {
            // An expose of the caller while the dialog is open.
            whileOpen = list()->viewport()->grab().toImage();
            QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        });
        const QImage after = list()->viewport()->grab().toImage();
        // After 取消 the list is painted again from its own rows and must look as it did before the
        // dialog.
        QCOMPARE(after, before);
        QVERIFY(whileOpen == before);
    }
};

// These tests open real windows and send them mouse and key events, so they need a full
// application object.
QTEST_MAIN(TestFilterDialog)
#include "test_filter_dialog.moc"
