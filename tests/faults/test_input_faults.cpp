// SPDX-License-Identifier: MIT
// Input the program must not change without a word, through the real staff
// and product windows on a database of their own, on both back ends: a
// value stored by other means that the program cannot hold, a text over its
// column's width (typed and pasted), a typed password that looks like a
// hash, a control character. For each: the messages, what the database
// holds, what stays pending, and that the next save after the cause is gone
// succeeds in the same run.
#include "records/RecordsFixture.h"
#include "records/w_employee_manage.h"
#include "records/w_produce_manage.h"
#include "runtime/security/PasswordHash.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

using records::RecordEditor;
using records::test::Fixture;
using velmora::test::answerAndClick;
using velmora::test::click;

namespace {

const QString kRefused = QStringLiteral("输入的值不正确，请重新输入");
const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");
const QString kSaved = QStringLiteral("保存成功");
// Looks like a hash; 44 characters, within the column's width.
const QString kHashLike = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");

// The editor of `columnName` in the current row, with the focus and its old
// text selected, as a user starts to replace it.
QWidget *editorOf(vr::DataView *dw, const QString &columnName)
{
    dw->setFocus(Qt::OtherFocusReason);
    if (dw->setColumn(columnName) != 1)
        return nullptr;
    QWidget *editor = dw->editor();
    if (editor)
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    return editor;
}

// Typed: ASCII as keys, anything else as the input method hands it over
// (one commit for the whole text, so that a character beyond the Basic
// Multilingual Plane comes whole).
void type(vr::DataView *dw, const QString &columnName, const QString &text)
{
    QWidget *editor = editorOf(dw, columnName);
    QVERIFY(editor);
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(editor, text);
        return;
    }
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(editor, &e);
}

void paste(vr::DataView *dw, const QString &columnName, const QString &text)
{
    QWidget *editor = editorOf(dw, columnName);
    QVERIFY(editor);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

// One fault case: what it stores first, how a user meets the fault, how the
// cause goes away, and what the database holds (one text per row).
struct Case {
    bool sqliteOnly = false;  // the server refuses the value in its column
    std::function<void(Fixture &)> seed;
    std::function<RecordEditor *(Fixture &, vr::MessageBoxScript &)> provoke;
    std::function<RecordEditor *(Fixture &, RecordEditor *)> removeCause;
    std::function<QStringList(Fixture &)> held;
};

QStringList products(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品编码, 商品名称, 商品数量 FROM 库存信息 ORDER BY 商品编码")))
        out << r.join(QLatin1Char(' '));
    return out;
}

// A stored password reads as what it verifies, never as itself.
QStringList staff(Fixture &f)
{
    QStringList out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 人员编号, 登陆密码 FROM 人员信息 ORDER BY 人员编号"))) {
        const bool hashOfTyped = r[1] != kHashLike && vr::verifyPassword(r[1], kHashLike);
        out << r[0] + (hashOfTyped ? QStringLiteral(" hash of the typed text") : QLatin1Char(' ') + r[1]);
    }
    return out;
}

// A new product row with its code typed, `name` given to 商品名称 by `give`,
// then 保存: the refusal of the name acknowledged, the question answered Yes.
RecordEditor *newProductRefused(Fixture &f, vr::MessageBoxScript &script, const QString &name,
                              void (*give)(vr::DataView *, const QString &, const QString &))
{
    auto *w = f.openSheet<w_produce_manage>();
    if (!w || w->dw_1->rowCount() != 1)
        return nullptr;
    type(w->dw_1, QStringLiteral("商品编码"), QStringLiteral("P9"));
    give(w->dw_1, QStringLiteral("商品名称"), name);
    script.answer(1);
    answerAndClick(script, 1, w->cb_4);
    return w;
}

// The name mended in the editor that still holds the refused text.
RecordEditor *renamed(RecordEditor *w, const QString &name)
{
    type(w->dw_1, QStringLiteral("商品名称"), name);
    return w;
}

const QString kWide = QString::fromUcs4(U"\U00020000");
const QString kFiftyChars = QString(49, QChar(0x5b57)) + kWide;  // 50 characters, 51 UTF-16 units

