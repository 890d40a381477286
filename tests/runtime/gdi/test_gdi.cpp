// SPDX-License-Identifier: MIT
// The drawing layer: exact pixels of its primitives, its objects' lives,
// texts by byte counts, icons and image lists, the stock pictures' module.
#include "runtime/gdi/Gdi.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Pictures.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace vr::gdi;

namespace {

// Marks an untouched pixel. painted() counts whatever differs from it, so drawing in exactly this
// colour would go unseen.
const QColor kGround(255, 0, 255);

// A 40 x 30 picture with a context that draws straight into it, so a test can read the pixels
// right after a call. The context works on the address of image, so the object has to stay where
// it was built.
struct Canvas {
    QImage image{40, 30, QImage::Format_RGB32};
    Handle dc = 0;
    Canvas()
    {
        image.fill(kGround);
        dc = createImageDC(&image);
    }
    // The body runs before the members are destroyed, so the context is gone before the picture it
    // draws on.
    ~Canvas() { DeleteDC(dc); }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    // The painted pixels' bounding box.
    QRect painted() const
    {
        // Starts null, and united() with a null rectangle returns the other one. If nothing is
        // painted it stays null and equals QRect(). Pixels (2, 3) and (9, 7) alone would give
        // QRect(2, 3, 8, 5).
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (at(x, y) != kGround)
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    }
};

QColor sys(int index)
{
    return toColor(GetSysColor(index));
}

} // namespace

class TestGdi : public QObject {
    Q_OBJECT
private slots:
    void fillRect_data();
    void fillRect();
    void linesLeaveTheirEndPoint_data();
    void linesLeaveTheirEndPoint();
    void rectangles();
    void raisedEdge();
    void objectsAndTheirLives();
    void memoryContextAndPixels();
    void textsByBytes();
    void iconsAndImageLists();
    void stockPicturesModule();
};

void TestGdi::fillRect_data()
{
    QTest::addColumn<QRect>("given"); // left, top, right, bottom as x, y, x2, y2 of a QRect's corners
    QTest::addColumn<QRect>("painted");
    // Columns 2 to 9 and rows 3 to 7 are filled: 10 - 2 = 8 wide, 8 - 3 = 5 high.
    QTest::newRow("right column and bottom row left out") << QRect(QPoint(2, 3), QPoint(10, 8)) << QRect(2, 3, 8, 5);
    QTest::newRow("upside down: the same rectangle") << QRect(QPoint(2, 8), QPoint(10, 3)) << QRect(2, 3, 8, 5);
    // Left and right are both 4, so the width is 4 - 4 = 0. Qt would count a QRect with these
    // corners as one pixel wide; the drawing layer's Rect does not.
    QTest::newRow("empty: nothing") << QRect(QPoint(4, 4), QPoint(4, 9)) << QRect();
}

void TestGdi::fillRect()
{
    QFETCH(QRect, given);
    QFETCH(QRect, painted);
    Canvas c;
    // QRect stores its second corner as given, so right() and bottom() hand back the row's own
    // numbers and need no 1 added.
    const Rect r{given.left(), given.top(), given.right(), given.bottom()};
    QCOMPARE(FillRect(c.dc, &r, GetStockObject(BlackBrush)), 1);
    QCOMPARE(c.painted(), painted);
    // A null brush paints nothing; a handle that is no brush fails.
    Canvas d;
    // The result tells a brush from a wrong handle, not whether pixels changed: the null brush
    // still returns 1.
    QCOMPARE(FillRect(d.dc, &r, GetStockObject(NullBrush)), 1);
    QCOMPARE(FillRect(d.dc, &r, GetStockObject(BlackPen)), 0);
    QCOMPARE(d.painted(), QRect());
}

