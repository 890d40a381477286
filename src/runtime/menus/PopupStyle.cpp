// SPDX-License-Identifier: MIT
#include "runtime/menus/PopupStyle.h"

#include "runtime/menus/NativeMenu.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace vr::menus {

namespace {

using namespace vr::gdi;

// Gives the native popups their look by painting through GDI-style calls on a device context made
// over Qt's painter. Qt asks the style for metrics, sizes and painting; requests for a PopupMenu
// are answered here and those for other widgets go on to the proxied style. Item sizes and item
// painting pass to the popup itself, which decides between the owner's drawing and the plain
// drawing. The plain functions at the end share one layout, so a width reckoned in plainItemSize
// has to match the offsets used in drawPlainItem and drawSubmenuArrow.
constexpr int kFrame = 3;
// Indices for GetSysColor and GetSysColorBrush, not colours: they are looked up at each paint, so
// nothing here caches a system colour.
constexpr int kMenuColor = 4;
constexpr int kMenuText = 7;
constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kShadow = 16;
constexpr int kLight = 20;

int checkWidth()
{
    return GetSystemMetrics(MetricMenuCheckWidth);
}

// Measures on the screen's device context, so no painter is needed while a menu is still being
// laid out. The context has to be released on the way out.
int textWidth(const QString &text)
{
    const Handle dc = GetDC(0);
    Size size;
    GetTextExtentPoint32A(dc, text, -1, &size);
    ReleaseDC(0, dc);
    return size.cx;
}

// Vertical runs of one pixel's width, from (x + i, top(i)) down `height(i)`.
template <typename Top, typename Height>
void columns(Handle hdc, int x, int count, ColorRef color, Top top, Height height)
{
    // The old pen goes back before the new one is deleted, as a pen must not be deleted while it
    // is selected.
    const Handle pen = CreatePen(PenSolid, 0, color);
    const Handle old = SelectObject(hdc, pen);
    for (int i = 0; i < count; ++i) {
        MoveToEx(hdc, x + i, top(i), nullptr);
        // LineTo leaves out its end point, so exactly height(i) pixels are painted: top 5 and
        // height 3 give rows 5, 6 and 7.
        LineTo(hdc, x + i, top(i) + height(i));
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

// The brush belongs to the system and is not deleted. The rectangle's right and bottom edges are
// not painted.
void fillWith(Handle hdc, const Rect &r, int colorIndex)
{
    FillRect(hdc, &r, GetSysColorBrush(colorIndex));
}

class PopupStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (qobject_cast<const PopupMenu *>(widget) && (element == PE_PanelMenu || element == PE_FrameMenu)) {
            const Handle hdc = createDC(painter, QPoint(0, 0));
            // Rect's right and bottom lie one past the last pixel, while QRect::right() is the
            // last pixel itself; hence left plus width. A rectangle at 0 with width 100 gets right
            // 100, where QRect::right() would give 99.
            Rect r{option->rect.left(), option->rect.top(), option->rect.left() + option->rect.width(),
                   option->rect.top() + option->rect.height()};
            if (element == PE_PanelMenu) {
                fillWith(hdc, r, kMenuColor);
            } else {
                DrawEdge(hdc, &r, RaisedOuter | RaisedInner, SideLeft | SideTop | SideRight | SideBottom);
                const int w = r.right - r.left;
                const int h = r.bottom - r.top;
                // The edge takes the outer two pixels and these four strips the third, which
                // together make up kFrame. In a popup 100 wide and 60 high the top strip covers x
                // 2 to 97 in row 2, the bottom one row 57.
                const Rect ring[] = {{r.left + 2, r.top + 2, r.right - 2, r.top + 3},
                                     {r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 2},
                                     {r.left + 2, r.top + 2, r.left + 3, r.bottom - 2},
                                     {r.right - 3, r.top + 2, r.right - 2, r.bottom - 2}};
                // At 4 pixels or less the strips would be empty or turned inside out.
                if (w > 4 && h > 4)
                    for (const Rect &side : ring)
                        fillWith(hdc, side, kMenuColor);
            }
            DeleteDC(hdc);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (auto *menu = qobject_cast<const PopupMenu *>(widget)) {
            const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            const auto *action = qobject_cast<const QAction *>(option->styleObject);
            if (element == CE_MenuItem && item && action) {
                // The style interface hands over a const widget, but paintItem changes the popup,
                // so the const is cast away here. An option without an action as its style object
                // falls through to Qt's drawing.
                const_cast<PopupMenu *>(menu)->paintItem(action, *item, painter);
                return;
            }
            if (element == CE_MenuEmptyArea) {
                const Handle hdc = createDC(painter, QPoint(0, 0));
                const Rect r{option->rect.left(), option->rect.top(), option->rect.left() + option->rect.width(),
                             option->rect.top() + option->rect.height()};
                fillWith(hdc, r, kMenuColor);
                DeleteDC(hdc);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (const auto *menu = qobject_cast<const PopupMenu *>(widget)) {
            const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            const auto *action = qobject_cast<const QAction *>(option->styleObject);
            // Qt's proposed size is ignored. The plain size is always worked out and passed along,
            // and itemSize picks it or the measured one.
            if (type == CT_MenuItem && item && action)
                return menu->itemSize(
                    action, plainItemSize(itemText(action), action->isSeparator(), action->menu<QMenu *>()));
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (qobject_cast<const PopupMenu *>(widget)) {
            // The panel width keeps the items clear of the painted frame; the zero margins let
            // them reach right up to it.
            switch (metric) {
            case PM_MenuPanelWidth:
                return kFrame;
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuDesktopFrameWidth:
                return 0;
            default:
                break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QStyle *popupStyle()
{
    // The application owns the style and deletes it at its end. The QPointer then turns null, so a
    // call under a later application makes a new style instead of using a dead one.
    static QPointer<PopupStyle> style;
    if (!style) {
        style = new PopupStyle;
        style->setParent(qApp);
    }
    return style;
}

QSize plainItemSize(const QString &text, bool separator, bool submenu)
{
    // Width 0 lets the other items set the popup's width.
    if (separator)
        return QSize(0, GetSystemMetrics(MetricMenuHeight) / 2);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const int check = checkWidth();
    // One check-mark column plus 4 pixels stand on each side of the text. With a column of 13, a
    // name of 40 and a shortcut of 30, the width is 26 + 8 + 40 = 74, then 74 + 13 + 30 = 117, and
    // 130 with a submenu.
    int width = 2 * check + 8 + textWidth(tab < 0 ? text : text.left(tab));
    if (tab >= 0)
        width += check + textWidth(text.mid(tab + 1));
    if (submenu)
        width += check;
    return QSize(width, GetSystemMetrics(MetricMenuHeight));
}

void drawPlainItem(Handle hdc, const Rect &rect, const QString &text, bool separator, bool enabled, bool checked,
                   bool selected, bool submenu)
{
    if (separator) {
        fillWith(hdc, rect, kMenuColor);
        // Two rows make the groove: in a rectangle from 0 to 10 the dark line is row 4 and the
        // light one row 5.
        const int y = (rect.top + rect.bottom) / 2 - 1;
        fillWith(hdc, Rect{rect.left + 1, y, rect.right - 1, y + 1}, kShadow);
        fillWith(hdc, Rect{rect.left + 1, y + 1, rect.right - 1, y + 2}, kLight);
        return;
    }
    // A disabled item keeps the plain ground even when selected.
    const bool lit = selected && enabled;
    fillWith(hdc, rect, lit ? kHighlight : kMenuColor);
    SetBkMode(hdc, Transparent);
    const int check = checkWidth();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString name = tab < 0 ? text : text.left(tab);
    const QString shortcut = tab < 0 ? QString() : text.mid(tab + 1);
    const ColorRef ink = GetSysColor(lit ? kHighlightText : kMenuText);
    // Both texts share one rectangle, the name at its left and the shortcut at its right. The
    // offset moves the whole rectangle, for the second copy of a disabled item.
    const auto texts = [&](int dx, int dy) {
        Rect r{rect.left + check + 4 + dx, rect.top + dy, rect.right - check - 4 + dx, rect.bottom + dy};
        DrawTextA(hdc, name, -1, &r, TextLeft | TextVCenter | TextSingleLine);
        DrawTextA(hdc, shortcut, -1, &r, TextRight | TextVCenter | TextSingleLine);
    };
    if (enabled) {
        SetTextColor(hdc, ink);
        texts(0, 0);
    } else {
        // The light copy, one pixel down and right, must come first: the dark copy then covers it
        // except at the edges, which makes the text look engraved.
        SetTextColor(hdc, GetSysColor(kLight));
        texts(1, 1);
        SetTextColor(hdc, GetSysColor(kShadow));
        texts(0, 0);
    }
    if (checked) {
        // A tick, 7 pixels across, in the text colour.
        const int x = rect.left + (check - 7) / 2 + 2;
        const int y = (rect.top + rect.bottom) / 2 - 4;
        // The column tops run y+2, y+3, y+4, y+3, y+2, y+1, y: down for three columns, then up for
        // four, each 3 pixels high.
        columns(
            hdc, x, 7, enabled ? ink : GetSysColor(kShadow), [&](int i) { return i < 3 ? y + 2 + i : y + 6 - i; },
            [](int) { return 3; });
    }
    if (submenu)
        drawSubmenuArrow(hdc, rect, lit);
}

void drawSubmenuArrow(Handle hdc, const Rect &rect, bool selected)
{
    const int mid = (rect.top + rect.bottom) / 2;
    const int x = rect.right - checkWidth() + 2;
    // Four columns of 7, 5, 3 and 1 pixels starting at mid-3, mid-2, mid-1 and mid form a triangle
    // that points right, centred on mid. It stands inside the right-hand column that the texts
    // leave free.
    columns(
        hdc, x, 4, GetSysColor(selected ? kHighlightText : kMenuText), [&](int i) { return mid - 3 + i; },
        [](int i) { return 7 - 2 * i; });
}

} // namespace vr::menus
