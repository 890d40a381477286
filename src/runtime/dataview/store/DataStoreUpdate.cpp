// SPDX-License-Identifier: MIT
// The generated write of a data store: DELETE, INSERT and UPDATE statements
// on the definition's update table, every value bound as a parameter.
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/db/Transaction.h"
#include "runtime/dataview/store/StoreState.h"

#include <QMetaObject>
#include <QStringList>
#include <algorithm>

namespace vr {

using namespace store;

namespace {

// Table and column names come from the definition, never from a user; they
// are still checked, so that a damaged definition cannot smuggle SQL in.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar ch : name)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char('$') && ch != QLatin1Char('#'))
            return false;
    return !name.front().isDigit();
}

// The database column of a result column: its dbName without a table prefix.
QString dbColumnName(const Column &c)
{
    const QString db = c.dbName.isEmpty() ? c.name : c.dbName;
    const qsizetype dot = db.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? db.mid(dot + 1) : db;
}

struct Plan {
    QString table;
    std::vector<int> keys;      // column indexes of the key
    int generatedKey = -1;      // the key column the database fills
    std::vector<int> updatable; // column indexes written
    std::vector<QString> dbNames;
};

bool hasPendingChanges(const State &s)
{
    if (!s.deleted.empty())
        return true;
    for (const std::uint32_t slot : s.all)
        if (s.status[slot] == kDataModified || s.status[slot] == kNewModified)
            return true;
    return false;
}

// What the statements of an update write, or the reason there are none.
std::optional<Plan> makePlan(const State &s, QString &refusal)
{
    const Definition &def = *s.def;
    const auto refuse = [&](const QString &text) {
        refusal = text;
        return std::nullopt;
    };
    if (def.update.table.isEmpty())
        return refuse(text::storeNotUpdatable(def.name));
    if (!s.transaction || !s.transaction->isConnected())
        return refuse(text::dbNotConnected());
    Plan plan;
    plan.table = def.update.table;
    if (!isPlainIdentifier(plan.table))
        return refuse(text::storeBadTableName(plan.table));
    plan.dbNames.resize(def.columns.size());
    for (int c = 0; c < static_cast<int>(def.columns.size()); ++c) {
        plan.dbNames[c] = dbColumnName(def.columns[c]);
        if ((s.columnMeta[c].updatable || s.columnMeta[c].key) && !isPlainIdentifier(plan.dbNames[c]))
            return refuse(text::storeBadColumnName(plan.dbNames[c]));
        if (s.columnMeta[c].updatable)
            plan.updatable.push_back(c);
    }
    for (const QString &k : def.update.keyColumns) {
        const int c = s.columnIndex(ColumnRef(k));
        if (c < 0)
            return refuse(text::storeKeyNotInView(k));
        plan.keys.push_back(c);
    }
    if (def.update.keyGenerated && plan.keys.size() == 1)
        plan.generatedKey = plan.keys.front();
    if (plan.keys.empty()) {
        bool needsKey = !s.deleted.empty();
        for (const std::uint32_t slot : s.all)
            if (s.status[slot] == kDataModified)
                needsKey = true;
        if (needsKey)
            return refuse(text::storeNoKey(def.name));
    }
    return plan;
}

// One update's statements, in order. Each step answers false when its
// statement failed; fail() then undoes what the update did to the rows and
// reports.
class Writer {
public:
    Writer(State &s, const Plan &plan) : m_s(s), m_plan(plan), m_t(*s.transaction) {}

