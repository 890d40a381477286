// SPDX-License-Identifier: MIT
#include "forms/EditorWindow.h"

#include "globals/globals.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/MessageBox.h"

#include <QPalette>
#include <cmath>
#include <utility>

namespace forms {

namespace {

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

void enable(vr::CommandButton *b, bool on)
{
    if (b)
        b->setEnabled(on);
}

} // namespace

void notice(const QString &text)
{
    vr::messageBox(QStringLiteral("提示"), text, vr::MessageIcon::Information, vr::MessageButtons::Ok, 1);
}

bool confirmed(const QString &text)
{
    return vr::messageBox(QStringLiteral("提示"), text, vr::MessageIcon::Question, vr::MessageButtons::YesNo, 2) == 1;
}

EditorWindow::EditorWindow(const Design &design, QWidget *parent)
    : vr::Window(parent),
      m_opening(design.opening),
      m_deleteQuestion(design.deleteQuestion),
      m_focusSaveOnOpen(design.focusSaveOnOpen),
      m_addingDisablesDelete(design.addingDisablesDelete),
      m_deletingDisablesSave(design.deletingDisablesSave)
{
    setObjectName(QString::fromLatin1(design.name));
    setTitle(QString::fromUtf8(design.title));
    setDesignSize(design.width, design.height);
    setWindowType(design.type);
    setCentered(design.centred);
    setBoxes(false, false, true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    using vr::makeControl;
    const QFont songti9 = vr::windowFont(vr::Face::SongTi, 9);
    for (const Button &d : design.buttons) {
        auto *b = makeControl<vr::CommandButton>(this, {.name = d.name,
                                                        .at = {d.x, d.y, design.buttonWidth, design.buttonHeight},
                                                        .text = QString::fromUtf8(d.text),
                                                        .font = songti9,
                                                        .tab = d.tab});
        b->setEnabled(d.enabled);
        m_buttons.append({d.role, b});
    }
    dw_1 = makeControl<vr::DataView>(
        this, {.name = "dw_1", .at = design.view, .font = songti9, .tab = design.viewTab});
    dw_1->setFrameShape(QFrame::NoFrame);
    dw_1->setDataObject(QString::fromLatin1(design.dataObject));
    dw_1->setEnabled(design.viewEnabled);
    gb_1 = makeControl<vr::GroupBox>(this, {.name = "gb_1", .at = design.groupBox, .font = songti9, .tab = 10});
    gb_1->setEnabled(false);

    const std::pair<Role, void (EditorWindow::*)()> handlers[] = {
        {Role::Add, &EditorWindow::add},       {Role::Edit, &EditorWindow::edit},
        {Role::Delete, &EditorWindow::remove}, {Role::Save, &EditorWindow::save},
        {Role::Quit, nullptr},
    };
    for (const auto &[role, handler] : handlers) {
        vr::CommandButton *b = button(role);
        if (!b)
            continue;
        if (handler)
            b->on(QStringLiteral("clicked"), [this, h = handler] { (this->*h)(); });
        else
            b->on(QStringLiteral("clicked"), [this] { closeWindow(); });
    }
}

vr::CommandButton *EditorWindow::button(Role role) const
{
    for (const auto &[r, b] : m_buttons)
        if (r == role)
            return b;
    return nullptr;
}

void EditorWindow::onOpen()
{
    dw_1->setTransObject(sqlca);
    switch (m_opening) {
    case Opening::TextKey:
        dw_1->retrieve(vr::message().stringParm);
        return;
    case Opening::NumberKey:
        // The key travels as a floating-point number holding an integer.
        dw_1->retrieve(vr::Value(static_cast<std::int64_t>(std::llround(vr::message().doubleParm))));
        return;
    case Opening::AllRows:
        break;
    }
    const long ll_count = dw_1->retrieve();
    if (m_focusSaveOnOpen && button(Role::Save))
        button(Role::Save)->setFocus(Qt::OtherFocusReason);
    if (ll_count < 1 && button(Role::Add))
        button(Role::Add)->triggerEvent(QStringLiteral("clicked"));
}

void EditorWindow::edit()
{
    RedrawOff off(this);
    dw_1->setEnabled(true);
    enable(button(Role::Save), true);
    enable(button(Role::Edit), false);
}

void EditorWindow::add()
{
    RedrawOff off(this);
    const long ll_row = dw_1->insertRow(0);
    dw_1->scrollToRow(ll_row);
    dw_1->setRow(ll_row);
    enable(button(Role::Add), false);
    dw_1->setEnabled(true);
    dw_1->setFocus(Qt::OtherFocusReason);
    if (m_addingDisablesDelete)
        enable(button(Role::Delete), false);
    enable(button(Role::Save), true);
}

void EditorWindow::setSavedState()
{
    RedrawOff off(this);
    enable(button(Role::Delete), true);
    enable(button(Role::Edit), true);
    dw_1->setEnabled(false);
    enable(button(Role::Add), true);
    enable(button(Role::Save), false);
}

vr::Transaction &EditorWindow::transaction() const
{
    return *dw_1->store()->transObject();
}

bool EditorWindow::writeChanges(Action action, const std::function<void()> &undo)
{
    // The view keeps its statuses until the commit has succeeded: a write, a
    // statement of the subsystem or a commit that fails is rolled back and
    // leaves every change pending, without the keys read back for the
    // inserts that were undone. Its rows are put back as they were before
    // any message is shown (a message box's event loop may let the view
    // drop rows it found gone), and its reports are shown only then, when
    // the transaction holds nothing another seat may wait for.
    vr::DataStore::ReportsHeld reportsHeld;
    bool written = false;
    {
        vr::TransactionGuard guard(transaction());
        written = prepareWrite(action) && dw_1->update(false) == 1 && afterWrite(action) && guard.commit() == 0;
    }
    if (written) {
        dw_1->resetUpdate();
        return true;
    }
    dw_1->store()->discardGeneratedKeys();
    writeFailed();
    if (undo)
        undo();
    return false;
}

void EditorWindow::failed(const QString &outcome)
{
    if (const QString reason = failureReason(); !reason.isEmpty())
        notice(reason);
    notice(outcome);
}

void EditorWindow::save()
{
    dw_1->acceptText();
    const long ll_cur_row = dw_1->getRow();
    if (!confirmed(QStringLiteral("您确定要保存当前信息吗?")))
        return;
    if (!rowsPassTests(Action::Save, ll_cur_row))
        return;
    if (!writeChanges(Action::Save)) {
        failed(QStringLiteral("保存失败"));
        return;
    }
    setSavedState();
    notice(QStringLiteral("保存成功"));
    if (isCard())
        closeWindow();
}

bool EditorWindow::deleteAndWrite(long row)
{
    vr::DataStore *ds = dw_1->store();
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
        return writeChanges(Action::Delete, [&] {
            const long back = dw_1->insertRow(wasLast ? 0 : row);
            for (const auto &[column, value] : given)
                ds->setItem(back, column, value);
            dw_1->scrollToRow(back);
        });
    }

    // A stored row is deleted and written by the view's own write, with every
    // other pending change. Should anything fail, the row goes back where it
    // was with its own pending changes, so that no later save sends a
    // deletion the user was told had failed.
    dw_1->deleteRow(row);
    return writeChanges(Action::Delete, [&] {
        ds->undeleteRow(0, row);
        dw_1->scrollToRow(row);
    });
}

void EditorWindow::remove()
{
    const long ll_cur_row = dw_1->rowCount() > 0 ? dw_1->getRow() : 0;
    if (ll_cur_row <= 0) {
        notice(QStringLiteral("当前没有可删除的记录"));
        return;
    }
    if (!confirmed(m_deleteQuestion))
        return;
    if (!rowsPassTests(Action::Delete, ll_cur_row))
        return;
    if (!deleteAndWrite(ll_cur_row)) {
        failed(QStringLiteral("删除失败"));
        return;
    }
    notice(QStringLiteral("删除成功"));
    if (isCard()) {
        closeWindow();
        return;
    }
    enable(button(Role::Add), true);
    if (m_deletingDisablesSave)
        enable(button(Role::Save), false);
}

} // namespace forms
