// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/Accessible.h"

#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/ui/Units.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Presents a data view to assistive tools as a table, a form or a chart, depending on its
// presentation. Qt asks the factory for one interface per control, and that interface makes small
// item interfaces for headers, cells, fields and the summary on demand. Items keep no text or
// position: they ask the control at each call, by row number and object index. The helpers in the
// control namespace fix which objects count as columns or fields and in what order, and child
// indexes rest on that order. When the rows are reset, the cached items are dropped and tools are
// told to read again.
QString cleanLabel(QString t)
{
    t = t.trimmed();
    // Both the ASCII colon and the full-width one (U+FF1A) go, in any number and with blanks
    // between them: "数量 ：:" first loses ":", then "：" and the blank, and leaves "数量".
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0xFF1A)))
        t = t.left(t.size() - 1).trimmed();
    return t;
}

// Columns and computed values are what carries data per row; the other kinds count only as labels
// or plain text here.
bool isField(const Object &o)
{
    return o.kind == ObjectKind::Column || o.kind == ObjectKind::Compute;
}

// Visibility given by an expression can differ from row to row, so such an object is kept in the
// lists; just a fixed 0 hides it for good.
bool constantlyHidden(const Object &o)
{
    return !o.visible.isExpression() && o.visible.value == 0;
}

// An object without a column name of its own goes by its object name.
QString columnOf(const Object &o)
{
    return o.column.isEmpty() ? o.name : o.column;
}

// Index of the text that labels field `i`, or -1.
int labelIndex(const Definition &def, int i)
{
    const Object &f = def.objects[i];
    // The naming convention wins over any geometry: a text named like the column plus "_t" is its
    // label wherever it stands, even in another band or hidden.
    const QString wanted = columnOf(f) + QStringLiteral("_t");
    for (int k = 0; k < int(def.objects.size()); ++k) {
        const Object &t = def.objects[k];
        if (t.kind == ObjectKind::Text && t.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    }
    if (def.presentation == Presentation::Grid) {
        // The header text over the column: the widest horizontal overlap.
        int best = -1;
        int bestOverlap = 0;
        for (int k = 0; k < int(def.objects.size()); ++k) {
            const Object &t = def.objects[k];
            if (t.kind != ObjectKind::Text || t.band != Band::Header || constantlyHidden(t))
                continue;
            // Overlap of two horizontal spans, negative when they are apart. A header from 100 to
            // 300 over a field from 250 to 450 gives 300 - 250 = 50.
            const int overlap = std::min(t.x + t.width, f.x + f.width) - std::max(t.x, f.x);
            // As bestOverlap starts at 0 and the test is strict, a text that merely touches the
            // column never matches, and of two equal overlaps the first in the definition wins.
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = k;
            }
        }
        return best;
    }
    // Free form: the nearest colon-ended text left of the field on its line.
    int best = -1;
    int bestGap = INT_MAX;
    for (int k = 0; k < int(def.objects.size()); ++k) {
        const Object &t = def.objects[k];
        if (t.kind != ObjectKind::Text || t.band != f.band || constantlyHidden(t))
            continue;
        const QString text = t.text.trimmed();
        if (!(text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))))
            continue;
        // On the same line means that the vertical middle of the text falls within the field's
        // height, so small differences in y or height between label and field do not matter.
        const int mid = t.y + t.height / 2;
        if (mid < f.y || mid > f.y + f.height)
            continue;
        // Distance from the label's right edge to the field's left edge: a label at 20 with width
        // 100 before a field at 130 gives 10. Down to -8 is accepted, so a label may run slightly
        // into its field; a text further right is no candidate.
        const int gap = f.x - (t.x + t.width);
        if (gap < -8 || gap >= bestGap)
            continue;
        bestGap = gap;
        best = k;
    }
    return best;
}

// The values go into the top four bits of the cache key in DataViewAccessible::item, so they must
// stay distinct and not exceed 15.
enum class ItemKind { Header = 1, Cell = 2, Field = 3, Summary = 4 };

