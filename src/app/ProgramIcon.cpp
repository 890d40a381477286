// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {
QPixmap drawn(int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are placed on a 32 by 32 grid, so one grid unit is half a pixel at size 16
    // and one and a half pixels at 48.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 74, 92));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    p.setBrush(QColor(248, 240, 222));
    p.drawRect(QRectF(7, 14, 18, 13));
    // Four stripes of 5.5 starting at x = 5 end at 27, two units beyond the wall on both sides.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? QColor(248, 240, 222) : QColor(232, 106, 82));
        p.drawRect(QRectF(5 + i * 5.5, 7, 5.5, 7));
    }
    p.setBrush(QColor(18, 74, 92));
    p.drawRect(QRectF(10, 18, 5, 9));
    p.setBrush(QColor(150, 205, 214));
    p.drawRect(QRectF(17, 17, 6, 5));
    return pix;
}
} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(drawn(size));
    return icon;
}
