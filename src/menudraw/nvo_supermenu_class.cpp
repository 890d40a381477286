// SPDX-License-Identifier: MIT
// The renderer's life cycle, registration, look-ups and icons; measuring is
// in nvo_supermenu_class_measure.cpp, painting in nvo_supermenu_class_paint.cpp.
#include "menudraw/nvo_supermenu_class.h"

#include "menudraw/nvo_supermenu_calls.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/value/Text.h"

#include <QMenuBar>

using namespace menudraw::calls;

// Makes a window's menu items owner-drawn and records them in ist_menuinfo, a table of texts,
// shortcuts, levels, icons and menu objects. of_registerwindow finds the menu, and of_registermenu
// descends through its submenus. A native item's data field carries the itemid of its row, which
// leads from the item back to the table. lpmenuiteminfo is one shared record: each readitem
// overwrites it, so use its contents before reading another item or entering a submenu. Rows count
// from 1, and a look-up returns 0 when nothing matches.
nvo_supermenu_class::nvo_supermenu_class()
{
    // The constructor event.
    if (color_start == 0)
        color_start = getsyscolor(color_highlight);
    // 0 counts as unset for both colours, so a starting value of black is replaced too.
    if (color_end == 0)
        color_end = getsyscolor(color_menu);
}

nvo_supermenu_class::~nvo_supermenu_class()
{
    // The destructor event. An icon of -1 was never loaded.
    for (ust_menuinfo &row : ist_menuinfo) {
        if (row.hicon != 0 && static_cast<qint32>(row.hicon) != -1)
            destroyicon(row.hicon);
        // Set just for rows whose menu object came from newmenuobject. The other rows point to
        // objects of the window's own menu, which are not freed here.
        row.ownedmenu.reset();
    }
}

qint32 nvo_supermenu_class::getmenu(qint32 hwnd)
{
    return static_cast<qint32>(menus::GetMenu(hwnd));
}

qint32 nvo_supermenu_class::getsystemmenu(qint32 hwnd, bool brevert)
{
    return static_cast<qint32>(menus::GetSystemMenu(hwnd, brevert));
}

// Looks the menu up anew at each call. Null before a window is registered, and when the window's
// menu is not a QMenuBar.
QMenuBar *nvo_supermenu_class::registeredMenuBar() const
{
    return iw_win ? qobject_cast<QMenuBar *>(menus::menuOf(getmenu(il_winhandle))) : nullptr;
}

// position counts from 0. The text pointer and length are cleared because the text is fetched
// separately by readtext; a stale pointer here would be handed to the call.
void nvo_supermenu_class::readitem(qint32 hmenu, int position, quint32 mask)
{
    lpmenuiteminfo.cbsize = 44;
    lpmenuiteminfo.fmask = mask;
    lpmenuiteminfo.dwtypedata = 0;
    lpmenuiteminfo.cch = 0;
    getmenuiteminfo(hmenu, position, true, lpmenuiteminfo);
}

// Judges the item last read by readitem. Both signs are needed: data without the flag may come
// from an item whose type was reset, and the flag without data leads to no row.
bool nvo_supermenu_class::isconverted() const
{
    return lpmenuiteminfo.dwitemdata != 0
        && of_containselement(static_cast<qint32>(lpmenuiteminfo.ftype), static_cast<qint32>(mf_ownerdraw));
}

QString nvo_supermenu_class::readtext(qint32 hmenu, int position) const
{
    // The string is made 255 characters long beforehand to give the call room to write.
    QString ls_menutext(255, QLatin1Char(' '));
    getmenustring(hmenu, position, ls_menutext, 255, mf_byposition);
    return ls_menutext;
}

// The new object waits in im_unclaimed until of_add moves it into its row. Pass the returned
// pointer to of_add before calling this again, or the second call destroys the first object.
vr::MenuObject *nvo_supermenu_class::newmenuobject()
{
    im_unclaimed = std::make_unique<vr::MenuObject>(vr::MenuObject::Kind::Item, QString(), QString(), QString(), nullptr);
    return im_unclaimed.get();
}

