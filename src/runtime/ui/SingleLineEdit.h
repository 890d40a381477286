// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QLineEdit>

namespace vr {

// Single-line edit (`sle_`).
//
// `modified` runs when the user has changed the text and then presses Enter
// or leaves the edit for another control of its window; once per change:
// Enter or leaving without a change since the last run does nothing. Only
// the user's typing counts (QLineEdit::textEdited); setText() by code clears
// the pending change, as the system's edit does. The pending change is
// cleared before the handler runs, so the handler may show a message box or
// move the focus freely.
//
// Another window taking the focus (a message box, a response window, another
// program) and a popup of the edit's own (its context menu) do not leave the
// edit: it stays its window's focus and gets the focus back, with its change
// still pending. A handler that shows a message box about the edit's value
// therefore runs once, not again for the focus the box takes.
//
// Defaults as the system's: no length limit, no case conversion, sunken
// border. Also emits the Qt signal modified().
//
// A single-line text holds no control character but the tab: typing,
// pasting or dropping one is refused whole (LineInputValidator), so that a
// NUL never cuts what a window stores and a pasted line break never joins
// two lines into one.
class SingleLineEdit : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit SingleLineEdit(QWidget *parent = nullptr);

    void setPassword(bool on);
    void setBorder(bool sunken);

    // Sets the text as code does: no `modified` follows.
    void setText(const QString &text);
    // A user change that `modified` has not reported yet.
    bool isDirty() const { return m_dirty; }

signals:
    void modified();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Whether a focus loss leaves the edit for another control of its window
    // (see above); false for another window's activation and for a popup.
    static bool leavesEdit(const QFocusEvent &event);
    // The validator that refuses control characters, for a subclass that
    // sets a validator of its own only for some of its shapes.
    QValidator *lineValidator() const { return m_lineValidator; }

private:
    void fireModified();
    bool m_dirty = false;
    QValidator *m_lineValidator = nullptr;
    QString m_accepted; // the text as it stands, for a change to be refused
};

} // namespace vr