// One part of the control that has no widget of its own. Row 0 stands for parts outside the data
// rows (headers and the summary); data rows count from 1. Objects of this class are handed to Qt's
// interface cache, which deletes them.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(DataView *dw, ItemKind kind, long row, int objectIndex, int column)
        : m_dw(dw), m_kind(kind), m_row(row), m_index(objectIndex), m_column(column)
    {
    }

    ItemKind kind() const { return m_kind; }
    long row() const { return m_row; }
    int objectIndex() const { return m_index; }
    int column() const { return m_column; }

    bool isValid() const override
    {
        if (!m_dw || !m_dw->definition())
            return false;
        // The summary item stands for a whole band and has index -1, so it must be accepted before
        // the index check.
        if (m_kind == ItemKind::Summary)
            return true;
        if (m_index < 0 || m_index >= int(m_dw->definition()->objects.size()))
            return false;
        // The row count can shrink while a tool still holds the item; from then on it reports
        // itself invalid instead of reading a row that is gone.
        return m_row == 0 || m_row <= m_dw->rowCount();
    }
    // There is no QObject behind an item, which is why indexOfChild of the parent recognises items
    // by their C++ type instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_dw ? m_dw->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_dw ? QAccessible::queryAccessibleInterface(m_dw.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const Definition *def = m_dw->definition();
        if (m_kind == ItemKind::Summary) {
            if (t != QAccessible::Name && t != QAccessible::Value)
                return QString();
            std::vector<const Object *> parts;
            for (const Object &o : def->objects)
                if (o.band == Band::Summary && (o.kind == ObjectKind::Text || isField(o)) && !constantlyHidden(o))
                    parts.push_back(&o);
            // Texts and totals are read from left to right as they stand on screen, not in
            // definition order; the stable sort keeps that order for equal x.
            std::stable_sort(parts.begin(), parts.end(), [](const Object *a, const Object *b) { return a->x < b->x; });
            QStringList texts;
            for (const Object *o : parts) {
                const QString s = m_dw->shownText(0, o->name);
                if (!s.isEmpty())
                    texts.append(s);
            }
            return texts.join(QLatin1Char(' '));
        }
        const Object &o = def->objects[m_index];
        switch (t) {
        case QAccessible::Name:
            if (m_kind == ItemKind::Header)
                return control::fieldLabel(*m_dw, m_index);
            // A form field is named by its label and gives its content as the value. Without a
            // label the content serves as the name too, so the field is not left nameless.
            if (m_kind == ItemKind::Field) {
                if (o.kind == ObjectKind::Text)
                    return o.text;
                const QString label = control::fieldLabel(*m_dw, m_index);
                return label.isEmpty() ? m_dw->shownText(m_row, o.name) : label;
            }
            // A grid cell is named by its content; the column's caption reaches the tool through
            // columnHeaderCells.
            return m_dw->shownText(m_row, o.name);
        case QAccessible::Value:
            if (m_kind == ItemKind::Header)
                return QString();
            return m_dw->shownText(m_row, o.name);
        case QAccessible::Description:
            return isField(o) ? columnOf(o) : QString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid() || m_kind == ItemKind::Summary)
            return QRect();
        const Object &o = m_dw->definition()->objects[m_index];
        // The rectangle comes in viewport coordinates, while accessibility works in screen
        // coordinates. An empty one must be caught before the mapping, since state() takes
        // emptiness as the sign that the item is not visible.
        QRect r = m_dw->objectRect(o.name, m_row);
        if (r.isEmpty())
            return QRect();
        return QRect(m_dw->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case ItemKind::Header: return QAccessible::ColumnHeader;
        case ItemKind::Cell: return QAccessible::Cell;
        case ItemKind::Summary: return QAccessible::StaticText;
        case ItemKind::Field: break;
        }
        // Only a field gets here; it counts as editable when the user could enter its column,
        // otherwise as plain text.
        return editableColumn() > 0 ? QAccessible::EditableText : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        if (!m_dw->isEnabled())
            s.disabled = true;
        if (rect().isEmpty())
            s.invisible = true;
        if (m_kind == ItemKind::Cell || m_kind == ItemKind::Field) {
            const int column = editableColumn();
            s.readOnly = column == 0 || !m_dw->isEnabled();
            s.focusable = column > 0;
            // The item is current only if both row and column match. An uneditable item has column
            // 0 and is excluded first, so it cannot match a control that has no current column.
            const bool current = m_row == m_dw->getRow() && column > 0 && column == m_dw->getColumn();
            s.selectable = m_kind == ItemKind::Cell;
            // Selection follows the current row: each cell of that row is reported as selected,
            // whichever column is current.
            s.selected = m_kind == ItemKind::Cell && m_row == m_dw->getRow();
            s.focused = current && m_dw->editor() && m_dw->editor()->hasFocus();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The caller casts the void pointer straight back to the interface type, so it must
        // already point to that base; a plain "this" would give the wrong address under multiple
        // inheritance.
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_kind != ItemKind::Cell && m_kind != ItemKind::Field)
            return {};
        if (!isValid() || !m_dw->isEnabled())
            return {};
        return {setFocusAction()};
    }
    void doAction(const QString &name) override
    {
        if (name != setFocusAction() || !isValid() || !m_dw->isEnabled())
            return;
        // Makes the cell current, as a click on it would.
        m_dw->scrollToRow(m_row);
        // The row is moved first, so that the column is set within the new row. An item that
        // cannot be edited still makes its row current and leaves the column alone.
        if (const int column = editableColumn(); column > 0)
            m_dw->setColumn(column);
        m_dw->QWidget::setFocus(Qt::OtherFocusReason);
        // The editor is fetched only now, after row and column have moved, and takes the focus
        // over from the control if there is one.
        if (QWidget *e = m_dw->editor())
            e->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // The column number this item edits, 0 when it is not an edited column.
    int editableColumn() const
    {
        if (!isValid() || m_kind == ItemKind::Summary)
            return 0;
        const Object &o = m_dw->definition()->objects[m_index];
        if (o.kind != ObjectKind::Column)
            return 0;
        // The number is turned back into the store's own column name to look up the definition. A
        // column counts as edited only with a tab order above 0 and an edit style that is not
        // display only; otherwise the answer is 0.
        const int number = m_dw->store()->columnNumber(columnOf(o));
        const Column *c = m_dw->definition()->column(m_dw->store()->columnName(number));
        return c && c->tabOrder > 0 && !c->edit.displayOnly ? number : 0;
    }

    QPointer<DataView> m_dw;
    ItemKind m_kind;
    long m_row;
    int m_index;
    int m_column; // grid column (0-based); -1 outside a grid
};

