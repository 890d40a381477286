// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/value/Value.h"

#include <QList>
#include <QString>

namespace trade {

// The columns every purchase and sale row has: the key, the product (which
// holds the product's 商品编码) and the quantity.
inline const QString kKeyColumn = QStringLiteral("编号");
inline const QString kProductColumn = QStringLiteral("商品名称");
inline const QString kQuantityColumn = QStringLiteral("数量");

// One test a row must pass before it is saved: the message shown when the
// row's `column` fails it.
struct RowTest {
    enum class Kind {
        NotZero,  // a number other than 0 (empty is refused like 0)
        NotEmpty, // a text that is neither null nor empty (blanks pass)
        Positive, // a number above 0 (empty is refused)
    };
    Kind kind;
    QString column;
    QString refusal;

    // True when the row's value `value` passes the test.
    bool passes(const vr::Value &value) const;
};

// What the purchase and the sale windows differ in. The two tables are
// purchase() and sale().
struct TradeTable {
    QString table;          // 进货信息 / 销售信息
    // +1: a row raises its product's stock by its quantity (purchases);
    // -1: it lowers it (sales).
    int stockSign;
    // The cost of a row, quantity times the product's 商品进货价, set when the
    // row is written new or with another quantity or product: 花销 for
    // purchases; empty for sales, which have none.
    QString costColumn;
    QList<RowTest> tests;   // in the order they run
    QString deleteQuestion;
    // Where the cursor goes once a product has been chosen (column number).
    int columnAfterProduct;

    static const TradeTable &purchase();
    static const TradeTable &sale();
};

} // namespace trade
