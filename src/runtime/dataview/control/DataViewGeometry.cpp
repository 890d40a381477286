// SPDX-License-Identifier: MIT
// Where a data view's bands, rows and objects lie in its viewport, and what
// lies under a point.
#include "runtime/dataview/control/DataViewPrivate.h"

#include "runtime/ui/Units.h"

#include <QScrollBar>
#include <algorithm>

namespace vr {

namespace {

int px(int units) { return Units::toPixelsX(units); }
int py(int units) { return Units::toPixelsY(units); }

// Finds the point of segment a-b nearest to p and compares squared distances, so no root is
// needed. With a (0,0), b (10,0), p (13,4) and tolerance 5, t comes to 1.3 and is clamped to 1;
// the nearest point is then the end (10,0), and 9 + 16 <= 25 is a hit.
bool lineHit(const QPoint &a, const QPoint &b, const QPoint &p, int tolerance)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    // A line whose ends coincide has length 0: t stays 0 and the test becomes the distance to that
    // one point, without a division by zero.
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = a.x() + t * dx - p.x();
    const double cy = a.y() + t * dy - p.y();
    return cx * cx + cy * cy <= double(tolerance) * tolerance;
}

} // namespace

// Without a definition each band counts as 0 pixels high, so the geometry built on it needs no
// check of its own.
int DataView::Private::bandHeight(Band b) const
{
    const Definition *d = def();
    return d ? py(d->band(b).height) : 0;
}
int DataView::Private::headerHeight() const { return bandHeight(Band::Header); }
int DataView::Private::detailHeight() const { return bandHeight(Band::Detail); }
int DataView::Private::summaryHeight() const { return bandHeight(Band::Summary); }
int DataView::Private::footerHeight() const { return bandHeight(Band::Footer); }

// The footer keeps to the bottom of the viewport. When the viewport is too low for header and
// footer together, the detail area shrinks to nothing instead of getting a negative height.
int DataView::Private::detailAreaBottom() const
{
    return std::max(detailAreaTop(), q->viewport()->height() - footerHeight());
}

int DataView::Private::vOffset() const { return q->verticalScrollBar()->value(); }
int DataView::Private::hOffset() const { return q->horizontalScrollBar()->value(); }

// Rows count from 1, and a row scrolled above the detail area gets a top smaller than
// detailAreaTop(). With 20-pixel rows and an offset of 50, row 4 starts 3 * 20 - 50 = 10 pixels
// below the area's top.
int DataView::Private::rowTop(long row) const
{
    return detailAreaTop() + int((row - 1) * detailHeight()) - vOffset();
}

// The summary follows directly after the last row and scrolls with the rows, unlike the header and
// the footer.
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
        // A line may be drawn right to left or upwards, so its corners are put in order first.
        return QRect(a, b).normalized().adjusted(0, 0, 1, 1);
    }
    const int left = px(o.x) - h;
    // The right edge is converted as a position, not the width as a length: an object starting at
    // exactly that unit then lands on the same pixel, whatever the rounding.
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
    // A graph does not scroll. The empty ranges also force both values, and with them vOffset()
    // and hOffset(), to 0.
    if (!d || d->presentation == Presentation::Graph) {
        v->setRange(0, 0);
        h->setRange(0, 0);
        return;
    }
    const int area = detailAreaBottom() - detailAreaTop();
    // Multiplied in 64 bits, since many rows can exceed an int; the range below is capped to fit
    // the scroll bar. Content of 1000 pixels in an area of 300 gives the range 0 to 700.
    const qint64 content = q->m_store->rowCount() * qint64(detailHeight()) + summaryHeight();
    v->setRange(0, int(std::clamp<qint64>(content - area, 0, INT_MAX / 2)));
    v->setPageStep(std::max(1, area));
    v->setSingleStep(std::max(1, detailHeight()));
    const int width = q->viewport()->width();
    // contentWidth comes from rebuildCaches(), which must therefore run first after a change of
    // the definition.
    h->setRange(0, std::max(0, contentWidth - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(20);
}

// Scrolls no further than needed: a row above the area goes to its top, one below to its bottom.
// With 20-pixel rows, an area of 100 and offset 0, row 8 ends at 160, so the offset becomes 60.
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

// On false, band is left as the caller set it and row is 0; row is set only for the detail band.
// Header and footer are tested before the scrolled bands, because rows pass beneath them.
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
        // With 20-pixel rows, y = 65 gives 65 / 20 = 3, hence row 4.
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
    // Objects are clipped to their band: the part that sticks out of it takes no hits.
    const QRect bandRect(-hOffset(), top, std::max(contentWidth, q->viewport()->width()) + hOffset(), bandHeight(band));
    // Later objects lie over earlier ones: the topmost is the last that holds p.
    for (int i = int(d->objects.size()) - 1; i >= 0; --i) {
        const Object &o = d->objects[i];
        if (o.band != band || o.kind == ObjectKind::Graph || !isObjectVisible(o, row))
            continue;
        if (o.kind == ObjectKind::Line) {
            const QPoint a(px(o.x1) - hOffset(), top + py(o.y1));
            const QPoint b(px(o.x2) - hOffset(), top + py(o.y2));
            // Thin lines still get a reach of 2 pixels to either side, or they could hardly be
            // clicked.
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
    // Bands other than detail come with row 0: their expressions are evaluated on the first row,
    // or on 0 while the store is empty.
    const long r = row > 0 ? row : (q->m_store->rowCount() > 0 ? 1 : 0);
    const auto v = q->m_store->evaluate(o.visible.expression, r).toLong();
    // An expression that yields no number leaves the object visible.
    return v ? *v != 0 : true;
}

// The fallback serves both an expression without a numeric result and a value that makes no valid
// colour.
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

// An index out of range, such as the -1 of a search without a hit, gives a default DwObject, so
// callers can pass their result on unchecked.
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
        // Signed differences: a line from x1 = 100 to x2 = 40 has a width of -60.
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

} // namespace vr
