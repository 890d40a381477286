// SPDX-License-Identifier: MIT
#include "trade/TradeTable.h"

namespace trade {

// Holds the test a row's value must pass and the two table descriptions that the trade editors
// work from. Values are converted to a number or a text first, and one that converts to nothing
// fails. Each description is built on first use and then shared by reference.
bool RowTest::passes(const vr::Value &value) const
{
    switch (kind) {
    // Only zero and empty are refused: -1 passes here but fails Positive.
    case Kind::NotZero: {
        const auto n = value.toDecimal();
        return n && !n->isZero();
    }
    case Kind::NotEmpty: {
        const auto t = value.toText();
        return t && !t->isEmpty();
    }
    case Kind::Positive: {
        const auto n = value.toDecimal();
        return n && !n->isZero() && !n->isNegative();
    }
    }
    // Reached only if `kind` holds none of the listed values; the row is then refused.
    return false;
}

const TradeTable &TradeTable::purchase()
{
    static const TradeTable t{
        .table = QStringLiteral("进货信息"),
        .stockSign = +1,
        .costColumn = QStringLiteral("花销"),
        .tests = {{.kind = RowTest::Kind::NotZero,
                   .column = kQuantityColumn,
                   .refusal = QStringLiteral("进货数量不能为零")},
                  {.kind = RowTest::Kind::NotEmpty,
                   .column = kProductColumn,
                   .refusal = QStringLiteral("商品名称不能为空")}},
        .deleteQuestion = QStringLiteral("您确定要删除当前进货信息吗?"),
        .columnAfterProduct = 3, // 数量
    };
    return t;
}

// With sign -1, a new sale of 3 moves its product's stock by -3. The empty costColumn makes
// setCosts do nothing.
const TradeTable &TradeTable::sale()
{
    static const TradeTable t{
        .table = QStringLiteral("销售信息"),
        .stockSign = -1,
        .costColumn = QString(),
        .tests = {{.kind = RowTest::Kind::NotEmpty,
                   .column = QStringLiteral("销售人员"),
                   .refusal = QStringLiteral("销售人员不能为空")},
                  {.kind = RowTest::Kind::NotEmpty,
                   .column = kProductColumn,
                   .refusal = QStringLiteral("商品名称不能为空")},
                  {.kind = RowTest::Kind::Positive,
                   .column = QStringLiteral("单价"),
                   .refusal = QStringLiteral("商品单价必须大于零")}},
        .deleteQuestion = QStringLiteral("您确定要删除当前销售信息吗?"),
        .columnAfterProduct = 4, // 单价, the field after the product
    };
    return t;
}

} // namespace trade
