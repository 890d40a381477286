// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/DataViewPrivate.h"

#include "runtime/dataview/control/Accessible.h"
#include "runtime/dataview/control/GraphView.h"
#include "runtime/dataview/control/NumberMaskValidator.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/Units.h"
#include "runtime/value/Conversion.h"
#include "runtime/value/Format.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <qdrawutil.h>
#include <algorithm>
#include <cmath>

namespace vr {

namespace {

int px(int units) { return Units::toPixelsX(units); }
int py(int units) { return Units::toPixelsY(units); }

Qt::Alignment toQtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

Qt::PenStyle toPenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

bool lineHit(const QPoint &a, const QPoint &b, const QPoint &p, int tolerance)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = a.x() + t * dx - p.x();
    const double cy = a.y() + t * dy - p.y();
    return cx * cx + cy * cy <= double(tolerance) * tolerance;
}

// A typed text read as a value of `column` (vr::valueFromText); nothing
// when it is not one. An emptied field is null where the edit style says so.
std::optional<Value> valueFromText(const Column &column, const QString &text)
{
    if (text.isEmpty() && column.edit.nilIsNull)
        return Value();
    return vr::valueFromText(QStringView(text), column.type, column.scale);
}

} // namespace

// --- Caches ------------------------------------------------------------------------

void DataView::Private::rebuildCaches()
{
    objectCache.clear();
    pictures.clear();
    tabColumns.clear();
    contentWidth = 0;
    const Definition *d = def();
    if (!d)
        return;
    objectCache.resize(d->objects.size());
    std::vector<std::pair<int, int>> tabbed; // (tab order, column number)
    for (std::size_t c = 0; c < d->columns.size(); ++c) {
        if (d->columns[c].tabOrder > 0 && objectIndexForColumn(int(c) + 1) >= 0)
            tabbed.emplace_back(d->columns[c].tabOrder, int(c) + 1);
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &t : tabbed)
        tabColumns.push_back(t.second);
    for (const Object &o : d->objects) {
        if (o.visible.value == 0 && !o.visible.isExpression())
            continue;
        const int right = o.kind == ObjectKind::Line ? px(std::max(o.x1, o.x2)) + 1 : px(o.x + o.width);
        contentWidth = std::max(contentWidth, right);
    }
    if (currentColumn > 0
        && std::find(tabColumns.begin(), tabColumns.end(), currentColumn) == tabColumns.end())
        currentColumn = tabColumns.empty() ? 0 : tabColumns.front();
    connectChildren();
}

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
        const auto changed = [this, number] { onChildChanged(number); };
        childConnections << QObject::connect(child, &DataStore::rowsReset, q, changed)
                         << QObject::connect(child, &DataStore::rowInserted, q, changed)
                         << QObject::connect(child, &DataStore::rowDeleted, q, changed)
                         << QObject::connect(child, &DataStore::itemChanged, q, changed);
    }
}

void DataView::Private::onChildChanged(int column)
{
    if (combo && editorColumn == column && !editorDirty && !loadingEditor)
        loadEditor();
    requestRepaint();
}

// --- Geometry ------------------------------------------------------------------------

int DataView::Private::bandHeight(Band b) const
{
    const Definition *d = def();
    return d ? py(d->band(b).height) : 0;
}
int DataView::Private::headerHeight() const { return bandHeight(Band::Header); }
int DataView::Private::detailHeight() const { return bandHeight(Band::Detail); }
int DataView::Private::summaryHeight() const { return bandHeight(Band::Summary); }
int DataView::Private::footerHeight() const { return bandHeight(Band::Footer); }

int DataView::Private::detailAreaBottom() const
{
    return std::max(detailAreaTop(), q->viewport()->height() - footerHeight());
}

int DataView::Private::vOffset() const { return q->verticalScrollBar()->value(); }
int DataView::Private::hOffset() const { return q->horizontalScrollBar()->value(); }

int DataView::Private::rowTop(long row) const
{
    return detailAreaTop() + int((row - 1) * detailHeight()) - vOffset();
}

int DataView::Private::summaryTop() const
{
    return detailAreaTop() + int(q->m_store->rowCount() * detailHeight()) - vOffset();
}

int DataView::Private::bandTop(Band band, long row) const
{
    switch (band) {
    case Band::Header: return 0;
    case Band::Detail: return rowTop(row);
    case Band::Summary: return summaryTop();
    case Band::Footer: return detailAreaBottom();
    }
    return 0;
}

QRect DataView::Private::objectRectAt(const Object &o, int top) const
{
    const int h = hOffset();
    if (o.kind == ObjectKind::Line) {
        const QPoint a(px(o.x1) - h, top + py(o.y1));
        const QPoint b(px(o.x2) - h, top + py(o.y2));
        return QRect(a, b).normalized().adjusted(0, 0, 1, 1);
    }
    const int left = px(o.x) - h;
    const int right = px(o.x + o.width) - h;
    const int y = top + py(o.y);
    const int bottom = top + py(o.y + o.height);
    return QRect(left, y, std::max(0, right - left), std::max(0, bottom - y));
}

