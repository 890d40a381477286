// SPDX-License-Identifier: MIT
#include "menudraw/nvo_supermenu_class.h"

#include "runtime/gdi/Gdi.h"
#include "runtime/menus/MenuObject.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/menus/SystemMenu.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Window.h"
#include "runtime/value/Text.h"

#include <QMenuBar>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

using tagrect = nvo_supermenu_class::tagrect;
using menuiteminfoa = nvo_supermenu_class::menuiteminfoa;
using measureitemstruct = nvo_supermenu_class::measureitemstruct;
using zdrawitemstruct = nvo_supermenu_class::zdrawitemstruct;
using textsize = nvo_supermenu_class::textsize;
namespace gdi = vr::gdi;
namespace menus = vr::menus;

static_assert(sizeof(tagrect) == sizeof(gdi::Rect) && sizeof(textsize) == sizeof(gdi::Size));
static_assert(sizeof(measureitemstruct) == sizeof(menus::MeasureItem) && sizeof(measureitemstruct) == 24);
static_assert(sizeof(zdrawitemstruct) == sizeof(menus::DrawItem) && sizeof(zdrawitemstruct) == 48);
static_assert(sizeof(menuiteminfoa) == sizeof(menus::MenuItemInfo) && sizeof(menuiteminfoa) == 44);

// The renderer's names for the values it passes.
constexpr qint32 transparent = 1;
constexpr quint32 bdr_raisedinner = 4;
constexpr qint32 color_background = 1;
constexpr qint32 color_activecaption = 2;
constexpr qint32 color_menu = 4;
constexpr qint32 color_menutext = 7;
constexpr qint32 color_highlight = 13;
constexpr qint32 color_highlighttext = 14;
constexpr qint32 color_btnface = 15;
constexpr qint32 color_btnshadow = 16;
constexpr qint32 color_btnhighlight = 20;
constexpr qint32 color_infobk = 24;
constexpr quint32 mf_byposition = 1024;
constexpr quint32 mf_checked = 8;
constexpr quint32 mf_grayed = 1;
constexpr quint32 mf_ownerdraw = 256;
constexpr quint32 image_bitmap = 0;
constexpr quint32 image_icon = 1;
constexpr quint32 lr_loadfromfile = 0x10;
constexpr quint32 lr_defaultsize = 0x40;
constexpr qint32 ps_solid = 0;
constexpr quint32 dt_left = 0;
constexpr quint32 dt_right = 2;
constexpr quint32 dt_vcenter = 4;
constexpr quint32 dst_icon = 3;
constexpr quint32 dss_disabled = 0x20;
constexpr qint32 sm_cymenu = 15;
constexpr qint32 white_brush = 0;
constexpr qint32 gray_brush = 1;
constexpr qint32 white_pen = 6;
constexpr qint32 system_font = 13;
// The item masks: type and data; state, type and data.
constexpr quint32 fmask_typedata = 48;
constexpr quint32 fmask_statetypedata = 49;
// A draw state's selected bit; the menu control type of a measure record.
constexpr qint32 ods_selected = 1;
constexpr qint32 odt_menu = 1;
// The four sides of an edge.
constexpr quint32 bf_allsides = 15;

const QString kSeparator = QStringLiteral("-");
const QString kTab = QStringLiteral("\t");

