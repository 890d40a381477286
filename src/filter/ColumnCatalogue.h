// SPDX-License-Identifier: MIT
#pragma once

namespace vr {
class DataStore;
class Transaction;
} // namespace vr

// The two lists the filter dialog offers, read from the caller's data view:
// the column catalogue (rows of dddw_filterlabelcol) and the value list of
// one column (rows of dddw_filtercoldata). Neither shows a message.
namespace filter {

// Appends one catalogue entry per column of `caller` that has a header text
// object named after it with "_t" (`时间_t` for `时间`), in column order:
// col_name; col_label, the header's tag, or its text when the tag is empty
// or unset; col_type as the view describes it; col_editstyle; col_editformat,
// empty when the view reports exactly "[general]" (any other spelling
// stays); for a "dddw" column col_dddwdispcol and col_dddwdatacol, for a
// "ddlb" column col_ddlbvalues (its code table). Every text the view
// describes is taken without blanks at its ends.
void appendCatalogue(const vr::DataStore &caller, vr::DataStore &catalogue);

// Replaces the rows of `list` with the value list of catalogue entry
// `entry`: one entry per distinct shown text of that column over every row
// of `caller`, in the order of first occurrence, each with the filter value
// of the first row that showed it. Rows whose shown text is null or empty
// add nothing.
//
// A row's raw text, by the type class of col_type (its first four letters
// in any case: "char" text, "date" date, anything else number): the text,
// formatted with col_editformat when there is one; the date, or the
// decimal, under col_editformat or else in its general form. The raw text
// is the filter value. The shown text is the raw text, translated for a
// "ddlb" column through its code table (the display text of the entry whose
// value follows a tab; a value found elsewhere stays as it is) and for a
// "dddw" column through the caller's drop-down child (the display column of
// the first child row whose data column is the raw text; a code the child
// does not hold is shown as itself). That child is bound to `sqlca` (when
// not null) and not read again.
//
// `list` announces its new rows once (rowsReset), not once per row, so a
// drop-down that shows it reloads once.
void fillValueList(vr::DataStore &caller, const vr::DataStore &catalogue, long entry, vr::DataStore &list,
                   vr::Transaction *sqlca);

} // namespace filter