void TestGdi::linesLeaveTheirEndPoint_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("painted");
    QTest::newRow("to the right") << QPoint(2, 5) << QPoint(9, 5) << QRect(2, 5, 7, 1);
    // Runs from x = 9 down to 3. The start is painted and x = 2 is left out, so the box begins at
    // 3 and is 7 wide.
    QTest::newRow("to the left") << QPoint(9, 5) << QPoint(2, 5) << QRect(3, 5, 7, 1);
    QTest::newRow("down") << QPoint(4, 1) << QPoint(4, 6) << QRect(4, 1, 1, 5);
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(5, 5) << QRect(0, 0, 5, 5);
}

void TestGdi::linesLeaveTheirEndPoint()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, painted);
    Canvas c;
    const Handle pen = CreatePen(PenSolid, 0, rgb(1, 2, 3));
    const Handle old = SelectObject(c.dc, pen);
    // A fresh context holds the black stock pen, and SelectObject hands back the object it
    // replaces.
    QCOMPARE(old, GetStockObject(BlackPen));
    // Preset to -1, so the 0 checked below must have been written by MoveToEx: a new context's
    // position starts at x = 0.
    Point previous{-1, -1};
    QVERIFY(MoveToEx(c.dc, from.x(), from.y(), &previous));
    QCOMPARE(previous.x, 0);
    QVERIFY(LineTo(c.dc, to.x(), to.y()));
    QCOMPARE(c.painted(), painted);
    QCOMPARE(c.at(from.x(), from.y()), QColor(1, 2, 3));
    QCOMPARE(c.at(to.x(), to.y()), kGround);
    // Takes the pen out of the context first, so that it is not in use when it is deleted.
    SelectObject(c.dc, old);
    QVERIFY(DeleteObject(pen));
}

void TestGdi::rectangles()
{
    Canvas c;
    const Handle pen = CreatePen(PenSolid, 1, rgb(255, 0, 0));
    const Handle brush = CreateSolidBrush(rgb(0, 255, 0));
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
    // The frame on the outermost pixels, the inside in the brush.
    QVERIFY(Rectangle(c.dc, 1, 1, 6, 5));
    // Right 6 and bottom 5 are left out, which gives columns 1 to 5 and rows 1 to 4. Pixel (5, 4)
    // below is therefore the frame's last corner.
    QCOMPARE(c.painted(), QRect(1, 1, 5, 4));
    QCOMPARE(c.at(1, 1), QColor(255, 0, 0));
    QCOMPARE(c.at(5, 4), QColor(255, 0, 0));
    QCOMPARE(c.at(2, 2), QColor(0, 255, 0));
    // Rounded 4 x 4: the corner pixels stay.
    QVERIFY(RoundRect(c.dc, 10, 10, 20, 19, 4, 4));
    // The shape spans columns 10 to 19 and rows 10 to 18, so this pixel and (19, 18) are opposite
    // corners. The frame already begins at the neighbours (11, 10) and (10, 11).
    QCOMPARE(c.at(10, 10), kGround);
    QCOMPARE(c.at(19, 18), kGround);
    QCOMPARE(c.at(11, 10), QColor(255, 0, 0));
    QCOMPARE(c.at(10, 11), QColor(255, 0, 0));
    QCOMPARE(c.at(19, 14), QColor(255, 0, 0));
    QCOMPARE(c.at(11, 11), QColor(0, 255, 0));
    // Stock objects take the places of the pen and brush, so that neither is still selected when
    // it is deleted.
    SelectObject(c.dc, GetStockObject(BlackPen));
    SelectObject(c.dc, GetStockObject(WhiteBrush));
    DeleteObject(pen);
    DeleteObject(brush);
}

