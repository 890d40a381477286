// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/db/DbError.h"
#include "runtime/value/Decimal.h"
#include "runtime/value/Value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

namespace vr {

class Definition;
class Transaction;

namespace store {
struct State;
}

// Where a row of a data store is held. Primary: the rows shown (counted by
// rowCount, numbered from 1). Filter: rows held back by the filter. Delete:
// rows deleted from the view whose deletion is not yet written.
enum class Buffer { Primary, Filter, Delete };

// The status of a row as the next update() sees it.
//  NotModified   read from the database, unchanged: nothing to write
//  DataModified  read from the database, changed: an UPDATE of its changed columns
//  New           inserted in the view and never given a value: nothing to write
//  NewModified   inserted and given a value: an INSERT
enum class RowStatus { NotModified, DataModified, New, NewModified };

// A column named by its name (matched without regard to letter case) or by
// its number (1-based, in the order of the definition's result columns).
// Wherever a column is read by name, a computed field's name is accepted too:
// its value is evaluated for that row.
class ColumnRef {
public:
    ColumnRef(int number) : m_number(number) {}
    ColumnRef(const QString &name) : m_name(name) {}
    ColumnRef(const char *name) : m_name(QString::fromUtf8(name)) {}
    ColumnRef(QStringView name) : m_name(name.toString()) {}

    bool isNumber() const { return m_name.isNull(); }
    int number() const { return m_number; }
    const QString &name() const { return m_name; }

private:
    int m_number = 0;
    QString m_name;
};

// One row that update() wrote and the database changed: where the row is
// held now (Delete for a row deleted) and what its statement did.
struct RowWritten {
    enum class Kind { Inserted, Updated, Deleted };
    Kind kind;
    Buffer buffer;
    long row;
};

// What a data store reports when a database read or write fails, or when a
// filter or find text is refused.
struct DataStoreError {
    enum class Operation { Retrieve, Update, Filter, Find, Sort };
    Operation operation = Operation::Retrieve;
    QString title;   // the message box title: "数据库错误" for the database, "条件错误" for a filter, find or sort text
    QString text;    // the database's own message, or what was wrong with the text
    DbError dbError; // the full diagnostics of a database failure; empty otherwise
};

// The non-visual data view: the rows of one definition, read through a
// transaction, with the buffers, row and item statuses, filter, computed
// fields, drop-down children, describe/modify and the generated update.
// Everything runs on the GUI thread.
//
// Rows are numbered from 1 among the shown rows (the primary buffer). Every
// function that takes a row number answers -1 (or null, or "!") for a row
// that does not exist, and never asserts on it.
//
// Failures of the database are reported by the store itself through the one
// error handler (setErrorHandler); the result of the call then is -1. The
// caller adds no message of its own for them.
//
// Notifications (for the visual control): signals are emitted after the
// change, once per call (a retrieve of 200 000 rows emits rowsReset once).
//
// Storage: cells are held column by column in typed vectors (integers,
// decimal mantissas at the column's scale, Julian days; texts as an index
// into a per-column dictionary, so repeated codes are held once); the
// buffers are vectors of row slots, so filtering and deleting move no cell.
// Filters, finds and computed fields are parsed and bound once and read the
// cells without allocating.
class DataStore : public QObject {
    Q_OBJECT

public:
    explicit DataStore(QObject *parent = nullptr);
    // Loads the named definition (setDataObject).
    explicit DataStore(const QString &dataObject, QObject *parent = nullptr);
    ~DataStore() override;

    // Definition.

    // Loads the definition stored under `name` and starts empty with it: no
    // rows but the definition's stored rows, no filter, no pending change, a
    // drop-down child for each dddw column. The transaction object stays.
    // False (and the store without a definition) when no definition has
    // that name.
    bool setDataObject(const QString &name);
    void setDefinition(std::shared_ptr<const Definition> definition);
    // The definition's name, empty when none.
    QString dataObject() const;
    // This store's definition, with every modify() applied. The loaded
    // definition is shared by every store that shows it and never changed:
    // the first modify() gives this store its own copy. Null when none.
    const Definition *definition() const;

