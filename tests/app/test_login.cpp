// SPDX-License-Identifier: MIT
#include "AppTestSupport.h"
#include "TestDatabase.h"
#include "support/ProgramRun.h"
#include "globals/globals.h"
#include "app/menu.h"
#include "app/w_login.h"
#include "app/w_main.h"
#include "runtime/security/PasswordHash.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/PictureControl.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"
#include "support/TypeText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

using namespace velmora::test;

namespace {

// One run of the program up to its login window, on a database of its own:
//   A001 张三 管理员, password "secret" (hashed)
//   B002 李四 销售员, password "plain" (stored in the clear, as rows from
//        before hashing are)
//   C003 王五 库存员, password " pw " (in the clear, with blanks)
//   D004 twice (a duplicated staff number)
//   E005 without a name, password "x"
//   F006 赵六, no password (null)
struct Run : ProgramRun {
    // Copy of the table taken once the seeding is done, empty when the start failed. attempts()
    // holds it against a fresh staff() to show that a refused login changed no row.
    QList<QStringList> staffBefore;  // 人员信息 as seeded

    // Sorted by 编号 and not by 人员编号, which D004 has twice, so that two snapshots list the same rows
    // in the same order and can be compared as whole lists.
    QList<QStringList> staff() const { return db->query(QStringLiteral("select * from 人员信息 order by 编号")); }

    // Seeds the rows, brings the program to its login window and takes the snapshot. False means
    // that there may be no login window to work with, so tests check the result before they touch
    // login.
    bool start()
    {
        const bool started = startToLogin([](TestDatabase &d) {
            // Goes through addStaff, which stores a hash. The rows further down are inserted by
            // plain SQL instead, so that their passwords stay in the table exactly as written
            // here.
            d.addStaff(QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("secret"), QStringLiteral("管理员"));
            // A database from elsewhere may allow a staff number twice; ours refuses.
            if (!d.exec(QStringLiteral("drop index 人员信息_人员编号")))
                return false;
            // The placeholders take the name first and the staff number second, and each argument
            // list below has to keep that order.
            const QString plain = QStringLiteral("insert into 人员信息 (姓名, 人员编号, 登陆密码, 权限) values (?, ?, ?, ?)");
            d.exec(plain, {QStringLiteral("李四"), QStringLiteral("B002"), QStringLiteral("plain"), QStringLiteral("销售员")});
            d.exec(plain, {QStringLiteral("王五"), QStringLiteral("C003"), QStringLiteral(" pw "), QStringLiteral("库存员")});
            // Two rows share the number D004 under different names, which works because the index
            // was dropped above. A lookup by this number finds two people.
            d.exec(plain, {QStringLiteral("甲"), QStringLiteral("D004"), QStringLiteral("d"), QStringLiteral("销售员")});
            d.exec(plain, {QStringLiteral("乙"), QStringLiteral("D004"), QStringLiteral("d"), QStringLiteral("销售员")});
            // A default vr::Value is bound as null. Here it is the name that is null, in the next
            // row the password.
            d.exec(plain, {vr::Value(), QStringLiteral("E005"), QStringLiteral("x"), QStringLiteral("销售员")});
            d.exec(plain, {QStringLiteral("赵六"), QStringLiteral("F006"), vr::Value(), QStringLiteral("销售员")});
            return true;
        });
        // Read after the seeding, so that the seeded rows themselves do not count as changes made
        // by a login attempt.
        staffBefore = started ? staff() : QList<QStringList>();
        return started;
    }

    // Every name other than "sle_1" gives the password field. login is used unchecked here;
    // perform() makes sure beforehand that it is still there.
    vr::SingleLineEdit *edit(const QString &name) const
    {
        return name == QLatin1String("sle_1") ? login->sle_1 : login->sle_2;
    }

