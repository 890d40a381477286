// SPDX-License-Identifier: MIT
#include "runtime/ui/Metrics.h"

#include "runtime/ui/Units.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vr {

// Reports the mouse position and the primary screen's size, taking pixels from Qt and converting
// them with the Units function of the matching axis.
int pointerX(const QWidget *widget)
{
    // A pointer left of the widget gives a negative x here, before conversion.
    const QPoint p = widget ? widget->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    return Units::fromPixelsX(p.x());
}

int pointerY(const QWidget *widget)
{
    const QPoint p = widget ? widget->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    return Units::fromPixelsY(p.y());
}

namespace {
QRect screenRect(bool available)
{
    QScreen *s = QGuiApplication::primaryScreen();
    // With no screen the null rectangle makes width and height 0 pixels.
    if (!s)
        return QRect();
    return available ? s->availableGeometry() : s->geometry();
}
} // namespace

int screenWidth(bool available) { return Units::fromPixelsX(screenRect(available).width()); }
int screenHeight(bool available) { return Units::fromPixelsY(screenRect(available).height()); }

} // namespace vr
