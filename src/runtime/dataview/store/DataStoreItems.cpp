// SPDX-License-Identifier: MIT
// A data store's items: writing and reading cells and computed fields, the
// text a user sees of them, expressions, find and the filter.
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/store/StoreState.h"
#include "runtime/value/Text.h"

#include <algorithm>

namespace vr {

using namespace store;

// Moves cell values in and out of the store and turns them into what a user sees. Row and column
// numbers are 1-based at this surface, while inside a row is a slot number that the cells, status
// and buffers share. The typed getters go through getItem, and displayText picks between a
// computed field's format, lookupDisplay, a password mask and the column's format. The expression
// methods compile their text first and then evaluate it against a row context. setFilter merely
// stores a condition; rows move when filter is called.
int DataStore::setItem(long row, const ColumnRef &column, const Value &value)
{
    const auto slot = d->slotOf(row, Buffer::Primary);
    const int c = d->columnIndex(column);
    if (!slot || c < 0)
        return -1;
    // Conversion comes before any change, so a value the column can't take returns -1 with cell,
    // status and original untouched.
    ColumnStorage &cell = d->cells[c];
    const auto converted = cell.convert(value);
    if (!converted)
        return -1;
    // Must precede the set, which overwrites the value; the update's WHERE clause later compares
    // with the value as read.
    d->rememberOriginal(*slot, c);
    cell.set(*slot, *converted);
    d->markModified(*slot, c);
    // The status decides the later statement: kDataModified leads to an UPDATE, kNewModified to an
    // INSERT, and a row still at kNew is not written at all. A row already in a modified state
    // keeps it.
    std::uint8_t &st = d->status[*slot];
    if (st == kNotModified)
        st = kDataModified;
    else if (st == kNew)
        st = kNewModified;
    d->changed();
    emit itemChanged(row, c + 1);
    return 1;
}

bool DataStore::fitsWidth(const ColumnRef &column, QStringView text) const
{
    // An unknown column or a store without a definition counts as fitting, as does a declared
    // length of zero or less, which sets no limit.
    const int c = d->columnIndex(column);
    if (c < 0 || !d->def)
        return true;
    const Column &declared = d->def->columns[static_cast<std::size_t>(c)];
    return declared.type != ValueType::Text || declared.length <= 0 || characterCount(text) <= declared.length;
}

Value DataStore::getItem(long row, const ColumnRef &column, Buffer buffer) const
{
    return d->cellOrComputed(row, column, buffer);
}

// nullopt stands for a null value alone; a text value holding a null QString still comes back as a
// present string.
std::optional<QString> DataStore::getItemString(long row, const ColumnRef &column, Buffer buffer) const
{
    const Value v = getItem(row, column, buffer);
    if (v.isNull())
        return std::nullopt;
    if (const QString *t = v.text())
        return t->isNull() ? emptyText() : *t;
    return v.displayText();
}

std::optional<Decimal> DataStore::getItemNumber(long row, const ColumnRef &column, Buffer buffer) const
{
    return getItem(row, column, buffer).toDecimal();
}

std::optional<Decimal> DataStore::getItemDecimal(long row, const ColumnRef &column, Buffer buffer) const
{
    return getItem(row, column, buffer).toDecimal();
}

std::optional<QDate> DataStore::getItemDate(long row, const ColumnRef &column, Buffer buffer) const
{
    return getItem(row, column, buffer).toDate();
}

std::optional<QDateTime> DataStore::getItemDateTime(long row, const ColumnRef &column, Buffer buffer) const
{
    return getItem(row, column, buffer).toDateTime();
}

std::optional<QTime> DataStore::getItemTime(long row, const ColumnRef &column, Buffer buffer) const
{
    return getItem(row, column, buffer).toTime();
}

// The stored value translated through the column's drop-down. Whenever the translation can't be
// made (no child store, column not found, no matching entry) the stored text is returned, so an
// unknown code stays visible. With a code table entry of data "2" and display "Open", a stored "2"
// gives "Open" and a stored "7" gives "7".
std::optional<QString> DataStore::lookupDisplay(long row, const ColumnRef &column) const
{
    const Value v = getItem(row, column);
    if (v.isNull())
        return std::nullopt;
    const QString stored = v.text() ? *v.text() : v.displayText();
    const int c = d->columnIndex(column);
    if (c < 0 || !d->def)
        return stored;
    const EditStyle &edit = d->def->columns[c].edit;
    if (edit.kind == EditStyle::Kind::DropDownDataView) {
        const DataStore *child = d->children[c].get();
        if (!child)
            return stored;
        const int data = child->d->columnIndex(ColumnRef(edit.dataColumn));
        const int display = child->d->columnIndex(ColumnRef(edit.displayColumn));
        if (data < 0 || display < 0)
            return stored;
        const auto slot = child->d->findText(data, stored);
        if (!slot)
            return stored;
        // A matching child row whose display cell is null yields the empty text, not the code.
        const Value shown = child->d->cells[display].get(*slot);
        return shown.isNull() ? emptyText() : shown.displayText();
    }
    if (edit.kind == EditStyle::Kind::DropDownList) {
        for (const CodeEntry &e : edit.codeTable)
            if (e.data == stored)
                return e.display;
    }
    return stored;
}

// Returns the 1-based row of the first exact, case-sensitive match in the primary buffer, or 0 for
// no match or an unknown column. Null cells are skipped, so they don't match an empty text either.
long DataStore::findString(const ColumnRef &column, const QString &text) const
{
    const int c = d->columnIndex(column);
    if (c < 0)
        return 0;
    const ColumnStorage &cells = d->cells[c];
    Value v; // its text's memory serves every row
    for (std::size_t i = 0; i < d->primary.size(); ++i) {
        const std::uint32_t slot = d->primary[i];
        if (cells.isNull(slot))
            continue;
        cells.load(slot, v);
        const QString *t = v.text();
        if (t ? *t == text : v.displayText() == text)
            return static_cast<long>(i + 1);
    }
    return 0;
}

QString DataStore::displayText(long row, const ColumnRef &column) const
{
    // Resolved by kind first, because computed fields have their own index range and no edit
    // style.
    const expr::Binding b = d->resolve(column);
    if (b.kind == expr::Binding::Kind::Computed) {
        const Value v = getItem(row, column);
        return d->computes[b.index].format.apply(v);
    }
    if (b.kind != expr::Binding::Kind::Column)
        return QString();
    const EditStyle &edit = d->def->columns[b.index].edit;
    if (edit.kind == EditStyle::Kind::DropDownDataView || edit.kind == EditStyle::Kind::DropDownList) {
        const auto shown = lookupDisplay(row, column);
        return shown ? *shown : QString();
    }
    const Value v = getItem(row, column);
    // The mask has a fixed number of asterisks, so it doesn't reveal the value's length. Null
    // falls through to the format.
    if (edit.password && !v.isNull())
        return QStringLiteral("*********");
    const Format &format = d->columnMeta[b.index].format;
    // An edit mask without a display format of its own shows its values in
    // the mask's form ("###,###.00": 1,234.50), as its editor does.
    if (edit.kind == EditStyle::Kind::EditMask && format.isGeneral())
        return Format::maskedText(v, edit.mask);
    return format.apply(v);
}

Value DataStore::evaluateWithoutRow(const QString &expression) const
{
    const expr::Expression e = d->compile(expression);
    if (!e.isValid())
        return Value();
    return e.evaluate(NoRowContext(*d));
}

Value DataStore::evaluate(const QString &expression, long row) const
{
    const auto slot = d->slotOf(row, Buffer::Primary);
    if (!slot)
        return Value();
    const expr::Expression e = d->compile(expression);
    if (!e.isValid())
        return Value();
    // The context needs both the slot, for reading cells, and the row number as the caller counts
    // it.
    StoreRowContext ctx(*d);
    ctx.setRow(*slot, row);
    return e.evaluate(ctx);
}

// Searches from start to end inclusive, backwards when end is smaller. Returns the row, 0 when
// none meets the condition, and -1 for an invalid condition, which is reported, or a start below
// 1, which is not.
long DataStore::find(const QString &condition, long start, long end) const
{
    const long count = static_cast<long>(d->primary.size());
    const expr::Expression e = d->compile(condition);
    if (!e.isValid()) {
        d->report(DataStoreError::Operation::Find, text::storeFindInvalid(e.error().message));
        return -1;
    }
    if (start < 1)
        return -1;
    // Also keeps the clamp below valid, since its upper bound must not be less than 1.
    if (count == 0)
        return 0;
    // With 5 rows, start 9 and end 12 lie wholly past the data and give 0, while start 9 and end 1
    // search from row 5 back to row 1.
    if (start > count) {
        if (end >= start)
            return 0;
        start = count;
    }
    end = std::clamp<long>(end, 1, count);
    StoreRowContext ctx(*d);
    const long step = start <= end ? 1 : -1;
    for (long r = start;; r += step) {
        ctx.setRow(d->primary[r - 1], r);
        if (e.isMet(ctx))
            return r;
        // Tested after the row itself, so that the end row is searched too and start equal to end
        // checks one row.
        if (r == end)
            break;
    }
    return 0;
}

int DataStore::setFilter(const QString &text)
{
    if (text.isEmpty()) {
        d->filterText.clear();
        d->filterExpr = expr::Expression();
        emit filterChanged();
        return 1;
    }
    // Compiled into a local first: an invalid text returns -1 and leaves the previous filter in
    // force.
    const expr::Expression e = d->compile(text);
    if (!e.isValid()) {
        d->report(DataStoreError::Operation::Filter, text::storeFilterInvalid(e.error().message));
        return -1;
    }
    d->filterText = text;
    d->filterExpr = e;
    emit filterChanged();
    return 1;
}

int DataStore::filter()
{
    d->applyFilter();
    // The current row is corrected before the signals go out, so that their receivers find rows
    // and current row in agreement.
    d->fixCurrentRow();
    emit rowsReset();
    emit currentRowChanged(d->currentRow);
    return 1;
}

QString DataStore::filterText() const
{
    return d->filterText.isEmpty() ? QStringLiteral("?") : d->filterText;
}

DataStore *DataStore::getChild(const ColumnRef &column) const
{
    const int c = d->columnIndex(column);
    // The list of children may be shorter than the columns. The pointer returned stays owned by
    // the store.
    if (c < 0 || c >= static_cast<int>(d->children.size()))
        return nullptr;
    return d->children[c].get();
}

} // namespace vr
