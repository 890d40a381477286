// SPDX-License-Identifier: MIT
// The record cards and maintenance sheets of staff and products: the editor
// states, saving and deleting, through the real windows and a database of
// their own.
#include "RecordsFixture.h"
#include "records/w_employee_manage.h"
#include "records/w_employee_popup.h"
#include "records/w_produce_manage.h"
#include "records/w_produce_popup.h"
#include "runtime/security/PasswordHash.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/value/Text.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using records::RecordEditor;
using records::test::Fixture;
using records::test::column;
using records::test::type;
using velmora::test::answerAndClick;
using velmora::test::click;

namespace {

// Each confirmed save shows this question first and then one notice with the outcome. Several
// tests compare the whole list of shown texts, for example this question followed by 保存成功, so an
// extra or missing box makes them fail.
const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");

// The editor state the enabled flags make up, by the names the system
// gives them; anything else is told by its flags.
QString stateOf(const RecordEditor *w)
{
    // 保存 stands for being able to change data: the check below requires the data view to be
    // enabled exactly when this button is.
    const bool save = w->cb_4->isEnabled();
    // A card has no 添加 button, so cb_1 is null there and is counted as enabled. That way a card
    // falls into the same table as a sheet: 保存 off with 修改 on gives Viewing, and 保存 on with 修改 off
    // gives Editing.
    const bool add = w->cb_1 ? w->cb_1->isEnabled() : true;
    const bool mod = w->cb_3->isEnabled();
    // This comes before the state names, so a test that compares a name also proves that 删除 and 退出
    // are enabled and that the data view agrees with 保存.
    if (w->dw_1->isEnabled() != save || !w->cb_2->isEnabled() || !w->cb_5->isEnabled())
        return QStringLiteral("inconsistent");
    if (!save && add && mod)
        return QStringLiteral("Viewing");
    if (save && add && !mod)
        return QStringLiteral("Editing");
    if (save && !add && mod)
        return QStringLiteral("Adding");
    if (save && !add && !mod)
        return QStringLiteral("Editing and adding");
    if (save && add && mod)
        return QStringLiteral("All-enabled");
    // The four combinations with 保存 enabled all have a name above. What ends here is 保存 disabled
    // together with a disabled 添加, a disabled 修改, or both.
    return QStringLiteral("unknown");
}

// Reads the table by SQL and not through a window, so rows still pending in a data view are not
// counted. The number comes back as text, which is why callers compare it with "0", "1" or "2".
QString staffCount(Fixture &f)
{
    return f.db.scalar(QStringLiteral("SELECT count(*) FROM 人员信息"));
}

} // namespace

// Every test runs once on SQLite and once on PostgreSQL.
class TestRecordEditors : public QObject {
    Q_OBJECT

private slots:
    // Rows added here are global to the class: Qt Test runs each function, with each of its own
    // data rows, once per global row. The 16 rows of stateMachine therefore run 16 times for each
    // backend.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void accessibleByTexts();
    void stateMachine_data();
    void stateMachine();
    void emptyTableOpensWithOneBlankRow();
    void cardReachesOnlyViewingAndEditing();
    void quitDropsPendingChanges();

    void saveAsksFirstAndNoWritesNothing();
    void enterAtTheShownQuestionAnswersNo();
    void saveTestsTheCurrentRow_data();
    void saveTestsTheCurrentRow();
    void duplicateKeyCheckedWhenChangedNotCountingItself_data();
    void duplicateKeyCheckedWhenChangedNotCountingItself();
    void newRowWithAStoredKeyIsRefusedInEveryState_data();
    void newRowWithAStoredKeyIsRefusedInEveryState();
    void cardSaveSucceedsAndCloses();
    void refusedWriteRollsBackAndKeepsEverythingPending();
    void failedCommitIsAFailure();
    void saveBlockedByAnotherSeatFailsAfterTheLockTimeout();
    void typedPasswordIsStoredAsHashAndNeverShown();
    void passwordTypedIntoAnotherRowIsStoredAsHashByADelete();
    void saveWithoutCurrentRowWritesPendingChanges();

    void deleteOnEmptyViewAsksNothing();
    void cardDeleteSucceedsAndCloses();
    void sheetDeleteSucceedsAndStaysOpen();
    void failedDeleteLeavesTheRowAsItWas_data();
    void failedDeleteLeavesTheRowAsItWas();
    void failedDeleteInEachState_data();
    void failedDeleteInEachState();
    void deletingANewRowWritesNothingForIt();
};

// The sheet and the card of one subject share title and measures; only the data view's position
// and the group's height differ between staff and products. The values common to all four windows
// are written into the test itself.
void TestRecordEditors::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("dataViewY");
    QTest::addColumn<int>("groupHeight");
    QTest::newRow("w_employee_manage") << "w_employee_manage" << "人员信息管理" << 64 << 848;
    QTest::newRow("w_employee_popup") << "w_employee_popup" << "人员信息管理" << 64 << 848;
    QTest::newRow("w_produce_manage") << "w_produce_manage" << "商品信息管理" << 76 << 892;
    QTest::newRow("w_produce_popup") << "w_produce_popup" << "商品信息管理" << 76 << 892;
}

