// SPDX-License-Identifier: MIT
#pragma once

#include "menudraw/nvo_supermenu_class.h"
#include "runtime/db/DataSource.h"
#include "runtime/db/Transaction.h"
#include "runtime/ui/Message.h"

#include <memory>

// The application object: where the program starts and ends.
//
// Its creation makes the system objects, the message object (installed as
// vr::message()) then `sqlca`, and the globals with the renderer
// `inv_supermenu`, and points the globals of globals.h at them; it has the
// busy pointer shown while a statement waits for a lock (the transactions'
// wait handler). Its destruction takes them down again (sqlca first, the
// message object last) and puts back the wait handler it found. One
// instance at a time.
//
// open(): current directory, environment query (stops silently when it
// fails), writes the data source "Appdata", sets up and connects sqlca, then
// opens w_login, or says "数据库不存在或连接失败" when the connection fails
// or the database has no staff table to read (a file that is no database),
// with the driver's reason as the message's detail. True when w_login was
// opened; false when the start failed.
// close(): disconnects sqlca.
class menu {
public:
    menu();
    ~menu();
    menu(const menu &) = delete;
    menu &operator=(const menu &) = delete;

    bool open();
    void close();
    // The program's run: open(), the main loop while a window is open, then
    // close(). The exit status: 1 when the start failed (a failed
    // connection, once its message has been acknowledged, or a failed
    // environment query), which ends the run at once instead of waiting in
    // an empty main loop; else the main loop's.
    int run();

    // The data source values open() writes, in order, for the current
    // directory `li_path` (also what a test compares against): the driver,
    // the credentials under the keys that driver reads, start, DatabaseFile
    // and Debug, then the SQLite driver's values for appdata.db, or for the
    // PostgreSQL driver its session settings; last the settings' own values.
    static vr::DataSource dataSourceFor(const QString &li_path);
    // The connect parameters of sqlca: "ConnectString='DSN=Appdata'", and
    // the password in it as well when it has blanks at its ends (which the
    // data source cannot keep).
    static QString dbParmFor(const QString &password);

    static constexpr const char *kDataSourceName = "Appdata";

private:
    vr::Transaction::WaitHandler m_previousWaitHandler;
    vr::Message m_message;
    vr::Transaction m_sqlca;
    nvo_supermenu_class m_supermenu;
};
