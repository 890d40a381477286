// SPDX-License-Identifier: MIT
#include "trade/StockRule.h"

#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"
#include "trade/TradeTable.h"

#include <QHash>

namespace trade {

namespace {

// Works out how saved trade rows change the stock, applies those changes to the database, and
// fills a table's cost column from the purchase price. writtenStockMoves compares the stored and
// current contents of each written row and nets them per product in Moves; applyStockMoves then
// runs one UPDATE per product. setCosts records each cost it replaces so that restoreCosts can put
// it back. No function here commits or rolls back.
vr::Decimal quantityOf(const vr::Value &v)
{
    return v.toDecimal().value_or(vr::Decimal::fromInt(0));
}

QString productOf(const vr::Value &v)
{
    return v.toText().value_or(QString());
}

// Sums moves per product, keeping the order in which products first come.
class Moves {
public:
    // A quantity a row now holds of `product`.
    void put(const QString &product, const vr::Decimal &amount)
    {
        // An empty product passes, unlike in giveBack, so applyStockMoves can report it when
        // products must exist.
        if (!amount.isZero())
            add(product, amount, true);
    }
    // Gives a stored quantity back: a stored row without a product moved
    // nothing.
    void giveBack(const QString &product, const vr::Decimal &amount)
    {
        if (!product.isEmpty() && !amount.isZero())
            add(product, -amount, false);
    }
    QList<StockMove> result() const
    {
        QList<StockMove> out;
        for (const StockMove &m : m_moves)
            if (!m.amount.isZero())
                out.append(m);
        return out;
    }

private:
    void add(const QString &product, const vr::Decimal &amount, bool held)
    {
        const auto it = m_index.constFind(product);
        if (it == m_index.constEnd()) {
            m_index.insert(product, m_moves.size());
            m_moves.append({product, amount, held});
            return;
        }
        StockMove &m = m_moves[*it];
        m.amount = m.amount + amount;
        // Once some row holds the product, the flag stays set. A product that was only given back
        // keeps it false and may be absent from the stock table.
        m.held = m.held || held;
    }

    QList<StockMove> m_moves;
    // Maps a product to its position in m_moves; entries are never removed or reordered, so
    // positions stay valid.
    QHash<QString, qsizetype> m_index;
};

} // namespace

QStringList stockColumns()
{
    return {kProductColumn, kQuantityColumn};
}

QList<StockMove> writtenStockMoves(const vr::DataStore &ds, const TradeTable &table)
{
    const vr::Decimal sign = vr::Decimal::fromInt(table.stockSign);
    Moves moves;
    for (const vr::RowWritten &w : ds.lastWrite()) {
        // The originals must still hold the values from before the save when this runs, or an
        // update would show no difference. The buffer comes from the write record, as a row number
        // alone does not say which buffer is meant.
        const auto stored = [&](const QString &column) { return ds.getItemOriginal(w.row, column, w.buffer); };
        const auto now = [&](const QString &column) { return ds.getItem(w.row, column, w.buffer); };
        const QString storedProduct = productOf(stored(kProductColumn));
        const vr::Decimal storedQuantity = sign * quantityOf(stored(kQuantityColumn));
        switch (w.kind) {
        case vr::RowWritten::Kind::Deleted:
            moves.giveBack(storedProduct, storedQuantity);
            break;
        case vr::RowWritten::Kind::Inserted:
            moves.put(productOf(now(kProductColumn)), sign * quantityOf(now(kQuantityColumn)));
            break;
        case vr::RowWritten::Kind::Updated: {
            const QString product = productOf(now(kProductColumn));
            const vr::Decimal quantity = sign * quantityOf(now(kQuantityColumn));
            if (product == storedProduct) {
                // Only the difference moves: with stockSign -1 and a quantity changed from 3 to 5,
                // -5 - (-3) gives -2. An unchanged quantity gives 0, which put ignores.
                moves.put(product, quantity - storedQuantity);
            } else {
                // With stockSign 1, changing 3 of A into 5 of B moves A by -3 and B by +5.
                moves.giveBack(storedProduct, storedQuantity);
                moves.put(product, quantity);
            }
            break;
        }
        }
    }
    return moves.result();
}

bool applyStockMoves(vr::Transaction &t, const QList<StockMove> &moves, bool productMustExist, QString *missing)
{
    // COALESCE makes an unset quantity count as 0; otherwise the sum would stay NULL.
    const QString sql =
        QStringLiteral("UPDATE 库存信息 SET 商品数量 = COALESCE(商品数量, 0) + ? WHERE 商品编码 = ?");
    for (const StockMove &m : moves) {
        // A failure midway leaves the earlier updates executed, so undoing them is up to the
        // caller's transaction.
        if (t.execute(sql, {vr::Value(m.amount), vr::Value(m.product)}) != 0)
            return false;
        // The row count belongs to the statement just run, so it must be read before the next
        // execute.
        if (productMustExist && m.held && t.sqlnrows() == 0) {
            *missing = m.product;
            return false;
        }
    }
    return true;
}

bool setCosts(vr::DataStore &ds, vr::Transaction &t, const TradeTable &table, bool productMustExist,
              QList<CostChange> *changed, QString *missing)
{
    if (table.costColumn.isEmpty())
        return true;
    QHash<QString, vr::Value> prices;
    for (long row = ds.getNextModified(0); row > 0; row = ds.getNextModified(row)) {
        const vr::RowStatus status = ds.rowStatus(row);
        const vr::Value product = ds.getItem(row, kProductColumn);
        const vr::Value quantity = ds.getItem(row, kQuantityColumn);
        // A modified row whose product and quantity are unchanged keeps its cost, even if the
        // purchase price has changed since.
        if (status == vr::RowStatus::DataModified && product == ds.getItemOriginal(row, kProductColumn)
            && quantity == ds.getItemOriginal(row, kQuantityColumn))
            continue;
        const QString code = productOf(product);
        auto price = prices.constFind(code);
        if (price == prices.constEnd()) {
            QList<vr::Value> into;
            const int rc = t.selectInto(QStringLiteral("SELECT 商品进货价 FROM 库存信息 WHERE 商品编码 = ?"),
                                        {vr::Value(code)}, &into, {vr::ColumnSpec::decimal(2)});
            // 100 means that no row was found, which is an error only when products must exist.
            if (rc != 0 && rc != 100)
                return false;
            if (rc == 100 && productMustExist) {
                *missing = code;
                return false;
            }
            // An absent product is cached as a null price, so further rows with the same code need
            // no new query.
            price = prices.insert(code, rc == 0 ? into.value(0) : vr::Value());
        }
        const auto q = quantity.toDecimal();
        const auto p = price->toDecimal();
        // The cost is null unless both factors can be read: 3 at 2.50 gives 7.50, no quantity
        // gives null.
        const vr::Value cost = q && p ? vr::Value(*q * *p) : vr::Value();
        const vr::Value previous = ds.getItem(row, table.costColumn);
        if (cost == previous)
            continue;
        if (ds.setItem(row, table.costColumn, cost) != 1)
            return false;
        // Recorded only after setItem succeeded; on a later failure the list still covers exactly
        // the rows changed so far.
        changed->append({row, previous});
    }
    return true;
}

void restoreCosts(vr::DataStore &ds, const TradeTable &table, const QList<CostChange> &changed)
{
    // Runs backwards so that, if a row was recorded twice, its oldest value is written last.
    for (auto it = changed.crbegin(); it != changed.crend(); ++it)
        ds.setItem(it->row, table.costColumn, it->previous);
}

} // namespace trade
