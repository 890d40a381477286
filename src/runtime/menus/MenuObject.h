// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vr {

// One object of a menu tree: the root (the menu itself), a bar item or an
// item. Each has a text, a stock picture name for the toolbar
// (toolbaritemname, empty when none), the flags visible, enabled and
// checked, and its children (`item`, in the order of display). The
// object's name (QObject::objectName, also its class name) is its member
// name ("m_file"), so a parent finds a child by it. An item can also stand
// alone, in no tree.
//
// The native menu (runtime/menus/NativeMenu.h) follows the tree: the root
// put on a window's menu bar (attachMenuBar) gives the bar one native item
// per visible bar item, in order; each bar item, and each item with
// children, has a popup (`menu()`) with one native item per visible child.
// An item whose text is "-" is a separator; a text with a tab shows the part
// after it as its shortcut text. `checked` is the native item's check mark.
//
// Qt side: a bar item's popup's menuAction() is its action; an item carries
// a QAction for its entry and, when it has a toolbar picture, a second
// QAction for its button on a toolbar. `enabled` is the object's own flag:
// the button's action follows it alone, so the button is usable exactly
// while its item is; the menu entry's action is enabled only while the item
// and every object above it (the root aside) are, since a disabled bar item
// withholds its whole list (it cannot be dropped down, and its entries
// cannot be chosen by other means either, such as the accessibility
// interface). The objects below a disabled one keep their own flags.
//
// The texts carry no mnemonic mark unless they say so; an '&' marks one.
class MenuObject : public QObject {
    Q_OBJECT
public:
    enum class Kind { Root, BarItem, Item };

    MenuObject(Kind kind, const QString &name, const QString &text, const QString &toolbarItemName,
               MenuObject *parent);
    ~MenuObject() override;

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QString &toolbarItemName() const { return m_toolbarItemName; }
    QString className() const { return objectName(); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);
    bool isEnabled() const;
    void setEnabled(bool on);
    bool isChecked() const { return m_checked; }
    void setChecked(bool on);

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
    // The popup of a bar item or of an item with children; nullptr for the
    // others.
    QMenu *menu() const { return m_menu; }

    // The root only: shows the bar items on `bar` and makes it the menu bar
    // of `window`, whose menu object this is from then on.
    void attachMenuBar(QWidget *window, QMenuBar *bar);
    // The menu object of a window (its menu bar's), or nullptr.
    static MenuObject *ofWindow(const QWidget *window);

    // What choosing the item (or pressing its toolbar button) does.
    void setClicked(std::function<void()> handler) { m_clicked = std::move(handler); }
    // Runs `clicked` as choosing the item does; nothing when it is disabled.
    void click();

private:
    // The widget that shows the children: the bar for the root, else the popup.
    QWidget *view() const;
    void ensurePopup();
    void showChild(MenuObject *child);
    // The menu entry's enabled flag, here and below.
    void syncEntries();

    Kind m_kind;
    QString m_text;
    QString m_toolbarItemName;
    QList<MenuObject *> m_items;
    QMenu *m_menu = nullptr;
    QPointer<QMenuBar> m_bar;
    QAction *m_action = nullptr;
    QAction *m_toolbarAction = nullptr;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_checked = false;
    std::function<void()> m_clicked;
};

} // namespace vr
