// SPDX-License-Identifier: MIT
// The open list of a drop-down data view editor, shared by the control's
// source files only.
#pragma once

#include "runtime/dataview/store/DataStore.h"

#include <QAbstractListModel>
#include <QPointer>

namespace vr::control {

// The rows of a drop-down child as the entries of the editor's list: an
// entry's text (Qt::DisplayRole) is the row's display column, its data
// (Qt::UserRole) the data column, both read from the child when the list
// asks for them. A list of many rows is ready at once: nothing is copied
// per row, and finding the stored value's entry reads the child's column
// directly. The number of entries is the child's at the last reload();
// entries the child no longer has read as empty.
class ChildListModel final : public QAbstractListModel {
public:
    ChildListModel(DataStore *child, const QString &displayColumn, const QString &dataColumn, QObject *parent);

    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    QPointer<DataStore> m_child;
    QString m_display;
    QString m_data;
    int m_rows = 0;
};

} // namespace vr::control
