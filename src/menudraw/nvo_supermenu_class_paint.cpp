// SPDX-License-Identifier: MIT
// Painting the renderer's items: the dispatch of a draw message, the text and
// the check mark, the gradient fills, and the normal and highlighted items.
#include "menudraw/nvo_supermenu_class.h"

#include "menudraw/nvo_supermenu_calls.h"
#include "runtime/value/Text.h"

#include <cstdlib>

using namespace menudraw::calls;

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
