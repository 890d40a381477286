// SPDX-License-Identifier: MIT
#include "runtime/dataview/store/DataStore.h"

#include "runtime/db/Transaction.h"
#include "runtime/dataview/store/StoreState.h"
#include "runtime/value/Conversion.h"

#include <QDebug>
#include <algorithm>

namespace vr {

using namespace store;

namespace {

DataStore::ErrorHandler &errorHandler()
{
    static DataStore::ErrorHandler handler;
    return handler;
}

QString &errorTitle()
{
    static QString title = QStringLiteral("数据库错误");
    return title;
}

CellKind kindOf(const Column &c)
{
    switch (c.type) {
    case ValueType::Long:
    case ValueType::Boolean:
        return CellKind::Long;
    case ValueType::Decimal:
        return CellKind::Decimal;
    case ValueType::Date:
        return CellKind::Date;
    case ValueType::DateTime:
        return CellKind::DateTime;
    case ValueType::Time:
        return CellKind::Time;
    default:
        return CellKind::Text;
    }
}

// A decimal column keeps the places its type names; one that names none
// ("number") keeps whatever places a value has.
int scaleOf(const Column &c)
{
    return c.type == ValueType::Decimal ? c.scale : 0;
}

ColumnSpec specOf(const ColumnStorage &s)
{
    switch (s.kind()) {
    case CellKind::Long: return ColumnSpec::longInt();
    case CellKind::Decimal: return s.scale() >= 0 ? ColumnSpec::decimal(s.scale()) : ColumnSpec::decimal(6);
    case CellKind::Date: return ColumnSpec::date();
    case CellKind::DateTime: return ColumnSpec::dateTime();
    case CellKind::Time: return ColumnSpec::time();
    case CellKind::Text: return ColumnSpec::text();
    }
    return ColumnSpec::text();
}

// A retrieval argument as its stated type; a value that is none of that
// type is bound as it is, for the database to judge.
Value argumentValue(const Argument &a, const Value &v)
{
    return convertValue(v, a.type).value_or(v);
}

// True when the whole expression is one call of sum or count over all rows
// ("sum(花销 for all)"): its value then does not depend on the row.
bool isWholeAggregate(const QString &expression)
{
    const QString t = expression.trimmed();
    const qsizetype open = t.indexOf(QLatin1Char('('));
    if (open < 0 || !t.endsWith(QLatin1Char(')')))
        return false;
    const QString fn = t.left(open).trimmed().toLower();
    if (fn != QLatin1String("sum") && fn != QLatin1String("count"))
        return false;
    if (!t.mid(open).contains(QLatin1String("for all"), Qt::CaseInsensitive))
        return false;
    // The bracket opened after the name must close at the very end.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (!quote.isNull()) {
            if (ch == QLatin1Char('~'))
                ++i;
            else if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"'))
            quote = ch;
        else if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')') && --depth == 0)
            return i == t.size() - 1;
    }
    return false;
}

class NameResolver final : public expr::Resolver {
public:
    explicit NameResolver(const State &s) : m_s(s) {}
    expr::Binding resolve(QStringView name) const override
    {
        return m_s.names.value(name.toString().toLower());
    }

private:
    const State &m_s;
};

} // namespace

// ---------------------------------------------------------------------------
// State

Definition &State::mutableDefinition()
{
    if (!ownsDefinition) {
        def = std::make_shared<Definition>(*def);
        ownsDefinition = true;
    }
    return const_cast<Definition &>(*def);
}

void State::rebuildMeta()
{
    names.clear();
    columnMeta.clear();
    computes.clear();
    wholeAggregate.clear();
    contextPool.clear();
    expressionCache.clear();
    lookupIndexes.clear();
    if (!def)
        return;
    const Definition &d = *def;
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
        const int id = static_cast<int>(computes.size());
        computes.push_back(std::move(m));
        wholeAggregate.push_back(isWholeAggregate(o.expression));
        if (!names.contains(computes.back().lower))
            names.insert(computes.back().lower, expr::Binding::computed(id));
    }
    aggregateCache.assign(computes.size(), {});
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
        children.push_back(std::move(child));
    }
}