    // Transaction and reading.

    // Binds the store and its drop-down children to `transaction` (not owned;
    // must outlive its use). Null unbinds.
    void setTransObject(Transaction *transaction);
    Transaction *transObject() const;

    // Replaces the rows with the result of the definition's select, the
    // retrieval arguments bound as parameters in the order of the
    // definition's arguments (texts, numbers, dates; a missing argument is
    // null). Then the drop-down children are read again on the same
    // transaction, and the filter that is set is applied. Answers the number
    // of rows kept (shown), 0 when none, -1 on failure: no transaction, no
    // connection, or the database refused (reported). After a failure the
    // store holds no rows. Nothing pending survives a retrieve.
    // A definition with an external source (no select) gets its stored rows
    // back instead.
    // The current row becomes 1 (0 when no row is shown).
    long retrieve(const QList<Value> &arguments = {});
    template <class A, class... R>
    long retrieve(const A &first, const R &...rest)
    {
        return retrieve(QList<Value>{Value(first), Value(rest)...});
    }

    // Rows and buffers.

    long rowCount() const;
    long filteredCount() const;
    long deletedCount() const;
    // Rows of the primary and filter buffers whose status is DataModified or NewModified.
    long modifiedCount() const;

    // Inserts a row before row `before` (0 appends), with the definition's
    // initial values ("today" gives today's date), status New. Answers the
    // new row's number, -1 when `before` is neither 0 nor a row. The filter
    // is not applied to it. When there was no current row, the new row
    // becomes current; a current row after the new one stays current (its
    // number grows by one).
    long insertRow(long before);
    // Moves row `row` (0: the current row) to the delete buffer; the DELETE
    // is written by the next update(). A New or NewModified row is dropped
    // at once, as nothing of it is stored. The current row keeps its number,
    // or becomes the last row when it was the last. 1, or -1 when no such row.
    int deleteRow(long row);
    // Moves row `deletedRow` of the delete buffer (1-based; 0: the row
    // deleted last) back among the shown rows, before row `before` (0, or
    // one past the last row, appends), as it was: its values, its row and
    // item statuses and the key values it was read with, so that the next
    // update() writes its pending changes, not a deletion. Meant for a
    // caller whose write of a deletion failed and that puts the row back
    // where it stood (among the rows the filter holds back too, as far as
    // the rows around it are still there). The filter is not applied to
    // it; the current row moves as for insertRow. Answers the row's number among the shown
    // rows, -1 when there is no such deleted row or `before` is no row.
    long undeleteRow(long deletedRow, long before);
    // Empties every buffer and forgets every pending change; the filter stays.
    void reset();

