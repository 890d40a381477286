// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

class QColor;
class QImage;
class QPainter;
class QPoint;

// A small drawing layer in the shape of the platform's graphics calls, as the
// menu renderer makes them: device contexts, pens, brushes, fonts, bitmaps,
// icons and image lists behind 32-bit handles, drawing over QPainter.
//
// Pixels are exact: nothing is antialiased, a rectangle (left, top, right,
// bottom) covers the columns left..right-1 and the rows top..bottom-1, and a
// line leaves its end point unpainted. Everything runs on the GUI thread.
//
// Handles: 0 is "none". Stock objects and system colour brushes have fixed
// handles that DeleteObject leaves alone; every other object lives until it
// is deleted (DeleteObject, DestroyIcon, DeleteDC, ImageList_Destroy,
// FreeLibrary), and liveObjects() counts what is alive, so that a test can
// show that a routine deletes everything it made.
namespace vr::gdi {

using Handle = quint32;
// A colour: red in the low byte, green in the second, blue in the third.
using ColorRef = quint32;

constexpr ColorRef rgb(int r, int g, int b)
{
    return quint32(r & 0xff) | (quint32(g & 0xff) << 8) | (quint32(b & 0xff) << 16);
}
// The colour as Qt knows it.
QColor toColor(ColorRef c);
// GetPixel's answer where there is no pixel to read.
constexpr ColorRef kInvalidColor = 0xFFFFFFFF;

// The native rectangle and size records.
struct Rect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};
struct Size {
    qint32 cx = 0;
    qint32 cy = 0;
};
struct Point {
    qint32 x = 0;
    qint32 y = 0;
};
static_assert(sizeof(Rect) == 16 && sizeof(Size) == 8 && sizeof(Point) == 8);

// GetStockObject indexes.
enum StockObject : int {
    WhiteBrush = 0,
    LightGrayBrush = 1,
    GrayBrush = 2,
    DarkGrayBrush = 3,
    BlackBrush = 4,
    NullBrush = 5,
    WhitePen = 6,
    BlackPen = 7,
    NullPen = 8,
    SystemFont = 13,
};

// Pen styles (width 0 and 1 are one pixel; pens are never wider).
enum PenStyle : int { PenSolid = 0, PenNull = 5 };
// Background modes.
enum BackgroundMode : int { Transparent = 1, Opaque = 2 };
// DrawTextA formats. The vertical centring is honoured for a single line
// only; without it the text starts at the rectangle's top. The text is
// clipped to the rectangle; "&" underlines the next character ("&&" is one
// "&").
enum TextFormat : unsigned { TextLeft = 0, TextCenter = 1, TextRight = 2, TextVCenter = 4, TextSingleLine = 0x20 };
// DrawEdge: the edges, and the sides to draw them on.
enum EdgeKind : unsigned { RaisedOuter = 1, SunkenOuter = 2, RaisedInner = 4, SunkenInner = 8 };
enum EdgeSide : unsigned { SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8 };
// LoadImageA: kinds and flags.
enum ImageKind : unsigned { ImageBitmap = 0, ImageIcon = 1 };
enum LoadFlag : unsigned { LoadFromFile = 0x10, LoadDefaultSize = 0x40 };
// DrawIconEx: the icon drawn with its mask.
constexpr unsigned kDrawIconNormal = 3;
// DrawStateA: an icon, drawn as it is or greyed (embossed).
constexpr unsigned kStateIcon = 3;
constexpr unsigned kStateDisabled = 0x20;
// ImageList_Create: 32-bit colour images with a mask; ImageList_GetIcon: transparent.
constexpr unsigned kImageListMask = 0x01;
constexpr unsigned kImageListColor32 = 0x20;
constexpr unsigned kImageListTransparent = 1;

enum class ObjectKind { DeviceContext, Pen, Brush, Font, Bitmap, Icon, ImageList, Module };
// How many objects of `kind` are alive (made and not yet deleted).
int liveObjects(ObjectKind kind);

// Device contexts.
//
// createDC: a context that draws through `painter` (which must outlive it),
// with its coordinate origin at `origin` of the painter, within the
// painter's clip; DeleteDC gives the painter back as it was.
// createImageDC: a context that draws on `image` (kept by the caller).
// CreateDCA("DISPLAY") is the screen, GetDC a window's context: both only
// measure; what is drawn on them goes nowhere. CreateCompatibleDC is a memory
// context that draws on the bitmap selected into it.
Handle createDC(QPainter *painter, const QPoint &origin);
Handle createImageDC(QImage *image);
Handle CreateDCA(const QString &driver, const QString &device, const QString &output, const void *initData);
Handle CreateCompatibleDC(Handle dc);
bool DeleteDC(Handle dc);
Handle GetDC(Handle window);
int ReleaseDC(Handle window, Handle dc);

