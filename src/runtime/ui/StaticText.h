// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QLabel>

namespace vr {

// Static text (`st_`). Its accessible name is its text. labelFor() makes it
// the label of an edit: the edit's accessible name follows the label's text.
class StaticText : public QLabel, public Control {
    Q_OBJECT
public:
    explicit StaticText(const QString &text = QString(), QWidget *parent = nullptr);

    void setText(const QString &text);
    // Names `edit` after this label (buddy and accessible name).
    void labelFor(QWidget *edit);

private:
    QWidget *m_edit = nullptr;
};

} // namespace vr
