// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace vr {

// Registers the face substitutions the windows' fonts need on this platform:
// 宋体 (and SimSun) -> "AR PL UMing CN"; Arial and MS Sans Serif -> Liberation
// Sans. Call once at start, after the application object exists. Idempotent.
void registerFontSubstitutions();

// Character sets as the windows' definitions name them.
enum class Charset { Ansi = 0, Default = 1, GB2312 = 134 };

// A font from a face name, a size in points, a weight (400 normal, 700 bold)
// and a character set. The charset only steers the fallback: GB2312 prefers
// faces with Chinese glyphs.
QFont makeFont(const QString &face, int points, int weight = 400, Charset charset = Charset::Ansi,
               bool italic = false, bool underline = false);

// The faces the windows' designs name for their controls.
enum class Face { SongTi, Arial };

// The font of a window's control: `face` at `points`, of `weight` (400
// normal, 700 bold). 宋体 is given in the GB2312 character set, so that it
// falls back to a face with Chinese glyphs; Arial in ANSI.
QFont windowFont(Face face, int points, int weight = 400);

} // namespace vr
