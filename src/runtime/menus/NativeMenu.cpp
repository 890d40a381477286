// SPDX-License-Identifier: MIT
#include "runtime/menus/NativeMenu.h"

#include "runtime/menus/PopupStyle.h"
#include "runtime/value/Text.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QHash>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace vr::menus {

namespace {

// Puts a handle-based menu interface in the manner of Win32 over Qt's menu bars, popups and
// actions. One registry maps handles to widgets and keeps a record beside each action for what the
// action itself cannot hold; entries go when their widget or action is destroyed. Opening a popup
// sends the init-menu message to the owning window's handler, then has owner-drawn items measured;
// painting sends a draw message or draws a plain item. A popup finds its window through its own
// owner or through the menu bar above it, so the bar has to be attached before messages can
// arrive.
constexpr int kMenuColorIndex = 4;

// What the platform keeps for an item beyond what its action says.
struct ItemRecord {
    quint32 type = kTypeString; // without the separator flag, which is the action's
    quint32 id = 0;
    quint32 data = 0;
    bool checked = false;
    QString shortcut;
    int lastSelected = -1; // the selected state it was last drawn in
    QSize measured;        // an owner-drawn item's size at the last opening
};

// Widgets by handle and handles by widget.
struct HandleTable {
    // A QPointer, so that a lookup gives null for a widget already going, even before its entry is
    // removed. The reverse table uses the widget's address only as a key.
    QHash<Handle, QPointer<QWidget>> widgets;
    QHash<const QWidget *, Handle> handles;
};

struct Registry {
    // Windows and menus draw from one counter, so a window and a menu get different numbers: a
    // first window gets 0x100, a bar attached next 0x101. Counting starts above 0, which means no
    // handle.
    Handle next = 0x100;
    HandleTable windows;
    HandleTable menus;
    QHash<Handle, MessageHandler> handlers;
    QHash<Handle, Handle> barOfWindow;
    QHash<Handle, Handle> windowOfBar;
    QHash<const QAction *, ItemRecord> items;
    MessageRecorder *recorder = nullptr;
};

// Lives as long as the process: widgets may go after static destruction.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

ItemRecord &recordOf(const QAction *item)
{
    Registry &r = registry();
    auto it = r.items.find(item);
    if (it == r.items.end()) {
        it = r.items.insert(item, ItemRecord());
        // A later action may be created at the same address; if the record stayed, the newcomer
        // would inherit its id, data and check mark.
        QObject::connect(item, &QObject::destroyed, [item] { registry().items.remove(item); });
    }
    return it.value();
}

// A new handle for `widget` in one of the tables, forgotten when the widget
// goes; `forget(registry, handle)` tidies the rest then.
template <typename Forget>
Handle newHandle(HandleTable Registry::*table, QWidget *widget, Forget forget)
{
    Registry &r = registry();
    const Handle h = r.next++;
    (r.*table).widgets.insert(h, widget);
    (r.*table).handles.insert(widget, h);
    QObject::connect(widget, &QObject::destroyed, [table, h, widget, forget] {
        Registry &reg = registry();
        (reg.*table).widgets.remove(h);
        (reg.*table).handles.remove(widget);
        forget(reg, h);
    });
    return h;
}

Handle newMenuHandle(QWidget *menu)
{
    // Runs for bars and popups alike. A popup is not in windowOfBar, so take() gives 0 and nothing
    // more is done.
    return newHandle(&Registry::menus, menu, [](Registry &reg, Handle h) {
        if (const Handle window = reg.windowOfBar.take(h))
            reg.barOfWindow.remove(window);
    });
}

QAction *itemAt(Handle menu, int position)
{
    QWidget *w = menuOf(menu);
    if (!w || position < 0)
        return nullptr;
    const QList<QAction *> items = w->actions();
    return position < items.size() ? items.at(position) : nullptr;
}

QAction *findItem(Handle menu, unsigned item, bool byPosition)
{
    // A position too large for int turns negative in the cast, 0xFFFFFFFF into -1 for example, and
    // itemAt refuses it. The search by id below looks at this menu's own items, not into its
    // submenus.
    if (byPosition)
        return itemAt(menu, static_cast<int>(item));
    if (QWidget *w = menuOf(menu))
        for (QAction *a : w->actions())
            if (recordOf(a).id == item)
                return a;
    return nullptr;
}

quint32 stateOf(const QAction *item)
{
    quint32 state = 0;
    if (!item->isEnabled() || item->isSeparator())
        state |= kStateGrayed;
    if (recordOf(item).checked)
        state |= kStateChecked;
    return state;
}

// Tells the widget showing `item` that it changed, so that a popup lays
// itself out (and measures its items) again before it is next shown.
void itemChanged(QWidget *menu, QAction *item)
{
    // The record lies outside the QAction, so Qt sends no change event of its own when only the
    // record changes.
    QActionEvent e(QEvent::ActionChanged, item);
    QCoreApplication::sendEvent(menu, &e);
}

} // namespace

