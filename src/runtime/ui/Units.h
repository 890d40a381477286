// SPDX-License-Identifier: MIT
#pragma once

class QRect;
class QWidget;

namespace vr {

// Layout units: positions and sizes of windows, controls and data-view
// objects. 32 units across are 7 pixels, 4 units down are 1 pixel (96 dpi).
// Conversions round to the nearest pixel (or unit).
struct Units {
    static int toPixelsX(int units);
    static int toPixelsY(int units);
    static int fromPixelsX(int pixels);
    static int fromPixelsY(int pixels);
};

// Places `widget` at (x, y) with size w x h, all in layout units, relative to
// its parent (absolute placement, no layout manager).
void place(QWidget *widget, int x, int y, int w, int h);
// The same with the place and size as one rectangle in layout units.
void place(QWidget *widget, const QRect &units);

} // namespace vr
