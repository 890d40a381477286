// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace vr {

// A drop-down list as assistive tools see it: named by its accessible name
// (the label beside it, or the field it edits), its value the entry shown,
// its list (and the line edit of an editable one) as its children. Qt's own
// combo box reads its current entry as its name on this platform, which
// leaves a drop-down without the name of what it chooses.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox *combo);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override;
    void doAction(const QString &name) override;

private:
    QComboBox *combo() const;
};

} // namespace vr
