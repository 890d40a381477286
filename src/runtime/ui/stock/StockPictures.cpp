// SPDX-License-Identifier: MIT
#include "runtime/ui/stock/StockPictures.h"

#include "runtime/ui/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace vr {

namespace {

// Every picture is drawn on a 16 x 16 grid and rendered at twice that size,
// so that the toolbar's and the menus' smaller sizes still scale down cleanly.
constexpr int kSize = 32;

const QColor kInk(40, 40, 40);
const QColor kPaper(252, 252, 246);

// Widths are in grid units: render() doubles them, so the default pen is 2 pixels wide.
QPen ink(qreal width = 1.0)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Rules lines from 3 below the top, 2.5 apart, stopping short of the bottom: a sheet from 1.5 to
// 13.5 gets them at 4.5, 7, 9.5 and 12. The painter is left with the grey pen, so callers set
// their own for what follows.
void sheetOfPaper(QPainter &p, const QRectF &r)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void library(QPainter &p)
{
    const QColor spines[] = {QColor(176, 48, 48), QColor(40, 96, 168), QColor(48, 136, 72), QColor(200, 150, 40)};
    p.setPen(ink());
    for (int i = 0; i < 4; ++i) {
        p.setBrush(spines[i]);
        // Odd spines start 1 lower and are 1 shorter, so all four end at 13, where the shelf
        // begins.
        p.drawRect(QRectF(2.5 + i * 3, 3 + (i % 2), 2.6, 10 - (i % 2)));
    }
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(1, 13, 14, 2));
    p.setBrush(QColor(200, 60, 60));
    // Painted last, over the fourth spine, whose top 1.5 units stay visible.
    p.drawRect(QRectF(14.5 - 3.5, 5.5, 3, 7.5));
}

// `at` is the top centre of the head; the figure reaches 4 to each side and 10 down. The two
// curves meet at the neck, at.y() + 5, and closing the path draws the hem.
void person(QPainter &p, const QPointF &at, const QColor &coat)
{
    p.setPen(ink(0.8));
    p.setBrush(QColor(246, 210, 170));
    p.drawEllipse(QRectF(at.x() - 2.2, at.y(), 4.4, 4.4));
    p.setBrush(coat);
    QPainterPath body;
    body.moveTo(at.x() - 4, at.y() + 10);
    body.quadTo(at.x() - 4, at.y() + 5, at.x(), at.y() + 5);
    body.quadTo(at.x() + 4, at.y() + 5, at.x() + 4, at.y() + 10);
    body.closeSubpath();
    p.drawPath(body);
}

void people(QPainter &p)
{
    // The figure at the back goes first: the two share x from 6.5 to 9.5, and the later one covers
    // the earlier.
    person(p, QPointF(10.5, 2.5), QColor(60, 120, 190));
    person(p, QPointF(5.5, 4.5), QColor(200, 90, 50));
}

void parcel(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(QColor(214, 170, 110));
    p.drawRect(QRectF(2, 5, 12, 9));
    p.setBrush(QColor(232, 196, 140));
    // The lid's lower corners, (2, 5) and (14, 5), are the box's upper ones; move them together.
    QPolygonF lid({QPointF(2, 5), QPointF(4, 2), QPointF(12, 2), QPointF(14, 5)});
    p.drawPolygon(lid);
    p.setPen(QPen(QColor(170, 40, 40), 1.4));
    p.drawLine(QPointF(8, 2), QPointF(8, 14));
}

void insertSheet(QPainter &p)
{
    sheetOfPaper(p, QRectF(2, 1.5, 9, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 60));
    // The disc's centre is (11.5, 11.5), where the two white strokes cross.
    p.drawEllipse(QRectF(8, 8, 7, 7));
    p.setPen(QPen(Qt::white, 1.3));
    p.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 13.5));
    p.drawLine(QPointF(9.5, 11.5), QPointF(13.5, 11.5));
}

