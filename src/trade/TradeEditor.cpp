// SPDX-License-Identifier: MIT
#include "trade/TradeEditor.h"

#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "trade/DateEntry.h"

namespace trade {

namespace {

using Role = forms::EditorWindow::Role;

// Sets up the shared record editor for one trade table, as a sheet or a card, and ties each write
// to the stock rule. Rows are tested first; prepareWrite then fills in the costs, and afterWrite
// turns what was really written into stock moves on the same transaction. m_costsSet and
// m_missingProduct carry the state of the write under way, so that writeFailed can put the costs
// back and failureReason can name the product.
QList<forms::EditorWindow::Button> buttonsOf(TradeEditor::Kind kind, const char *addText, int deleteX, int quitX,
                                             int cardY)
{
    // The caller gives the card's positions because they differ by table: the button row is at y
    // 832 for purchases and 836 for sales.
    if (kind == TradeEditor::Kind::Card)
        return {{.role = Role::Quit, .name = "cb_4", .text = "退出", .x = quitX, .y = cardY, .tab = 60},
                {.role = Role::Delete, .name = "cb_2", .text = "删除", .x = deleteX, .y = cardY, .tab = 40}};
    // Listed right to left, but the tab numbers run from 30 to 60 with growing x, so the Tab key
    // follows the screen order.
    return {{.role = Role::Quit, .name = "cb_4", .text = "退出", .x = 1189, .y = 836, .tab = 60},
            {.role = Role::Save, .name = "cb_3", .text = "保存", .x = 841, .y = 836, .tab = 50},
            {.role = Role::Delete, .name = "cb_2", .text = "删除", .x = 489, .y = 836, .tab = 40},
            {.role = Role::Add, .name = "cb_1", .text = addText, .x = 137, .y = 836, .tab = 30}};
}

} // namespace

// The editor keeps only a reference to `table`, which must outlive it; purchase() and sale()
// return statics that do.
TradeEditor::TradeEditor(const TradeTable &table, Kind kind, const Design &design, QWidget *parent)
    : forms::EditorWindow({.name = design.name,
                           .title = design.title,
                           .width = 2203,
                           .height = 1100,
                           .type = vr::WindowType::Main,
                           .centred = true,
                           .opening = kind == Kind::Sheet ? Opening::AllRows : Opening::NumberKey,
                           .buttons = buttonsOf(kind, design.addText, design.cardDeleteX, design.cardQuitX,
                                                design.cardButtonsY),
                           .buttonWidth = 352,
                           .buttonHeight = 100,
                           .dataObject = design.dataObject,
                           .view = QRect(37, design.dataViewY, 2043, 660),
                           .viewTab = 20,
                           .viewEnabled = true,
                           .groupBox = QRect(9, 12, 2158, 760),
                           .deleteQuestion = table.deleteQuestion,
                           .focusSaveOnOpen = true,
                           .addingDisablesDelete = true,
                           .deletingDisablesSave = true},
                          parent),
      m_table(table)
{
    cb_4 = button(Role::Quit);
    cb_3 = button(Role::Save);
    cb_2 = button(Role::Delete);
    cb_1 = button(Role::Add);

    // The stock moves follow from the product and quantity as read.
    dw_1->store()->setMatchedColumns(stockColumns());
    dw_1->onItemChanged = [this](long, const vr::DwObject &dwo, const QString &) {
        if (dwo.name == kProductColumn)
            dw_1->setColumn(m_table.columnAfterProduct);
        return 0L;
    };
    attachDateEntry(dw_1);
}

void TradeEditor::showRecord(long id)
{
    dw_1->retrieve(vr::Value(static_cast<std::int64_t>(id)));
    // Only a minimized window is restored: showNormal() would also shrink a maximized one.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// The answer points into m_table.tests, so it is not the caller's to delete. The list's order
// picks the message: a purchase with neither quantity nor product is refused for its quantity.
const RowTest *TradeEditor::failedTest(long row) const
{
    for (const RowTest &test : m_table.tests)
        if (!test.passes(dw_1->getItem(row, test.column)))
            return &test;
    return nullptr;
}

bool TradeEditor::rowsPassTests(Action action, long ll_cur_row)
{
    // The loop below visits modified rows only, so the current row is tested here even when it is
    // unchanged. Rows count from 1; 0 means there is no current row.
    if (action == Action::Save && ll_cur_row > 0) {
        if (const RowTest *refused = failedTest(ll_cur_row)) {
            forms::notice(refused->refusal);
            return false;
        }
    }
    // Every other row the write sends moves the stock as well: it must pass
    // the same tests. The first that fails is shown. (The row a deletion
    // takes away is not tested.)
    const vr::DataStore *ds = dw_1->store();
    // Starting from 0 finds the first modified row, and passing each result back in finds the next
    // one.
    for (long row = ds->getNextModified(0); row > 0; row = ds->getNextModified(row)) {
        if (row == ll_cur_row)
            continue;
        if (const RowTest *refused = failedTest(row)) {
            dw_1->scrollToRow(row);
            forms::notice(refused->refusal);
            return false;
        }
    }
    return true;
}

bool TradeEditor::prepareWrite(Action action)
{
    // Both are emptied before each write; otherwise a later failure could name an earlier write's
    // product or restore its costs.
    m_costsSet.clear();
    m_missingProduct.clear();
    return setCosts(*dw_1->store(), transaction(), m_table, action == Action::Save, &m_costsSet, &m_missingProduct);
}

bool TradeEditor::afterWrite(Action action)
{
    // Runs after the view's write, since the moves are read from what that write did. A stored
    // quantity of 5 changed to 8 moves the stock by +3 for a purchase and by -3 for a sale.
    return applyStockMoves(transaction(), writtenStockMoves(*dw_1->store(), m_table), action == Action::Save,
                           &m_missingProduct);
}

QString TradeEditor::failureReason() const
{
    // Empty when the write recorded no missing product, so a failure of another kind is not blamed
    // on one.
    return m_missingProduct.isEmpty() ? QString()
                                     : QStringLiteral("库存信息中没有编码为“%1”的商品，请重新选择商品。").arg(m_missingProduct);
}

void TradeEditor::writeFailed()
{
    restoreCosts(*dw_1->store(), m_table, m_costsSet);
    // Emptied once used, so that these row numbers are not applied again to rows that may have
    // moved since.
    m_costsSet.clear();
}

} // namespace trade