    RowStatus rowStatus(long row, Buffer buffer = Buffer::Primary) const;
    // True when the item was changed since it was read (or since resetUpdate).
    bool isItemModified(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    // The value the item held when it was read (or at the last resetUpdate):
    // what the database holds for a row read from it until the next write.
    // For a changed item its value before the first change, for any other
    // item its value. Null for no such row or column (computed fields have
    // none).
    Value getItemOriginal(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    // The first row of `buffer` after row `row` (0: from the first row) whose
    // status is DataModified or NewModified: a row the next update() writes.
    // 0 when there is none.
    long getNextModified(long row, Buffer buffer = Buffer::Primary) const;

    // The current row: 0 when there is none.
    long getRow() const;
    // Makes `row` current. 1, or -1 when no such row.
    int setRow(long row);
    // As setRow; the visual control also brings the row into view.
    int scrollToRow(long row);

    // Items.

    // Writes a value into a column, converted by vr::convertValue: a text is
    // read as the column's type ("12.5" for a decimal, "2011-03-05" for a
    // date; blank text for a non-text column is null; "2.5" is no long); a
    // number is rounded to the column's decimal places (a long has none). Changes the item and row status (NotModified -> DataModified,
    // New -> NewModified) even when the value is the same. 1, or -1 when the
    // row or column does not exist, the column is a computed field, or the
    // value does not fit the column's type (nothing is changed then).
    int setItem(long row, const ColumnRef &column, const Value &value);

    // True when `text` fits the declared width of column `column`: a text
    // column of a stated width ("char(50)") holds at most that many
    // characters, counted as a database counts them (vr::characterCount).
    // Any text fits another column, and one without a width. What a user
    // types is checked with it (the data view refuses a longer text at
    // acceptText, before a database could refuse or keep it);
    // setItem does not refuse a longer value that code stores.
    bool fitsWidth(const ColumnRef &column, QStringView text) const;

    // Reading a cell, or a computed field evaluated for that row. Null when
    // the cell is null, and when the row or column does not exist.
    Value getItem(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    // Any type as its plain text (numbers without grouping, dates "yyyy-mm-dd").
    std::optional<QString> getItemString(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    // Numbers are exact: getItemNumber and getItemDecimal both give a Decimal
    // (a long column at scale 0). A text that reads as a number is read.
    std::optional<Decimal> getItemNumber(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<Decimal> getItemDecimal(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QDate> getItemDate(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QDateTime> getItemDateTime(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QTime> getItemTime(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;

    // The text a user sees for a cell: a dddw column shows the child's
    // display column of the row whose data column equals the stored value
    // (the stored value itself when the child has no such row); a ddlb
    // column the display text of its code-table entry (the stored value when
    // none); a password column "*********" for any non-null value, the empty
    // text included, so no view tells a password's length or emptiness; an
    // edit-mask column without a display format of its own the value in the
    // mask's form (as its editor shows it); every other column the value
    // under its display format. Computed fields are formatted with their
    // format. Null stays empty.
    QString displayText(long row, const ColumnRef &column) const;
    // Only the code translation of displayText, unformatted: for a dddw or
    // ddlb column the shown text of the stored code; for another column
    // (or a code that has no entry) the stored value as text. Null when
    // the cell is null.
    std::optional<QString> lookupDisplay(long row, const ColumnRef &column) const;

    // Evaluates an expression (the expression language of vr::expr) for row
    // `row` of the shown rows; compiled once per text and kept, its names
    // bound as everywhere in the store (columns, then computed fields). Null
    // for an invalid text or row. Used for colour expressions and the like.
    Value evaluate(const QString &expression, long row) const;
    // The same with no row, for a total shown while no row is: columns and
    // computed fields read null, getrow() is 0, and sums and counts go over
    // the shown rows (a sum of none is 0).
    Value evaluateWithoutRow(const QString &expression) const;

    // The first row from `start` to `end` (both inclusive; `start` > `end`
    // searches backwards) that meets `condition`. `end` beyond the last row
    // stops at the last row. 0 when none does; -1 when the condition does
    // not parse (reported) or start is not a row.
    long find(const QString &condition, long start, long end) const;
    // The first shown row whose item in `column` reads as `text`
    // (getItemString); 0 when none does. Reads the rows without a text of
    // its own for each.
    long findString(const ColumnRef &column, const QString &text) const;

    // Filter.

    // Sets the filter text that filter() and every later retrieve() apply;
    // the empty text removes it. A text that does not parse or names an
    // unknown column is refused: -1 (reported), and the filter set before
    // stays. 1 otherwise. Rows are not moved until filter().
    int setFilter(const QString &text);
    // Applies the filter set: shown and held-back rows together, in their
    // order, are split into those that meet it (shown) and the rest (held
    // back). Pending changes are kept in either buffer. The current row
    // becomes 1 (0 when no row is shown). 1.
    int filter();
    // The filter as it was set, blanks and letter case included, or "?" when
    // none is set. describe("dataview.table.filter") gives the same.
    QString filterText() const;

    // Sorting.

    // Sets the sort criteria that sort() applies: keys separated by commas,
    // each a column, a computed field or an expression, followed by a blank
    // and "A" (ascending, the default without it) or "D" (descending), in
    // either letter case: "月份 A", "商品名称 A, 数量 D". The empty text
    // removes them. A key that does not parse or names an unknown column is
    // refused: -1 (reported), and the criteria set before stay. 1 otherwise.
    // Rows are not moved until sort(); a new definition removes the criteria.
    int setSort(const QString &text);
    // Orders the shown rows, and the held-back rows among themselves, by the
    // criteria set: by the first key, rows equal in it by the next, rows
    // equal in every key in the order they had. Null comes before every
    // value; numbers compare by value, texts exactly (as the expression
    // language compares them), dates and times in time. Without criteria
    // nothing moves. The current row becomes 1 (0 when no row is shown). 1.
    int sort();
    // The criteria as set, or "?" when none are set.
    QString sortText() const;

    // Writing.

    // Writes every pending change to the definition's update table: first the
    // DELETEs of the delete buffer, then, in row order of the primary and
    // then the filter buffer, an INSERT for each NewModified row (without a
    // generated key, which is read back into the row through the dialect)
    // and an UPDATE of the changed updatable columns for each DataModified
    // row. Every value is bound as a parameter. Nothing is committed.
    //
    // UPDATE and DELETE find the row by the key columns' values as read and
    // by the values as read of the columns they depend on: an UPDATE those
    // of the columns it changes, a DELETE those of every updatable column,
    // both those of the matched columns (setMatchedColumns). A row another
    // seat changed in one of them meanwhile fails the write (reported, with
    // the record and the columns), so that no change overwrites another
    // without a word; other columns merge. A row whose record is gone from
    // the table (deleted in another window or by another seat) is reported
    // and the write goes on without it: nothing of it was written, it is
    // not among lastWrite(), and it leaves the view (and the delete buffer)
    // once the write is over, at resetUpdate() or when control is back in
    // the event loop.
    //
    // 1 when every statement succeeded (also when nothing was pending).
    // -1 at the first statement that fails (reported), or when the
    // definition is not updatable or no transaction is connected: every
    // change then stays pending, nothing is reset, and a key read back by
    // this call is dropped from its row again. The statements before the
    // failing one stay in the open transaction: the caller rolls back.
    //
    // resetFlags true: after success the statuses are reset (resetUpdate).
    // resetFlags false: after success everything stays pending, so that the
    // caller can commit and then call resetUpdate(), or roll back and call
    // discardGeneratedKeys() and keep everything pending for another try:
    //     if (ds.update(false) == 1 && moreWork() == 0 && t.commit() == 0)
    //         ds.resetUpdate();
    //     else { t.rollback(); ds.discardGeneratedKeys(); }
    int update(bool resetFlags = true);
    // The rows the last successful update() wrote, in the order it wrote
    // them, as they are held now: what the database really did, for a
    // caller whose own statements follow from it (a stock move). Empty after
    // a failed update(), after resetUpdate() and after a retrieve.
    QList<RowWritten> lastWrite() const;
    // The columns (by name) that every UPDATE and DELETE also finds its row
    // by, with their values as read, whatever it changes: for a caller whose
    // own statements follow from those values, so that a row another seat
    // changed in them is refused rather than written. Replaces those set
    // before; none by default. 1, or -1 (nothing changed) when a name is no
    // column.
    int setMatchedColumns(const QStringList &columns);
    // Marks everything written: the delete buffer is emptied, every row is
    // NotModified, no item modified. Keys read back become the rows' keys. 1.
    int resetUpdate();
    // Drops the keys read back by the last update(false) since the last
    // resetUpdate(): their rows get back the key they held before (null), so
    // that a rolled-back insert leaves no key of a row that does not exist.
    void discardGeneratedKeys();

    // Describe and modify.

    // Answers attributes named by text, as "object.attribute"; several
    // attributes separated by blanks give their answers separated by "\n".
    // "!" for an unknown object or attribute, "?" for an attribute without a
    // value. Objects are the definition's columns, computed fields, texts,
    // lines, rectangles and pictures by name, "#N" for the column numbered
    // N, and "dataview". Attributes include: name, id, type ("column",
    // "compute", "text", "line", "rectangle", "bitmap"), coltype (the type
    // text, "char(50)", "decimal(2)", "date", "long"), dbname, edit.style
    // ("edit", "ddlb", "dddw", "editmask"), format, values (code table as
    // "display\tvalue/..."), dddw.name, dddw.displaycolumn, dddw.datacolumn,
    // text, tag, x, y, x1, y1, x2, y2, width, height, visible ("1"/"0"),
    // band, expression; dataview.column.count, dataview.table.filter,
    // dataview.table.select, dataview.table.updatetable,
    // dataview.readonly ("yes"/"no"), dataview.processing.
    QString describe(const QString &attributes) const;

    // Applies assignments "object.attribute=value", several separated by
    // blanks; a value is a number or word, or a text in single or double
    // quotes in which ~t, ~n, ~r, ~', ~", ~~ are escapes (a tab character
    // stands for itself; a backslash is an ordinary character, so picture
    // paths such as 'image\USER.GIF' pass unchanged). Attributes as for
    // describe, including a column's code table
    // ("col.Values='a\tA/b\tB/'"), texts, positions and sizes,
    // visible, format, and dataview.readonly. Answers "" when every
    // assignment was applied, else an error text naming the first one that
    // was not (the assignments before it stay applied). Emits
    // definitionModified.
    QString modify(const QString &assignments);

    // Drop-down children.

    // The child store of a dddw column (owned by this store), null for any
    // other column. It holds the rows it was retrieved with; a caller may
    // insert rows into it or retrieve it.
    DataStore *getChild(const ColumnRef &column) const;

    // Columns.

    int columnCount() const;
    // Name of column `number` (1-based), empty when none.
    QString columnName(int number) const;
    // Number (1-based) of the column named `name`, 0 when none (computed fields are not columns).
    int columnNumber(const QString &name) const;

    // Errors.

    using ErrorHandler = std::function<void(const DataStore &store, const DataStoreError &error)>;
    // The one handler of every store's reports; the UI installs one that shows
    // a message box with the title and text, tests one that records them.
    // Without a handler a report goes to qWarning. Returns the previous one.
    static ErrorHandler setErrorHandler(ErrorHandler handler);
    // While one lives, every store's reports are held, and given to the
    // handler in their order when the last one ends: a caller that writes
    // in a transaction has them shown once the transaction is over, not
    // while it holds rows (on SQLite the whole database) that another seat
    // may be waiting for. lastError() is set at once all the same; a report
    // of a store destroyed meanwhile is dropped.
    class ReportsHeld {
    public:
        ReportsHeld();
        ~ReportsHeld();
        ReportsHeld(const ReportsHeld &) = delete;
        ReportsHeld &operator=(const ReportsHeld &) = delete;
    };
    // The last report of this store (empty text when none since the last success).
    const DataStoreError &lastError() const;

    // Sizes.

    // Bytes held by the rows' cells and bookkeeping, an estimate.
    std::size_t memoryUsage() const;

signals:
    // The rows were replaced or rearranged: retrieve, reset, filter, a new
    // definition. Repaint everything.
    void rowsReset();
    void rowInserted(long row);
    void rowDeleted(long row);
    // A cell of a shown row changed (setItem, a key read back or dropped);
    // `column` is the column's number, from 1.
    void itemChanged(long row, int column);
    void filterChanged();
    void currentRowChanged(long row);
    // modify() changed the definition (positions, texts, code tables).
    void definitionModified();
    // update() or resetUpdate() changed row statuses.
    void statusChanged();

private:
    friend struct store::State;
    std::unique_ptr<store::State> d;
};

} // namespace vr

Q_DECLARE_METATYPE(vr::RowStatus)