void nvo_supermenu_class::of_registerwindow(vr::Window *aw_win)
{
    // Handle and window are stored before the menu is checked, so they are remembered even for a
    // window without a menu.
    il_winhandle = static_cast<qint32>(menus::windowHandle(aw_win));
    iw_win = aw_win;
    const qint32 hmenu = getmenu(il_winhandle);
    vr::MenuObject *smenu = vr::MenuObject::ofWindow(aw_win);
    if (hmenu == 0)
        return;
    // false asks for the system menu as it stands; true would reset it. The handle is passed down
    // so that the walk can recognise this menu among the items.
    const qint32 ll_hsysmenu = getsystemmenu(il_winhandle, false);
    of_registermenu(smenu, 0, hmenu, ll_hsysmenu);
}

// Walks the menu objects and the native items side by side, so li_itempos must stay in step with
// the native positions. Level 0 is the menu bar: its items get no row and no owner-draw flag, but
// their submenus are entered at level 1. Registering again leaves converted items as they are.
void nvo_supermenu_class::of_registermenu(vr::MenuObject *am_menu, qint16 ai_level, qint32 al_hmenu,
                                          qint32 al_hsysmenu)
{
    if (al_hmenu < 1 || !am_menu)
        return;
    int li_itempos = 0;
    const QList<vr::MenuObject *> children = am_menu->item();
    for (vr::MenuObject *child : children) {
        // A hidden child takes no native position. With A, hidden B and C, C is number 2 and is
        // read at position 1.
        if (!child->isVisible())
            continue;
        ++li_itempos;
        qint32 hsubmenu = getsubmenu(al_hmenu, li_itempos - 1);
        // The system menu can sit among the bar's items without a child of its own; stepping over
        // it brings the child back to its own native item.
        if (hsubmenu == al_hsysmenu) {
            ++li_itempos;
            hsubmenu = getsubmenu(al_hmenu, li_itempos - 1);
        }
        if (child->text() == kSeparator)
            child->setEnabled(false);
        if (ai_level > 0) {
            readitem(al_hmenu, li_itempos - 1, fmask_typedata);
            if (!isconverted()) {
                // The owner-draw flag is set as a flag: an item that has it
                // keeps its type.
                lpmenuiteminfo.ftype |= mf_ownerdraw;
                lpmenuiteminfo.fmask = fmask_typedata;
                int li_row = 0;
                // The item was registered before but has lost its owner-draw flag. Its old row is
                // used again, so no second one is added.
                if (lpmenuiteminfo.dwitemdata != 0)
                    li_row = of_find_byid(static_cast<qint32>(lpmenuiteminfo.dwitemdata));
                if (li_row > 0) {
                    lpmenuiteminfo.dwitemdata = rowAt(li_row).itemid;
                    setmenuiteminfo(al_hmenu, li_itempos - 1, true, lpmenuiteminfo);
                } else {
                    // The native item and the new row must get the same number, since it is the
                    // link between them.
                    ++ii_num;
                    lpmenuiteminfo.dwitemdata = static_cast<quint32>(ii_num);
                    setmenuiteminfo(al_hmenu, li_itempos - 1, true, lpmenuiteminfo);
                    of_add(ii_num, child->text(), child, ai_level);
                }
            }
        }
        // Done for converted items too, so that new entries in a known submenu are still found.
        if (hsubmenu != 0)
            of_registermenu(child, static_cast<qint16>(ai_level + 1), hsubmenu, al_hsysmenu);
    }

    // Native items beyond the children (those the system adds to a popup):
    // registered when there are at least two of them, the last first.
    const int li_count = getmenuitemcount(al_hmenu);
    // With 3 children, 4 native items fail the test (3 < 3), while 5 pass it (3 < 4) and items 5
    // and 4 are handled.
    if (li_itempos < li_count - 1 && ai_level > 0) {
        for (int li_index = li_count; li_index >= li_itempos + 1; --li_index) {
            readitem(al_hmenu, li_index - 1, fmask_statetypedata);
            if (isconverted())
                continue;
            const QString ls_menutext = readtext(al_hmenu, li_index - 1);
            lpmenuiteminfo.fmask = fmask_typedata;
            lpmenuiteminfo.ftype |= mf_ownerdraw;
            // Searched by text, as no child stands for these items. Items with equal text share a
            // row: once a separator has added one with an empty name, the next empty text finds
            // it.
            const int li_row = of_find_byname(ls_menutext);
            if (li_row > 0) {
                ust_menuinfo &row = rowAt(li_row);
                lpmenuiteminfo.dwitemdata = row.itemid;
                if (row.menupt)
                    row.menupt->setChecked(lpmenuiteminfo.fstate == mf_checked);
                setmenuiteminfo(al_hmenu, li_index - 1, true, lpmenuiteminfo);
            } else {
                ++ii_num;
                vr::MenuObject *m_temp = newmenuobject();
                // An empty text is taken as a separator. The object gets the "-" mark, but the row
                // keeps the empty name, by which later look-ups find it.
                if (ls_menutext.isEmpty()) {
                    m_temp->setEnabled(false);
                    m_temp->setText(kSeparator);
                } else {
                    m_temp->setText(ls_menutext);
                    m_temp->setChecked(lpmenuiteminfo.fstate == mf_checked);
                }
                of_add(ii_num, ls_menutext, m_temp, ai_level);
                lpmenuiteminfo.dwitemdata = static_cast<quint32>(ii_num);
                setmenuiteminfo(al_hmenu, li_index - 1, true, lpmenuiteminfo);
            }
        }
    }
}

