// SPDX-License-Identifier: MIT
// The data view control as assistive technology and scripted clients see it.
#pragma once

#include <QString>
#include <vector>

namespace vr {
class DataView;
}

namespace vr::control {

// Installs the accessibility factory for DataView (once per process).
//
// A grid is a table (QAccessibleTableInterface): its columns are the shown
// fields of the detail band from left to right, headed by their header texts;
// each cell's name and value are the text the cell shows. The summary band's
// shown texts are the table's summary. A free form is a form whose children
// are its fields row by row, each named by its label (the text "<column>_t",
// or the text ending in a colon left of it on the same line, without the
// colon) with the shown text as its value; texts that label nothing are
// children of their own. Cells and fields also read as text (the text
// interface), the password mask included, so that a record can be read where
// no editor stands (a view that is read only, a disabled one); a field or
// cell outside the part of the view shown (scrolled out) is off screen. The
// current cell's editor is an editable text, or a combo box, named like its
// field: in a free form it stands in its field's place, in a grid it follows
// the cells. A graph is a table too, named and described by its title: a
// row for each column it draws, the category and the value as it shows them,
// under the headers of the category and values axis titles.
void installAccessibility();

// The label (free form) or header text (grid) of a field, without a trailing
// colon; empty when it has none.
QString fieldLabel(const DataView &dw, int objectIndex);

// The fields a grid shows as columns (object indexes, left to right) and a
// free form shows as children of one row (top to bottom, left to right).
std::vector<int> gridColumns(const DataView &dw);
std::vector<int> formFields(const DataView &dw);

// Drops the cached cell and field interfaces and tells clients the content
// changed (rows read, filtered, inserted or deleted; the definition modified).
void notifyRowsReset(DataView &dw);

// Tells clients the new text of each cell and field they have read whose
// shown text changed: in `row` (a value written there) and outside the rows
// (totals), or everywhere for row 0 (a drop-down's list read again).
void notifyValuesChanged(DataView &dw, long row = 0);

// Cuts the control's interface loose from it; the control's destructor calls it.
void detachAccessibility(DataView &dw);

} // namespace vr::control