    // The row by the key and by the values its columns had as read: a row
    // another seat changed meanwhile is not deleted without a word.
    bool deleteRow(std::uint32_t slot)
    {
        const QString del = QStringLiteral("DELETE FROM ") + m_plan.table;
        const std::vector<int> asRead = matchedWith(m_plan.updatable);
        QString sql = del;
        QList<Value> params;
        whereKey(slot, sql, params, asRead);
        if (!execute(sql, params))
            return false;
        if (m_t.sqlnrows() > 0)
            return wrote(slot, RowWritten::Kind::Deleted);
        // No row as read: gone already, which leaves nothing to delete;
        // changed elsewhere, which fails; or held in a form the comparison
        // did not match, and then deleted by its key.
        QStringList changedElsewhere;
        const int rc = readStored(slot, asRead, changedElsewhere);
        if (rc < 0)
            return false;
        if (rc == 100)
            return gone(slot, text::storeRecordAlreadyDeleted(m_plan.table, keyText(slot)));
        if (!changedElsewhere.isEmpty())
            return failChangedElsewhere(slot, changedElsewhere);
        sql = del;
        params.clear();
        whereKey(slot, sql, params);
        if (!execute(sql, params))
            return false;
        return m_t.sqlnrows() > 0 ? wrote(slot, RowWritten::Kind::Deleted)
                                  : gone(slot, text::storeRecordAlreadyDeleted(m_plan.table, keyText(slot)));
    }

    bool writeRow(std::uint32_t slot)
    {
        switch (m_s.status[slot]) {
        case kNewModified: return insertRow(slot);
        case kDataModified: return updateRow(slot);
        default: return true;
        }
    }

    const std::vector<ReadBackKey> &readBack() const { return m_readBack; }
    const std::vector<WrittenSlot> &written() const { return m_written; }

    bool databaseStillOpen()
    {
        return m_t.checkDatabaseFile() == 0 || fail(m_t.sqlerrtext(), m_t.lastError());
    }

private:
    bool insertRow(std::uint32_t slot)
    {
        QStringList names;
        QStringList marks;
        QList<Value> params;
        for (const int c : m_plan.updatable) {
            if (c == m_plan.generatedKey)
                continue;
            names << m_plan.dbNames[c];
            marks << QStringLiteral("?");
            params << m_s.cells[c].get(slot);
        }
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_plan.table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_plan.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (m_plan.generatedKey < 0)
            return execute(sql, params) && wrote(slot, RowWritten::Kind::Inserted);
        // The key the database makes, with the insert where it can.
        const auto key = m_t.insertReturningKey(sql, params, m_plan.dbNames[m_plan.generatedKey]);
        if (!key)
            return fail(m_t.sqlerrtext().isEmpty() ? text::storeNoGeneratedKey() : m_t.sqlerrtext(), m_t.lastError());
        m_readBack.push_back({slot, m_plan.generatedKey, m_s.cells[m_plan.generatedKey].get(slot)});
        m_s.cells[m_plan.generatedKey].set(slot, Value(static_cast<std::int64_t>(*key)));
        m_s.changed();
        return wrote(slot, RowWritten::Kind::Inserted);
    }

    // The changed columns, found by the key and by the values the changed
    // columns (and the matched ones) had as read: a change another seat
    // made meanwhile to one of them is never overwritten, while the other
    // columns merge.
    bool updateRow(std::uint32_t slot)
    {
        std::vector<int> changed;
        for (const int c : m_plan.updatable)
            if (m_s.isModified(slot, c))
                changed.push_back(c);
        if (changed.empty())
            return true;
        QStringList sets;
        QList<Value> params;
        for (const int c : changed) {
            sets << m_plan.dbNames[c] + QStringLiteral(" = ?");
            params << m_s.cells[c].get(slot);
        }
        const QString update = QStringLiteral("UPDATE %1 SET %2").arg(m_plan.table, sets.join(QStringLiteral(", ")));
        const std::vector<int> asRead = matchedWith(changed);
        QString sql = update;
        QList<Value> values = params;
        whereKey(slot, sql, values, asRead);
        if (!execute(sql, values))
            return false;
        if (m_t.sqlnrows() > 0)
            return wrote(slot, RowWritten::Kind::Updated);
        return noRowAsRead(slot, asRead, update, params);
    }

