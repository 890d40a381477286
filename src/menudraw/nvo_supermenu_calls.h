// SPDX-License-Identifier: MIT
#pragma once

// What the renderer's three files share (nvo_supermenu_class.cpp: its life
// cycle, registration, look-ups and icons; nvo_supermenu_class_measure.cpp:
// measuring; nvo_supermenu_class_paint.cpp: painting): the names it gives
// the values it passes, and its own declarations of the platform's calls.
// Included by those files only.

#include "menudraw/nvo_supermenu_class.h"
#include "runtime/gdi/Gdi.h"
#include "runtime/menus/MenuObject.h"
#include "runtime/menus/NativeMenu.h"
#include "runtime/ui/Window.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>

namespace menudraw::calls {

using tagrect = nvo_supermenu_class::tagrect;
using menuiteminfoa = nvo_supermenu_class::menuiteminfoa;
using measureitemstruct = nvo_supermenu_class::measureitemstruct;
using zdrawitemstruct = nvo_supermenu_class::zdrawitemstruct;
using textsize = nvo_supermenu_class::textsize;
namespace gdi = vr::gdi;
namespace menus = vr::menus;

// Thin wrappers let the renderer call the runtime's drawing and menu functions with its own
// records and 32-bit handles. A record is turned into the native type with std::bit_cast, passed
// by pointer and, where the call may change it, turned back; measure and draw records reach the
// platform as raw bytes through copymemory. Both ways need equal sizes, so these checks stop the
// build when one side gains a field. They compare sizes alone: a change in the order of fields
// must be made on both sides by hand.
static_assert(sizeof(tagrect) == sizeof(gdi::Rect) && sizeof(textsize) == sizeof(gdi::Size));
static_assert(sizeof(measureitemstruct) == sizeof(menus::MeasureItem) && sizeof(measureitemstruct) == 24);
static_assert(sizeof(zdrawitemstruct) == sizeof(menus::DrawItem) && sizeof(zdrawitemstruct) == 48);
// 44 is also the number readitem writes into cbsize, so a change of this size must be made there
// too.
static_assert(sizeof(menuiteminfoa) == sizeof(menus::MenuItemInfo) && sizeof(menuiteminfoa) == 44);

// The renderer's names for the values it passes.
inline constexpr qint32 transparent = 1;
inline constexpr quint32 bdr_raisedinner = 4;
inline constexpr qint32 color_background = 1;
inline constexpr qint32 color_activecaption = 2;
inline constexpr qint32 color_menu = 4;
inline constexpr qint32 color_menutext = 7;
inline constexpr qint32 color_highlight = 13;
inline constexpr qint32 color_highlighttext = 14;
inline constexpr qint32 color_btnface = 15;
inline constexpr qint32 color_btnshadow = 16;
inline constexpr qint32 color_btnhighlight = 20;
inline constexpr qint32 color_infobk = 24;
// Makes the item argument a zero-based position instead of a command id.
inline constexpr quint32 mf_byposition = 1024;
inline constexpr quint32 mf_checked = 8;
inline constexpr quint32 mf_grayed = 1;
// The mf_ values are single bits that occur together in ftype or fstate, so they are set with |=
// and tested bit by bit. For example, a state of 9 is mf_checked (8) plus mf_grayed (1).
inline constexpr quint32 mf_ownerdraw = 256;
inline constexpr quint32 image_bitmap = 0;
inline constexpr quint32 image_icon = 1;
// The lr_ flags share no bits, so adding them equals combining them: 0x10 + 0x40 = 0x50.
inline constexpr quint32 lr_loadfromfile = 0x10;
inline constexpr quint32 lr_defaultsize = 0x40;
inline constexpr qint32 ps_solid = 0;
inline constexpr quint32 dt_left = 0;
inline constexpr quint32 dt_right = 2;
inline constexpr quint32 dt_vcenter = 4;
inline constexpr quint32 dst_icon = 3;
inline constexpr quint32 dss_disabled = 0x20;
inline constexpr qint32 sm_cymenu = 15;
inline constexpr qint32 white_brush = 0;
inline constexpr qint32 gray_brush = 1;
inline constexpr qint32 white_pen = 6;
inline constexpr qint32 system_font = 13;
// The item masks: type and data; state, type and data.
inline constexpr quint32 fmask_typedata = 48;
// 49 is 48 plus the bit for the state. Code that looks at fstate must have read the item with this
// mask, since 48 does not ask for it.
inline constexpr quint32 fmask_statetypedata = 49;
// A draw state's selected bit; the menu control type of a measure record.
inline constexpr qint32 ods_selected = 1;
inline constexpr qint32 odt_menu = 1;
// The four sides of an edge.
inline constexpr quint32 bf_allsides = 15;

// The text that marks a menu object as a separator line.
inline const QString kSeparator = QStringLiteral("-");
// Divides an item's text from its shortcut, as in "Open", tab, "Ctrl+O".
inline const QString kTab = QStringLiteral("\t");

// The renderer's own declarations of the platform's calls. A record passed
// by reference travels in its native layout and is copied back.
inline qint32 getsubmenu(qint32 hmenu, qint32 pos)
{
    // Positions count from 0, while the registration code counts from 1 and passes its number
    // minus one. A result of 0 is taken there as an item without a submenu.
    return static_cast<qint32>(menus::GetSubMenu(hmenu, pos));
}
inline qint32 getmenuitemcount(qint32 hmenu)
{
    return menus::GetMenuItemCount(hmenu);
}
inline qint32 getmenustring(qint32 hmenu, qint32 item, QString &text, qint32 max, quint32 flags)
{
    // The text goes by address, so the caller supplies the string that the call fills.
    return menus::GetMenuStringA(hmenu, item, &text, max, flags);
}
inline bool getmenuiteminfo(qint32 hmenu, qint32 item, bool bypos, menuiteminfoa &info)
{
    auto native = std::bit_cast<menus::MenuItemInfo>(info);
    const bool ok = menus::GetMenuItemInfoA(hmenu, item, bypos, &native);
    // Copied back even when the call fails, so info then holds whatever the call left in the
    // native record.
    info = std::bit_cast<menuiteminfoa>(native);
    return ok;
}
inline bool setmenuiteminfo(qint32 hmenu, qint32 item, bool bypos, menuiteminfoa &info)
{
    // The native copy is const: nothing comes back, and info is unchanged after the call.
    const auto native = std::bit_cast<menus::MenuItemInfo>(info);
    return menus::SetMenuItemInfoA(hmenu, item, bypos, &native);
}
template <typename Record>
inline void copymemory(Record &destination, qintptr source, qint32 length)
{
    // A null source leaves the destination as it was. The length is held between 0 and the
    // record's size: for a 48-byte record a length of 60 copies 48 bytes and a length of -1 copies
    // none. The source must have that many readable bytes.
    if (source)
        std::memcpy(&destination, reinterpret_cast<const void *>(source),
                    std::min<size_t>(sizeof(Record), static_cast<size_t>(std::max(length, 0))));
}
inline void copymemory(qintptr destination, const measureitemstruct &source, qint32 length)
{
    // The opposite direction, for handing a filled measure record back to the platform; null and
    // length are treated as above, with 24 bytes as the upper limit.
    if (destination)
        std::memcpy(reinterpret_cast<void *>(destination), &source,
                    std::min<size_t>(sizeof source, static_cast<size_t>(std::max(length, 0))));
}
inline quint32 getdc(qint32 hwnd)
{
    // A context from here is given back with releasedc and the same window; those from createdc
    // and createcompatibledc end with deletedc.
    return gdi::GetDC(hwnd);
}
inline qint32 releasedc(qint32 hwnd, quint32 hdc)
{
    return gdi::ReleaseDC(hwnd, hdc);
}
inline quint32 createdc(const QString &driver, const QString &device, const QString &output, const void *init)
{
    return gdi::CreateDCA(driver, device, output, init);
}
inline quint32 createcompatibledc(quint32 hdc)
{
    return gdi::CreateCompatibleDC(hdc);
}
inline qint32 getpixel(quint32 hdc, qint32 x, qint32 y)
{
    return static_cast<qint32>(gdi::GetPixel(hdc, x, y));
}
inline bool deletedc(quint32 hdc)
{
    return gdi::DeleteDC(hdc);
}
inline quint32 selectobject(quint32 hdc, quint32 object)
{
    // Returns the object that was selected before. Keep it and select it again before deleting the
    // new object or the context.
    return gdi::SelectObject(hdc, object);
}
inline bool deleteobject(quint32 object)
{
    return gdi::DeleteObject(object);
}
inline quint32 createpen(qint32 style, qint32 width, qint32 color)
{
    return gdi::CreatePen(style, width, static_cast<gdi::ColorRef>(color));
}
inline quint32 createsolidbrush(qint32 color)
{
    return gdi::CreateSolidBrush(static_cast<gdi::ColorRef>(color));
}
inline quint32 getsyscolorbrush(qint32 index)
{
    // The system owns this brush, so unlike one from createsolidbrush it is not for the caller to
    // delete.
    return gdi::GetSysColorBrush(index);
}
inline qint32 getsyscolor(qint32 index)
{
    return static_cast<qint32>(gdi::GetSysColor(index));
}
inline quint32 getstockobject(qint32 index)
{
    return gdi::GetStockObject(index);
}
inline qint32 fillrect(quint32 hdc, const tagrect &rect, quint32 brush)
{
    const auto native = std::bit_cast<gdi::Rect>(rect);
    return gdi::FillRect(hdc, &native, brush);
}
inline bool rectangle(quint32 hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    return gdi::Rectangle(hdc, x1, y1, x2, y2);
}
inline bool roundrect(quint32 hdc, qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 w, qint32 h)
{
    return gdi::RoundRect(hdc, x1, y1, x2, y2, w, h);
}
inline bool movetoex(quint32 hdc, qint32 x, qint32 y, qint32)
{
    // The unnamed last argument is ignored: the previous position is not reported.
    return gdi::MoveToEx(hdc, x, y, nullptr);
}
inline bool lineto(quint32 hdc, qint32 x, qint32 y)
{
    return gdi::LineTo(hdc, x, y);
}
inline bool drawedge(quint32 hdc, tagrect &rect, quint32 edge, quint32 flags)
{
    auto native = std::bit_cast<gdi::Rect>(rect);
    const bool ok = gdi::DrawEdge(hdc, &native, edge, flags);
    // Copied back because the platform shrinks the rectangle when the flags ask for the inner
    // area.
    rect = std::bit_cast<tagrect>(native);
    return ok;
}
inline bool drawiconex(quint32 hdc, qint32 x, qint32 y, quint32 icon, qint32 w, qint32 h, quint32 step, quint32 brush,
                quint32 flags)
{
    return gdi::DrawIconEx(hdc, x, y, icon, w, h, step, brush, flags);
}
inline bool drawstate(quint32 hdc, quint32 brush, qint32 callback, qint32 data, qint32 wdata, qint32 x, qint32 y, qint32 w,
               qint32 h, quint32 flags)
{
    // data passes through quint32, so widening a handle with its top bit set fills with zeros.
    // callback and wdata are widened directly, which extends their sign where pointers have 64
    // bits.
    return gdi::DrawStateA(hdc, brush, static_cast<quintptr>(callback), static_cast<quint32>(data),
                           static_cast<quintptr>(wdata), x, y, w, h, flags);
}
inline qint32 setbkmode(quint32 hdc, qint32 mode)
{
    return gdi::SetBkMode(hdc, mode);
}
inline qint32 settextcolor(quint32 hdc, qint32 color)
{
    return static_cast<qint32>(gdi::SetTextColor(hdc, static_cast<gdi::ColorRef>(color)));
}
inline qint32 drawtext(quint32 hdc, const QString &text, qint32 length, tagrect &rect, quint32 format)
{
    auto native = std::bit_cast<gdi::Rect>(rect);
    const qint32 height = gdi::DrawTextA(hdc, text, length, &native, format);
    // With a format that asks for measuring, the platform returns the text's extent in the
    // rectangle, so the caller needs the changed copy.
    rect = std::bit_cast<tagrect>(native);
    return height;
}
inline bool gettextextentpoint32(quint32 hdc, const QString &text, qint32 length, textsize &size)
{
    auto native = std::bit_cast<gdi::Size>(size);
    const bool ok = gdi::GetTextExtentPoint32A(hdc, text, length, &native);
    size = std::bit_cast<textsize>(native);
    return ok;
}
inline qint32 getsystemmetrics(qint32 index)
{
    return gdi::GetSystemMetrics(index);
}
inline quint32 loadimage(quint32 instance, const QString &name, quint32 type, qint32 w, qint32 h, quint32 flags)
{
    // This overload takes a name, used for picture files; the next takes a numeric id, used for
    // pictures inside a loaded module.
    return gdi::LoadImageA(instance, name, type, w, h, flags);
}
inline quint32 loadimage(quint32 instance, qint32 id, quint32 type, qint32 w, qint32 h, quint32 flags)
{
    return gdi::LoadImageA(instance, id, type, w, h, flags);
}
inline quint32 loadbitmap(quint32 instance, qint32 id)
{
    return gdi::LoadBitmapA(instance, id);
}
inline quint32 loadlibrary(const QString &name)
{
    // Pair with freelibrary, once the pictures needed from the module have been loaded.
    return gdi::LoadLibraryA(name);
}
inline bool freelibrary(quint32 module)
{
    return gdi::FreeLibrary(module);
}
inline bool destroyicon(quint32 icon)
{
    return gdi::DestroyIcon(icon);
}
// The run-time library's image lists.
inline quint32 imagelist_create(qint32 w, qint32 h, quint32 flags, qint32 initial, qint32 grow)
{
    return gdi::ImageList_Create(w, h, flags, initial, grow);
}
inline qint32 imagelist_addmasked(quint32 list, quint32 bitmap, qint32 mask)
{
    // Pixels of the mask colour become transparent. The result is the index of the new image,
    // which imagelist_geticon takes.
    return gdi::ImageList_AddMasked(list, bitmap, static_cast<gdi::ColorRef>(mask));
}
inline quint32 imagelist_geticon(quint32 list, qint32 index, quint32 flags)
{
    // Creates a separate icon that outlives the list; the caller must end it with destroyicon.
    return gdi::ImageList_GetIcon(list, index, flags);
}
inline bool imagelist_destroy(quint32 list)
{
    return gdi::ImageList_Destroy(list);
}

// RGB(r, g, b) = r + 256 g + 65536 b.
inline qint32 rgb(qint64 r, qint64 g, qint64 b)
{
    // rgb(255, 128, 0) gives 255 + 32768 + 0 = 33023. Parts are not limited to 255, so a larger
    // one carries into the next colour: rgb(256, 0, 0) equals rgb(0, 1, 0). The 64-bit arguments
    // keep the sum from overflowing before it is narrowed.
    return static_cast<qint32>(r + 256 * g + 65536 * b);
}

inline QString textOf(const vr::MenuObject *m)
{
    // A row may have no menu object; its text then reads as empty.
    return m ? m->text() : QString();
}

// The row's icon, read as a signed number: -1 (no environment) is none.
inline bool hasIcon(quint32 hicon)
{
    // 0 means no icon was set, and 0xFFFFFFFF reads as -1. The test also counts every other handle
    // with the top bit set as none.
    return static_cast<qint32>(hicon) > 0;
}

} // namespace menudraw::calls
