// SPDX-License-Identifier: MIT
// The inside of a data store (StoreState.h): its set-up from the definition,
// row slots, name binding, computed fields, the filter and its reports.
#include "runtime/dataview/store/StoreState.h"

#include "runtime/RuntimeTexts.h"

#include <QDebug>

namespace vr::store {

namespace {

// Holds the working state of a data store, in which a row is a slot number shared by all column
// storages and the buffers are lists of such slots. From the definition, rebuildMeta derives the
// name map, formats, computed fields and compiled filter; expressions are then bound through that
// map by the resolver here. Stored rows are loaded into slots, and applyFilter divides them
// between the primary and filtered buffers. Cached aggregates and text lookups remember the
// generation they were made in and are reused only while it matches the store's.
class NameResolver final : public expr::Resolver {
public:
    explicit NameResolver(const State &s) : m_s(s) {}
    expr::Binding resolve(QStringView name) const override
    {
        // The map's keys are in lower case, so the name is lowered to match. An unknown name gives
        // a default binding.
        return m_s.names.value(name.toString().toLower());
    }

private:
    const State &m_s;
};

} // namespace

DataStore::ErrorHandler &State::errorHandler()
{
    // One handler for all stores in the process, created on first use.
    static DataStore::ErrorHandler handler;
    return handler;
}

State::HeldReports &State::heldReports()
{
    static HeldReports held;
    return held;
}

Definition &State::mutableDefinition()
{
    // Copy on first write: the definition may be shared, so changes go to a private copy. Later
    // calls return that same copy. References taken from def before the first call still point
    // into the old definition, and def must not be null.
    if (!ownsDefinition) {
        def = std::make_shared<Definition>(*def);
        ownsDefinition = true;
    }
    return const_cast<Definition &>(*def);
}

void State::rebuildMeta()
{
    // Everything derived goes first, because cached expressions refer to columns and computed
    // fields by index, and those indexes may mean something else in the new definition.
    names.clear();
    columnMeta.clear();
    computes.clear();
    contextPool.clear();
    expressionCache.clear();
    lookupIndexes.clear();
    if (!def)
        return;
    const Definition &d = *def;
    // An empty list means that all columns may be updated, but only when an update table is named;
    // without a table none is updatable.
    const bool updatableAll = d.update.updatableColumns.isEmpty();
    for (int i = 0; i < static_cast<int>(d.columns.size()); ++i) {
        const Column &c = d.columns[i];
        ColumnMeta m;
        m.lower = c.name.toLower();
        m.key = d.update.keyColumns.contains(c.name, Qt::CaseInsensitive);
        m.updatable = !d.update.table.isEmpty()
            && (updatableAll || d.update.updatableColumns.contains(c.name, Qt::CaseInsensitive));
        m.format = Format(c.format);
        columnMeta.push_back(std::move(m));
        names.insert(columnMeta.back().lower, expr::Binding::column(i));
    }
    for (int i = 0; i < static_cast<int>(d.objects.size()); ++i) {
        const Object &o = d.objects[i];
        if (o.kind != ObjectKind::Compute)
            continue;
        ComputeMeta m;
        m.name = o.name;
        m.lower = o.name.toLower();
        m.objectIndex = i;
        m.format = Format(o.format);
        // The id counts computed fields only, not objects. If the first one is object 5, its id is
        // 0 and its objectIndex 5.
        const int id = static_cast<int>(computes.size());
        computes.push_back(std::move(m));
        // Columns were entered before, so a column keeps its name when a computed field has the
        // same one. Between two computed fields the first wins.
        if (!names.contains(computes.back().lower))
            names.insert(computes.back().lower, expr::Binding::computed(id));
    }
    aggregateCache.assign(computes.size(), {});
    // Must come after the names are filled, since compiling binds the filter to them.
    filterExpr = filterText.isEmpty() ? expr::Expression() : compile(filterText);
}

void State::createChildren()
{
    children.clear();
    if (!def)
        return;
    // A definition that names itself (or a ring of them) as a drop-down
    // child must not nest stores without end.
    static int nesting = 0;
    // The destructor lowers the count however the function is left. The outermost call sees 1, so
    // children are created down to level 4 and a call at level 5 adds only null entries.
    struct Nest {
        Nest() { ++nesting; }
        ~Nest() { --nesting; }
    } nest;
    for (const Column &c : def->columns) {
        std::unique_ptr<DataStore> child;
        if (c.edit.kind == EditStyle::Kind::DropDownDataView && !c.edit.childName.isEmpty() && nesting <= 4) {
            child = std::make_unique<DataStore>();
            if (!child->setDataObject(c.edit.childName)) {
                qWarning("DataStore %s: the drop-down view %s of column %s does not load",
                         qUtf8Printable(def->name), qUtf8Printable(c.edit.childName), qUtf8Printable(c.name));
                child.reset();
            } else {
                child->setTransObject(transaction);
            }
        }
        // Columns without a child get a null entry, also when loading failed, so that children[i]
        // belongs to column i.
        children.push_back(std::move(child));
    }
}

void State::clearRows(bool keepCapacity)
{
    for (ColumnStorage &c : cells)
        c.clear(keepCapacity);
    status.clear();
    modified.clear();
    freeSlots.clear();
    originals.clear();
    all.clear();
    primary.clear();
    filtered.clear();
    deleted.clear();
    deletedAt.clear();
    readBackKeys.clear();
    goneRows.clear();
    written.clear();
    changed();
}

void State::loadStoredRows()
{
    if (!def)
        return;
    for (const auto &row : def->rows) {
        const std::uint32_t slot = newSlot();
        // A stored row may be shorter or longer than the column list: missing cells stay as
        // newSlot left them, surplus values are ignored.
        for (std::size_t c = 0; c < cells.size() && c < row.size(); ++c)
            cells[c].set(slot, row[c]);
        status[slot] = kNotModified;
        all.push_back(slot);
    }
    // All loaded rows start out in primary; the filter takes effect only when applyFilter runs.
    primary = all;
}

std::uint32_t State::newSlot()
{
    // Freed slots are reused first, wiped of values and modified marks. The caller must add the
    // returned slot to a buffer itself.
    if (!freeSlots.empty()) {
        const std::uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        for (ColumnStorage &c : cells)
            c.setNull(s);
        clearModified(s);
        status[s] = kNotModified;
        return s;
    }
    // The next slot is the current count: with 3 slots in use the new one is 3, and each column
    // grows to 4 cells to keep pace with status.
    const auto s = static_cast<std::uint32_t>(status.size());
    for (ColumnStorage &c : cells)
        c.resize(s + 1);
    status.push_back(kNotModified);
    return s;
}

// The slot must already be out of every buffer and must not be freed twice, or two later rows
// would be given the same slot.
void State::freeSlot(std::uint32_t slot)
{
    for (ColumnStorage &c : cells)
        c.setNull(slot);
    clearModified(slot);
    status[slot] = kFree;
    // Without this a new row in the reused slot would inherit the old row's original values.
    originals.erase(slot);
    freeSlots.push_back(slot);
}

Value State::originalValue(std::uint32_t slot, int column) const
{
    auto it = originals.find(slot);
    if (it != originals.end()) {
        for (const auto &[c, v] : it->second)
            if (c == column)
                return v;
    }
    // Nothing remembered means the cell has not been changed, so its current value is the
    // original.
    return cells[column].get(slot);
}

// Call this before the cell is overwritten, as it saves what the cell holds now. Rows in any other
// status, such as new ones, have no original to keep.
void State::rememberOriginal(std::uint32_t slot, int column)
{
    if (status[slot] != kNotModified && status[slot] != kDataModified)
        return;
    auto &list = originals[slot];
    // Only the first value is kept: after 10, 20, 30 the original is still 10.
    for (const auto &entry : list)
        if (entry.first == column)
            return;
    list.emplace_back(column, cells[column].get(slot));
}

const std::vector<std::uint32_t> &State::buffer(Buffer b) const
{
    switch (b) {
    case Buffer::Filter: return filtered;
    case Buffer::Delete: return deleted;
    default: return primary;
    }
}

std::optional<std::uint32_t> State::slotOf(long row, Buffer b) const
{
    const auto &buf = buffer(b);
    // Rows count from 1, so row 0 and anything past the buffer's end have no slot.
    if (row < 1 || row > static_cast<long>(buf.size()))
        return std::nullopt;
    return buf[row - 1];
}

expr::Binding State::resolve(const ColumnRef &ref) const
{
    if (ref.isNumber()) {
        // Column numbers are 1-based too: number 1 binds to index 0, and one out of range gives an
        // empty binding.
        if (ref.number() >= 1 && ref.number() <= static_cast<int>(cells.size()))
            return expr::Binding::column(ref.number() - 1);
        return {};
    }
    // Names are kept in lower case; most callers already give them so
    // (Chinese names have no case), which needs no new string.
    const auto it = names.constFind(ref.name());
    if (it != names.constEnd())
        return *it;
    return names.value(ref.name().trimmed().toLower());
}

int State::columnIndex(const ColumnRef &ref) const
{
    const expr::Binding b = resolve(ref);
    // A computed field has a binding but no storage, so it answers -1 like an unknown name.
    return b.kind == expr::Binding::Kind::Column ? b.index : -1;
}

expr::Expression State::compile(const QString &text) const
{
    auto it = expressionCache.constFind(text);
    if (it != expressionCache.constEnd())
        return *it;
    expr::Expression e = expr::Expression::compile(text, NameResolver(*this));
    // Keeps the cache bounded by emptying it entirely once it holds more than 256 texts. Callers
    // hold their own Expression, so they are not affected.
    if (expressionCache.size() > 256)
        expressionCache.clear();
    expressionCache.insert(text, e);
    return e;
}

const expr::Expression *State::computeExpression(int id) const
{
    if (id < 0 || id >= static_cast<int>(computes.size()))
        return nullptr;
    const ComputeMeta &m = computes[id];
    // Compiled on first use and kept until rebuildMeta, so a faulty expression is logged once and
    // not for every row.
    if (!m.compiled) {
        const Object &o = def->objects[m.objectIndex];
        m.compiled = expr::Expression::compile(o.expression, NameResolver(*this));
        m.wholeAggregate = m.compiled->isWholeAggregate();
        if (!m.compiled->isValid())
            qWarning("DataStore %s: computed field %s: %s", qUtf8Printable(def->name),
                     qUtf8Printable(m.name), qUtf8Printable(m.compiled->error().message));
    }
    return &*m.compiled;
}

Value State::evaluateComputed(int id, std::uint32_t slot, long rowNumber) const
{
    const expr::Expression *e = computeExpression(id);
    // A field that reads itself, directly or through others, gives null.
    if (!e || computeDepth > 16)
        return Value();
    // A whole aggregate is cached per field without regard to the slot, so one calculation serves
    // all rows until the generation changes.
    const bool cacheable = computes[id].wholeAggregate;
    if (cacheable && aggregateCache[id].generation == generation)
        return aggregateCache[id].value;
    // Each nesting depth has its own context, because a computed field that reads another would
    // otherwise have its current row overwritten halfway. The pool holds pointers, so ctx stays
    // valid when a nested call makes it grow.
    if (static_cast<int>(contextPool.size()) <= computeDepth)
        contextPool.push_back(std::make_unique<StoreRowContext>(*this));
    StoreRowContext &ctx = *contextPool[computeDepth];
    ++computeDepth;
    ctx.setRow(slot, rowNumber);
    Value v = e->evaluate(ctx);
    --computeDepth;
    if (cacheable)
        aggregateCache[id] = {generation, v};
    return v;
}

Value State::cellOrComputed(long row, const ColumnRef &ref, Buffer b) const
{
    const auto slot = slotOf(row, b);
    if (!slot)
        return Value();
    const expr::Binding bind = resolve(ref);
    switch (bind.kind) {
    case expr::Binding::Kind::Column:
        return cells[bind.index].get(*slot);
    case expr::Binding::Kind::Computed:
        // Only rows of the primary buffer have a row number for the expression; those of the other
        // buffers get 0.
        return evaluateComputed(bind.index, *slot, b == Buffer::Primary ? row : 0);
    default:
        return Value();
    }
}

void State::applyFilter()
{
    primary.clear();
    filtered.clear();
    // With no valid filter every row is kept in primary and filtered stays empty.
    if (!filterExpr.isValid()) {
        primary = all;
    } else {
        primary.reserve(all.size());
        StoreRowContext ctx(*this);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The row number during filtering is the position in all, since primary is still being
            // built.
            ctx.setRow(all[i], static_cast<long>(i + 1));
            if (filterExpr.isMet(ctx))
                primary.push_back(all[i]);
            else
                filtered.push_back(all[i]);
        }
    }
    changed();
}

