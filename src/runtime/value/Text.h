// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace vr {

// Removes the blank character (code 32) from both ends; other white space,
// such as tabs or the full-width blank U+3000, stays.
QString trimBlanks(const QString &s);

// Length in bytes as the system counts it, in its GBK code page: one byte for
// each ASCII character, two for every other character.
int byteLength(const QString &s);

// The number of characters of `s` as a database counts them for a column's
// width (varchar(50)): a character outside the Basic Multilingual Plane,
// two UTF-16 units, is one.
qsizetype characterCount(QStringView s);

// True when `s` holds a control character (Unicode category Cc: U+0000 to
// U+001F, U+007F to U+009F) other than the tab, which a single-line text
// may not hold: a NUL cuts it where the database reads it back, a line
// break splits a line.
bool holdsControlCharacter(QStringView s);

// 1-based position of `needle` in `haystack` from `start` (1-based), 0 when absent.
int pos(const QString &haystack, const QString &needle, int start = 1);

} // namespace vr