void DataView::Private::updateScrollBars()
{
    QScrollBar *v = q->verticalScrollBar();
    QScrollBar *h = q->horizontalScrollBar();
    const Definition *d = def();
    if (!d || d->presentation == Presentation::Graph) {
        v->setRange(0, 0);
        h->setRange(0, 0);
        return;
    }
    const int area = detailAreaBottom() - detailAreaTop();
    const qint64 content = q->m_store->rowCount() * qint64(detailHeight()) + summaryHeight();
    v->setRange(0, int(std::clamp<qint64>(content - area, 0, INT_MAX / 2)));
    v->setPageStep(std::max(1, area));
    v->setSingleStep(std::max(1, detailHeight()));
    const int width = q->viewport()->width();
    h->setRange(0, std::max(0, contentWidth - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(20);
}

void DataView::Private::ensureVisible(long row)
{
    const int dh = detailHeight();
    if (row < 1 || dh <= 0)
        return;
    const int area = detailAreaBottom() - detailAreaTop();
    const qint64 top = (row - 1) * qint64(dh);
    const qint64 bottom = top + dh;
    QScrollBar *v = q->verticalScrollBar();
    if (top < v->value())
        v->setValue(int(top));
    else if (bottom > v->value() + area)
        v->setValue(int(std::max<qint64>(0, bottom - area)));
}

bool DataView::Private::bandAt(const QPoint &p, Band &band, long &row) const
{
    row = 0;
    const Definition *d = def();
    if (!d || !q->viewport()->rect().contains(p))
        return false;
    const int hh = headerHeight();
    if (p.y() < hh) {
        band = Band::Header;
        return true;
    }
    if (footerHeight() > 0 && p.y() >= detailAreaBottom()) {
        band = Band::Footer;
        return true;
    }
    const qint64 y = qint64(p.y()) - hh + vOffset();
    const int dh = detailHeight();
    const long rows = q->m_store->rowCount();
    if (dh > 0 && y < rows * qint64(dh)) {
        band = Band::Detail;
        row = long(y / dh) + 1;
        return true;
    }
    if (y < rows * qint64(dh) + summaryHeight()) {
        band = Band::Summary;
        return true;
    }
    return false;
}

int DataView::Private::objectIndexAt(const QPoint &p, Band band, long row) const
{
    const Definition *d = def();
    if (!d)
        return -1;
    const int top = bandTop(band, row);
    const QRect bandRect(-hOffset(), top, std::max(contentWidth, q->viewport()->width()) + hOffset(), bandHeight(band));
    // Later objects lie over earlier ones: the topmost is the last that holds p.
    for (int i = int(d->objects.size()) - 1; i >= 0; --i) {
        const Object &o = d->objects[i];
        if (o.band != band || o.kind == ObjectKind::Graph || !isObjectVisible(o, row))
            continue;
        if (o.kind == ObjectKind::Line) {
            const QPoint a(px(o.x1) - hOffset(), top + py(o.y1));
            const QPoint b(px(o.x2) - hOffset(), top + py(o.y2));
            if (bandRect.contains(p) && lineHit(a, b, p, std::max(2, px(o.pen.width))))
                return i;
            continue;
        }
        if (objectRectAt(o, top).intersected(bandRect).contains(p))
            return i;
    }
    return -1;
}

bool DataView::Private::isObjectVisible(const Object &o, long row) const
{
    if (!o.visible.isExpression())
        return o.visible.value != 0;
    const long r = row > 0 ? row : (q->m_store->rowCount() > 0 ? 1 : 0);
    const auto v = q->m_store->evaluate(o.visible.expression, r).toLong();
    return v ? *v != 0 : true;
}

QColor DataView::Private::colorOf(const Expressible &e, long row, const QColor &fallback) const
{
    qint64 value = e.value;
    if (e.isExpression()) {
        const long r = row > 0 ? row : (q->m_store->rowCount() > 0 ? 1 : 0);
        const auto v = q->m_store->evaluate(e.expression, r).toLong();
        if (!v)
            return fallback;
        value = *v;
    }
    const QColor c = control::toQColor(value);
    return c.isValid() ? c : fallback;
}

DwObject DataView::Private::makeDwObject(int index) const
{
    DwObject dwo;
    const Definition *d = def();
    if (!d || index < 0 || index >= int(d->objects.size()))
        return dwo;
    const Object &o = d->objects[index];
    dwo.name = o.name;
    // The store's describe is the one source of the type names.
    dwo.type = q->m_store->describe(o.name + QStringLiteral(".type"));
    if (dwo.type == QLatin1String("!") || dwo.type == QLatin1String("?"))
        dwo.type.clear();
    dwo.band = o.band;
    if (o.kind == ObjectKind::Line) {
        dwo.x = o.x1;
        dwo.y = o.y1;
        dwo.width = o.x2 - o.x1;
        dwo.height = o.y2 - o.y1;
    } else {
        dwo.x = o.x;
        dwo.y = o.y;
        dwo.width = o.width;
        dwo.height = o.height;
    }
    if (o.kind == ObjectKind::Column) {
        if (const Column *c = d->column(o.column.isEmpty() ? o.name : o.column))
            dwo.coltype = c->typeText;
    }
    dwo.m_owner = q;
    return dwo;
}

// --- Painting --------------------------------------------------------------------------

void DataView::Private::requestRepaint()
{
    if (!q->m_redraw) {
        redrawPending = true;
        return;
    }
    q->viewport()->update();
}

QPixmap DataView::Private::pictureFor(const QString &file)
{
    auto it = pictures.find(file);
    if (it == pictures.end())
        it = pictures.insert(file, vr::picture(file));
    return *it;
}

QString DataView::Private::shownText(const Object &o, long row) const
{
    const long rows = q->m_store->rowCount();
    switch (o.kind) {
    case ObjectKind::Text:
        return o.text;
    case ObjectKind::Column: {
        if (row < 1 || row > rows)
            return QString();
        const QString name = o.column.isEmpty() ? o.name : o.column;
        // The store answers the shown text: code tables, passwords, masks
        // and display formats are its rules, read the same by every reader.
        return q->m_store->displayText(row, name);
    }
    case ObjectKind::Compute: {
        // Outside the detail band a computed field is read on the first row;
        // "for all" sums are the same on every row.
        const long r = row > 0 ? row : (rows > 0 ? 1 : 0);
        if (r >= 1)
            return q->m_store->displayText(r, o.name);
        // No row shown: a total still shows (a sum of nothing is 0).
        if (o.band == Band::Detail)
            return QString();
        return Format(o.format).apply(evaluateWithoutRows(o));
    }
    default:
        return QString();
    }
}

Value DataView::Private::evaluateWithoutRows(const Object &o) const
{
    if (o.expression.isEmpty())
        return Value();
    return q->m_store->evaluateWithoutRow(o.expression);
}

void DataView::Private::paint(QPainter &p, const QRect &exposed)
{
    const Definition *d = def();
    const QRect all = q->viewport()->rect();
    QColor background = d ? control::toQColor(d->color.value) : QColor();
    if (!background.isValid())
        background = Qt::white;
    p.fillRect(exposed, background);
    if (!d || d->presentation == Presentation::Graph)
        return;

    const int areaTop = detailAreaTop();
    const int areaBottom = detailAreaBottom();
    const QRect area(0, areaTop, all.width(), areaBottom - areaTop);
    p.save();
    p.setClipRect(area.intersected(exposed));
    const long first = q->firstVisibleRow();
    const long count = q->visibleRowCount();
    for (long r = first; first > 0 && r < first + count; ++r)
        paintBand(p, Band::Detail, r, rowTop(r));
    const int sh = summaryHeight();
    const int st = summaryTop();
    if (sh > 0 && st < areaBottom && st + sh > areaTop)
        paintBand(p, Band::Summary, 0, st);
    paintCurrentRowMarker(p);
    p.restore();

    if (const int hh = headerHeight(); hh > 0) {
        p.save();
        p.setClipRect(QRect(0, 0, all.width(), hh).intersected(exposed));
        paintBand(p, Band::Header, 0, 0);
        p.restore();
    }
    if (const int fh = footerHeight(); fh > 0) {
        p.save();
        p.setClipRect(QRect(0, areaBottom, all.width(), fh).intersected(exposed));
        paintBand(p, Band::Footer, 0, areaBottom);
        p.restore();
    }
}

bool DataView::Private::hasFocusWithin() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == q || q->isAncestorOf(focus));
}