void State::fixCurrentRow()
{
    // Row numbers start at 1, and 0 means there is no current row.
    currentRow = primary.empty() ? 0 : 1;
}

std::optional<std::uint32_t> State::findText(int column, const QString &text) const
{
    if (column < 0 || column >= static_cast<int>(cells.size()))
        return std::nullopt;
    LookupIndex &index = lookupIndexes[column];
    // The index is rebuilt on the first search after a change, so repeated searches need only a
    // hash lookup.
    if (index.generation != generation) {
        index.firstSlot.clear();
        index.firstSlot.reserve(static_cast<qsizetype>(primary.size()));
        const ColumnStorage &c = cells[column];
        for (const std::uint32_t slot : primary) {
            if (c.isNull(slot))
                continue;
            // Other kinds are indexed by their display text, so the search text must be written
            // the way the value is shown.
            const QString key = c.kind() == CellKind::Text ? c.textAt(slot) : c.get(slot).displayText();
            // The first row in primary order wins: if slots 4 and 9 both hold "Yes" in that order,
            // 4 is returned.
            if (!index.firstSlot.contains(key))
                index.firstSlot.insert(key, slot);
        }
        index.generation = generation;
    }
    auto it = index.firstSlot.constFind(text);
    if (it == index.firstSlot.constEnd())
        return std::nullopt;
    return *it;
}

void State::report(DataStoreError::Operation op, const QString &text, const DbError &dbError)
{
    lastError.operation = op;
    const bool database = op == DataStoreError::Operation::Retrieve || op == DataStoreError::Operation::Update;
    lastError.title = database ? text::storeDatabaseErrorTitle() : text::storeConditionErrorTitle();
    lastError.text = text;
    lastError.dbError = dbError;
    // While someone holds reports they are queued with their store in order of arrival, not
    // delivered. lastError is already set by then in either case.
    if (heldReports().holders > 0)
        heldReports().reports.emplace_back(q, lastError);
    else
        deliver(*q, lastError);
}

void State::deliver(const DataStore &store, const DataStoreError &error)
{
    if (errorHandler())
        errorHandler()(store, error);
    else
        qWarning("%s: %s", qUtf8Printable(error.title), qUtf8Printable(error.text));
}

} // namespace vr::store
