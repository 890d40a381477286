// SPDX-License-Identifier: MIT
// The data view control as one accessible interface: a table (a grid, or a
// graph's categories and values) or a form, with its items as children.
#include "runtime/dataview/control/AccessiblePrivate.h"

#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/GraphView.h"

#include "runtime/ui/ComboBoxAccessible.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Window.h"

#include <QComboBox>
#include <algorithm>

namespace vr {

using control::ItemKind;

// Records itself in the view's private data, which is how the static detachFrom, resetFor and
// valuesChangedFor reach it. The link runs both ways, so whichever of view and interface goes
// first has to clear the other's pointer.
DataViewAccessible::DataViewAccessible(DataView *dw) : QAccessibleWidget(dw, QAccessible::Table), m_dw(dw)
{
    dw->d->accessible = this;
}

DataViewAccessible::~DataViewAccessible()
{
    // The control detaches itself when it goes first (detachFrom).
    if (m_dw)
        m_dw->d->accessible = nullptr;
    // item() registered these interfaces with Qt under their ids, so they are released through Qt
    // by id and not with a plain delete. std::as_const keeps the loop from detaching the shared
    // container.
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

// Without a view or a definition the answer is Freeform, so role() then reports a form and
// interface_cast() offers no table.
Presentation DataViewAccessible::presentation() const
{
    const Definition *def = m_dw ? m_dw->definition() : nullptr;
    return def ? def->presentation : Presentation::Freeform;
}

// True only with a live view that has a definition. Callers such as selectedRowCount() and
// selectRow() rely on this and use m_dw with no null check of their own.
bool DataViewAccessible::isGrid() const
{
    return presentation() == Presentation::Grid && m_dw && m_dw->definition();
}

const control::GraphView *DataViewAccessible::graphOf(const DataView &dw)
{
    return dw.d->graph;
}

// The presentation alone is not enough: d->graph is a pointer that may be null, and the code
// behind this check dereferences it at once.
bool DataViewAccessible::isGraph() const
{
    return presentation() == Presentation::Graph && m_dw && m_dw->d->graph;
}

namespace {

// A graph read as a table: a header row, then a row per column drawn.
constexpr int kGraphColumns = 2;

} // namespace

QAccessible::Role DataViewAccessible::role() const
{
    // A graph is read as the table of what it draws: Qt's chart role carries
    // neither its cells nor their texts to a screen reader.
    switch (presentation()) {
    case Presentation::Grid:
    case Presentation::Graph: return QAccessible::Table;
    case Presentation::Freeform: break;
    }
    return QAccessible::Form;
}

namespace {

// What names a view that was given no name: the caption of a group box that
// frames it (group boxes are siblings of what they frame), else the title of
// its window. Never its object name, which is the program's, not the user's.
QString framingName(const DataView *dw)
{
    if (const QWidget *parent = dw->parentWidget()) {
        for (const QObject *o : parent->children()) {
            const auto *box = qobject_cast<const GroupBox *>(o);
            // Both rectangles are in the coordinates of the common parent, so they compare
            // directly. The box must enclose the whole view; a partial overlap does not count, and
            // the first match in child order wins.
            if (box && !box->title().isEmpty() && box->geometry().contains(dw->geometry()))
                return box->title();
        }
    }
    // The nearest Window ancestor settles the name, even when its title is empty; the search does
    // not go on to an outer one.
    for (const QWidget *w = dw->parentWidget(); w; w = w->parentWidget())
        if (const auto *window = qobject_cast<const Window *>(w))
            return window->title();
    return QString();
}

} // namespace

QString DataViewAccessible::text(QAccessible::Text t) const
{
    if (!m_dw)
        return QString();
    switch (t) {
    // Tried in order: the name set on the view, the title of the graph, then the framing group box
    // or window. Each is asked only when the one before came out empty.
    case QAccessible::Name: {
        QString name = m_dw->accessibleName();
        if (name.isEmpty() && presentation() == Presentation::Graph)
            if (auto *g = m_dw->d->graph)
                name = g->title();
        return name.isEmpty() ? framingName(m_dw) : name;
    }
    case QAccessible::Description:
        if (!m_dw->accessibleDescription().isEmpty())
            return m_dw->accessibleDescription();
        // A graph is described by its title, as the user sees it.
        if (isGraph())
            return m_dw->d->graph->title();
        return m_dw->dataObject();
    case QAccessible::Value:
        return QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

// Null unless the editor is visible. CellEditor::place() hides it when its cell is scrolled out,
// and the editor then stops counting as a child, so childCount() of a grid can fall by one on a
// mere scroll.
QAccessibleInterface *DataViewAccessible::editorInterface() const
{
    QWidget *e = m_dw ? m_dw->editor() : nullptr;
    return e && e->isVisible() ? QAccessible::queryAccessibleInterface(e) : nullptr;
}

// The editor stands on the current row and column, so comparing with those tells whose place it
// takes.
bool DataViewAccessible::isEditorOf(long row, int objectIndex) const
{
    if (!editorInterface() || row != m_dw->getRow())
        return false;
    return m_dw->d->objectIndexForColumn(m_dw->getColumn()) == objectIndex;
}

int DataViewAccessible::childCount() const
{
    if (!m_dw || !m_dw->definition())
        return 0;
    const long rows = m_dw->rowCount();
    switch (presentation()) {
    case Presentation::Grid: {
        const int n = int(control::gridColumns(*m_dw).size());
        // The header row comes first, then the data rows, then the visible editor as one extra
        // child. With 3 rows and 4 columns that is (3 + 1) * 4 = 16 items, plus 1 while editing.
        // child(), editorIndex() and indexOfChild() must keep this numbering.
        return int((rows + 1) * n) + (editorInterface() ? 1 : 0);
    }
    case Presentation::Freeform:
        // No extra place for the editor here: in a form, child() returns it instead of the field
        // it covers, so the count stays the same during editing.
        return int(rows * long(control::formFields(*m_dw).size()));
    case Presentation::Graph:
        return isGraph() ? (rowCount() + 1) * kGraphColumns : 0;
    }
    return 0;
}

QAccessibleInterface *DataViewAccessible::child(int index) const
{
    if (!m_dw || index < 0 || !m_dw->definition())
        return nullptr;
    if (presentation() == Presentation::Graph) {
        if (!isGraph() || index >= childCount())
            return nullptr;
        // Row 0 is the header and the points follow from row 1. Index 5 gives row 5 / 2 = 2 and
        // column 5 % 2 = 1, the value of the second point.
        const int row = index / kGraphColumns;
        return item(row == 0 ? ItemKind::Header : ItemKind::Cell, row, index % kGraphColumns, index % kGraphColumns);
    }
    const long rows = m_dw->rowCount();
    if (presentation() == Presentation::Grid) {
        const auto cols = control::gridColumns(*m_dw);
        const int n = int(cols.size());
        if (n == 0)
            return nullptr;
        if (index < n)
            return item(ItemKind::Header, 0, cols[index], index);
        // Data rows count from 1, and the header fills row 0 of the numbering, so the quotient is
        // the row number as it stands. With 4 columns, index 6 is row 6 / 4 = 1, column 6 % 4 = 2.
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
        // Forms have no header row, hence the + 1. With 3 fields, index 4 is row 4 / 3 + 1 = 2 and
        // the field at position 4 % 3 = 1.
        const long row = index / n + 1;
        const int objectIndex = fields[index % n];
        if (isEditorOf(row, objectIndex))
            return editorInterface();
        return item(ItemKind::Field, row, objectIndex, -1);
    }
    return nullptr;
}

// The inverse of child() for the editor: behind all cells in a grid, in the place of the covered
// field in a form. For row 2 and position 1 of 3 fields that is (2 - 1) * 3 + 1 = 4. The caller
// has checked m_dw.
int DataViewAccessible::editorIndex() const
{
    if (presentation() == Presentation::Grid)
        return int((m_dw->rowCount() + 1) * long(control::gridColumns(*m_dw).size()));
    const auto fields = control::formFields(*m_dw);
    const int objectIndex = m_dw->d->objectIndexForColumn(m_dw->getColumn());
    const auto it = std::find(fields.begin(), fields.end(), objectIndex);
    if (it == fields.end())
        return -1;
    return int((m_dw->getRow() - 1) * long(fields.size()) + (it - fields.begin()));
}

int DataViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !m_dw)
        return -1;
    // Checked before the cast below, because the editor is a widget with its own interface and not
    // an ItemAccessible.
    if (child->object() && child->object() == m_dw->editor())
        return editorIndex();
    const auto *item = dynamic_cast<const control::ItemAccessible *>(child);
    if (!item)
        return -1;
    if (presentation() == Presentation::Graph)
        return int(item->row()) * kGraphColumns + item->column();
    if (presentation() == Presentation::Grid) {
        const int n = int(control::gridColumns(*m_dw).size());
        return item->kind() == ItemKind::Header ? item->column() : int(item->row() * n + item->column());
    }
    const auto fields = control::formFields(*m_dw);
    const auto it = std::find(fields.begin(), fields.end(), item->objectIndex());
    if (it == fields.end())
        return -1;
    return int((item->row() - 1) * long(fields.size()) + (it - fields.begin()));
}

QAccessibleInterface *DataViewAccessible::childAt(int x, int y) const
{
    if (!m_dw)
        return nullptr;
    if (presentation() == Presentation::Graph) {
        // The graph's items are asked for their own rectangles one by one, which also creates
        // those not yet in the cache.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    // The editor lies over its cell, so it is tried first; otherwise the cell beneath would be
    // found.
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
        // Data rows start at 1, so a row of 0 means the point hit an object that belongs to no
        // data row, and no cell is returned.
        return row > 0 ? item(ItemKind::Cell, row, objectIndex, c) : nullptr;
    }
    return row > 0 ? item(ItemKind::Field, row, objectIndex, -1) : nullptr;
}

QAccessibleInterface *DataViewAccessible::focusChild() const
{
    QAccessibleInterface *e = editorInterface();
    return e && m_dw->editor()->hasFocus() ? e : nullptr;
}

void *DataViewAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters because the result travels as a void pointer: with several base classes the
    // table part may sit at another address than this. The answer follows the current
    // presentation.
    if (t == QAccessible::TableInterface && (isGrid() || isGraph()))
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// One item stands for the whole summary band, however many objects it holds, hence no object index
// and no column (-1). It is not among the numbered children.
QAccessibleInterface *DataViewAccessible::summary() const
{
    if (!m_dw || !m_dw->definition())
        return nullptr;
    for (const Object &o : m_dw->definition()->objects)
        if (o.band == Band::Summary)
            return item(ItemKind::Summary, 0, -1, -1);
    return nullptr;
}

// Table rows count from 0 and leave out the header, while items count from 1: cellAt(0, 1) is the
// cell of row 1 in the second column.
QAccessibleInterface *DataViewAccessible::cellAt(int row, int column) const
{
    if (isGraph())
        return row >= 0 && row < rowCount() && column >= 0 && column < kGraphColumns
            ? item(ItemKind::Cell, row + 1, column, column)
            : nullptr;
    if (!m_dw || row < 0 || row >= m_dw->rowCount())
        return nullptr;
    const auto cols = control::gridColumns(*m_dw);
    if (column < 0 || column >= int(cols.size()))
        return nullptr;
    return item(ItemKind::Cell, row + 1, cols[column], column);
}

// The current row is the selection, so this gives one cell for each grid column, or nothing when
// no row is current.
QList<QAccessibleInterface *> DataViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!m_dw || m_dw->getRow() < 1 || !isGrid())
        return cells;
    const auto cols = control::gridColumns(*m_dw);
    for (int c = 0; c < int(cols.size()); ++c)
        cells.append(item(ItemKind::Cell, m_dw->getRow(), cols[c], c));
    return cells;
}

