// SPDX-License-Identifier: MIT
#include "runtime/gdi/Gdi.h"

#include "runtime/gdi/GdiObjects.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <cmath>
#include <utility>

namespace vr::gdi {

namespace detail {

namespace {

// Fixed handles: stock objects at 0x100 + index, system colour brushes at
// 0x200 + colour index (SystemTable.cpp), the memory DC's first bitmap at
// 0x300. Made objects count up from 0x10000.
constexpr Handle kStockBase = 0x100;
constexpr Handle kDefaultBitmap = 0x300;
// Also the dividing line between the two kinds of handle: find() makes objects on demand only
// below it, and isFixed() goes by it alone.
constexpr Handle kFirstMade = 0x10000;

// Owns its objects through raw pointers. Those in `made` go when remove() deletes them; those in
// `fixed` are made at first use and stay.
struct Table {
    QHash<Handle, Object *> made;
    QHash<Handle, Object *> fixed;
    // Only counts up, and remove() gives no number back, so a stale handle finds nothing rather
    // than a newer object.
    Handle next = kFirstMade;
    // Objects in `made`, counted by the numeric value of their ObjectKind; a kind added to the
    // enum must keep a value from 0 to 7.
    int live[8] = {};
};

// The table lives as long as the process: fonts and images must not be
// torn down after the application object.
Table &table()
{
    static Table *t = new Table;
    return *t;
}

int kindIndex(ObjectKind k)
{
    return static_cast<int>(k);
}

// Makes the object behind a fixed handle, or answers null when the handle is not one of these,
// which lets find() go on to the system colour brushes. The caller takes over the new object.
Object *makeStock(Handle h)
{
    const auto brush = [](bool null, ColorRef c) {
        auto *b = new Brush;
        b->null = null;
        b->color = c;
        return b;
    };
    const auto pen = [](int style, ColorRef c) {
        auto *p = new Pen;
        p->style = style;
        p->color = c;
        return p;
    };
    if (h == kDefaultBitmap) {
        auto *bitmap = new Picture(ObjectKind::Bitmap);
        // A single black pixel, shared by the memory DCs that have no other bitmap selected,
        // because find() keeps one object per fixed handle.
        bitmap->image = QImage(1, 1, QImage::Format_RGB32);
        bitmap->image.fill(Qt::black);
        return bitmap;
    }
    // Bounds the handle before the subtraction below, so that the switch sees an index from 0 to
    // SystemFont; unused indexes in between end in the default case. The bitmap's handle has to be
    // answered before this test.
    if (h < kStockBase || h > kStockBase + SystemFont)
        return nullptr;
    switch (static_cast<int>(h - kStockBase)) {
    case WhiteBrush: return brush(false, rgb(255, 255, 255));
    case LightGrayBrush: return brush(false, rgb(192, 192, 192));
    case GrayBrush: return brush(false, rgb(128, 128, 128));
    case DarkGrayBrush: return brush(false, rgb(64, 64, 64));
    case BlackBrush: return brush(false, rgb(0, 0, 0));
    case NullBrush: return brush(true, 0);
    case WhitePen: return pen(PenSolid, rgb(255, 255, 255));
    case BlackPen: return pen(PenSolid, rgb(0, 0, 0));
    case NullPen: return pen(PenNull, 0);
    case SystemFont: {
        auto *f = new Font;
        f->font = systemFont();
        return f;
    }
    default:
        return nullptr;
    }
}

} // namespace

// Takes ownership of the object, which must not be null, and keeps it until remove() is called
// with its handle and kind. The first handle given out is 0x10000.
Handle add(std::unique_ptr<Object> object)
{
    Table &t = table();
    const Handle h = t.next++;
    // The kind has to be read before release() empties the pointer.
    ++t.live[kindIndex(object->kind)];
    t.made.insert(h, object.release());
    return h;
}

// Looks among the made objects first, then among the fixed ones, making a fixed object the first
// time it is asked for. A handle of another kind gives null: a brush's handle asked for as a Pen
// finds nothing, though a fixed brush has then been made and kept all the same.
Object *find(Handle handle, ObjectKind kind)
{
    if (handle == 0)
        return nullptr;
    Table &t = table();
    Object *o = t.made.value(handle);
    if (!o && handle < kFirstMade) {
        o = t.fixed.value(handle);
        if (!o) {
            o = makeStock(handle);
            if (!o)
                o = makeSystemBrush(handle);
            if (o)
                t.fixed.insert(handle, o);
        }
    }
    return (o && o->kind == kind) ? o : nullptr;
}

// Tries the four kinds that can be selected into a DC. A DC's own handle gives null here, so
// SelectObject() refuses it.
Object *findAny(Handle handle)
{
    for (ObjectKind k : {ObjectKind::Pen, ObjectKind::Brush, ObjectKind::Font, ObjectKind::Bitmap})
        if (Object *o = find(handle, k))
            return o;
    return nullptr;
}

// Looks in `made` only, so stock objects and system brushes cannot be deleted through it. A handle
// of another kind is left alone and answers false.
bool remove(Handle handle, ObjectKind kind)
{
    Table &t = table();
    const auto it = t.made.find(handle);
    if (it == t.made.end() || it.value()->kind != kind)
        return false;
    // Read before erase(), which makes the iterator invalid. The entry goes before the object, so
    // a destructor runs when its handle no longer finds anything.
    Object *o = it.value();
    t.made.erase(it);
    --t.live[kindIndex(kind)];
    delete o;
    return true;
}

// Judges by the number alone: true also for a low handle that has no object, which is why
// DeleteObject() looks the object up as well.
bool isFixed(Handle handle)
{
    return handle != 0 && handle < kFirstMade;
}

// Red is in the lowest byte, then green, then blue: 0xFF8000 is red 0, green 128, blue 255. Bits
// above the 24 are ignored.
QColor toQColor(ColorRef c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

ColorRef fromQColor(const QColor &c)
{
    return rgb(c.red(), c.green(), c.blue());
}

Handle defaultBitmap()
{
    return kDefaultBitmap;
}

// Gives whole, unblended pixels, which the shapes here count on as they are built from one-pixel
// rectangles. createDC() calls it after save(), so the owner of the painter gets the earlier hints
// back.
void preparePainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Matches the save() in createDC(). The painter must still be active when the DC is deleted, and
// saves made on it meanwhile must have been restored, or this would undo the wrong one.
DeviceContext::~DeviceContext()
{
    if (painter)
        painter->restore();
}

// A memory DC's bitmap is looked up by handle at each call, so one deleted while selected gives
// null instead of a dangling pointer. The answer is good only as long as the bitmap or image
// itself.
QImage *surfaceOf(DeviceContext &dc)
{
    if (dc.memory) {
        auto *bitmap = find<Picture>(dc.bitmap, ObjectKind::Bitmap);
        return bitmap ? &bitmap->image : nullptr;
    }
    return dc.surface;
}

} // namespace detail

using namespace detail;

namespace {

DeviceContext *dcOf(Handle h)
{
    return find<DeviceContext>(h, ObjectKind::DeviceContext);
}

// Fills the slots with stock objects, so that the first SelectObject() has a handle to give back.
// Only a memory DC gets a bitmap, as only there can one be selected.
Handle newDC(std::unique_ptr<DeviceContext> dc)
{
    dc->pen = GetStockObject(BlackPen);
    dc->brush = GetStockObject(WhiteBrush);
    dc->font = GetStockObject(SystemFont);
    if (dc->memory)
        dc->bitmap = defaultBitmap();
    return add(std::move(dc));
}

// Null means that no outline is drawn: either the null pen is selected, or the selected pen was
// deleted and its handle finds nothing any more.
Pen *penOf(const DeviceContext &dc)
{
    Pen *p = find<Pen>(dc.pen, ObjectKind::Pen);
    return (p && p->style != PenNull) ? p : nullptr;
}

Brush *brushOf(const DeviceContext &dc)
{
    Brush *b = find<Brush>(dc.brush, ObjectKind::Brush);
    return (b && !b->null) ? b : nullptr;
}

// Text needs some font, so a deleted one is replaced by the system font.
QFont fontOf(const DeviceContext &dc)
{
    const Font *f = find<Font>(dc.font, ObjectKind::Font);
    return f ? f->font : systemFont();
}

// A shape given row by row: the columns [first, last) of each row from top.
struct Spans {
    int top = 0;
    QList<std::pair<int, int>> rows;
};

// Fills the shape with the brush and draws its outline (the pixels of the
// shape next to a pixel outside it) with the pen; either may be missing.
void fillShape(QPainter &p, const Spans &s, const Pen *pen, const Brush *brush)
{
    const int n = static_cast<int>(s.rows.size());
    // False above the first row and below the last, which makes these two rows outline over their
    // whole width.
    const auto inside = [&](int row, int x) {
        return row >= 0 && row < n && x >= s.rows[row].first && x < s.rows[row].second;
    };
    const QColor penColor = pen ? toQColor(pen->color) : QColor();
    const QColor brushColor = brush ? toQColor(brush->color) : QColor();
    for (int row = 0; row < n; ++row) {
        const auto [first, last] = s.rows[row];
        const int y = s.top + row;
        for (int x = first; x < last; ++x) {
            // For columns 0 to 3 and rows 0 to 2, rows 0 and 2 are all edge; in row 1 columns 0
            // and 3 are edge, and 1 and 2 are filled as one run.
            const bool edge = x == first || x == last - 1 || !inside(row - 1, x) || !inside(row + 1, x);
            // Without a pen the edge pixels stay unpainted; the brush does not spread over them.
            if (edge && pen) {
                p.fillRect(QRect(x, y, 1, 1), penColor);
            } else if (!edge && brush) {
                // Interior runs are filled at once.
                int end = x + 1;
                // Stops short of last - 1, which is always an edge pixel.
                while (end < last - 1 && inside(row - 1, end) && inside(row + 1, end))
                    ++end;
                p.fillRect(QRect(x, y, end - x, 1), brushColor);
                // The loop's ++x then goes on at `end`, the first pixel not yet looked at.
                x = end - 1;
            }
        }
    }
}

// Accepts the corners in any order; right and bottom lie outside the shape. Width and height are
// those of the corner ellipse, and zero for either gives the plain rectangle that Rectangle()
// draws.
Spans roundedSpans(int left, int top, int right, int bottom, int width, int height)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    Spans s;
    s.top = top;
    const int w = right - left;
    const int h = bottom - top;
    // Halves the ellipse to a radius and holds it to half the shape, so that the insets from both
    // sides cannot cross: width 10 on a shape 6 wide gives 3.
    const int rx = std::min(std::max(width, 0) / 2, w / 2);
    const int ry = std::min(std::max(height, 0) / 2, h / 2);
    for (int row = 0; row < h; ++row) {
        int inset = 0;
        // Distance to the nearer of top and bottom, so that both ends are rounded alike.
        const int fromEdge = std::min(row, h - 1 - row);
        if (rx > 0 && ry > 0 && fromEdge < ry) {
            // Measures at the middle of the pixel row, hence the 0.5. With rx and ry 4, row 0 has
            // v = 0.875 and a half width of 1.94, rounded to 2, so the inset is 2; rows 1, 2 and 3
            // get 1, 0 and 0.
            const double v = (ry - fromEdge - 0.5) / ry;
            inset = rx - static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - v * v))));
        }
        s.rows.append({left + inset, right - inset});
    }
    return s;
}