QMap<QString, Case> cases()
{
    QMap<QString, Case> c;
    c[QStringLiteral("value the program cannot hold")] = {
        true,
        [](Fixture &f) {
            f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 10), ('雪碧', 'P2', 1e30)"));
        },
        [](Fixture &f, vr::MessageBoxScript &) -> RecordEditor * { return f.openSheet<w_produce_manage>(); },
        [](Fixture &f, RecordEditor *w) -> RecordEditor * {
            f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 5 WHERE 商品编码 = 'P2'"));
            // The sheet reads its rows when it opens: open it again.
            w->closeWindow();
            Fixture::settle();
            w = f.openSheet<w_produce_manage>();
            if (!w || w->dw_1->rowCount() != 2)
                return nullptr;
            click(w->cb_3);
            w->dw_1->setRow(2);
            type(w->dw_1, QStringLiteral("商品数量"), QStringLiteral("6"));
            return w;
        },
        products,
    };
    c[QStringLiteral("text over its width, typed")] = {
        false,
        {},
        [](Fixture &f, vr::MessageBoxScript &s) { return newProductRefused(f, s, QString(51, QChar(0x5b57)), type); },
        [](Fixture &, RecordEditor *w) { return renamed(w, kFiftyChars); },
        products,
    };
    c[QStringLiteral("text over its width, pasted")] = {
        false,
        {},
        [](Fixture &f, vr::MessageBoxScript &s) { return newProductRefused(f, s, QString(40000, QLatin1Char('x')), paste); },
        [](Fixture &, RecordEditor *w) { return renamed(w, kFiftyChars); },
        products,
    };
    c[QStringLiteral("control character")] = {
        false,
        {},
        [](Fixture &f, vr::MessageBoxScript &s) {
            return newProductRefused(f, s, QStringLiteral("可") + QChar(0) + QStringLiteral("乐"), paste);
        },
        [](Fixture &, RecordEditor *w) { return renamed(w, QStringLiteral("可乐")); },
        products,
    };
    c[QStringLiteral("typed hash-like password")] = {
        false,
        // The save of the row fails first: what stays pending is then the
        // hash the save made, which the next save must not hash again.
        [](Fixture &f) { f.db.refuse(QStringLiteral("人员信息"), QStringLiteral("INSERT")); },
        [](Fixture &f, vr::MessageBoxScript &s) -> RecordEditor * {
            auto *w = f.openSheet<w_employee_manage>();
            if (!w || w->dw_1->rowCount() != 1)
                return nullptr;
            type(w->dw_1, QStringLiteral("人员编号"), QStringLiteral("E9"));
            type(w->dw_1, QStringLiteral("姓名"), QStringLiteral("王五"));
            type(w->dw_1, QStringLiteral("登陆密码"), kHashLike);
            answerAndClick(s, 1, w->cb_4);
            return w;
        },
        [](Fixture &f, RecordEditor *w) {
            f.db.allow(QStringLiteral("人员信息"), QStringLiteral("INSERT"));
            return w;
        },
        staff,
    };
    return c;
}

} // namespace

// Every case runs once on SQLite and once on PostgreSQL.
class TestInputFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void faultCases_data();
    void faultCases();
};

void TestInputFaults::faultCases_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("messages");      // the boxes the user answers
    QTest::addColumn<QString>("report");            // in the view's report of the database ("" none)
    QTest::addColumn<QStringList>("heldAfterFault");
    QTest::addColumn<long>("pendingRows");          // rows changed or new, and not written
    QTest::addColumn<QString>("pendingText");       // what the editor still holds, unaccepted
    QTest::addColumn<QStringList>("heldAfterSave");

    const QString name50 = QStringLiteral("P9 ") + kFiftyChars + QStringLiteral(" 0");
    const QStringList refusedName{kRefused, kSaveQuestion, QStringLiteral("商品名称不能为空")};
    QTest::newRow("value the program cannot hold")
        << "value the program cannot hold" << QStringList{}
        << QStringLiteral("列“商品数量”中有无法读取的值“1.0e+30”，数据没有读出")
        << QStringList{"P1 可乐 10", "P2 雪碧 1.0e+30"} << 0L << QString()
        << QStringList{"P1 可乐 10", "P2 雪碧 6"};
    QTest::newRow("text over its width, typed")
        << "text over its width, typed" << refusedName << QString() << QStringList{} << 1L
        << QString(51, QChar(0x5b57)) << QStringList{name50};
    QTest::newRow("text over its width, pasted")
        << "text over its width, pasted" << refusedName << QString() << QStringList{} << 1L
        << QString(40000, QLatin1Char('x')) << QStringList{name50};
    QTest::newRow("control character")
        << "control character" << refusedName << QString() << QStringList{} << 1L
        << QStringLiteral("可") + QChar(0) + QStringLiteral("乐") << QStringList{QStringLiteral("P9 可乐 0")};
    QTest::newRow("typed hash-like password")
        << "typed hash-like password" << QStringList{kSaveQuestion, QStringLiteral("保存失败")}
        << QStringLiteral("locked") << QStringList{} << 1L << QString()
        << QStringList{QStringLiteral("E9 hash of the typed text")};
}

void TestInputFaults::faultCases()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    QFETCH(QString, report);
    QFETCH(QStringList, heldAfterFault);
    QFETCH(long, pendingRows);
    QFETCH(QString, pendingText);
    QFETCH(QStringList, heldAfterSave);
    const Case c = cases().value(fault);
    QVERIFY(c.provoke);
    if (c.sqliteOnly)
        VELMORA_SQLITE_ONLY();

    Fixture f;
    QVERIFY(f.isReady());
    if (c.seed)
        c.seed(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();

    RecordEditor *w = c.provoke(f, script);
    QVERIFY(w);
    QCOMPARE(script.texts(), messages);
    if (report.isEmpty()) {
        QCOMPARE(f.reports, QStringList{});
    } else {
        QCOMPARE(f.reports.size(), 1);
        QVERIFY2(f.reports.first().contains(report), qPrintable(f.reports.first()));
    }
    QCOMPARE(c.held(f), heldAfterFault);
    QCOMPARE(w->dw_1->store()->modifiedCount(), pendingRows);
    QCOMPARE(w->dw_1->getText(), pendingText);

    // The cause gone, the next save succeeds without a restart.
    w = c.removeCause(f, w);
    QVERIFY(w);
    const qsizetype asked = script.texts().size();
    answerAndClick(script, 1, w->cb_4);
    QCOMPARE(script.texts().mid(asked), (QStringList{kSaveQuestion, kSaved}));
    QCOMPARE(c.held(f), heldAfterSave);
    QCOMPARE(w->dw_1->store()->modifiedCount(), 0L);
    QCOMPARE(script.errors(), QStringList{});
}

QTEST_MAIN(TestInputFaults)
#include "test_input_faults.moc"
