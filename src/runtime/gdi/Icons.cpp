// SPDX-License-Identifier: MIT
// Icons, bitmaps, image lists and the module of stock pictures.
#include "runtime/gdi/Gdi.h"

#include "runtime/gdi/GdiObjects.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Pictures.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace vr::gdi {

using namespace detail;

namespace {

// Resource ids of the stock pictures: handed out by name (in any letter
// case) on first look-up, the same for the whole run.
struct StockIds {
    // Keyed by the lower-cased name. An id is the name's position in `names` plus one, so 0 stays
    // free to mean "no picture".
    QHash<QString, int> byName;
    QStringList names;
};

// Entries are added but never removed or reordered, which keeps an id valid even after its module
// is freed and loaded again.
StockIds &stockIds()
{
    static StockIds ids;
    return ids;
}

int stockId(const QString &name)
{
    // Unknown names get no id, so the table holds only names that had a stock picture when first
    // looked up.
    if (name.isEmpty() || !vr::hasStockPicture(name))
        return 0;
    StockIds &ids = stockIds();
    const QString key = name.toLower();
    const auto it = ids.byName.constFind(key);
    if (it != ids.byName.constEnd())
        return it.value();
    ids.names.append(key);
    // Taken after the append, so the first name gets id 1 and stockPictureOf finds it at index 0.
    const int id = static_cast<int>(ids.names.size());
    ids.byName.insert(key, id);
    return id;
}

// The stock picture of a resource id, when it is of the kind asked for.
QPixmap stockPictureOf(int id, bool icon)
{
    const StockIds &ids = stockIds();
    // Ids also arrive straight from callers of LoadImageA and LoadBitmapA, so the range is checked
    // before indexing.
    if (id < 1 || id > ids.names.size())
        return QPixmap();
    const QPixmap pixmap = vr::stockPicture(ids.names.at(id - 1));
    // The alpha channel alone decides the kind: an opaque picture asked for as an icon gives a
    // null pixmap, and so does a transparent one asked for as a bitmap.
    if (pixmap.isNull() || pixmap.hasAlphaChannel() != icon)
        return QPixmap();
    return pixmap;
}

bool isModule(Handle module)
{
    return find<Module>(module, ObjectKind::Module) != nullptr;
}

// The size a loaded picture gets: the one asked for; 0 keeps the picture's
// own, or with LoadDefaultSize the table's icon size.
QSize wantedSize(const QSize &own, int width, int height, unsigned flags)
{
    const bool byDefault = flags & LoadDefaultSize;
    // Width and height are settled separately, and a negative value counts as 0. For a 48x20
    // picture, width 32 and height 0 without LoadDefaultSize give 32x20.
    const int w = width > 0 ? width : (byDefault ? GetSystemMetrics(MetricIconWidth) : own.width());
    const int h = height > 0 ? height : (byDefault ? GetSystemMetrics(MetricIconHeight) : own.height());
    return QSize(w, h);
}

// A new icon (with its transparency, stretched smoothly) or bitmap (opaque,
// stretched pixel for pixel, so that a mask colour stays exact).
Handle newPicture(ObjectKind kind, QImage image, const QSize &size)
{
    // A file that could not be read ends here as handle 0, so the callers pass their image on
    // unchecked.
    if (image.isNull())
        return 0;
    const bool icon = kind == ObjectKind::Icon;
    image = image.convertToFormat(icon ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Smooth scaling would blend neighbouring colours, and ImageList_AddMasked, which compares
    // exactly, would miss the blended edge pixels of a bitmap.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, icon ? Qt::SmoothTransformation : Qt::FastTransformation);
    auto picture = std::make_unique<Picture>(kind);
    picture->image = std::move(image);
    return add(std::move(picture));
}

Handle newIcon(QImage image, const QSize &size)
{
    return newPicture(ObjectKind::Icon, std::move(image), size);
}

Handle newBitmap(QImage image, const QSize &size)
{
    return newPicture(ObjectKind::Bitmap, std::move(image), size);
}

// The image of an icon file closest to `size`: the first of that size, else
// the largest.
QImage readIconFile(const QString &fileName, const QSize &size)
{
    QImageReader reader(fileName);
    QImage best;
    // imageCount() can be 0 for formats that don't report a count; one read is still tried then.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader already stands at the first image, so no jump is made for it; a format that
        // can't jump still yields that one.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        // An empty `size` means no particular size was asked for, and the largest image wins.
        if (!size.isEmpty() && image.size() == size)
            return image;
        // Compares areas, and the first of equals stays. With 16x16, 48x48 and 32x32 in the file
        // and 24x24 wanted, the 48x48 image is returned and newPicture shrinks it.
        if (best.isNull() || image.width() * image.height() > best.width() * best.height())
            best = image;
    }
    return best;
}

Picture *iconOf(Handle icon)
{
    return find<Picture>(icon, ObjectKind::Icon);
}

// The result refers to an image inside `icon`: it holds until the icon is destroyed or drawn at
// another size. Only one scaled size is kept, so alternating between two sizes rescales each time.
const QImage &scaledImage(Picture &icon, int width, int height)
{
    const QSize size(width > 0 ? width : icon.image.width(), height > 0 ? height : icon.image.height());
    if (size == icon.image.size())
        return icon.image;
    if (icon.scaled.size() != size) {
        // Scaled from the original rather than from the last scaled copy, so losses don't add up
        // over size changes.
        icon.scaled = icon.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        icon.greyed = QImage();
    }
    return icon.scaled;
}

// The icon's shape (its pixels that are at least half opaque) in one colour.
QImage shapeIn(const QImage &image, const QColor &color)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the loop writes only the pixels of the shape.
    out.fill(Qt::transparent);
    const QRgb c = color.rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 128)
                out.setPixel(x, y, c);
    return out;
}

} // namespace

