// SPDX-License-Identifier: MIT
#pragma once

// The object table behind the handles of Gdi.h, shared by the files of the
// drawing layer; nothing outside src/runtime/gdi includes it.

#include "runtime/gdi/Gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <memory>

namespace vr::gdi::detail {

struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    virtual ~Object() = default;
    ObjectKind kind;
};

struct Pen : Object {
    Pen() : Object(ObjectKind::Pen) {}
    int style = PenSolid;
    ColorRef color = 0;
};

struct Brush : Object {
    Brush() : Object(ObjectKind::Brush) {}
    bool null = false;
    ColorRef color = 0;
};

struct Font : Object {
    Font() : Object(ObjectKind::Font) {}
    QFont font;
};

// A bitmap (opaque) or an icon (with transparency): one picture.
struct Picture : Object {
    explicit Picture(ObjectKind k) : Object(k) {}
    QImage image;
    // The picture at the size it was last drawn at, with its greyed form.
    QImage scaled;
    QImage greyed;
};

struct ImageList : Object {
    ImageList() : Object(ObjectKind::ImageList) {}
    int width = 0;
    int height = 0;
    QList<QImage> images;
};

struct Module : Object {
    Module() : Object(ObjectKind::Module) {}
};

struct DeviceContext : Object {
    DeviceContext() : Object(ObjectKind::DeviceContext) {}
    ~DeviceContext() override;
    // Where drawing goes: a painter of someone else's, else `surface` (an
    // image DC's image, a memory DC's selected bitmap), else nowhere.
    QPainter *painter = nullptr;
    QImage *surface = nullptr;
    bool memory = false;
    Handle pen = 0;
    Handle brush = 0;
    Handle font = 0;
    Handle bitmap = 0;
    ColorRef textColor = 0;
    ColorRef backgroundColor = rgb(255, 255, 255);
    int backgroundMode = Opaque;
    QPoint position;
};

// A new handle for `object`, which the table owns from then on.
Handle add(std::unique_ptr<Object> object);
// The live object of `kind` behind `handle` (stock objects included), or null.
Object *find(Handle handle, ObjectKind kind);
template <typename T>
T *find(Handle handle, ObjectKind kind)
{
    return static_cast<T *>(find(handle, kind));
}
// Frees a made object; false for stock objects and unknown handles.
bool remove(Handle handle, ObjectKind kind);

QColor toQColor(ColorRef c);
ColorRef fromQColor(const QColor &c);

// The fonts of the system table: the stock system font, also the font a
// menu's device context holds.
QFont systemFont();

// The stock bitmap a memory DC starts with.
Handle defaultBitmap();

// The object behind `handle` if it is a pen, brush, font or bitmap.
Object *findAny(Handle handle);
// True for the fixed handles of stock objects and system colour brushes.
bool isFixed(Handle handle);
// A system colour brush for its fixed handle (SystemTable.cpp), or null.
Object *makeSystemBrush(Handle handle);

// The image a DC draws on: an image DC's image, a memory DC's selected
// bitmap; null for a painter's DC and for those that draw nowhere.
QImage *surfaceOf(DeviceContext &dc);
void preparePainter(QPainter &p);

// Runs draw(QPainter &, DeviceContext &) with a painter on the DC's drawing
// surface, set up for exact pixels; does nothing (and still answers true)
// when the DC draws nowhere. False for a handle that is no DC.
template <typename F>
bool draw(Handle handle, F &&f);

} // namespace vr::gdi::detail

#include <QPainter>

namespace vr::gdi::detail {

template <typename F>
bool draw(Handle handle, F &&f)
{
    auto *dc = find<DeviceContext>(handle, ObjectKind::DeviceContext);
    if (!dc)
        return false;
    if (dc->painter) {
        f(*dc->painter, *dc);
        return true;
    }
    QImage *image = surfaceOf(*dc);
    if (!image || image->isNull())
        return true;
    QPainter p(image);
    preparePainter(p);
    f(p, *dc);
    return true;
}

} // namespace vr::gdi::detail
