// SPDX-License-Identifier: MIT
#pragma once

namespace vr {
class DataView;
struct DwObject;
} // namespace vr

namespace trade {

// Date entry in the purchase and sale cards and entry sheets: a click on a
// date column of the view asks the date picker for a date and writes it
// into that column of the view's current row.
//
// Decided by the column's type, not its name: a "date" column opens the
// picker in its date mode at the cell's date ("yyyy-mm-dd"; no text for an
// empty cell), a "datetime" column in its date-and-time mode at the cell's
// value ("yyyy-mm-dd hh:mm:ss"). The picked value is written into the cell
// of the current row (not the row under the pointer) and the focus goes back
// to the view: the answer is 1, so the click moves nothing. The picker's
// 取消 (an empty answer) keeps the cell as it was: answer 0. A read-only view
// and a click on anything but a column (a label, empty space) open nothing:
// 0. A column of any other type opens nothing: 0. Nothing else changes: no
// pending edit is accepted, the current row and column stay, no message.
long dateEntryClicked(vr::DataView *view, const vr::DwObject &dwo);

// Makes dateEntryClicked the view's click handler.
void attachDateEntry(vr::DataView *view);

} // namespace trade