void TestGdi::raisedEdge()
{
    Canvas c;
    Rect r{2, 2, 8, 6};
    QVERIFY(DrawEdge(c.dc, &r, RaisedInner, SideLeft | SideTop | SideRight | SideBottom));
    QCOMPARE(c.painted(), QRect(2, 2, 6, 4));
    QCOMPARE(c.at(2, 2), sys(20));
    // The highlight on the top row ends at x = 6. The corner (7, 2) belongs to the right side and
    // (2, 5) to the bottom side, so the shadow colour wins where light and dark sides meet.
    QCOMPARE(c.at(6, 2), sys(20));
    QCOMPARE(c.at(7, 2), sys(16));
    QCOMPARE(c.at(2, 5), sys(16));
    QCOMPARE(c.at(4, 4), kGround);
}

void TestGdi::objectsAndTheirLives()
{
    // The counts are compared as differences from here, so objects already alive at this point do
    // not matter.
    const int pens = liveObjects(ObjectKind::Pen);
    const int brushes = liveObjects(ObjectKind::Brush);
    const Handle pen = CreatePen(PenSolid, 0, 0);
    const Handle brush = CreateSolidBrush(0);
    QCOMPARE(liveObjects(ObjectKind::Pen), pens + 1);
    QCOMPARE(liveObjects(ObjectKind::Brush), brushes + 1);
    QVERIFY(DeleteObject(pen));
    // A handle is dead after its first deletion, and a second one reports failure.
    QVERIFY(!DeleteObject(pen));
    QVERIFY(DeleteObject(brush));
    QCOMPARE(liveObjects(ObjectKind::Pen), pens);
    QCOMPARE(liveObjects(ObjectKind::Brush), brushes);
    // Stock objects and system colour brushes are neither counted nor
    // deleted: they still paint afterwards.
    const Handle white = GetStockObject(WhiteBrush);
    const Handle menu = GetSysColorBrush(4);
    QVERIFY(DeleteObject(white));
    QVERIFY(DeleteObject(menu));
    QCOMPARE(liveObjects(ObjectKind::Brush), brushes);
    Canvas c;
    const Rect r{0, 0, 2, 2};
    FillRect(c.dc, &r, menu);
    QCOMPARE(c.at(1, 1), sys(4));
    // An index without an object yields handle 0, not some default brush.
    QCOMPARE(GetStockObject(9), 0u);
    QCOMPARE(GetSysColorBrush(99), 0u);
    // The fixed table: the menu height, the highlight colour.
    QCOMPARE(GetSystemMetrics(MetricMenuHeight), 19);
    QCOMPARE(GetSysColor(13), rgb(10, 36, 106));
}

void TestGdi::memoryContextAndPixels()
{
    const int dcs = liveObjects(ObjectKind::DeviceContext);
    const Handle screen = CreateDCA(QStringLiteral("DISPLAY"), QString(), QString(), nullptr);
    QVERIFY(screen);
    // A refused device gives handle 0 and leaves no context behind, as the count at the end
    // confirms.
    QCOMPARE(CreateDCA(QStringLiteral("PRINTER"), QString(), QString(), nullptr), 0u);
    const Handle memory = CreateCompatibleDC(screen);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(12, 34, 56));
    QVERIFY(picture.save(QDir::temp().filePath(QStringLiteral("vr_gdi_probe.bmp")), "BMP"));
    // With LoadFromFile the name is a path and the module is 0, so the picture has to be saved to
    // disk first.
    const Handle bitmap = LoadImageA(0, QDir::temp().filePath(QStringLiteral("vr_gdi_probe.bmp")), ImageBitmap, 0, 0,
                                     LoadFromFile);
    QVERIFY(bitmap);
    const Handle old = SelectObject(memory, bitmap);
    QVERIFY(old);
    QCOMPARE(GetPixel(memory, 0, 0), rgb(12, 34, 56));
    // The bitmap is 4 x 4, so (9, 9) lies outside it. The screen context has no pixels to read and
    // gives the same value even at (0, 0).
    QCOMPARE(GetPixel(memory, 9, 9), kInvalidColor);
    QCOMPARE(GetPixel(screen, 0, 0), kInvalidColor);
    // Drawing on a screen context goes nowhere, and does no harm.
    const Rect r{0, 0, 9, 9};
    QCOMPARE(FillRect(screen, &r, GetStockObject(BlackBrush)), 1);
    // The bitmap leaves the context before it is deleted, and the context goes after that.
    SelectObject(memory, old);
    QVERIFY(DeleteObject(bitmap));
    QVERIFY(DeleteDC(memory));
    QVERIFY(DeleteDC(screen));
    QCOMPARE(liveObjects(ObjectKind::DeviceContext), dcs);
}

