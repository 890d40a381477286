// SPDX-License-Identifier: MIT
// A graph's categories and values as the cells of a table, headed by the
// axis titles, as assistive technology reads them.
#include "runtime/dataview/control/AccessiblePrivate.h"

#include "runtime/dataview/control/GraphView.h"

namespace vr::control {

GraphItemAccessible::GraphItemAccessible(DataView *dw, ItemKind kind, long row, int column)
    : CellAccessible(dw, kind, row, column, column)
{
    // The base constructor has already called shown(), but a virtual call there reaches only the
    // base version, which reads definition objects. The remembered text has to be taken again here
    // from the graph.
    m_told = shown();
}

// Asked for on each use instead of being stored, so an item kept by a client gets null once the
// view is gone or has no graph.
const GraphView *GraphItemAccessible::graph() const
{
    return m_dw ? DataViewAccessible::graphOf(*m_dw) : nullptr;
}

bool GraphItemAccessible::isValid() const
{
    const GraphView *g = graph();
    if (!g || m_column < 0 || m_column > 1)
        return false;
    // With three points, cells 1 to 3 are valid; a cell kept from a longer series turns invalid
    // when the points shrink.
    return m_kind == ItemKind::Header ? m_row == 0 : m_row >= 1 && m_row <= g->points().size();
}

QString GraphItemAccessible::shown() const
{
    if (!isValid())
        return QString();
    const GraphView *g = graph();
    if (m_kind == ItemKind::Header)
        return m_column == 0 ? g->categoryAxisLabel() : g->valuesAxisLabel();
    // Rows count from 1 and points from 0, so row 1 reads point 0; isValid() has checked the
    // range.
    const GraphView::Point &p = g->points().at(m_row - 1);
    return m_column == 0 ? p.category : p.valueText;
}

QString GraphItemAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name || (t == QAccessible::Value && m_kind == ItemKind::Cell))
        return shown();
    return QString();
}

QRect GraphItemAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const GraphView *g = graph();
    // Both cells of a row share the rectangle of the one drawn column, while the headers take the
    // horizontal and the vertical axis.
    const QRect r = m_kind == ItemKind::Header ? g->axisRect(m_column == 0 ? Qt::Horizontal : Qt::Vertical)
                                               : g->columnRect(int(m_row - 1));
    if (r.isEmpty())
        return QRect();
    return QRect(g->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role GraphItemAccessible::role() const
{
    return m_kind == ItemKind::Header ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GraphItemAccessible::state() const
{
    QAccessible::State s;
    if (!isValid())
        return s;
    if (!m_dw->isEnabled())
        s.disabled = true;
    if (rect().isEmpty())
        s.invisible = true;
    else if (!m_dw->isVisible())
        s.offscreen = true;
    s.readOnly = true;
    return s;
}

void *GraphItemAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // Nothing is passed on to the base class, so graph items offer no actions, and headers are
    // neither table cells nor text.
    if (t == QAccessible::TableCellInterface && m_kind == ItemKind::Cell)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (t == QAccessible::TextInterface && m_kind == ItemKind::Cell)
        return static_cast<QAccessibleTextInterface *>(this);
    return nullptr;
}

} // namespace vr::control
