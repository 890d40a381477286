// SPDX-License-Identifier: MIT
#include "app/MenuObject.h"

#include "runtime/ui/Pictures.h"

#include <QAction>
#include <QMenu>

MenuObject::MenuObject(Kind kind, const QString &name, const QString &text, const QString &toolbarItemName,
                       MenuObject *parent)
    : QObject(parent), m_kind(kind), m_text(text), m_toolbarItemName(toolbarItemName)
{
    setObjectName(name);
    switch (kind) {
    case Kind::Root:
        break;
    case Kind::BarItem:
        // The menu has no parent widget: it lives as long as its bar item.
        m_menu = new QMenu;
        m_menu->setObjectName(name);
        m_menu->setTitle(text);
        m_action = m_menu->menuAction();
        m_action->setObjectName(name);
        break;
    case Kind::Item: {
        // The menu entry and, with a toolbar picture, the toolbar button: the
        // same text and picture, no mnemonic, no shortcut.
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
        // Chosen from the menu: only while the bar item above lets its list
        // be used.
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
        if (parent->m_menu && m_action)
            parent->m_menu->addAction(m_action);
    }
}

MenuObject::~MenuObject()
{
    // Children first, in the order of creation; then this object's own menu.
    for (MenuObject *child : std::as_const(m_items))
        delete child;
    m_items.clear();
    delete m_menu;
}

bool MenuObject::isEnabled() const
{
    return m_enabled;
}

void MenuObject::setEnabled(bool on)
{
    m_enabled = on;
    switch (m_kind) {
    case Kind::Root:
        break;
    case Kind::BarItem:
        m_action->setEnabled(on);
        for (MenuObject *child : std::as_const(m_items))
            child->syncEntry();
        break;
    case Kind::Item:
        if (m_toolbarAction)
            m_toolbarAction->setEnabled(on);
        syncEntry();
        break;
    }
}

void MenuObject::syncEntry()
{
    if (m_kind != Kind::Item)
        return;
    auto *bar = qobject_cast<MenuObject *>(parent());
    m_action->setEnabled(m_enabled && (!bar || bar->m_enabled));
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
    if (!isEnabled() || !m_clicked)
        return;
    // A handler may close the frame and with it this menu: keep a copy.
    const auto handler = m_clicked;
    handler();
}