QString DataViewAccessible::columnDescription(int column) const
{
    if (isGraph()) {
        const control::GraphView *g = m_dw->d->graph;
        return column == 0 ? g->categoryAxisLabel() : column == 1 ? g->valuesAxisLabel() : QString();
    }
    // Without a view the list is empty, so the range check below fails for every column and m_dw
    // is not dereferenced.
    const auto cols = m_dw ? control::gridColumns(*m_dw) : std::vector<int>();
    return column >= 0 && column < int(cols.size()) ? control::fieldLabel(*m_dw, cols[column]) : QString();
}

int DataViewAccessible::selectedRowCount() const
{
    return isGrid() && m_dw->getRow() > 0 ? 1 : 0;
}

int DataViewAccessible::columnCount() const
{
    if (isGraph())
        return kGraphColumns;
    return m_dw ? int(control::gridColumns(*m_dw).size()) : 0;
}

int DataViewAccessible::rowCount() const
{
    if (isGraph())
        return int(m_dw->d->graph->points().size());
    return m_dw ? int(m_dw->rowCount()) : 0;
}

QList<int> DataViewAccessible::selectedRows() const
{
    if (isGrid() && m_dw->getRow() > 0)
        return {int(m_dw->getRow() - 1)};
    return {};
}

bool DataViewAccessible::isRowSelected(int row) const
{
    return isGrid() && row + 1 == m_dw->getRow();
}

