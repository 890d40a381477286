// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/dataview/expr/Expression.h"

#include <cstdlib>
#include <vector>

// Row `index` of a fixed set of rows as an expression reads it, on a fixed
// clock (2011-03-07 09:05:03). A column outside the row is a finding: the
// binding gave an index that is none of the row's (abort).
class FixedRow : public vr::expr::RowContext {
public:
    using Rows = std::vector<std::vector<vr::Value>>;
    FixedRow(const Rows &rows, std::size_t index) : m_rows(rows), m_index(index) {}
    const vr::Value &value(int column) const override
    {
        if (column < 0 || column >= static_cast<int>(m_rows[m_index].size()))
            std::abort();
        return m_rows[m_index][static_cast<std::size_t>(column)];
    }
    QDateTime now() const override { return QDateTime(QDate(2011, 3, 7), QTime(9, 5, 3)); }

protected:
    const Rows &m_rows;
    std::size_t m_index;
};
