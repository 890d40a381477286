// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/gdi/Gdi.h"

#include <QImage>
#include <QMenu>
#include <QString>
#include <QtGlobal>
#include <functional>

class QAction;
class QMenuBar;
class QStyleOptionMenuItem;

// Native menus in the shape of the platform's menu calls, as the menu
// renderer makes them, and the owner-draw protocol.
//
// A native menu is a menu bar (QMenuBar) or a popup (PopupMenu, a QMenu)
// behind a 32-bit handle. Its items, by position from 0, are the actions of
// that widget in order, each with the native values the platform keeps for
// an item: its type (a string or a separator, plus the owner-draw flag), its
// state (grey when the action is disabled or a separator, checked), its id,
// its item data, its text (the action's text and, after a tab, the
// shortcut text) and its submenu (the popup of the action's menu). The run-time
// library's menu objects build them (MenuObject.h): one item per visible
// child, in order.
//
// Windows that own menus have handles too (windowHandle). A window's menu
// bar (attachMenuBar) and its system menu (SystemMenu.h) send it three
// messages through its handler (setMessageHandler):
//   InitMenu     each time one of its menus is about to open: wparam is the
//                handle of the menu bar for a popup opened from the bar, the
//                system menu's for the system menu; nested popups send none;
//   MeasureItem  for each owner-drawn item of a popup as it opens, after
//                the init-menu message, lparam the address of a MeasureItem
//                record that the system reads back after the call,
//                prefilled with the size of the item drawn plainly; the
//                popup gives the item the reported size, plus the
//                check-mark column's width across (an item not measured
//                yet has its plain size);
//   DrawItem     for each owner-drawn item painted, lparam the address of a
//                DrawItem record: the item's rectangle in a device context
//                whose origin is the popup's top-left inside its frame
//                (clipped to the item), the selected, grey and checked states, the draw action (all of
//                the item, or its selection changed).
// Items that are not owner-drawn are drawn plainly by the popup; the menu
// bar keeps Qt's look. Everything runs on the GUI thread.
namespace vr::menus {

using Handle = quint32;

// Item types (MenuItemInfo::ftype), states (fstate) and masks (fmask).
constexpr quint32 kTypeString = 0;
constexpr quint32 kTypeOwnerDraw = 0x100;
constexpr quint32 kTypeSeparator = 0x800;
constexpr quint32 kStateGrayed = 1;
constexpr quint32 kStateDisabled = 2;
constexpr quint32 kStateChecked = 8;
constexpr quint32 kMaskState = 1;
constexpr quint32 kMaskId = 2;
constexpr quint32 kMaskSubmenu = 4;
constexpr quint32 kMaskType = 16;
constexpr quint32 kMaskData = 32;
// GetMenuStringA: the item is given by its position.
constexpr unsigned kByPosition = 0x400;

// The native item record. Its text field is not used: texts are read with
// GetMenuStringA; with kMaskType a read sets cch to the text's length in
// bytes, and a write leaves the text as it is.
struct MenuItemInfo {
    quint32 cbsize = 44;
    quint32 fmask = 0;
    quint32 ftype = 0;
    quint32 fstate = 0;
    quint32 wid = 0;
    quint32 hsubmenu = 0;
    quint32 hbmpchecked = 0;
    quint32 hbmpunchecked = 0;
    quint32 dwitemdata = 0;
    qint32 dwtypedata = 0;
    quint32 cch = 0;
};
static_assert(sizeof(MenuItemInfo) == 44);

// The owner-draw records, in the native layout.
constexpr quint32 kControlMenu = 1;
constexpr quint32 kDrawEntire = 1;
constexpr quint32 kDrawSelect = 2;
constexpr quint32 kItemSelected = 1;
constexpr quint32 kItemGrayed = 2;
constexpr quint32 kItemDisabled = 4;
constexpr quint32 kItemChecked = 8;

struct MeasureItem {
    quint32 ctltype = kControlMenu;
    quint32 ctlid = 0;
    quint32 itemid = 0;
    quint32 itemwidth = 0;
    quint32 itemheight = 0;
    quint32 itemdata = 0;
};
static_assert(sizeof(MeasureItem) == 24);

struct DrawItem {
    quint32 ctltype = kControlMenu;
    quint32 ctlid = 0;
    quint32 itemid = 0;
    quint32 itemaction = kDrawEntire;
    quint32 itemstate = 0;
    quint32 hwnditem = 0; // the menu's handle
    quint32 hdc = 0;
    vr::gdi::Rect rcitem;
    quint32 itemdata = 0;
};
static_assert(sizeof(DrawItem) == 48);

enum class MenuMessage { InitMenu, MeasureItem, DrawItem };
using MessageHandler = std::function<long(MenuMessage message, quint32 wparam, qintptr lparam)>;

// The handle of `window`, made at the first request; 0 for null. The
// handle goes with the window.
Handle windowHandle(QWidget *window);
QWidget *windowOf(Handle window);
// The handler of the window's menu messages (none: they go nowhere).
void setMessageHandler(QWidget *window, MessageHandler handler);

// Makes `bar` the menu bar of `window` (GetMenu answers its handle).
Handle attachMenuBar(QWidget *window, QMenuBar *bar);
// The handle of a menu bar or popup (0 for another widget or null).
Handle menuHandle(const QWidget *menu);
QWidget *menuOf(Handle menu);

// The native values of an item (its action).
//   setItemText: the text before the first tab is the action's, the rest
//   the shortcut text; itemText gives them back joined by a tab.
void setItemText(QAction *item, const QString &text);
QString itemText(const QAction *item);
void setItemChecked(QAction *item, bool checked);
bool isItemChecked(const QAction *item);

// The platform's menu calls. Positions count from 0; an item that does not
// exist reads nothing and writes nothing (false, 0, -1).
Handle GetMenu(Handle window);
Handle GetSubMenu(Handle menu, int position);
int GetMenuItemCount(Handle menu);
// Copies at most maxCount - 1 bytes of the item's text into *text; the
// number of bytes copied.
int GetMenuStringA(Handle menu, unsigned item, QString *text, int maxCount, unsigned flags);
bool GetMenuItemInfoA(Handle menu, unsigned item, bool byPosition, MenuItemInfo *info);
bool SetMenuItemInfoA(Handle menu, unsigned item, bool byPosition, const MenuItemInfo *info);

// Records the menu messages sent while it lives, for tests (one at a time).
class MessageRecorder {
public:
    struct Sent {
        MenuMessage message;
        Handle window;
        quint32 wparam;
        quint32 itemdata = 0;  // MeasureItem and DrawItem
        quint32 itemstate = 0; // DrawItem
        quint32 itemaction = 0;
    };
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;
    const QList<Sent> &sent() const { return m_sent; }
    void clear() { m_sent.clear(); }

private:
    friend long sendMessage(Handle, MenuMessage, quint32, qintptr);
    QList<Sent> m_sent;
    MessageRecorder *m_previous = nullptr;
};

// Sends a menu message to the window's handler; 0 when it has none.
long sendMessage(Handle window, MenuMessage message, quint32 wparam, qintptr lparam);

// A native popup menu: a QMenu whose items are measured and painted as the
// protocol above says. Its owner is the window whose menu bar (or popup)
// holds it, or the window given (a system menu).
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    ~PopupMenu() override;

    Handle handle() const { return m_handle; }
    // The window the messages go to (0 when none).
    Handle owner() const;
    void setOwner(QWidget *window);

    // The item's size (owner-drawn: as last measured; `plain` otherwise) and
    // its painting (through the owner for owner-drawn items).
    QSize itemSize(const QAction *item, const QSize &plain) const;
    void paintItem(const QAction *item, const QStyleOptionMenuItem &option, QPainter *painter);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    // Runs just before the init-menu message when the menu is about to open.
    virtual void prepare() {}

private:
    void aboutToOpen();
    void measureItems();

    Handle m_handle = 0;
    Handle m_owner = 0;
    QImage m_surface;
};

} // namespace vr::menus