// One body checks all four windows through their common base RecordEditor. What differs between
// card and sheet is chosen by kind(): the window type, the 添加 button and the data object.
void TestRecordEditors::controlsAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(int, dataViewY);
    QFETCH(int, groupHeight);
    Fixture f;
    QVERIFY(f.isReady());
    // Both tables get a record, so whichever window the data row names has one to show. The cards
    // below are opened with exactly these keys, E001 and P01.
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('铅笔', 'P01')"));
    // The last branch takes every name not compared before it, so a further window in the data
    // table needs a branch of its own or it would be tested as the product card.
    RecordEditor *w = nullptr;
    if (window == QStringLiteral("w_employee_manage"))
        w = f.openSheet<w_employee_manage>();
    else if (window == QStringLiteral("w_produce_manage"))
        w = f.openSheet<w_produce_manage>();
    else if (window == QStringLiteral("w_employee_popup"))
        w = f.openCard<w_employee_popup>(QStringLiteral("E001"));
    else
        w = f.openCard<w_produce_popup>(QStringLiteral("P01"));
    QVERIFY(w);
    const bool card = w->kind() == RecordEditor::Kind::Card;
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->title(), title);
    if (card)
        QCOMPARE(w->windowType(), vr::WindowType::Response);
    QCOMPARE(w->designWidth(), 1792);
    QCOMPARE(w->designHeight(), 1180);
    QList<records::test::DesignedControl> design{
        {"cb_5", "退出", 1385, 960, 334, 84, 60, true},
        {"cb_4", "保存", 1051, 960, 334, 84, 50, false},
        {"cb_3", "修改", 727, 960, 334, 84, 40, true},
        {"cb_2", "删除", 398, 960, 334, 84, 30, true},
    };
    // Only sheets have 添加. stateOf() relies on the pointer being null on a card, which
    // cardReachesOnlyViewingAndEditing checks.
    if (!card)
        design.append({"cb_1", "添加", 69, 960, 334, 84, 20, true});
    design.append({"dw_1", QString(), 105, dataViewY, 1522, 800, 10, false});
    design.append({"gb_1", QString(), 23, 24, 1723, groupHeight, 10, false});
    records::test::compareControls(w, design, {"dw_1"});
    // Card and sheet of the same subject use different data objects: a card takes the one ending
    // in _search, a sheet the one ending in _manage.
    QCOMPARE(w->dw_1->dataObject(), QString::fromLatin1(card ? (window == "w_employee_popup" ? "dw_employee_search" : "dw_produce_search")
                                                             : (window == "w_employee_manage" ? "dw_employee_manage" : "dw_produce_manage")));
    QCOMPARE(w->dw_1->frameShape(), QFrame::NoFrame);
    QCOMPARE(w->gb_1->title(), QString());
    // In a Qt dialog a default or auto-default button can be pressed by Enter, and a shortcut lets
    // other keys press a button. Neither is allowed here, so keys typed while filling in a record
    // cannot save or delete by that route. The default flags exist only on QPushButton, hence the
    // cast.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        QVERIFY(b->shortcut().isEmpty());
        if (auto *p = qobject_cast<QPushButton *>(b))
            QVERIFY(!p->isDefault() && !p->autoDefault());
    }
}

// The buttons by their texts and enabled flags, the data view as fields
// named by their labels with the values shown (the password masked).
void TestRecordEditors::accessibleByTexts()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    auto *w = f.openSheet<w_employee_manage>();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QStringList buttons;
    QStringList enabled;
    QAccessibleInterface *form = nullptr;
    // Only the direct children of the window are walked. Buttons are recognised by their role, the
    // data view by being the very object dw_1, so that its own role can still be tested
    // afterwards.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *c = iface->child(i);
        if (c->role() == QAccessible::Button) {
            buttons << c->text(QAccessible::Name);
            if (!c->state().disabled)
                enabled << c->text(QAccessible::Name);
        } else if (c->object() == w->dw_1) {
            form = c;
        }
    }
    // Both lists are sorted because the order of the accessible children is not what is tested
    // here, only that these five buttons are present and no others.
    buttons.sort();
    QStringList expected{"添加", "删除", "修改", "保存", "退出"};
    expected.sort();
    QCOMPARE(buttons, expected);
    // The sheet opened with a stored row and is in Viewing, the state in which 保存 is disabled.
    QVERIFY(!enabled.contains(QStringLiteral("保存")));
    QVERIFY(form);
    QCOMPARE(form->role(), QAccessible::Form);
    QStringList fields;
    for (int i = 0; i < form->childCount(); ++i)
        fields << form->child(i)->text(QAccessible::Name) + QLatin1Char('=') + form->child(i)->text(QAccessible::Value);
    // The mask does not give the password's length away: "pw" has two characters and is shown as
    // nine asterisks, as is the six-character password in
    // typedPasswordIsStoredAsHashAndNeverShown. Fields without a value are still listed, with
    // nothing after the equals sign.
    QCOMPARE(fields, (QStringList{"姓名=张三", "人员编号=E001", "登陆密码=*********", "权限=管理员", "联系方式=",
                                  "备注="}));
}

void TestRecordEditors::stateMachine_data()
{
    // From each state each button: the steps lead from the opening (two
    // stored staff) into the state, the last step is the button under test.
    // "fill" gives the new row a key and a name; 保存 and 删除 are answered Yes.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("state");
    QTest::newRow("opened with rows: Viewing") << QStringList{} << "Viewing";
    QTest::newRow("Viewing, 修改: Editing") << QStringList{"修改"} << "Editing";
    QTest::newRow("Viewing, 添加: Adding") << QStringList{"添加"} << "Adding";
    // The state does not change when a stored record is deleted, here and in Editing and
    // All-enabled. Only deleting the new row can change it, as the rows for Adding and for Editing
    // and adding show.
    QTest::newRow("Viewing, 删除: Viewing") << QStringList{"删除"} << "Viewing";
    QTest::newRow("Editing, 添加: Editing and adding") << QStringList{"修改", "添加"} << "Editing and adding";
    QTest::newRow("Editing, 保存: Viewing") << QStringList{"修改", "保存"} << "Viewing";
    QTest::newRow("Editing, 删除: Editing") << QStringList{"修改", "删除"} << "Editing";
    QTest::newRow("Adding, 修改: Editing and adding") << QStringList{"添加", "修改"} << "Editing and adding";
    QTest::newRow("Adding, 保存: Viewing") << QStringList{"添加", "fill", "保存"} << "Viewing";
    // The row deleted here is the new one, since 添加 makes it current. The window does not fall
    // back to Viewing: 保存 and 修改 are both enabled afterwards, the one way in this table to reach
    // All-enabled.
    QTest::newRow("Adding, 删除: All-enabled") << QStringList{"添加", "删除"} << "All-enabled";
    QTest::newRow("Editing and adding, 保存: Viewing") << QStringList{"修改", "添加", "fill", "保存"} << "Viewing";
    // The same deletion ends differently when 修改 was pressed before 添加: the window returns to
    // Editing and not to All-enabled.
    QTest::newRow("Editing and adding, 删除: Editing") << QStringList{"修改", "添加", "删除"} << "Editing";
    QTest::newRow("All-enabled, 修改: Editing") << QStringList{"添加", "删除", "修改"} << "Editing";
    QTest::newRow("All-enabled, 添加: Adding") << QStringList{"添加", "删除", "添加"} << "Adding";
    QTest::newRow("All-enabled, 保存: Viewing") << QStringList{"添加", "删除", "保存"} << "Viewing";
    QTest::newRow("All-enabled, 删除: All-enabled") << QStringList{"添加", "删除", "删除"} << "All-enabled";
}