// The points of a line from (x0, y0) to (x1, y1), the end point left out.
void drawLine(QPainter &p, int x0, int y0, int x1, int y1, const QColor &c)
{
    // Going left, the run starts at x1 + 1 to leave out the end point: from 5 to 2 it paints 3, 4
    // and 5. Two equal points paint nothing.
    if (y0 == y1) {
        if (x1 > x0)
            p.fillRect(QRect(x0, y0, x1 - x0, 1), c);
        else if (x1 < x0)
            p.fillRect(QRect(x1 + 1, y0, x0 - x1, 1), c);
        return;
    }
    if (x0 == x1) {
        if (y1 > y0)
            p.fillRect(QRect(x0, y0, 1, y1 - y0), c);
        else
            p.fillRect(QRect(x0, y1 + 1, 1, y0 - y1), c);
        return;
    }
    // Bresenham's algorithm, with dy kept negative. From (0, 0) to (3, 1) err starts at 2 and the
    // points are (0, 0), (1, 0) and (2, 1); the loop ends on reaching (3, 1), unpainted.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        p.fillRect(QRect(x, y, 1, 1), c);
        // Taken once, before err changes, so that both tests judge the same point; a diagonal step
        // passes both.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The part of `text` that `byteCount` bytes of the system's code page hold.
QString leftBytes(const QString &text, int byteCount)
{
    // A negative count stands for the whole text.
    if (byteCount < 0)
        return text;
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // Counts one byte below 0x80 and two for anything else, a surrogate pair included, without
        // encoding the text. A character that does not fit whole is left out: "aéb" gives "aé" for
        // 3 bytes and "a" for 2.
        const int n = text.at(i).unicode() < 0x80 ? 1 : 2;
        if (bytes + n > byteCount)
            break;
        bytes += n;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

// A line as shown: "&" marks the next character (underlined), "&&" is "&".
struct ShownLine {
    QString text;
    // Index into `text` of the character to underline, -1 for none.
    int underline = -1;
};

// "&File" gives "File" with underline 0, and "A&&B" gives "A&B" with none. Of several marks the
// last one counts, and a single "&" at the end is dropped.
ShownLine withoutPrefix(const QString &line)
{
    ShownLine out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('&')) {
                out.text += c;
                ++i;
            } else if (i + 1 < line.size()) {
                // The marked character is appended in the next round, so its index is the present
                // length.
                out.underline = static_cast<int>(out.text.size());
            }
            continue;
        }
        out.text += c;
    }
    return out;
}

} // namespace

