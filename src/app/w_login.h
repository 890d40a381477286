// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

#include <QDeadlineTimer>
#include <QHash>
#include <chrono>

class QTimer;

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
//
// After the third wrong password in a row for one staff member every further
// try waits (waitAfter), counted from the moment it is made: 登陆 starts the
// try, st_3 says why and how long it waits, and when the wait is over the
// try runs with what the fields hold then. The window stays responsive meanwhile (it waits on a timer); 登陆
// again during the wait starts nothing more. The wrong passwords are counted
// per staff member (the row's 编号, however the number is spelt) for the
// life of this window, that is of the program's login: the count needs no
// write to the database, which a refused login never makes, and lets no seat
// lock another seat's staff out. A right password forgets the count.
class w_login : public vr::Window {
    Q_OBJECT
public:
    explicit w_login(QWidget *parent = nullptr);

    // The wait before the next try after `wrongPasswords` wrong passwords in
    // a row: none after one or two, 1 s after the third, doubling with each
    // further one up to 30 s.
    static std::chrono::milliseconds waitAfter(int wrongPasswords);

    // Controls, in the order of creation.
    vr::PictureControl *p_1;
    vr::SingleLineEdit *sle_2;
    vr::SingleLineEdit *sle_1;
    vr::CommandButton *cb_2;
    vr::CommandButton *cb_1;
    vr::StaticText *st_2;
    vr::StaticText *st_1;
    vr::GroupBox *gb_1;
    vr::StaticText *st_3;  // why the next try waits; empty while none does

private:
    void sle_1_modified();
    void sle_2_modified();
    void cb_1_clicked();
    void cb_2_clicked();
    // The login itself (登陆), or the start of its wait.
    void tryLogin();
    // Shows the time left of the wait for m_waitingFor, or, once none is
    // left, ends the wait and runs the try.
    void waitOrTry();
    // Replaces a stored password that is not a (current) hash by the hash of
    // the password just typed, for the row 编号 = `id`, and commits.
    void upgradeStoredPassword(qint64 id, const QString &stored, const QString &typed);

    QHash<qint64, int> m_wrongPasswords;  // wrong passwords in a row, by 编号
    QTimer *m_wait = nullptr;    // runs while a try waits
    QDeadlineTimer m_waitEnds;   // when the try that waits runs
    qint64 m_waitingFor = 0;     // the 编号 whose try waits
    qint64 m_waitedFor = 0;      // the 编号 whose try has waited and runs now
};
