// SPDX-License-Identifier: MIT
// A data view's headers, cells, fields and summary as assistive technology
// reads them, and its drop-down editor.
#include "runtime/dataview/control/AccessiblePrivate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWindow>
#include <algorithm>

namespace vr::control {

ItemAccessible::ItemAccessible(DataView *dw, ItemKind kind, long row, int objectIndex, int column)
    : m_dw(dw), m_kind(kind), m_row(row), m_index(objectIndex), m_column(column)
{
    // The starting text against which tellIfChanged() compares later. A subclass with its own
    // shown() must set it again, as the call here doesn't reach the override.
    m_told = shown();
}

bool ItemAccessible::isValid() const
{
    if (!m_dw || !m_dw->definition())
        return false;
    // The summary stands for a whole band instead of one object, so the index and row checks don't
    // apply to it.
    if (m_kind == ItemKind::Summary)
        return true;
    if (m_index < 0 || m_index >= int(m_dw->definition()->objects.size()))
        return false;
    // Row 0 means outside the rows, as for headers. With 5 rows, an item kept for row 6 is invalid
    // until there are that many again.
    return m_row == 0 || m_row <= m_dw->rowCount();
}

QWindow *ItemAccessible::window() const
{
    return m_dw ? m_dw->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ItemAccessible::parent() const
{
    return m_dw ? QAccessible::queryAccessibleInterface(m_dw.data()) : nullptr;
}

// Callers check isValid() first, because the view and its definition are used here without a test.
QString ItemAccessible::summaryText() const
{
    std::vector<const Object *> parts;
    for (const Object &o : m_dw->definition()->objects)
        if (o.band == Band::Summary && (o.kind == ObjectKind::Text || isField(o)) && !constantlyHidden(o))
            parts.push_back(&o);
    // The texts are read from left to right whatever their order in the definition: "Total:" at x
    // 10 and "42" at x 80 give "Total: 42". Empty ones are skipped, so no double blanks arise.
    std::stable_sort(parts.begin(), parts.end(), [](const Object *a, const Object *b) { return a->x < b->x; });
    QStringList texts;
    for (const Object *o : parts) {
        const QString s = m_dw->shownText(0, o->name);
        if (!s.isEmpty())
            texts.append(s);
    }
    return texts.join(QLatin1Char(' '));
}

QString ItemAccessible::shown() const
{
    // A header gives its text only as its name, so its shown text stays empty and it never reports
    // a change.
    if (!isValid() || m_kind == ItemKind::Header)
        return QString();
    if (m_kind == ItemKind::Summary)
        return summaryText();
    return m_dw->shownText(m_row, m_dw->definition()->objects[m_index].name);
}

void ItemAccessible::tellIfChanged()
{
    const QString now = shown();
    if (now == m_told)
        return;
    QAccessibleTextUpdateEvent event(this, 0, m_told, now);
    // Stored before the event goes out, so that a client reading back during the update doesn't
    // set off the same event again.
    m_told = now;
    QAccessible::updateAccessibility(&event);
}

QString ItemAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (m_kind == ItemKind::Summary)
        return t == QAccessible::Name || t == QAccessible::Value ? summaryText() : QString();
    const Object &o = m_dw->definition()->objects[m_index];
    switch (t) {
    case QAccessible::Name:
        if (m_kind == ItemKind::Header)
            return fieldLabel(*m_dw, m_index);
        if (m_kind == ItemKind::Field) {
            if (o.kind == ObjectKind::Text)
                return o.text;
            const QString label = fieldLabel(*m_dw, m_index);
            // A field without a label is named by its value, so that it is not announced without a
            // name.
            return label.isEmpty() ? shown() : label;
        }
        return shown();
    case QAccessible::Value:
        return shown();
    case QAccessible::Description:
        return isField(o) ? columnOf(o) : QString();
    default:
        return QString();
    }
}

QRect ItemAccessible::rect() const
{
    if (!isValid() || m_kind == ItemKind::Summary)
        return QRect();
    const Object &o = m_dw->definition()->objects[m_index];
    QRect r = m_dw->objectRect(o.name, m_row);
    if (r.isEmpty())
        return QRect();
    // The object's rectangle is relative to the viewport, not to the whole control, so the
    // viewport has to do the mapping to screen coordinates.
    return QRect(m_dw->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role ItemAccessible::role() const
{
    switch (m_kind) {
    case ItemKind::Header: return QAccessible::ColumnHeader;
    case ItemKind::Cell: return QAccessible::Cell;
    case ItemKind::Summary: return QAccessible::StaticText;
    case ItemKind::Field: break;
    }
    // Only fields get here; one that can't be edited, such as a computed field or a plain text, is
    // static text.
    return editableColumn() > 0 ? QAccessible::EditableText : QAccessible::StaticText;
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State s;
    if (!isValid())
        return s;
    if (!m_dw->isEnabled())
        s.disabled = true;
    if (m_kind == ItemKind::Summary)
        return s;
    // No rectangle at all means invisible; a rectangle outside the part shown, or in a hidden
    // view, means off screen.
    if (rect().isEmpty())
        s.invisible = true;
    else if (!m_dw->isVisible() || !DataViewAccessible::isOnScreen(*m_dw, m_index, m_row))
        s.offscreen = true;
    if (hasText()) {
        const int column = editableColumn();
        s.readOnly = column == 0 || !m_dw->isEnabled();
        s.focusable = column > 0;
        // The test for a column above 0 keeps an item that can't be edited, whose column is 0,
        // from matching a view with no current column.
        const bool current = m_row == m_dw->getRow() && column > 0 && column == m_dw->getColumn();
        s.selectable = m_kind == ItemKind::Cell;
        // The current row counts as selected as a whole, so each of its cells reports it, in line
        // with CellAccessible::isSelected().
        s.selected = m_kind == ItemKind::Cell && m_row == m_dw->getRow();
        s.focused = current && m_dw->editor() && m_dw->editor()->hasFocus();
    }
    return s;
}

void *ItemAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: the caller gets a bare void pointer, and each base class lies at its own
    // address within the object.
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    if (t == QAccessible::TextInterface && hasText())
        return static_cast<QAccessibleTextInterface *>(this);
    return nullptr;
}

QStringList ItemAccessible::actionNames() const
{
    if (!hasText() || !isValid() || !m_dw->isEnabled())
        return {};
    return {setFocusAction()};
}

void ItemAccessible::doAction(const QString &name)
{
    if (name != setFocusAction() || !isValid() || !m_dw->isEnabled())
        return;
    // Makes the cell current, as a click on it would.
    m_dw->scrollToRow(m_row);
    // An item that can't be edited leaves the current column as it is.
    if (const int column = editableColumn(); column > 0)
        m_dw->setColumn(column);
    // The view takes the focus first and the editor, if there is one, last, so the keyboard ends
    // up in the editor.
    m_dw->QWidget::setFocus(Qt::OtherFocusReason);
    if (QWidget *e = m_dw->editor())
        e->setFocus(Qt::OtherFocusReason);
}

void ItemAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ItemAccessible::text(int startOffset, int endOffset) const
{
    const QString all = shown();
    // A negative or too large end means the end of the text. For "Berlin", (0, -1) gives all of
    // it, (2, 4) gives "rl", and a start of 7 gives an empty string.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    if (startOffset < 0 || startOffset > endOffset)
        return QString();
    return all.mid(startOffset, endOffset - startOffset);
}

// Reports the whole text as a single run without attributes, whatever offset is asked for.
QString ItemAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

int ItemAccessible::editableColumn() const
{
    if (!isValid() || m_kind == ItemKind::Summary)
        return 0;
    const Object &o = m_dw->definition()->objects[m_index];
    if (o.kind != ObjectKind::Column || m_dw->describe(QStringLiteral("dataview.readonly")) == QLatin1String("yes"))
        return 0;
    // The object's column name is turned into the store's number, and that number's name finds the
    // definition's column. A column the definition doesn't know counts as not editable, as does
    // one without a tab order or for display only.
    const int number = m_dw->store()->columnNumber(columnOf(o));
    const Column *c = m_dw->definition()->column(m_dw->store()->columnName(number));
    return c && c->tabOrder > 0 && !c->edit.displayOnly ? number : 0;
}

void *CellAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    return ItemAccessible::interface_cast(t);
}

bool CellAccessible::isSelected() const
{
    return m_dw && m_row == m_dw->getRow();
}

QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const
{
    if (!m_dw)
        return {};
    auto *table = dynamic_cast<DataViewAccessible *>(QAccessible::queryAccessibleInterface(m_dw.data()));
    if (!table)
        return {};
    // The view hands out one interface per item, so this is the same header that clients meet
    // among the view's children. Row 0 together with this cell's object index and column
    // identifies it.
    return {table->item(ItemKind::Header, 0, m_index, m_column)};
}

} // namespace vr::control