    // Steps: "type sle_1 A001", "enter sle_2", "tab sle_1", "backspace sle_1",
    // "click cb_1", "click cb_2", "set sle_1 <text>" (text set by code).
    void perform(const QString &step)
    {
        // Verb and target are the first two blank-separated words, so neither may contain a blank.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString target = step.section(QLatin1Char(' '), 1, 1);
        // The argument is the whole rest after the second blank, with its own blanks kept. "set
        // sle_1  A001 " gives " A001 ": the first of the two blanks ends the target, the second
        // belongs to the text. A step without an argument gives an empty text.
        const QString arg = step.section(QLatin1Char(' '), 2, -1, QString::SectionIncludeLeadingSep).mid(1);
        // login turns null once the window has closed itself after a successful login. Steps that
        // follow are then skipped instead of reaching into a deleted window.
        if (!login)
            return;
        if (verb == QLatin1String("type")) {
            // Typing counts as a change by the user and so arms the checks made on Enter and on
            // leaving the field. Text put in by "set" does not.
            velmora::test::typeText(edit(target), arg);
        } else if (verb == QLatin1String("enter")) {
            QTest::keyClick(edit(target), Qt::Key_Return);
        } else if (verb == QLatin1String("tab")) {
            // The focus may be elsewhere after an earlier step, and Tab moves on from the field
            // that has it, so the field is focused first.
            edit(target)->setFocus();
            QTest::keyClick(edit(target), Qt::Key_Tab);
        } else if (verb == QLatin1String("backspace")) {
            QTest::keyClick(edit(target), Qt::Key_Backspace);
        } else if (verb == QLatin1String("set")) {
            edit(target)->setText(arg);
        } else if (verb == QLatin1String("click")) {
            QTest::mouseClick(target == QLatin1String("cb_1") ? login->cb_1 : login->cb_2, Qt::LeftButton);
        }
        // Runs what the step has posted, so that the next step, or the checks after the last one,
        // see its messages and focus changes.
        vr::processPostedEvents();
    }
};

} // namespace

// Drives the login window with keys, clicks and text set by code, and checks message boxes, focus,
// global user data and the stored rows. Tests that need the window make their own Run, so a
// password replaced or a wrong try counted in one does not reach the next. Qt Test calls the
// private slots in the order declared here and feeds each function the rows of its _data partner.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void attempts_data();
    void attempts();
    void storedHashIsVerified();
    void clearTextPasswordIsReplacedByItsHash();
    void wrongPasswordLeavesClearTextAlone();
    void waitAfterWrongPasswords_data();
    void waitAfterWrongPasswords();
    void thirdWrongPasswordMakesTheNextTryWait();
    void accessibleByTexts();
    void exitEndsTheApplication();
    void applicationRunsOnFromLoginToFrame();
};

void TestLogin::initTestCase()
{
    // Has to come before the first window is made: windowAsDesigned() expects the font asked for
    // as 宋体 to resolve to a substitute.
    vr::registerFontSubstitutions();
}