void State::clearRows()
{
    for (ColumnStorage &c : cells)
        c.clear();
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
    changed();
}

void State::loadStoredRows()
{
    if (!def)
        return;
    for (const auto &row : def->rows) {
        const std::uint32_t slot = newSlot();
        for (std::size_t c = 0; c < cells.size() && c < row.size(); ++c)
            cells[c].set(slot, row[c]);
        status[slot] = kNotModified;
        all.push_back(slot);
    }
    primary = all;
}

std::uint32_t State::newSlot()
{
    if (!freeSlots.empty()) {
        const std::uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        for (ColumnStorage &c : cells)
            c.setNull(s);
        clearModified(s);
        status[s] = kNotModified;
        return s;
    }
    const auto s = static_cast<std::uint32_t>(status.size());
    for (ColumnStorage &c : cells)
        c.resize(s + 1);
    status.push_back(kNotModified);
    modified.resize(static_cast<std::size_t>(s + 1) * modifiedWords, 0);
    return s;
}

void State::freeSlot(std::uint32_t slot)
{
    for (ColumnStorage &c : cells)
        c.setNull(slot);
    clearModified(slot);
    status[slot] = kFree;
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
    return cells[column].get(slot);
}

void State::rememberOriginal(std::uint32_t slot, int column)
{
    if (status[slot] != kNotModified && status[slot] != kDataModified)
        return;
    auto &list = originals[slot];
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
    if (row < 1 || row > static_cast<long>(buf.size()))
        return std::nullopt;
    return buf[row - 1];
}

