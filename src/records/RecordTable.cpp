// SPDX-License-Identifier: MIT
#include "records/RecordTable.h"

namespace records {

// Holds the two fixed descriptions that let one list sheet and one record editor serve both staff
// and products. Each is a function-local static, built on the first call and returned by
// reference, so the references the windows keep stay valid and windows of one table share one
// object. Column names are used for lookups by name, so they must match the columns of the data
// objects.
const RecordTable &RecordTable::staff()
{
    static const RecordTable t{
        .table = QStringLiteral("人员信息"),
        .keyColumn = QStringLiteral("人员编号"),
        .nameColumn = QStringLiteral("姓名"),
        .idColumn = QStringLiteral("编号"),
        .passwordColumn = QStringLiteral("登陆密码"),
        .emptyKeyText = QStringLiteral("员工编号不能为空"),
        .emptyNameText = QStringLiteral("员工姓名不能为空"),
        .duplicateKeyText = QStringLiteral("员工编号重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前员工信息吗?"),
        .queryItems = {{.text = QStringLiteral("姓名")},
                       {.text = QStringLiteral("人员编号")},
                       {.text = QStringLiteral("权限")},
                       {.text = QStringLiteral("联系方式")}},
    };
    return t;
}

// The empty passwordColumn means no column is hashed on saving. The two items marked numeric
// compare as numbers: 12 typed for 商品数量 is the number 12, for 商品编码 the text "12".
const RecordTable &RecordTable::product()
{
    static const RecordTable t{
        .table = QStringLiteral("库存信息"),
        .keyColumn = QStringLiteral("商品编码"),
        .nameColumn = QStringLiteral("商品名称"),
        .idColumn = QStringLiteral("编号"),
        .passwordColumn = QString(),
        .emptyKeyText = QStringLiteral("商品编码不能为空"),
        .emptyNameText = QStringLiteral("商品名称不能为空"),
        .duplicateKeyText = QStringLiteral("商品编码重复"),
        .deleteQuestion = QStringLiteral("您确定要删除当前商品信息吗?"),
        .queryItems = {{.text = QStringLiteral("商品名称")},
                       {.text = QStringLiteral("商品编码")},
                       {.text = QStringLiteral("商品数量"), .numeric = true},
                       {.text = QStringLiteral("商品进货价"), .numeric = true}},
    };
    return t;
}

} // namespace records