// Selecting means making the row current through scrollToRow(), which takes a row counted from 1.
// A disabled view refuses, as it would for the user.
bool DataViewAccessible::selectRow(int row)
{
    return isGrid() && m_dw->isEnabled() && m_dw->scrollToRow(row + 1) == 1;
}

bool DataViewAccessible::selectColumn(int column)
{
    // Outside a grid the list is empty and the range check returns first, so m_dw is used only
    // when isGrid() has vouched for it.
    const auto cols = isGrid() ? control::gridColumns(*m_dw) : std::vector<int>();
    if (column < 0 || column >= int(cols.size()) || !m_dw->isEnabled())
        return false;
    const Object &o = m_dw->definition()->objects[cols[column]];
    // A grid column may be drawn by an object that is not a Column; such a one has no column to
    // make current and is refused.
    return o.kind == ObjectKind::Column && m_dw->setColumn(control::columnOf(o)) == 1;
}

// Hands out the same interface for the same item until reset(), creating it on first request. That
// lets a client hold on to an item and lets valuesChanged() tell it of new text.
QAccessibleInterface *DataViewAccessible::item(ItemKind kind, long row, int objectIndex, int column) const
{
    // Kind sits from bit 60, the row from bit 24, and the object index plus 1 in the low 24 bits,
    // so that -1 becomes 0. Row 2 with object 3 gives 2 * 16777216 + 4 = 33554436 below the kind.
    // The column is not in the key: a cached item keeps the one it was made with.
    const quint64 key = (quint64(kind) << 60) | (quint64(row) << 24) | quint64(quint32(objectIndex + 1) & 0xFFFFFF);
    if (const auto it = m_items.constFind(key); it != m_items.constEnd()) {
        // Qt may no longer know a cached id. The lookup then yields null, and the new item made
        // below replaces the stale id under the same key.
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*it))
            return iface;
    }
    QAccessibleInterface *iface = isGraph()
        ? static_cast<QAccessibleInterface *>(new control::GraphItemAccessible(m_dw, kind, row, column))
        : kind == ItemKind::Cell
        ? static_cast<QAccessibleInterface *>(new control::CellAccessible(m_dw, kind, row, objectIndex, column))
        : static_cast<QAccessibleInterface *>(new control::ItemAccessible(m_dw, kind, row, objectIndex, column));
    // Registration passes the interface to Qt; only its id is kept here, for the destructor and
    // reset() to release it.
    m_items.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

