// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

namespace records {

// One item of a list sheet's query list: the text shown (also the column
// compared) and whether the column holds numbers.
struct QueryItem {
    QString text;
    bool numeric = false;
};

// What the staff and the product windows differ in: the table, the columns
// the save tests, the texts of their messages and the list sheet's query
// items. The two members are staff() and product().
struct RecordTable {
    QString table;           // 人员信息 / 库存信息
    QString keyColumn;       // the business key: 人员编号 / 商品编码
    QString nameColumn;      // 姓名 / 商品名称
    QString idColumn;        // the generated key of every row: 编号
    QString passwordColumn;  // stored as a hash; empty when the table has none
    QString emptyKeyText;
    QString emptyNameText;
    QString duplicateKeyText;
    QString deleteQuestion;
    QList<QueryItem> queryItems; // in the order of the list; the first is chosen at start

    static const RecordTable &staff();
    static const RecordTable &product();
};

} // namespace records