Handle windowHandle(QWidget *window)
{
    if (!window)
        return 0;
    if (const Handle h = registry().windows.handles.value(window))
        return h;
    return newHandle(&Registry::windows, window, [](Registry &reg, Handle h) {
        reg.handlers.remove(h);
        if (const Handle bar = reg.barOfWindow.take(h))
            reg.windowOfBar.remove(bar);
    });
}

QWidget *windowOf(Handle window)
{
    return registry().windows.widgets.value(window).data();
}

void setMessageHandler(QWidget *window, MessageHandler handler)
{
    const Handle h = windowHandle(window);
    if (h)
        registry().handlers.insert(h, std::move(handler));
}

// Calls the handler directly and returns its answer, or 0 when the window has none. The recorder
// notes the message first, handled or not, and copies single fields out of the measure or draw
// structure, because that structure lives only as long as the sender's call.
long sendMessage(Handle window, MenuMessage message, quint32 wparam, qintptr lparam)
{
    Registry &r = registry();
    if (MessageRecorder *rec = r.recorder) {
        MessageRecorder::Sent sent{.message = message, .window = window, .wparam = wparam};
        if (message == MenuMessage::MeasureItem)
            sent.itemdata = reinterpret_cast<const MeasureItem *>(lparam)->itemdata;
        if (message == MenuMessage::DrawItem) {
            const auto *d = reinterpret_cast<const DrawItem *>(lparam);
            sent.itemdata = d->itemdata;
            sent.itemstate = d->itemstate;
            sent.itemaction = d->itemaction;
        }
        rec->m_sent.append(sent);
    }
    const auto it = r.handlers.constFind(window);
    if (it == r.handlers.constEnd() || !it.value())
        return 0;
    // A copy: the handler may replace itself.
    const MessageHandler handler = it.value();
    return handler(message, wparam, lparam);
}

// Recorders nest: the newest one takes the messages, and its destructor puts back the one before
// it. They must therefore be destroyed in the reverse order of their construction.
MessageRecorder::MessageRecorder() : m_previous(registry().recorder)
{
    registry().recorder = this;
}

MessageRecorder::~MessageRecorder()
{
    registry().recorder = m_previous;
}

Handle attachMenuBar(QWidget *window, QMenuBar *bar)
{
    const Handle w = windowHandle(window);
    if (!w || !bar)
        return 0;
    Registry &r = registry();
    Handle h = r.menus.handles.value(bar);
    if (!h)
        h = newMenuHandle(bar);
    // Popups of a replaced bar must no longer find this window. When the same bar is attached
    // again, this removes its own entry, so it has to come before the inserts below.
    if (const Handle old = r.barOfWindow.value(w))
        r.windowOfBar.remove(old);
    r.barOfWindow.insert(w, h);
    r.windowOfBar.insert(h, w);
    return h;
}

Handle menuHandle(const QWidget *menu)
{
    return menu ? registry().menus.handles.value(menu) : 0;
}

QWidget *menuOf(Handle menu)
{
    return registry().menus.widgets.value(menu).data();
}

// Splits at the first tab: "Open\tCtrl+O" gives the action "Open" and the record "Ctrl+O". A text
// without a tab clears any earlier shortcut.
void setItemText(QAction *item, const QString &text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    recordOf(item).shortcut = tab < 0 ? QString() : text.mid(tab + 1);
    item->setText(tab < 0 ? text : text.left(tab));
}

QString itemText(const QAction *item)
{
    const QString &shortcut = recordOf(item).shortcut;
    return shortcut.isEmpty() ? item->text() : item->text() + QLatin1Char('\t') + shortcut;
}

// The mark is kept in the record and not in the action's checked state, since a checkable QAction
// flips by itself when triggered. Here it changes only when it is set.
void setItemChecked(QAction *item, bool checked)
{
    recordOf(item).checked = checked;
}

bool isItemChecked(const QAction *item)
{
    return recordOf(item).checked;
}

Handle GetMenu(Handle window)
{
    return registry().barOfWindow.value(window);
}

Handle GetSubMenu(Handle menu, int position)
{
    QAction *a = itemAt(menu, position);
    return a ? menuHandle(a->menu<QMenu *>()) : 0;
}

int GetMenuItemCount(Handle menu)
{
    QWidget *w = menuOf(menu);
    return w ? static_cast<int>(w->actions().size()) : -1;
}