// Registers from the native items alone, without a tree of menu objects: texts and states come
// from the items themselves. Unlike the other overload it also revisits converted items and copies
// their present state to their menu objects.
void nvo_supermenu_class::of_registermenu(qint16 ai_level, qint32 al_hmenu, qint32 al_hsysmenu)
{
    if (al_hmenu < 1)
        return;
    // Reads the shared record, so it must follow a readitem that asked for the state. A state of 9
    // gives checked and disabled, 0 gives unchecked and enabled.
    const auto fromState = [this](vr::MenuObject *m) {
        const auto state = static_cast<qint32>(lpmenuiteminfo.fstate);
        m->setChecked(of_containselement(state, static_cast<qint32>(mf_checked)));
        m->setEnabled(!of_containselement(state, static_cast<qint32>(mf_grayed)));
    };
    const int li_count = getmenuitemcount(al_hmenu);
    for (int li_index = 1; li_index <= li_count; ++li_index) {
        qint32 hsubmenu = getsubmenu(al_hmenu, li_index - 1);
        if (hsubmenu == al_hsysmenu) {
            ++li_index;
            hsubmenu = getsubmenu(al_hmenu, li_index - 1);
        }
        if (ai_level > 0) {
            readitem(al_hmenu, li_index - 1, fmask_statetypedata);
            if (!isconverted()) {
                const QString ls_menutext = readtext(al_hmenu, li_index - 1);
                lpmenuiteminfo.fmask = fmask_typedata;
                lpmenuiteminfo.ftype |= mf_ownerdraw;
                // An item that still carries data is found by its id even if its text has changed;
                // one without data can be matched by text alone.
                const int li_row = lpmenuiteminfo.dwitemdata > 0
                    ? of_find_byid(static_cast<qint32>(lpmenuiteminfo.dwitemdata))
                    : of_find_byname(ls_menutext);
                if (li_row > 0) {
                    ust_menuinfo &row = rowAt(li_row);
                    lpmenuiteminfo.dwitemdata = row.itemid;
                    if (vr::MenuObject *m = row.menupt) {
                        // A separator keeps its "-", because the native text may be empty and
                        // would wipe out the mark.
                        if (m->text() != kSeparator)
                            m->setText(ls_menutext);
                        fromState(m);
                    }
                    setmenuiteminfo(al_hmenu, li_index - 1, true, lpmenuiteminfo);
                } else {
                    ++ii_num;
                    vr::MenuObject *m_temp = newmenuobject();
                    m_temp->setText(ls_menutext.isEmpty() ? kSeparator : ls_menutext);
                    fromState(m_temp);
                    of_add(ii_num, ls_menutext, m_temp, ai_level);
                    lpmenuiteminfo.dwitemdata = static_cast<quint32>(ii_num);
                    setmenuiteminfo(al_hmenu, li_index - 1, true, lpmenuiteminfo);
                }
            } else {
                const int li_row = of_find_byid(static_cast<qint32>(lpmenuiteminfo.dwitemdata));
                if (li_row > 0)
                    if (vr::MenuObject *m = rowAt(li_row).menupt)
                        fromState(m);
            }
        }
        if (hsubmenu != 0)
            of_registermenu(static_cast<qint16>(ai_level + 1), hsubmenu, al_hsysmenu);
    }
}

