// SPDX-License-Identifier: MIT
// The current column of a data view and the user's keys and clicks on it.
#include "runtime/dataview/control/DataViewPrivate.h"

#include "runtime/ui/Units.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace vr {

// Column numbers start at 1, and any other number gives null. The pointer leads into the
// definition, so don't keep it across a change of the definition.
const Column *DataView::Private::columnByNumber(int number) const
{
    const Definition *d = def();
    if (!d || number < 1 || number > int(d->columns.size()))
        return nullptr;
    return &d->columns[number - 1];
}

// Finds the first object in the detail band that shows the column; copies in other bands don't
// count. An object without a column name stands for the column of its own name, and case is
// ignored.
int DataView::Private::objectIndexForColumn(int number) const
{
    const Column *c = columnByNumber(number);
    if (!c)
        return -1;
    const Definition *d = def();
    for (int i = 0; i < int(d->objects.size()); ++i) {
        const Object &o = d->objects[i];
        if (o.kind == ObjectKind::Column && o.band == Band::Detail
            && (o.column.isEmpty() ? o.name : o.column).compare(c->name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Object *DataView::Private::columnObjectFor(int number) const
{
    const int i = objectIndexForColumn(number);
    return i >= 0 ? &def()->objects[i] : nullptr;
}

// The answer holds for the current row only, since the object's visibility may be an expression.
// Ask again after the row changes.
bool DataView::Private::isEditable(int number) const
{
    const Definition *d = def();
    const Column *c = columnByNumber(number);
    if (!d || !c || d->presentation == Presentation::Graph || !q->isEnabled())
        return false;
    if (c->tabOrder <= 0 || c->edit.displayOnly)
        return false;
    const Object *o = columnObjectFor(number);
    if (!o || !isObjectVisible(*o, q->m_store->getRow()))
        return false;
    // Objects below the band are never shown, so never edited.
    if (o->y >= d->band(Band::Detail).height)
        return false;
    return q->m_store->describe(QStringLiteral("dataview.readonly")) != QLatin1String("yes");
}

// Returns 0 when no field is left in that direction, which moveTab() takes as the cue to change
// rows. With tabColumns 3, 1, 2 and column 1 not editable, forward from 3 gives 2 and forward from
// 2 gives 0. A column that is not usable itself starts from the near end: the first field forward,
// the last one backward.
int DataView::Private::nextTabColumn(int from, bool forward) const
{
    std::vector<int> usable;
    for (int c : tabColumns)
        if (isEditable(c))
            usable.push_back(c);
    if (usable.empty())
        return 0;
    const auto it = std::find(usable.begin(), usable.end(), from);
    if (it == usable.end())
        return forward ? usable.front() : usable.back();
    if (forward)
        return it + 1 == usable.end() ? 0 : *(it + 1);
    return it == usable.begin() ? 0 : *(it - 1);
}

// True means the key is used up, which includes a refusal by editor.leave(): the Tab must then not
// reach Qt, which would move the focus away.
bool DataView::Private::moveTab(bool forward)
{
    const long row = q->m_store->getRow();
    if (tabColumns.empty() || row < 1 || !q->isEnabled())
        return false;
    if (const int next = nextTabColumn(currentColumn, forward); next > 0) {
        if (!editor.leave())
            return true;
        currentColumn = next;
        editor.sync();
        editor.focus();
        return true;
    }
    const long other = forward ? row + 1 : row - 1;
    if (other >= 1 && other <= q->m_store->rowCount()) {
        if (!editor.leave())
            return true;
        // 0 is no column's number, so the search enters the new row at its first or last field.
        // The column is set before the row, because the currentRowChanged handler syncs the
        // editor.
        currentColumn = forward ? nextTabColumn(0, true) : nextTabColumn(0, false);
        q->m_store->setRow(other);
        ensureVisible(other);
        editor.sync();
        editor.focus();
        return true;
    }
    // Past the last field: the focus leaves the view, with the value taken.
    if (!editor.leave())
        return true;
    return focusOutOfView(forward);
}

bool DataView::Private::focusOutOfView(bool forward)
{
    // The editor was made after the window ordered its controls, so its own
    // place in the focus chain says nothing: go on from the view's place.
    QWidget *w = forward ? q->nextInFocusChain() : q->previousInFocusChain();
    // The focus chain is a ring: coming back to the view means that no other widget can take the
    // focus, and the caller gets false.
    while (w && w != q) {
        if (!q->isAncestorOf(w) && w->window() == q->window() && w->isEnabled() && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    }
    return false;
}

// False only when there are no rows. The row is clamped, so Down on the last of 10 rows asks for
// 11 and stays on 10; editor.leave() is not called then, as no row is left.
bool DataView::Private::moveRow(long row)
{
    const long rows = q->m_store->rowCount();
    if (rows == 0)
        return false;
    row = std::clamp<long>(row, 1, rows);
    if (row != q->m_store->getRow()) {
        if (!editor.leave())
            return true;
        q->m_store->setRow(row);
    }
    ensureVisible(row);
    editor.sync();
    editor.focus();
    return true;
}

bool DataView::Private::handleNavigationKey(QKeyEvent *k)
{
    const Definition *d = def();
    if (!d || d->presentation == Presentation::Graph)
        return false;
    // Combinations with Ctrl or Alt are left to others; Shift passes, as it reverses Tab.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const long row = q->m_store->getRow();
    switch (k->key()) {
    case Qt::Key_Tab:
        return moveTab(!(k->modifiers() & Qt::ShiftModifier));
    case Qt::Key_Backtab:
        return moveTab(false);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (editor.combo())
            return false; // the drop-down steps through its entries
        // The key counts as used even when there are no rows to move through.
        return moveRow(row + (k->key() == Qt::Key_Up ? -1 : 1)) || true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is one row less than what is visible, so 10 visible rows move by 9 and one row
        // stays in sight for orientation.
        const long step = std::max<long>(1, q->visibleRowCount() - 1);
        return moveRow(row + (k->key() == Qt::Key_PageUp ? -step : step)) || true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The view takes Enter: it ends the typing, it does not press the
        // window's default button.
        editor.accept(false);
        return true;
    default:
        return false;
    }
}

// Must run before dispatchKey(), so that an onKey handler asking isKeyDown() already finds the key
// there.
void DataView::Private::noteKey(QKeyEvent *k, bool press)
{
    const int key = k->key();
    if (press)
        keysDown.insert(key);
    else if (!k->isAutoRepeat())
        keysDown.remove(key);
    lastModifiers = k->modifiers();
    lastKey = key;
    lastWasRelease = !press;
}

// The flags add up: Shift is 1, Ctrl is 2, both are 3. The signal goes out whatever the handler
// returns; a return of 1 tells the caller to skip its own handling of the key.
bool DataView::Private::dispatchKey(QKeyEvent *k)
{
    int flags = 0;
    if (k->modifiers() & Qt::ShiftModifier)
        flags |= 1;
    if (k->modifiers() & Qt::ControlModifier)
        flags |= 2;
    const long rc = q->onKey ? q->onKey(k->key(), flags) : 0;
    emit q->keyPressed(k->key(), flags);
    return rc == 1;
}

bool DataView::Private::pressAt(const QPoint &pos, bool doubleClick)
{
    if (!q->isEnabled())
        return false;
    Band band = Band::Detail;
    long row = 0;
    int index = -1;
    if (bandAt(pos, band, row))
        index = objectIndexAt(pos, band, row);
    // A press outside all bands leaves band at Detail and row at 0, so it is reported with row 0
    // like one on the header.
    const long eventRow = band == Band::Detail ? row : 0;
    // xpos counts from the left edge of the scrolled content, ypos from the top of the viewport.
    const int xpos = Units::fromPixelsX(pos.x() + hOffset());
    const int ypos = Units::fromPixelsY(pos.y());
    const DwObject dwo = makeDwObject(index);
    // A double-click is only reported: it neither leaves the editor nor moves the row.
    if (doubleClick) {
        const long rc = q->onDoubleClicked ? q->onDoubleClicked(xpos, ypos, eventRow, dwo) : 0;
        emit q->doubleClicked(xpos, ypos, eventRow, dwo.name);
        return rc != 1;
    }
    // What was typed has to be taken before the handler sees the click. If the editor refuses to
    // leave, there is no click event at all.
    if (!editor.leave())
        return false;
    const long rc = q->onClicked ? q->onClicked(xpos, ypos, eventRow, dwo) : 0;
    emit q->clicked(xpos, ypos, eventRow, dwo.name);
    // The handler can stop the rest by returning 1 or by disabling the view.
    if (rc == 1 || !q->isEnabled())
        return false;
    // The row count is read again here, since the handler may have removed rows.
    if (eventRow > 0 && eventRow <= q->m_store->rowCount()) {
        const Definition *d = def();
        if (index >= 0 && d->objects[index].kind == ObjectKind::Column) {
            const Object &o = d->objects[index];
            const int number = q->m_store->columnNumber(o.column.isEmpty() ? o.name : o.column);
            // Clicking a column that can't be edited still moves the row but keeps the current
            // column.
            if (number > 0 && isEditable(number))
                currentColumn = number;
        }
        q->m_store->setRow(eventRow);
        editor.sync();
    }
    if (editor.widget() && editor.widget()->isVisible())
        editor.focus();
    else
        q->QWidget::setFocus(Qt::MouseFocusReason);
    return true;
}

} // namespace vr
