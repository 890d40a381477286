// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {
class DataView;
}

// The frame's status bar (the view d_cm_status_bar in dw_bar): four sunken
// panels (unit, user, clock, message) and a size grip.

// Sets the text of the view's text object `object` to `text`, exactly.
// 1, or -1 when the view has no such text object.
int statusBarSetText(vr::DataView &bar, const QString &object, const QString &text);

// The one modify that stretches the message panel and moves the size grip
// to a work area `W` wide, for the message panel's top line starting at
// `x1` (its designed 2894): six assignments, in this order,
//   line_1.x2="W" line_3.x1="W" line_3.x2="W" line_2.x2="W-54"
//   st_mess.width="M" p_resize.x="W-60"      with M = W - (x1 + 44) - 184.
QString statusBarWidthModify(int W, int x1);

// Reads line_1's x1 from the view and sends it the modify above.
void statusBarAdjustWidth(vr::DataView &bar, int W);