// Replays the steps of the data row by clicking the real buttons and compares only the final
// state. Intermediate states are covered by the shorter rows, for example Adding by its own row
// before it serves as the start of three others.
void TestRecordEditors::stateMachine()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, state);
    Fixture f;
    QVERIFY2(f.isReady(), qPrintable(f.db.errorText()));
    // Two records are needed because some rows delete one. No data row deletes more than one
    // stored record, so at least one is left when the state is read.
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    f.db.addStaff(QStringLiteral("E002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    vr::MessageBoxScript script;
    // A click on 保存 or 删除 brings up two boxes but gets only one answer. The answer goes to the
    // question; the notice about the outcome that follows is covered by this call.
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    QVERIFY(w);
    // Counts the new rows filled so far, so a data row with several "fill" steps gets the keys N1,
    // N2 and so on and never trips over the duplicate check with its own rows.
    int fills = 0;
    for (const QString &step : steps) {
        if (step == QStringLiteral("修改")) {
            click(w->cb_3);
        } else if (step == QStringLiteral("添加")) {
            click(w->cb_1);
        } else if (step == QStringLiteral("fill")) {
            // 添加 makes the new row current, so "fill" must come after it; without 添加 it would
            // overwrite a stored row.
            const long row = w->dw_1->getRow();
            w->dw_1->setItem(row, QStringLiteral("人员编号"), QStringLiteral("N%1").arg(++fills));
            w->dw_1->setItem(row, QStringLiteral("姓名"), QStringLiteral("新人"));
        } else if (step == QStringLiteral("保存")) {
            answerAndClick(script, 1, w->cb_4);
            // The outcome is checked at the step itself. A refused save would otherwise show up
            // only as a wrong state at the end, with no hint of its cause.
            QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
        } else if (step == QStringLiteral("删除")) {
            answerAndClick(script, 1, w->cb_2);
            QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
        }
    }
    QCOMPARE(stateOf(w), state);
    QVERIFY(script.errors().isEmpty());
}

// With nothing stored, a sheet opens as if 添加 had already been pressed: one new row, current, with
// its default values and the focus in it. Other tests rely on this and type into a freshly opened
// sheet without pressing a button first.
void TestRecordEditors::emptyTableOpensWithOneBlankRow()
{
    Fixture f;
    QVERIFY(f.isReady());
    auto *w = f.openSheet<w_employee_manage>();
    QCOMPARE(stateOf(w), QStringLiteral("Adding"));
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QCOMPARE(w->dw_1->getRow(), 1L);
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("权限")), std::optional<QString>(QStringLiteral("销售员")));
    // The key has no value at all, which is not the same as an empty text: the optional itself is
    // empty.
    QVERIFY(!w->dw_1->getItemString(1, QStringLiteral("人员编号")));
    // The focus may be on the data view or on an editor widget inside it; both let the user type
    // at once.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == w->dw_1 || w->dw_1->isAncestorOf(focus));

    auto *p = f.openSheet<w_produce_manage>();
    QCOMPARE(stateOf(p), QStringLiteral("Adding"));
    QCOMPARE(p->dw_1->getItemString(1, QStringLiteral("商品数量")), std::optional<QString>(QStringLiteral("0.00")));
}

void TestRecordEditors::cardReachesOnlyViewingAndEditing()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES ('铅笔', 'P01', 10, 2.5)"));
    // QPointer becomes null when the window is destroyed, so the check at the end can tell that
    // the card is gone. A plain pointer would dangle at that point.
    QPointer<w_produce_popup> card = f.openCard<w_produce_popup>(QStringLiteral("P01"));
    QVERIFY(card);
    QVERIFY(!card->cb_1);
    QCOMPARE(card->windowType(), vr::WindowType::Response);
    QCOMPARE(card->dw_1->rowCount(), 1L);
    QCOMPARE(stateOf(card), QStringLiteral("Viewing"));
    click(card->cb_3);
    QCOMPARE(stateOf(card), QStringLiteral("Editing"));
    click(card->cb_5);
    // Tests that expect a window to disappear call settle() between the click and the look at the
    // pointer, so that the closing can run to its end first.
    Fixture::settle();
    QVERIFY(!card);
}

void TestRecordEditors::quitDropsPendingChanges()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    // No answer is queued in the script, because quitting must ask nothing. The typed name has not
    // been saved, so it has to be gone together with the window.
    QPointer<w_employee_manage> w = f.openSheet<w_employee_manage>();
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
    click(w->cb_5);
    Fixture::settle();
    QVERIFY(!w);
    // This is the proof that unsaved changes are dropped without a warning; the SELECT after it
    // shows that they were not quietly saved either.
    QVERIFY(script.asked().isEmpty());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 姓名 FROM 人员信息")), QStringLiteral("张三"));
}

