// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class QMenuBar;
namespace vr {
class MenuObject;
class Window;
} // namespace vr

// The owner-drawn menu renderer. It has no window of its own; the
// application holds its one instance (inv_supermenu), and the frame sets its
// four properties, registers itself and hands it its menu messages.
//
// Registration turns every item below the menu bar of the registered
// window's menus, and of its system menu, into an owner-drawn native item
// and keeps one row for it in the item registry; the native item's item data
// is the row's id. The measure and draw messages of those items come back
// here: measuring gives every item the menu-bar height plus 3 (a separator a
// third of it) and the width of its text in the system font plus the icon
// and check-mark column; painting draws the item's background in one of
// five background styles, or its highlight in one of eleven menu styles, and
// its check mark or icon, its text and its right-aligned shortcut text, all
// in the native drawing calls of runtime/gdi/Gdi.h. The menu bar's own items
// keep their native look.
//
// The registry only grows: registering the same menus again adds no row, so
// it does not grow with the number of openings. Rows refer to the frame's
// menu objects without owning them; the objects the renderer makes for
// native items that no menu object stands for (the system menu's), and the
// icons of the rows, are the renderer's and go with it. Every pen and brush
// a routine makes is deleted by that routine.
class nvo_supermenu_class {
public:
    // Menu styles (the highlighted item).
    static constexpr qint16 style_normal = 1;
    static constexpr qint16 style_office2k = 2;
    static constexpr qint16 style_style3 = 3;
    static constexpr qint16 style_gradient = 4;
    static constexpr qint16 style_vgradient = 5;
    static constexpr qint16 style_vheadergradient = 6;
    static constexpr qint16 style_vedgegradient = 7;
    static constexpr qint16 style_officexp = 8;
    static constexpr qint16 style_officexp2 = 9;
    static constexpr qint16 style_terminal_xp = 10;
    static constexpr qint16 style_color_infobk = 11;
    // Background styles (the items that are not highlighted).
    static constexpr qint16 style_bknormal = 0;
    static constexpr qint16 style_bkwhite = 1;
    static constexpr qint16 style_bkgray = 2;
    static constexpr qint16 style_bkgray_xp = 3;
    static constexpr qint16 style_bkamb = 4;

    // The records of the native calls, in their native layout.
    struct tagrect {
        qint32 left = 0;
        qint32 top = 0;
        qint32 right = 0;
        qint32 bottom = 0;
    };
    struct measureitemstruct {
        qint32 ctltype = 0;
        qint32 ctlid = 0;
        qint32 itemid = 0;
        qint32 itemwidth = 0;
        qint32 itemheight = 0;
        qint32 itemdata = 0;
    };
    struct zdrawitemstruct {
        qint32 ctltype = 0;
        qint32 ctlid = 0;
        qint32 itemid = 0;
        qint32 itemaction = 0;
        qint32 itemstate = 0;
        qint32 hwnditem = 0;
        qint32 hdc = 0;
        tagrect rcitem;
        qint32 itemdata = 0;
    };
    struct textsize {
        qint32 l_cx = 0;
        qint32 l_cy = 0;
    };
    struct menuiteminfoa {
        quint32 cbsize = 0;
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

    // One registry row.
    struct ust_menuinfo {
        quint32 itemid = 0;
        // The item's text before its first tab; its text after it.
        QString itemname;
        QString shortcutkey;
        // The menu object that stands for the item: the frame's own, only
        // referred to (null once the frame destroyed it), or one the renderer
        // made (and owns, in ownedmenu).
        QPointer<vr::MenuObject> menupt;
        // The item's icon, 0 for none; -1 when the run-time environment could
        // not be read for its stock picture.
        quint32 hicon = 0;
        qint16 level = 0;
        std::unique_ptr<vr::MenuObject> ownedmenu;
    };

    // Created with the application's globals: the gradient colours start as
    // the system's highlight and menu colours.
    nvo_supermenu_class();
    // Destroys every row's icon and the menu objects the renderer made.
    ~nvo_supermenu_class();
    nvo_supermenu_class(const nvo_supermenu_class &) = delete;
    nvo_supermenu_class &operator=(const nvo_supermenu_class &) = delete;

    // The four properties, read again at every paint.
    qint16 menustyle = style_normal;
    qint16 menubkstyle = style_bknormal;
    qint32 color_start = 0;
    qint32 color_end = 0;

