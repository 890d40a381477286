// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QPushButton>

namespace vr {

// Command button (`cb_`). `clicked` runs on a mouse click, on Space while
// the button has the focus, on Enter while it has the focus, and on Enter
// anywhere in its window when it is the window's default button (Window
// handles that). Also emits QPushButton's clicked().
class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit CommandButton(const QString &text = QString(), QWidget *parent = nullptr);

    // The window's default button (Enter) and cancel button (Esc).
    void setDefaultButton(bool on) { m_default = on; setDefault(on); }
    bool isDefaultButton() const { return m_default; }
    void setCancelButton(bool on) { m_cancel = on; }
    bool isCancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace vr
