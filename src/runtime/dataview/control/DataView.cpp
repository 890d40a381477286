// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/DataView.h"

#include "runtime/dataview/control/Accessible.h"
#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/MessageBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace vr {

namespace {

void installErrorReportingOnce()
{
    // The flag lasts for the whole process, so a handler installed after the first view is not
    // displaced when another DataView is created.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Keep a handler installed before (a test's); install ours only when none.
    DataStore::ErrorHandler previous = DataStore::setErrorHandler(
        [](const DataStore &, const DataStoreError &error) {
            messageBox(error.title, error.text, MessageIcon::StopSign, MessageButtons::Ok, 1, error.dbError.detail());
        });
    // setErrorHandler() hands back the handler it replaces, so ours goes in first and an earlier
    // one is then put back over it.
    if (previous)
        DataStore::setErrorHandler(std::move(previous));
}

} // namespace

namespace control {

// A plain colour holds red in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green
// 128, blue 255. The system values are tested before the range check, which would otherwise send
// those outside 24 bits to the window colour. Transparent comes back as an invalid QColor, so a
// caller must test isValid() before painting with it.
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

// The object is looked up by name in the definition at each call, so a DwObject kept across a
// modify reads the present state. If the view has been destroyed, m_owner is null and so is the
// result.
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
    // This stands before the switch, so a text object also needs an existing row: with row 0 even
    // a header text gives null.
    if (row < 1 || row > m_owner->store()->rowCount())
        return Value();
    switch (o->kind) {
    case ObjectKind::Column:
        // An object may show a column of another name; without a column name its own name is the
        // column.
        return m_owner->store()->getItem(row, o->column.isEmpty() ? o->name : o->column);
    case ObjectKind::Compute:
        return m_owner->store()->getItem(row, o->name);
    case ObjectKind::Text:
        return Value(o->text);
    default:
        return Value();
    }
}

DataView::DataView(QWidget *parent)
    : QAbstractScrollArea(parent), Control(this), d(std::make_unique<Private>(this))
{
    installErrorReportingOnce();
    control::installAccessibility();
    // Private already exists here, but m_store is null until this line, so connectStore() has to
    // come after it.
    m_store = new DataStore(this);
    d->connectStore();
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint event, so painting must cover every pixel of
    // the exposed area or old content stays visible.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    d->timer = new QTimer(this);
    connect(d->timer, &QTimer::timeout, this, [this] { d->requestRepaint(); });
}

DataView::~DataView()
{
    // The editor's signals must not reach a half-destroyed control, nor the
    // accessible interface, which lives until the destroyed signal.
    d->editor.destroy();
    control::detachAccessibility(*this);
}

// The order matters. The editor goes first, while the cell it stands on still belongs to the old
// definition. The caches are rebuilt once the store has the new one, the current column is picked
// from them, and the editor is synced last because it is made for that column. All steps also run
// when loading fails, so the view does not go on showing the earlier definition.
int DataView::setDataObject(const QString &name)
{
    d->editor.reset();
    const bool ok = m_store->setDataObject(name);
    d->rebuildCaches();
    // Editing starts at the first column in tab order; 0 means that no column can be typed in.
    d->currentColumn = d->tabColumns.empty() ? 0 : d->tabColumns.front();
    d->syncPresentation();
    d->updateScrollBars();
    d->editor.sync();
    d->requestRepaint();
    return ok ? 1 : -1;
}

QString DataView::dataObject() const { return m_store->dataObject(); }
const Definition *DataView::definition() const { return m_store->definition(); }

void DataView::setTransObject(Transaction *transaction) { m_store->setTransObject(transaction); }

long DataView::retrieve(const QList<Value> &arguments)
{
    // A retrieve replaces every row: what is typed belongs to none of them.
    d->editor.discard();
    return m_store->retrieve(arguments);
}

long DataView::rowCount() const { return m_store->rowCount(); }
long DataView::insertRow(long before) { return m_store->insertRow(before); }

int DataView::deleteRow(long row)
{
    // Row 0 stands for the current row. Typing is dropped only when its own row goes: deleting row
    // 5 while row 3 is current leaves the text pending.
    if (row == 0 || row == m_store->getRow())
        d->editor.discard();
    return m_store->deleteRow(row);
}

void DataView::reset()
{
    d->editor.discard();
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
    // Filtering can hide or renumber the current row, so pending typing is dropped even if its row
    // would have stayed. setFilter() alone leaves it in place.
    d->editor.discard();
    return m_store->filter();
}

QString DataView::filterText() const { return m_store->filterText(); }
QString DataView::describe(const QString &attributes) const { return m_store->describe(attributes); }
QString DataView::modify(const QString &assignments) { return m_store->modify(assignments); }
DataStore *DataView::getChild(const ColumnRef &column) const { return m_store->getChild(column); }