bool DataViewAccessible::isOnScreen(const DataView &dw, int objectIndex, long row)
{
    const DataView::Private &d = *dw.d;
    const Definition *def = d.def();
    if (!def || objectIndex < 0 || objectIndex >= int(def->objects.size()))
        return false;
    const Object &o = def->objects[objectIndex];
    const int top = d.bandTop(o.band, row);
    // Detail rows and the summary scroll, so they are clipped to the detail area; any other band
    // is measured against its own strip. With an area from 20 to 220, an object at 210 to 230
    // still counts, since a partial overlap is enough.
    const QRect shown = o.band == Band::Detail || o.band == Band::Summary
        ? QRect(0, d.detailAreaTop(), dw.viewport()->width(), d.detailAreaBottom() - d.detailAreaTop())
        : QRect(0, top, dw.viewport()->width(), d.bandHeight(o.band));
    return d.objectRectAt(o, top).intersects(shown);
}

// Cuts both links. The interface may outlive the view, and its methods then find m_dw null and
// answer empty.
void DataViewAccessible::detachFrom(DataView &dw)
{
    if (DataViewAccessible *a = dw.d->accessible) {
        a->m_dw.clear();
        dw.d->accessible = nullptr;
    }
}

void DataViewAccessible::resetFor(DataView &dw)
{
    if (dw.d->accessible)
        dw.d->accessible->reset();
}