    // Registration.
    void of_registerwindow(vr::Window *aw_win);
    // The walk of a menu object tree beside the native menu built from it
    // (level 0 for a menu bar), skipping the system menu `al_hsysmenu` where
    // it stands in the menu.
    void of_registermenu(vr::MenuObject *am_menu, qint16 ai_level, qint32 al_hmenu, qint32 al_hsysmenu);
    // The walk of a native menu that no menu object stands for.
    void of_registermenu(qint16 ai_level, qint32 al_hmenu, qint32 al_hsysmenu);
    // Appends a row; its position.
    int of_add(qint32 al_itemid, QString as_text, vr::MenuObject *am_menu, qint16 ai_level);

    // Look-ups: the row's position (from 1), 0 when there is none.
    int of_find_byid(qint32 al_itemid) const;
    int of_find_byname(QString as_itemname) const;
    int of_find_bymenuid(const QString &as_itemname) const;
    // Icons.
    void of_setmenuicon(const QString &as_type, const QString &as_itemname, const QString &as_icon);
    qint32 of_geticonhandle(const QString &as_iconname);
    qint32 of_getstockicon(const QString &as_stockbitmap, qint16 &ai_imagetype) const;
    qint32 of_getmaskcolor(qint32 al_bitmaphandle) const;

    // The frame's measure and draw messages (the record's address).
    void of_measureitem(quint32 &childid, qintptr &measureitemstruct);
    void of_drawitem(quint32 &childid, qintptr &drawitemstruct);

    // Painting.
    void of_drawtext(quint32 hdc, const QString &as_text, const QString &as_shortcutkey, tagrect ast_rect,
                     bool ab_enabled) const;
    void of_drawchecked(qint32 hdc, tagrect &rect) const;
    static void of_color2rgb(qint32 lg_color, qint16 &r, qint16 &g, qint16 &b);
    static bool of_containselement(qint32 al_src, qint32 al_exponent);
    void of_fillwithgradient(quint32 hdc, tagrect rect, qint32 colorfrom, qint32 colorto) const;
    void of_drawnormalitem(qint16 ai_menubkstyle, qint32 hdc, tagrect &ast_rect,
                           const ust_menuinfo &ast_menuinfo) const;
    void of_drawselectitem(qint16 ai_menustyle, qint32 hdc, tagrect &ast_rect,
                           const ust_menuinfo &ast_menuinfo) const;
    void of_xprect(quint32 hdc, tagrect rect, qint32 al_pencolor, qint32 al_brushcolor) const;

    // The native menu bar and system menu of a window (the frame's
    // ue_initmenu uses them).
    static qint32 getmenu(qint32 hwnd);
    static qint32 getsystemmenu(qint32 hwnd, bool brevert);

    // What registration keeps: the rows (from 1), the last id handed out.
    int rowCount() const { return static_cast<int>(ist_menuinfo.size()); }
    const ust_menuinfo &row(int position) const { return ist_menuinfo.at(static_cast<size_t>(position - 1)); }
    qint32 lastItemId() const { return ii_num; }
    // The registered window and its menu bar (null when none or gone).
    vr::Window *registeredWindow() const { return iw_win.data(); }
    QMenuBar *registeredMenuBar() const;

private:
    ust_menuinfo &rowAt(int position) { return ist_menuinfo.at(static_cast<size_t>(position - 1)); }
    // Reads the native item at `position` into lpmenuiteminfo, no text asked.
    void readitem(qint32 hmenu, int position, quint32 mask);
    bool isconverted() const;
    QString readtext(qint32 hmenu, int position) const;
    // The text the painters draw for a row.
    QString itemtext(const ust_menuinfo &row) const;
    // A free-standing menu object that the next of_add makes the row's own.
    vr::MenuObject *newmenuobject();
    // The icon of a bitmap through an image list, its top-left colour
    // transparent; the bitmap is deleted.
    qint32 bitmaptoicon(qint32 hbitmap) const;

    menuiteminfoa lpmenuiteminfo;
    qint32 il_winhandle = 0;
    QPointer<vr::Window> iw_win;
    std::vector<ust_menuinfo> ist_menuinfo;
    qint32 ii_num = 0;
    std::unique_ptr<vr::MenuObject> im_unclaimed;
    bool ib_tipshown = false;
};