long DataView::getRow() const { return m_store->getRow(); }

int DataView::setRow(long row)
{
    // A row out of range is refused before the pending edit is touched, so a bad call raises no
    // onItemChanged.
    if (row < 1 || row > m_store->rowCount())
        return -1;
    // leave() accepts what is typed while the editor still stands on the old row. It is skipped
    // while onItemChanged runs, so a handler can change the row without accepting the same edit
    // again. Setting the row that is already current accepts nothing.
    if (row != m_store->getRow() && !d->editor.isReporting() && !d->editor.leave())
        return -1;
    return m_store->setRow(row);
}

int DataView::scrollToRow(long row)
{
    const int rc = setRow(row);
    // After a refusal the view does not scroll, so the cell with the refused text stays where it
    // was.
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
    // Column numbers start at 1 and def->columns at 0, so column 3 is columns[2]. This check has
    // to come before that access.
    if (number < 1 || number > static_cast<int>(def->columns.size()))
        return -1;
    if (def->columns[number - 1].tabOrder <= 0)
        return -1;
    // The same rule as in setRow(): the typing is accepted before currentColumn changes, and a
    // refusal keeps the old column.
    if (number != d->currentColumn && !d->editor.isReporting() && !d->editor.leave())
        return -1;
    d->currentColumn = number;
    d->editor.sync();
    // The editor takes the keyboard only if the view had it already, so a call from code does not
    // pull the focus away from another control.
    if (d->hasFocusWithin())
        d->editor.focus();
    return 1;
}

int DataView::getColumn() const { return d->currentColumn; }

QString DataView::getColumnName() const
{
    return d->currentColumn > 0 ? m_store->columnName(d->currentColumn) : QString();
}

int DataView::acceptText() { return d->editor.accept(false); }
QString DataView::getText() const { return d->editor.text(); }
int DataView::setText(const QString &text) { return d->editor.setText(text); }
QWidget *DataView::editor() const { return d->editor.widget(); }

int DataView::setRedraw(bool on)
{
    // Calls do not nest: a second off changes nothing, and a single on ends the freeze.
    if (m_redraw == on)
        return 1;
    m_redraw = on;
    if (!on) {
        d->painter.freeze();
    } else {
        d->painter.thaw();
        d->updateScrollBars();
        d->editor.sync();
        // A graph is refreshed only if a redraw was asked for while drawing was off. The flag is
        // cleared afterwards in either case, so the next freeze starts without one.
        if (d->graph && d->redrawPending)
            d->refreshGraph();
        d->redrawPending = false;
        viewport()->update();
    }
    return 1;
}

void DataView::setHScrollBar(bool on)
{
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->updateScrollBars();
}

void DataView::setVScrollBar(bool on)
{
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->updateScrollBars();
}

long DataView::firstVisibleRow() const
{
    const int h = d->detailHeight();
    if (h <= 0 || m_store->rowCount() == 0)
        return 0;
    // A row that is partly scrolled off still counts as first: with a detail height of 20 and an
    // offset of 45, 45 / 20 + 1 gives row 3. The minimum keeps the result within the rows when the
    // offset reaches past them.
    return std::min<long>(m_store->rowCount(), d->vOffset() / h + 1);
}

long DataView::visibleRowCount() const
{
    const int h = d->detailHeight();
    const long first = firstVisibleRow();
    if (h <= 0 || first == 0)
        return 0;
    const int area = d->detailAreaBottom() - d->detailAreaTop();
    // The - 1 takes the last visible pixel, not the one below it. With height 20, offset 40 and
    // area 100, 139 / 20 + 1 gives row 7; without it row 8, which starts just below the area,
    // would count. First row 3 and last row 7 make 5 rows.
    const long last = std::min<long>(m_store->rowCount(), (d->vOffset() + area - 1) / h + 1);
    // An area of no height puts last before first, which must read as 0 and not as a negative
    // count.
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
    return d->painter.shownText(*o, row);
}

DwObject DataView::objectAt(const QPoint &viewportPos, long *row) const
{
    Band band;
    long r = 0;
    // Cleared first, so the caller reads 0 when the point lies in no band.
    if (row)
        *row = 0;
    if (!d->bandAt(viewportPos, band, r))
        return DwObject();
    // The row is reported before an object is looked for, so a point between the objects of a row
    // gives that row with a null DwObject.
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
    // Only the detail band repeats per row, so only its objects need a row that exists; for the
    // other bands any row passes.
    if (o->band == Band::Detail && (row < 1 || row > m_store->rowCount()))
        return QRect();
    return d->objectRectAt(*o, d->bandTop(o->band, row));
}

} // namespace vr