// A grid cell, which adds its place in the table to the plain item. Table positions count from 0
// and rows of the control from 1, so row 1 is reported as index 0.
class CellAccessible : public ItemAccessible, public QAccessibleTableCellInterface {
public:
    using ItemAccessible::ItemAccessible;

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return ItemAccessible::interface_cast(t);
    }
    bool isSelected() const override { return m_dw && m_row == m_dw->getRow(); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return int(m_row - 1); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }
};

} // namespace

// The interface of the control itself. The control's private part holds a plain pointer back to
// it, set in the constructor and cleared by whichever of the two goes first. It is also the place
// where items are made and cached, so that a tool gets the same interface for the same part.
class DataViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DataViewAccessible(DataView *dw) : QAccessibleWidget(dw, QAccessible::Table), m_dw(dw)
    {
        dw->d->accessible = this;
    }
    ~DataViewAccessible() override
    {
        // The control detaches itself when it goes first (detachFrom).
        if (m_dw)
            m_dw->d->accessible = nullptr;
        // Qt's cache owns the items and knows them by id, so they are released through it and not
        // with delete.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    Presentation presentation() const
    {
        const Definition *def = m_dw ? m_dw->definition() : nullptr;
        // A control without a definition passes for a form; methods that go on to read objects
        // must therefore test the definition themselves.
        return def ? def->presentation : Presentation::Freeform;
    }
    bool isGrid() const { return presentation() == Presentation::Grid && m_dw && m_dw->definition(); }

    QAccessible::Role role() const override
    {
        switch (presentation()) {
        case Presentation::Grid: return QAccessible::Table;
        case Presentation::Graph: return QAccessible::Chart;
        case Presentation::Freeform: break;
        }
        return QAccessible::Form;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_dw)
            return QString();
        switch (t) {
        case QAccessible::Name: {
            QString name = m_dw->accessibleName();
            // The name is sought in three steps: the accessible name set on the control, for a
            // graph its title, and last the object name.
            if (name.isEmpty() && presentation() == Presentation::Graph)
                if (auto *g = m_dw->d->graph)
                    name = g->title();
            return name.isEmpty() ? m_dw->objectName() : name;
        }
        case QAccessible::Description:
            return m_dw->accessibleDescription().isEmpty() ? m_dw->dataObject() : m_dw->accessibleDescription();
        case QAccessible::Value:
            // A graph has no children, so its points are read out as one value in the form
            // "category: value; category: value".
            if (presentation() == Presentation::Graph) {
                QStringList parts;
                if (auto *g = m_dw->d->graph)
                    for (const auto &p : g->points())
                        parts.append(p.category + QStringLiteral(": ") + p.valueText);
                return parts.join(QStringLiteral("; "));
            }
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // --- Children ---------------------------------------------------------------
    QAccessibleInterface *editorInterface() const
    {
        QWidget *e = m_dw ? m_dw->editor() : nullptr;
        // A hidden editor is treated as none, so the cell beneath it is reported instead.
        return e && e->isVisible() ? QAccessible::queryAccessibleInterface(e) : nullptr;
    }

    int childCount() const override
    {
        if (!m_dw || !m_dw->definition())
            return 0;
        const long rows = m_dw->rowCount();
        switch (presentation()) {
        case Presentation::Grid: {
            const int n = int(control::gridColumns(*m_dw).size());
            // The header row counts as one more row, and a visible editor comes last: 3 rows of 4
            // columns give (3 + 1) * 4 = 16 children, or 17 with the editor.
            return int((rows + 1) * n) + (editorInterface() ? 1 : 0);
        }
        case Presentation::Freeform:
            return int(rows * long(control::formFields(*m_dw).size()));
        case Presentation::Graph:
            return 0;
        }
        return 0;
    }

    // Maps a child index to its part, and indexOfChild maps it back. The two and childCount must
    // use the same layout, or tools lose their place when they walk through the children.
    QAccessibleInterface *child(int index) const override
    {
        if (!m_dw || index < 0 || !m_dw->definition())
            return nullptr;
        const long rows = m_dw->rowCount();
        if (presentation() == Presentation::Grid) {
            const auto cols = control::gridColumns(*m_dw);
            const int n = int(cols.size());
            if (n == 0)
                return nullptr;
            if (index < n)
                return item(ItemKind::Header, 0, cols[index], index);
            // As the header takes the first n places, index / n is already the row counted from 1:
            // with 4 columns, index 9 is row 9 / 4 = 2 and column 9 % 4 = 1.
            if (index < (rows + 1) * n)
                return item(ItemKind::Cell, index / n, cols[index % n], index % n);
            if (index == (rows + 1) * n)
                return editorInterface();
            return nullptr;
        }
        if (presentation() == Presentation::Freeform) {
            const auto fields = control::formFields(*m_dw);
            const int n = int(fields.size());
            if (n == 0 || index >= rows * n)
                return nullptr;
            // A form has no header row, hence the + 1: with 5 fields, index 7 is row 2 and the
            // field at position 2.
            const long row = index / n + 1;
            const int objectIndex = fields[index % n];
            // In a form the open editor takes the place of the field it edits, so the child count
            // stays the same; in a grid it is an extra child at the end.
            if (isEditorOf(row, objectIndex))
                return editorInterface();
            return item(ItemKind::Field, row, objectIndex, -1);
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !m_dw)
            return -1;
        // The editor is a real widget and is recognised by its object. In a grid its index is the
        // one after the last cell, in a form that of the current row and column.
        if (child->object() && child->object() == m_dw->editor()) {
            if (presentation() == Presentation::Grid)
                return int((m_dw->rowCount() + 1) * long(control::gridColumns(*m_dw).size()));
            const auto fields = control::formFields(*m_dw);
            const int objectIndex = m_dw->d->objectIndexForColumn(m_dw->getColumn());
            const auto it = std::find(fields.begin(), fields.end(), objectIndex);
            if (it == fields.end())
                return -1;
            return int((m_dw->getRow() - 1) * long(fields.size()) + (it - fields.begin()));
        }
        const auto *item = dynamic_cast<const ItemAccessible *>(child);
        if (!item)
            return -1;
        if (presentation() == Presentation::Grid) {
            const int n = int(control::gridColumns(*m_dw).size());
            // The reverse of child(): row 2, column 1 of 4 columns gives 2 * 4 + 1 = 9.
            return item->kind() == ItemKind::Header ? item->column() : int(item->row() * n + item->column());
        }
        const auto fields = control::formFields(*m_dw);
        const auto it = std::find(fields.begin(), fields.end(), item->objectIndex());
        if (it == fields.end())
            return -1;
        return int((item->row() - 1) * long(fields.size()) + (it - fields.begin()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!m_dw)
            return nullptr;
        // The editor lies over its cell, so it has to be asked before the objects of the control.
        if (QAccessibleInterface *e = editorInterface())
            if (e->rect().contains(x, y))
                return e;
        const QPoint at = m_dw->viewport()->mapFromGlobal(QPoint(x, y));
        long row = 0;
        const DwObject dwo = m_dw->objectAt(at, &row);
        if (dwo.isNull())
            return nullptr;
        const int objectIndex = m_dw->definition()->objectIndex(dwo.name);
        if (presentation() == Presentation::Grid) {
            const auto cols = control::gridColumns(*m_dw);
            const auto it = std::find(cols.begin(), cols.end(), objectIndex);
            if (it == cols.end())
                return nullptr;
            const int c = int(it - cols.begin());
            if (dwo.band == Band::Header)
                return item(ItemKind::Header, 0, objectIndex, c);
            return row > 0 ? item(ItemKind::Cell, row, objectIndex, c) : nullptr;
        }
        return row > 0 ? item(ItemKind::Field, row, objectIndex, -1) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        QAccessibleInterface *e = editorInterface();
        return e && m_dw->editor()->hasFocus() ? e : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The table interface is offered for a grid only, so tools do not ask a form or a graph
        // for rows and columns.
        if (t == QAccessible::TableInterface && isGrid())
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // --- Table ---------------------------------------------------------------------
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override
    {
        if (!m_dw || !m_dw->definition())
            return nullptr;
        // One object in the summary band is enough to have a summary; the item gathers the texts
        // of the whole band itself, hence no object index.
        for (const Object &o : m_dw->definition()->objects)
            if (o.band == Band::Summary)
                return item(ItemKind::Summary, 0, -1, -1);
        return nullptr;
    }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (!m_dw || row < 0 || row >= m_dw->rowCount())
            return nullptr;
        const auto cols = control::gridColumns(*m_dw);
        if (column < 0 || column >= int(cols.size()))
            return nullptr;
        // The table interface counts rows from 0, items from 1.
        return item(ItemKind::Cell, row + 1, cols[column], column);
    }
    int selectedCellCount() const override { return selectedCells().size(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        if (!m_dw || m_dw->getRow() < 1)
            return cells;
        const auto cols = control::gridColumns(*m_dw);
        for (int c = 0; c < int(cols.size()); ++c)
            cells.append(item(ItemKind::Cell, m_dw->getRow(), cols[c], c));
        return cells;
    }
    QString columnDescription(int column) const override
    {
        const auto cols = m_dw ? control::gridColumns(*m_dw) : std::vector<int>();
        return column >= 0 && column < int(cols.size()) ? control::fieldLabel(*m_dw, cols[column]) : QString();
    }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return m_dw && m_dw->getRow() > 0 ? 1 : 0; }
    int columnCount() const override { return m_dw ? int(control::gridColumns(*m_dw).size()) : 0; }
    int rowCount() const override { return m_dw ? int(m_dw->rowCount()) : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        if (m_dw && m_dw->getRow() > 0)
            return {int(m_dw->getRow() - 1)};
        return {};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return m_dw && row + 1 == m_dw->getRow(); }
    // Selecting a row means making it the current one, and succeeds only if the control confirms
    // the move with 1. There is no way to have no selection, so unselecting is refused.
    bool selectRow(int row) override { return m_dw && m_dw->isEnabled() && m_dw->scrollToRow(row + 1) == 1; }
    bool selectColumn(int column) override
    {
        const auto cols = m_dw ? control::gridColumns(*m_dw) : std::vector<int>();
        // Without a control the list is empty and the range check fails first, so m_dw is not used
        // when it is null.
        if (column < 0 || column >= int(cols.size()) || !m_dw->isEnabled())
            return false;
        const Object &o = m_dw->definition()->objects[cols[column]];
        // Just a real column can become current; a computed one is refused.
        return o.kind == ObjectKind::Column && m_dw->setColumn(columnOf(o)) == 1;
    }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // --- Cache ---------------------------------------------------------------------
    QAccessibleInterface *item(ItemKind kind, long row, int objectIndex, int column) const
    {
        // The kind sits in bits 60 to 63, the row from bit 24 up, and the object index plus 1 in
        // the low 24 bits, so that the summary's -1 becomes 0. A cell (2) of row 3 with object 5
        // gives 0x2000000003000006. The grid column is left out because it follows from the
        // object.
        const quint64 key = (quint64(kind) << 60) | (quint64(row) << 24) | quint64(quint32(objectIndex + 1) & 0xFFFFFF);
        if (const auto it = m_items.constFind(key); it != m_items.constEnd()) {
            // An id may outlive its interface in Qt's cache; then a new item is made and its id
            // replaces the old one under the same key.
            if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*it))
                return iface;
        }
        QAccessibleInterface *iface = kind == ItemKind::Cell
            ? static_cast<QAccessibleInterface *>(new CellAccessible(m_dw, kind, row, objectIndex, column))
            : static_cast<QAccessibleInterface *>(new ItemAccessible(m_dw, kind, row, objectIndex, column));
        // Registering hands the item over to Qt; only the id is kept here.
        m_items.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // Called by the control's destructor: the interface outlives it a moment
    // (until the control's destroyed signal) and must not reach it then.
    static void detachFrom(DataView &dw)
    {
        if (DataViewAccessible *a = dw.d->accessible) {
            a->m_dw.clear();
            dw.d->accessible = nullptr;
        }
    }

    static void resetFor(DataView &dw)
    {
        if (dw.d->accessible)
            dw.d->accessible->reset();
    }

    // Drops all items, since their row numbers may now mean other data, and then announces the
    // change. The cache must be empty before the event goes out, as a tool may ask for children
    // while handling it. Without an active tool the items are still dropped and only the event is
    // left out.
    void reset()
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
        if (!QAccessible::isActive() || !m_dw)
            return;
        // The table event is for the grid, which alone offers the table interface; other
        // presentations report that their children were reordered.
        if (isGrid()) {
            QAccessibleTableModelChangeEvent event(m_dw, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleEvent event(m_dw, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    bool isEditorOf(long row, int objectIndex) const
    {
        if (!editorInterface() || row != m_dw->getRow())
            return false;
        return m_dw->d->objectIndexForColumn(m_dw->getColumn()) == objectIndex;
    }

    QPointer<DataView> m_dw;
    // Mutable because the const query methods of Qt's interface fill it on demand.
    mutable QHash<quint64, QAccessible::Id> m_items;
};

namespace {

// Defined down here because it needs the complete DataViewAccessible. The header comes from the
// table's cache, so the tool gets the same interface as through child(). If the control's
// interface is of another type, the cell reports no headers.
QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const
{
    if (!m_dw)
        return {};
    auto *table = dynamic_cast<DataViewAccessible *>(QAccessible::queryAccessibleInterface(m_dw.data()));
    if (!table)
        return {};
    return {table->item(ItemKind::Header, 0, m_index, m_column)};
}

// Qt calls this with the class names up the inheritance chain, so classes derived from the data
// view arrive here under its name as well. Null leaves the object to other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("vr::DataView") && object && object->isWidgetType())
        if (auto *dw = qobject_cast<DataView *>(object))
            return new DataViewAccessible(dw);
    return nullptr;
}

} // namespace

namespace control {

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

QString fieldLabel(const DataView &dw, int objectIndex)
{
    const Definition *def = dw.definition();
    if (!def || objectIndex < 0 || objectIndex >= int(def->objects.size()))
        return QString();
    const int k = labelIndex(*def, objectIndex);
    return k >= 0 ? cleanLabel(def->objects[k].text) : QString();
}

// Gives indexes into the definition's objects, ordered from left to right. The position in this
// list is the column number used throughout the table interface, so changing the filter or the
// order here renumbers the columns for tools.
std::vector<int> gridColumns(const DataView &dw)
{
    std::vector<int> cols;
    const Definition *def = dw.definition();
    if (!def)
        return cols;
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        if (o.band == Band::Detail && isField(o) && !constantlyHidden(o))
            cols.push_back(i);
    }
    std::stable_sort(cols.begin(), cols.end(),
                     [def](int a, int b) { return def->objects[a].x < def->objects[b].x; });
    return cols;
}

// Lists what a form shows per row, in reading order. A first pass marks the texts that serve as
// labels, so that the second can leave them out: they are already read as the names of their
// fields. Other texts that are not blank stay as items of their own.
std::vector<int> formFields(const DataView &dw)
{
    std::vector<int> fields;
    const Definition *def = dw.definition();
    if (!def)
        return fields;
    const int bandHeight = def->band(Band::Detail).height;
    std::vector<bool> isLabel(def->objects.size(), false);
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        if (o.band == Band::Detail && isField(o))
            if (const int k = labelIndex(*def, i); k >= 0)
                isLabel[k] = true;
    }
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        // An object that starts at or below the band's height is outside the visible part of the
        // row and is left out.
        if (o.band != Band::Detail || constantlyHidden(o) || o.y >= bandHeight)
            continue;
        if (isField(o) || (o.kind == ObjectKind::Text && !isLabel[i] && !o.text.trimmed().isEmpty()))
            fields.push_back(i);
    }
    // Top to bottom, then left to right, by exact y: fields at (500, 20), (100, 20) and (50, 100)
    // come out as second, first, third.
    std::stable_sort(fields.begin(), fields.end(), [def](int a, int b) {
        const Object &x = def->objects[a];
        const Object &y = def->objects[b];
        return x.y != y.y ? x.y < y.y : x.x < y.x;
    });
    return fields;
}

void detachAccessibility(DataView &dw)
{
    DataViewAccessible::detachFrom(dw);
}

void notifyRowsReset(DataView &dw)
{
    DataViewAccessible::resetFor(dw);
}

} // namespace control

} // namespace vr