// The text is shortened from the end until it fits: with maxCount 5, "Open\tCtrl+O" comes back as
// "Open" and the result is 4, at one byte per ASCII character. A separator, or a maxCount of 1 or
// less, gives an empty text and 0.
int GetMenuStringA(Handle menu, unsigned item, QString *text, int maxCount, unsigned flags)
{
    QAction *a = findItem(menu, item, flags & kByPosition);
    if (!a || !text)
        return 0;
    QString full = a->isSeparator() ? QString() : itemText(a);
    // At most maxCount - 1 bytes, as a byte buffer of that size holds.
    while (!full.isEmpty() && vr::byteLength(full) > maxCount - 1)
        full.chop(1);
    *text = full;
    return vr::byteLength(full);
}

bool GetMenuItemInfoA(Handle menu, unsigned item, bool byPosition, MenuItemInfo *info)
{
    QAction *a = findItem(menu, item, byPosition);
    if (!a || !info || info->cbsize != sizeof(MenuItemInfo))
        return false;
    const ItemRecord &r = recordOf(a);
    if (info->fmask & kMaskState)
        info->fstate = stateOf(a);
    if (info->fmask & kMaskId)
        info->wid = r.id;
    if (info->fmask & kMaskSubmenu)
        info->hsubmenu = menuHandle(a->menu<QMenu *>());
    if (info->fmask & kMaskType) {
        info->ftype = r.type | (a->isSeparator() ? kTypeSeparator : 0);
        if (info->dwtypedata == 0)
            info->cch = a->isSeparator() ? 0 : static_cast<quint32>(vr::byteLength(itemText(a)));
    }
    if (info->fmask & kMaskData)
        info->dwitemdata = r.data;
    return true;
}

bool SetMenuItemInfoA(Handle menu, unsigned item, bool byPosition, const MenuItemInfo *info)
{
    QAction *a = findItem(menu, item, byPosition);
    if (!a || !info || info->cbsize != sizeof(MenuItemInfo))
        return false;
    ItemRecord &r = recordOf(a);
    bool changed = false;
    const auto set = [&changed](auto &field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    if (info->fmask & kMaskState) {
        set(r.checked, (info->fstate & kStateChecked) != 0);
        // Equality means a mismatch here, as one side says enabled and the other greyed: an
        // enabled item with the grey flag compares true with true and is switched off.
        if (a->isEnabled() == ((info->fstate & (kStateGrayed | kStateDisabled)) != 0))
            a->setEnabled(!a->isEnabled());
    }
    if (info->fmask & kMaskId)
        set(r.id, info->wid);
    if (info->fmask & kMaskType) {
        set(r.type, info->ftype & ~kTypeSeparator);
        a->setSeparator((info->ftype & kTypeSeparator) != 0);
    }
    if (info->fmask & kMaskData)
        set(r.data, info->dwitemdata);
    // Only record fields count as changed; setEnabled and setSeparator make the action notify its
    // widgets itself.
    if (changed)
        itemChanged(menuOf(menu), a);
    return true;
}

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent)
{
    m_handle = newMenuHandle(this);
    setStyle(popupStyle());
    // Every native item keeps its place, separators too.
    setSeparatorsCollapsible(false);
    connect(this, &QMenu::aboutToShow, this, &PopupMenu::aboutToOpen);
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::setOwner(QWidget *window)
{
    m_owner = vr::menus::windowHandle(window);
}

// For a nested popup, menuAction() is the item's action that setMenu was called on, so its
// associated objects include the popup above. The search climbs from there, popup by popup, until
// it meets a bar listed in windowOfBar. It returns 0 when the popup hangs from no attached bar and
// no popup above has an owner.
Handle PopupMenu::owner() const
{
    if (m_owner)
        return m_owner;
    // The window whose menu bar holds this popup, directly or through the
    // popups above it.
    const Registry &r = registry();
    for (QObject *o : menuAction()->associatedObjects()) {
        if (const Handle window = r.windowOfBar.value(menuHandle(qobject_cast<QWidget *>(o))))
            return window;
        if (auto *above = qobject_cast<PopupMenu *>(o))
            if (const Handle window = above->owner())
                return window;
    }
    return 0;
}

void PopupMenu::aboutToOpen()
{
    m_surface = QImage();
    prepare();
    // A popup of a menu bar: the bar is initialised; a window's own popup
    // (its system menu): that popup; a nested popup: nothing.
    Handle window = m_owner;
    Handle menu = m_owner ? m_handle : 0;
    const Registry &r = registry();
    for (QObject *o : menuAction()->associatedObjects()) {
        const Handle bar = menuHandle(qobject_cast<QMenuBar *>(o));
        if (const Handle owner = r.windowOfBar.value(bar)) {
            window = owner;
            menu = bar;
            break;
        }
    }
    // The message carries the bar's handle, not that of the popup being opened. A nested popup
    // without an owner leaves menu at 0, so no message is sent.
    if (menu)
        sendMessage(window, MenuMessage::InitMenu, menu, 0);
    // Comes after the message because the handler may change item types, ids or data through
    // SetMenuItemInfoA, and measuring reads them.
    measureItems();
}

void PopupMenu::measureItems()
{
    // Every owner-drawn item is measured as the menu opens, after the
    // init-menu message; the menu lays itself out again when a size changed.
    QAction *changed = nullptr;
    for (QAction *item : actions()) {
        ItemRecord &r = recordOf(item);
        if (!(r.type & kTypeOwnerDraw))
            continue;
        // The record starts with the plain size, so a window that leaves the message unanswered
        // still gets a usable item.
        const QSize plain = plainItemSize(itemText(item), item->isSeparator(), item->menu<QMenu *>() != nullptr);
        MeasureItem record;
        record.itemid = r.id;
        record.itemwidth = static_cast<quint32>(plain.width());
        record.itemheight = static_cast<quint32>(plain.height());
        record.itemdata = r.data;
        sendMessage(owner(), MenuMessage::MeasureItem, 0, reinterpret_cast<qintptr>(&record));
        // The fields are unsigned, so a negative answer arrives as a huge number; read as signed,
        // 0xFFFFFFFF is -1 and becomes 0.
        const int width = std::max(0, static_cast<qint32>(record.itemwidth));
        const int height = std::max(0, static_cast<qint32>(record.itemheight));
        // The check mark column is added to the width asked for: an answer of 100 gives 113.
        const QSize size(width + vr::gdi::GetSystemMetrics(vr::gdi::MetricMenuCheckWidth), height);
        if (size != r.measured) {
            r.measured = size;
            changed = item;
        }
    }
    // One notice is enough, whichever item it names, since it makes the whole popup lay itself out
    // again.
    if (changed)
        itemChanged(this, changed);
}

void PopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    // The style finds the item it measures or paints by this.
    option->styleObject = const_cast<QAction *>(action);
}