void DataView::Private::paintCurrentRowMarker(QPainter &p)
{
    // A grid marks its current row while the view has the focus, so the user
    // sees where Up, Down and a click have taken them even where no column
    // can be typed in: a dotted frame round the row's fields, over the
    // row's colour, which stays as the row has it.
    const Definition *d = def();
    const long row = q->m_store->getRow();
    if (!d || d->presentation != Presentation::Grid || row < 1 || row > q->m_store->rowCount()
        || !q->isEnabled() || !hasFocusWithin())
        return;
    const int width = std::min(contentWidth - hOffset(), q->viewport()->width());
    const int top = rowTop(row);
    const QRect r(0, top, width, detailHeight());
    if (r.width() < 2 || r.height() < 2)
        return;
    p.save();
    QPen pen(QColor(0, 0, 0), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

void DataView::Private::paintBand(QPainter &p, Band band, long row, int top)
{
    const Definition *d = def();
    const QRect bandRect(0, top, q->viewport()->width(), bandHeight(band));
    const QColor fill = colorOf(d->band(band).color, row, QColor());
    if (fill.isValid())
        p.fillRect(bandRect, fill);
    p.save();
    p.setClipRect(bandRect, Qt::IntersectClip);
    for (int i = 0; i < int(d->objects.size()); ++i) {
        const Object &o = d->objects[i];
        if (o.band != band || !isObjectVisible(o, row))
            continue;
        paintObject(p, i, o, row, top, bandRect);
    }
    if (d->presentation == Presentation::Grid && d->grid.lines && band == Band::Detail) {
        // Grid lines: the right edge of each shown field and the row's bottom.
        p.setPen(QColor(128, 128, 128));
        for (const Object &o : d->objects) {
            if (o.band != Band::Detail || !(o.kind == ObjectKind::Column || o.kind == ObjectKind::Compute)
                || !isObjectVisible(o, row))
                continue;
            const QRect r = objectRectAt(o, top);
            p.drawLine(r.right(), bandRect.top(), r.right(), bandRect.bottom());
        }
        p.drawLine(bandRect.left(), bandRect.bottom(), bandRect.right(), bandRect.bottom());
    }
    p.restore();
}

void DataView::Private::paintObject(QPainter &p, int index, const Object &o, long row, int top,
                                      const QRect &bandRect)
{
    const QRect rect = objectRectAt(o, top);
    switch (o.kind) {
    case ObjectKind::Text:
    case ObjectKind::Column:
    case ObjectKind::Compute: {
        if (!o.backgroundTransparent) {
            const QColor bg = colorOf(o.background, row, QColor());
            if (bg.isValid())
                p.fillRect(rect, bg);
        }
        switch (o.border) {
        case Border::Box:
            p.setPen(Qt::black);
            p.drawRect(rect.adjusted(0, 0, -1, -1));
            break;
        case Border::Shadow:
            p.setPen(Qt::black);
            p.drawRect(rect.adjusted(0, 0, -2, -2));
            p.drawLine(rect.left() + 2, rect.bottom(), rect.right(), rect.bottom());
            p.drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom());
            break;
        case Border::Lowered:
            qDrawShadePanel(&p, rect, q->palette(), true, 1);
            break;
        case Border::Raised:
        case Border::Resize:
            qDrawShadePanel(&p, rect, q->palette(), false, 1);
            break;
        case Border::Underline:
            p.setPen(Qt::black);
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            break;
        case Border::None:
            break;
        }
        const QString text = shownText(o, row);
        if (text.isEmpty())
            return;
        if (index >= int(objectCache.size()))
            objectCache.resize(def()->objects.size());
        ObjectCache &cache = objectCache[index];
        if (!cache.fontReady) {
            cache.font = control::toQFont(o.font);
            cache.fontReady = true;
        }
        p.save();
        p.setClipRect(rect.intersected(bandRect));
        p.setFont(cache.font);
        p.setPen(colorOf(o.color, row, Qt::black));
        p.drawText(rect.adjusted(1, 0, -1, 0), int(toQtAlignment(o.alignment) | Qt::AlignVCenter | Qt::TextSingleLine),
                   text);
        p.restore();
        return;
    }
    case ObjectKind::Line: {
        QPen pen(colorOf(o.pen.color, row, Qt::black));
        pen.setWidth(std::max(1, px(o.pen.width)));
        pen.setStyle(toPenStyle(o.pen.style));
        p.setPen(pen);
        p.drawLine(QPoint(px(o.x1) - hOffset(), top + py(o.y1)), QPoint(px(o.x2) - hOffset(), top + py(o.y2)));
        return;
    }
    case ObjectKind::Rectangle: {
        QPen pen(colorOf(o.pen.color, row, Qt::black));
        pen.setWidth(std::max(1, px(o.pen.width)));
        pen.setStyle(toPenStyle(o.pen.style));
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(o.brush.solid ? QBrush(colorOf(o.brush.color, row, Qt::white)) : QBrush(Qt::NoBrush));
        const int inset = pen.width() / 2;
        p.drawRect(rect.adjusted(inset, inset, -inset - 1, -inset - 1));
        p.setBrush(Qt::NoBrush);
        return;
    }
    case ObjectKind::Picture: {
        const QPixmap pix = pictureFor(o.file);
        if (pix.isNull())
            return;
        if (rect.isEmpty())
            p.drawPixmap(rect.topLeft(), pix);
        else
            p.drawPixmap(rect, pix);
        return;
    }
    case ObjectKind::Graph:
        return;
    }
}

// --- Current cell and editor -------------------------------------------------------------

const Column *DataView::Private::columnByNumber(int number) const
{
    const Definition *d = def();
    if (!d || number < 1 || number > int(d->columns.size()))
        return nullptr;
    return &d->columns[number - 1];
}

int DataView::Private::objectIndexForColumn(int number) const
{
    const Column *c = columnByNumber(number);
    if (!c)
        return -1;
    const Definition *d = def();
    for (int i = 0; i < int(d->objects.size()); ++i) {
        const Object &o = d->objects[i];
        if (o.kind == ObjectKind::Column && o.band == Band::Detail
            && (o.column.isEmpty() ? o.name : o.column).compare(c->name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const Object *DataView::Private::columnObjectFor(int number) const
{
    const int i = objectIndexForColumn(number);
    return i >= 0 ? &def()->objects[i] : nullptr;
}

bool DataView::Private::isEditable(int number) const
{
    const Definition *d = def();
    const Column *c = columnByNumber(number);
    if (!d || !c || d->presentation == Presentation::Graph || !q->isEnabled())
        return false;
    if (c->tabOrder <= 0 || c->edit.displayOnly)
        return false;
    const Object *o = columnObjectFor(number);
    if (!o || !isObjectVisible(*o, q->m_store->getRow()))
        return false;
    // Objects below the band are never shown, so never edited.
    if (o->y >= d->band(Band::Detail).height)
        return false;
    return q->m_store->describe(QStringLiteral("dataview.readonly")) != QLatin1String("yes");
}

void DataView::Private::destroyEditor()
{
    QWidget *old = editor;
    if (!old)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == old || old->isAncestorOf(focus));
    old->removeEventFilter(q);
    if (combo) {
        if (combo->lineEdit())
            combo->lineEdit()->removeEventFilter(q);
        combo->view()->removeEventFilter(q);
    }
    QObject::disconnect(old, nullptr, q, nullptr);
    if (combo && combo->lineEdit())
        QObject::disconnect(combo->lineEdit(), nullptr, q, nullptr);
    editor = nullptr;
    line = nullptr;
    combo = nullptr;
    editorDirty = false;
    editorRow = 0;
    editorColumn = 0;
    if (hadFocus)
        q->QWidget::setFocus(Qt::OtherFocusReason);
    old->hide();
    // Later: this may run inside one of the editor's own signals.
    old->deleteLater();
}

void DataView::Private::createEditor(int number)
{
    const Column *c = columnByNumber(number);
    const int objectIndex = objectIndexForColumn(number);
    const Object &o = def()->objects[objectIndex];
    editorKind = c->edit.kind;
    editorPassword = c->edit.password;
    QFont font = control::toQFont(o.font);
    if (editorKind == EditStyle::Kind::DropDownList || editorKind == EditStyle::Kind::DropDownDataView) {
        combo = new QComboBox(q);
        combo->setEditable(c->edit.allowEdit);
        if (combo->lineEdit()) {
            if (c->edit.limit > 0)
                combo->lineEdit()->setMaxLength(c->edit.limit);
            combo->lineEdit()->installEventFilter(q);
            QObject::connect(combo->lineEdit(), &QLineEdit::textChanged, q, [this] {
                if (!loadingEditor)
                    editorDirty = true;
            });
        }
        combo->view()->installEventFilter(q);
        QObject::connect(combo, &QComboBox::activated, q, [this](int index) {
            if (loadingEditor)
                return;
            // A pick from the list is a change made and ended at once; the
            // entry already stored is no change.
            const Value stored = q->m_store->getItem(editorRow, editorColumn);
            if (!editorDirty && !stored.isNull() && combo->itemData(index).toString() == stored.displayText())
                return;
            editorDirty = true;
            accept(false);
        });
        editor = combo;
    } else {
        line = new QLineEdit(q);
        line->setFrame(false);
        if (editorKind == EditStyle::Kind::EditMask) {
            if (Format::maskKind(c->edit.mask) == Format::MaskKind::Number)
                line->setValidator(new control::NumberMaskValidator(c->edit.mask, line));
            line->setAlignment(toQtAlignment(o.alignment) | Qt::AlignVCenter);
        } else {
            if (c->edit.limit > 0)
                line->setMaxLength(c->edit.limit);
            if (c->edit.password)
                line->setEchoMode(QLineEdit::Password);
            line->setAlignment(toQtAlignment(o.alignment) | Qt::AlignVCenter);
        }
        // Any change not made by loading counts: typing, and a text set
        // through the accessibility interface by a scripted client.
        QObject::connect(line, &QLineEdit::textChanged, q, [this] {
            if (!loadingEditor)
                editorDirty = true;
        });
        QObject::connect(line, &QLineEdit::returnPressed, q, [this] { accept(false); });
        editor = line;
    }
    editor->setObjectName(QStringLiteral("dw_editor"));
    editor->setFont(font);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setAccessibleName(control::fieldLabel(*q, objectIndex));
    editor->installEventFilter(q);
}

void DataView::Private::loadEditor()
{
    if (!editor)
        return;
    const Column *c = columnByNumber(editorColumn);
    if (!c)
        return;
    loadingEditor = true;
    const Value v = q->m_store->getItem(editorRow, editorColumn);
    const QString stored = v.isNull() ? QString() : v.displayText();
    if (line) {
        if (editorKind == EditStyle::Kind::EditMask) {
            line->setText(Format::maskedText(v, c->edit.mask));
        } else if (editorPassword) {
            // The stored password never goes into the editor: its field shows
            // the same "*********" as the cell (nothing for null), and what is
            // typed is the new password. Left untouched, nothing changes.
            line->setText(QString());
            line->setPlaceholderText(q->m_store->displayText(editorRow, editorColumn));
        } else {
            line->setText(stored);
        }
        line->setCursorPosition(line->text().size());
    } else if (combo) {
        combo->clear();
        if (editorKind == EditStyle::Kind::DropDownList) {
            for (const CodeEntry &e : c->edit.codeTable)
                combo->addItem(e.display, e.data);
        } else if (DataStore *child = q->m_store->getChild(editorColumn)) {
            const long n = child->rowCount();
            for (long r = 1; r <= n; ++r)
                combo->addItem(child->getItemString(r, c->edit.displayColumn).value_or(QString()),
                               child->getItemString(r, c->edit.dataColumn).value_or(QString()));
        }
        const int i = v.isNull() ? -1 : combo->findData(stored);
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable())
            combo->setEditText(stored);
    }
    editorDirty = false;
    loadingEditor = false;
}

void DataView::Private::placeEditor()
{
    if (!editor)
        return;
    const Object *o = columnObjectFor(editorColumn);
    if (!o)
        return;
    const int top = rowTop(editorRow);
    const QRect band(0, top, q->viewport()->width(), detailHeight());
    const QRect cell = objectRectAt(*o, top).intersected(band);
    const QRect area(0, detailAreaTop(), q->viewport()->width(), detailAreaBottom() - detailAreaTop());
    if (cell.isEmpty() || !area.contains(cell)) {
        // Scrolled out of view: the editor waits, the view keeps the keys.
        if (editor->isVisible()) {
            const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
            editor->hide();
            if (hadFocus)
                q->QWidget::setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    editor->setGeometry(cell.translated(q->viewport()->geometry().topLeft()));
    if (!editor->isVisible()) {
        editor->show();
        editor->raise();
        if (q->hasFocus())
            focusEditor();
    }
}

void DataView::Private::syncEditor()
{
    if (syncing)
        return;
    syncing = true;
    const long row = q->m_store->getRow();
    const bool want = row >= 1 && row <= q->m_store->rowCount() && currentColumn > 0 && isEditable(currentColumn);
    if (!want) {
        destroyEditor();
        syncing = false;
        return;
    }
    const Column *c = columnByNumber(currentColumn);
    if (editor && editorRow == row && editorColumn == currentColumn && editorKind == c->edit.kind
        && editorPassword == c->edit.password) {
        if (!editorDirty)
            loadEditor();
        placeEditor();
        syncing = false;
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && (focus == q || q->isAncestorOf(focus));
    destroyEditor();
    createEditor(currentColumn);
    editorRow = row;
    editorColumn = currentColumn;
    loadEditor();
    placeEditor();
    if (hadFocus)
        focusEditor();
    syncing = false;
}

std::optional<std::pair<Value, QString>> DataView::Private::readEditor() const
{
    const Column *c = columnByNumber(editorColumn);
    if (!c || !editor)
        return std::nullopt;
    if (line) {
        const QString t = line->text();
        if (editorKind == EditStyle::Kind::EditMask) {
            const auto v = Format::parseMasked(t, c->edit.mask);
            if (!v)
                return std::nullopt;
            if (c->type == ValueType::Text)
                return std::make_pair(v->isNull() ? Value(QString()) : Value(t), t);
            return std::make_pair(*v, t);
        }
        const auto v = valueFromText(*c, t);
        if (!v)
            return std::nullopt;
        return std::make_pair(*v, t);
    }
    // Drop-downs: the stored data value of the entry shown.
    const QString shown = combo->currentText();
    QString data;
    const int i = combo->currentIndex();
    if (i >= 0 && combo->itemText(i) == shown) {
        data = combo->itemData(i).toString();
    } else if (const int j = combo->findText(shown, Qt::MatchExactly); j >= 0) {
        data = combo->itemData(j).toString();
    } else if (combo->isEditable() || shown.isEmpty()) {
        data = shown;
    } else {
        return std::nullopt;
    }
    const auto v = valueFromText(*c, data);
    if (!v)
        return std::nullopt;
    return std::make_pair(*v, data);
}

int DataView::Private::accept(bool quiet)
{
    if (pending) {
        // acceptText() inside onItemChanged: the reported value goes in now.
        if (!pending->stored) {
            if (q->m_store->setItem(pending->row, pending->column, pending->value) != 1)
                return -1;
            pending->stored = true;
        }
        if (editor && editorRow == pending->row && editorColumn == pending->column)
            editorDirty = false;
        return 1;
    }
    if (!editor || !editorDirty)
        return 1;
    if (accepting)
        return -1;
    const auto refuse = [this, quiet] {
        if (quiet)
            return;
        // The typed text is not repeated: it may be a password.
        messageBox(QStringLiteral("提示"), QStringLiteral("输入的值不正确，请重新输入"), MessageIcon::Exclamation);
        focusEditor();
    };
    accepting = true;
    const auto read = readEditor();
    if (!read) {
        refuse();
        accepting = false;
        return -1;
    }
    Pending change{editorRow, editorColumn, read->first, read->second, false};
    long rc = 0;
    if (q->onItemChanged) {
        pending = change;
        rc = q->onItemChanged(change.row, makeDwObject(objectIndexForColumn(change.column)), change.data);
        change.stored = pending->stored;
        pending.reset();
    }
    emit q->itemChangedByUser(change.row, q->m_store->columnName(change.column), change.data);
    const bool sameCell = editor && editorRow == change.row && editorColumn == change.column;
    accepting = false;
    if (rc == 1) {
        if (!quiet)
            focusEditor();
        return -1;
    }
    if (rc == 2) {
        if (sameCell)
            loadEditor();
        return 1;
    }
    if (!change.stored && q->m_store->setItem(change.row, change.column, change.value) != 1) {
        refuse();
        return -1;
    }
    if (sameCell) {
        editorDirty = false;
        loadEditor();
    }
    return 1;
}

bool DataView::Private::leaveCell()
{
    return accept(false) == 1;
}

void DataView::Private::focusEditor()
{
    if (!editor || !editor->isVisible() || !q->isEnabled())
        return;
    const bool already = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    editor->setFocus(Qt::OtherFocusReason);
    // Auto-select: a field entered anew has its text selected, so typing replaces it.
    const Column *c = columnByNumber(editorColumn);
    if (!already && line && c && c->edit.autoSelect && !editorDirty)
        line->selectAll();
}

int DataView::Private::nextTabColumn(int from, bool forward) const
{
    std::vector<int> usable;
    for (int c : tabColumns)
        if (isEditable(c))
            usable.push_back(c);
    if (usable.empty())
        return 0;
    const auto it = std::find(usable.begin(), usable.end(), from);
    if (it == usable.end())
        return forward ? usable.front() : usable.back();
    if (forward)
        return it + 1 == usable.end() ? 0 : *(it + 1);
    return it == usable.begin() ? 0 : *(it - 1);
}

bool DataView::Private::moveTab(bool forward)
{
    const long row = q->m_store->getRow();
    if (tabColumns.empty() || row < 1 || !q->isEnabled())
        return false;
    if (const int next = nextTabColumn(currentColumn, forward); next > 0) {
        if (!leaveCell())
            return true;
        currentColumn = next;
        syncEditor();
        focusEditor();
        return true;
    }
    const long other = forward ? row + 1 : row - 1;
    if (other >= 1 && other <= q->m_store->rowCount()) {
        if (!leaveCell())
            return true;
        currentColumn = forward ? nextTabColumn(0, true) : nextTabColumn(0, false);
        q->m_store->setRow(other);
        ensureVisible(other);
        syncEditor();
        focusEditor();
        return true;
    }
    // Past the last field: the focus leaves the view, with the value taken.
    if (!leaveCell())
        return true;
    return focusOutOfView(forward);
}

bool DataView::Private::focusOutOfView(bool forward)
{
    // The editor was made after the window ordered its controls, so its own
    // place in the focus chain says nothing: go on from the view's place.
    QWidget *w = forward ? q->nextInFocusChain() : q->previousInFocusChain();
    while (w && w != q) {
        if (!q->isAncestorOf(w) && w->window() == q->window() && w->isEnabled() && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    }
    return false;
}

bool DataView::Private::moveRow(long row)
{
    const long rows = q->m_store->rowCount();
    if (rows == 0)
        return false;
    row = std::clamp<long>(row, 1, rows);
    if (row != q->m_store->getRow()) {
        if (!leaveCell())
            return true;
        q->m_store->setRow(row);
    }
    ensureVisible(row);
    syncEditor();
    focusEditor();
    return true;
}

bool DataView::Private::handleNavigationKey(QKeyEvent *k)
{
    const Definition *d = def();
    if (!d || d->presentation == Presentation::Graph)
        return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const long row = q->m_store->getRow();
    switch (k->key()) {
    case Qt::Key_Tab:
        return moveTab(!(k->modifiers() & Qt::ShiftModifier));
    case Qt::Key_Backtab:
        return moveTab(false);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (combo)
            return false; // the drop-down steps through its entries
        return moveRow(row + (k->key() == Qt::Key_Up ? -1 : 1)) || true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const long step = std::max<long>(1, q->visibleRowCount() - 1);
        return moveRow(row + (k->key() == Qt::Key_PageUp ? -step : step)) || true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The view takes Enter: it ends the typing, it does not press the
        // window's default button.
        accept(false);
        return true;
    default:
        return false;
    }
}

// --- Events -----------------------------------------------------------------------------

void DataView::Private::noteKey(QKeyEvent *k, bool press)
{
    const int key = k->key();
    if (press)
        keysDown.insert(key);
    else if (!k->isAutoRepeat())
        keysDown.remove(key);
    lastModifiers = k->modifiers();
    lastKey = key;
    lastWasRelease = !press;
}

bool DataView::Private::dispatchKey(QKeyEvent *k)
{
    int flags = 0;
    if (k->modifiers() & Qt::ShiftModifier)
        flags |= 1;
    if (k->modifiers() & Qt::ControlModifier)
        flags |= 2;
    const long rc = q->onKey ? q->onKey(k->key(), flags) : 0;
    emit q->keyPressed(k->key(), flags);
    return rc == 1;
}

bool DataView::Private::pressAt(const QPoint &pos, bool doubleClick)
{
    if (!q->isEnabled())
        return false;
    Band band = Band::Detail;
    long row = 0;
    int index = -1;
    if (bandAt(pos, band, row))
        index = objectIndexAt(pos, band, row);
    const long eventRow = band == Band::Detail ? row : 0;
    const int xpos = Units::fromPixelsX(pos.x() + hOffset());
    const int ypos = Units::fromPixelsY(pos.y());
    const DwObject dwo = makeDwObject(index);
    if (doubleClick) {
        const long rc = q->onDoubleClicked ? q->onDoubleClicked(xpos, ypos, eventRow, dwo) : 0;
        emit q->doubleClicked(xpos, ypos, eventRow, dwo.name);
        return rc != 1;
    }
    if (!leaveCell())
        return false;
    const long rc = q->onClicked ? q->onClicked(xpos, ypos, eventRow, dwo) : 0;
    emit q->clicked(xpos, ypos, eventRow, dwo.name);
    if (rc == 1 || !q->isEnabled())
        return false;
    if (eventRow > 0 && eventRow <= q->m_store->rowCount()) {
        const Definition *d = def();
        if (index >= 0 && d->objects[index].kind == ObjectKind::Column) {
            const Object &o = d->objects[index];
            const int number = q->m_store->columnNumber(o.column.isEmpty() ? o.name : o.column);
            if (number > 0 && isEditable(number))
                currentColumn = number;
        }
        q->m_store->setRow(eventRow);
        syncEditor();
    }
    if (editor && editor->isVisible())
        focusEditor();
    else
        q->QWidget::setFocus(Qt::MouseFocusReason);
    return true;
}

// --- Store signals -------------------------------------------------------------------------

void DataView::Private::connectStore()
{
    DataStore *s = q->m_store;
    QObject::connect(s, &DataStore::rowsReset, q, [this] { onRowsReset(); });
    // A row inserted or deleted above the editor's moves its row: what is
    // typed stays with its record. The store moves the current row the same way.
    QObject::connect(s, &DataStore::rowInserted, q, [this](long row) {
        if (editor && row <= editorRow)
            ++editorRow;
        onRowsChanged();
    });
    QObject::connect(s, &DataStore::rowDeleted, q, [this](long row) {
        if (editor && row < editorRow) {
            --editorRow;
        } else if (editor && row == editorRow) {
            editorDirty = false; // its record is gone
            editorRow = 0;
        }
        onRowsChanged();
    });
    QObject::connect(s, &DataStore::itemChanged, q, [this](long row, int column) { onItemChanged(row, column); });
    QObject::connect(s, &DataStore::definitionModified, q, [this] { onDefinitionModified(); });
    QObject::connect(s, &DataStore::currentRowChanged, q, [this](long row) {
        syncEditor();
        requestRepaint(); // the current row's marker moves
        q->triggerRowFocusChanged(row);
    });
}

void DataView::Private::onRowsReset()
{
    editorDirty = false;
    q->verticalScrollBar()->setValue(0);
    updateScrollBars();
    syncEditor();
    if (graph)
        refreshGraph();
    control::notifyRowsReset(*q);
    requestRepaint();
}

void DataView::Private::onRowsChanged()
{
    updateScrollBars();
    syncEditor();
    if (graph)
        refreshGraph();
    control::notifyRowsReset(*q);
    requestRepaint();
}

void DataView::Private::onItemChanged(long row, int column)
{
    if (editor && row == editorRow && column == editorColumn && !editorDirty && !loadingEditor)
        loadEditor();
    if (graph)
        refreshGraph();
    requestRepaint();
}

void DataView::Private::onDefinitionModified()
{
    rebuildCaches();
    updateScrollBars();
    // Code tables and positions may have changed: the editor follows.
    if (editor && !editorDirty && combo)
        loadEditor();
    syncEditor();
    if (timer) {
        const int interval = def() ? def()->timerInterval : 0;
        if (interval > 0 && timer->interval() != interval)
            timer->start(interval);
    }
    control::notifyRowsReset(*q);
    requestRepaint();
}

// --- Graph and timer ------------------------------------------------------------------------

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
