// SPDX-License-Identifier: MIT
#include "globals/globals.h"

// Storage of the program-wide variables, each null, zero or empty until other code assigns it.
vr::Transaction *sqlca = nullptr;

nvo_supermenu_class *inv_supermenu = nullptr;
qint16 gi_menustyle = 0;
qint16 gi_menubkstyle = 0;
qint16 gi_lht = 0;
QString gs_unit;
QString gs_user;
QString gs_back_pic;
QString gs_popedom;
QString gs_user_name;