expr::Binding State::resolve(const ColumnRef &ref) const
{
    if (ref.isNumber()) {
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
    return b.kind == expr::Binding::Kind::Column ? b.index : -1;
}

expr::Expression State::compile(const QString &text) const
{
    auto it = expressionCache.constFind(text);
    if (it != expressionCache.constEnd())
        return *it;
    expr::Expression e = expr::Expression::compile(text, NameResolver(*this));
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
    if (!m.compiled) {
        const Object &o = def->objects[m.objectIndex];
        m.compiled = expr::Expression::compile(o.expression, NameResolver(*this));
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
    const bool cacheable = wholeAggregate[id];
    if (cacheable && aggregateCache[id].generation == generation)
        return aggregateCache[id].value;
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
        return evaluateComputed(bind.index, *slot, b == Buffer::Primary ? row : 0);
    default:
        return Value();
    }
}

void State::applyFilter()
{
    primary.clear();
    filtered.clear();
    if (!filterExpr.isValid()) {
        primary = all;
    } else {
        primary.reserve(all.size());
        StoreRowContext ctx(*this);
        for (std::size_t i = 0; i < all.size(); ++i) {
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
    currentRow = primary.empty() ? 0 : 1;
}

std::optional<std::uint32_t> State::findText(int column, const QString &text) const
{
    if (column < 0 || column >= static_cast<int>(cells.size()))
        return std::nullopt;
    LookupIndex &index = lookupIndexes[column];
    if (index.generation != generation) {
        index.firstSlot.clear();
        index.firstSlot.reserve(static_cast<qsizetype>(primary.size()));
        const ColumnStorage &c = cells[column];
        for (const std::uint32_t slot : primary) {
            if (c.isNull(slot))
                continue;
            const QString key = c.kind() == CellKind::Text ? c.textAt(slot) : c.get(slot).displayText();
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
    lastError.title = database ? errorTitle() : QStringLiteral("条件错误");
    lastError.text = text;
    lastError.dbError = dbError;
    if (errorHandler())
        errorHandler()(*q, lastError);
    else
        qWarning("%s: %s", qUtf8Printable(lastError.title), qUtf8Printable(text));
}

// ---------------------------------------------------------------------------
// DataStore

DataStore::DataStore(QObject *parent)
    : QObject(parent), d(std::make_unique<State>(this))
{
}

DataStore::DataStore(const QString &dataObject, QObject *parent)
    : DataStore(parent)
{
    setDataObject(dataObject);
}

DataStore::~DataStore() = default;

bool DataStore::setDataObject(const QString &name)
{
    QString error;
    DefinitionPtr def = Definition::load(name, &error);
    if (!def) {
        qWarning("DataStore: definition %s: %s", qUtf8Printable(name), qUtf8Printable(error));
        setDefinition(nullptr);
        return false;
    }
    setDefinition(std::move(def));
    return true;
}

void DataStore::setDefinition(std::shared_ptr<const Definition> definition)
{
    d->def = std::move(definition);
    d->ownsDefinition = false;
    d->filterText.clear();
    d->filterExpr = expr::Expression();
    d->readOnly = false;
    d->cells.clear();
    if (d->def) {
        for (const Column &c : d->def->columns)
            d->cells.emplace_back(kindOf(c), scaleOf(c));
        d->readOnly = d->def->attributes.count(QStringLiteral("readonly"))
            && d->def->attributes.at(QStringLiteral("readonly")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    }
    d->modifiedWords = std::max<int>(1, (static_cast<int>(d->cells.size()) + 63) / 64);
    d->clearRows();
    d->rebuildMeta();
    d->createChildren();
    d->loadStoredRows();
    d->fixCurrentRow();
    d->lastError = {};
    emit rowsReset();
    emit definitionModified();
}

QString DataStore::dataObject() const
{
    return d->def ? d->def->name : QString();
}

const Definition *DataStore::definition() const
{
    return d->def.get();
}

void DataStore::setTransObject(Transaction *transaction)
{
    d->transaction = transaction;
    for (auto &child : d->children)
        if (child)
            child->setTransObject(transaction);
}

Transaction *DataStore::transObject() const
{
    return d->transaction;
}

long DataStore::retrieve(const QList<Value> &arguments)
{
    if (!d->def)
        return -1;
    d->lastError = {};
    const long before = static_cast<long>(d->primary.size());

    if (d->def->source == SourceKind::External || d->def->sql.trimmed().isEmpty()) {
        d->clearRows();
        d->loadStoredRows();
        d->applyFilter();
        d->fixCurrentRow();
        emit rowsReset();
        emit currentRowChanged(d->currentRow);
        return static_cast<long>(d->primary.size());
    }

    if (!d->transaction || !d->transaction->isConnected()) {
        d->clearRows();
        d->fixCurrentRow();
        d->report(DataStoreError::Operation::Retrieve, QStringLiteral("没有连接到数据库"));
        if (before)
            emit rowsReset();
        return -1;
    }

    QList<Value> params;
    for (std::size_t i = 0; i < d->def->arguments.size(); ++i) {
        const Value v = i < static_cast<std::size_t>(arguments.size()) ? arguments[static_cast<qsizetype>(i)] : Value();
        params.append(argumentValue(d->def->arguments[i], v));
    }
    QList<ColumnSpec> specs;
    for (const ColumnStorage &c : d->cells)
        specs.append(specOf(c));

    d->clearRows();
    Cursor cursor = d->transaction->open(d->def->sql, params, specs);
    if (!cursor.isOpen() && cursor.hasError()) {
        d->fixCurrentRow();
        d->report(DataStoreError::Operation::Retrieve, cursor.error().text(), cursor.error());
        emit rowsReset();
        return -1;
    }

    const int columns = std::min<int>(cursor.columnCount(), static_cast<int>(d->cells.size()));
    while (cursor.fetchBlock()) {
        const int n = cursor.rowsInBlock();
        const auto base = static_cast<std::uint32_t>(d->status.size());
        const std::size_t total = base + static_cast<std::size_t>(n);
        if (total > d->status.capacity()) {
            const std::size_t cap = std::max<std::size_t>(total, d->status.capacity() * 2);
            for (ColumnStorage &c : d->cells)
                c.reserve(cap);
            d->status.reserve(cap);
            d->modified.reserve(cap * d->modifiedWords);
            d->all.reserve(cap);
        }
        for (ColumnStorage &c : d->cells)
            c.resize(total);
        d->status.resize(total, kNotModified);
        d->modified.resize(total * d->modifiedWords, 0);
        for (int col = 0; col < columns; ++col) {
            ColumnStorage &c = d->cells[col];
            const Cursor::RawColumn raw = cursor.rawColumn(col);
            // The characters of a cell straight from the bound buffer; a text
            // longer than the buffer comes from the cursor, which read it whole.
            const auto cellText = [&](int r) -> std::string_view {
                const SQLLEN ind = raw.indicators[r];
                if (raw.cType == SQL_C_CHAR && ind >= 0 && static_cast<std::size_t>(ind) < raw.width)
                    return std::string_view(raw.data + static_cast<std::size_t>(r) * raw.width,
                                            static_cast<std::size_t>(ind));
                return cursor.text(r, col);
            };
            switch (c.kind()) {
            case CellKind::Long: {
                if (raw.cType == SQL_C_SBIGINT && raw.width == sizeof(std::int64_t)) {
                    const auto *values = reinterpret_cast<const std::int64_t *>(raw.data);
                    for (int r = 0; r < n; ++r)
                        if (raw.indicators[r] != SQL_NULL_DATA)
                            c.setLong(base + r, values[r]);
                } else {
                    for (int r = 0; r < n; ++r)
                        if (!cursor.isNull(r, col))
                            c.set(base + r, cursor.value(r, col));
                }
                break;
            }
            case CellKind::Decimal:
                for (int r = 0; r < n; ++r) {
                    if (raw.indicators[r] == SQL_NULL_DATA || c.setDecimalText(base + r, cellText(r)))
                        continue;
                    if (auto v = cursor.decimal(r, col))
                        c.setDecimal(base + r, *v);
                }
                break;
            case CellKind::Date:
                for (int r = 0; r < n; ++r)
                    if (auto v = cursor.date(r, col))
                        c.setDate(base + r, *v);
                break;
            case CellKind::DateTime:
                for (int r = 0; r < n; ++r)
                    if (auto v = cursor.dateTime(r, col))
                        c.setDateTime(base + r, *v);
                break;
            case CellKind::Time:
                for (int r = 0; r < n; ++r)
                    if (auto v = cursor.time(r, col))
                        c.setTime(base + r, *v);
                break;
            case CellKind::Text:
                for (int r = 0; r < n; ++r)
                    if (raw.indicators[r] != SQL_NULL_DATA)
                        c.setTextUtf8(base + r, cellText(r));
                break;
            }
        }
        for (int r = 0; r < n; ++r)
            d->all.push_back(base + r);
    }
    if (cursor.hasError()) {
        const DbError error = cursor.error();
        d->clearRows();
        d->fixCurrentRow();
        d->report(DataStoreError::Operation::Retrieve, error.text(), error);
        emit rowsReset();
        return -1;
    }

    for (ColumnStorage &c : d->cells)
        c.finishReading();

    // The drop-down children hold the current rows of their tables whenever
    // the parent shows its rows.
    for (auto &child : d->children)
        if (child)
            child->retrieve();

    d->applyFilter();
    d->fixCurrentRow();
    emit rowsReset();
    emit currentRowChanged(d->currentRow);
    return static_cast<long>(d->primary.size());
}

long DataStore::rowCount() const { return static_cast<long>(d->primary.size()); }
long DataStore::filteredCount() const { return static_cast<long>(d->filtered.size()); }
long DataStore::deletedCount() const { return static_cast<long>(d->deleted.size()); }

long DataStore::modifiedCount() const
{
    long n = 0;
    for (const std::uint32_t s : d->all)
        if (d->status[s] == kDataModified || d->status[s] == kNewModified)
            ++n;
    return n;
}

long DataStore::insertRow(long before)
{
    if (!d->def)
        return -1;
    const long count = static_cast<long>(d->primary.size());
    if (before < 0 || before > count)
        return -1;
    const std::uint32_t slot = d->newSlot();
    const QDateTime now = QDateTime::currentDateTime();
    for (std::size_t c = 0; c < d->cells.size(); ++c)
        d->cells[c].set(slot, d->def->columns[c].initialValue(now));
    d->status[slot] = kNew;
    long row;
    if (before == 0) {
        d->primary.push_back(slot);
        d->all.push_back(slot);
        row = count + 1;
    } else {
        const std::uint32_t next = d->primary[before - 1];
        d->primary.insert(d->primary.begin() + (before - 1), slot);
        d->all.insert(std::find(d->all.begin(), d->all.end(), next), slot);
        row = before;
    }
    d->changed();
    const long oldCurrent = d->currentRow;
    if (d->currentRow == 0)
        d->currentRow = row;
    else if (before != 0 && d->currentRow >= before)
        ++d->currentRow; // the current row moved down with the rows after it
    emit rowInserted(row);
    if (d->currentRow != oldCurrent)
        emit currentRowChanged(d->currentRow);
    return row;
}

int DataStore::deleteRow(long row)
{
    if (row == 0)
        row = d->currentRow;
    const auto slot = d->slotOf(row, Buffer::Primary);
    if (!slot)
        return -1;
    d->primary.erase(d->primary.begin() + (row - 1));
    const auto inAll = std::find(d->all.begin(), d->all.end(), *slot);
    const auto allIndex = static_cast<std::size_t>(inAll - d->all.begin());
    d->all.erase(inAll);
    if (d->status[*slot] == kNew || d->status[*slot] == kNewModified) {
        d->readBackKeys.erase(std::remove_if(d->readBackKeys.begin(), d->readBackKeys.end(),
                                             [&](const ReadBackKey &k) { return k.slot == *slot; }),
                              d->readBackKeys.end());
        d->freeSlot(*slot);
    } else {
        d->deleted.push_back(*slot);
        d->deletedAt.push_back(allIndex);
    }
    d->changed();
    const long oldCurrent = d->currentRow;
    const long count = static_cast<long>(d->primary.size());
    if (d->currentRow > row)
        --d->currentRow;
    if (d->currentRow > count)
        d->currentRow = count;
    emit rowDeleted(row);
    if (d->currentRow != oldCurrent || row == oldCurrent)
        emit currentRowChanged(d->currentRow);
    return 1;
}

long DataStore::undeleteRow(long deletedRow, long before)
{
    const long deleted = static_cast<long>(d->deleted.size());
    if (deletedRow == 0)
        deletedRow = deleted;
    const long count = static_cast<long>(d->primary.size());
    if (deletedRow < 1 || deletedRow > deleted || before < 0 || before > count + 1)
        return -1;
    if (before == 0)
        before = count + 1;
    const std::uint32_t slot = d->deleted[deletedRow - 1];
    const std::size_t wasAt = d->deletedAt[deletedRow - 1];
    d->deleted.erase(d->deleted.begin() + (deletedRow - 1));
    d->deletedAt.erase(d->deletedAt.begin() + (deletedRow - 1));

    // Among all rows, the place must lie after the shown row before it and
    // not after the shown row it goes before; within that stretch of
    // held-back rows it goes where it stood when it was deleted.
    const auto indexOf = [&](std::uint32_t s) {
        return static_cast<std::size_t>(std::find(d->all.begin(), d->all.end(), s) - d->all.begin());
    };
    const std::size_t low = before > 1 ? indexOf(d->primary[before - 2]) + 1 : 0;
    const std::size_t high = before <= count ? indexOf(d->primary[before - 1]) : d->all.size();
    d->all.insert(d->all.begin() + static_cast<std::ptrdiff_t>(std::clamp(wasAt, low, high)), slot);
    d->primary.insert(d->primary.begin() + (before - 1), slot);
    const long row = before;

    d->changed();
    const long oldCurrent = d->currentRow;
    if (d->currentRow == 0)
        d->currentRow = row;
    else if (d->currentRow >= row)
        ++d->currentRow;
    emit rowInserted(row);
    if (d->currentRow != oldCurrent)
        emit currentRowChanged(d->currentRow);
    return row;
}

void DataStore::reset()
{
    d->clearRows();
    d->currentRow = 0;
    emit rowsReset();
    emit currentRowChanged(0);
}

RowStatus DataStore::rowStatus(long row, Buffer buffer) const
{
    const auto slot = d->slotOf(row, buffer);
    if (!slot)
        return RowStatus::NotModified;
    switch (d->status[*slot]) {
    case kDataModified: return RowStatus::DataModified;
    case kNew: return RowStatus::New;
    case kNewModified: return RowStatus::NewModified;
    default: return RowStatus::NotModified;
    }
}

bool DataStore::isItemModified(long row, const ColumnRef &column, Buffer buffer) const
{
    const auto slot = d->slotOf(row, buffer);
    const int c = d->columnIndex(column);
    return slot && c >= 0 && d->isModified(*slot, c);
}

long DataStore::getRow() const { return d->currentRow; }

int DataStore::setRow(long row)
{
    if (row < 1 || row > static_cast<long>(d->primary.size()))
        return -1;
    if (row != d->currentRow) {
        d->currentRow = row;
        emit currentRowChanged(row);
    }
    return 1;
}

int DataStore::scrollToRow(long row)
{
    return setRow(row);
}

int DataStore::setItem(long row, const ColumnRef &column, const Value &value)
{
    const auto slot = d->slotOf(row, Buffer::Primary);
    const int c = d->columnIndex(column);
    if (!slot || c < 0)
        return -1;
    ColumnStorage &cell = d->cells[c];
    const auto converted = cell.convert(value);
    if (!converted)
        return -1;
    d->rememberOriginal(*slot, c);
    cell.set(*slot, *converted);
    d->markModified(*slot, c);
    std::uint8_t &st = d->status[*slot];
    if (st == kNotModified)
        st = kDataModified;
    else if (st == kNew)
        st = kNewModified;
    d->changed();
    emit itemChanged(row, c + 1);
    return 1;
}

Value DataStore::getItem(long row, const ColumnRef &column, Buffer buffer) const
{
    return d->cellOrComputed(row, column, buffer);
}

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

QString DataStore::displayText(long row, const ColumnRef &column) const
{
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
    if (edit.password && !v.isNull())
        return QStringLiteral("*********");
    const Format &format = d->columnMeta[b.index].format;
    // An edit mask without a display format of its own shows its values in
    // the mask's form ("###,###.00": 1,234.50), as its editor does.
    if (edit.kind == EditStyle::Kind::EditMask && format.isGeneral())
        return Format::maskedText(v, edit.mask);
    return format.apply(v);
}

Value DataStore::evaluate(const QString &expression, long row) const
{
    const auto slot = d->slotOf(row, Buffer::Primary);
    if (!slot)
        return Value();
    const expr::Expression e = d->compile(expression);
    if (!e.isValid())
        return Value();
    StoreRowContext ctx(*d);
    ctx.setRow(*slot, row);
    return e.evaluate(ctx);
}

long DataStore::find(const QString &condition, long start, long end) const
{
    const long count = static_cast<long>(d->primary.size());
    const expr::Expression e = d->compile(condition);
    if (!e.isValid()) {
        d->report(DataStoreError::Operation::Find,
                  QStringLiteral("查找条件无效：%1").arg(e.error().message));
        return -1;
    }
    if (start < 1)
        return -1;
    if (count == 0)
        return 0;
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
    const expr::Expression e = d->compile(text);
    if (!e.isValid()) {
        d->report(DataStoreError::Operation::Filter,
                  QStringLiteral("过滤条件无效：%1").arg(e.error().message));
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
    if (c < 0 || c >= static_cast<int>(d->children.size()))
        return nullptr;
    return d->children[c].get();
}

int DataStore::columnCount() const
{
    return static_cast<int>(d->cells.size());
}

QString DataStore::columnName(int number) const
{
    if (!d->def || number < 1 || number > static_cast<int>(d->def->columns.size()))
        return QString();
    return d->def->columns[number - 1].name;
}

int DataStore::columnNumber(const QString &name) const
{
    return d->columnIndex(ColumnRef(name)) + 1;
}

DataStore::ErrorHandler DataStore::setErrorHandler(ErrorHandler handler)
{
    ErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(handler);
    return previous;
}

void DataStore::setErrorTitle(const QString &title)
{
    errorTitle() = title;
}

const DataStoreError &DataStore::lastError() const
{
    return d->lastError;
}

std::size_t DataStore::memoryUsage() const
{
    std::size_t bytes = d->status.capacity() + d->modified.capacity() * sizeof(std::uint64_t)
        + (d->all.capacity() + d->primary.capacity() + d->filtered.capacity() + d->deleted.capacity())
            * sizeof(std::uint32_t);
    for (const ColumnStorage &c : d->cells)
        bytes += c.memoryUsage();
    return bytes;
}

} // namespace vr
