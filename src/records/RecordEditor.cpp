// SPDX-License-Identifier: MIT
#include "records/RecordEditor.h"

#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/security/PasswordHash.h"
#include "runtime/value/Text.h"

namespace records {

namespace {

using Role = forms::EditorWindow::Role;

bool isNew(vr::RowStatus s)
{
    return s == vr::RowStatus::New || s == vr::RowStatus::NewModified;
}

QList<forms::EditorWindow::Button> buttonsOf(RecordEditor::Kind kind)
{
    QList<forms::EditorWindow::Button> out{
        {.role = Role::Quit, .name = "cb_5", .text = "退出", .x = 1385, .y = 960, .tab = 60}};
    if (kind == RecordEditor::Kind::ReadOnlyCard)
        return out;
    out.append({.role = Role::Save, .name = "cb_4", .text = "保存", .x = 1051, .y = 960, .tab = 50, .enabled = false});
    out.append({.role = Role::Edit, .name = "cb_3", .text = "修改", .x = 727, .y = 960, .tab = 40});
    out.append({.role = Role::Delete, .name = "cb_2", .text = "删除", .x = 398, .y = 960, .tab = 30});
    if (kind == RecordEditor::Kind::Sheet)
        out.append({.role = Role::Add, .name = "cb_1", .text = "添加", .x = 69, .y = 960, .tab = 20});
    return out;
}

} // namespace

RecordEditor::RecordEditor(const RecordTable &table, Kind kind, const Design &design, QWidget *parent)
    : forms::EditorWindow({.name = design.name,
                           .title = design.title,
                           .width = 1792,
                           .height = 1180,
                           .type = kind == Kind::Sheet ? vr::WindowType::Main : vr::WindowType::Response,
                           .centred = kind != Kind::Sheet,
                           .opening = kind == Kind::Sheet ? Opening::AllRows : Opening::TextKey,
                           .buttons = buttonsOf(kind),
                           .buttonWidth = 334,
                           .buttonHeight = 84,
                           .dataObject = design.dataObject,
                           .view = QRect(105, design.dataViewY, 1522, 800),
                           .viewTab = 10,
                           .viewEnabled = false,
                           .groupBox = QRect(23, 24, 1723, design.groupHeight),
                           .deleteQuestion = table.deleteQuestion},
                          parent),
      m_table(table),
      m_kind(kind)
{
    cb_5 = button(Role::Quit);
    cb_4 = button(Role::Save);
    cb_3 = button(Role::Edit);
    cb_2 = button(Role::Delete);
    cb_1 = button(Role::Add);
}

bool RecordEditor::keyHeldElsewhere(long row, const QString &key)
{
    // Counts the stored records with the key other than the row's own one
    // (a row read from the database keeps its 编号; a new row has none).
    QString sql = QStringLiteral("SELECT count(%1) FROM %2 WHERE %1 = ?").arg(m_table.keyColumn, m_table.table);
    QList<vr::Value> params{vr::Value(key)};
    const vr::Value own = dw_1->getItem(row, m_table.idColumn);
    if (!own.isNull()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(m_table.idColumn);
        params << own;
    }
    QList<vr::Value> into;
    if (transaction().selectInto(sql, params, &into) != 0 || into.isEmpty())
        return false; // the unique index still refuses a duplicate at the write
    const auto ll_cz = into.first().toLong();
    return ll_cz && *ll_cz > 0;
}

bool RecordEditor::rowsPassTests(Action action, long ll_cur_row)
{
    // Only the current row is tested; what else is pending is written as it
    // is. A deletion takes the current row away: nothing is left to test.
    // Without a current row there is no row to test either.
    if (action == Action::Delete || ll_cur_row <= 0)
        return true;
    const auto ls_id = dw_1->getItemString(ll_cur_row, m_table.keyColumn);
    const auto ls_name = dw_1->getItemString(ll_cur_row, m_table.nameColumn);
    if (!ls_id || ls_id->isEmpty()) {
        forms::notice(m_table.emptyKeyText);
        return false;
    }
    if (!ls_name || ls_name->isEmpty()) {
        forms::notice(m_table.emptyNameText);
        return false;
    }
    vr::DataStore *ds = dw_1->store();
    const bool keyIsNewOrChanged = isNew(ds->rowStatus(ll_cur_row)) || ds->isItemModified(ll_cur_row, m_table.keyColumn);
    if (keyIsNewOrChanged && keyHeldElsewhere(ll_cur_row, *ls_id)) {
        forms::notice(m_table.duplicateKeyText);
        return false;
    }
    return true;
}

bool RecordEditor::prepareWrite(Action)
{
    if (m_table.passwordColumn.isEmpty())
        return true;
    vr::DataStore *ds = dw_1->store();
    const long rows = ds->rowCount();
    for (long row = 1; row <= rows; ++row) {
        if (!ds->isItemModified(row, m_table.passwordColumn))
            continue;
        const auto typed = ds->getItemString(row, m_table.passwordColumn);
        if (!typed || typed->isEmpty() || m_hashesMade.contains(*typed))
            continue;
        // The login trims blanks from what is typed before it compares, so
        // the hash is made of the password as the login will see it: a
        // password typed with blanks at its ends still logs in.
        const QString hash = vr::hashPassword(vr::trimBlanks(*typed));
        if (hash.isEmpty() || ds->setItem(row, m_table.passwordColumn, hash) != 1)
            return false;
        m_hashesMade.insert(hash);
    }
    return true;
}

} // namespace records
