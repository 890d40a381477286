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

} // namespace

int DataStore::update(bool resetFlags)
{
    if (!d->def)
        return -1;
    d->lastError = {};

    bool pending = !d->deleted.empty();
    for (const std::uint32_t s : d->all)
        if (d->status[s] == kDataModified || d->status[s] == kNewModified)
            pending = true;
    if (!pending) {
        if (resetFlags)
            resetUpdate();
        return 1;
    }

    const Definition &def = *d->def;
    auto refuse = [&](const QString &text) {
        d->report(DataStoreError::Operation::Update, text);
        return -1;
    };
    if (def.update.table.isEmpty())
        return refuse(QStringLiteral("数据窗口 %1 不能更新数据库").arg(def.name));
    if (!d->transaction || !d->transaction->isConnected())
        return refuse(text::kNotConnected.toString());

    Plan plan;
    plan.table = def.update.table;
    if (!isPlainIdentifier(plan.table))
        return refuse(QStringLiteral("更新表名无效：%1").arg(plan.table));
    plan.dbNames.resize(def.columns.size());
    for (int c = 0; c < static_cast<int>(def.columns.size()); ++c) {
        plan.dbNames[c] = dbColumnName(def.columns[c]);
        if (d->columnMeta[c].updatable || d->columnMeta[c].key) {
            if (!isPlainIdentifier(plan.dbNames[c]))
                return refuse(QStringLiteral("列名无效：%1").arg(plan.dbNames[c]));
        }
        if (d->columnMeta[c].updatable)
            plan.updatable.push_back(c);
    }
    for (const QString &k : def.update.keyColumns) {
        const int c = d->columnIndex(ColumnRef(k));
        if (c < 0)
            return refuse(QStringLiteral("主键列 %1 不在数据窗口中").arg(k));
        plan.keys.push_back(c);
    }
    if (def.update.keyGenerated && plan.keys.size() == 1)
        plan.generatedKey = plan.keys.front();

    std::vector<ReadBackKey> readBack;
    // Undoes what this call did to the rows, reports, and answers -1.
    auto fail = [&](const QString &text, const DbError &error) {
        for (auto it = readBack.rbegin(); it != readBack.rend(); ++it)
            d->cells[it->column].set(it->slot, it->previous);
        if (!readBack.empty())
            d->changed();
        d->report(DataStoreError::Operation::Update, text, error);
        return -1;
    };
    auto whereKey = [&](std::uint32_t slot, QString &sql, QList<Value> &params) {
        QStringList terms;
        for (const int k : plan.keys) {
            const Value v = d->originalValue(slot, k);
            if (v.isNull()) {
                terms << plan.dbNames[k] + QStringLiteral(" IS NULL");
            } else {
                terms << plan.dbNames[k] + QStringLiteral(" = ?");
                params << v;
            }
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    };
    Transaction &t = *d->transaction;

    if (plan.keys.empty()) {
        bool needsKey = !d->deleted.empty();
        for (const std::uint32_t s : d->all)
            if (d->status[s] == kDataModified)
                needsKey = true;
        if (needsKey)
            return refuse(QStringLiteral("数据窗口 %1 没有主键，不能修改或删除行").arg(def.name));
    }

    for (const std::uint32_t slot : d->deleted) {
        QString sql = QStringLiteral("DELETE FROM ") + plan.table;
        QList<Value> params;
        whereKey(slot, sql, params);
        if (t.execute(sql, params) != 0)
            return fail(t.sqlerrtext(), t.lastError());
    }

    auto writeRows = [&](const std::vector<std::uint32_t> &rows) -> bool {
        for (const std::uint32_t slot : rows) {
            const std::uint8_t st = d->status[slot];
            if (st == kNewModified) {
                QStringList names;
                QStringList marks;
                QList<Value> params;
                for (const int c : plan.updatable) {
                    if (c == plan.generatedKey)
                        continue;
                    names << plan.dbNames[c];
                    marks << QStringLiteral("?");
                    params << d->cells[c].get(slot);
                }
                const QString sql = names.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(plan.table)
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(plan.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                if (t.execute(sql, params) != 0) {
                    fail(t.sqlerrtext(), t.lastError());
                    return false;
                }
                if (plan.generatedKey >= 0) {
                    const auto key = t.lastInsertKey();
                    if (!key) {
                        fail(t.sqlerrtext().isEmpty() ? QStringLiteral("读不到新行的主键") : t.sqlerrtext(),
                             t.lastError());
                        return false;
                    }
                    readBack.push_back({slot, plan.generatedKey, d->cells[plan.generatedKey].get(slot)});
                    d->cells[plan.generatedKey].set(slot, Value(static_cast<std::int64_t>(*key)));
                    d->changed();
                }
            } else if (st == kDataModified) {
                QStringList sets;
                QList<Value> params;
                for (const int c : plan.updatable) {
                    if (!d->isModified(slot, c))
                        continue;
                    sets << plan.dbNames[c] + QStringLiteral(" = ?");
                    params << d->cells[c].get(slot);
                }
                if (sets.isEmpty())
                    continue;
                QString sql = QStringLiteral("UPDATE %1 SET %2").arg(plan.table, sets.join(QStringLiteral(", ")));
                whereKey(slot, sql, params);
                if (t.execute(sql, params) != 0) {
                    fail(t.sqlerrtext(), t.lastError());
                    return false;
                }
                // The row is gone (deleted by someone else): the change would be lost silently.
                if (t.sqlnrows() == 0) {
                    fail(QStringLiteral("要修改的行在数据库中已不存在"), DbError{});
                    return false;
                }
            }
        }
        return true;
    };
    if (!writeRows(d->primary) || !writeRows(d->filtered))
        return -1;

    if (resetFlags) {
        resetUpdate();
    } else {
        d->readBackKeys.insert(d->readBackKeys.end(), readBack.begin(), readBack.end());
    }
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