QColor toColor(ColorRef c)
{
    return toQColor(c);
}

// Counts what add() took in and remove() has not yet deleted; fixed objects are not in it.
int liveObjects(ObjectKind kind)
{
    return table().live[kindIndex(kind)];
}

// Borrows the painter, which must outlive the DC. save() has to come before the translation and
// the hints, so that the DC's destructor takes back both.
Handle createDC(QPainter *painter, const QPoint &origin)
{
    if (!painter)
        return 0;
    auto dc = std::make_unique<DeviceContext>();
    painter->save();
    painter->translate(origin);
    preparePainter(*painter);
    dc->painter = painter;
    return newDC(std::move(dc));
}

// Borrows the image: it stays the caller's and must outlive the DC.
Handle createImageDC(QImage *image)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = image;
    return newDC(std::move(dc));
}

// Only "DISPLAY", in any case, is accepted. The DC is given neither painter nor image; measuring
// text works regardless, since it needs only the font.
Handle CreateDCA(const QString &driver, const QString &, const QString &, const void *)
{
    if (driver.compare(QLatin1String("DISPLAY"), Qt::CaseInsensitive) != 0)
        return 0;
    return newDC(std::make_unique<DeviceContext>());
}

// Handle 0 is allowed, any other must be a DC; nothing is copied from it. Until a bitmap is
// selected the new DC has the one-pixel default.
Handle CreateCompatibleDC(Handle dc)
{
    if (dc != 0 && !dcOf(dc))
        return 0;
    auto memory = std::make_unique<DeviceContext>();
    memory->memory = true;
    return newDC(std::move(memory));
}

