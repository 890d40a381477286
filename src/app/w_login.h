// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

namespace vr {
class CommandButton;
class GroupBox;
class PictureControl;
class SingleLineEdit;
class StaticText;
}

// The login window: asks for a staff number and a password, checks them
// against 人员信息 and opens the frame on a match.
//
// Passwords are stored as argon2id hashes. A stored password that is not a
// hash yet (a row from before hashing) is compared as it is stored and, on a
// match, replaced by its hash in the same login.
class w_login : public vr::Window {
    Q_OBJECT
public:
    explicit w_login(QWidget *parent = nullptr);

    // Controls, in the order of creation.
    vr::PictureControl *p_1;
    vr::SingleLineEdit *sle_2;
    vr::SingleLineEdit *sle_1;
    vr::CommandButton *cb_2;
    vr::CommandButton *cb_1;
    vr::StaticText *st_2;
    vr::StaticText *st_1;
    vr::GroupBox *gb_1;

private:
    void sle_1_modified();
    void sle_2_modified();
    void cb_1_clicked();
    void cb_2_clicked();
    // Replaces a stored password that is not a (current) hash by the hash of
    // the password just typed, for the row 编号 = `id`, and commits.
    void upgradeStoredPassword(qint64 id, const QString &stored, const QString &typed);
};