void TestRecordEditors::saveAsksFirstAndNoWritesNothing()
{
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    // The staff table is empty, so the sheet is already in Adding and has a blank row to type
    // into.
    auto *w = f.openSheet<w_employee_manage>();
    type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
    // Enter at the question chooses the default, No: the key is empty, yet
    // nothing but the question is asked.
    answerAndClick(script, 2, w->cb_4);
    QCOMPARE(script.texts(), QStringList{kSaveQuestion});
    const auto &q = script.asked().first();
    QCOMPARE(q.title, QStringLiteral("提示"));
    QCOMPARE(q.icon, vr::MessageIcon::Question);
    QCOMPARE(q.buttons, vr::MessageButtons::YesNo);
    QCOMPARE(q.defaultButton, 2);
    // After No the database is unchanged, while the typed name is still in the row and the state
    // is still Adding: the user can go on where the question came up.
    QCOMPARE(staffCount(f), QStringLiteral("0"));
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("姓名")), std::optional<QString>(QStringLiteral("王五")));
    QCOMPARE(stateOf(w), QStringLiteral("Adding"));
}

// The question as the user sees it: Enter at once chooses No.
void TestRecordEditors::enterAtTheShownQuestionAnswersNo()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    // There is no MessageBoxScript in this test, so a real QMessageBox appears and can be given a
    // real key press.
    auto *w = f.openSheet<w_employee_manage>();
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
    QStringList seen;
    // The timer has to be set before the click, because the click does not return until the box is
    // closed. The box's own event loop then fires it. If no message box is active at that moment,
    // nothing is put into seen and the comparison below fails.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen << box->windowTitle() << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    click(w->cb_4);
    QCOMPARE(seen, QStringList({QStringLiteral("提示"), kSaveQuestion}));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 姓名 FROM 人员信息")), QStringLiteral("张三"));
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("姓名")), std::optional<QString>(QStringLiteral("王五")));
    QCOMPARE(stateOf(w), QStringLiteral("Editing"));
}

// A null QString in key or name means that the field is not touched at all. The last column is the
// number of staff records afterwards: 1 is the record stored beforehand, 2 means the new row was
// written too.
void TestRecordEditors::saveTestsTheCurrentRow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // With both fields missing only the key's message appears, so the key is tested before the
    // name and the first failure ends the save.
    QTest::newRow("no key and no name: the key's message") << QString() << QString() << "员工编号不能为空" << "1";
    QTest::newRow("key, no name") << "E100" << QString() << "员工姓名不能为空" << "1";
    QTest::newRow("name, no key") << QString() << "王五" << "员工编号不能为空" << "1";
    QTest::newRow("key of a stored record") << "E001" << "王五" << "员工编号重复" << "1";
    // Blanks are not trimmed before the test for emptiness. Two blanks as key and one blank as
    // name pass, and the test then finds the record by exactly these two blanks.
    QTest::newRow("blanks are a key and a name") << "  " << " " << "保存成功" << "2";
    QTest::newRow("new key and name") << "E100" << "王五" << "保存成功" << "2";
}

void TestRecordEditors::saveTestsTheCurrentRow()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    click(w->cb_1);
    // isNull() and not isEmpty(): only the null string of the data table means leaving the field
    // alone, while an empty but non-null text would still be typed.
    if (!key.isNull())
        type(w->dw_1, QStringLiteral("人员编号"), key);
    if (!name.isNull())
        type(w->dw_1, QStringLiteral("姓名"), name);
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, message}));
    QCOMPARE(staffCount(f), stored);
    // A refused save leaves the window in Adding with the row still open for correction; only a
    // successful one returns to Viewing.
    QCOMPARE(stateOf(w), message == QStringLiteral("保存成功") ? QStringLiteral("Viewing") : QStringLiteral("Adding"));
    if (message == QStringLiteral("保存成功")) {
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 姓名 FROM 人员信息 WHERE 人员编号 = ?"), {key}), name);
        // Row 2 is the new row, behind the stored E001. Its 编号 was never typed, so a value there
        // shows that the number given on insertion was brought back into the view.
        QVERIFY(!w->dw_1->getItem(2, QStringLiteral("编号")).isNull());
    }
}

// The rows with the own key typed again guard against a check that merely looks for P01 in the
// table: it would find the very record being edited and refuse a harmless save.
void TestRecordEditors::duplicateKeyCheckedWhenChangedNotCountingItself_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("newKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("sheet, Editing: key of another record") << "sheet" << "P02" << "商品编码重复";
    QTest::newRow("sheet, Editing: own key typed again") << "sheet" << "P01" << "保存成功";
    QTest::newRow("sheet, Editing: a free key") << "sheet" << "P09" << "保存成功";
    QTest::newRow("card: key of another record") << "card" << "P02" << "商品编码重复";
    QTest::newRow("card: own key typed again") << "card" << "P01" << "保存成功";
}

void TestRecordEditors::duplicateKeyCheckedWhenChangedNotCountingItself()
{
    QFETCH(QString, window);
    QFETCH(QString, newKey);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.isReady());
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('铅笔', 'P01'), ('橡皮', 'P02')"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<RecordEditor> w;
    if (window == QStringLiteral("card"))
        w = f.openCard<w_produce_popup>(QStringLiteral("P01"));
    else
        w = f.openSheet<w_produce_manage>();
    // In both windows the first row is P01, so the sheet needs no step of its own to select the
    // record that the card was opened for.
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("商品编码")), std::optional<QString>(QStringLiteral("P01")));
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("商品编码"), newKey);
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, message}));
    // The record is looked up by its name because its key is what may have changed: after a save
    // with P09 a search for P01 would find nothing.
    const QString stored = f.db.scalar(QStringLiteral("SELECT 商品编码 FROM 库存信息 WHERE 商品名称 = '铅笔'"));
    QCOMPARE(stored, message == QStringLiteral("保存成功") ? newKey : QStringLiteral("P01"));
    Fixture::settle();
    // Of the four combinations only a card with a successful save is closed. A sheet stays open in
    // any case, and a refused card stays open so that the key can be corrected.
    QCOMPARE(w.isNull(), window == QStringLiteral("card") && message == QStringLiteral("保存成功"));
}