// Objects. SelectObject returns the object of the same kind that was
// selected before (0 when `object` is no pen, brush, font or bitmap).
Handle GetStockObject(int index);
Handle CreatePen(int style, int width, ColorRef color);
Handle CreateSolidBrush(ColorRef color);
Handle SelectObject(Handle dc, Handle object);
bool DeleteObject(Handle object);

// System colours and metrics (SystemTable.cpp). An unknown colour index
// gives black and no brush (0); an unknown metric 0.
ColorRef GetSysColor(int index);
Handle GetSysColorBrush(int index);
int GetSystemMetrics(int index);
// Metric indexes of the table.
enum SystemMetric : int { MetricIconWidth = 11, MetricIconHeight = 12, MetricMenuHeight = 15, MetricMenuCheckWidth = 71 };

// Drawing. FillRect takes an upside-down or right-to-left rectangle as the
// same rectangle with its edges swapped.
int FillRect(Handle dc, const Rect *rect, Handle brush);
bool Rectangle(Handle dc, int left, int top, int right, int bottom);
bool RoundRect(Handle dc, int left, int top, int right, int bottom, int width, int height);
bool MoveToEx(Handle dc, int x, int y, Point *previous);
bool LineTo(Handle dc, int x, int y);
bool DrawEdge(Handle dc, Rect *rect, unsigned edge, unsigned sides);
int SetBkMode(Handle dc, int mode);
ColorRef SetTextColor(Handle dc, ColorRef color);
// The texts are the system's texts; `byteCount` counts bytes of the system's
// code page (one for an ASCII character, two for any other), -1 the whole
// text. DrawTextA returns the height drawn.
int DrawTextA(Handle dc, const QString &text, int byteCount, Rect *rect, unsigned format);
// Every character counts with its own width, "&" and control characters
// (a tab) included; a control character is as wide as the font's average
// character.
bool GetTextExtentPoint32A(Handle dc, const QString &text, int byteCount, Size *size);
ColorRef GetPixel(Handle dc, int x, int y);

// Icons, bitmaps and image lists (Icons.cpp). Icons keep their
// transparency; a bitmap is opaque. A file name is taken from the current
// directory when it is relative. Width and height 0 with LoadDefaultSize
// give the table's icon size; given sizes stretch the picture.
Handle LoadImageA(Handle module, const QString &fileName, unsigned kind, int width, int height, unsigned flags);
Handle LoadImageA(Handle module, int resourceId, unsigned kind, int width, int height, unsigned flags);
Handle LoadBitmapA(Handle module, int resourceId);
bool DestroyIcon(Handle icon);
bool DrawIconEx(Handle dc, int x, int y, Handle icon, int width, int height, unsigned step, Handle flickerBrush,
                unsigned flags);
// Only the icon form without a callback: `data` is the icon's handle.
bool DrawStateA(Handle dc, Handle brush, quintptr callback, qintptr data, quintptr wdata, int x, int y, int width,
                int height, unsigned flags);
Handle ImageList_Create(int width, int height, unsigned flags, int initial, int grow);
// Adds the bitmap, cut into images of the list's width; every pixel of the
// colour `mask` becomes transparent. The index of the first image, or -1.
int ImageList_AddMasked(Handle list, Handle bitmap, ColorRef mask);
// A new icon of the list's image `index` (the caller owns it), or 0.
Handle ImageList_GetIcon(Handle list, int index, unsigned flags);
bool ImageList_Destroy(Handle list);

// The run-time library's module of stock pictures, as LoadLibraryA knows it:
// its file name carries the run-time's major revision. A stock picture
// ("Custom026!", any letter case) that has transparency is an icon resource
// of it, an opaque one a bitmap resource; the look-ups give its resource id,
// or 0 when it is no picture of that kind. LoadLibraryA knows no other module.
QString stockModuleName(int majorRevision);
int stockPictureBitmapId(const QString &name);
int stockPictureIconId(const QString &name);
Handle LoadLibraryA(const QString &fileName);
bool FreeLibrary(Handle module);

} // namespace vr::gdi
