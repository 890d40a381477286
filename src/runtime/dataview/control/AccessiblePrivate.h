// SPDX-License-Identifier: MIT
// The data view's accessible interfaces, shared by the control's
// accessibility sources only (see Accessible.h for what clients read).
#pragma once

#include "runtime/dataview/control/Accessible.h"
#include "runtime/dataview/control/DataView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class QComboBox;

namespace vr::control {

// Objects that show a value: columns and computed fields.
bool isField(const Object &o);
// Objects whose visible attribute is a constant 0.
bool constantlyHidden(const Object &o);
// The column an object shows (its own name when it names none).
QString columnOf(const Object &o);

enum class ItemKind { Header = 1, Cell = 2, Field = 3, Summary = 4 };

// One header, cell, field or the summary of a data view. Cells and fields
// read as text (the text they show, the password mask included), so that a
// screen reader reads a record also where no editor stands.
class ItemAccessible : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleTextInterface {
public:
    ItemAccessible(DataView *dw, ItemKind kind, long row, int objectIndex, int column);

    ItemKind kind() const { return m_kind; }
    long row() const { return m_row; }
    int objectIndex() const { return m_index; }
    int column() const { return m_column; }

    // The text shown now; the text last told to clients, and telling them
    // when it changed (TextUpdated).
    virtual QString shown() const;
    void tellIfChanged();

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // Action: setFocus makes the cell current, as a click on it does.
    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Text: read only, no selection, no cursor.
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override;

protected:
    // The column number this item edits, 0 when it is not an edited column
    // (also in a view that is read only).
    int editableColumn() const;
    QString summaryText() const;
    bool hasText() const { return m_kind == ItemKind::Cell || m_kind == ItemKind::Field; }

    QPointer<DataView> m_dw;
    ItemKind m_kind;
    long m_row;
    int m_index;
    int m_column; // grid column (0-based); -1 outside a grid
    QString m_told;
};

class CellAccessible : public ItemAccessible, public QAccessibleTableCellInterface {
public:
    using ItemAccessible::ItemAccessible;

    void *interface_cast(QAccessible::InterfaceType t) override;
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return int(m_row - 1); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }
};

class GraphView;

// A header or a cell of a graph read as a table: column 0 the categories,
// column 1 the values, headed by the axis titles; row r (1-based) the r-th
// column the graph draws. The object index is the table column. Read only.
class GraphItemAccessible : public CellAccessible {
public:
    GraphItemAccessible(DataView *dw, ItemKind kind, long row, int column);

    QString shown() const override;
    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;
    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}
    bool isSelected() const override { return false; }

private:
    const GraphView *graph() const;
};

} // namespace vr::control

namespace vr {

// The view: a table (grid, and a graph's categories and values), or a form
// of labelled fields (free form).
class DataViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DataViewAccessible(DataView *dw);
    ~DataViewAccessible() override;

    Presentation presentation() const;
    bool isGrid() const;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

    // Children: a grid's headers, then its cells row by row, then the editor;
    // a free form's fields row by row, the editor in its field's place.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // Table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // The interface of one item, made once and kept until the rows change.
    QAccessibleInterface *item(control::ItemKind kind, long row, int objectIndex, int column) const;

    // Whether an object of `row` lies in the part of the viewport its band
    // shows (a field scrolled out of a free form does not).
    static bool isOnScreen(const DataView &dw, int objectIndex, long row);

    // The graph a view of the graph presentation draws, or null.
    static const control::GraphView *graphOf(const DataView &dw);
    bool isGraph() const;

    // Called by the control's destructor: the interface outlives it a moment
    // (until the control's destroyed signal) and must not reach it then.
    static void detachFrom(DataView &dw);
    static void resetFor(DataView &dw);
    static void valuesChangedFor(DataView &dw, long row);

private:
    QAccessibleInterface *editorInterface() const;
    bool isEditorOf(long row, int objectIndex) const;
    int editorIndex() const;
    void reset();
    void valuesChanged(long row);

    QPointer<DataView> m_dw;
    mutable QHash<quint64, QAccessible::Id> m_items;
};

} // namespace vr
