// SPDX-License-Identifier: MIT
#include "runtime/ui/GroupBox.h"

namespace vr {

GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    // Drawn under the controls it frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace vr