QSize PopupMenu::itemSize(const QAction *item, const QSize &plain) const
{
    const ItemRecord &r = recordOf(item);
    return ((r.type & kTypeOwnerDraw) && r.measured.isValid()) ? r.measured : plain;
}

void PopupMenu::paintItem(const QAction *item, const QStyleOptionMenuItem &option, QPainter *painter)
{
    // Items are painted on the popup's own surface, which keeps its pixels
    // from one paint to the next, as a window of the platform does: what an
    // item does not paint (the icon column under a highlight, a disabled
    // item's highlight) shows what was painted there before. The surface
    // starts in the menu colour at every opening.
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        m_surface.fill(vr::gdi::toColor(vr::gdi::GetSysColor(kMenuColorIndex)));
    }
    ItemRecord &r = recordOf(item);
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    // Items are described relative to the inside of the frame, and the device context gets the
    // frame as its origin to match. With a frame of 3, an item at (3, 3) of 120 by 19 becomes the
    // rectangle 0, 0, 120, 19. Right and bottom are exclusive, hence left plus width and not
    // QRect::right(), which is one less.
    const QRect box = option.rect.translated(-frame, -frame);
    const vr::gdi::Rect rc{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    const bool selected = option.state & QStyle::State_Selected;
    {
        // The block ends this painter before the surface is copied to the widget below.
        QPainter surface(&m_surface);
        surface.setClipRect(option.rect);
        const vr::gdi::Handle hdc = vr::gdi::createDC(&surface, QPoint(frame, frame));
        if (r.type & kTypeOwnerDraw) {
            DrawItem record;
            record.itemid = r.id;
            // Asks for a selection change only when the item was drawn before in the other state.
            // A first draw (lastSelected is -1) or a repaint in the same state asks for the entire
            // item.
            record.itemaction = (r.lastSelected >= 0 && r.lastSelected != int(selected)) ? kDrawSelect : kDrawEntire;
            record.itemstate = (selected ? kItemSelected : 0)
                | (stateOf(item) & kStateGrayed ? kItemGrayed | kItemDisabled : 0) | (r.checked ? kItemChecked : 0);
            record.hwnditem = m_handle;
            record.hdc = hdc;
            record.rcitem = rc;
            record.itemdata = r.data;
            sendMessage(owner(), MenuMessage::DrawItem, 0, reinterpret_cast<qintptr>(&record));
            // Drawn after the handler has returned, so that the handler's background does not
            // cover the arrow.
            if (item->menu<QMenu *>())
                drawSubmenuArrow(hdc, rc, selected);
        } else {
            drawPlainItem(hdc, rc, itemText(item), item->isSeparator(), item->isEnabled(), r.checked, selected,
                          item->menu<QMenu *>() != nullptr);
        }
        vr::gdi::DeleteDC(hdc);
    }
    r.lastSelected = selected;
    painter->drawImage(option.rect, m_surface, option.rect);
}

} // namespace vr::menus