QString stockModuleName(int majorRevision)
{
    return QStringLiteral("vrstock%1").arg(majorRevision);
}

int stockPictureBitmapId(const QString &name)
{
    const int id = stockId(name);
    // stockId gives an id to a picture of either kind, so the kind is checked here before the id
    // is handed out.
    return (id > 0 && !stockPictureOf(id, false).isNull()) ? id : 0;
}

int stockPictureIconId(const QString &name)
{
    const int id = stockId(name);
    return (id > 0 && !stockPictureOf(id, true).isNull()) ? id : 0;
}

Handle LoadLibraryA(const QString &fileName)
{
    if (fileName.compare(stockModuleName(vr::kRuntimeMajorRevision), Qt::CaseInsensitive) != 0)
        return 0;
    // Each successful call makes a separate object that needs its own FreeLibrary. Pictures loaded
    // through it hold their own image and outlive it.
    return add(std::make_unique<Module>());
}

bool FreeLibrary(Handle module)
{
    return remove(module, ObjectKind::Module);
}

Handle LoadImageA(Handle, const QString &fileName, unsigned kind, int width, int height, unsigned flags)
{
    if (!(flags & LoadFromFile) || fileName.isEmpty())
        return 0;
    if (kind == ImageIcon) {
        // The file's own size isn't known yet, so an invalid QSize stands in. The final size is
        // worked out again below from the image actually read.
        const QSize wanted = wantedSize(QSize(), width, height, flags);
        const QImage image = readIconFile(fileName, wanted);
        return newIcon(image, wantedSize(image.size(), width, height, flags));
    }
    if (kind == ImageBitmap) {
        const QImage image(fileName);
        return newBitmap(image, wantedSize(image.size(), width, height, flags));
    }
    return 0;
}

Handle LoadImageA(Handle module, int resourceId, unsigned kind, int width, int height, unsigned flags)
{
    if (!isModule(module) || (kind != ImageIcon && kind != ImageBitmap))
        return 0;
    const QPixmap pixmap = stockPictureOf(resourceId, kind == ImageIcon);
    if (pixmap.isNull())
        return 0;
    const QSize size = wantedSize(pixmap.size(), width, height, flags);
    return kind == ImageIcon ? newIcon(pixmap.toImage(), size) : newBitmap(pixmap.toImage(), size);
}