// Objects still selected are not deleted with the DC, which holds only their handles.
bool DeleteDC(Handle dc)
{
    return remove(dc, ObjectKind::DeviceContext);
}

// Every call makes a new DC, whatever the window, so each one needs its own ReleaseDC().
Handle GetDC(Handle)
{
    return newDC(std::make_unique<DeviceContext>());
}

int ReleaseDC(Handle, Handle dc)
{
    return DeleteDC(dc) ? 1 : 0;
}

Handle GetStockObject(int index)
{
    const Handle h = kStockBase + static_cast<Handle>(index);
    return (index >= 0 && findAny(h)) ? h : 0;
}

// The width is ignored, and any style but PenNull becomes solid: lines and outlines here are one
// pixel wide.
Handle CreatePen(int style, int, ColorRef color)
{
    auto pen = std::make_unique<Pen>();
    pen->style = style == PenNull ? PenNull : PenSolid;
    pen->color = color & 0xFFFFFF;
    return add(std::move(pen));
}

Handle CreateSolidBrush(ColorRef color)
{
    auto brush = std::make_unique<Brush>();
    brush->color = color & 0xFFFFFF;
    return add(std::move(brush));
}

// Answers the handle that was selected before, for the caller to put back later, or 0 when nothing
// was changed. The DC does not come to own the object.
Handle SelectObject(Handle dc, Handle object)
{
    DeviceContext *d = dcOf(dc);
    Object *o = findAny(object);
    if (!d || !o)
        return 0;
    Handle *slot = nullptr;
    switch (o->kind) {
    case ObjectKind::Pen: slot = &d->pen; break;
    case ObjectKind::Brush: slot = &d->brush; break;
    case ObjectKind::Font: slot = &d->font; break;
    case ObjectKind::Bitmap:
        if (!d->memory)
            return 0;
        slot = &d->bitmap;
        break;
    default:
        return 0;
    }
    return std::exchange(*slot, object);
}

bool DeleteObject(Handle object)
{
    // Deleting a fixed object succeeds without doing anything, as long as the handle has an
    // object.
    if (isFixed(object))
        return findAny(object) != nullptr;
    // remove() wants the right kind, so each is tried in turn. An object still selected in a DC
    // goes too; the DC then draws without that pen or brush, or with the system font.
    for (ObjectKind k : {ObjectKind::Pen, ObjectKind::Brush, ObjectKind::Font, ObjectKind::Bitmap})
        if (remove(object, k))
            return true;
    return false;
}