    // The UPDATE found no row with the key and the values as read. Another
    // seat changed one of those columns meanwhile: that fails, since the
    // change would overwrite another without a word. The row is gone
    // (deleted in another window or by another seat): nothing of the change
    // can ever be written, which the user is told; the other rows are still
    // written. Where the database holds the values as read in a form the
    // comparison did not match (a number SQLite keeps as a binary fraction),
    // the row is written by its key: it is held now (by the transaction's
    // write on SQLite, by the locking read elsewhere).
    bool noRowAsRead(std::uint32_t slot, const std::vector<int> &asRead, const QString &update,
                     const QList<Value> &values)
    {
        QStringList changedElsewhere;
        const int rc = readStored(slot, asRead, changedElsewhere);
        if (rc < 0)
            return false;
        if (rc == 100)
            return gone(slot, text::storeRecordGoneChangeNotSaved(m_plan.table, keyText(slot)));
        if (!changedElsewhere.isEmpty())
            return failChangedElsewhere(slot, changedElsewhere);
        QString sql = update;
        QList<Value> byKey = values;
        whereKey(slot, sql, byKey);
        if (!execute(sql, byKey))
            return false;
        return m_t.sqlnrows() > 0 ? wrote(slot, RowWritten::Kind::Updated)
                                  : gone(slot, text::storeRecordGoneChangeNotSaved(m_plan.table, keyText(slot)));
    }

    // `columns` and the store's matched columns, each once.
    std::vector<int> matchedWith(std::vector<int> columns) const
    {
        for (const int c : m_s.matchedColumns)
            if (std::find(columns.begin(), columns.end(), c) == columns.end())
                columns.push_back(c);
        return columns;
    }

    bool wrote(std::uint32_t slot, RowWritten::Kind kind)
    {
        m_written.push_back({slot, kind});
        return true;
    }

    // The row's record is no longer in the database: the user is told, the
    // row leaves the view once the write is over, and the write goes on.
    // Nothing was written of it.
    bool gone(std::uint32_t slot, const QString &notice)
    {
        m_s.report(DataStoreError::Operation::Update, notice, DbError{});
        m_s.dropAfterReport(slot);
        return true;
    }

    // The row's `columns` as the database holds them now, read by the key
    // (locking it where the product needs that): 100 when the row is gone,
    // -1 when the read failed (reported), else 0 with the names of the
    // columns whose values differ from those read in `changedElsewhere`.
    int readStored(std::uint32_t slot, const std::vector<int> &columns, QStringList &changedElsewhere)
    {
        std::vector<int> read;
        QStringList names;
        for (const int c : columns)
            if (std::find(m_plan.keys.begin(), m_plan.keys.end(), c) == m_plan.keys.end()) {
                read.push_back(c);
                names << m_plan.dbNames[c];
            }
        if (names.isEmpty())
            names = QStringList{m_plan.dbNames[m_plan.keys.front()]};
        QString select = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), m_plan.table);
        QList<Value> params;
        whereKey(slot, select, params);
        select += m_t.dialect().lockingReadClause();
        QList<Value> stored;
        const int rc = m_t.selectInto(select, params, &stored);
        if (rc < 0) {
            fail(m_t.sqlerrtext(), m_t.lastError());
            return -1;
        }
        if (rc == 100)
            return 100;
        for (std::size_t i = 0; i < read.size(); ++i) {
            const int c = read[i];
            const std::optional<Value> now = m_s.cells[c].convert(stored.value(static_cast<qsizetype>(i)));
            if (!now || *now != m_s.originalValue(slot, c))
                changedElsewhere << m_s.def->columns[c].name;
        }
        return 0;
    }

    bool failChangedElsewhere(std::uint32_t slot, const QStringList &columns)
    {
        return fail(text::storeRowChangedElsewhere(m_plan.table, keyText(slot), columns.join(QStringLiteral("、"))),
                    DbError{});
    }

    // The row by the key columns' values as it was read, and by the values
    // as read of the columns `asRead`.
    void whereKey(std::uint32_t slot, QString &sql, QList<Value> &params, const std::vector<int> &asRead = {}) const
    {
        QStringList terms;
        const auto term = [&](int c) {
            const Value v = m_s.originalValue(slot, c);
            if (v.isNull()) {
                terms << m_plan.dbNames[c] + QStringLiteral(" IS NULL");
            } else {
                terms << m_plan.dbNames[c] + QStringLiteral(" = ?");
                params << v;
            }
        };
        for (const int k : m_plan.keys)
            term(k);
        for (const int c : asRead)
            if (std::find(m_plan.keys.begin(), m_plan.keys.end(), c) == m_plan.keys.end())
                term(c);
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }

    // The record's key as the user is told it: "编号 = 5".
    QString keyText(std::uint32_t slot) const
    {
        QStringList parts;
        for (const int k : m_plan.keys) {
            const Value v = m_s.originalValue(slot, k);
            parts << QStringLiteral("%1 = %2").arg(m_s.def->columns[k].name,
                                                   v.isNull() ? QStringLiteral("NULL") : v.displayText());
        }
        return parts.join(QStringLiteral("，"));
    }

    bool execute(const QString &sql, const QList<Value> &params)
    {
        if (m_t.execute(sql, params) == 0)
            return true;
        return fail(m_t.sqlerrtext(), m_t.lastError());
    }

    bool fail(const QString &text, const DbError &error)
    {
        for (auto it = m_readBack.rbegin(); it != m_readBack.rend(); ++it)
            m_s.cells[it->column].set(it->slot, it->previous);
        if (!m_readBack.empty())
            m_s.changed();
        m_s.report(DataStoreError::Operation::Update, text, error);
        return false;
    }

    State &m_s;
    const Plan &m_plan;
    Transaction &m_t;
    std::vector<ReadBackKey> m_readBack;
    std::vector<WrittenSlot> m_written;
};

} // namespace