void TestRecordEditors::newRowWithAStoredKeyIsRefusedInEveryState_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("state");
    QTest::newRow("Adding") << QStringList{"添加"} << "Adding";
    QTest::newRow("Editing and adding") << QStringList{"修改", "添加"} << "Editing and adding";
    // This row goes through a deleted new row and then adds another. The duplicate check must work
    // for the second new row as it does for the first.
    QTest::newRow("Adding after All-enabled") << QStringList{"添加", "删除", "添加"} << "Adding";
}

void TestRecordEditors::newRowWithAStoredKeyIsRefusedInEveryState()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, state);
    Fixture f;
    QVERIFY(f.isReady());
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('铅笔', 'P01')"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_produce_manage>();
    for (const QString &step : steps) {
        if (step == QStringLiteral("修改")) {
            click(w->cb_3);
        } else if (step == QStringLiteral("添加")) {
            click(w->cb_1);
        } else {
            answerAndClick(script, 1, w->cb_2);
        }
    }
    QCOMPARE(stateOf(w), state);
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P01"));
    type(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("钢笔"));
    // The last data row has already recorded a delete question and its notice. They are cleared so
    // that the list compared below holds the texts of this save only.
    script.clear();
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("商品编码重复")}));
    // An empty report list shows that the duplicate was found by the editor's own check. A refusal
    // by the database would have added a report, as in
    // refusedWriteRollsBackAndKeepsEverythingPending.
    QVERIFY(f.reports.isEmpty());
    QCOMPARE(stateOf(w), state);
    QCOMPARE(f.db.joined(QStringLiteral("SELECT 商品名称 FROM 库存信息")), QStringLiteral("铅笔"));

    // With another key the same row is saved.
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P02"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 商品名称 FROM 库存信息 WHERE 商品编码 = 'P02'")), QStringLiteral("钢笔"));
}

void TestRecordEditors::cardSaveSucceedsAndCloses()
{
    Fixture f;
    QVERIFY(f.isReady());
    const qint64 id = f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"),
                                    QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<w_employee_popup> card = f.openCard<w_employee_popup>(QStringLiteral("E001"));
    click(card->cb_3);
    type(card->dw_1, QStringLiteral("联系方式"), QStringLiteral("13800000000"));
    // The value still in the editor is taken by the save itself.
    answerAndClick(script, 1, card->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("保存成功")}));
    Fixture::settle();
    QVERIFY(!card);
    // The unchanged 编号 shows that the stored record itself was updated and not replaced by a new
    // one, and the single result row that no second record appeared.
    QCOMPARE(f.db.query(QStringLiteral("SELECT 编号, 姓名, 联系方式 FROM 人员信息")),
             QList<QStringList>({{QString::number(id), QStringLiteral("张三"), QStringLiteral("13800000000")}}));
}

// Shows that a save is all or nothing. Three rows are pending and only the last write is refused,
// yet the database must keep none of them and the view must keep all of them as pending.
void TestRecordEditors::refusedWriteRollsBackAndKeepsEverythingPending()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    // A changed stored row, then two new rows with the same new key: the
    // current row passes the check (no stored record has the key), the
    // database refuses the second insert.
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("改过"));
    for (int i = 0; i < 2; ++i) {
        // The rows are inserted directly and not through 添加, so the window stays in Editing.
        // Position 0 appends: with one stored row the new ones become rows 2 and 3, the numbers
        // used further down.
        const long row = w->dw_1->insertRow(0);
        w->dw_1->setItem(row, QStringLiteral("人员编号"), QStringLiteral("E100"));
        w->dw_1->setItem(row, QStringLiteral("姓名"), QStringLiteral("新人%1").arg(i));
        w->dw_1->setRow(row);
    }
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存失败"));
    QCOMPARE(f.reports.size(), 1);
    QCOMPARE(stateOf(w), QStringLiteral("Editing"));
    // The first insert with E100 was accepted before the second was refused. The count of 1, and
    // the remark that is still empty, show that it was rolled back together with the update of
    // E001.
    QCOMPARE(staffCount(f), QStringLiteral("1"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 人员信息")), QString());
    // Row 2 had been inserted for a moment. Its number must not stay in the row after the
    // rollback, since no record with that number exists.
    QVERIFY(w->dw_1->getItem(2, QStringLiteral("编号")).isNull());
    // Three rows are still to be written: the changed E001 and the two new ones. If the accepted
    // writes had been marked as done, the next save would skip them and their data would be lost.
    QCOMPARE(w->dw_1->store()->modifiedCount(), 3L);

    // Only the third row's key is corrected. The second save must then write all three rows,
    // including the two whose writes had already been accepted and undone.
    w->dw_1->setItem(3, QStringLiteral("人员编号"), QStringLiteral("E101"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 人员编号, 姓名, 备注 FROM 人员信息 ORDER BY 人员编号")),
             QList<QStringList>({{QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("改过")},
                                 {QStringLiteral("E100"), QStringLiteral("新人0"), QString()},
                                 {QStringLiteral("E101"), QStringLiteral("新人1"), QString()}}));
    QCOMPARE(stateOf(w), QStringLiteral("Viewing"));
}

void TestRecordEditors::failedCommitIsAFailure()
{
    // With the database this argument sets up, the remark 提交失败 typed below makes the commit fail
    // while the insert is accepted. The same row commits once the remark has been changed to 好了.
    Fixture f(true);
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    type(w->dw_1, QStringLiteral("人员编号"), QStringLiteral("E100"));
    type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("提交失败"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("保存失败")}));
    QVERIFY2(f.reports.isEmpty(), "the write itself succeeded; only the commit failed");
    QCOMPARE(stateOf(w), QStringLiteral("Adding"));
    QCOMPARE(staffCount(f), QStringLiteral("0"));
    // The row must still count as new. Had the successful insert already made it a stored row, the
    // next save would send an update for a record that the rollback removed.
    QCOMPARE(w->dw_1->store()->rowStatus(1), vr::RowStatus::NewModified);

    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("好了"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 人员信息 WHERE 人员编号 = 'E100'")), QStringLiteral("好了"));
}

// Another seat holds the row in its open transaction: the save waits no
// longer than the lock timeout, fails, and keeps its changes for later.
void TestRecordEditors::saveBlockedByAnotherSeatFailsAfterTheLockTimeout()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("改过"));
    // A second connection plays the other seat. Its UPDATE is not committed yet and so holds the
    // record while the save below tries to write it.
    auto otherSeat = f.db.connect();
    QVERIFY(otherSeat);
    // execute() gives 0 for success. The other seat changes 联系方式 while this window changes 备注, so
    // it can be seen later whether one change overwrites the other.
    QCOMPARE(otherSeat->execute(QStringLiteral("UPDATE 人员信息 SET 联系方式 = ? WHERE 人员编号 = ?"),
                                {QStringLiteral("555"), QStringLiteral("E001")}), 0);
    script.answer(1);
    click(w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("保存失败")}));
    // The blocked write is reported once, unlike a failed commit, which leaves the report list
    // empty.
    QCOMPARE(f.reports.size(), 1);
    QCOMPARE(stateOf(w), QStringLiteral("Editing"));
    QCOMPARE(w->dw_1->store()->modifiedCount(), 1L);
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("备注")), std::optional<QString>(QStringLiteral("改过")));

    // Once the other seat is done, the same changes are saved.
    QCOMPARE(otherSeat->commit(), 0);
    script.answer(1);
    click(w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    // Both changes are present. The window still held the old, empty 联系方式 when it saved, so the
    // save must not write back columns that were not changed in it.
    QCOMPARE(f.db.query(QStringLiteral("SELECT 联系方式, 备注 FROM 人员信息")),
             QList<QStringList>({{QStringLiteral("555"), QStringLiteral("改过")}}));
}

