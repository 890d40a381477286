// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace vr {

// Position of the mouse pointer relative to `widget` (the screen when null),
// in layout units.
int pointerX(const QWidget *widget = nullptr);
int pointerY(const QWidget *widget = nullptr);

// Size of the primary screen in layout units (its available area when
// `available` is set: without task bars and panels).
int screenWidth(bool available = false);
int screenHeight(bool available = false);

} // namespace vr
