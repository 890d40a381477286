// SPDX-License-Identifier: MIT
// The data view's events: raised by code (triggerEvent and its kin) and the
// Qt events of the control and its editor.
#include "runtime/dataview/control/DataView.h"

#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/ui/Units.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vr {

int DataView::triggerEvent(const QString &event)
{
    const QString e = event.toLower();
    if (e == QLatin1String("clicked"))
        return int(triggerClicked(0, 0, 0, QString()));
    if (e == QLatin1String("doubleclicked"))
        return int(triggerDoubleClicked(0, 0, 0, QString()));
    if (e == QLatin1String("rowfocuschanged"))
        return int(triggerRowFocusChanged(getRow()));
    return Control::triggerEvent(event);
}

long DataView::triggerItemChanged(long row, const QString &column, const QString &data)
{
    if (!onItemChanged)
        return 0;
    const long rc = onItemChanged(row, object(column), data);
    emit itemChangedByUser(row, column, data);
    return rc;
}

long DataView::triggerClicked(int xpos, int ypos, long row, const QString &objectName)
{
    const DwObject dwo = objectName.isEmpty() ? DwObject() : object(objectName);
    const long rc = onClicked ? onClicked(xpos, ypos, row, dwo) : 0;
    emit clicked(xpos, ypos, row, dwo.name);
    return rc;
}

long DataView::triggerDoubleClicked(int xpos, int ypos, long row, const QString &objectName)
{
    const DwObject dwo = objectName.isEmpty() ? DwObject() : object(objectName);
    const long rc = onDoubleClicked ? onDoubleClicked(xpos, ypos, row, dwo) : 0;
    emit doubleClicked(xpos, ypos, row, dwo.name);
    return rc;
}

long DataView::triggerRowFocusChanged(long currentrow)
{
    const long rc = onRowFocusChanged ? onRowFocusChanged(currentrow) : 0;
    emit rowFocusChanged(currentrow);
    return rc;
}

bool DataView::isKeyDown(int key) const
{
    if (d->keysDown.contains(key))
        return true;
    Qt::KeyboardModifier modifier;
    switch (key) {
    case Qt::Key_Control: modifier = Qt::ControlModifier; break;
    case Qt::Key_Shift: modifier = Qt::ShiftModifier; break;
    case Qt::Key_Alt: modifier = Qt::AltModifier; break;
    default: return false;
    }
    // A modifier's own release reports the modifier still set on some
    // platforms: that release ends it.
    if (d->lastWasRelease && d->lastKey == key)
        return false;
    return d->lastModifiers.testFlag(modifier);
}

bool DataView::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress && isEnabled()) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab is the view's own while a column takes it; else it leaves.
            d->noteKey(k, true);
            if (d->dispatchKey(k))
                return true;
            const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
            if (d->moveTab(forward))
                return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool DataView::eventFilter(QObject *watched, QEvent *e)
{
    if (!d->editor.owns(watched))
        return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        if (d->editor.isList(watched))
            return false; // keys in the open list belong to the list
        d->noteKey(k, true);
        if (d->dispatchKey(k))
            return true;
        if (d->handleNavigationKey(k))
            return true;
        return false;
    }
    case QEvent::KeyRelease:
        d->noteKey(static_cast<QKeyEvent *>(e), false);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A click into the editor is a click on its cell. The first press of
        // a double-click put the editor under the pointer: the second one
        // still is a double-click on the view's cell.
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && !d->editor.isList(watched))
            d->clickOnEditor(m->globalPosition().toPoint(), e->type() == QEvent::MouseButtonDblClick);
        break;
    }
    case QEvent::FocusIn:
        d->requestRepaint(); // the current row's marker
        break;
    case QEvent::FocusOut:
        d->requestRepaint();
        d->editorFocusOut(*static_cast<QFocusEvent *>(e));
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void DataView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    d->painter.paint(p, e->rect());
}

void DataView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    d->updateScrollBars();
    if (d->graph)
        d->graph->setGeometry(viewport()->rect());
    d->editor.place();
}

void DataView::scrollContentsBy(int, int)
{
    d->editor.place();
    viewport()->update();
}

void DataView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    d->pressAt(e->position().toPoint(), false);
    e->accept();
}

void DataView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    d->pressAt(e->position().toPoint(), true);
    e->accept();
}

void DataView::mouseReleaseEvent(QMouseEvent *e)
{
    e->setAccepted(e->button() == Qt::LeftButton);
}

void DataView::keyPressEvent(QKeyEvent *e)
{
    // A key the editor left alone comes up here once more: the editor's
    // filter has already reported it.
    if (d->editor.hasFocus()) {
        e->ignore();
        return;
    }
    d->noteKey(e, true);
    if (d->dispatchKey(e))
        return;
    if (d->handleNavigationKey(e))
        return;
    e->ignore();
}

void DataView::keyReleaseEvent(QKeyEvent *e)
{
    if (!d->editor.hasFocus())
        d->noteKey(e, false);
    e->ignore();
}

void DataView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    d->requestRepaint(); // the current row's marker
    if (d->editor.widget() && d->editor.widget()->isVisible())
        d->editor.focus();
}

void DataView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    d->requestRepaint();
    QWidget *to = QApplication::focusWidget();
    if (!to || !isAncestorOf(to))
        d->keysDown.clear();
}

void DataView::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            d->keysDown.clear();
            // What was typed is not thrown away with the editor.
            if (d->editor.isDirty() && !d->editor.isReporting())
                d->editor.accept(true);
        }
        d->editor.sync();
        viewport()->update();
    }
}

void DataView::Private::clickOnEditor(const QPoint &globalPos, bool doubleClick)
{
    // Accepts nothing: what is typed stays (see DataView.h).
    const QPoint at = q->viewport()->mapFromGlobal(globalPos);
    const int xpos = Units::fromPixelsX(at.x() + hOffset());
    const int ypos = Units::fromPixelsY(at.y());
    const QString object = makeDwObject(objectIndexForColumn(editor.column())).name;
    if (doubleClick)
        q->triggerDoubleClicked(xpos, ypos, editor.row(), object);
    else
        q->triggerClicked(xpos, ypos, editor.row(), object);
}

void DataView::Private::editorFocusOut(const QFocusEvent &event)
{
    if (event.reason() == Qt::PopupFocusReason || hasFocusWithin())
        return;
    keysDown.clear();
    // Another window taking the focus (a message box, a response window)
    // does not leave the cell: the editor gets the focus back, with what
    // was typed still pending, as a single-line edit keeps its change.
    if (event.reason() != Qt::ActiveWindowFocusReason && editor.isDirty() && !editor.isReporting())
        editor.accept(true);
}

} // namespace vr
