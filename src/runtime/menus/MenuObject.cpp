// SPDX-License-Identifier: MIT
#include "runtime/menus/MenuObject.h"

#include "runtime/menus/NativeMenu.h"
#include "runtime/ui/Pictures.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace vr {

namespace {

// Keeps a tree of menu objects and mirrors it in Qt: changes to an object's text, flags or
// children go on to the actions and popups that show them. Children join their parent as they are
// constructed, but the top level has no widget until the root is given a menu bar, which then
// shows the children gathered so far. Flags are stored on each object, while a menu entry's
// enabled state is worked out from the object and those above it. Choosing an entry or its toolbar
// button ends in the stored handler.
const QString kSeparator = QStringLiteral("-");

// The menu object of each window that has one.
QHash<const QWidget *, QPointer<MenuObject>> &windowMenus()
{
    static QHash<const QWidget *, QPointer<MenuObject>> m;
    return m;
}

} // namespace

MenuObject::MenuObject(Kind kind, const QString &name, const QString &text, const QString &toolbarItemName,
                       MenuObject *parent)
    : QObject(parent), m_kind(kind), m_text(text), m_toolbarItemName(toolbarItemName)
{
    setObjectName(name);
    switch (kind) {
    case Kind::Root:
        break;
    case Kind::BarItem:
        // The popup has no parent widget: it lives as long as its bar item.
        m_menu = new menus::PopupMenu;
        m_menu->setObjectName(name);
        m_action = m_menu->menuAction();
        m_action->setObjectName(name);
        menus::setItemText(m_action, text);
        break;
    case Kind::Item: {
        // The menu entry and, with a toolbar picture, the toolbar button: the
        // same text and picture, no shortcut.
        const auto newAction = [&] {
            auto *a = new QAction(this);
            a->setObjectName(name);
            a->setText(text);
            a->setIconText(text);
            a->setToolTip(text);
            if (!toolbarItemName.isEmpty())
                a->setIcon(QIcon(vr::picture(toolbarItemName)));
            return a;
        };
        m_action = newAction();
        menus::setItemText(m_action, text);
        m_action->setSeparator(text == kSeparator);
        // Chosen from the menu: only while the objects above let it be used.
        connect(m_action, &QAction::triggered, this, [this] {
            if (m_action->isEnabled())
                click();
        });
        if (!toolbarItemName.isEmpty()) {
            m_toolbarAction = newAction();
            connect(m_toolbarAction, &QAction::triggered, this, [this] { click(); });
        }
        break;
    }
    }
    if (parent) {
        parent->m_items.append(this);
        parent->showChild(this);
    }
}

MenuObject::~MenuObject()
{
    // Children first, in the order of creation; then this object's own popup.
    for (MenuObject *child : std::as_const(m_items))
        delete child;
    m_items.clear();
    // An item's action is deleted later, as a QObject child of this object, so it must let go of
    // the popup first. A bar item's action belongs to its popup and goes with it.
    if (m_kind == Kind::Item && m_menu)
        m_action->setMenu(static_cast<QMenu *>(nullptr));
    delete m_menu;
}

void MenuObject::setText(const QString &text)
{
    m_text = text;
    if (!m_action)
        return;
    menus::setItemText(m_action, text);
    if (m_kind == Kind::Item)
        m_action->setSeparator(text == kSeparator);
}

// Showing goes through showChild, which finds the place among the siblings; hiding only takes the
// action off the view. While there is no view yet, just the flag is kept, and showChild reads it
// later.
void MenuObject::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    auto *parentObject = qobject_cast<MenuObject *>(parent());
    if (!parentObject || !m_action)
        return;
    if (on)
        parentObject->showChild(this);
    else if (QWidget *v = parentObject->view())
        v->removeAction(m_action);
}

bool MenuObject::isEnabled() const
{
    return m_enabled;
}

void MenuObject::setEnabled(bool on)
{
    m_enabled = on;
    if (m_toolbarAction)
        m_toolbarAction->setEnabled(on);
    syncEntries();
}

void MenuObject::setChecked(bool on)
{
    m_checked = on;
    if (m_action)
        menus::setItemChecked(m_action, on);
}

// Walks up to the first disabled ancestor, then down, so that the objects below work out their
// state anew. With a bar item disabled and its items enabled, the items' actions go off while
// their m_enabled stays true, so enabling the bar item brings them back.
void MenuObject::syncEntries()
{
    if (m_kind != Kind::Root) {
        bool usable = m_enabled;
        for (auto *above = qobject_cast<MenuObject *>(parent()); usable && above && above->m_kind != Kind::Root;
             above = qobject_cast<MenuObject *>(above->parent()))
            usable = above->m_enabled;
        m_action->setEnabled(usable);
    }
    for (MenuObject *child : std::as_const(m_items))
        child->syncEntries();
}

QWidget *MenuObject::view() const
{
    if (m_kind == Kind::Root)
        return m_bar.data();
    return m_menu;
}

void MenuObject::ensurePopup()
{
    if (m_kind != Kind::Item || m_menu)
        return;
    m_menu = new menus::PopupMenu;
    m_menu->setObjectName(objectName());
    m_action->setMenu(m_menu);
}

void MenuObject::showChild(MenuObject *child)
{
    ensurePopup();
    QWidget *v = view();
    if (!v || !child->m_visible || !child->m_action)
        return;
    // Before the next visible sibling, so that the native items keep the
    // children's order.
    QAction *before = nullptr;
    // With children A, B, C and B hidden, showing B starts at index 2 and puts it before C.
    // Siblings not yet on the view are skipped; if none is found, before stays null and
    // insertAction appends.
    for (qsizetype i = m_items.indexOf(child) + 1; i < m_items.size() && !before; ++i)
        if (m_items.at(i)->m_visible && v->actions().contains(m_items.at(i)->m_action))
            before = m_items.at(i)->m_action;
    v->insertAction(before, child->m_action);
    child->syncEntries();
}

void MenuObject::attachMenuBar(QWidget *window, QMenuBar *bar)
{
    if (m_kind != Kind::Root || !bar)
        return;
    // Set before the loop, because showChild asks view() for the bar and does nothing without one.
    m_bar = bar;
    for (MenuObject *child : std::as_const(m_items))
        showChild(child);
    menus::attachMenuBar(window, bar);
    windowMenus().insert(window, this);
    // The pointer serves only as a key here; without the removal, a later window at the same
    // address would find this menu.
    connect(window, &QObject::destroyed, [window] { windowMenus().remove(window); });
}

MenuObject *MenuObject::ofWindow(const QWidget *window)
{
    return windowMenus().value(window).data();
}

MenuObject *MenuObject::member(const QString &name) const
{
    for (MenuObject *child : m_items)
        if (child->objectName() == name)
            return child;
    return nullptr;
}

MenuObject *MenuObject::find(const QString &name)
{
    if (objectName() == name)
        return this;
    for (MenuObject *child : std::as_const(m_items))
        if (MenuObject *found = child->find(name))
            return found;
    return nullptr;
}

void MenuObject::click()
{
    // Only the object's own flag counts here: an item under a disabled bar item still runs from
    // its toolbar button.
    if (!isEnabled() || !m_clicked)
        return;
    // A handler may close the frame and with it this menu: keep a copy.
    const auto handler = m_clicked;
    handler();
}

} // namespace vr
