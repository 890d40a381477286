// SPDX-License-Identifier: MIT
// The generated write of a data store: DELETE, INSERT and UPDATE statements
// on the definition's update table, every value bound as a parameter.
#include "runtime/dataview/store/DataStore.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/db/Transaction.h"
#include "runtime/dataview/store/StoreState.h"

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
        return refuse(text::kNotConnected.toString());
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

    bool deleteRow(std::uint32_t slot)
    {
        QString sql = QStringLiteral("DELETE FROM ") + m_plan.table;
        QList<Value> params;
        whereKey(slot, sql, params);
        return execute(sql, params);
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
            return execute(sql, params);
        // The key the database makes, with the insert where it can.
        const auto key = m_t.insertReturningKey(sql, params, m_plan.dbNames[m_plan.generatedKey]);
        if (!key)
            return fail(m_t.sqlerrtext().isEmpty() ? text::storeNoGeneratedKey() : m_t.sqlerrtext(), m_t.lastError());
        m_readBack.push_back({slot, m_plan.generatedKey, m_s.cells[m_plan.generatedKey].get(slot)});
        m_s.cells[m_plan.generatedKey].set(slot, Value(static_cast<std::int64_t>(*key)));
        m_s.changed();
        return true;
    }

    bool updateRow(std::uint32_t slot)
    {
        QStringList sets;
        QList<Value> params;
        for (const int c : m_plan.updatable) {
            if (!m_s.isModified(slot, c))
                continue;
            sets << m_plan.dbNames[c] + QStringLiteral(" = ?");
            params << m_s.cells[c].get(slot);
        }
        if (sets.isEmpty())
            return true;
        QString sql = QStringLiteral("UPDATE %1 SET %2").arg(m_plan.table, sets.join(QStringLiteral(", ")));
        whereKey(slot, sql, params);
        if (!execute(sql, params))
            return false;
        // The row is gone (deleted by someone else): the change would be lost silently.
        if (m_t.sqlnrows() == 0)
            return fail(text::storeRowGone(), DbError{});
        return true;
    }

    // The row by the key columns' values as it was read.
    void whereKey(std::uint32_t slot, QString &sql, QList<Value> &params) const
    {
        QStringList terms;
        for (const int k : m_plan.keys) {
            const Value v = m_s.originalValue(slot, k);
            if (v.isNull()) {
                terms << m_plan.dbNames[k] + QStringLiteral(" IS NULL");
            } else {
                terms << m_plan.dbNames[k] + QStringLiteral(" = ?");
                params << v;
            }
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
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
};

} // namespace

int DataStore::update(bool resetFlags)
{
    if (!d->def)
        return -1;
    d->lastError = {};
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
    for (const std::uint32_t slot : d->deleted)
        if (!writer.deleteRow(slot))
            return -1;
    for (const auto *rows : {&d->primary, &d->filtered})
        for (const std::uint32_t slot : *rows)
            if (!writer.writeRow(slot))
                return -1;

    const std::vector<ReadBackKey> readBack = writer.readBack();
    if (resetFlags)
        resetUpdate();
    else
        d->readBackKeys.insert(d->readBackKeys.end(), readBack.begin(), readBack.end());
    for (const ReadBackKey &k : readBack) {
        const auto it = std::find(d->primary.begin(), d->primary.end(), k.slot);
        if (it != d->primary.end())
            emit itemChanged(static_cast<long>(it - d->primary.begin()) + 1, k.column + 1);
    }
    emit statusChanged();
    return 1;
}

int DataStore::resetUpdate()
{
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
