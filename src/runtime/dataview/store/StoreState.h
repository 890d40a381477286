// SPDX-License-Identifier: MIT
#pragma once

// The inside of a DataStore, shared by its source files; not a public header.

#include "runtime/dataview/definition/Definition.h"
#include "runtime/dataview/expr/Expression.h"
#include "runtime/dataview/store/ColumnStorage.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/value/Format.h"

#include <QHash>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vr::store {

// Row status codes kept per slot; Free marks a slot that holds no row.
enum : std::uint8_t { kNotModified = 0, kDataModified = 1, kNew = 2, kNewModified = 3, kFree = 255 };

struct ColumnMeta {
    QString lower;          // name in lower case, for look-ups
    bool updatable = false;
    bool key = false;
    Format format;
};

struct ComputeMeta {
    QString name;
    QString lower;
    int objectIndex = -1;
    Format format;
    mutable std::optional<expr::Expression> compiled; // bound on first use
    // One sum or count over all rows as a whole: the same on every row, kept
    // until the rows change (set when compiled).
    mutable bool wholeAggregate = false;
};

// A row the last update() wrote, by its slot.
struct WrittenSlot {
    std::uint32_t slot;
    RowWritten::Kind kind;
};

// A key read back by update(false), with what the cell held before.
struct ReadBackKey {
    std::uint32_t slot;
    int column;
    Value previous;
};

class StoreRowContext;

struct State {
    explicit State(DataStore *q) : q(q) {}

    DataStore *q;

    // The definition: shared and immutable until the first modify(), then
    // this store's own copy.
    std::shared_ptr<const Definition> def;
    bool ownsDefinition = false;
    Transaction *transaction = nullptr;

    std::vector<ColumnMeta> columnMeta;
    std::vector<ComputeMeta> computes;
    QHash<QString, expr::Binding> names; // lower-case name -> column or computed field
    std::vector<std::unique_ptr<DataStore>> children; // per column; null unless dddw

    // Cells and per-slot bookkeeping.
    std::vector<ColumnStorage> cells;
    std::vector<std::uint8_t> status;
    // modifiedWords bits per slot, as far as the last slot with a changed
    // cell: rows as read change nothing and take no room.
    std::vector<std::uint64_t> modified;
    int modifiedWords = 1;
    std::vector<std::uint32_t> freeSlots;
    // Values as read for changed cells of stored rows (the keys of UPDATE and DELETE).
    std::unordered_map<std::uint32_t, std::vector<std::pair<int, Value>>> originals;

    // Buffers, as row slots in their order. `all` holds the shown and held-back
    // rows together in the view's order; filter() splits it.
    std::vector<std::uint32_t> all;
    std::vector<std::uint32_t> primary;
    std::vector<std::uint32_t> filtered;
    std::vector<std::uint32_t> deleted;
    // Per deleted row, its index in `all` when it was deleted, so that
    // undeleteRow can put it back among held-back rows where it stood.
    std::vector<std::size_t> deletedAt;

    long currentRow = 0;
    QString filterText;              // as set; empty = none
    expr::Expression filterExpr;
    QString sortText;                // as set; empty = none
    bool readOnly = false;

    std::vector<ReadBackKey> readBackKeys;
    // Rows whose record is gone from the database, so that nothing of them
    // can be written: they leave the view (or the delete buffer) once the
    // update is over.
    std::vector<std::uint32_t> goneRows;
    // What the last update() wrote.
    std::vector<WrittenSlot> written;
    // Column indexes every UPDATE and DELETE also matches as read.
    std::vector<int> matchedColumns;

    // Bumped by every change of rows or cells; caches compare it.
    std::uint64_t generation = 0;
    mutable QHash<QString, expr::Expression> expressionCache; // find and evaluate texts
    struct LookupIndex {
        std::uint64_t generation = ~0ull;
        QHash<QString, std::uint32_t> firstSlot; // text of the column -> slot of its first row
    };
    mutable std::unordered_map<int, LookupIndex> lookupIndexes;
    mutable int computeDepth = 0;
    // One row context per nesting depth of computed fields, reused, so that
    // evaluating a field for every row allocates nothing per row.
    mutable std::vector<std::unique_ptr<StoreRowContext>> contextPool;
    // The values of the computed fields that are one aggregate as a whole
    // ("sum(x for all)"), kept until the rows change.
    struct CachedAggregate {
        std::uint64_t generation = ~0ull;
        Value value;
    };
    mutable std::vector<CachedAggregate> aggregateCache; // per computed field

    DataStoreError lastError;

    // The one handler of every store's reports (DataStore::setErrorHandler).
    static DataStore::ErrorHandler &errorHandler();
    // Reports held while a DataStore::ReportsHeld lives.
    struct HeldReports {
        int holders = 0;
        std::vector<std::pair<QPointer<DataStore>, DataStoreError>> reports;
    };
    static HeldReports &heldReports();
    // Gives a report to the handler, or to qWarning without one.
    static void deliver(const DataStore &store, const DataStoreError &error);

