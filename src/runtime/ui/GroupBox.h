// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QGroupBox>

namespace vr {

// Group box (`gb_`): a frame with an optional caption. It never takes the
// focus. A disabled group box is only drawn disabled: the controls it frames
// are siblings in the window, not its children, and stay usable.
class GroupBox : public QGroupBox, public Control {
    Q_OBJECT
public:
    explicit GroupBox(const QString &title = QString(), QWidget *parent = nullptr);

protected:
    // An etched frame with the caption in its top edge, and no fill of its
    // own: what it frames shows through.
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vr
