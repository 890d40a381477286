// SPDX-License-Identifier: MIT
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/db/Transaction.h"
#include "runtime/dataview/store/StoreState.h"
#include "runtime/value/Conversion.h"

#include <QDebug>
#include <algorithm>

namespace vr {

using namespace store;

namespace {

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

// What a retrieve binds: one value per argument of the definition, the one
// given in its place (null where none is given) as the argument's type.
QList<Value> retrieveParameters(const Definition &def, const QList<Value> &arguments)
{
    QList<Value> params;
    for (std::size_t i = 0; i < def.arguments.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        params.append(argumentValue(def.arguments[i], at < arguments.size() ? arguments[at] : Value()));
    }
    return params;
}

// Reads every block of `cursor` into the store's storage, after the rows it
// holds. A cell that holds what its column cannot hold ends the read: shown
// blank it would drop out of every total without a word. Returns the text
// that names that cell, or an empty text.
QString fetchIntoStorage(State &d, Cursor &cursor)
{
    const int columns = std::min<int>(cursor.columnCount(), static_cast<int>(d.cells.size()));
    QString unreadable;
    while (unreadable.isEmpty() && cursor.fetchBlock()) {
        const int n = cursor.rowsInBlock();
        const auto base = static_cast<std::uint32_t>(d.status.size());
        const std::size_t total = base + static_cast<std::size_t>(n);
        if (total > d.status.capacity()) {
            const std::size_t cap = std::max<std::size_t>(total, d.status.capacity() * 2);
            for (ColumnStorage &c : d.cells)
                c.reserve(cap);
            d.status.reserve(cap);
            d.all.reserve(cap);
        }
        for (ColumnStorage &c : d.cells)
            c.resize(total);
        d.status.resize(total, kNotModified);
        for (int col = 0; col < columns && unreadable.isEmpty(); ++col)
            if (const int r = d.cells[col].readBlock(cursor, col, base); r >= 0)
                unreadable = text::storeUnreadableValue(d.def->columns[col].name, QString::fromUtf8(cursor.text(r, col)));
        for (int r = 0; r < n; ++r)
            d.all.push_back(base + r);
    }
    return unreadable;
}

// The end of a read that worked: the storage closed for reading, and what
// the vectors' growth reserved beyond the rows given back.
void finishStorage(State &d)
{
    for (ColumnStorage &c : d.cells)
        c.finishReading();
    if (d.all.capacity() - d.all.size() > d.all.size() / 16 + 64) {
        d.all.shrink_to_fit();
        d.status.shrink_to_fit();
    }
}

// The end of every retrieve that worked: the filter in force applied to the
// rows read, the current row fixed, both announced. Returns the rows shown.
long finishRetrieve(DataStore &store, State &d)
{
    d.applyFilter();
    d.fixCurrentRow();
    emit store.rowsReset();
    emit store.currentRowChanged(d.currentRow);
    return static_cast<long>(d.primary.size());
}

// The one ending of a retrieve that failed: the store holds no rows, the
// failure is reported, and the view is told of the rows gone when
// `announce`. Returns -1.
long retrieveFailed(DataStore &store, State &d, const QString &text, const DbError &error, bool announce = true)
{
    d.clearRows();
    d.fixCurrentRow();
    d.report(DataStoreError::Operation::Retrieve, text, error);
    if (announce)
        emit store.rowsReset();
    return -1;
}

} // namespace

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
    d->sortText.clear();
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
        return finishRetrieve(*this, *d);
    }
    if (!d->transaction || !d->transaction->isConnected())
        return retrieveFailed(*this, *d, text::dbNotConnected(), {}, before != 0);

    const QList<Value> params = retrieveParameters(*d->def, arguments);
    QList<ColumnSpec> specs;
    for (const ColumnStorage &c : d->cells)
        specs.append(specOf(c));
    // The rows read go into the memory of the rows they replace.
    d->clearRows(true);
    Cursor cursor = d->transaction->open(d->def->sql, params, specs);
    if (!cursor.isOpen() && cursor.hasError())
        return retrieveFailed(*this, *d, cursor.error().text(), cursor.error());

    if (const QString unreadable = fetchIntoStorage(*d, cursor); !unreadable.isEmpty()) {
        cursor.close();
        return retrieveFailed(*this, *d, unreadable, {});
    }
    if (cursor.hasError()) {
        const DbError error = cursor.error();
        return retrieveFailed(*this, *d, error.text(), error);
    }
    finishStorage(*d);

    // The drop-down children hold the current rows of their tables whenever
    // the parent shows its rows.
    for (auto &child : d->children)
        if (child)
            child->retrieve();
    return finishRetrieve(*this, *d);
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
    // The clock is read only for a column with an initial value ("today"):
    // reading it costs more than the rest of an insert.
    QDateTime now;
    for (std::size_t c = 0; c < d->cells.size(); ++c) {
        const Column &column = d->def->columns[c];
        if (column.initial && !now.isValid())
            now = QDateTime::currentDateTime();
        d->cells[c].set(slot, column.initialValue(now));
    }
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
    ErrorHandler previous = std::move(State::errorHandler());
    State::errorHandler() = std::move(handler);
    return previous;
}

DataStore::ReportsHeld::ReportsHeld()
{
    ++State::heldReports().holders;
}

DataStore::ReportsHeld::~ReportsHeld()
{
    State::HeldReports &held = State::heldReports();
    if (--held.holders > 0)
        return;
    // A handler may show a message box, whose event loop may hold reports
    // of its own: take them all first.
    const auto reports = std::move(held.reports);
    held.reports.clear();
    for (const auto &[store, error] : reports)
        if (store)
            State::deliver(*store, error);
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
