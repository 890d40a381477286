// SPDX-License-Identifier: MIT
#pragma once

#include "forms/EditorWindow.h"
#include "records/RecordTable.h"

#include <QSet>

namespace records {

// The record editor of a master table (staff, products): the record editor
// with the buttons 添加, 删除, 修改, 保存, 退出 under the view. Three kinds:
// the record card (a modal response window showing the rows of one business
// key, without 添加; it closes after a successful save or delete), the
// read-only card (the same card with 退出 alone: its view stays disabled, so
// nothing can be typed, saved or deleted there) and the maintenance sheet (a
// sheet of the frame showing all rows; it starts a blank row on an empty
// table). The view starts disabled; 修改 or 添加 enables it.
//
// The five editing states are those the flags of the view and of 添加, 删除,
// 修改 and 保存 make up (Viewing, Editing, Adding, Editing and adding,
// All-enabled).
//
// 保存 tests the current row (key, name, and for a key that is new or was
// changed, that no other stored record holds it) and, in the write's
// transaction, stores a password typed into the password column as its
// hash; with no current row the tests are skipped and the pending changes
// are written. 删除 stores typed passwords of the other pending rows as
// their hashes in the same way, as it writes them with the deletion.
class RecordEditor : public forms::EditorWindow {
    Q_OBJECT
public:
    enum class Kind { Card, ReadOnlyCard, Sheet };

    // Controls, in creation order; cb_1 is null in a record card, cb_1 to
    // cb_4 in a read-only card.
    vr::CommandButton *cb_5 = nullptr; // 退出
    vr::CommandButton *cb_4 = nullptr; // 保存
    vr::CommandButton *cb_3 = nullptr; // 修改
    vr::CommandButton *cb_2 = nullptr; // 删除
    vr::CommandButton *cb_1 = nullptr; // 添加

    Kind kind() const { return m_kind; }
    const RecordTable &table() const { return m_table; }

protected:
    struct Design {
        const char *name;       // the window class name
        const char *title;
        const char *dataObject; // the free-form definition
        int dataViewY;          // dw_1's top in layout units
        int groupHeight;        // gb_1's height in layout units
    };
    RecordEditor(const RecordTable &table, Kind kind, const Design &design, QWidget *parent);

private:
    bool rowsPassTests(Action action, long currentRow) override;
    // Replaces every password typed into the password column by its hash.
    // What is typed is always hashed, however it looks ("$argon2id$..." too):
    // only a value read from the database may already be a hash, and one
    // this editor made (a save that failed keeps it pending).
    bool prepareWrite(Action action) override;

    bool keyHeldElsewhere(long row, const QString &key);

    const RecordTable &m_table;
    Kind m_kind;
    QSet<QString> m_hashesMade;
};

} // namespace records
