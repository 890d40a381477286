// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/DataView.h"

#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/dataview/control/Accessible.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/Units.h"
#include "runtime/value/Format.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <algorithm>

namespace vr {

namespace {

void installErrorReportingOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Keep a handler installed before (a test's); install ours only when none.
    DataStore::ErrorHandler previous = DataStore::setErrorHandler(
        [](const DataStore &, const DataStoreError &error) {
            messageBox(error.title, error.text, MessageIcon::StopSign);
        });
    if (previous)
        DataStore::setErrorHandler(std::move(previous));
}

} // namespace

namespace control {

QColor toQColor(qint64 value)
{
    switch (value) {
    case SystemColor::Transparent: return QColor();
    case SystemColor::ButtonFace: return QApplication::palette().color(QPalette::Button);
    case SystemColor::WindowText: return QApplication::palette().color(QPalette::WindowText);
    case SystemColor::WindowBackground: return QColor(Qt::white);
    default: break;
    }
    if (value < 0 || value > 0xFFFFFF)
        return QApplication::palette().color(QPalette::Window);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont toQFont(const Font &font)
{
    return makeFont(font.face, font.points, font.weight,
                    font.charset == 134 ? Charset::GB2312 : (font.charset == 1 ? Charset::Default : Charset::Ansi),
                    font.italic, font.underline);
}

} // namespace control

// --- DwObject ----------------------------------------------------------------

Value DwObject::value(long row) const
{
    if (isNull() || !m_owner)
        return Value();
    const Definition *def = m_owner->definition();
    if (!def)
        return Value();
    const Object *o = def->object(name);
    if (!o)
        return Value();
    if (row < 1 || row > m_owner->store()->rowCount())
        return Value();
    switch (o->kind) {
    case ObjectKind::Column:
        return m_owner->store()->getItem(row, o->column.isEmpty() ? o->name : o->column);
    case ObjectKind::Compute:
        return m_owner->store()->getItem(row, o->name);
    case ObjectKind::Text:
        return Value(o->text);
    default:
        return Value();
    }
}

// --- Construction ---------------------------------------------------------------

DataView::DataView(QWidget *parent)
    : QAbstractScrollArea(parent), Control(this), d(std::make_unique<Private>(this))
{
    installErrorReportingOnce();
    control::installAccessibility();
    m_store = new DataStore(this);
    d->connectStore();
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    d->timer = new QTimer(this);
    connect(d->timer, &QTimer::timeout, this, [this] { d->requestRepaint(); });
}

DataView::~DataView()
{
    // The editor's signals must not reach a half-destroyed control, nor the
    // accessible interface, which lives until the destroyed signal.
    d->destroyEditor();
    control::detachAccessibility(*this);
}

int DataView::setDataObject(const QString &name)
{
    d->destroyEditor();
    d->pending.reset();
    const bool ok = m_store->setDataObject(name);
    d->rebuildCaches();
    d->currentColumn = d->tabColumns.empty() ? 0 : d->tabColumns.front();
    d->syncPresentation();
    d->updateScrollBars();
    d->syncEditor();
    d->requestRepaint();
    return ok ? 1 : -1;
}

QString DataView::dataObject() const { return m_store->dataObject(); }
const Definition *DataView::definition() const { return m_store->definition(); }

// --- Forwarded verbs -------------------------------------------------------------

void DataView::setTransObject(Transaction *transaction) { m_store->setTransObject(transaction); }

long DataView::retrieve(const QList<Value> &arguments)
{
    // A retrieve replaces every row: what is typed belongs to none of them.
    d->editorDirty = false;
    return m_store->retrieve(arguments);
}

long DataView::rowCount() const { return m_store->rowCount(); }
long DataView::insertRow(long before) { return m_store->insertRow(before); }

int DataView::deleteRow(long row)
{
    if (row == 0 || row == m_store->getRow())
        d->editorDirty = false;
    return m_store->deleteRow(row);
}

void DataView::reset()
{
    d->editorDirty = false;
    m_store->reset();
}

int DataView::update(bool resetFlags) { return m_store->update(resetFlags); }
int DataView::resetUpdate() { return m_store->resetUpdate(); }

int DataView::setItem(long row, const ColumnRef &column, const Value &value)
{
    return m_store->setItem(row, column, value);
}

Value DataView::getItem(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItem(row, column, buffer);
}
std::optional<QString> DataView::getItemString(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemString(row, column, buffer);
}
std::optional<Decimal> DataView::getItemNumber(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemNumber(row, column, buffer);
}
std::optional<Decimal> DataView::getItemDecimal(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemDecimal(row, column, buffer);
}
std::optional<QDate> DataView::getItemDate(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemDate(row, column, buffer);
}
std::optional<QDateTime> DataView::getItemDateTime(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemDateTime(row, column, buffer);
}
std::optional<QTime> DataView::getItemTime(long row, const ColumnRef &column, Buffer buffer) const
{
    return m_store->getItemTime(row, column, buffer);
}
long DataView::find(const QString &condition, long start, long end) const
{
    return m_store->find(condition, start, end);
}
int DataView::setFilter(const QString &text) { return m_store->setFilter(text); }

int DataView::filter()
{
    d->editorDirty = false;
    return m_store->filter();
}

QString DataView::filterText() const { return m_store->filterText(); }
QString DataView::describe(const QString &attributes) const { return m_store->describe(attributes); }
QString DataView::modify(const QString &assignments) { return m_store->modify(assignments); }
DataStore *DataView::getChild(const ColumnRef &column) const { return m_store->getChild(column); }

// --- Current row and column ---------------------------------------------------------

long DataView::getRow() const { return m_store->getRow(); }

int DataView::setRow(long row)
{
    if (row < 1 || row > m_store->rowCount())
        return -1;
    if (row != m_store->getRow() && !d->pending && !d->leaveCell())
        return -1;
    return m_store->setRow(row);
}

int DataView::scrollToRow(long row)
{
    const int rc = setRow(row);
    if (rc == 1)
        d->ensureVisible(row);
    return rc;
}

int DataView::setColumn(const ColumnRef &column)
{
    const Definition *def = d->def();
    if (!def)
        return -1;
    int number = column.isNumber() ? column.number() : m_store->columnNumber(column.name());
    if (number < 1 || number > static_cast<int>(def->columns.size()))
        return -1;
    if (def->columns[number - 1].tabOrder <= 0)
        return -1;
    if (number != d->currentColumn && !d->pending && !d->leaveCell())
        return -1;
    d->currentColumn = number;
    d->syncEditor();
    if (hasFocus() || (d->editor && d->editor->hasFocus()) || isAncestorOf(QApplication::focusWidget()))
        d->focusEditor();
    return 1;
}

int DataView::getColumn() const { return d->currentColumn; }

QString DataView::getColumnName() const
{
    return d->currentColumn > 0 ? m_store->columnName(d->currentColumn) : QString();
}

int DataView::acceptText() { return d->accept(false); }

QString DataView::getText() const
{
    if (d->line)
        return d->line->text();
    if (d->combo)
        return d->combo->currentText();
    return QString();
}

int DataView::setText(const QString &text)
{
    if (d->line) {
        d->line->setText(text);
    } else if (d->combo) {
        const int i = d->combo->findText(text);
        if (d->combo->isEditable())
            d->combo->setEditText(text);
        else if (i >= 0)
            d->combo->setCurrentIndex(i);
        else
            return -1;
    } else {
        return -1;
    }
    d->editorDirty = true;
    return 1;
}

QWidget *DataView::editor() const { return d->editor; }

// --- Drawing settings ------------------------------------------------------------

int DataView::setRedraw(bool on)
{
    if (m_redraw == on)
        return 1;
    m_redraw = on;
    if (on) {
        d->updateScrollBars();
        d->syncEditor();
        if (d->graph && d->redrawPending)
            d->refreshGraph();
        d->redrawPending = false;
        viewport()->update();
    }
    return 1;
}

void DataView::setHScrollBar(bool on)
{
    d->hBar = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->updateScrollBars();
}

void DataView::setVScrollBar(bool on)
{
    d->vBar = on;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->updateScrollBars();
}

long DataView::firstVisibleRow() const
{
    const int h = d->detailHeight();
    if (h <= 0 || m_store->rowCount() == 0)
        return 0;
    return std::min<long>(m_store->rowCount(), d->vOffset() / h + 1);
}

long DataView::visibleRowCount() const
{
    const int h = d->detailHeight();
    const long first = firstVisibleRow();
    if (h <= 0 || first == 0)
        return 0;
    const int area = d->detailAreaBottom() - d->detailAreaTop();
    const long last = std::min<long>(m_store->rowCount(), (d->vOffset() + area - 1) / h + 1);
    return std::max<long>(0, last - first + 1);
}

QString DataView::shownText(long row, const QString &objectName) const
{
    const Definition *def = d->def();
    if (!def)
        return QString();
    const Object *o = def->object(objectName);
    if (!o)
        return QString();
    return d->shownText(*o, row);
}

// --- Objects -----------------------------------------------------------------------

DwObject DataView::objectAt(const QPoint &viewportPos, long *row) const
{
    Band band;
    long r = 0;
    if (row)
        *row = 0;
    if (!d->bandAt(viewportPos, band, r))
        return DwObject();
    if (row)
        *row = r;
    return d->makeDwObject(d->objectIndexAt(viewportPos, band, r));
}

DwObject DataView::object(const QString &name) const
{
    const Definition *def = d->def();
    return def ? d->makeDwObject(def->objectIndex(name)) : DwObject();
}

QRect DataView::objectRect(const QString &name, long row) const
{
    const Definition *def = d->def();
    if (!def)
        return QRect();
    const Object *o = def->object(name);
    if (!o)
        return QRect();
    if (o->band == Band::Detail && (row < 1 || row > m_store->rowCount()))
        return QRect();
    return d->objectRectAt(*o, d->bandTop(o->band, row));
}

// --- Raising events from code --------------------------------------------------------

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

// --- Qt events -------------------------------------------------------------------------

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
    const bool fromEditor = d->editor
        && (watched == d->editor || (d->combo && (watched == d->combo->lineEdit() || watched == d->combo->view())));
    if (!fromEditor)
        return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        if (d->combo && watched == d->combo->view())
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
    case QEvent::MouseButtonPress: {
        // A click into the editor is a click on its cell.
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && !(d->combo && watched == d->combo->view())) {
            const QPoint at = viewport()->mapFromGlobal(m->globalPosition().toPoint());
            const DwObject dwo = d->makeDwObject(d->objectIndexForColumn(d->editorColumn));
            triggerClicked(Units::fromPixelsX(at.x() + d->hOffset()), Units::fromPixelsY(at.y()),
                           d->editorRow, dwo.name);
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // The first press of a double-click put the editor under the pointer:
        // the second one still is a double-click on the view's cell.
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && !(d->combo && watched == d->combo->view())) {
            const QPoint at = viewport()->mapFromGlobal(m->globalPosition().toPoint());
            const DwObject dwo = d->makeDwObject(d->objectIndexForColumn(d->editorColumn));
            triggerDoubleClicked(Units::fromPixelsX(at.x() + d->hOffset()), Units::fromPixelsY(at.y()),
                                 d->editorRow, dwo.name);
        }
        break;
    }
    case QEvent::FocusIn:
        d->requestRepaint(); // the current row's marker
        break;
    case QEvent::FocusOut: {
        d->requestRepaint();
        auto *f = static_cast<QFocusEvent *>(e);
        if (f->reason() == Qt::PopupFocusReason)
            break;
        QWidget *to = QApplication::focusWidget();
        if (to && (to == this || isAncestorOf(to)))
            break;
        d->keysDown.clear();
        if (d->editorDirty && !d->pending)
            d->accept(true);
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void DataView::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    d->paint(p, e->rect());
}

void DataView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    d->updateScrollBars();
    if (d->graph)
        d->graph->setGeometry(viewport()->rect());
    d->placeEditor();
}

void DataView::scrollContentsBy(int, int)
{
    d->placeEditor();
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

namespace {
bool isInside(QWidget *w, QWidget *container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}
} // namespace

void DataView::keyPressEvent(QKeyEvent *e)
{
    // A key the editor left alone comes up here once more: the editor's
    // filter has already reported it.
    if (isInside(QApplication::focusWidget(), d->editor)) {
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
    if (!isInside(QApplication::focusWidget(), d->editor))
        d->noteKey(e, false);
    e->ignore();
}

void DataView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    d->requestRepaint(); // the current row's marker
    if (d->editor && d->editor->isVisible())
        d->focusEditor();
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
            if (d->editorDirty && !d->pending)
                d->accept(true);
        }
        d->syncEditor();
        viewport()->update();
    }
}

} // namespace vr
