// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The program's own icon, shown in the title bars of its windows: a small
// shop front with awning, drawn in 16, 32 and 48 pixels.
QIcon programIcon();
