// SPDX-License-Identifier: MIT
#include "runtime/ui/Units.h"

#include <QRect>
#include <QWidget>
#include <cmath>

namespace vr {

namespace {
// Converts between layout units and pixels by exact integer ratios, 7/32 across and 1/4 down, and
// place() applies them to a widget.
int roundDiv(long long num, long long den)
{
    // Round half away from zero, also for negative positions.
    if (num >= 0)
        return static_cast<int>((2 * num + den) / (2 * den));
    // Integer division truncates toward zero, so the magnitude is rounded and then negated: -5/2
    // gives (10 + 2) / 4 = 3, hence -3.
    return -static_cast<int>((-2 * num + den) / (2 * den));
}
} // namespace

int Units::toPixelsX(int units) { return roundDiv(7LL * units, 32); }
int Units::toPixelsY(int units) { return roundDiv(units, 4); }
int Units::fromPixelsX(int pixels) { return roundDiv(32LL * pixels, 7); }
int Units::fromPixelsY(int pixels) { return 4 * pixels; }

void place(QWidget *widget, int x, int y, int w, int h)
{
    // Position and size round separately: x = 2 and w = 2 both give 0 pixels, though 4 units give
    // 1.
    widget->setGeometry(Units::toPixelsX(x), Units::toPixelsY(y), Units::toPixelsX(w), Units::toPixelsY(h));
}

void place(QWidget *widget, const QRect &units)
{
    place(widget, units.x(), units.y(), units.width(), units.height());
}

} // namespace vr