// Splits the text at the tab and returns the new row's number. For "Open", tab, "Ctrl+O" the tab
// is character 5, counted from 1: left(4) gives "Open" and mid(5) gives "Ctrl+O". Without a tab
// the whole text is the name.
int nvo_supermenu_class::of_add(qint32 al_itemid, QString as_text, vr::MenuObject *am_menu, qint16 ai_level)
{
    const int li_pos = vr::pos(as_text, kTab);
    QString ls_shortcutkey;
    if (li_pos >= 1) {
        ls_shortcutkey = as_text.mid(li_pos);
        as_text = as_text.left(li_pos - 1);
    }
    ust_menuinfo row;
    row.itemid = static_cast<quint32>(al_itemid);
    row.itemname = as_text;
    row.shortcutkey = ls_shortcutkey;
    row.menupt = am_menu;
    row.level = ai_level;
    row.hicon = 0;
    // The row takes ownership just when the object is the one waiting from newmenuobject; an
    // object of the window's menu stays with its owner.
    if (im_unclaimed && im_unclaimed.get() == am_menu)
        row.ownedmenu = std::move(im_unclaimed);
    // The local row is emptied by the move, so the icon below is set through rowAt.
    ist_menuinfo.push_back(std::move(row));
    const int li_newpos = rowCount();
    if (am_menu && !am_menu->toolbarItemName().isEmpty())
        rowAt(li_newpos).hicon = static_cast<quint32>(of_geticonhandle(am_menu->toolbarItemName()));
    return li_newpos;
}

// Ids are handed out in the order rows are added, so row number and id normally agree and one
// comparison is enough. Otherwise the table is searched. With 5 rows, id 3 is tried directly,
// while id 5 fails the "less than" test and is found by the loop.
int nvo_supermenu_class::of_find_byid(qint32 al_itemid) const
{
    if (al_itemid <= 0)
        return 0;
    const int n = rowCount();
    const auto id = static_cast<quint32>(al_itemid);
    if (al_itemid < n && row(al_itemid).itemid == id)
        return al_itemid;
    for (int i = 1; i <= n; ++i)
        if (row(i).itemid == id)
            return i;
    return 0;
}

// Rows store names without their shortcut, so that part is cut off here as well. Outer blanks are
// ignored, case counts, and the first of several equal names wins.
int nvo_supermenu_class::of_find_byname(QString as_itemname) const
{
    const int li_pos = vr::pos(as_itemname, kTab);
    if (li_pos > 0)
        as_itemname = as_itemname.left(li_pos - 1);
    const QString name = vr::trimBlanks(as_itemname);
    for (int i = 1; i <= rowCount(); ++i)
        if (vr::trimBlanks(row(i).itemname) == name)
            return i;
    return 0;
}

// Compares the class name of the row's menu object, which does not depend on the text shown. Rows
// without an object are passed over.
int nvo_supermenu_class::of_find_bymenuid(const QString &as_itemname) const
{
    for (int i = 1; i <= rowCount(); ++i) {
        const vr::MenuObject *m = row(i).menupt;
        if (m && m->className() == as_itemname)
            return i;
    }
    return 0;
}

void nvo_supermenu_class::of_setmenuicon(const QString &as_type, const QString &as_itemname, const QString &as_icon)
{
    const QString type = as_type.toUpper();
    const int li_row = (type == QLatin1String("BYID") || type == QLatin1String("ID")) ? of_find_bymenuid(as_itemname)
                                                                                      : of_find_byname(as_itemname);
    // The first icon stays: replacing it would lose a handle that nobody destroys. A stored -1
    // also counts as set, so the load is not tried again. The item must already be registered, or
    // nothing happens.
    if (li_row != 0 && rowAt(li_row).hicon == 0)
        rowAt(li_row).hicon = static_cast<quint32>(of_geticonhandle(as_icon));
}