void State::dropAfterReport(std::uint32_t slot)
{
    // After the caller's rollback and its own undoing, which may count rows;
    // a store gone by then has nothing to drop.
    goneRows.push_back(slot);
    QMetaObject::invokeMethod(q, [this] { dropGoneRows(); }, Qt::QueuedConnection);
}

void State::dropGoneRows()
{
    if (goneRows.empty())
        return;
    const std::vector<std::uint32_t> gone = std::move(goneRows);
    goneRows.clear();
    for (const std::uint32_t slot : gone) {
        if (const auto inDeleted = std::find(deleted.begin(), deleted.end(), slot); inDeleted != deleted.end()) {
            // A deletion there is nothing left to write for.
            deletedAt.erase(deletedAt.begin() + (inDeleted - deleted.begin()));
            deleted.erase(inDeleted);
            freeSlot(slot);
            changed();
            continue;
        }
        const auto inAll = std::find(all.begin(), all.end(), slot);
        if (inAll == all.end())
            continue; // dropped from the view meanwhile
        const auto shown = std::find(primary.begin(), primary.end(), slot);
        if (shown != primary.end()) {
            // Leaves the view as a deleted row does, but is not to be deleted.
            q->deleteRow(static_cast<long>(shown - primary.begin()) + 1);
            deleted.pop_back();
            deletedAt.pop_back();
        } else {
            filtered.erase(std::find(filtered.begin(), filtered.end(), slot));
            all.erase(inAll);
        }
        freeSlot(slot);
        changed();
    }
    emit q->statusChanged();
}

