// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

namespace vr {

// The run-time library's own stock pictures (names ending in "!"), drawn by
// code at 32 x 32 pixels on a transparent ground and entered into the
// stock-picture registry (Pictures.h). One image per name:
//   "CreateLibrary5!"  a shelf of books         "Custom026!"    two people
//   "CreateRuntime!"   a closed parcel          "Insert!"       a sheet with a plus
//   "Inherit!"         a sheet handed on        "Custom048!"    a calculator
//   "Custom073!"       a bar chart              "ViewPainter!"  a list under a lens
//   "Custom023!"       a calendar page          "AppIcon!"      a program window
// Registering again is harmless (the same images again); names that are
// already registered by someone else are left as they are.
void registerStockPictures();

} // namespace vr