void TestLogin::windowAsDesigned()
{
    Run run;
    QVERIFY(run.start());
    w_login *w = run.login;
    QCOMPARE(w->windowTitle(), QStringLiteral("系统登陆"));
    QCOMPARE(w->size(), QSize(323, 293));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Controls in creation order, placed in layout units.
    QStringList order;
    for (vr::Control *c : w->controlList())
        order << c->widget()->objectName();
    // st_3 tells why a try waits (after wrong passwords); empty until then.
    QCOMPARE(order, QStringList({"p_1", "sle_2", "sle_1", "cb_2", "cb_1", "st_2", "st_1", "gb_1", "st_3"}));
    QVERIFY(w->st_3->text().isEmpty());
    QVERIFY(w->st_3->isHidden());
    QCOMPARE(w->p_1->geometry(), QRect(2, 6, 150, 261));
    QCOMPARE(w->sle_1->geometry(), QRect(192, 80, 102, 23));
    QCOMPARE(w->cb_1->geometry(), QRect(185, 194, 50, 23));
    // The picture must have loaded and be exactly as large as its control, so that it shows
    // without scaling.
    QVERIFY(!w->p_1->pixmap().isNull());
    QCOMPARE(w->p_1->pixmap().size(), QSize(150, 261));
    QCOMPARE(w->cb_1->text(), QStringLiteral("登陆"));
    QCOMPARE(w->cb_2->text(), QStringLiteral("退出"));
    QCOMPARE(w->st_1->text(), QStringLiteral("人员编号"));
    QCOMPARE(w->st_2->text(), QStringLiteral("登陆密码"));
    // The group box is just a frame around the fields; disabled and untitled, it takes no focus.
    QVERIFY(!w->gb_1->isEnabled());
    QVERIFY(w->gb_1->title().isEmpty());
    // font() reports the family that was asked for. QFontInfo below reports the one really used,
    // which shows whether the substitution took effect; that check needs the substitute font to be
    // installed.
    QCOMPARE(w->sle_1->font().family(), QStringLiteral("宋体"));
    QCOMPARE(w->sle_1->font().pointSize(), 10);
    QCOMPARE(QFontInfo(w->st_1->font()).family(), QStringLiteral("AR PL UMing CN"));
    QVERIFY(w->sle_1->text().isEmpty() && w->sle_2->text().isEmpty());
    // Tab order sle_1, sle_2, cb_1, cb_2 and round again.
    QCOMPARE(QApplication::focusWidget(), w->sle_1);
    // Starts with sle_2 because sle_1 already has the focus, and ends with sle_1 to show that the
    // order wraps round.
    const QList<QWidget *> chain = {w->sle_2, w->cb_1, w->cb_2, w->sle_1};
    for (QWidget *next : chain) {
        // The key goes to whatever has the focus at that moment, so a wrong stop shows up at once
        // in the comparison below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        vr::processPostedEvents();
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(run.script->asked().isEmpty());  // leaving fields unchanged says nothing
    // The password shows asterisks only.
    velmora::test::typeText(w->sle_2, QStringLiteral("abc"));
    // displayText() is what the field draws, while text() would still give "abc". This also fixes
    // the mask character as an asterisk, whatever the widget style prefers.
    QCOMPARE(w->sle_2->displayText(), QStringLiteral("***"));
}

void TestLogin::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("text");
    // Layout units to pixels: 7 pixels for 32 units across, 1 for 4 down.
    QTest::newRow("p_1 at 9,24 686x1044") << "p_1" << QRect(2, 6, 150, 261) << "";
    // Results are rounded to the nearest pixel. Here 882 * 7 / 32 = 192.9 gives 193 and 462 * 7 /
    // 32 = 101.1 gives 101, while 556 / 4 = 139 and 92 / 4 = 23 come out even.
    QTest::newRow("sle_2 at 882,556 462x92") << "sle_2" << QRect(193, 139, 101, 23) << "";
    // Four units further left and four wider than sle_2, which is enough to round differently: 878
    // * 7 / 32 = 192.1 gives 192, and 466 * 7 / 32 = 101.9 gives 102.
    QTest::newRow("sle_1 at 878,320 466x92") << "sle_1" << QRect(192, 80, 102, 23) << "";
    QTest::newRow("cb_2 at 1093,776 242x92") << "cb_2" << QRect(239, 194, 53, 23) << "退出";
    QTest::newRow("cb_1 at 846,776 229x92") << "cb_1" << QRect(185, 194, 50, 23) << "登陆";
    QTest::newRow("st_2 at 887,460 288x68") << "st_2" << QRect(194, 115, 63, 17) << "登陆密码";
    QTest::newRow("st_1 at 864,212 288x68") << "st_1" << QRect(189, 53, 63, 17) << "人员编号";
    QTest::newRow("gb_1 at 745,132 672x824") << "gb_1" << QRect(163, 33, 147, 206) << "";
    QTest::newRow("st_3 at 745,972 672x176") << "st_3" << QRect(163, 243, 147, 44) << "";
}

void TestLogin::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, text);
    Run run;
    QVERIFY(run.start());
    // Object names equal the member names, as the creation order in windowAsDesigned() shows, so a
    // row can find its control by name.
    auto *c = run.login->findChild<QWidget *>(name);
    QVERIFY(c);
    QCOMPARE(c->geometry(), pixels);
    QCOMPARE(c->font().family(), QStringLiteral("宋体"));
    QCOMPARE(c->font().pointSize(), 10);
    QCOMPARE(c->font().weight(), QFont::Normal);
    QCOMPARE(c->font().italic(), false);
    // The text sits in a different property for each kind of widget. It stays empty when no branch
    // matches, which suits rows that expect no text.
    QString shown;
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        shown = b->text();
    else if (auto *l = qobject_cast<QLabel *>(c))
        shown = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        shown = e->text();
    else if (auto *g = qobject_cast<QGroupBox *>(c))
        shown = g->title();
    QCOMPARE(shown, text);
}

