// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

class nvo_supermenu_class;
namespace vr {
class Transaction;
}

// The application's transaction object, made and destroyed by the
// application object `menu` (null while there is none). Its message object
// is the runtime's vr::message(), which `menu` installs.
extern vr::Transaction *sqlca;

// The application's global variables, in their order of declaration. They
// live as long as the application object; until something sets them the
// integers are 0 and the strings empty. Integers are 16-bit. gi_lht is the
// background sheet's stretch flag: 1 stretches its picture to the sheet.
extern nvo_supermenu_class *inv_supermenu;
extern qint16 gi_menustyle;
extern qint16 gi_menubkstyle;
extern qint16 gi_lht;
extern QString gs_unit;
extern QString gs_user;
extern QString gs_back_pic;
extern QString gs_popedom;
extern QString gs_user_name;