void TestRecordEditors::typedPasswordIsStoredAsHashAndNeverShown()
{
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    type(w->dw_1, QStringLiteral("人员编号"), QStringLiteral("E100"));
    type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
    type(w->dw_1, QStringLiteral("登陆密码"), QStringLiteral("s3cret"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    const QString stored = f.db.scalar(QStringLiteral("SELECT 登陆密码 FROM 人员信息"));
    // The stored text must be a hash and must match what was typed; either check alone would pass
    // for a wrong result, such as the hash of another text.
    QVERIFY(vr::isPasswordHash(stored));
    QVERIFY(vr::verifyPassword(stored, QStringLiteral("s3cret")));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("登陆密码")), QStringLiteral("*********"));

    // Saving again without touching the password keeps the stored hash.
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("x"));
    answerAndClick(script, 1, w->cb_4);
    // The text has to be identical to the one stored before. If the save took the hash in the row
    // for a newly typed password and hashed it again, the column would change and s3cret would no
    // longer log in.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 登陆密码 FROM 人员信息")), stored);

    // The login trims the blanks it is typed with; a password saved with
    // blanks at its ends logs in with the same typing.
    click(w->cb_3);
    type(w->dw_1, QStringLiteral("登陆密码"), QStringLiteral(" pw 2 "));
    answerAndClick(script, 1, w->cb_4);
    const QString blanks = f.db.scalar(QStringLiteral("SELECT 登陆密码 FROM 人员信息"));
    // The typed text has a blank at each end. The hash is compared with the trimmed text, so the
    // save has to trim before hashing, or the login would never match.
    QVERIFY(vr::verifyPassword(blanks, vr::trimBlanks(QStringLiteral(" pw 2 "))));
}

// A delete writes every pending change with it, and a password typed into
// another row is one of them: it is stored as its hash, as a save stores it.
void TestRecordEditors::passwordTypedIntoAnotherRowIsStoredAsHashByADelete()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    f.db.addStaff(QStringLiteral("E002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_employee_manage>();
    // Rows are addressed by number from here on, so the order is checked first: row 1 is E001 and
    // row 2 is E002.
    QCOMPARE(column(w->dw_1, QStringLiteral("人员编号")), (QStringList{QStringLiteral("E001"), QStringLiteral("E002")}));
    click(w->cb_3);
    QCOMPARE(w->dw_1->setRow(1), 1);
    type(w->dw_1, QStringLiteral("登陆密码"), QStringLiteral("n3w"));
    // The password change stays pending in row 1 while row 2 becomes the one to delete. The delete
    // thus carries an update of a row other than its own.
    QCOMPARE(w->dw_1->setRow(2), 1);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 人员编号 FROM 人员信息")), QList<QStringList>({{QStringLiteral("E001")}}));
    // E001 is the only record left, so a SELECT without a condition reads its password.
    const QString stored = f.db.scalar(QStringLiteral("SELECT 登陆密码 FROM 人员信息"));
    QVERIFY2(vr::isPasswordHash(stored), qPrintable(stored));
    QVERIFY(vr::verifyPassword(stored, QStringLiteral("n3w")));
}

// A save normally tests key and name of the current row. Without a current row there is nothing to
// test, and the save must neither complain about an empty key nor fail. It is tried with a card
// that found no record and with a sheet whose only row was deleted.
void TestRecordEditors::saveWithoutCurrentRowWritesPendingChanges()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    // A card that found no record, then 修改 and 保存.
    QPointer<w_employee_popup> card = f.openCard<w_employee_popup>(QStringLiteral("E999"));
    QCOMPARE(card->dw_1->rowCount(), 0L);
    click(card->cb_3);
    answerAndClick(script, 1, card->cb_4);
    // The list has no 员工编号不能为空: the question is followed directly by the success notice, and the
    // card closes as after any other successful save.
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("保存成功")}));
    Fixture::settle();
    QVERIFY(!card);
    QVERIFY(f.reports.isEmpty());
    QCOMPARE(staffCount(f), QStringLiteral("1"));

    // A maintenance sheet whose only row, a new one, was deleted.
    f.db.exec(QStringLiteral("DELETE FROM 人员信息"));
    // The table is empty again, so the sheet opens with one blank new row, and the delete below
    // leaves it without any row.
    auto *w = f.openSheet<w_employee_manage>();
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(w->dw_1->rowCount(), 0L);
    QCOMPARE(stateOf(w), QStringLiteral("All-enabled"));
    // The delete has left its question and notice in the script; without clearing, the comparison
    // after the save would include them.
    script.clear();
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("保存成功")}));
    QCOMPARE(stateOf(w), QStringLiteral("Viewing"));
    QVERIFY(f.reports.isEmpty());
}

