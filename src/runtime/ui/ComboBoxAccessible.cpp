// SPDX-License-Identifier: MIT
#include "runtime/ui/ComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace vr {

// Answers accessibility queries about a combo box straight from the live widget, keeping no state
// of its own. The popup view is child 0 and the line edit, present while the box is editable, is
// child 1, so childCount, child and indexOfChild must change together. Other texts and actions go
// to QAccessibleWidget.
ComboBoxAccessible::ComboBoxAccessible(QComboBox *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

QComboBox *ComboBoxAccessible::combo() const
{
    return static_cast<QComboBox *>(widget());
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return combo()->accessibleName();
    case QAccessible::Value:
        return combo()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State ComboBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expansion is read from the view's visibility, the same test doAction uses, so the reported
    // state and the menu action agree.
    s.expanded = combo()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = combo()->isEditable();
    s.hasPopup = true;
    return s;
}

int ComboBoxAccessible::childCount() const
{
    return combo()->lineEdit() ? 2 : 1;
}

QAccessibleInterface *ComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->lineEdit())
        return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
}

// Matches by the underlying object, not the interface pointer; -1 for null or a foreign interface.
int ComboBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == combo()->view())
        return 0;
    if (combo()->lineEdit() && child->object() == combo()->lineEdit())
        return 1;
    return -1;
}

QStringList ComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), setFocusAction()};
}

void ComboBoxAccessible::doAction(const QString &name)
{
    // The menu action toggles: it closes a list that is open.
    if (name == showMenuAction()) {
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(name);
}

} // namespace vr