void TestGdi::textsByBytes()
{
    const Handle dc = GetDC(0);
    Size one;
    Size two;
    Size tab;
    Size a;
    // A count of -1 measures the whole string. Other counts are bytes, and a Chinese character
    // takes two of them.
    QVERIFY(GetTextExtentPoint32A(dc, QStringLiteral("甲"), -1, &one));
    // Two bytes of "甲乙" are its first character.
    QVERIFY(GetTextExtentPoint32A(dc, QStringLiteral("甲乙"), 2, &two));
    QCOMPARE(two.cx, one.cx);
    QVERIFY(one.cx > 0 && one.cy > 0);
    GetTextExtentPoint32A(dc, QStringLiteral("a\t"), -1, &tab);
    GetTextExtentPoint32A(dc, QStringLiteral("a"), -1, &a);
    QVERIFY(tab.cx > a.cx);
    ReleaseDC(0, dc);

    // Drawn within the rectangle only, from its left or against its right.
    Canvas c;
    SetBkMode(c.dc, Transparent);
    SetTextColor(c.dc, rgb(0, 0, 0));
    Rect r{5, 5, 30, 25};
    QVERIFY(DrawTextA(c.dc, QStringLiteral("甲乙丙"), -1, &r, TextLeft) > 0);
    const QRect ink = c.painted();
    // QRect's right() is the last painted column, so staying inside a right edge of 30 means 29 at
    // most.
    QVERIFY(ink.left() >= 5 && ink.right() < 30 && ink.top() >= 5);
    Canvas right;
    SetBkMode(right.dc, Transparent);
    Rect rr{0, 0, 30, 20};
    DrawTextA(right.dc, QStringLiteral("甲"), 2, &rr, TextRight);
    // The text is one.cx wide and ends at 30, so its ink cannot begin left of 30 - one.cx. The
    // width measured on the screen context is expected to hold for the picture's context too.
    QVERIFY(right.painted().right() < 30 && right.painted().left() >= 30 - one.cx);
    // Opaque: the text's background in the background colour (white).
    Canvas opaque;
    Rect ro{0, 0, 30, 20};
    // No SetBkMode or SetBkColor call comes before this: a fresh context is opaque and white.
    // Pixel (0, 0) is background, not ink.
    DrawTextA(opaque.dc, QStringLiteral("甲"), -1, &ro, TextLeft);
    QCOMPARE(opaque.at(0, 0), QColor(255, 255, 255));
}

