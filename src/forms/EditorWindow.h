// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

namespace vr {
class CommandButton;
class DataView;
class GroupBox;
class Transaction;
} // namespace vr

namespace forms {

// A message box titled "提示" with an OK button.
void notice(const QString &text);
// A question titled "提示" with Yes and No, No the default: true only for Yes.
bool confirmed(const QString &text);

// The record editor: a free-form data view in a group box above a row of
// buttons, over one record (a card, retrieved with the key it is opened
// with) or over every row of a table (a maintenance sheet, which starts a
// blank row when it reads none). The staff, product, purchase and sale cards
// and maintenance sheets are made from it; each subsystem adds the tests a
// row must pass before it is saved and the work that goes into the same
// transaction as the view's write.
//
// The buttons, by what they do (a window has those its design lists):
//   添加 (add)     appends a blank row and makes it current: add disabled,
//                  the view and save enabled, the focus in the view (on
//                  some windows delete is disabled too)
//   修改 (edit)    the view and save enabled, edit disabled
//   保存 (save)    takes the value being typed, asks "您确定要保存当前信息吗?"
//                  (No the default), runs the subsystem's tests, then writes
//                  every pending change in one transaction with the
//                  subsystem's own statements and commits. Only a write, a
//                  subsystem's work and a commit that all succeeded count:
//                  then delete, edit and add enabled, the view and save
//                  disabled, "保存成功", and a card closes. Otherwise
//                  ROLLBACK, "保存失败", every change still pending (the
//                  keys read back for undone inserts dropped) and every
//                  flag as before.
//   删除 (delete)  on an empty view "当前没有可删除的记录"; otherwise the
//                  window's question, then the subsystem's tests of the
//                  other rows the write sends (as 保存 runs them), then the
//                  current row leaves the view and the view's write sends
//                  the deletion with every other pending change, in one
//                  transaction as for 保存 ("删除成功": add enabled, on some
//                  windows save disabled, and a card closes), or, when
//                  anything fails, rolls back and puts the row back where it
//                  was with its pending changes ("删除失败", the view and
//                  every flag as before).
//   退出 (quit)    closes the window; what was not saved is dropped.
// The enabled flags of the view and of these buttons are the window's whole
// editing state. The window writes through the transaction its view is
// bound to (sqlca, bound when it opens). The view's reports of a write are
// shown once its transaction has ended, before "保存失败" or "删除失败".
class EditorWindow : public vr::Window {
    Q_OBJECT
public:
    enum class Role { Add, Edit, Delete, Save, Quit };
    // What the window reads when it opens: every row, or the rows of the key
    // it was opened with, as a text or as a number.
    enum class Opening { AllRows, TextKey, NumberKey };
    // The action a write belongs to.
    enum class Action { Save, Delete };

    vr::DataView *dw_1 = nullptr;
    vr::GroupBox *gb_1 = nullptr;

    // The button of `role`, or null when the window has none.
    vr::CommandButton *button(Role role) const;
    bool isCard() const { return m_opening != Opening::AllRows; }

    // One button of a window's design.
    struct Button {
        Role role;
        const char *name;
        const char *text;
        int x, y; // layout units
        int tab;
        bool enabled = true; // at opening
    };

protected:
    struct Design {
        const char *name;  // the window class name
        const char *title;
        int width, height; // layout units
        vr::WindowType type;
        bool centred;
        Opening opening;
        QList<Button> buttons; // in creation order
        int buttonWidth, buttonHeight;
        const char *dataObject; // the free-form definition
        QRect view;             // dw_1 in layout units
        int viewTab;
        bool viewEnabled;       // at opening
        QRect groupBox;         // gb_1 in layout units
        QString deleteQuestion;
        // A sheet puts the focus on 保存 when it has read its rows.
        bool focusSaveOnOpen = false;
        // 添加 disables 删除; "删除成功" disables 保存.
        bool addingDisablesDelete = false;
        bool deletingDisablesSave = false;
    };
    EditorWindow(const Design &design, QWidget *parent);

    // The tests of the rows a write sends, after the user's Yes. For 保存
    // `row` is the current row (0 when the view has none); for 删除 the row
    // about to be deleted, which is not tested (it goes), while the other
    // rows the deletion's write sends are tested as 保存 would test them.
    // True goes on; on a refusal the test has shown its message, and
    // nothing is written (the flags stay as they are).
    virtual bool rowsPassTests(Action action, long row) = 0;
    // Inside the save's or delete's transaction, before the view's write:
    // what the rows must hold when they are written. False fails the write.
    virtual bool prepareWrite(Action) { return true; }
    // Inside the transaction, after the view's write succeeded (every row
    // still pending): the statements that go with it. False fails the write.
    virtual bool afterWrite(Action) { return true; }
    // After a failed write was rolled back: undoes what prepareWrite
    // changed in the rows. Shows nothing.
    virtual void writeFailed() {}
    // Why the last write failed, when the subsystem found it out itself:
    // shown before "保存失败" or "删除失败". Empty otherwise.
    virtual QString failureReason() const { return QString(); }

    // The transaction the window writes through: its view's.
    vr::Transaction &transaction() const;

    void onOpen() override;

private:
    void add();
    void edit();
    void save();
    void remove();
    bool writeChanges(Action action, const std::function<void()> &undo = {});
    bool deleteAndWrite(long row);
    // "保存失败" or "删除失败", after the subsystem's reason when it has one.
    void failed(const QString &outcome);
    void setSavedState();

    Opening m_opening;
    QString m_deleteQuestion;
    bool m_focusSaveOnOpen;
    bool m_addingDisablesDelete;
    bool m_deletingDisablesSave;
    QList<std::pair<Role, vr::CommandButton *>> m_buttons;
};

} // namespace forms