void TestLogin::attempts_data()
{
    QTest::addColumn<QStringList>("steps");
    // The texts of all message boxes in the order shown; an empty list demands that no box
    // appeared.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("frameOpens");
    // This column and the next are read only when no frame opens, as a successful login closes the
    // window they describe. Rows that log in leave both empty.
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<QString>("numberAfter");

    QTest::newRow("stored number and Enter move to the password")
        << QStringList{"type sle_1 A001", "enter sle_1"} << QStringList{} << false << "sle_2" << "A001";
    // Two checks share this message and differ in what they leave behind. The number test, run on
    // Enter or on leaving sle_1, empties the field and keeps the focus there. The check made by
    // the login leaves number and focus alone.
    QTest::newRow("unknown number refused by the number test")
        << QStringList{"type sle_1 Z999", "enter sle_1"} << QStringList{"无此员工编号"} << false << "sle_1" << "";
    QTest::newRow("stored number and Tab move to the password")
        << QStringList{"type sle_1 A001", "tab sle_1"} << QStringList{} << false << "sle_2" << "A001";
    QTest::newRow("unknown number and Tab keep the focus in the field")
        << QStringList{"type sle_1 Z999", "tab sle_1"} << QStringList{"无此员工编号"} << false << "sle_1" << "";
    // Neither Enter nor Tab runs the number test, since the user has edited nothing, so Z999 stays
    // without a message. The tab step focuses sle_1 again first and therefore ends in sle_2.
    QTest::newRow("number set by code is no change")
        << QStringList{"set sle_1 Z999", "enter sle_1", "tab sle_1"} << QStringList{} << false << "sle_2" << "Z999";
    // The field is as empty as at the start but has been edited, so the first Tab runs the test
    // and is held back. The second finds nothing new to test and moves on, hence one message for
    // two Tabs.
    QTest::newRow("emptied by hand and left, then left again")
        << QStringList{"type sle_1 A", "backspace sle_1", "tab sle_1", "tab sle_1"} << QStringList{"无此员工编号"}
        << false << "sle_2" << "";
    // The argument ends in a blank, so "A001 " is looked up as typed. The login itself is more
    // lenient, as a later row shows.
    QTest::newRow("number test does not trim blanks")
        << QStringList{"type sle_1 A001 ", "enter sle_1"} << QStringList{"无此员工编号"} << false << "sle_1" << "";
    // E005 is in the table, but its name is null, and the number test treats that like a number
    // that does not exist.
    QTest::newRow("number without a name refused by the test")
        << QStringList{"type sle_1 E005", "enter sle_1"} << QStringList{"无此员工编号"} << false << "sle_1" << "";
    QTest::newRow("number with other letter case")
        << QStringList{"type sle_1 a001", "enter sle_1"} << QStringList{"无此员工编号"} << false << "sle_1" << "";
    QTest::newRow("Enter in the password logs in")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 secret", "enter sle_2"} << QStringList{}
        << true << "" << "";
    // Leaving the password field after an edit tries the login just as Enter does.
    QTest::newRow("leaving the password field logs in")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 secret", "tab sle_2"} << QStringList{} << true
        << "" << "";
    // With both texts set by code, nothing but the click can start the login.
    QTest::newRow("登陆 button logs in")
        << QStringList{"set sle_1 A001", "set sle_2 secret", "click cb_1"} << QStringList{} << true << "" << "";
    // The number is set by code because a typed one with blanks would already fail the number
    // test. The login then compares "A001" and "secret".
    QTest::newRow("login trims blanks of number and password")
        << QStringList{"set sle_1  A001 ", "type sle_2  secret ", "enter sle_2"} << QStringList{} << true << ""
        << "";
    // Set by code again to get past the number test. The number still standing in the field and
    // the focus in sle_2 show that the login refused it, not the number test.
    QTest::newRow("full-width blank is not trimmed")
        << QStringList{"set sle_1 A001\u3000", "type sle_2 secret", "enter sle_2"} << QStringList{"无此员工编号"}
        << false << "sle_2" << "A001\u3000";
    QTest::newRow("full-width blank in the password is not trimmed")
        << QStringList{"set sle_1 A001", "set sle_2 secret\u3000", "click cb_1"} << QStringList{"密码不正确"} << false
        << "cb_1" << "A001";
    // The click first takes the focus out of the edited password field, which by itself tries the
    // login. The button must not add a second try, or a second frame or a message would show up.
    QTest::newRow("clicking 登陆 after typing the password logs in once")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 secret", "click cb_1"} << QStringList{} << true
        << "" << "";
    QTest::newRow("wrong password")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 wrong", "enter sle_2"}
        << QStringList{"密码不正确"} << false << "sle_2" << "A001";
    // The second Enter finds the password unchanged since the refused try, so it does not start
    // another one.
    QTest::newRow("Enter twice without change asks once")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 wrong", "enter sle_2", "enter sle_2"}
        << QStringList{"密码不正确"} << false << "sle_2" << "A001";
    QTest::newRow("password in other letter case")
        << QStringList{"type sle_1 A001", "enter sle_1", "type sle_2 SECRET", "enter sle_2"}
        << QStringList{"密码不正确"} << false << "sle_2" << "A001";
    // The click reaches the login without the number test having run, and the login refuses the
    // empty number itself. The focus stays on the button.
    QTest::newRow("both fields empty")
        << QStringList{"click cb_1"} << QStringList{"无此员工编号"} << false << "cb_1" << "";
    // The typed " pw " is trimmed to "pw" before the comparison, but the stored text keeps its
    // blanks, so even the exact stored password is refused.
    QTest::newRow("stored password with blanks never matches")
        << QStringList{"type sle_1 C003", "enter sle_1", "type sle_2  pw ", "enter sle_2"}
        << QStringList{"密码不正确"} << false << "sle_2" << "C003";
    // The number test lets D004 pass and the focus moves on. The login then finds two rows for it
    // and refuses, although "d" fits both.
    QTest::newRow("duplicated staff number refused by the login")
        << QStringList{"type sle_1 D004", "enter sle_1", "type sle_2 d", "enter sle_2"}
        << QStringList{"无此员工编号"} << false << "sle_2" << "D004";
    // F006 passes the number test because it has a name. Its null password matches no input and is
    // reported as a wrong one.
    QTest::newRow("null stored password")
        << QStringList{"type sle_1 F006", "enter sle_1", "type sle_2 x", "enter sle_2"} << QStringList{"密码不正确"}
        << false << "sle_2" << "F006";
    // This try also rewrites B002's password in the table, which
    // clearTextPasswordIsReplacedByItsHash() looks into. Rows that log in are not compared with
    // the snapshot.
    QTest::newRow("clear-text stored password matches")
        << QStringList{"type sle_1 B002", "enter sle_1", "type sle_2 plain", "enter sle_2"} << QStringList{}
        << true << "" << "";
}

