// SPDX-License-Identifier: MIT
// A temporary database with many 销售信息 rows and the data source
// "Appdata" on it, for the benchmarks of the database layer and the data
// store. Header only; link velmora_test_support.
#pragma once

#include "TestDatabase.h"

#include <QString>

namespace velmora::bench {

// The select of the sale list, with the seven columns in its order.
inline const char *salesSelect()
{
    return "SELECT 编号, 销售人员, 商品名称, 单价, 数量, 时间, 备注 FROM 销售信息";
}

class SalesBenchDatabase {
public:
    // `rows` sales over 24 months, 30 sellers, 200 products, two-place
    // prices and quantities, every tenth remark null.
    explicit SalesBenchDatabase(int rows = 200000)
    {
        if (!m_db.isValid())
            return;
        m_seeded = m_db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) "
            "SELECT 'S' || (i % 30), 'P' || printf('%04d', i % 200), ((i * 37) % 10000) / 100.0 + 1, "
            "(i % 12) + 0.5, date('2010-01-01', '+' || (i % 730) || ' days'), "
            "CASE WHEN i % 10 = 0 THEN NULL ELSE '销售备注' || (i % 97) END FROM n").arg(rows));
    }

    bool isValid() const { return m_db.isValid() && m_seeded; }
    QString errorText() const { return m_seeded ? m_db.errorText() : m_db.sqlError(); }
    velmora::test::TestDatabase &database() { return m_db; }

private:
    velmora::test::TestDatabase m_db;
    bool m_seeded = false;
};

} // namespace velmora::bench
