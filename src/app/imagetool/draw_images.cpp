// SPDX-License-Identifier: MIT
// Draws the frame's stored pictures once: the background image/backpic.jpg
// (800 x 500) and the status bar's panel icons DEPT, USER, TIME, INFO
// (16 x 16) and its size grip RESIZE (18 x 20), as GIF files.
//
//   velmora-draw-images <folder>
//
// Qt reads GIF but cannot write it, so the GIF files are written here by a
// small encoder of our own (GIF89a, one image, a global colour table, LZW).
// The icons are drawn without antialiasing so that they keep to a handful of
// colours; a fully transparent pixel becomes the transparent colour.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

// Packs LZW codes of growing width into GIF's little-endian bit stream.
class BitWriter {
public:
    // Places the code above the bits still waiting and sends out full bytes, lowest bits first. At
    // most 7 bits wait between calls, so a 12-bit code needs 19 of the 32 bits. The code must fit
    // in its width, or its upper bits would spill into the next one.
    void put(int code, int width)
    {
        m_acc |= static_cast<quint32>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<char>(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last, partly filled byte goes out with its unused upper bits zero.
        if (m_bits > 0)
            m_bytes.push_back(static_cast<char>(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// Each index must be below 2^minCodeSize, since those codes stand for single indexes. The table
// maps a known string's code and the index after it to the code of the longer string. With
// minCodeSize 2, clear is 4, end is 5 and new codes start at 6: the indexes 1, 1, 1 become the
// codes 4, 1, 6, 5, where 6 stands for the pair 1, 1.
QByteArray lzw(const std::vector<quint8> &indexes, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter out;
    std::map<std::pair<int, int>, int> table;
    int next = end + 1;
    int width = minCodeSize + 1;
    out.put(clear, width);
    // -1 means that no string is in hand yet; with no indexes at all, only the clear and end codes
    // are written.
    int prefix = -1;
    for (quint8 k : indexes) {
        if (prefix < 0) {
            prefix = k;
            continue;
        }
        const auto found = table.find({prefix, k});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, width);
        if (next < 4096) {
            table[{prefix, k}] = next++;
            // Code 8 is the first that needs 4 bits, so at width 3 the width grows when next
            // reaches 9, not 8. A reader adds each entry one code later than the writer, so
            // widening at 8 would come too early for it.
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            // GIF codes have at most 12 bits, so at 4096 the table is full. The clear code still
            // goes out at the old width, and then both sides start again with an empty table.
            out.put(clear, width);
            table.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = k;
    }
    if (prefix >= 0)
        out.put(prefix, width);
    out.put(end, width);
    return out.finish();
}

// An image as GIF stores it: indexes into a colour table of 2^bits colours,
// index 0 the transparent colour, the others in order of appearance.
struct IndexedImage {
    int width = 0;
    int height = 0;
    // Slot 0 is taken even when no pixel is transparent, so opaque colours are numbered from 1.
    std::vector<QRgb> palette{qRgb(255, 255, 255)};
    std::vector<quint8> indexes;
    bool transparent = false;
    int bits = 1;
};

// Nothing when the image has more than 255 colours.
std::optional<IndexedImage> indexed(const QImage &img)
{
    IndexedImage out;
    out.width = img.width();
    out.height = img.height();
    QHash<QRgb, int> indexOf;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) == 0) {
                out.transparent = true;
                out.indexes.push_back(0);
                continue;
            }
            // Only alpha 0 counts as transparent; a partly transparent pixel is stored as its
            // plain colour, fully opaque.
            const QRgb opaque = qRgb(qRed(px), qGreen(px), qBlue(px));
            auto it = indexOf.find(opaque);
            if (it == indexOf.end()) {
                // The size includes slot 0, so 255 opaque colours fit and one more gives nothing.
                // This also keeps every index within a quint8.
                if (out.palette.size() >= 256)
                    return std::nullopt;
                it = indexOf.insert(opaque, static_cast<int>(out.palette.size()));
                out.palette.push_back(opaque);
            }
            out.indexes.push_back(static_cast<quint8>(it.value()));
        }
    }
    // Three entries, as for the resize grip's two colours and slot 0, give bits = 2 and a table
    // filled up with black to four. The header can only announce a power of two, so the table must
    // be exactly that long.
    while ((1 << out.bits) < static_cast<int>(out.palette.size()))
        ++out.bits;
    out.palette.resize(std::size_t(1) << out.bits, qRgb(0, 0, 0));
    return out;
}

// The GIF89a file: header, global colour table, the transparency extension
// when needed, one image of LZW data in blocks of 255 bytes.
QByteArray encodeGif(const IndexedImage &img)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int v) {
        gif.push_back(static_cast<char>(v & 0xff));
        gif.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    u16(img.width);
    u16(img.height);
    // The top bit announces a global colour table, and the lowest three bits hold its size as bits
    // - 1. With bits = 2 the byte is 0x91.
    gif.push_back(static_cast<char>(0x80 | ((img.bits - 1) << 4) | (img.bits - 1)));
    gif.push_back(char(0)); // background colour index
    gif.push_back(char(0)); // no aspect ratio
    for (QRgb c : img.palette) {
        gif.push_back(static_cast<char>(qRed(c)));
        gif.push_back(static_cast<char>(qGreen(c)));
        gif.push_back(static_cast<char>(qBlue(c)));
    }
    if (img.transparent) {
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. The extension applies to the image that follows it, so it has to come before the
        // image descriptor.
        gif.append("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
    }
    gif.push_back(char(0x2c));
    u16(0);
    u16(0);
    u16(img.width);
    u16(img.height);
    gif.push_back(char(0));
    // GIF asks for a code size of at least 2, even with a table of two colours.
    const int minCodeSize = std::max(2, img.bits);
    gif.push_back(static_cast<char>(minCodeSize));
    const QByteArray data = lzw(img.indexes, minCodeSize);
    // Each block starts with its length: 600 bytes go out as blocks of 255, 255 and 90. The zero
    // after the loop is the empty block that ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        gif.push_back(static_cast<char>(n));
        gif.append(data.constData() + at, n);
    }
    gif.push_back(char(0));
    gif.push_back(char(0x3b));
    return gif;
}

