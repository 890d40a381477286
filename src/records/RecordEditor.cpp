// SPDX-License-Identifier: MIT
#include "records/RecordEditor.h"

#include "globals/globals.h"
#include "runtime/value/Text.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/security/PasswordHash.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Units.h"

#include <QPalette>
#include <utility>

namespace records {

namespace {
const QString kTitle = QStringLiteral("提示");

void notice(const QString &text)
{
    vr::messageBox(kTitle, text, vr::MessageIcon::Information, vr::MessageButtons::Ok, 1);
}

// A question with Yes and No, No the default: true only for Yes.
bool confirmed(const QString &text)
{
    return vr::messageBox(kTitle, text, vr::MessageIcon::Question, vr::MessageButtons::YesNo, 2) == 1;
}

QFont controlFont()
{
    return vr::makeFont(QStringLiteral("宋体"), 9, 400, vr::Charset::GB2312);
}

vr::CommandButton *button(QWidget *parent, const char *name, const char *text, int x, int tab, bool enabled)
{
    auto *b = new vr::CommandButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(controlFont());
    vr::place(b, x, 960, 334, 84);
    b->setTabIndex(tab);
    b->setEnabled(enabled);
    return b;
}

bool isNew(vr::RowStatus s)
{
    return s == vr::RowStatus::New || s == vr::RowStatus::NewModified;
}

// Switches the window's repainting off for the life of the guard.
class RedrawOff {
public:
    explicit RedrawOff(QWidget *w) : m_w(w), m_was(w->updatesEnabled()) { m_w->setUpdatesEnabled(false); }
    ~RedrawOff() { m_w->setUpdatesEnabled(m_was); }

private:
    QWidget *m_w;
    bool m_was;
};
} // namespace

RecordEditor::RecordEditor(const RecordTable &table, Kind kind, const Design &design, QWidget *parent)
    : vr::Window(parent), m_table(table), m_kind(kind)
{
    setObjectName(QString::fromLatin1(design.name));
    setTitle(QString::fromUtf8(design.title));
    setDesignSize(1792, 1180);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    if (kind != Kind::Sheet) {
        setWindowType(vr::WindowType::Response);
        setCentered(true);
    }

    cb_5 = button(this, "cb_5", "退出", 1385, 60, true);
    if (kind != Kind::ReadOnlyCard) {
        cb_4 = button(this, "cb_4", "保存", 1051, 50, false);
        cb_3 = button(this, "cb_3", "修改", 727, 40, true);
        cb_2 = button(this, "cb_2", "删除", 398, 30, true);
    }
    if (kind == Kind::Sheet)
        cb_1 = button(this, "cb_1", "添加", 69, 20, true);
    dw_1 = new vr::DataView(this);
    dw_1->setObjectName(QStringLiteral("dw_1"));
    dw_1->setFont(controlFont());
    vr::place(dw_1, 105, design.dataViewY, 1522, 800);
    dw_1->setTabIndex(10);
    dw_1->setFrameShape(QFrame::NoFrame);
    dw_1->setDataObject(QString::fromLatin1(design.dataObject));
    dw_1->setEnabled(false);
    gb_1 = new vr::GroupBox(QString(), this);
    gb_1->setObjectName(QStringLiteral("gb_1"));
    gb_1->setFont(controlFont());
    vr::place(gb_1, 23, 24, 1723, design.groupHeight);
    gb_1->setTabIndex(10);
    gb_1->setEnabled(false);

    cb_5->on(QStringLiteral("clicked"), [this] { closeWindow(); });
    if (kind == Kind::ReadOnlyCard)
        return;
    cb_4->on(QStringLiteral("clicked"), [this] { save(); });
    cb_3->on(QStringLiteral("clicked"), [this] { edit(); });
    cb_2->on(QStringLiteral("clicked"), [this] { remove(); });
    if (cb_1)
        cb_1->on(QStringLiteral("clicked"), [this] { add(); });
}

void RecordEditor::onOpen()
{
    dw_1->setTransObject(sqlca);
    if (m_kind != Kind::Sheet) {
        dw_1->retrieve(vr::message().stringParm);
        return;
    }
    const long ll_count = dw_1->retrieve();
    if (ll_count < 1)
        cb_1->triggerEvent(QStringLiteral("clicked"));
}

void RecordEditor::edit()
{
    RedrawOff off(this);
    dw_1->setEnabled(true);
    cb_4->setEnabled(true);
    cb_3->setEnabled(false);
}

void RecordEditor::add()
{
    RedrawOff off(this);
    const long ll_row = dw_1->insertRow(0);
    dw_1->scrollToRow(ll_row);
    dw_1->setRow(ll_row);
    cb_1->setEnabled(false);
    cb_4->setEnabled(true);
    dw_1->setEnabled(true);
    dw_1->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::setViewingState()
{
    RedrawOff off(this);
    cb_2->setEnabled(true);
    cb_3->setEnabled(true);
    dw_1->setEnabled(false);
    if (cb_1)
        cb_1->setEnabled(true);
    cb_4->setEnabled(false);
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
    if (sqlca->selectInto(sql, params, &into) != 0 || into.isEmpty())
        return false; // the unique index still refuses a duplicate at the write
    const auto ll_cz = into.first().toLong();
    return ll_cz && *ll_cz > 0;
}

bool RecordEditor::hashTypedPasswords()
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

bool RecordEditor::writeAndCommit()
{
    return hashTypedPasswords() && commitPendingChanges();
}

bool RecordEditor::commitPendingChanges()
{
    // The view keeps its statuses until the commit has succeeded: a write or
    // a commit that fails is rolled back and leaves every change pending,
    // without the keys read back for the inserts that were undone.
    vr::TransactionGuard guard(*sqlca);
    if (dw_1->update(false) == 1 && guard.commit() == 0) {
        dw_1->resetUpdate();
        return true;
    }
    guard.rollback();
    dw_1->store()->discardGeneratedKeys();
    return false;
}

void RecordEditor::save()
{
    dw_1->acceptText();
    const long ll_cur_row = dw_1->getRow();
    if (!confirmed(QStringLiteral("您确定要保存当前信息吗?")))
        return;

    // Without a current row there is no row to test; what is pending is
    // written all the same.
    if (ll_cur_row > 0) {
        const auto ls_id = dw_1->getItemString(ll_cur_row, m_table.keyColumn);
        const auto ls_name = dw_1->getItemString(ll_cur_row, m_table.nameColumn);
        if (!ls_id || ls_id->isEmpty()) {
            notice(m_table.emptyKeyText);
            return;
        }
        if (!ls_name || ls_name->isEmpty()) {
            notice(m_table.emptyNameText);
            return;
        }
        vr::DataStore *ds = dw_1->store();
        const bool keyIsNewOrChanged = isNew(ds->rowStatus(ll_cur_row))
            || ds->isItemModified(ll_cur_row, m_table.keyColumn);
        if (keyIsNewOrChanged && keyHeldElsewhere(ll_cur_row, *ls_id)) {
            notice(m_table.duplicateKeyText);
            return;
        }
    }

    if (!writeAndCommit()) {
        notice(QStringLiteral("保存失败"));
        return;
    }
    setViewingState();
    notice(QStringLiteral("保存成功"));
    if (m_kind == Kind::Card)
        closeWindow();
}

bool RecordEditor::deleteAndCommit(long row)
{
    vr::DataStore *ds = dw_1->store();
    // The other pending changes are written with the deletion: a password
    // typed into one of them is stored as its hash, as a save stores it.
    if (!hashTypedPasswords())
        return false;
    if (isNew(ds->rowStatus(row))) {
        // Nothing of a new row is stored: it leaves the view, the other
        // pending changes are written. Should that fail, the row comes back
        // where it was, with the values it had been given.
        QList<std::pair<int, vr::Value>> given;
        for (int c = 1; c <= ds->columnCount(); ++c)
            if (ds->isItemModified(row, c))
                given.append({c, ds->getItem(row, c)});
        const bool wasLast = row == ds->rowCount();
        dw_1->deleteRow(row);
        if (commitPendingChanges())
            return true;
        const long back = dw_1->insertRow(wasLast ? 0 : row);
        for (const auto &[column, value] : given)
            ds->setItem(back, column, value);
        dw_1->scrollToRow(back);
        return false;
    }

    // A stored row is deleted and written by the view's own write, with every
    // other pending change. Should the write or the commit fail, the row goes
    // back where it was with its own pending changes, so that no later save
    // sends a deletion the user was told had failed.
    dw_1->deleteRow(row);
    if (commitPendingChanges())
        return true;
    ds->undeleteRow(0, row);
    dw_1->scrollToRow(row);
    return false;
}

void RecordEditor::remove()
{
    const long ll_cur_row = dw_1->rowCount() > 0 ? dw_1->getRow() : 0;
    if (ll_cur_row <= 0) {
        notice(QStringLiteral("当前没有可删除的记录"));
        return;
    }
    if (!confirmed(m_table.deleteQuestion))
        return;
    if (!deleteAndCommit(ll_cur_row)) {
        notice(QStringLiteral("删除失败"));
        return;
    }
    notice(QStringLiteral("删除成功"));
    if (m_kind == Kind::Card) {
        closeWindow();
        return;
    }
    cb_1->setEnabled(true);
}

} // namespace records
