// SPDX-License-Identifier: MIT
// The system's colours, metrics and fonts: one fixed table, the same on
// every machine, so that what the menus paint is exact and does not follow
// the desktop's theme.
//
// Source: the classic desktop's "Windows Standard" colour scheme and its
// metrics at 96 dots per inch with small fonts, the look the menu renderer's
// own colours and positions were chosen against; the fonts are those of the
// Chinese edition of that desktop (宋体, 12 pixels, also the menu font),
// served here by AR PL UMing (see the font substitutions of the UI runtime).
#include "runtime/gdi/Gdi.h"

#include "runtime/gdi/GdiObjects.h"

#include <QStringList>
#include <iterator>

namespace vr::gdi {

namespace {

// Colours by system colour index.
constexpr ColorRef kColors[] = {
    rgb(212, 208, 200), //  0 scroll bar
    rgb(58, 110, 165),  //  1 desktop background
    rgb(10, 36, 106),   //  2 active caption
    rgb(128, 128, 128), //  3 inactive caption
    rgb(212, 208, 200), //  4 menu
    rgb(255, 255, 255), //  5 window
    rgb(0, 0, 0),       //  6 window frame
    rgb(0, 0, 0),       //  7 menu text
    rgb(0, 0, 0),       //  8 window text
    rgb(255, 255, 255), //  9 caption text
    rgb(212, 208, 200), // 10 active border
    rgb(212, 208, 200), // 11 inactive border
    rgb(128, 128, 128), // 12 application workspace
    rgb(10, 36, 106),   // 13 highlight
    rgb(255, 255, 255), // 14 highlight text
    rgb(212, 208, 200), // 15 button face
    rgb(128, 128, 128), // 16 button shadow
    rgb(128, 128, 128), // 17 grey text
    rgb(0, 0, 0),       // 18 button text
    rgb(212, 208, 200), // 19 inactive caption text
    rgb(255, 255, 255), // 20 button highlight
    rgb(64, 64, 64),    // 21 3-D dark shadow
    rgb(212, 208, 200), // 22 3-D light
    rgb(0, 0, 0),       // 23 info-tip text
    rgb(255, 255, 225), // 24 info-tip background
};
constexpr int kColorCount = static_cast<int>(std::size(kColors));

// Metrics by index.
struct Metric {
    int index;
    int value;
};
constexpr Metric kMetrics[] = {
    {MetricIconWidth, 32},
    {MetricIconHeight, 32},
    {MetricMenuHeight, 19},
    {MetricMenuCheckWidth, 13},
};

constexpr Handle kSystemBrushBase = 0x200;

} // namespace

namespace detail {

QFont systemFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
    f.setPixelSize(12);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

Object *makeSystemBrush(Handle handle)
{
    if (handle < kSystemBrushBase || handle >= kSystemBrushBase + kColorCount)
        return nullptr;
    auto *b = new Brush;
    b->color = kColors[handle - kSystemBrushBase];
    return b;
}

} // namespace detail

ColorRef GetSysColor(int index)
{
    return (index >= 0 && index < kColorCount) ? kColors[index] : 0;
}

Handle GetSysColorBrush(int index)
{
    return (index >= 0 && index < kColorCount) ? kSystemBrushBase + static_cast<Handle>(index) : 0;
}

int GetSystemMetrics(int index)
{
    for (const Metric &m : kMetrics)
        if (m.index == index)
            return m.value;
    return 0;
}

} // namespace vr::gdi