// Reads the file back with Qt's own GIF reader: every pixel must come back.
bool readsBack(const QImage &img, const QString &path)
{
    // A file that cannot be read gives a null image, which the size check below turns down.
    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (back.size() != img.size()) {
        std::fprintf(stderr, "%s: does not read back\n", qPrintable(path));
        return false;
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb a = img.pixel(x, y);
            const QRgb b = back.pixel(x, y);
            // The source's partial alpha is left out of the comparison, because the encoder stores
            // such pixels as opaque.
            const bool same = qAlpha(a) == 0 ? qAlpha(b) == 0 : (b | 0xff000000) == (a | 0xff000000) && qAlpha(b) == 255;
            if (!same) {
                std::fprintf(stderr, "%s: pixel %d,%d differs\n", qPrintable(path), x, y);
                return false;
            }
        }
    return true;
}

bool writeGif(const QImage &source, const QString &path)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const std::optional<IndexedImage> indexes = indexed(img);
    if (!indexes) {
        std::fprintf(stderr, "%s: more than 255 colours\n", qPrintable(path));
        return false;
    }
    const QByteArray gif = encodeGif(*indexes);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(gif) != gif.size())
        return false;
    // Closing flushes the buffered bytes to the file, which is opened again by its path for the
    // check.
    f.close();
    return readsBack(img, path);
}

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill must come before any drawing.
    img.fill(Qt::transparent);
    return img;
}

const QColor kInk(48, 48, 48);

QImage dept()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setPen(kInk);
    p.setBrush(QColor(200, 170, 120));
    // With a pen, the outline adds one pixel to the width and height: this covers x 2 to 13 and y
    // 5 to 14. Without a pen, as for the windows and door below, the size is exact.
    p.drawRect(2, 5, 11, 9);
    p.setBrush(QColor(170, 60, 50));
    p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(7, 1), QPoint(8, 1), QPoint(14, 5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 150, 210));
    for (int c = 0; c < 3; ++c)
        p.drawRect(4 + c * 3, 7, 2, 2);
    p.setBrush(QColor(100, 60, 30));
    p.drawRect(7, 10, 2, 4);
    return img;
}

QImage user()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setPen(kInk);
    p.setBrush(QColor(246, 206, 160));
    p.drawEllipse(5, 1, 5, 5);
    p.setBrush(QColor(50, 110, 190));
    QPainterPath body;
    body.moveTo(2, 15);
    body.lineTo(2, 11);
    // The two curves meet level at (7.5, 8), since their control points are at the same height, so
    // the shoulders have no kink.
    body.quadTo(2, 8, 7.5, 8);
    body.quadTo(13, 8, 13, 11);
    body.lineTo(13, 15);
    body.closeSubpath();
    p.drawPath(body);
    return img;
}

