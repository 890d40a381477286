// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {

// Removes the blank character (code 32) from both ends; other white space,
// such as tabs or the full-width blank U+3000, stays.
QString trimBlanks(const QString &s);

// Length in bytes as the system counts it, in its GBK code page: one byte for
// each ASCII character, two for every other character.
int byteLength(const QString &s);

// 1-based position of `needle` in `haystack` from `start` (1-based), 0 when absent.
int pos(const QString &haystack, const QString &needle, int start = 1);

} // namespace vr