// Takes over the bitmap and deletes it; the caller must not use it afterwards. The icon returned
// belongs to the caller.
qint32 nvo_supermenu_class::bitmaptoicon(qint32 hbitmap) const
{
    const quint32 himl = imagelist_create(16, 16, 0x21, 4, 4);
    // The colour of the bitmap's top left pixel becomes transparent, so a picture needs its
    // background colour in that corner.
    const qint32 index = imagelist_addmasked(himl, hbitmap, of_getmaskcolor(hbitmap));
    const quint32 hicon = imagelist_geticon(himl, index, 1);
    imagelist_destroy(himl);
    deleteobject(hbitmap);
    return static_cast<qint32>(hicon);
}

// The name decides the source: ".ico" or ".bmp" anywhere in it, in any case, means a file, and "!"
// a stock picture. Other names give 0, no icon.
qint32 nvo_supermenu_class::of_geticonhandle(const QString &as_iconname)
{
    const QString lower = as_iconname.toLower();
    if (lower.contains(QLatin1String(".ico")))
        return static_cast<qint32>(loadimage(0, as_iconname, image_icon, 0, 0, lr_loadfromfile + lr_defaultsize));
    // Loaded at 16 by 16 to fit the image list in bitmaptoicon.
    if (lower.contains(QLatin1String(".bmp")))
        return bitmaptoicon(static_cast<qint32>(loadimage(0, as_iconname, image_bitmap, 16, 16, lr_loadfromfile)));
    if (!as_iconname.contains(QLatin1Char('!')))
        return 0;
    vr::Environment env;
    if (vr::getEnvironment(env) != 1) {
        // The alert is shown once, not for every icon.
        if (!ib_tipshown) {
            ib_tipshown = true;
            vr::messageBox(QStringLiteral("TIP"), QStringLiteral("Failed to read the run-time environment."));
        }
        // Unlike 0, this is stored as a mark in the row: hasIcon reads it as no icon, and the
        // destructor skips it.
        return -1;
    }
    const quint32 hmodule = loadlibrary(gdi::stockModuleName(env.majorRevision));
    // Set by of_getstockicon: 0 for a bitmap, which must be converted, and 1 for an icon, which is
    // loaded directly.
    qint16 li_kind = 0;
    const qint32 li_id = of_getstockicon(as_iconname, li_kind);
    qint32 hicon = 0;
    if (li_id > 0 && li_kind == 0)
        hicon = bitmaptoicon(static_cast<qint32>(loadbitmap(hmodule, li_id)));
    else if (li_id > 0 && li_kind == 1)
        hicon = static_cast<qint32>(loadimage(hmodule, li_id, image_icon, 0, 0, lr_defaultsize));
    // The module must stay loaded until the picture has been taken from it.
    freelibrary(hmodule);
    return hicon;
}

// A bitmap is preferred; the icon table is asked when there is none. The caller accepts just an id
// above 0, so the -1 for an empty name, which leaves ai_imagetype unchanged, loads nothing.
qint32 nvo_supermenu_class::of_getstockicon(const QString &as_stockbitmap, qint16 &ai_imagetype) const
{
    if (as_stockbitmap.isEmpty())
        return -1;
    const qint32 bitmap = gdi::stockPictureBitmapId(as_stockbitmap);
    if (bitmap > 0) {
        ai_imagetype = 0;
        return bitmap;
    }
    ai_imagetype = 1;
    return gdi::stockPictureIconId(as_stockbitmap);
}

// Reads the pixel at (0, 0) through a temporary memory context, since a bitmap can be read by
// GetPixel only while selected into one. Returns -1 if a context cannot be made.
qint32 nvo_supermenu_class::of_getmaskcolor(qint32 al_bitmaphandle) const
{
    const quint32 hdc = createdc(QStringLiteral("DISPLAY"), QString(), QString(), nullptr);
    if (hdc == 0)
        return -1;
    const quint32 memdc = createcompatibledc(hdc);
    if (memdc == 0) {
        deletedc(hdc);
        return -1;
    }
    const quint32 hold = selectobject(memdc, al_bitmaphandle);
    const qint32 ll_color = getpixel(memdc, 0, 0);
    // The old bitmap goes back first: bitmaptoicon deletes this one later, and a bitmap still
    // selected in a context cannot be deleted.
    selectobject(memdc, hold);
    deletedc(memdc);
    deletedc(hdc);
    return ll_color;
}