void TestLogin::attempts()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, messages);
    QFETCH(bool, frameOpens);
    QFETCH(QString, focusAfter);
    QFETCH(QString, numberAfter);

    Run run;
    QVERIFY(run.start());
    for (const QString &step : steps)
        run.perform(step);

    // Whole lists are compared, so a box too many fails as well as a missing one.
    QCOMPARE(run.script->texts(), messages);
    for (const auto &a : run.script->asked())
        QCOMPARE(a.title, QStringLiteral("提示"));
    QVERIFY(run.script->errors().isEmpty());

    w_main *frame = findOpen<w_main>();
    // findOpen gives null when no such window is open, which is what the refused rows expect.
    QCOMPARE(frame != nullptr, frameOpens);
    if (frameOpens) {
        QVERIFY(!run.login);  // it closed itself after opening the frame
        QVERIFY(frame->isMaximized());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Velmora－－－－－－－www.velmora.example演示"));
        QVERIFY(frame->mdi_1());
        // Shows both that the login window is gone and that one login opened one frame.
        QCOMPARE(visibleTopLevels(), QList<QWidget *>{frame});
        // The rows that open a frame use either A001 or B002, so the number in the steps tells
        // whose name and rights the globals must hold.
        const bool plain = steps.join(' ').contains(QLatin1String("B002"));
        QCOMPARE(gs_user_name, plain ? QStringLiteral("李四") : QStringLiteral("张三"));
        QCOMPARE(gs_popedom, plain ? QStringLiteral("销售员") : QStringLiteral("管理员"));
        // The checks below need the login window, which no longer exists after a successful login.
        return;
    }
    QVERIFY(run.login);
    QVERIFY(run.login->isVisible());
    // A refused attempt writes nothing, and leaves nothing pending.
    QCOMPARE(run.staff(), run.staffBefore);
    // Ends the program's own transaction, after which the rows are read once more: they must be
    // the same before and after it.
    QCOMPARE(sqlca->rollback(), 0);
    QCOMPARE(run.staff(), run.staffBefore);
    QCOMPARE(run.login->sle_1->text(), numberAfter);
    QWidget *expected = run.login->findChild<QWidget *>(focusAfter);
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestLogin::storedHashIsVerified()
{
    Run run;
    QVERIFY(run.start());
    // Read before the login, so that the same text can be compared afterwards. The two checks
    // below make sure that the seeded row really is a hash and does not show the password.
    const QString stored = run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'A001'"));
    QVERIFY(vr::isPasswordHash(stored));
    QVERIFY(!stored.contains(QLatin1String("secret")));
    run.perform(QStringLiteral("set sle_1 A001"));
    run.perform(QStringLiteral("set sle_2 secret"));
    run.perform(QStringLiteral("click cb_1"));
    QVERIFY(findOpen<w_main>());
    // A current hash is left as it is.
    QCOMPARE(run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'A001'")), stored);
}

void TestLogin::clearTextPasswordIsReplacedByItsHash()
{
    Run run;
    QVERIFY(run.start());
    run.perform(QStringLiteral("type sle_1 B002"));
    run.perform(QStringLiteral("enter sle_1"));
    run.perform(QStringLiteral("type sle_2 plain"));
    run.perform(QStringLiteral("enter sle_2"));
    QVERIFY(findOpen<w_main>());
    const QString stored = run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'B002'"));
    // The hash written in place of the clear text must accept "plain" and refuse "Plain", so
    // replacing it does not loosen the comparison of letter case.
    QVERIFY(vr::isPasswordHash(stored));
    QVERIFY(vr::verifyPassword(stored, QStringLiteral("plain")));
    QVERIFY(!vr::verifyPassword(stored, QStringLiteral("Plain")));
    // Committed, and nothing of it left pending: another connection writes
    // the same row at once (a write the program's connection still held
    // would hold the database's lock, and this would fail after the busy
    // wait), and the hash stays after that.
    QVERIFY(sqlca->isConnected());
    QVERIFY2(run.db->exec(QStringLiteral("update 人员信息 set 备注 = '另一座' where 人员编号 = 'B002'")),
             qPrintable(run.db->sqlError()));
    QVERIFY(vr::isPasswordHash(run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'B002'"))));
    // The other clear-text rows are untouched.
    QCOMPARE(run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'C003'")), QStringLiteral(" pw "));
}

void TestLogin::wrongPasswordLeavesClearTextAlone()
{
    Run run;
    QVERIFY(run.start());
    run.perform(QStringLiteral("set sle_1 B002"));
    // Starts with the stored password and adds one letter, so a comparison of beginnings alone
    // would be noticed.
    run.perform(QStringLiteral("set sle_2 plainx"));
    run.perform(QStringLiteral("click cb_1"));
    QCOMPARE(run.script->texts(), QStringList{QStringLiteral("密码不正确")});
    // The hash replaces the clear text only after a match; a refused try must leave the row as it
    // was.
    QCOMPARE(run.db->scalar(QStringLiteral("select 登陆密码 from 人员信息 where 人员编号 = 'B002'")), QStringLiteral("plain"));
}

void TestLogin::waitAfterWrongPasswords_data()
{
    QTest::addColumn<int>("wrongPasswords");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("second") << 2 << 0;
    // From here on the wait is 1000 ms doubled for each further wrong password: 3 gives 1000, 5
    // gives 1000 * 4 = 4000 and 7 gives 1000 * 16 = 16000.
    QTest::newRow("third") << 3 << 1000;
    QTest::newRow("fourth") << 4 << 2000;
    QTest::newRow("fifth") << 5 << 4000;
    QTest::newRow("seventh") << 7 << 16000;
    // Doubling once more would give 32000, which the limit cuts to 30000.
    QTest::newRow("eighth, capped") << 8 << 30000;
    // Plain doubling would reach 1000 * 2^37 here, far beyond 32 bits. The row shows that a large
    // count still ends at the limit instead of wrapping round to a short wait.
    QTest::newRow("fortieth") << 40 << 30000;
}

void TestLogin::waitAfterWrongPasswords()
{
    QFETCH(int, wrongPasswords);
    QFETCH(int, waitMs);
    // The rule can be asked without a window, so these rows need no Run and no real waiting.
    QCOMPARE(w_login::waitAfter(wrongPasswords).count(), waitMs);
}

// After the third wrong password for a staff member every try waits, from
// the moment it is made, on a timer: the window keeps working and says why;
// the try then runs with what the fields hold. Each further wrong password
// doubles the wait. Other staff members are not held up, nor is the
// staff-number test.
void TestLogin::thirdWrongPasswordMakesTheNextTryWait()
{
    Run run;
    QVERIFY(run.start());
    w_login *w = run.login;
    // Both texts are set by code, so the click is the one thing that starts a try and each call
    // makes one at most.
    const auto attempt = [&](const QString &number, const QString &password) {
        run.perform(QStringLiteral("set sle_1 ") + number);
        run.perform(QStringLiteral("set sle_2 ") + password);
        run.perform(QStringLiteral("click cb_1"));
    };
    // None of these three is held up. The third merely sets the wait that the next try for A001
    // has to sit out.
    for (int i = 0; i < 3; ++i)
        attempt(QStringLiteral("A001"), QStringLiteral("wrong"));
    QCOMPARE(run.script->texts(), QStringList(3, QStringLiteral("密码不正确")));
    QVERIFY(w->st_3->text().isEmpty());
    QVERIFY(w->st_3->isHidden());

    // Another staff member is not held up: the count is A001's.
    attempt(QStringLiteral("C003"), QStringLiteral("wrong"));
    // Three messages for A001 and one for C003, which came at once.
    QCOMPARE(run.script->texts().size(), 4);
    QVERIFY(w->st_3->text().isEmpty());
    QVERIFY(w->st_3->isHidden());

    // The fourth try waits however long the user took to make it: longer
    // than its wait here.
    QTest::qWait(1200);
    attempt(QStringLiteral("A001"), QStringLiteral("wrong again"));
    // Still four: the try has been made but its password is not checked yet. The text below names
    // the three wrong ones so far and the wait of 1000 ms.
    QCOMPARE(run.script->texts().size(), 4);
    QCOMPARE(w->st_3->text(), QStringLiteral("密码已连续输错 3 次，\n1 秒后验证"));
    QVERIFY(w->st_3->isVisible());
    QVERIFY(!findOpen<w_main>());
    // Responsive while it waits: typing goes in, a second 登陆 adds no try.
    velmora::test::typeText(w->sle_2, QStringLiteral("!"));
    QCOMPARE(w->sle_2->text(), QStringLiteral("wrong again!"));
    run.perform(QStringLiteral("click cb_1"));
    // Far shorter than the wait of one second, so a click that skipped the wait would show its
    // message here.
    QTest::qWait(50);
    QCOMPARE(run.script->texts().size(), 4);
    // Polls until the wait is over. Exactly one message is added, although 登陆 was clicked twice.
    QTRY_COMPARE_WITH_TIMEOUT(run.script->texts().size(), 5, 5000);
    QCOMPARE(run.script->texts().last(), QStringLiteral("密码不正确"));
    QVERIFY(w->st_3->text().isEmpty());
    QVERIFY(w->st_3->isHidden());

    // The next try waits twice as long; it runs with what the fields hold
    // when the wait is over, and the right password logs in.
    attempt(QStringLiteral("A001"), QStringLiteral("still wrong"));
    // Four wrong passwords are A001's first three and the delayed one; the one for C003 is not
    // among them. Four give 2000 ms.
    QCOMPARE(w->st_3->text(), QStringLiteral("密码已连续输错 4 次，\n2 秒后验证"));
    // The text counts the seconds down while the wait runs, and the next line has to change the
    // password before the last one is over.
    QTRY_COMPARE_WITH_TIMEOUT(w->st_3->text(), QStringLiteral("密码已连续输错 4 次，\n1 秒后验证"), 3000);
    // The try was started with "still wrong", but the fields are read when the wait ends, so it
    // logs in with "secret".
    w->sle_2->setText(QStringLiteral("secret"));
    QTRY_VERIFY_WITH_TIMEOUT(findOpen<w_main>(), 5000);
    // No sixth message: "still wrong" itself was never checked.
    QCOMPARE(run.script->texts().size(), 5);
    QVERIFY(!run.login);
}

void TestLogin::accessibleByTexts()
{
    Run run;
    QVERIFY(run.start());
    w_login *w = run.login;
    auto iface = [](QWidget *x) { return QAccessible::queryAccessibleInterface(x); };
    QAccessibleInterface *win = iface(w);
    QVERIFY(win);
    QCOMPARE(win->text(QAccessible::Name), QStringLiteral("系统登陆"));

    // Find every control by what it says, through the window's children.
    QHash<QString, QAccessibleInterface *> byName;
    for (int i = 0; i < win->childCount(); ++i) {
        QAccessibleInterface *c = win->child(i);
        // The role belongs to the key because a label and the field it describes share one name:
        // 人员编号 is found both as static text and as an editable text.
        byName.insert(c->text(QAccessible::Name) + QLatin1Char('/') + QString::number(c->role()), c);
    }
    // Gives null when no child has this name and role, so the result can be checked directly.
    auto has = [&](const QString &name, QAccessible::Role role) {
        return byName.value(name + QLatin1Char('/') + QString::number(role));
    };
    QVERIFY(has(QStringLiteral("登陆"), QAccessible::Button));
    QVERIFY(has(QStringLiteral("退出"), QAccessible::Button));
    QVERIFY(has(QStringLiteral("人员编号"), QAccessible::StaticText));
    QVERIFY(has(QStringLiteral("登陆密码"), QAccessible::StaticText));
    QAccessibleInterface *number = has(QStringLiteral("人员编号"), QAccessible::EditableText);
    QAccessibleInterface *password = has(QStringLiteral("登陆密码"), QAccessible::EditableText);
    QVERIFY(number);
    QVERIFY(password);
    // Ties each name to the right widget; with the two labels exchanged, the lookups above would
    // still succeed.
    QCOMPARE(number->object(), w->sle_1);
    QCOMPARE(password->object(), w->sle_2);
    QVERIFY(password->state().passwordEdit);
    // A picture may be reported under either role, so both are accepted.
    QVERIFY(has(QStringLiteral("logo"), QAccessible::Graphic) || has(QStringLiteral("logo"), QAccessible::StaticText));
    QVERIFY(iface(w->gb_1)->role() == QAccessible::Grouping);
    QVERIFY(iface(w->gb_1)->state().disabled);

    // Pressing 登陆 through the accessibility interface acts like a click.
    w->sle_1->setText(QStringLiteral("A001"));
    w->sle_2->setText(QStringLiteral("secret"));
    QAccessibleActionInterface *act = has(QStringLiteral("登陆"), QAccessible::Button)->actionInterface();
    QVERIFY(act);
    act->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(findOpen<w_main>());  // the press is animated
}

namespace {
// Runs the application's main loop until it ends by itself; a loop still
// running after a minute is ended with 99, so a failure never hangs.
int runMainLoop()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // exec() then returns 99, and the callers' comparison with 0 fails instead of the test
    // hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    return QApplication::exec();
}
} // namespace

void TestLogin::exitEndsTheApplication()
{
    Run run;
    QVERIFY(run.start());
    // Delayed with a zero timer so that the click comes once the main loop runs; a quit before
    // exec() would have no loop to end. With run.login as context, the call is dropped if the
    // window goes first.
    QTimer::singleShot(0, run.login, [&run] { run.perform(QStringLiteral("click cb_2")); });
    QCOMPARE(runMainLoop(), 0);
    QVERIFY(!run.login);
    QVERIFY(vr::openWindows().isEmpty());
    // Leaving by 退出 asks for no confirmation.
    QVERIFY(run.script->asked().isEmpty());
}

void TestLogin::applicationRunsOnFromLoginToFrame()
{
    Run run;
    QVERIFY(run.start());
    // The flags carry results out of the callbacks to the checks after the loop, because a failing
    // QVERIFY inside a lambda would leave just the lambda.
    bool frameSeenRunning = false;
    bool endedEarly = false;
    bool checked = false;
    // A quit before the check at 300 ms would mean that closing the login window had ended the
    // program before the frame could keep it running.
    QMetaObject::Connection quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { endedEarly = !checked; });
    QTimer::singleShot(0, run.login, [&run] {
        run.perform(QStringLiteral("set sle_1 A001"));
        run.perform(QStringLiteral("set sle_2 secret"));
        run.perform(QStringLiteral("click cb_1"));
    });
    // A while later the program still runs, with the frame as its one window;
    // closing the frame then ends it.
    QTimer::singleShot(300, [&] {
        // Set before the frame is closed, since that close ends the loop and the handler above
        // reads the flag.
        checked = true;
        w_main *frame = findOpen<w_main>();
        frameSeenRunning = frame && !run.login && visibleTopLevels() == QList<QWidget *>{frame};
        // Closing the last window lets the loop end with 0. Without a frame nothing is closed
        // here, and the watchdog ends the loop with 99.
        if (frame)
            frame->closeWindow();
    });
    QCOMPARE(runMainLoop(), 0);
    // The handler refers to local variables, so it must not outlive this function.
    QObject::disconnect(quitting);
    QVERIFY(!endedEarly);
    QVERIFY(frameSeenRunning);
    QVERIFY(vr::openWindows().isEmpty());
    // Then, as the program does: close, the application object goes, and
    // what the closed windows left behind is deleted after it.
    run.app->close();
    QVERIFY(!sqlca->isConnected());
    // Destroys the application object while the test goes on, so the deletions flushed below run
    // without it.
    run.app.reset();
    // Deferred deletions are normally carried out by the event loop, which has already ended, so
    // they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    vr::processPostedEvents();
}

// Supplies main() with a QApplication and runs the slots. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