int FillRect(Handle dc, const Rect *rect, Handle brush)
{
    const Brush *b = find<Brush>(brush, ObjectKind::Brush);
    if (!rect || !b)
        return 0;
    // A null brush or an empty rectangle counts as success, before the DC is even looked up.
    if (b->null)
        return 1;
    // Puts swapped sides in order. QRect takes its second corner as part of the rectangle, hence
    // the - 1: left 10 and right 4 fill columns 4 to 9.
    const QRect r = QRect(QPoint(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom)),
                          QPoint(std::max(rect->left, rect->right) - 1, std::max(rect->top, rect->bottom) - 1));
    if (r.isEmpty())
        return 1;
    const QColor c = toQColor(b->color);
    return draw(dc, [&](QPainter &p, DeviceContext &) { p.fillRect(r, c); }) ? 1 : 0;
}

bool Rectangle(Handle dc, int left, int top, int right, int bottom)
{
    return draw(dc, [&](QPainter &p, DeviceContext &d) {
        fillShape(p, roundedSpans(left, top, right, bottom, 0, 0), penOf(d), brushOf(d));
    });
}

bool RoundRect(Handle dc, int left, int top, int right, int bottom, int width, int height)
{
    return draw(dc, [&](QPainter &p, DeviceContext &d) {
        fillShape(p, roundedSpans(left, top, right, bottom, width, height), penOf(d), brushOf(d));
    });
}

bool MoveToEx(Handle dc, int x, int y, Point *previous)
{
    DeviceContext *d = dcOf(dc);
    if (!d)
        return false;
    if (previous)
        *previous = Point{d->position.x(), d->position.y()};
    d->position = QPoint(x, y);
    return true;
}

bool LineTo(Handle dc, int x, int y)
{
    return draw(dc, [&](QPainter &p, DeviceContext &d) {
        if (const Pen *pen = penOf(d))
            drawLine(p, d.position.x(), d.position.y(), x, y, toQColor(pen->color));
        // Moves even when there is no pen to draw with. As drawLine() leaves out the end point,
        // the next LineTo() starts on it and no joint is painted twice.
        d.position = QPoint(x, y);
    });
}

bool DrawEdge(Handle dc, Rect *rect, unsigned edge, unsigned sides)
{
    if (!rect)
        return false;
    // From the outside in: the outer edge, then the inner one; each a ring
    // one pixel wide, light on the top and left, dark on the bottom and right
    // (the corners top-right and bottom-left belong to the dark side).
    struct Ring {
        unsigned raised, sunken;
        int raisedLight, raisedDark, sunkenLight, sunkenDark;
    };
    // The four numbers of each ring are indexes for GetSysColor(). Where both flags of a ring are
    // set, raised wins.
    const Ring rings[] = {{RaisedOuter, SunkenOuter, 22, 21, 16, 20}, {RaisedInner, SunkenInner, 20, 16, 21, 22}};
    // A copy to shrink ring by ring; the caller's rectangle is not changed.
    Rect r = *rect;
    return draw(dc, [&](QPainter &p, DeviceContext &) {
        for (const Ring &ring : rings) {
            int light = -1;
            int dark = -1;
            if (edge & ring.raised) {
                light = ring.raisedLight;
                dark = ring.raisedDark;
            } else if (edge & ring.sunken) {
                light = ring.sunkenLight;
                dark = ring.sunkenDark;
            } else {
                // A ring not asked for takes no room, so an inner edge alone lies on the
                // rectangle's border.
                continue;
            }
            const QColor lc = toQColor(GetSysColor(light));
            const QColor dk = toQColor(GetSysColor(dark));
            const int w = r.right - r.left;
            const int h = r.bottom - r.top;
            if (w <= 0 || h <= 0)
                return;
            if (sides & SideTop)
                p.fillRect(QRect(r.left, r.top, w - 1, 1), lc);
            if (sides & SideLeft)
                p.fillRect(QRect(r.left, r.top, 1, h - 1), lc);
            if (sides & SideBottom)
                p.fillRect(QRect(r.left, r.bottom - 1, w, 1), dk);
            if (sides & SideRight)
                p.fillRect(QRect(r.right - 1, r.top, 1, h), dk);
            // Only sides that were drawn move inwards. With all sides of a 10 by 10 rectangle at
            // 0, the outer ring covers rows and columns 0 and 9, the inner one 1 and 8.
            if (sides & SideLeft)
                ++r.left;
            if (sides & SideTop)
                ++r.top;
            if (sides & SideRight)
                --r.right;
            if (sides & SideBottom)
                --r.bottom;
        }
    });
}

