// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vr {
class DataStore;
class Transaction;
} // namespace vr

namespace trade {

struct TradeTable;

// The stock rule: writing purchases and sales moves the stock of their
// products (库存信息.商品数量) by exactly what the write changed in the
// database, in the same transaction as the write.
//
// For each row the write really wrote (DataStore::lastWrite(): a row whose
// record another window or seat had deleted is not among them), with `sign`
// the table's stockSign (+1 for purchases, -1 for sales) and an empty
// quantity counted as 0:
//   - an inserted row moves its product by sign x its quantity;
//   - an updated row whose product stayed moves it by sign x (new quantity -
//     stored quantity); one whose product changed gives sign x its stored
//     quantity back to the stored product and moves the new product by
//     sign x its new quantity;
//   - a deleted row gives sign x its stored quantity back to its stored
//     product.
// "Stored" is what the row was read with, which the write found unchanged
// in the database (the view's write matches the product and the quantity
// as read, DataStore::setMatchedColumns). A stored row without a product
// never moved any stock: it gives nothing back. The moves of one write are
// summed per product, in the order the products first come; a product
// whose sum is 0 is not moved.
struct StockMove {
    QString product; // the 商品编码
    vr::Decimal amount;
    // A row holds the product now with a quantity the move puts on it (not
    // only a stored quantity given back): the product must exist.
    bool held = false;
};
QList<StockMove> writtenStockMoves(const vr::DataStore &ds, const TradeTable &table);

// The columns the moves are worked out from, which the view's write must
// find as read: the product and the quantity.
QStringList stockColumns();

// Runs the moves in order, each one relative update of the stored stock
// (an empty stock counts as 0), so that two seats saving at once both
// count. A move that finds no product moves nothing, but with
// `productMustExist` a move onto a product a row holds fails, its code in
// `missing`: stock given back to a product that is gone is simply not
// given. False at the first move that fails.
bool applyStockMoves(vr::Transaction &t, const QList<StockMove> &moves, bool productMustExist, QString *missing);

// The cost of a purchase: for every shown row the next write sends new, or
// changed in its quantity or product, `table.costColumn` becomes its
// quantity times its product's 商品进货价 as stored now (empty when either is
// empty). Other rows keep their cost. Answers false when the database fails
// to read a price, and, with `productMustExist`, when no product has the
// row's code, which goes into `missing` (without it such a row's cost is
// empty); `changed` receives each row whose cost was written with the value
// it had, for restoreCosts after a failed write. Nothing for a table
// without a cost.
struct CostChange {
    long row;
    vr::Value previous;
};
bool setCosts(vr::DataStore &ds, vr::Transaction &t, const TradeTable &table, bool productMustExist,
              QList<CostChange> *changed, QString *missing);
void restoreCosts(vr::DataStore &ds, const TradeTable &table, const QList<CostChange> &changed);

} // namespace trade