void TestGdi::iconsAndImageLists()
{
    const int icons = liveObjects(ObjectKind::Icon);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The one pixel that is not white. With white as the mask colour below, it is the whole
    // visible shape of the icon.
    picture.setPixelColor(3, 4, Qt::red);
    const QString file = QDir::temp().filePath(QStringLiteral("vr_gdi_mask.bmp"));
    QVERIFY(picture.save(file, "BMP"));
    const Handle bitmap = LoadImageA(0, file, ImageBitmap, 16, 16, LoadFromFile);
    const Handle list = ImageList_Create(16, 16, kImageListMask | kImageListColor32, 4, 4);
    const int index = ImageList_AddMasked(list, bitmap, rgb(255, 255, 255));
    QCOMPARE(index, 0);
    // The icon has to keep its own pixels: the list and the bitmap are both destroyed before it is
    // drawn.
    const Handle icon = ImageList_GetIcon(list, index, kImageListTransparent);
    QVERIFY(icon);
    QCOMPARE(ImageList_GetIcon(list, 5, kImageListTransparent), 0u);
    QVERIFY(ImageList_Destroy(list));
    QVERIFY(DeleteObject(bitmap));

    Canvas c;
    QVERIFY(DrawIconEx(c.dc, 10, 10, icon, 16, 16, 0, 0, kDrawIconNormal));
    QCOMPARE(c.at(10, 10), kGround);
    // The icon's pixel (3, 4) lands at (10 + 3, 10 + 4).
    QCOMPARE(c.at(13, 14), QColor(Qt::red));
    // Greyed: the shape in the button highlight colour one pixel right and
    // down, then in the button shadow colour at its place.
    Canvas grey;
    QVERIFY(DrawStateA(grey.dc, 0, 0, icon, 0, 10, 10, 16, 16, kStateIcon | kStateDisabled));
    QCOMPARE(grey.at(13, 14), sys(16));
    QCOMPARE(grey.at(14, 15), sys(20));
    QCOMPARE(grey.at(10, 10), kGround);
    // One more icon than at the start: neither the image list nor the two drawings leave an icon
    // behind.
    QCOMPARE(liveObjects(ObjectKind::Icon), icons + 1);
    QVERIFY(DestroyIcon(icon));
    QVERIFY(!DestroyIcon(icon));
    QVERIFY(!DestroyIcon(0xFFFFFFFF));
    QCOMPARE(liveObjects(ObjectKind::Icon), icons);
}

void TestGdi::stockPicturesModule()
{
    // Transparency decides the kind of resource: this picture gets an icon id and the opaque one
    // below a bitmap id. The id of the other kind is 0 for both.
    QPixmap transparent(8, 8);
    transparent.fill(Qt::transparent);
    vr::registerStockPicture(QStringLiteral("GdiProbe!"), transparent);
    QPixmap opaque(8, 8);
    opaque.fill(Qt::green);
    vr::registerStockPicture(QStringLiteral("GdiOpaque!"), opaque);

    QCOMPARE(LoadLibraryA(QStringLiteral("other")), 0u);
    const Handle module = LoadLibraryA(stockModuleName(vr::kRuntimeMajorRevision));
    QVERIFY(module);
    // Registered as "GdiProbe!" and found in lower case: the lookup ignores case.
    const int iconId = stockPictureIconId(QStringLiteral("gdiprobe!"));
    QVERIFY(iconId > 0);
    QCOMPARE(stockPictureBitmapId(QStringLiteral("GdiProbe!")), 0);
    const int bitmapId = stockPictureBitmapId(QStringLiteral("GdiOpaque!"));
    QVERIFY(bitmapId > 0);
    QCOMPARE(stockPictureIconId(QStringLiteral("GdiOpaque!")), 0);
    QCOMPARE(stockPictureIconId(QStringLiteral("NoSuch!")), 0);

    // An icon at the table's default size; a bitmap at its own.
    const Handle icon = LoadImageA(module, iconId, ImageIcon, 0, 0, LoadDefaultSize);
    QVERIFY(icon);
    // An id is valid for its own kind only, so asking for an icon with a bitmap's id fails.
    QCOMPARE(LoadImageA(module, bitmapId, ImageIcon, 0, 0, LoadDefaultSize), 0u);
    const Handle bitmap = LoadBitmapA(module, bitmapId);
    QVERIFY(bitmap);
    QCOMPARE(LoadBitmapA(0, bitmapId), 0u);
    QVERIFY(DestroyIcon(icon));
    QVERIFY(DeleteObject(bitmap));
    QVERIFY(FreeLibrary(module));
    // An absolute count, unlike the others: it also shows that the refused LoadLibraryA call
    // created no module.
    QCOMPARE(liveObjects(ObjectKind::Module), 0);
}

QTEST_MAIN(TestGdi)
#include "test_gdi.moc"