Handle LoadBitmapA(Handle module, int resourceId)
{
    return LoadImageA(module, resourceId, ImageBitmap, 0, 0, 0);
}

bool DestroyIcon(Handle icon)
{
    return remove(icon, ObjectKind::Icon);
}

bool DrawIconEx(Handle dc, int x, int y, Handle icon, int width, int height, unsigned, Handle, unsigned flags)
{
    Picture *picture = iconOf(icon);
    if (!picture || (flags & kDrawIconNormal) == 0)
        return false;
    const QImage &image = scaledImage(*picture, width, height);
    return draw(dc, [&](QPainter &p, DeviceContext &) { p.drawImage(QPoint(x, y), image); });
}

bool DrawStateA(Handle dc, Handle, quintptr callback, qintptr data, quintptr, int x, int y, int width, int height,
                unsigned flags)
{
    Picture *picture = iconOf(static_cast<Handle>(data));
    // The low four bits hold the kind and kStateDisabled lies above them, so flags 0x23 is still
    // an icon, drawn greyed.
    if (callback != 0 || (flags & 0xF) != kStateIcon || !picture)
        return false;
    const QImage &image = scaledImage(*picture, width, height);
    if (!(flags & kStateDisabled))
        return draw(dc, [&](QPainter &p, DeviceContext &) { p.drawImage(QPoint(x, y), image); });
    // Greyed: the shape embossed, in the highlight colour one pixel right and
    // down, then in the shadow colour at its place.
    const QImage light = shapeIn(image, toQColor(GetSysColor(20)));
    const QImage dark = shapeIn(image, toQColor(GetSysColor(16)));
    return draw(dc, [&](QPainter &p, DeviceContext &) {
        p.drawImage(QPoint(x + 1, y + 1), light);
        p.drawImage(QPoint(x, y), dark);
    });
}

Handle ImageList_Create(int width, int height, unsigned, int, int)
{
    // ImageList_AddMasked divides by the width, so a list never gets a zero one.
    if (width <= 0 || height <= 0)
        return 0;
    auto list = std::make_unique<ImageList>();
    list->width = width;
    list->height = height;
    return add(std::move(list));
}

int ImageList_AddMasked(Handle list, Handle bitmap, ColorRef mask)
{
    auto *l = find<ImageList>(list, ObjectKind::ImageList);
    const auto *b = find<Picture>(bitmap, ObjectKind::Bitmap);
    if (!l || !b || b->image.isNull())
        return -1;
    const int first = static_cast<int>(l->images.size());
    // Columns left over are dropped: a 50 pixel wide bitmap in a list of width 16 gives 3 images.
    // One narrower than the list still gives one, padded by copy().
    const int count = std::max(1, b->image.width() / l->width);
    // A colour value above 24 bits matches no pixel.
    const bool masked = (mask & 0xFF000000) == 0;
    for (int i = 0; i < count; ++i) {
        // The bitmap's own format has no alpha, so the tile is converted before pixels can be made
        // transparent.
        QImage tile = b->image.copy(i * l->width, 0, l->width, l->height).convertToFormat(QImage::Format_ARGB32);
        if (masked)
            for (int y = 0; y < tile.height(); ++y)
                for (int x = 0; x < tile.width(); ++x)
                    if (fromQColor(QColor(tile.pixel(x, y))) == mask)
                        tile.setPixel(x, y, qRgba(0, 0, 0, 0));
        l->images.append(tile);
    }
    return first;
}

Handle ImageList_GetIcon(Handle list, int index, unsigned)
{
    auto *l = find<ImageList>(list, ObjectKind::ImageList);
    if (!l || index < 0 || index >= l->images.size())
        return 0;
    // The tiles already have the list's size, so nothing is stretched. The icon has its own image
    // and stays valid after ImageList_Destroy.
    return newIcon(l->images.at(index), QSize(l->width, l->height));
}

bool ImageList_Destroy(Handle list)
{
    return remove(list, ObjectKind::ImageList);
}

} // namespace vr::gdi
