// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

// One object of a menu tree: the root (the menu itself), a bar item or an
// item. Each has a text, a stock picture name for the toolbar
// (toolbaritemname, empty when none), an enabled flag and its children
// (`item`, in the order of display). The object's name (QObject::objectName)
// is its member name ("m_人员信息"), so a parent finds a child by it.
//
// Qt side: a bar item carries a QMenu (dropped down from the menu bar; its
// menuAction() is the bar item's action). An item carries a QAction for its
// entry in its bar item's QMenu and, when it has a toolbar picture, a second
// QAction for its button on the frame's toolbar. `enabled` is the object's
// own flag: the button's action follows it alone, so the button is usable
// exactly while its item is, whatever its bar item; the menu entry's action
// is enabled only while both the item and its bar item are, since a disabled
// bar item withholds its whole list (it cannot be dropped down, and its
// entries cannot be chosen by other means either, such as the accessibility
// interface). The items under a disabled bar item keep their own flags.
//
// The texts carry no mnemonic mark and no shortcut; an '&' would be shown
// as itself.
class MenuObject : public QObject {
    Q_OBJECT
public:
    enum class Kind { Root, BarItem, Item };

    MenuObject(Kind kind, const QString &name, const QString &text, const QString &toolbarItemName,
               MenuObject *parent);
    ~MenuObject() override;

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    const QString &toolbarItemName() const { return m_toolbarItemName; }
    bool isEnabled() const;
    void setEnabled(bool on);

    // The children, in the order of display.
    const QList<MenuObject *> &item() const { return m_items; }
    // The child of that member name, or nullptr.
    MenuObject *member(const QString &name) const;
    // The object of that name anywhere below this one (this one included).
    MenuObject *find(const QString &name);

    // The Qt action: the item's menu entry, the bar item's menuAction(),
    // none for the root.
    QAction *action() const { return m_action; }
    // The item's toolbar button action; nullptr without a toolbar picture.
    QAction *toolbarAction() const { return m_toolbarAction; }
    // The bar item's drop-down menu; nullptr for the others.
    QMenu *menu() const { return m_menu; }

    // What choosing the item (or pressing its toolbar button) does.
    void setClicked(std::function<void()> handler) { m_clicked = std::move(handler); }
    // Runs `clicked` as choosing the item does; nothing when it is disabled.
    void click();

private:
    // The menu entry's enabled flag: the item's own, and its bar item's.
    void syncEntry();

    Kind m_kind;
    QString m_text;
    QString m_toolbarItemName;
    QList<MenuObject *> m_items;
    QMenu *m_menu = nullptr;
    QAction *m_action = nullptr;
    QAction *m_toolbarAction = nullptr;
    bool m_enabled = true;
    std::function<void()> m_clicked;
};