void TestRecordEditors::deleteOnEmptyViewAsksNothing()
{
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<w_produce_popup> card = f.openCard<w_produce_popup>(QStringLiteral("none"));
    // A plain click without a queued answer, because no question may come. The notice is the only
    // text, and the card stays open in Viewing.
    click(card->cb_2);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("当前没有可删除的记录")});
    QCOMPARE(stateOf(card), QStringLiteral("Viewing"));
    QVERIFY(card);
}

void TestRecordEditors::cardDeleteSucceedsAndCloses()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    f.db.addStaff(QStringLiteral("E002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<w_employee_popup> card = f.openCard<w_employee_popup>(QStringLiteral("E002"));
    // The first attempt is answered No and must leave both records and the card as they are; the
    // second click needs the card to be still there. Only the attempt answered Yes deletes and
    // closes.
    answerAndClick(script, 2, card->cb_2);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("您确定要删除当前员工信息吗?")});
    QCOMPARE(script.asked().first().defaultButton, 2);
    QCOMPARE(staffCount(f), QStringLiteral("2"));
    answerAndClick(script, 1, card->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
    Fixture::settle();
    QVERIFY(!card);
    QCOMPARE(f.db.joined(QStringLiteral("SELECT 人员编号 FROM 人员信息")), QStringLiteral("E001"));
}

void TestRecordEditors::sheetDeleteSucceedsAndStaysOpen()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('铅笔', 'P01'), ('橡皮', 'P02')"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<w_produce_manage> w = f.openSheet<w_produce_manage>();
    // 修改 is pressed first so that the state after the delete can be told from the opening state:
    // the sheet must stay in Editing and not drop back to Viewing.
    click(w->cb_3);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts(), QStringList({QStringLiteral("您确定要删除当前商品信息吗?"), QStringLiteral("删除成功")}));
    Fixture::settle();
    QVERIFY(w);
    QCOMPARE(stateOf(w), QStringLiteral("Editing"));
    // The first row was current on opening, so P01 was deleted. View and table are both compared,
    // because a row could vanish from one and remain in the other.
    QCOMPARE(column(w->dw_1, QStringLiteral("商品编码")), QStringList{QStringLiteral("P02")});
    QCOMPARE(f.db.joined(QStringLiteral("SELECT 商品编码 FROM 库存信息")), QStringLiteral("P02"));
}

// The two causes fail at different points: with "refused" the DELETE statement itself is rejected,
// with "commit" the statement goes through and the transaction cannot be completed. The row has to
// come back in both cases.
void TestRecordEditors::failedDeleteLeavesTheRowAsItWas_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("cause");
    QTest::newRow("record card, delete refused") << "card" << "refused";
    QTest::newRow("maintenance sheet, delete refused") << "sheet" << "refused";
    QTest::newRow("record card, commit fails") << "card" << "commit";
    QTest::newRow("maintenance sheet, commit fails") << "sheet" << "commit";
}

void TestRecordEditors::failedDeleteLeavesTheRowAsItWas()
{
    QFETCH(QString, window);
    QFETCH(QString, cause);
    const bool commitFails = cause == QStringLiteral("commit");
    Fixture f(commitFails);
    QVERIFY(f.isReady());
    if (commitFails) {
        // The stored record carries the text that makes a commit fail in the database set up by
        // Fixture(true), the same one failedCommitIsAFailure types as a remark.
        f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"),
                      QString(), QStringLiteral("提交失败"));
    } else {
        f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
        QVERIFY(f.db.refuse(QStringLiteral("人员信息"), QStringLiteral("DELETE")));
    }
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<RecordEditor> w;
    if (window == QStringLiteral("card"))
        w = f.openCard<w_employee_popup>(QStringLiteral("E001"));
    else
        w = f.openSheet<w_employee_manage>();
    const QString before = stateOf(w);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除失败"));
    // The database's refusal is reported as the view reports its own.
    QCOMPARE(f.reports.size(), commitFails ? 0 : 1);
    // The report has to carry the database's own message, not just any text; "locked" is expected
    // in it.
    if (!commitFails)
        QVERIFY2(f.reports.first().contains(QStringLiteral("locked")), qPrintable(f.reports.first()));
    QVERIFY(w);
    QCOMPARE(stateOf(w), before);
    QCOMPARE(column(w->dw_1, QStringLiteral("人员编号")), QStringList{QStringLiteral("E001")});
    // The row must not only be visible again, it must also be gone from the rows waiting for
    // deletion. If it stayed there, the next save would send the DELETE after all, which the last
    // part of the test rules out.
    QCOMPARE(w->dw_1->store()->deletedCount(), 0L);
    QCOMPARE(staffCount(f), QStringLiteral("1"));

    // A later, unrelated save sends no deletion.
    QVERIFY(f.db.allow(QStringLiteral("人员信息"), QStringLiteral("DELETE")));
    click(w->cb_3);
    // The new remark also replaces 提交失败 in the commit rows, so this save can be committed there.
    type(w->dw_1, QStringLiteral("备注"), QStringLiteral("还在"));
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 人员信息 WHERE 人员编号 = 'E001'")), QStringLiteral("还在"));
}

