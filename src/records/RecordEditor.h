// SPDX-License-Identifier: MIT
#pragma once

#include "records/RecordTable.h"
#include "runtime/ui/Window.h"

#include <QSet>

namespace vr {
class CommandButton;
class DataView;
class GroupBox;
} // namespace vr

namespace records {

// The record editor window: a free-form data view in a group box above the
// buttons 添加, 删除, 修改, 保存, 退出. Three kinds: the record card (a modal
// response window showing the rows of one business key, without 添加; it
// closes after a successful save or delete), the read-only card (the same
// card with 退出 alone: its view stays disabled, so nothing can be typed,
// saved or deleted there) and the maintenance sheet (a sheet of the frame
// showing all rows; it starts a blank row on an empty table).
//
// The enabled flags of the data view and of 添加, 删除, 修改 and 保存 are the
// window's whole editing state (the five states of EditorState).
//
// 保存: takes the value being typed, asks "您确定要保存当前信息吗?" (No the
// default), tests the current row (key, name, and for a key that is new or
// was changed, that no other stored record holds it), stores a password
// typed into the password column as its hash, writes every pending change,
// and commits. Only a write and a commit that both succeeded count: then the
// Viewing state and "保存成功"; otherwise ROLLBACK, "保存失败", every change
// still pending and every flag as before. With no current row the tests of
// the row are skipped and the pending changes are written.
//
// 删除: on an empty view "当前没有可删除的记录"; otherwise the member's
// question, then the current row is deleted from the view and the view's
// write sends the deletion with every other pending change (typed passwords
// stored as their hashes, as by 保存) and commits ("删除成功": 添加 enabled,
// a card closes), or, when anything fails, rolls back and puts the row back
// where it was with its pending changes, the view as it was before and no
// flag changed ("删除失败", after the view's own report of the database's
// refusal).
class RecordEditor : public vr::Window {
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
    vr::DataView *dw_1 = nullptr;
    vr::GroupBox *gb_1 = nullptr;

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

    void onOpen() override;

private:
    void add();
    void edit();
    void save();
    void remove();

    bool keyHeldElsewhere(long row, const QString &key);
    // Replaces every password typed into the password column by its hash.
    // What is typed is always hashed, however it looks ("$argon2id$..." too):
    // only a value read from the database may already be a hash, and one
    // this editor made (a save that failed keeps it pending).
    bool hashTypedPasswords();
    bool writeAndCommit();
    bool commitPendingChanges();
    bool deleteAndCommit(long row);
    void setViewingState();

    const RecordTable &m_table;
    Kind m_kind;
    QSet<QString> m_hashesMade;
};

} // namespace records