void inherit(QPainter &p)
{
    sheetOfPaper(p, QRectF(1.5, 1.5, 8, 10));
    sheetOfPaper(p, QRectF(6.5, 4.5, 8, 10));
    p.setPen(QPen(QColor(200, 80, 20), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow runs in the gap below the first sheet, which ends at 11.5, and left of the second,
    // which starts at 6.5.
    p.drawLine(QPointF(3, 13.5), QPointF(6, 13.5));
    p.drawLine(QPointF(4.8, 12.2), QPointF(6, 13.5));
    p.drawLine(QPointF(4.8, 14.8), QPointF(6, 13.5));
}

void calculator(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(QColor(90, 96, 110));
    p.drawRoundedRect(QRectF(3, 1, 10, 14), 1.2, 1.2);
    p.setBrush(QColor(190, 230, 190));
    p.drawRect(QRectF(4.5, 2.5, 7, 3));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Only the last key, bottom right, is orange.
            p.setBrush(c == 2 && r == 2 ? QColor(230, 120, 40) : QColor(235, 235, 235));
            p.drawRect(QRectF(4.5 + c * 2.5, 7 + r * 2.5, 1.8, 1.8));
        }
}

void barChart(QPainter &p)
{
    p.setPen(ink());
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
    p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
    const QColor bars[] = {QColor(40, 96, 168), QColor(176, 48, 48), QColor(48, 136, 72)};
    const qreal heights[] = {6, 10, 8};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // Subtracting the height puts each bar's foot on the axis at 14.5: height 10 starts at
        // 4.5.
        p.drawRect(QRectF(3.5 + i * 3.8, 14.5 - heights[i], 2.6, heights[i]));
    }
}

void lens(QPainter &p)
{
    sheetOfPaper(p, QRectF(1.5, 1.5, 10, 12));
    p.setPen(QPen(QColor(90, 60, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
    p.setPen(ink(1.2));
    // Alpha 200 of 255 lets the sheet's lines show faintly through the glass.
    p.setBrush(QColor(180, 220, 245, 200));
    p.drawEllipse(QRectF(5.5, 5.5, 6.5, 6.5));
}

void calendarPage(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(QColor(190, 40, 40));
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(3 + c * 2.8, 7 + r * 2.4, 1.6, 1.4));
    p.setPen(ink());
    // Both rings run from 1 to 4, across the page's top edge at 2.5, and are drawn last to lie
    // over the red band.
    p.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
    p.drawLine(QPointF(11.5, 1), QPointF(11.5, 4));
}

void programWindow(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(QColor(230, 236, 244));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(30, 70, 150));
    p.drawRect(QRectF(1.5, 2.5, 13, 2.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(11.5, 3.2, 1.6, 1.2));
}

struct Entry {
    const char *name;
    void (*draw)(QPainter &);
};

// The name is the key a picture is registered under; a new picture needs a drawing function and a
// row here.
const Entry kEntries[] = {
    {"CreateLibrary5!", library},   {"Custom026!", people},    {"CreateRuntime!", parcel},
    {"Insert!", insertSheet},       {"Inherit!", inherit},     {"Custom048!", calculator},
    {"Custom073!", barChart},       {"ViewPainter!", lens},    {"Custom023!", calendarPage},
    {"AppIcon!", programWindow},
};

QPixmap render(void (*draw)(QPainter &))
{
    // A QPixmap needs the GUI application object, so registration has to run after that is
    // created.
    QPixmap pix(kSize, kSize);
    // A new pixmap's content is undefined; the transparent fill also leaves the background open
    // around the drawing.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // 32 / 16 = 2, so grid point (14.5, 14.5) lands on pixel position (29, 29).
    p.scale(kSize / 16.0, kSize / 16.0);
    draw(p);
    return pix;
}

} // namespace

void registerStockPictures()
{
    for (const Entry &e : kEntries) {
        const QString name = QString::fromLatin1(e.name);
        // A name already registered keeps its picture, and nothing is rendered for it.
        if (!hasStockPicture(name))
            registerStockPicture(name, render(e.draw));
    }
}

} // namespace vr
