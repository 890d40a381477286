// SPDX-License-Identifier: MIT
#include "trade/StockRule.h"

#include "runtime/dataview/store/DataStore.h"
#include "runtime/db/Transaction.h"
#include "trade/TradeTable.h"

#include <QHash>

namespace trade {

namespace {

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
    void add(const QString &product, const vr::Decimal &amount)
    {
        if (amount.isZero())
            return;
        const auto it = m_index.constFind(product);
        if (it == m_index.constEnd()) {
            m_index.insert(product, m_moves.size());
            m_moves.append({product, amount});
        } else {
            m_moves[*it].amount = m_moves[*it].amount + amount;
        }
    }
    // Gives a stored quantity back: a stored row without a product moved
    // nothing.
    void giveBack(const QString &product, const vr::Decimal &amount)
    {
        if (!product.isEmpty())
            add(product, -amount);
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
    QList<StockMove> m_moves;
    QHash<QString, qsizetype> m_index;
};

} // namespace

QList<StockMove> pendingStockMoves(const vr::DataStore &ds, const TradeTable &table)
{
    const vr::Decimal sign = vr::Decimal::fromInt(table.stockSign);
    Moves moves;
    for (long row = 1; row <= ds.deletedCount(); ++row) {
        constexpr auto b = vr::Buffer::Delete;
        moves.giveBack(productOf(ds.getItemOriginal(row, kProductColumn, b)),
                       sign * quantityOf(ds.getItemOriginal(row, kQuantityColumn, b)));
    }
    for (const vr::Buffer buffer : {vr::Buffer::Primary, vr::Buffer::Filter}) {
        for (long row = ds.getNextModified(0, buffer); row > 0; row = ds.getNextModified(row, buffer)) {
            const vr::RowStatus status = ds.rowStatus(row, buffer);
            const QString product = productOf(ds.getItem(row, kProductColumn, buffer));
            const vr::Decimal quantity = sign * quantityOf(ds.getItem(row, kQuantityColumn, buffer));
            if (status == vr::RowStatus::NewModified) {
                moves.add(product, quantity);
                continue;
            }
            const QString storedProduct = productOf(ds.getItemOriginal(row, kProductColumn, buffer));
            const vr::Decimal storedQuantity = sign * quantityOf(ds.getItemOriginal(row, kQuantityColumn, buffer));
            if (storedProduct == product) {
                moves.add(product, quantity - storedQuantity);
            } else {
                moves.giveBack(storedProduct, storedQuantity);
                moves.add(product, quantity);
            }
        }
    }
    return moves.result();
}

bool applyStockMoves(vr::Transaction &t, const QList<StockMove> &moves, bool productMustExist)
{
    const QString sql =
        QStringLiteral("UPDATE 库存信息 SET 商品数量 = COALESCE(商品数量, 0) + ? WHERE 商品编码 = ?");
    for (const StockMove &m : moves) {
        if (t.execute(sql, {vr::Value(m.amount), vr::Value(m.product)}) != 0)
            return false;
        if (productMustExist && t.sqlnrows() == 0)
            return false;
    }
    return true;
}

bool setCosts(vr::DataStore &ds, vr::Transaction &t, const TradeTable &table, bool productMustExist,
              QList<CostChange> *changed)
{
    if (table.costColumn.isEmpty())
        return true;
    QHash<QString, vr::Value> prices;
    for (long row = ds.getNextModified(0); row > 0; row = ds.getNextModified(row)) {
        const vr::RowStatus status = ds.rowStatus(row);
        const vr::Value product = ds.getItem(row, kProductColumn);
        const vr::Value quantity = ds.getItem(row, kQuantityColumn);
        if (status == vr::RowStatus::DataModified && product == ds.getItemOriginal(row, kProductColumn)
            && quantity == ds.getItemOriginal(row, kQuantityColumn))
            continue;
        const QString code = productOf(product);
        auto price = prices.constFind(code);
        if (price == prices.constEnd()) {
            QList<vr::Value> into;
            const int rc = t.selectInto(QStringLiteral("SELECT 商品进货价 FROM 库存信息 WHERE 商品编码 = ?"),
                                        {vr::Value(code)}, &into, {vr::ColumnSpec::decimal(2)});
            if (rc != 0 && (rc != 100 || productMustExist))
                return false;
            price = prices.insert(code, rc == 0 ? into.value(0) : vr::Value());
        }
        const auto q = quantity.toDecimal();
        const auto p = price->toDecimal();
        const vr::Value cost = q && p ? vr::Value(*q * *p) : vr::Value();
        const vr::Value previous = ds.getItem(row, table.costColumn);
        if (cost == previous)
            continue;
        if (ds.setItem(row, table.costColumn, cost) != 1)
            return false;
        changed->append({row, previous});
    }
    return true;
}

void restoreCosts(vr::DataStore &ds, const TradeTable &table, const QList<CostChange> &changed)
{
    for (auto it = changed.crbegin(); it != changed.crend(); ++it)
        ds.setItem(it->row, table.costColumn, it->previous);
}

} // namespace trade
