// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/ChildListModel.h"

#include <limits>

namespace vr::control {

ChildListModel::ChildListModel(DataStore *child, const QString &displayColumn, const QString &dataColumn,
                               QObject *parent)
    : QAbstractListModel(parent), m_child(child), m_display(displayColumn), m_data(dataColumn)
{
    reload();
}

void ChildListModel::reload()
{
    // The count changes between beginResetModel() and endResetModel(), so attached views drop
    // their indexes instead of keeping ones for entries that may be gone. A child that has been
    // destroyed counts as 0 rows.
    beginResetModel();
    const long rows = m_child ? m_child->rowCount() : 0;
    // The store counts in long, a Qt model in int, so a larger count is cut to the int maximum.
    m_rows = static_cast<int>(std::min<long>(rows, std::numeric_limits<int>::max()));
    endResetModel();
}

int ChildListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invalid root index has entries. A count for a valid parent would turn the list into
    // a tree.
    return parent.isValid() ? 0 : m_rows;
}

QVariant ChildListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() >= m_rows || !m_child)
        return QVariant();
    // Entries count from 0, store rows from 1: entry 0 reads child row 1.
    const long row = index.row() + 1;
    // The child may have shrunk since the last reload(). With 10 entries and 7 rows left, entries
    // 7 to 9 give an empty text.
    if (row > m_child->rowCount())
        return role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole ? QVariant(QString())
                                                                                      : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_child->getItemString(row, m_display).value_or(QString());
    case Qt::UserRole:
        return m_child->getItemString(row, m_data).value_or(QString());
    default:
        return QVariant();
    }
}

QModelIndexList ChildListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                      Qt::MatchFlags flags) const
{
    // The editor's look-up of the stored code (QComboBox::findData): the
    // child's own search, without a text made for every row. An empty text
    // also matches an entry without data, as the general search has it.
    const bool findData = role == Qt::UserRole && flags == (Qt::MatchExactly | Qt::MatchCaseSensitive)
        && start.isValid() && start.row() == 0 && hits == 1 && value.typeId() == QMetaType::QString;
    if (!findData || !m_child || value.toString().isEmpty())
        return QAbstractListModel::match(start, role, value, hits, flags);
    const long row = m_child->findString(m_data, value.toString());
    // A child that has grown since reload() can find a row without an entry, which counts as no
    // match. Otherwise row 3 becomes entry 2.
    if (row < 1 || row > m_rows)
        return {};
    return {index(static_cast<int>(row - 1))};
}

} // namespace vr::control