QImage clockFace()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setPen(kInk);
    p.setBrush(QColor(250, 250, 240));
    p.drawEllipse(1, 1, 13, 13);
    p.setPen(QColor(180, 40, 40));
    p.drawLine(7, 7, 7, 3);
    p.drawLine(7, 7, 10, 9);
    p.setPen(kInk);
    // The four marks lie 5 pixels from (7, 7), where the hands start; the upright hand stops at y
    // = 3, just below the top mark.
    p.drawPoint(7, 2);
    p.drawPoint(12, 7);
    p.drawPoint(7, 12);
    p.drawPoint(2, 7);
    return img;
}

QImage info()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setPen(QColor(20, 60, 140));
    p.setBrush(QColor(60, 120, 210));
    p.drawEllipse(1, 1, 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(7, 3, 2, 2);
    p.drawRect(7, 6, 2, 6);
    p.drawRect(6, 11, 4, 1);
    return img;
}

QImage resizeGrip()
{
    QImage img = canvas(18, 20);
    QPainter p(&img);
    // Three ridges towards the bottom-right corner: a white edge over a grey one.
    for (int i = 0; i < 3; ++i) {
        // The offsets are 4, 8 and 12. Each line goes as far across as up, from (4, 18) to (16, 6)
        // for the first, so it is an exact diagonal with even steps.
        const int o = 4 + i * 4;
        p.setPen(QColor(255, 255, 255));
        p.drawLine(o, 18, 16, o + 2);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(o + 1, 18, 16, o + 3);
        p.drawLine(o + 2, 18, 16, o + 4);
    }
    return img;
}

QImage background()
{
    // No alpha channel is needed for a JPEG, and the sky covers every pixel, so the image is not
    // filled first.
    QImage img(800, 500, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0.0, QColor(38, 84, 124));
    sky.setColorAt(0.6, QColor(110, 160, 190));
    sky.setColorAt(1.0, QColor(224, 214, 190));
    p.fillRect(img.rect(), sky);
    QRadialGradient glow(600, 120, 260);
    glow.setColorAt(0.0, QColor(255, 240, 200, 140));
    glow.setColorAt(1.0, QColor(255, 240, 200, 0));
    p.fillRect(img.rect(), glow);
    // A row of shop fronts along the bottom.
    const QColor walls[] = {QColor(196, 120, 90), QColor(226, 196, 140), QColor(150, 170, 150),
                            QColor(210, 150, 110), QColor(180, 160, 190)};
    for (int i = 0; i < 5; ++i) {
        const int x = 30 + i * 150;
        // Heights alternate between 150 and 190, and everything is measured up from the ground
        // line at y = 480. The last front ends at x = 770, leaving the same margin of 30 as on the
        // left.
        const int h = 150 + (i % 2) * 40;
        p.setPen(Qt::NoPen);
        p.setBrush(walls[i]);
        p.drawRect(x, 480 - h, 140, h);
        for (int s = 0; s < 7; ++s) {
            p.setBrush(s % 2 ? QColor(250, 244, 230) : QColor(200, 70, 60));
            p.drawRect(x + s * 20, 480 - h + 30, 20, 24);
        }
        p.setBrush(QColor(60, 80, 100));
        p.drawRect(x + 20, 480 - h + 70, 50, 40);
        p.setBrush(QColor(90, 60, 40));
        // The height h - 70 brings the door down to the ground line for both wall heights.
        p.drawRect(x + 90, 480 - h + 70, 30, h - 70);
    }
    p.setBrush(QColor(120, 110, 100));
    p.drawRect(0, 480, 800, 20);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-draw-images <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    // &= does not short-circuit, so the later pictures are still drawn after one fails, and the
    // exit code is 1 if any failed. The folder must already exist, as opening a file does not
    // create it.
    ok &= writeGif(dept(), dir.filePath(QStringLiteral("DEPT.GIF")));
    ok &= writeGif(user(), dir.filePath(QStringLiteral("USER.GIF")));
    ok &= writeGif(clockFace(), dir.filePath(QStringLiteral("TIME.GIF")));
    ok &= writeGif(info(), dir.filePath(QStringLiteral("INFO.GIF")));
    ok &= writeGif(resizeGrip(), dir.filePath(QStringLiteral("RESIZE.GIF")));
    QImageWriter jpeg(dir.filePath(QStringLiteral("backpic.jpg")), "jpeg");
    jpeg.setQuality(88);
    // JPEG is lossy, so this picture is not compared pixel by pixel; only the writer's result
    // counts.
    ok &= jpeg.write(background());
    return ok ? 0 : 1;
}
