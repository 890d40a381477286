// SPDX-License-Identifier: MIT
#include "runtime/ui/Fonts.h"

#include <QStringList>

namespace vr {

// Builds the fonts of the windows' controls: windowFont() picks the face and character set and
// hands them to makeFont(), while the application-wide substitutions registered here tell Qt which
// face to try when a named one is missing.
void registerFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString ming = QStringLiteral("AR PL UMing CN");
    const QString sans = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("宋体"), ming);
    QFont::insertSubstitution(QStringLiteral("SimSun"), ming);
    QFont::insertSubstitution(QStringLiteral("新宋体"), ming);
    QFont::insertSubstitution(QStringLiteral("Arial"), sans);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), sans);
}

QFont makeFont(const QString &face, int points, int weight, Charset charset, bool italic, bool underline)
{
    QFont font(face);
    if (charset == Charset::GB2312)
        font.setFamilies({face, QStringLiteral("AR PL UMing CN")});
    // Qt rejects point sizes of zero or less; the font then keeps the default size.
    if (points > 0)
        font.setPointSize(points);
    // Clamped before the cast: 0 becomes 100 and 1000 becomes 900.
    font.setWeight(static_cast<QFont::Weight>(qBound(100, weight, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QFont windowFont(Face face, int points, int weight)
{
    switch (face) {
    case Face::SongTi:
        return makeFont(QStringLiteral("宋体"), points, weight, Charset::GB2312);
    case Face::Arial:
        break;
    }
    return makeFont(QStringLiteral("Arial"), points, weight);
}

} // namespace vr
