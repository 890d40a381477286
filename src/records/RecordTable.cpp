// SPDX-License-Identifier: MIT
#include "records/RecordTable.h"

namespace records {

const RecordTable &RecordTable::staff()
{
    static const RecordTable t{
        QStringLiteral("人员信息"),
        QStringLiteral("人员编号"),
        QStringLiteral("姓名"),
        QStringLiteral("编号"),
        QStringLiteral("登陆密码"),
        QStringLiteral("员工编号不能为空"),
        QStringLiteral("员工姓名不能为空"),
        QStringLiteral("员工编号重复"),
        QStringLiteral("您确定要删除当前员工信息吗?"),
        {{QStringLiteral("姓名"), false},
         {QStringLiteral("人员编号"), false},
         {QStringLiteral("权限"), false},
         {QStringLiteral("联系方式"), false}},
    };
    return t;
}

const RecordTable &RecordTable::product()
{
    static const RecordTable t{
        QStringLiteral("库存信息"),
        QStringLiteral("商品编码"),
        QStringLiteral("商品名称"),
        QStringLiteral("编号"),
        QString(),
        QStringLiteral("商品编码不能为空"),
        QStringLiteral("商品名称不能为空"),
        QStringLiteral("商品编码重复"),
        QStringLiteral("您确定要删除当前商品信息吗?"),
        {{QStringLiteral("商品名称"), false},
         {QStringLiteral("商品编码"), false},
         {QStringLiteral("商品数量"), true},
         {QStringLiteral("商品进货价"), true}},
    };
    return t;
}

} // namespace records