    // Set-up from the definition.
    const Definition *definition() const { return def.get(); }
    Definition &mutableDefinition();
    void rebuildMeta();
    void createChildren();
    // No rows left; `keepCapacity` for a retrieve that reads rows again
    // into the same memory.
    void clearRows(bool keepCapacity = false);
    void loadStoredRows();

    // Row slots and their statuses.
    std::uint32_t newSlot();
    void freeSlot(std::uint32_t slot);
    bool isModified(std::uint32_t slot, int column) const
    {
        const std::size_t word = std::size_t(slot) * modifiedWords + column / 64;
        return word < modified.size() && ((modified[word] >> (column % 64)) & 1u);
    }
    void markModified(std::uint32_t slot, int column)
    {
        const std::size_t word = std::size_t(slot) * modifiedWords + column / 64;
        if (word >= modified.size())
            modified.resize((std::size_t(slot) + 1) * modifiedWords, 0);
        modified[word] |= (std::uint64_t(1) << (column % 64));
    }
    void clearModified(std::uint32_t slot)
    {
        for (int w = 0; w < modifiedWords; ++w)
            if (const std::size_t word = std::size_t(slot) * modifiedWords + w; word < modified.size())
                modified[word] = 0;
    }
    Value originalValue(std::uint32_t slot, int column) const;
    void rememberOriginal(std::uint32_t slot, int column);

    // Rows and columns by number and name.
    const std::vector<std::uint32_t> &buffer(Buffer b) const;
    std::optional<std::uint32_t> slotOf(long row, Buffer b) const;
    // Column index (0-based) or computed-field id of a reference.
    expr::Binding resolve(const ColumnRef &ref) const;
    int columnIndex(const ColumnRef &ref) const;

    // Expressions, bound by the store's one resolver (`names`).
    expr::Expression compile(const QString &text) const;   // cached, bound
    const expr::Expression *computeExpression(int id) const;
    Value evaluateComputed(int id, std::uint32_t slot, long rowNumber) const;
    Value cellOrComputed(long row, const ColumnRef &ref, Buffer b) const;

    // The filter.
    void applyFilter();
    void fixCurrentRow();

    // First shown row's slot whose column `column` reads as `text`.
    std::optional<std::uint32_t> findText(int column, const QString &text) const;

    // A row gone from the database: it leaves the view (without a deletion
    // to write) once control is back in the event loop, or at the next
    // update(), whichever comes first.
    void dropAfterReport(std::uint32_t slot);
    void dropGoneRows();

    // Reports through the one handler.
    void report(DataStoreError::Operation op, const QString &text, const DbError &dbError = {});
    void changed() { ++generation; }
};

// An expression's view of one row of a store. Cells are loaded into values
// kept here, so that an evaluation allocates nothing for them.
class StoreRowContext final : public expr::RowContext {
public:
    explicit StoreRowContext(const State &s)
        : m_s(s), m_values(s.cells.size())
    {
    }
    void setRow(std::uint32_t slot, long rowNumber)
    {
        m_slot = slot;
        m_row = rowNumber;
    }

    const Value &value(int column) const override
    {
        if (column < 0 || column >= static_cast<int>(m_values.size())) {
            static const Value null;
            return null;
        }
        m_s.cells[column].load(m_slot, m_values[column]);
        return m_values[column];
    }
    Value computed(int id) const override { return m_s.evaluateComputed(id, m_slot, m_row); }
    long rowNumber() const override { return m_row; }
    long rowCount() const override { return static_cast<long>(m_s.primary.size()); }
    void forEachShownRow(const std::function<void(const expr::RowContext &)> &visit) const override
    {
        StoreRowContext other(m_s);
        for (std::size_t i = 0; i < m_s.primary.size(); ++i) {
            other.setRow(m_s.primary[i], static_cast<long>(i + 1));
            visit(other);
        }
    }

private:
    const State &m_s;
    std::uint32_t m_slot = 0;
    long m_row = 0;
    mutable std::vector<Value> m_values; // the texts' memory reused row after row
};

// An expression's view of no row, for a total shown while no row is: every
// column and computed field reads null, getrow() is 0, and sums and counts
// go over the shown rows.
class NoRowContext final : public expr::RowContext {
public:
    explicit NoRowContext(const State &s) : m_s(s) {}

    const Value &value(int) const override
    {
        static const Value null;
        return null;
    }
    long rowCount() const override { return static_cast<long>(m_s.primary.size()); }
    void forEachShownRow(const std::function<void(const expr::RowContext &)> &visit) const override
    {
        StoreRowContext(m_s).forEachShownRow(visit);
    }

private:
    const State &m_s;
};

} // namespace vr::store