void TestRecordEditors::failedDeleteInEachState_data()
{
    // The steps lead into the state; "row 1" makes the stored row current,
    // "new" gives the new row a key and a name, "备注" changes the stored
    // row's remark. The database refuses every DELETE and every UPDATE.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("state");
    QTest::newRow("card, Viewing") << "card" << QStringList{} << "Viewing";
    QTest::newRow("card, Editing") << "card" << QStringList{"修改"} << "Editing";
    QTest::newRow("sheet, Viewing") << "sheet" << QStringList{} << "Viewing";
    QTest::newRow("sheet, Editing") << "sheet" << QStringList{"修改"} << "Editing";
    QTest::newRow("sheet, Adding, the stored row") << "sheet" << QStringList{"添加", "new", "row 1"} << "Adding";
    QTest::newRow("sheet, Editing and adding, the stored row")
        << "sheet" << QStringList{"修改", "添加", "new", "row 1"} << "Editing and adding";
    // The step 删除 succeeds although the database refuses every DELETE, because it removes the new
    // row, for which nothing is sent. "row 1" then makes the stored row the one whose deletion
    // must fail.
    QTest::newRow("sheet, All-enabled, the stored row")
        << "sheet" << QStringList{"添加", "删除", "row 1"} << "All-enabled";
    // The new row needs no DELETE, but the delete also writes the pending remark of the stored
    // row, and that UPDATE is refused. So even removing a row that was never stored can fail, and
    // the new row must come back with its key and name.
    QTest::newRow("sheet, Editing and adding, the new row after a refused change")
        << "sheet" << QStringList{"修改", "备注", "添加", "new"} << "Editing and adding";
}

void TestRecordEditors::failedDeleteInEachState()
{
    QFETCH(QString, window);
    QFETCH(QStringList, steps);
    QFETCH(QString, state);
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"));
    QVERIFY(f.db.refuse(QStringLiteral("人员信息"), QStringLiteral("DELETE")));
    QVERIFY(f.db.refuse(QStringLiteral("人员信息"), QStringLiteral("UPDATE")));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<RecordEditor> w;
    if (window == QStringLiteral("card"))
        w = f.openCard<w_employee_popup>(QStringLiteral("E001"));
    else
        w = f.openSheet<w_employee_manage>();
    for (const QString &step : steps) {
        if (step == QStringLiteral("修改")) {
            click(w->cb_3);
        } else if (step == QStringLiteral("添加")) {
            click(w->cb_1);
        } else if (step == QStringLiteral("删除")) {
            answerAndClick(script, 1, w->cb_2);
            QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
        } else if (step == QStringLiteral("row 1")) {
            QCOMPARE(w->dw_1->setRow(1), 1);
        } else if (step == QStringLiteral("new")) {
            type(w->dw_1, QStringLiteral("人员编号"), QStringLiteral("E100"));
            type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("新人"));
            // Moves the last typed value from the editor into the row. Otherwise the names and the
            // count of changed rows noted below could be taken before the value is in, and would
            // differ after the delete without any fault of the delete.
            w->dw_1->acceptText();
        } else if (step == QStringLiteral("备注")) {
            type(w->dw_1, QStringLiteral("备注"), QStringLiteral("改过"));
            w->dw_1->acceptText();
        }
    }
    QCOMPARE(stateOf(w), state);
    // The contents, the current row and the number of changed rows are noted right before the
    // delete and compared after it, so the same checks fit every data row whether one or two rows
    // are shown.
    const long current = w->dw_1->getRow();
    const QStringList keysBefore = column(w->dw_1, QStringLiteral("人员编号"));
    const QStringList namesBefore = column(w->dw_1, QStringLiteral("姓名"));
    const long modifiedBefore = w->dw_1->store()->modifiedCount();
    // Drops what the steps may have reported, so that the single report counted below belongs to
    // the refused delete.
    f.reports.clear();
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除失败"));
    QCOMPARE(f.reports.size(), 1);
    QVERIFY(w);
    QCOMPARE(stateOf(w), state);
    QCOMPARE(column(w->dw_1, QStringLiteral("人员编号")), keysBefore);
    QCOMPARE(column(w->dw_1, QStringLiteral("姓名")), namesBefore);
    // A row put back in another place, or with another row current, would make the next click on
    // 删除 hit the wrong record.
    QCOMPARE(w->dw_1->getRow(), current);
    QCOMPARE(w->dw_1->store()->modifiedCount(), modifiedBefore);
    QCOMPARE(w->dw_1->store()->deletedCount(), 0L);
    // The stored record is still there with an empty remark: in the last data row the change 改过
    // has not reached the database.
    QCOMPARE(f.db.query(QStringLiteral("SELECT 人员编号, 备注 FROM 人员信息")),
             QList<QStringList>({{QStringLiteral("E001"), QString()}}));
}

void TestRecordEditors::deletingANewRowWritesNothingForIt()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码) VALUES ('铅笔', 'P01')"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_produce_manage>();
    click(w->cb_1);
    // Only the name is filled in and the key stays empty. A save would refuse such a row, but a
    // delete does not test it.
    type(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("尺子"));
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts(), QStringList({QStringLiteral("您确定要删除当前商品信息吗?"), QStringLiteral("删除成功")}));
    QCOMPARE(stateOf(w), QStringLiteral("All-enabled"));
    // The new row is gone from the view and the stored P01 has not been touched, neither here nor
    // in the table.
    QCOMPARE(column(w->dw_1, QStringLiteral("商品编码")), QStringList{QStringLiteral("P01")});
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 库存信息")), QStringLiteral("1"));
}

// Provides main() with the application object that the windows need. The .moc include below is
// required because the class with Q_OBJECT is defined in a .cpp file and not in a header.
QTEST_MAIN(TestRecordEditors)
#include "test_record_editors.moc"