void DataViewAccessible::valuesChangedFor(DataView &dw, long row)
{
    if (dw.d->accessible)
        dw.d->accessible->valuesChanged(row);
}

void DataViewAccessible::reset()
{
    // The items are dropped before any event goes out and even when no client is active. Their
    // keys hold row numbers and object indexes that may now mean something else, and a client
    // asking during the event must get new items.
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
    m_items.clear();
    if (!QAccessible::isActive() || !m_dw)
        return;
    if (isGrid() || isGraph()) {
        QAccessibleTableModelChangeEvent event(m_dw, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    } else {
        // A form offers no table interface, so its change is told as a reordering of children.
        QAccessibleEvent event(m_dw, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void DataViewAccessible::valuesChanged(long row)
{
    // Only the items a client has asked for exist; each tells its new text.
    if (!QAccessible::isActive() || !m_dw)
        return;
    // Row 0 stands for all rows. For row 5, the items of row 5 are asked and also those kept under
    // row 0, such as headers and the summary. An id that no longer resolves fails the cast and is
    // skipped.
    for (QAccessible::Id id : std::as_const(m_items))
        if (auto *item = dynamic_cast<control::ItemAccessible *>(QAccessible::accessibleInterface(id)))
            if (row == 0 || item->row() == row || item->row() == 0)
                item->tellIfChanged();
}

namespace {

// Null means not ours and leaves the object to Qt's other factories. The combo box is known by its
// object name and parent, so the name set in CellEditor::create() must stay the same as here;
// other combo boxes keep their usual interface.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("vr::DataView"))
        if (auto *dw = qobject_cast<DataView *>(object))
            return new DataViewAccessible(dw);
    // The drop-down editor of a cell (made by the view, named dw_editor).
    if (className == QLatin1String("QComboBox") && object->objectName() == QLatin1String("dw_editor")
        && qobject_cast<DataView *>(object->parent()))
        return new ComboBoxAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

namespace control {

// May be called repeatedly; only the first call installs the factory. It has to come before a
// view's interface is first asked for, as Qt consults factories when it creates one.
void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void detachAccessibility(DataView &dw)
{
    DataViewAccessible::detachFrom(dw);
}

void notifyRowsReset(DataView &dw)
{
    DataViewAccessible::resetFor(dw);
}

// A row of 0 reports a change in all rows. Nothing happens when no client has yet caused the
// view's interface to be made.
void notifyValuesChanged(DataView &dw, long row)
{
    DataViewAccessible::valuesChangedFor(dw, row);
}

} // namespace control

} // namespace vr