// The renderer's own declarations of the platform's calls. A record passed
// by reference travels in its native layout and is copied back.
qint32 getsubmenu(qint32 hmenu, qint32 pos)
{
    return static_cast<qint32>(menus::GetSubMenu(hmenu, pos));
}
qint32 getmenuitemcount(qint32 hmenu)
{
    return menus::GetMenuItemCount(hmenu);
}
qint32 getmenustring(qint32 hmenu, qint32 item, QString &text, qint32 max, quint32 flags)
{
    return menus::GetMenuStringA(hmenu, item, &text, max, flags);
}
bool getmenuiteminfo(qint32 hmenu, qint32 item, bool bypos, menuiteminfoa &info)
{
    auto native = std::bit_cast<menus::MenuItemInfo>(info);
    const bool ok = menus::GetMenuItemInfoA(hmenu, item, bypos, &native);
    info = std::bit_cast<menuiteminfoa>(native);
    return ok;
}
bool setmenuiteminfo(qint32 hmenu, qint32 item, bool bypos, menuiteminfoa &info)
{
    const auto native = std::bit_cast<menus::MenuItemInfo>(info);
    return menus::SetMenuItemInfoA(hmenu, item, bypos, &native);
}
template <typename Record>
void copymemory(Record &destination, qintptr source, qint32 length)
{
    if (source)
        std::memcpy(&destination, reinterpret_cast<const void *>(source),
                    std::min<size_t>(sizeof(Record), static_cast<size_t>(std::max(length, 0))));
}
void copymemory(qintptr destination, const measureitemstruct &source, qint32 length)
{
    if (destination)
        std::memcpy(reinterpret_cast<void *>(destination), &source,
                    std::min<size_t>(sizeof source, static_cast<size_t>(std::max(length, 0))));
}
quint32 getdc(qint32 hwnd)
{
    return gdi::GetDC(hwnd);
}
qint32 releasedc(qint32 hwnd, quint32 hdc)
{
    return gdi::ReleaseDC(hwnd, hdc);
}
quint32 createdc(const QString &driver, const QString &device, const QString &output, const void *init)
{
    return gdi::CreateDCA(driver, device, output, init);
}
quint32 createcompatibledc(quint32 hdc)
{
    return gdi::CreateCompatibleDC(hdc);
}
qint32 getpixel(quint32 hdc, qint32 x, qint32 y)
{
    return static_cast<qint32>(gdi::GetPixel(hdc, x, y));
}
bool deletedc(quint32 hdc)
{
    return gdi::DeleteDC(hdc);
}
quint32 selectobject(quint32 hdc, quint32 object)
{
    return gdi::SelectObject(hdc, object);
}
bool deleteobject(quint32 object)
{
    return gdi::DeleteObject(object);
}
quint32 createpen(qint32 style, qint32 width, qint32 color)
{
    return gdi::CreatePen(style, width, static_cast<gdi::ColorRef>(color));
}
quint32 createsolidbrush(qint32 color)
{
    return gdi::CreateSolidBrush(static_cast<gdi::ColorRef>(color));
}
quint32 getsyscolorbrush(qint32 index)
{
    return gdi::GetSysColorBrush(index);
}
qint32 getsyscolor(qint32 index)
{
    return static_cast<qint32>(gdi::GetSysColor(index));
}
quint32 getstockobject(qint32 index)
{
    return gdi::GetStockObject(index);
}
qint32 fillrect(quint32 hdc, const tagrect &rect, quint32 brush)
{
    const auto native = std::bit_cast<gdi::Rect>(rect);
    return gdi::FillRect(hdc, &native, brush);
}
bool rectangle(quint32 hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    return gdi::Rectangle(hdc, x1, y1, x2, y2);
}
bool roundrect(quint32 hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 w, qint32 h)
{
    return gdi::RoundRect(hdc, x1, y1, x2, y2, w, h);
}
bool movetoex(quint32 hdc, qint32 x, qint32 y, qint32)
{
    return gdi::MoveToEx(hdc, x, y, nullptr);
}
bool lineto(quint32 hdc, qint32 x, qint32 y)
{
    return gdi::LineTo(hdc, x, y);
}
bool drawedge(quint32 hdc, tagrect &rect, quint32 edge, quint32 flags)
{
    auto native = std::bit_cast<gdi::Rect>(rect);
    const bool ok = gdi::DrawEdge(hdc, &native, edge, flags);
    rect = std::bit_cast<tagrect>(native);
    return ok;
}
bool drawiconex(quint32 hdc, qint32 x, qint32 y, quint32 icon, qint32 w, qint32 h, quint32 step, quint32 brush,
                quint32 flags)
{
    return gdi::DrawIconEx(hdc, x, y, icon, w, h, step, brush, flags);
}
bool drawstate(quint32 hdc, quint32 brush, qint32 callback, qint32 data, qint32 wdata, qint32 x, qint32 y, qint32 w,
               qint32 h, quint32 flags)
{
    return gdi::DrawStateA(hdc, brush, static_cast<quintptr>(callback), static_cast<quint32>(data),
                           static_cast<quintptr>(wdata), x, y, w, h, flags);
}
qint32 setbkmode(quint32 hdc, qint32 mode)
{
    return gdi::SetBkMode(hdc, mode);
}
qint32 settextcolor(quint32 hdc, qint32 color)
{
    return static_cast<qint32>(gdi::SetTextColor(hdc, static_cast<gdi::ColorRef>(color)));
}
qint32 drawtext(quint32 hdc, const QString &text, qint32 length, tagrect &rect, quint32 format)
{
    auto native = std::bit_cast<gdi::Rect>(rect);
    const qint32 height = gdi::DrawTextA(hdc, text, length, &native, format);
    rect = std::bit_cast<tagrect>(native);
    return height;
}
bool gettextextentpoint32(quint32 hdc, const QString &text, qint32 length, textsize &size)
{
    auto native = std::bit_cast<gdi::Size>(size);
    const bool ok = gdi::GetTextExtentPoint32A(hdc, text, length, &native);
    size = std::bit_cast<textsize>(native);
    return ok;
}
qint32 getsystemmetrics(qint32 index)
{
    return gdi::GetSystemMetrics(index);
}
quint32 loadimage(quint32 instance, const QString &name, quint32 type, qint32 w, qint32 h, quint32 flags)
{
    return gdi::LoadImageA(instance, name, type, w, h, flags);
}
quint32 loadimage(quint32 instance, qint32 id, quint32 type, qint32 w, qint32 h, quint32 flags)
{
    return gdi::LoadImageA(instance, id, type, w, h, flags);
}
quint32 loadbitmap(quint32 instance, qint32 id)
{
    return gdi::LoadBitmapA(instance, id);
}
quint32 loadlibrary(const QString &name)
{
    return gdi::LoadLibraryA(name);
}
bool freelibrary(quint32 module)
{
    return gdi::FreeLibrary(module);
}
bool destroyicon(quint32 icon)
{
    return gdi::DestroyIcon(icon);
}
// The run-time library's image lists.
quint32 imagelist_create(qint32 w, qint32 h, quint32 flags, qint32 initial, qint32 grow)
{
    return gdi::ImageList_Create(w, h, flags, initial, grow);
}
qint32 imagelist_addmasked(quint32 list, quint32 bitmap, qint32 mask)
{
    return gdi::ImageList_AddMasked(list, bitmap, static_cast<gdi::ColorRef>(mask));
}
quint32 imagelist_geticon(quint32 list, qint32 index, quint32 flags)
{
    return gdi::ImageList_GetIcon(list, index, flags);
}
bool imagelist_destroy(quint32 list)
{
    return gdi::ImageList_Destroy(list);
}

