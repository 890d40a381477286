// SPDX-License-Identifier: MIT
#pragma once

// One run of the whole program, for the tests of the application shell and
// of what the frame shows (they link velmora_app): a database of its own,
// its folder the current directory (enterProgramFolder), message boxes
// answered from a script that acknowledges every notice, the application
// object opened as the program opens it, and then its login window or,
// after a login, its frame. The run ends as the program ends
// (endProgramRun) when the fixture goes, also after a test that failed
// early.
//
//   ProgramRun run;
//   QVERIFY(run.startToFrame(QStringLiteral("销售员")));
//   run.object(QStringLiteral("m_销售管理"))->...

#include "TestDatabase.h"
#include "app/m_menu.h"
#include "app/menu.h"
#include "app/w_login.h"
#include "app/w_main.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Events.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

namespace velmora::test {

struct ProgramRun {
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<menu> app;
    std::unique_ptr<vr::MessageBoxScript> script;
    QPointer<w_login> login;
    QPointer<w_main> frame;

    ProgramRun() = default;
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun() { endProgramRun(app); }

    // The program up to its login window, active: `seed` (when given) fills
    // the new database first. False when a step failed: the database, the
    // folder, the seed, or the login window that did not open or become
    // active.
    bool startToLogin(const std::function<bool(TestDatabase &)> &seed = {})
    {
        db = std::make_unique<TestDatabase>();
        if (!enterProgramFolder(*db) || (seed && !seed(*db)))
            return false;
        script = std::make_unique<vr::MessageBoxScript>();
        script->acknowledgeNotices();
        app = std::make_unique<menu>();
        app->open();
        login = findOpen<w_login>();
        if (!login)
            return false;
        QApplication::setActiveWindow(login);
        return QTest::qWaitForWindowActive(login);
    }

    // The program up to its frame: one staff member "T001" 测试员, password
    // "pw", of `role` (a null text stores no role at all), logged in.
    bool startToFrame(const QString &role = QStringLiteral("管理员"))
    {
        const auto oneStaffMember = [&role](TestDatabase &d) {
            d.addStaff(QStringLiteral("T001"), QStringLiteral("测试员"), QStringLiteral("pw"),
                       role.isNull() ? QStringLiteral("x") : role);
            return !role.isNull() || d.exec(QStringLiteral("update 人员信息 set 权限 = null where 人员编号 = 'T001'"));
        };
        return startToLogin(oneStaffMember) && logIn(QStringLiteral("T001"), QStringLiteral("pw"));
    }

    // Logs in through the login window: the number and the password, then
    // a click on 登陆. True when the frame opened and shows.
    bool logIn(const QString &number, const QString &password)
    {
        if (!login)
            return false;
        login->sle_1->setText(number);
        login->sle_2->setText(password);
        QTest::mouseClick(login->cb_1, Qt::LeftButton);
        vr::processPostedEvents();
        if (!QTest::qWaitFor([] { return findOpen<w_main>() != nullptr; }, 3000))
            return false;
        frame = findOpen<w_main>();
        return frame && QTest::qWaitForWindowExposed(frame);
    }

    // The frame's menu object `name` ("m_人员管理"), or null.
    MenuObject *object(const QString &name) const { return frame ? frame->menuid()->find(name) : nullptr; }
};

} // namespace velmora::test
