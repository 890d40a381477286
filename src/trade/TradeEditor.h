// SPDX-License-Identifier: MIT
#pragma once

#include "forms/EditorWindow.h"
#include "trade/StockRule.h"
#include "trade/TradeTable.h"

namespace trade {

// The entry sheet and the card of purchases or sales: the record editor
// with the buttons 进货 (销售), 删除, 保存, 退出 (the card: 删除 and 退出)
// under the view, which is enabled from the start. Both are windows of their
// own kind, not modal: the entry sheet a sheet of the frame over every row
// of the table (it puts the focus on 保存 and starts a blank row when it reads
// none), the card a window of its own over the one row whose 编号 it is
// opened with; the card cannot add or save a row, and closes after
// "删除成功".
//
// 进货 also disables 删除, and "删除成功" also disables 保存 in the sheet.
//
// 保存 tests the current row, then every other row it writes (new ones and
// changed ones), each with the table's tests in their order; a refused
// other row becomes the current row. 删除 tests every other row its write
// sends the same way. Both 保存 and 删除 write the view and move the stock
// in one transaction (the stock rule of StockRule.h), and a purchase's cost
// is set in the same write. The view's write finds each row by its product
// and quantity as read, so a row another seat changed in them is refused
// (kept pending, to be read again), and a row whose record is gone moves
// nothing. On 保存 a row that holds a product no row of 库存信息 has fails
// the save, which names the product ("库存信息中没有编码为…的商品…"); a row
// moved from such a product to another one gives nothing back to it. On
// 删除 a missing product is left out (no move, no cost) and the delete goes
// on. Any failure rolls everything back: the view keeps its rows pending
// exactly as they were (the costs set for the write are put back too), and
// the next 保存 writes them again.
//
// Choosing a product moves the cursor on (the table's columnAfterProduct); a
// click on a date column asks for a date (DateEntry.h).
class TradeEditor : public forms::EditorWindow {
    Q_OBJECT
public:
    enum class Kind { Sheet, Card };

    // Controls, in creation order; cb_3 and cb_1 are null in a card.
    vr::CommandButton *cb_4 = nullptr; // 退出
    vr::CommandButton *cb_3 = nullptr; // 保存
    vr::CommandButton *cb_2 = nullptr; // 删除
    vr::CommandButton *cb_1 = nullptr; // 进货 / 销售

    Kind kind() const { return isCard() ? Kind::Card : Kind::Sheet; }
    const TradeTable &table() const { return m_table; }

    // A card shows the record `id` in place of the one it shows, and comes
    // to the front: what a list does when its card is open already.
    void showRecord(long id);

protected:
    struct Design {
        const char *name;       // the window class name
        const char *title;
        const char *dataObject; // the free-form definition
        int dataViewY;          // dw_1's top in layout units
        const char *addText = ""; // 进货 / 销售 (the sheet's cb_1)
        // The card's 删除 and 退出: their x and their row's y.
        int cardDeleteX = 0, cardQuitX = 0, cardButtonsY = 0;
    };
    TradeEditor(const TradeTable &table, Kind kind, const Design &design, QWidget *parent);

private:
    bool rowsPassTests(Action action, long row) override;
    bool prepareWrite(Action action) override;
    bool afterWrite(Action action) override;
    void writeFailed() override;
    QString failureReason() const override;

    // The first of the table's tests that `row` fails, or null.
    const RowTest *failedTest(long row) const;

    const TradeTable &m_table;
    QList<CostChange> m_costsSet; // by the write under way
    QString m_missingProduct;     // the code the last write found no product of
};

} // namespace trade