int DataStore::update(bool resetFlags)
{
    if (!d->def)
        return -1;
    d->lastError = {};
    d->dropGoneRows();
    if (!hasPendingChanges(*d)) {
        if (resetFlags)
            resetUpdate();
        return 1;
    }
    QString refusal;
    const std::optional<Plan> plan = makePlan(*d, refusal);
    if (!plan) {
        d->report(DataStoreError::Operation::Update, refusal);
        return -1;
    }

    Writer writer(*d, *plan);
    d->written.clear();
    for (const std::uint32_t slot : d->deleted)
        if (!writer.deleteRow(slot))
            return -1;
    for (const auto *rows : {&d->primary, &d->filtered})
        for (const std::uint32_t slot : *rows)
            if (!writer.writeRow(slot))
                return -1;
    d->written = writer.written();
    const std::vector<ReadBackKey> readBack = writer.readBack();
    const auto keysChanged = [&] {
        for (const ReadBackKey &k : readBack) {
            const auto it = std::find(d->primary.begin(), d->primary.end(), k.slot);
            if (it != d->primary.end())
                emit itemChanged(static_cast<long>(it - d->primary.begin()) + 1, k.column + 1);
        }
    };
    keysChanged();
    // What was written is committed next: into the database file opened,
    // not one removed or replaced meanwhile, whose loss the user is told of
    // here (the commit refuses it too). Asked last, just before the commit.
    if (!writer.databaseStillOpen()) {
        keysChanged(); // the keys read back are dropped again
        d->written.clear();
        return -1;
    }
    if (resetFlags)
        resetUpdate();
    else
        d->readBackKeys.insert(d->readBackKeys.end(), readBack.begin(), readBack.end());
    emit statusChanged();
    return 1;
}

int DataStore::resetUpdate()
{
    // What was written is committed: rows whose record was found gone leave now.
    d->dropGoneRows();
    d->written.clear();
    for (const std::uint32_t slot : d->deleted)
        d->freeSlot(slot);
    d->deleted.clear();
    d->deletedAt.clear();
    for (const std::uint32_t slot : d->all) {
        std::uint8_t &st = d->status[slot];
        if (st == kDataModified || st == kNewModified)
            st = kNotModified;
        d->clearModified(slot);
    }
    d->originals.clear();
    d->readBackKeys.clear();
    d->changed();
    emit statusChanged();
    return 1;
}

void DataStore::discardGeneratedKeys()
{
    if (d->readBackKeys.empty())
        return;
    for (auto it = d->readBackKeys.rbegin(); it != d->readBackKeys.rend(); ++it) {
        if (d->status[it->slot] == kFree)
            continue;
        d->cells[it->column].set(it->slot, it->previous);
        const auto row = std::find(d->primary.begin(), d->primary.end(), it->slot);
        if (row != d->primary.end())
            emit itemChanged(static_cast<long>(row - d->primary.begin()) + 1, it->column + 1);
    }
    d->readBackKeys.clear();
    d->changed();
}

QList<RowWritten> DataStore::lastWrite() const
{
    QList<RowWritten> out;
    for (const WrittenSlot &w : d->written) {
        for (const Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
            const std::vector<std::uint32_t> &rows = d->buffer(b);
            if (const auto it = std::find(rows.begin(), rows.end(), w.slot); it != rows.end()) {
                out.append({w.kind, b, static_cast<long>(it - rows.begin()) + 1});
                break;
            }
        }
    }
    return out;
}

int DataStore::setMatchedColumns(const QStringList &columns)
{
    std::vector<int> indexes;
    for (const QString &name : columns) {
        const int c = d->columnIndex(ColumnRef(name));
        if (c < 0)
            return -1;
        indexes.push_back(c);
    }
    d->matchedColumns = std::move(indexes);
    return 1;
}

Value DataStore::getItemOriginal(long row, const ColumnRef &column, Buffer buffer) const
{
    const auto slot = d->slotOf(row, buffer);
    const int c = d->columnIndex(column);
    if (!slot || c < 0)
        return Value();
    return d->originalValue(*slot, c);
}

long DataStore::getNextModified(long row, Buffer buffer) const
{
    const std::vector<std::uint32_t> &rows = d->buffer(buffer);
    for (std::size_t i = row < 0 ? 0 : static_cast<std::size_t>(row); i < rows.size(); ++i) {
        const std::uint8_t st = d->status[rows[i]];
        if (st == kDataModified || st == kNewModified)
            return static_cast<long>(i) + 1;
    }
    return 0;
}

} // namespace vr
