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
    case Kind::Item:
        m_action = new QAction(this);
        m_action->setObjectName(name);
        m_action->setText(text);
        m_action->setIconText(text);
        m_action->setToolTip(text);
        if (!toolbarItemName.isEmpty())
            m_action->setIcon(QIcon(vr::picture(toolbarItemName)));
        connect(m_action, &QAction::triggered, this, [this] { click(); });
        break;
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
    return m_action ? m_action->isEnabled() : true;
}

void MenuObject::setEnabled(bool on)
{
    if (m_action)
        m_action->setEnabled(on);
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