// RGB(r, g, b) = r + 256 g + 65536 b.
qint32 rgb(qint64 r, qint64 g, qint64 b)
{
    return static_cast<qint32>(r + 256 * g + 65536 * b);
}

QString textOf(const vr::MenuObject *m)
{
    return m ? m->text() : QString();
}

// The row's icon, read as a signed number: -1 (no environment) is none.
bool hasIcon(quint32 hicon)
{
    return static_cast<qint32>(hicon) > 0;
}

} // namespace

nvo_supermenu_class::nvo_supermenu_class()
{
    // The constructor event.
    if (color_start == 0)
        color_start = getsyscolor(color_highlight);
    if (color_end == 0)
        color_end = getsyscolor(color_menu);
}

nvo_supermenu_class::~nvo_supermenu_class()
{
    // The destructor event. An icon of -1 was never loaded.
    for (ust_menuinfo &row : ist_menuinfo) {
        if (row.hicon != 0 && static_cast<qint32>(row.hicon) != -1)
            destroyicon(row.hicon);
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

QMenuBar *nvo_supermenu_class::registeredMenuBar() const
{
    return iw_win ? qobject_cast<QMenuBar *>(menus::menuOf(getmenu(il_winhandle))) : nullptr;
}

void nvo_supermenu_class::readitem(qint32 hmenu, int position, quint32 mask)
{
    lpmenuiteminfo.cbsize = 44;
    lpmenuiteminfo.fmask = mask;
    lpmenuiteminfo.dwtypedata = 0;
    lpmenuiteminfo.cch = 0;
    getmenuiteminfo(hmenu, position, true, lpmenuiteminfo);
}

bool nvo_supermenu_class::isconverted() const
{
    return lpmenuiteminfo.dwitemdata != 0
        && of_containselement(static_cast<qint32>(lpmenuiteminfo.ftype), static_cast<qint32>(mf_ownerdraw));
}

QString nvo_supermenu_class::readtext(qint32 hmenu, int position) const
{
    QString ls_menutext(255, QLatin1Char(' '));
    getmenustring(hmenu, position, ls_menutext, 255, mf_byposition);
    return ls_menutext;
}

vr::MenuObject *nvo_supermenu_class::newmenuobject()
{
    im_unclaimed = std::make_unique<vr::MenuObject>(vr::MenuObject::Kind::Item, QString(), QString(), QString(), nullptr);
    return im_unclaimed.get();
}

void nvo_supermenu_class::of_registerwindow(vr::Window *aw_win)
{
    il_winhandle = static_cast<qint32>(menus::windowHandle(aw_win));
    iw_win = aw_win;
    const qint32 hmenu = getmenu(il_winhandle);
    vr::MenuObject *smenu = vr::MenuObject::ofWindow(aw_win);
    if (hmenu == 0)
        return;
    const qint32 ll_hsysmenu = getsystemmenu(il_winhandle, false);
    of_registermenu(smenu, 0, hmenu, ll_hsysmenu);
}

void nvo_supermenu_class::of_registermenu(vr::MenuObject *am_menu, qint16 ai_level, qint32 al_hmenu,
                                          qint32 al_hsysmenu)
{
    if (al_hmenu < 1 || !am_menu)
        return;
    int li_itempos = 0;
    const QList<vr::MenuObject *> children = am_menu->item();
    for (vr::MenuObject *child : children) {
        if (!child->isVisible())
            continue;
        ++li_itempos;
        qint32 hsubmenu = getsubmenu(al_hmenu, li_itempos - 1);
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
                if (lpmenuiteminfo.dwitemdata != 0)
                    li_row = of_find_byid(static_cast<qint32>(lpmenuiteminfo.dwitemdata));
                if (li_row > 0) {
                    lpmenuiteminfo.dwitemdata = rowAt(li_row).itemid;
                    setmenuiteminfo(al_hmenu, li_itempos - 1, true, lpmenuiteminfo);
                } else {
                    ++ii_num;
                    lpmenuiteminfo.dwitemdata = static_cast<quint32>(ii_num);
                    setmenuiteminfo(al_hmenu, li_itempos - 1, true, lpmenuiteminfo);
                    of_add(ii_num, child->text(), child, ai_level);
                }
            }
        }
        if (hsubmenu != 0)
            of_registermenu(child, static_cast<qint16>(ai_level + 1), hsubmenu, al_hsysmenu);
    }

    // Native items beyond the children (those the system adds to a popup):
    // registered when there are at least two of them, the last first.
    const int li_count = getmenuitemcount(al_hmenu);
    if (li_itempos < li_count - 1 && ai_level > 0) {
        for (int li_index = li_count; li_index >= li_itempos + 1; --li_index) {
            readitem(al_hmenu, li_index - 1, fmask_statetypedata);
            if (isconverted())
                continue;
            const QString ls_menutext = readtext(al_hmenu, li_index - 1);
            lpmenuiteminfo.fmask = fmask_typedata;
            lpmenuiteminfo.ftype |= mf_ownerdraw;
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

void nvo_supermenu_class::of_registermenu(qint16 ai_level, qint32 al_hmenu, qint32 al_hsysmenu)
{
    if (al_hmenu < 1)
        return;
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
                const int li_row = lpmenuiteminfo.dwitemdata > 0
                    ? of_find_byid(static_cast<qint32>(lpmenuiteminfo.dwitemdata))
                    : of_find_byname(ls_menutext);
                if (li_row > 0) {
                    ust_menuinfo &row = rowAt(li_row);
                    lpmenuiteminfo.dwitemdata = row.itemid;
                    if (vr::MenuObject *m = row.menupt) {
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
    if (im_unclaimed && im_unclaimed.get() == am_menu)
        row.ownedmenu = std::move(im_unclaimed);
    ist_menuinfo.push_back(std::move(row));
    const int li_newpos = rowCount();
    if (am_menu && !am_menu->toolbarItemName().isEmpty())
        rowAt(li_newpos).hicon = static_cast<quint32>(of_geticonhandle(am_menu->toolbarItemName()));
    return li_newpos;
}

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
    if (li_row != 0 && rowAt(li_row).hicon == 0)
        rowAt(li_row).hicon = static_cast<quint32>(of_geticonhandle(as_icon));
}

qint32 nvo_supermenu_class::bitmaptoicon(qint32 hbitmap) const
{
    const quint32 himl = imagelist_create(16, 16, 0x21, 4, 4);
    const qint32 index = imagelist_addmasked(himl, hbitmap, of_getmaskcolor(hbitmap));
    const quint32 hicon = imagelist_geticon(himl, index, 1);
    imagelist_destroy(himl);
    deleteobject(hbitmap);
    return static_cast<qint32>(hicon);
}

qint32 nvo_supermenu_class::of_geticonhandle(const QString &as_iconname)
{
    const QString lower = as_iconname.toLower();
    if (lower.contains(QLatin1String(".ico")))
        return static_cast<qint32>(loadimage(0, as_iconname, image_icon, 0, 0, lr_loadfromfile + lr_defaultsize));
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
        return -1;
    }
    const quint32 hmodule = loadlibrary(gdi::stockModuleName(env.majorRevision));
    qint16 li_kind = 0;
    const qint32 li_id = of_getstockicon(as_iconname, li_kind);
    qint32 hicon = 0;
    if (li_id > 0 && li_kind == 0)
        hicon = bitmaptoicon(static_cast<qint32>(loadbitmap(hmodule, li_id)));
    else if (li_id > 0 && li_kind == 1)
        hicon = static_cast<qint32>(loadimage(hmodule, li_id, image_icon, 0, 0, lr_defaultsize));
    freelibrary(hmodule);
    return hicon;
}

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
    selectobject(memdc, hold);
    deletedc(memdc);
    deletedc(hdc);
    return ll_color;
}

void nvo_supermenu_class::of_measureitem(quint32 &, qintptr &measureitemstruct)
{
    struct measureitemstruct tmeasureitemstruct;
    copymemory(tmeasureitemstruct, measureitemstruct, 24);
    if (tmeasureitemstruct.ctltype != odt_menu)
        return;
    if (tmeasureitemstruct.itemdata == 0)
        return;
    const int li_row = of_find_byid(tmeasureitemstruct.itemdata);
    if (li_row == 0)
        return;
    const ust_menuinfo &row = this->row(li_row);
    const QString text = textOf(row.menupt);
    QString ls_text = vr::trimBlanks(text);
    const int li_pos = vr::pos(ls_text, kTab);
    if (li_pos == 0)
        ls_text += row.shortcutkey;
    if (text == kSeparator) {
        tmeasureitemstruct.itemheight = getsystemmetrics(sm_cymenu) / 3;
        tmeasureitemstruct.itemwidth = 0;
    } else {
        tmeasureitemstruct.itemheight = getsystemmetrics(sm_cymenu) + 3;
        const quint32 lhdc_temp = getdc(il_winhandle);
        const quint32 holdfont = selectobject(lhdc_temp, getstockobject(system_font));
        textsize lstr_size;
        gettextextentpoint32(lhdc_temp, ls_text, vr::byteLength(ls_text), lstr_size);
        selectobject(lhdc_temp, holdfont);
        const auto rcwidth = static_cast<qint16>(lstr_size.l_cx);
        qint32 itemwidth = 0;
        if (row.level != 0)
            itemwidth = rcwidth + 22;
        tmeasureitemstruct.itemwidth = itemwidth;
        releasedc(il_winhandle, lhdc_temp);
    }
    copymemory(measureitemstruct, tmeasureitemstruct, 24);
}

void nvo_supermenu_class::of_drawitem(quint32 &, qintptr &drawitemstruct)
{
    zdrawitemstruct tdrawitemstruct;
    copymemory(tdrawitemstruct, drawitemstruct, 48);
    const auto hdc = static_cast<quint32>(tdrawitemstruct.hdc);
    tagrect rtmp = tdrawitemstruct.rcitem;
    const int li_row = of_find_byid(tdrawitemstruct.itemdata);
    if (li_row <= 0)
        return;
    const ust_menuinfo &row = this->row(li_row);
    if (of_containselement(tdrawitemstruct.itemstate, ods_selected)) {
        if (!row.menupt || !row.menupt->isEnabled())
            return;
        of_drawselectitem(menustyle, static_cast<qint32>(hdc), rtmp, row);
    } else {
        of_drawnormalitem(menubkstyle, static_cast<qint32>(hdc), rtmp, row);
    }
}

void nvo_supermenu_class::of_drawtext(quint32 hdc, const QString &as_text, const QString &as_shortcutkey,
                                      tagrect ast_rect, bool ab_enabled) const
{
    setbkmode(hdc, transparent);
    const qint32 textLength = vr::byteLength(as_text);
    const qint32 keyLength = vr::byteLength(as_shortcutkey);
    if (ab_enabled) {
        settextcolor(hdc, getsyscolor(color_menutext));
        drawtext(hdc, as_text, textLength, ast_rect, dt_left);
        ast_rect.right -= 12;
        drawtext(hdc, as_shortcutkey, keyLength, ast_rect, dt_right);
        return;
    }
    // Embossed: the highlight copy one pixel right and down, the shadow copy
    // at its place; the shortcut text's copies one pixel apart vertically.
    settextcolor(hdc, getsyscolor(color_btnhighlight));
    ast_rect.left += 1;
    ast_rect.top += 1;
    drawtext(hdc, as_text, textLength, ast_rect, dt_vcenter);
    settextcolor(hdc, getsyscolor(color_btnshadow));
    ast_rect.left -= 1;
    ast_rect.top -= 1;
    drawtext(hdc, as_text, textLength, ast_rect, dt_vcenter);
    settextcolor(hdc, getsyscolor(color_btnhighlight));
    ast_rect.right -= 12;
    ast_rect.top += 1;
    drawtext(hdc, as_shortcutkey, keyLength, ast_rect, dt_right);
    settextcolor(hdc, getsyscolor(color_btnshadow));
    ast_rect.left -= 1;
    ast_rect.top -= 1;
    drawtext(hdc, as_shortcutkey, keyLength, ast_rect, dt_right);
}

void nvo_supermenu_class::of_drawchecked(qint32 hdc, tagrect &rect) const
{
    const tagrect inner{rect.left + 8, rect.top + 9, rect.left + 14, rect.top + 14};
    const quint32 hpen = createpen(ps_solid, 1, getsyscolor(color_activecaption));
    const quint32 holdpen = selectobject(hdc, hpen);
    roundrect(hdc, rect.left + 6, rect.top + 7, rect.left + 16, rect.top + 16, 4, 4);
    selectobject(hdc, holdpen);
    deleteobject(hpen);
    fillrect(hdc, inner, getsyscolorbrush(color_highlight));
}

void nvo_supermenu_class::of_color2rgb(qint32 lg_color, qint16 &r, qint16 &g, qint16 &b)
{
    const qint64 color = lg_color;
    b = static_cast<qint16>(color / 65536);
    g = static_cast<qint16>((color - b * 65536) / 256);
    r = static_cast<qint16>(color - b * 65536 - g * 256);
}

bool nvo_supermenu_class::of_containselement(qint32 al_src, qint32 al_exponent)
{
    const qint32 q = al_src / al_exponent;
    return q % 2 == 1;
}

void nvo_supermenu_class::of_fillwithgradient(quint32 hdc, tagrect rect, qint32 colorfrom, qint32 colorto) const
{
    // Integers are 16-bit: sums and products are formed wider and stored.
    const auto i16 = [](qint64 v) { return static_cast<qint16>(v); };
    tagrect rect2;
    if (menustyle == style_vedgegradient)
        rect2 = rect;
    qint16 li_steps = 29;
    if (menustyle == style_vgradient)
        li_steps = 19;
    else if (menustyle == style_vheadergradient || menustyle == style_vedgegradient)
        li_steps = 10;

    qint16 li_width = 0;
    qint16 li_halfwidth = 0;
    qint16 li_ori_left = 0;
    qint16 li_ori_right = 0;
    const bool vertical = menustyle == style_vgradient || menustyle == style_vheadergradient
        || menustyle == style_vedgegradient;
    if (menustyle == style_vgradient) {
        li_width = i16((rect.bottom - rect.top) / 19);
    } else if (vertical) {
        li_halfwidth = i16((qint64(rect.bottom) - rect.top) / 2);
        li_ori_left = i16(rect.top);
        li_ori_right = i16(rect.bottom);
        li_width = i16(li_halfwidth / 10);
    } else {
        li_width = i16((rect.right - rect.left) / 29);
    }

    qint16 r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
    const bool fromEnd = menustyle == style_vheadergradient || menustyle == style_vedgegradient;
    of_color2rgb(fromEnd ? colorto : colorfrom, r1, g1, b1);
    of_color2rgb(fromEnd ? colorfrom : colorto, r2, g2, b2);
    qint16 vr = i16(std::abs(r1 - r2) / li_steps);
    qint16 vg = i16(std::abs(g1 - g2) / li_steps);
    qint16 vb = i16(std::abs(b1 - b2) / li_steps);
    if (r2 < r1)
        vr = i16(-vr);
    if (g2 < g1)
        vg = i16(-vg);
    if (b2 < b1)
        vb = i16(-vb);
    setbkmode(hdc, 1);
    if (menustyle == style_vgradient) {
        li_ori_left = i16(rect.top);
        li_ori_right = i16(rect.bottom);
    } else if (!vertical) {
        li_ori_left = i16(rect.left);
        li_ori_right = i16(rect.right);
    }

    qint32 ll_rgb = 0;
    for (qint16 li = 1; li <= li_steps; ++li) {
        r2 = i16(r1 + li * vr);
        g2 = i16(g1 + li * vg);
        b2 = i16(b1 + li * vb);
        ll_rgb = rgb(r2, g2, b2);
        if (vertical) {
            rect.top = li_ori_left + (li - 1) * li_width;
            rect.bottom = rect.top + li_width;
            if (menustyle == style_vedgegradient) {
                rect2.top = li_ori_right - (li - 1) * li_width;
                rect2.bottom = rect.bottom - li_width;
            }
        } else {
            rect.left = li_ori_left + (li - 1) * li_width;
            rect.right = rect.left + li_width;
        }
        const quint32 hbrush = createsolidbrush(ll_rgb);
        fillrect(hdc, rect, hbrush);
        if (menustyle == style_vedgegradient)
            fillrect(hdc, rect2, hbrush);
        deleteobject(hbrush);
    }
    if (menustyle == style_vedgegradient)
        return;
    if (vertical) {
        rect.top = li_ori_left + li_steps * li_width;
        rect.bottom = li_ori_right;
    } else {
        rect.left = li_ori_left + li_steps * li_width;
        rect.right = li_ori_right;
    }
    const quint32 hbrush = createsolidbrush(ll_rgb);
    fillrect(hdc, rect, hbrush);
    deleteobject(hbrush);
}

QString nvo_supermenu_class::itemtext(const ust_menuinfo &row) const
{
    // The menu object's text, with one blank in front in the white
    // background style (a separator's "-" aside), up to its first tab.
    QString ls_itemname = textOf(row.menupt);
    if (menubkstyle == style_bkwhite && ls_itemname != kSeparator)
        ls_itemname = QLatin1Char(' ') + ls_itemname;
    const int li_pos = vr::pos(ls_itemname, kTab);
    if (li_pos > 0)
        ls_itemname = ls_itemname.left(li_pos - 1);
    return ls_itemname;
}

void nvo_supermenu_class::of_drawnormalitem(qint16 ai_menubkstyle, qint32 hdc, tagrect &ast_rect,
                                            const ust_menuinfo &ast_menuinfo) const
{
    // The texts.
    vr::MenuObject *lm_menupt = ast_menuinfo.menupt;
    const QString ls_itemname = itemtext(ast_menuinfo);
    const quint32 hicon = ast_menuinfo.hicon;
    const QString ls_shortcutkey = ast_menuinfo.shortcutkey;
    const qint32 L = ast_rect.left;
    const qint32 T = ast_rect.top;
    const qint32 R = ast_rect.right;
    const qint32 B = ast_rect.bottom;

    // The background, and the icon column with its edges.
    const auto lines = [hdc](qint32 color, auto draw) {
        const quint32 hpen = createpen(ps_solid, 0, color);
        const quint32 holdpen = selectobject(hdc, hpen);
        draw();
        selectobject(hdc, holdpen);
        deleteobject(hpen);
    };
    const auto line = [hdc](qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
        movetoex(hdc, x1, y1, 0);
        lineto(hdc, x2, y2);
    };
    const auto fillSolid = [hdc](const tagrect &r, qint32 color) {
        const quint32 hbrush = createsolidbrush(color);
        fillrect(hdc, r, hbrush);
        deleteobject(hbrush);
    };
    tagrect rtmp{L, T, L + 20, B};
    switch (ai_menubkstyle) {
    case style_bkwhite:
        fillrect(hdc, ast_rect, getstockobject(white_brush));
        fillSolid(rtmp, rgb(240, 240, 240));
        lines(rgb(200, 200, 200), [&] {
            line(L, T, L, B);
            line(L + 20, T, L + 20, B);
        });
        break;
    case style_bkgray:
    case style_bkgray_xp:
        if (ai_menubkstyle == style_bkgray) {
            fillSolid(ast_rect, rgb(221, 227, 235));
            fillSolid(rtmp, rgb(156, 171, 186));
        } else {
            fillrect(hdc, ast_rect, getstockobject(white_brush));
            fillrect(hdc, rtmp, getstockobject(gray_brush));
        }
        // The column's top edge is drawn on the menu's top row by every item.
        lines(rgb(127, 136, 147), [&] {
            line(L, T, L, B);
            line(L, 0, L + 19, 0);
            line(L + 20, T, L + 20, B);
        });
        break;
    case style_bkamb:
        fillrect(hdc, ast_rect, getstockobject(white_brush));
        rtmp.right = L + 22;
        fillrect(hdc, rtmp, getsyscolorbrush(color_btnface));
        break;
    default:
        fillrect(hdc, ast_rect, getsyscolorbrush(color_menu));
        break;
    }

    // The content.
    const bool enabled = lm_menupt && lm_menupt->isEnabled();
    const bool marked = lm_menupt && lm_menupt->isChecked();
    if (enabled) {
        if (marked)
            of_drawchecked(hdc, ast_rect);
        else if (hasIcon(hicon))
            drawiconex(hdc, L + 3, T + 3, hicon, 16, 16, 0, 0, 3);
        ast_rect.left = L + 24;
        ast_rect.top = T + 4;
        of_drawtext(hdc, ls_itemname, ls_shortcutkey, ast_rect, true);
        return;
    }
    if (ls_itemname == kSeparator) {
        qint16 li_middpos = static_cast<qint16>((T + B) / 2);
        if (menubkstyle == style_bkwhite || menubkstyle == style_bkgray || menubkstyle == style_bkgray_xp) {
            lines(rgb(172, 168, 153), [&] { line(L + 22, li_middpos, R, li_middpos); });
        } else {
            // Etched: grey, and the stock white pen one pixel below.
            const quint32 hpen = createpen(ps_solid, 0, rgb(128, 128, 128));
            const quint32 holdpen = selectobject(hdc, hpen);
            line(L - 4, li_middpos, R - 1, li_middpos);
            selectobject(hdc, holdpen);
            deleteobject(hpen);
            selectobject(hdc, getstockobject(white_pen));
            li_middpos = static_cast<qint16>(li_middpos + 1);
            line(L - 4, li_middpos, R - 1, li_middpos);
            selectobject(hdc, holdpen);
        }
    }
    if (hasIcon(hicon))
        drawstate(hdc, 0, 0, static_cast<qint32>(hicon), 0, L + 3, T + 3, 16, 16, dst_icon | dss_disabled);
    ast_rect.left = L + 24;
    ast_rect.top = T + 4;
    of_drawtext(hdc, ls_itemname, ls_shortcutkey, ast_rect, false);
}

void nvo_supermenu_class::of_drawselectitem(qint16 ai_menustyle, qint32 hdc, tagrect &ast_rect,
                                            const ust_menuinfo &ast_menuinfo) const
{
    // The texts.
    vr::MenuObject *lm_menupt = ast_menuinfo.menupt;
    const QString ls_itemname = itemtext(ast_menuinfo);
    const quint32 hicon = ast_menuinfo.hicon;
    const QString ls_shortcutkey = ast_menuinfo.shortcutkey;
    const qint32 L = ast_rect.left;
    const qint32 T = ast_rect.top;
    const qint32 R = ast_rect.right;
    const qint32 B = ast_rect.bottom;
    const bool marked = lm_menupt && lm_menupt->isChecked();
    const bool iconOrMark = hasIcon(hicon) || marked;
    const auto markOrIcon = [&](qint32 offset) {
        if (marked)
            of_drawchecked(hdc, ast_rect);
        else if (hasIcon(hicon))
            drawiconex(hdc, L + offset, T + offset, hicon, 16, 16, 0, 0, 3);
    };

    // The highlight.
    tagrect rtmp{L + 1, T, L + 21, B};
    switch (ai_menustyle) {
    case style_normal:
        fillrect(hdc, ast_rect, getsyscolorbrush(color_highlight));
        markOrIcon(3);
        settextcolor(hdc, getsyscolor(color_highlighttext));
        break;
    case style_office2k:
    case style_style3:
        drawedge(hdc, rtmp, bdr_raisedinner, bf_allsides);
        rtmp.left += 22;
        rtmp.right = R - 1;
        if (!iconOrMark)
            rtmp.left = ai_menustyle == style_office2k ? L : 0;
        fillrect(hdc, rtmp, getsyscolorbrush(ai_menustyle == style_office2k ? color_highlight : color_background));
        settextcolor(hdc, getsyscolor(color_highlighttext));
        break;
    case style_gradient:
    case style_vgradient:
    case style_vheadergradient:
    case style_vedgegradient:
        drawedge(hdc, rtmp, bdr_raisedinner, bf_allsides);
        rtmp.right = R - 1;
        if (!iconOrMark)
            rtmp.left = L;
        else
            rtmp.left += 22;
        of_fillwithgradient(hdc, rtmp, color_start, color_end);
        settextcolor(hdc, getsyscolor(color_highlighttext));
        break;
    case style_officexp:
    case style_officexp2:
    case style_terminal_xp:
        if (menustyle == style_officexp)
            of_xprect(hdc, ast_rect, rgb(80, 80, 165), rgb(185, 185, 215));
        if (menustyle == style_officexp2)
            of_xprect(hdc, ast_rect, rgb(255, 131, 6), rgb(255, 196, 136));
        if (menustyle == style_terminal_xp)
            of_xprect(hdc, ast_rect, rgb(0, 0, 0), rgb(192, 192, 192));
        markOrIcon(2);
        break;
    case style_color_infobk:
        rtmp = tagrect{L + 22, T + 1, R - 2, B - 1};
        of_xprect(hdc, rtmp, rgb(0, 0, 0), getsyscolor(color_infobk));
        markOrIcon(2);
        break;
    default:
        break;
    }

    // The texts on top.
    ast_rect.left = L + 24;
    ast_rect.top = T + 4;
    setbkmode(hdc, 1);
    drawtext(hdc, ls_itemname, vr::byteLength(ls_itemname), ast_rect, dt_vcenter);
    ast_rect.right = R - 12;
    drawtext(hdc, ls_shortcutkey, vr::byteLength(ls_shortcutkey), ast_rect, dt_right);
}

void nvo_supermenu_class::of_xprect(quint32 hdc, tagrect rect, qint32 al_pencolor, qint32 al_brushcolor) const
{
    const qint32 xp1 = rect.left;
    const qint32 yp1 = rect.top;
    const qint32 xp2 = rect.right;
    const qint32 yp2 = rect.bottom;
    const quint32 hpen = createpen(ps_solid, 1, al_pencolor);
    const quint32 holdpen = selectobject(hdc, hpen);
    const quint32 hnewbrush = createsolidbrush(al_brushcolor);
    const quint32 holdbrush = selectobject(hdc, hnewbrush);
    rectangle(hdc, xp1, yp1, xp2, yp2);
    selectobject(hdc, holdpen);
    deleteobject(hpen);
    selectobject(hdc, holdbrush);
    deleteobject(hnewbrush);
}