int SetBkMode(Handle dc, int mode)
{
    DeviceContext *d = dcOf(dc);
    if (!d || (mode != Transparent && mode != Opaque))
        return 0;
    return std::exchange(d->backgroundMode, mode);
}

ColorRef SetTextColor(Handle dc, ColorRef color)
{
    DeviceContext *d = dcOf(dc);
    // Failure cannot be told by 0 here, since that is the colour black.
    if (!d)
        return kInvalidColor;
    return std::exchange(d->textColor, color & 0xFFFFFF);
}

int DrawTextA(Handle dc, const QString &text, int byteCount, Rect *rect, unsigned format)
{
    if (!rect)
        return 0;
    const QString shown = leftBytes(text, byteCount);
    if (shown.isEmpty())
        return 0;
    // Set inside the callback, so it stays 0 if draw() does not run it. It is the height of all
    // lines, also of those the clip cuts off.
    int drawnHeight = 0;
    const bool single = format & TextSingleLine;
    draw(dc, [&](QPainter &p, DeviceContext &d) {
        const QFont font = fontOf(d);
        const QFontMetrics fm(font);
        const QRect box(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
        QStringList lines;
        if (single)
            lines << QString(shown).remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        else
            lines = QString(shown).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        const int lineHeight = fm.height();
        drawnHeight = lineHeight * static_cast<int>(lines.size());
        int y = rect->top;
        // Vertical centring works for a single line only; text of several lines starts at the top.
        if (single && (format & TextVCenter))
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        p.save();
        // Intersecting keeps a clip the painter already has; the save() and restore() around it
        // end this one with the call.
        p.setClipRect(box, Qt::IntersectClip);
        p.setFont(font);
        for (const QString &raw : std::as_const(lines)) {
            const ShownLine line = withoutPrefix(raw);
            const int width = fm.horizontalAdvance(line.text);
            int x = rect->left;
            if (format & TextRight)
                x = rect->right - width;
            else if (format & TextCenter)
                x = rect->left + (rect->right - rect->left - width) / 2;
            if (d.backgroundMode == Opaque)
                p.fillRect(QRect(x, y, width, lineHeight), toQColor(d.backgroundColor));
            const QColor ink = toQColor(d.textColor);
            p.setPen(ink);
            p.drawText(QPoint(x, y + fm.ascent()), line.text);
            if (line.underline >= 0) {
                // The line starts after the width of the text before the mark: for "Sa&ve" after
                // "Sa", and it is as wide as "v".
                const int ux = x + fm.horizontalAdvance(line.text.left(line.underline));
                const int uw = fm.horizontalAdvance(line.text.mid(line.underline, 1));
                p.fillRect(QRect(ux, y + fm.ascent() + fm.underlinePos(), uw, 1), ink);
            }
            y += lineHeight;
        }
        p.restore();
    });
    return drawnHeight;
}

bool GetTextExtentPoint32A(Handle dc, const QString &text, int byteCount, Size *size)
{
    DeviceContext *d = dcOf(dc);
    if (!d || !size)
        return false;
    const QFontMetrics fm(fontOf(*d));
    QString printable = leftBytes(text, byteCount);
    const qsizetype all = printable.size();
    // Control characters are measured apart, each as one average width: "a", a tab and "b" give
    // the width of "ab" plus one average. A line feed is one of them, so the height is always one
    // line, and "&" counts as an ordinary character.
    printable.removeIf([](QChar c) { return c.unicode() < 0x20; });
    const int controls = static_cast<int>(all - printable.size());
    size->cx = fm.horizontalAdvance(printable) + controls * fm.averageCharWidth();
    size->cy = fm.height();
    return true;
}

ColorRef GetPixel(Handle dc, int x, int y)
{
    DeviceContext *d = dcOf(dc);
    if (!d)
        return kInvalidColor;
    const QImage *image = surfaceOf(*d);
    // valid() has to come first, as pixelColor() must not be asked for a point outside the image.
    if (!image || !image->valid(x, y))
        return kInvalidColor;
    return fromQColor(image->pixelColor(x, y));
}

} // namespace vr::gdi
