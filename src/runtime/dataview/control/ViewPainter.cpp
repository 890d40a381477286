// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/ViewPainter.h"

#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/ui/Pictures.h"
#include "runtime/ui/Units.h"
#include "runtime/value/Format.h"

#include <QPainter>
#include <qdrawutil.h>
#include <algorithm>

namespace vr::control {

namespace {

// Paints a data view's bands into its viewport, live or from a frozen picture. Without a frozen
// picture paint() goes to paintLive, which places and clips the bands; paintBand then walks the
// objects and paintObject picks the painter for each kind. Geometry, visibility and colours come
// from the view's private part, column texts from the store. Fonts are cached by object index and
// pictures by file, so reset() has to follow a change of the object list.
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

// White stands in when there is no definition or its colour is transparent.
QColor backgroundOf(const Definition *def)
{
    const QColor c = def ? toQColor(def->color.value) : QColor();
    return c.isValid() ? c : QColor(Qt::white);
}

} // namespace

ViewPainter::ViewPainter(DataView::Private &view) : d(view) {}

// The frozen picture is left alone, so a definition changed while redraw is off does not show
// before thaw().
void ViewPainter::reset()
{
    m_objects.clear();
    m_pictures.clear();
}

ViewPainter::ObjectCache &ViewPainter::cacheOf(int index) const
{
    // The first use after a reset makes room for all objects at once. The index must be one of the
    // definition's object list.
    if (index >= int(m_objects.size()))
        m_objects.resize(d.def()->objects.size());
    return m_objects[index];
}

void ViewPainter::freeze()
{
    QWidget *viewport = d.q->viewport();
    // A hidden or empty viewport has nothing to keep; with no earlier picture, painting then stays
    // live.
    if (!viewport->isVisible() || viewport->size().isEmpty())
        return;
    const qreal ratio = viewport->devicePixelRatioF();
    // The picture is made in device pixels, so it stays sharp: a viewport of 200 by 100 at ratio
    // 1.5 needs 300 by 150. With the ratio set on it, the painter still works in viewport pixels.
    QPixmap picture(viewport->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter p(&picture);
    // paintLive and not paint(), so a second freeze takes the present state and not the older
    // picture.
    paintLive(p, viewport->rect());
    p.end();
    m_frozen = std::move(picture);
}

void ViewPainter::thaw()
{
    // Only drops the picture; the caller has to ask for the repaint.
    m_frozen.reset();
}

void ViewPainter::paint(QPainter &p, const QRect &exposed)
{
    if (!m_frozen) {
        paintLive(p, exposed);
        return;
    }
    // A viewport grown since shows the view's background beyond the picture.
    p.fillRect(exposed, backgroundOf(d.def()));
    // The target is in viewport pixels, the source in device pixels: at ratio 2 an exposed 40 by
    // 30 at (10, 20) is read as 80 by 60 at (20, 40).
    p.drawPixmap(exposed.topLeft(), *m_frozen, QRectF(QPointF(exposed.topLeft()) * m_frozen->devicePixelRatio(),
                                                      QSizeF(exposed.size()) * m_frozen->devicePixelRatio()));
}

void ViewPainter::paintLive(QPainter &p, const QRect &exposed)
{
    const Definition *def = d.def();
    const QRect all = d.q->viewport()->rect();
    p.fillRect(exposed, backgroundOf(def));
    // A graph gets only the background here; its chart is drawn by GraphView.
    if (!def || def->presentation == Presentation::Graph)
        return;

    const int areaTop = d.detailAreaTop();
    const int areaBottom = d.detailAreaBottom();
    const QRect area(0, areaTop, all.width(), areaBottom - areaTop);
    p.save();
    p.setClipRect(area.intersected(exposed));
    const long first = d.q->firstVisibleRow();
    const long count = d.q->visibleRowCount();
    // A first visible row of 0 means there is none. Rows are counted from 1.
    for (long r = first; first > 0 && r < first + count; ++r)
        paintBand(p, Band::Detail, r, d.rowTop(r));
    const int sh = d.summaryHeight();
    const int st = d.summaryTop();
    if (sh > 0 && st < areaBottom && st + sh > areaTop)
        paintBand(p, Band::Summary, 0, st);
    // Drawn after the rows, so that no field covers it, and before restore(), so that the detail
    // area's clip still holds.
    paintCurrentRowMarker(p);
    p.restore();

    if (const int hh = d.headerHeight(); hh > 0) {
        p.save();
        p.setClipRect(QRect(0, 0, all.width(), hh).intersected(exposed));
        paintBand(p, Band::Header, 0, 0);
        p.restore();
    }
    if (const int fh = d.footerHeight(); fh > 0) {
        p.save();
        // areaBottom is exclusive, so it is also the first pixel row of the footer.
        p.setClipRect(QRect(0, areaBottom, all.width(), fh).intersected(exposed));
        paintBand(p, Band::Footer, 0, areaBottom);
        p.restore();
    }
}

void ViewPainter::paintCurrentRowMarker(QPainter &p)
{
    // A grid marks its current row while the view has the focus, so the user
    // sees where Up, Down and a click have taken them even where no column
    // can be typed in: a dotted frame round the row's fields, over the
    // row's colour, which stays as the row has it.
    const Definition *def = d.def();
    DataView *q = d.q;
    const long row = q->store()->getRow();
    if (!def || def->presentation != Presentation::Grid || row < 1 || row > q->store()->rowCount()
        || !q->isEnabled() || !d.hasFocusWithin())
        return;
    // The frame ends with the content, not with the viewport: content 500 wide, scrolled by 100 in
    // a viewport of 600, gives 400. Scrolled past its end, the width falls below 2 and nothing is
    // drawn.
    const int width = std::min(d.contentWidth - d.hOffset(), q->viewport()->width());
    const QRect r(0, d.rowTop(row), width, d.detailHeight());
    if (r.width() < 2 || r.height() < 2)
        return;
    p.save();
    p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// Needs a definition, which paintLive has checked. `row` is 0 for the bands that belong to no row.
// Later objects are painted over earlier ones.
void ViewPainter::paintBand(QPainter &p, Band band, long row, int top)
{
    const Definition *def = d.def();
    const QRect bandRect(0, top, d.q->viewport()->width(), d.bandHeight(band));
    const QColor fill = d.colorOf(def->band(band).color, row, QColor());
    if (fill.isValid())
        p.fillRect(bandRect, fill);
    p.save();
    // Intersected with the clip set by paintLive; replacing it would let a half scrolled row's
    // objects run into the header or footer.
    p.setClipRect(bandRect, Qt::IntersectClip);
    for (int i = 0; i < int(def->objects.size()); ++i) {
        const Object &o = def->objects[i];
        if (o.band != band || !d.isObjectVisible(o, row))
            continue;
        paintObject(p, i, o, row, top, bandRect);
    }
    // The lines come after the objects, or the fields' backgrounds would cover them.
    if (def->presentation == Presentation::Grid && def->grid.lines && band == Band::Detail)
        paintGridLines(p, row, top, bandRect);
    p.restore();
}

void ViewPainter::paintGridLines(QPainter &p, long row, int top, const QRect &bandRect)
{
    // The right edge of each shown field and the row's bottom.
    p.setPen(QColor(128, 128, 128));
    for (const Object &o : d.def()->objects) {
        if (o.band != Band::Detail || !(o.kind == ObjectKind::Column || o.kind == ObjectKind::Compute)
            || !d.isObjectVisible(o, row))
            continue;
        const QRect r = d.objectRectAt(o, top);
        p.drawLine(r.right(), bandRect.top(), r.right(), bandRect.bottom());
    }
    p.drawLine(bandRect.left(), bandRect.bottom(), bandRect.right(), bandRect.bottom());
}

void ViewPainter::paintObject(QPainter &p, int index, const Object &o, long row, int top, const QRect &bandRect)
{
    const QRect rect = d.objectRectAt(o, top);
    switch (o.kind) {
    case ObjectKind::Text:
    case ObjectKind::Column:
    case ObjectKind::Compute:
        paintField(p, index, o, row, rect, bandRect);
        return;
    case ObjectKind::Line:
        paintLine(p, o, row, top);
        return;
    case ObjectKind::Rectangle:
        paintRectangle(p, o, row, rect);
        return;
    case ObjectKind::Picture:
        paintPicture(p, o, rect);
        return;
    case ObjectKind::Graph:
        return;
    }
}

void ViewPainter::paintField(QPainter &p, int index, const Object &o, long row, const QRect &rect,
                             const QRect &bandRect)
{
    if (!o.backgroundTransparent) {
        const QColor bg = d.colorOf(o.background, row, QColor());
        if (bg.isValid())
            p.fillRect(rect, bg);
    }
    // The border comes before the test for empty text, so an empty field still shows its frame.
    paintBorder(p, o.border, rect);
    const QString text = shownText(o, row);
    if (text.isEmpty())
        return;
    ObjectCache &cache = cacheOf(index);
    if (!cache.font)
        cache.font = toQFont(o.font);
    p.save();
    p.setClipRect(rect.intersected(bandRect));
    p.setFont(*cache.font);
    p.setPen(d.colorOf(o.color, row, Qt::black));
    // One pixel is kept free at the left and right. The object decides the horizontal alignment
    // only; vertically the text is centred.
    p.drawText(rect.adjusted(1, 0, -1, 0), int(toQtAlignment(o.alignment) | Qt::AlignVCenter | Qt::TextSingleLine),
               text);
    p.restore();
}

void ViewPainter::paintBorder(QPainter &p, Border border, const QRect &rect)
{
    switch (border) {
    case Border::Box:
        p.setPen(Qt::black);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        break;
    case Border::Shadow:
        p.setPen(Qt::black);
        // In a rectangle of 10 by 10 the frame covers pixels 0 to 8, and the shadow runs along
        // pixel 9 from 2 to 9.
        p.drawRect(rect.adjusted(0, 0, -2, -2));
        p.drawLine(rect.left() + 2, rect.bottom(), rect.right(), rect.bottom());
        p.drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom());
        break;
    case Border::Lowered:
        qDrawShadePanel(&p, rect, d.q->palette(), true, 1);
        break;
    case Border::Raised:
    case Border::Resize:
        qDrawShadePanel(&p, rect, d.q->palette(), false, 1);
        break;
    case Border::Underline:
        p.setPen(Qt::black);
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    case Border::None:
        break;
    }
}

void ViewPainter::paintLine(QPainter &p, const Object &o, long row, int top)
{
    QPen pen(d.colorOf(o.pen.color, row, Qt::black));
    // A width that converts to 0 pixels is still drawn with 1.
    pen.setWidth(std::max(1, Units::toPixelsX(o.pen.width)));
    pen.setStyle(toPenStyle(o.pen.style));
    p.setPen(pen);
    // A line is placed by its own end points and not by objectRectAt, so the scroll offset is
    // taken off here.
    const int h = d.hOffset();
    p.drawLine(QPoint(Units::toPixelsX(o.x1) - h, top + Units::toPixelsY(o.y1)),
               QPoint(Units::toPixelsX(o.x2) - h, top + Units::toPixelsY(o.y2)));
}

void ViewPainter::paintRectangle(QPainter &p, const Object &o, long row, const QRect &rect)
{
    QPen pen(d.colorOf(o.pen.color, row, Qt::black));
    pen.setWidth(std::max(1, Units::toPixelsX(o.pen.width)));
    pen.setStyle(toPenStyle(o.pen.style));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(o.brush.solid ? QBrush(d.colorOf(o.brush.color, row, Qt::white)) : QBrush(Qt::NoBrush));
    // The pen is centred on the outline, so the outline moves in by half its width. A rectangle
    // 100 wide with a pen of 4 is drawn from 2 to 97, and its stroke fills 0 to 99.
    const int inset = pen.width() / 2;
    p.drawRect(rect.adjusted(inset, inset, -inset - 1, -inset - 1));
    // The objects of a band share one painter; a brush left set would fill the next box border and
    // hide the background under it.
    p.setBrush(Qt::NoBrush);
}

void ViewPainter::paintPicture(QPainter &p, const Object &o, const QRect &rect)
{
    const QPixmap pix = pictureFor(o.file);
    if (pix.isNull())
        return;
    // An object without a size shows the picture in its own size at the corner; otherwise it is
    // stretched to the rectangle, whatever its proportions.
    if (rect.isEmpty())
        p.drawPixmap(rect.topLeft(), pix);
    else
        p.drawPixmap(rect, pix);
}

QPixmap ViewPainter::pictureFor(const QString &file)
{
    auto it = m_pictures.find(file);
    // A null picture is kept as well, so its file is not asked for again on each paint until
    // reset().
    if (it == m_pictures.end())
        it = m_pictures.insert(file, vr::picture(file));
    return *it;
}

QString ViewPainter::shownText(const Object &o, long row) const
{
    DataStore *store = d.q->store();
    const long rows = store->rowCount();
    switch (o.kind) {
    case ObjectKind::Text:
        return o.text;
    case ObjectKind::Column: {
        if (row < 1 || row > rows)
            return QString();
        // The store answers the shown text: code tables, passwords, masks
        // and display formats are its rules, read the same by every reader.
        return store->displayText(row, o.column.isEmpty() ? o.name : o.column);
    }
    case ObjectKind::Compute: {
        // Outside the detail band a computed field is read on the first row;
        // "for all" sums are the same on every row.
        const long r = row > 0 ? row : (rows > 0 ? 1 : 0);
        if (r >= 1)
            return store->displayText(r, o.name);
        // No row shown: a total still shows (a sum of nothing is 0).
        if (o.band == Band::Detail)
            return QString();
        // The store has no row to give a text for, so the object's format is applied here.
        return Format(o.format).apply(evaluateWithoutRows(o));
    }
    default:
        return QString();
    }
}

Value ViewPainter::evaluateWithoutRows(const Object &o) const
{
    if (o.expression.isEmpty())
        return Value();
    // The store compiles the expression once and keeps it.
    return d.q->store()->evaluateWithoutRow(o.expression);
}

} // namespace vr::control
