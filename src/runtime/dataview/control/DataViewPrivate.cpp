// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/DataViewPrivate.h"

#include "runtime/dataview/control/Accessible.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/ui/Units.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace vr {

namespace control {

Qt::Alignment toQtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

} // namespace control

// Derives the tab order and the content width from the definition. Run it before
// updateScrollBars(), which uses contentWidth. Without a definition both stay empty, and the child
// connections are left as they were.
void DataView::Private::rebuildCaches()
{
    painter.reset();
    tabColumns.clear();
    contentWidth = 0;
    const Definition *d = def();
    if (!d)
        return;
    std::vector<std::pair<int, int>> tabbed; // (tab order, column number)
    for (std::size_t c = 0; c < d->columns.size(); ++c) {
        // A column without an object in the detail band has no place for an editor, so Tab skips
        // it.
        if (d->columns[c].tabOrder > 0 && objectIndexForColumn(int(c) + 1) >= 0)
            tabbed.emplace_back(d->columns[c].tabOrder, int(c) + 1);
    }
    // The sort is stable, so equal tab orders keep the order of the columns: orders 20, 10, 10 for
    // columns 1 to 3 give 2, 3, 1.
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &t : tabbed)
        tabColumns.push_back(t.second);
    for (const Object &o : d->objects) {
        // Only objects hidden by a constant are left out; one with an expression may show up on
        // some row and needs its width.
        if (o.visible.value == 0 && !o.visible.isExpression())
            continue;
        const int right = o.kind == ObjectKind::Line ? Units::toPixelsX(std::max(o.x1, o.x2)) + 1 : Units::toPixelsX(o.x + o.width);
        contentWidth = std::max(contentWidth, right);
    }
    // A current column that has lost its place in the tab order gives way to the first one there,
    // or to 0 when none is left. A current column of 0 is not touched.
    if (currentColumn > 0
        && std::find(tabColumns.begin(), tabColumns.end(), currentColumn) == tabColumns.end())
        currentColumn = tabColumns.empty() ? 0 : tabColumns.front();
    connectChildren();
}

// The old connections go first: connecting again on top of them would report each change of a
// child several times.
void DataView::Private::connectChildren()
{
    for (const auto &c : std::as_const(childConnections))
        QObject::disconnect(c);
    childConnections.clear();
    const Definition *d = def();
    if (!d)
        return;
    for (int number = 1; number <= int(d->columns.size()); ++number) {
        DataStore *child = q->m_store->getChild(number);
        if (!child)
            continue;
        // The number is captured by value, so each connection keeps the column its child belongs
        // to.
        const auto changed = [this, number] { onChildChanged(number); };
        childConnections << QObject::connect(child, &DataStore::rowsReset, q, changed)
                         << QObject::connect(child, &DataStore::rowInserted, q, changed)
                         << QObject::connect(child, &DataStore::rowDeleted, q, changed)
                         << QObject::connect(child, &DataStore::itemChanged, q, changed);
    }
}

void DataView::Private::onChildChanged(int column)
{
    editor.childChanged(column);
    control::notifyValuesChanged(*q);
    requestRepaint();
}

// While redraw is off the wish is only remembered in redrawPending; otherwise Qt merges repeated
// updates into one paint.
void DataView::Private::requestRepaint()
{
    if (!q->m_redraw) {
        redrawPending = true;
        return;
    }
    q->viewport()->update();
}

bool DataView::Private::hasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf() ends at the window's border, so a popup with a window of its own does not
    // count as within the view.
    return focus && (focus == q || q->isAncestorOf(focus));
}

// Call this once for a store: a second call would run each handler twice. The view is the context
// object, so the connections end with it.
void DataView::Private::connectStore()
{
    DataStore *s = q->m_store;
    QObject::connect(s, &DataStore::rowsReset, q, [this] { onRowsReset(); });
    // The store moves the current row the same way as the editor's.
    QObject::connect(s, &DataStore::rowInserted, q, [this](long row) {
        // The editor has to adjust its row number before onRowsChanged() syncs it with the store.
        editor.rowInserted(row);
        onRowsChanged();
    });
    QObject::connect(s, &DataStore::rowDeleted, q, [this](long row) {
        editor.rowDeleted(row);
        onRowsChanged();
    });
    QObject::connect(s, &DataStore::itemChanged, q, [this](long row, int column) { onItemChanged(row, column); });
    QObject::connect(s, &DataStore::definitionModified, q, [this] { onDefinitionModified(); });
    QObject::connect(s, &DataStore::currentRowChanged, q, [this](long row) {
        editor.sync();
        requestRepaint(); // the current row's marker moves
        // Comes last because it runs the onRowFocusChanged handler, which should find the editor
        // already on the new row.
        q->triggerRowFocusChanged(row);
    });
}

void DataView::Private::onRowsReset()
{
    // New rows: nothing typed into the old ones stays, and the view starts
    // at the top.
    editor.discard();
    q->verticalScrollBar()->setValue(0);
    onRowsChanged();
}

void DataView::Private::onRowsChanged()
{
    // Fewer rows can shrink the range and thereby move the scroll position, so this precedes the
    // editor's sync.
    updateScrollBars();
    editor.sync();
    if (graph)
        refreshGraph();
    control::notifyRowsReset(*q);
    requestRepaint();
}

void DataView::Private::onItemChanged(long row, int column)
{
    editor.itemChanged(row, column);
    if (graph)
        refreshGraph();
    control::notifyValuesChanged(*q, row);
    requestRepaint();
}

void DataView::Private::onDefinitionModified()
{
    rebuildCaches();
    updateScrollBars();
    editor.definitionModified();
    if (timer) {
        const int interval = def() ? def()->timerInterval : 0;
        // start() begins the countdown anew, so with an unchanged interval it is left alone;
        // frequent modifications would otherwise keep putting off the next timeout.
        if (interval > 0 && timer->interval() != interval)
            timer->start(interval);
    }
    control::notifyRowsReset(*q);
    requestRepaint();
}

// Creates or removes the graph widget to match the presentation. The timer must exist by now, as
// it is used here without a check.
void DataView::Private::syncPresentation()
{
    const Definition *d = def();
    const bool isGraph = d && d->presentation == Presentation::Graph;
    if (isGraph && !graph) {
        graph = new control::GraphView(q->viewport());
        graph->setObjectName(QStringLiteral("dw_graph"));
        graph->setGeometry(q->viewport()->rect());
        graph->show();
    } else if (!isGraph && graph) {
        delete graph;
        // Other methods test this pointer to learn whether there is a graph, so it must not
        // outlive the widget.
        graph = nullptr;
    }
    if (graph)
        refreshGraph();
    const int interval = d ? d->timerInterval : 0;
    if (interval > 0)
        timer->start(interval);
    else
        timer->stop();
}

void DataView::Private::refreshGraph()
{
    if (!graph)
        return;
    if (!q->m_redraw) {
        redrawPending = true;
        return;
    }
    const Definition *d = def();
    // The first graph object that has settings is used; without one, rebuild() gets a null
    // pointer.
    const GraphSettings *settings = nullptr;
    if (d) {
        for (const Object &o : d->objects) {
            if (o.kind == ObjectKind::Graph && o.graph) {
                settings = &*o.graph;
                break;
            }
        }
    }
    graph->rebuild(*q->m_store, settings);
}

} // namespace vr

