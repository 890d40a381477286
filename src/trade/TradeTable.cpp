// SPDX-License-Identifier: MIT
#include "trade/TradeTable.h"

namespace trade {

bool RowTest::passes(const vr::Value &value) const
{
    switch (kind) {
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
    return false;
}

const TradeTable &TradeTable::purchase()
{
    static const TradeTable t{
        QStringLiteral("进货信息"),
        +1,
        QStringLiteral("花销"),
        {{RowTest::Kind::NotZero, kQuantityColumn, QStringLiteral("进货数量不能为零")},
         {RowTest::Kind::NotEmpty, kProductColumn, QStringLiteral("商品名称不能为空")}},
        QStringLiteral("您确定要删除当前进货信息吗?"),
        3, // 数量
    };
    return t;
}

const TradeTable &TradeTable::sale()
{
    static const TradeTable t{
        QStringLiteral("销售信息"),
        -1,
        QString(),
        {{RowTest::Kind::NotEmpty, QStringLiteral("销售人员"), QStringLiteral("销售人员不能为空")},
         {RowTest::Kind::NotEmpty, kProductColumn, QStringLiteral("商品名称不能为空")},
         {RowTest::Kind::Positive, QStringLiteral("单价"), QStringLiteral("商品单价必须大于零")}},
        QStringLiteral("您确定要删除当前销售信息吗?"),
        4, // 单价, the field after the product
    };
    return t;
}

} // namespace trade
