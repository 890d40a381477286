// SPDX-License-Identifier: MIT
// Measuring the renderer's items.
#include "menudraw/nvo_supermenu_class.h"

#include "menudraw/nvo_supermenu_calls.h"
#include "runtime/value/Text.h"

using namespace menudraw::calls;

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
