// SPDX-License-Identifier: MIT
#include "menudraw/nvo_supermenu_class.h"

nvo_supermenu_class::nvo_supermenu_class() = default;

nvo_supermenu_class::~nvo_supermenu_class() = default;
