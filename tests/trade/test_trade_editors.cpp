// SPDX-License-Identifier: MIT
// The purchase and sale entry sheets and cards: their controls, the states
// of the sheet, the tests of 保存 in their order, deleting, the cursor after
// a product is chosen, through the real windows and a database of their own.
#include "TradeFixture.h"
#include "runtime/ui/GroupBox.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::flagsOf;
using trade::test::openEditor;
using trade::test::seedShop;
using trade::test::stockOf;
using velmora::test::answerAndClick;
using velmora::test::click;
using velmora::test::dec;

namespace {

const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");

// Sets the columns of a row, as the user's picks and typing would.
void fill(vr::DataView *dw, long row, const QList<std::pair<QString, vr::Value>> &values)
{
    for (const auto &[column, value] : values)
        QCOMPARE(dw->setItem(row, column, value), 1);
}

qint64 addPurchase(Fixture &f, const QString &product, const QString &quantity, const QString &cost = QString())
{
    f.db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销) VALUES (?, ?, '2011-03-05', ?)"),
              {vr::Value(product), vr::Value(dec(quantity.toStdString())),
               cost.isNull() ? vr::Value() : vr::Value(dec(cost.toStdString()))});
    return f.db.scalar(QStringLiteral("SELECT max(编号) FROM 进货信息")).toLongLong();
}

qint64 addSale(Fixture &f, const QString &seller, const QString &product, const QString &price,
               const QString &quantity)
{
    f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) VALUES (?, ?, ?, ?, '2011-03-05')"),
              {vr::Value(seller), vr::Value(product), vr::Value(dec(price.toStdString())),
               vr::Value(dec(quantity.toStdString()))});
    return f.db.scalar(QStringLiteral("SELECT max(编号) FROM 销售信息")).toLongLong();
}

} // namespace

class TestTradeEditors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void emptyTableOpensWithOneBlankRow_data();
    void emptyTableOpensWithOneBlankRow();
    void storedRowsOpenWithTheFocusOnSave();
    void accessibleByTexts();
    void purchaseSaveTests_data();
    void purchaseSaveTests();
    void saleSaveTests_data();
    void saleSaveTests();
    void otherRowsTheSaveWritesAreTestedToo();
    void otherRowsADeleteWritesAreTestedToo_data();
    void otherRowsADeleteWritesAreTestedToo();
    void sheetStates();
    void choosingAProductMovesTheCursor_data();
    void choosingAProductMovesTheCursor();
    void deleteOnEmptyViewAsksNothing_data();
    void deleteOnEmptyViewAsksNothing();
    void cardDeleteGivesBackTheStoredQuantityAndCloses_data();
    void cardDeleteGivesBackTheStoredQuantityAndCloses();
    void quitDropsPendingChanges();
};

void TestTradeEditors::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dataObject");
    QTest::addColumn<int>("viewY");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QPoint>("cardButtons"); // x of 删除, y; 退出 at x + 352
    QTest::newRow("w_purchase_manage") << "w_purchase_manage" << "商品进货管理" << "dw_purchase_manage" << 80
                                       << "进货" << QPoint();
    QTest::newRow("w_purchase_popup") << "w_purchase_popup" << "商品进货管理" << "dw_purchase_search" << 80 << ""
                                      << QPoint(1445, 832);
    QTest::newRow("w_sale_manage") << "w_sale_manage" << "商品销售管理" << "dw_sale_manage" << 68 << "销售"
                                   << QPoint();
    QTest::newRow("w_sale_popup") << "w_sale_popup" << "商品销售管理" << "dw_sale_search" << 68 << ""
                                  << QPoint(1449, 836);
}

void TestTradeEditors::controlsAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QString, dataObject);
    QFETCH(int, viewY);
    QFETCH(QString, add);
    QFETCH(QPoint, cardButtons);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const qint64 p = addPurchase(f, QStringLiteral("P1"), QStringLiteral("10"), QStringLiteral("25"));
    const qint64 s = addSale(f, QStringLiteral("S1"), QStringLiteral("P1"), QStringLiteral("3.5"), QStringLiteral("2"));
    TradeEditor *w = openEditor(f, window, window.startsWith(QStringLiteral("w_purchase")) ? p : s);
    QVERIFY(w);
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->title(), title);
    QCOMPARE(w->designWidth(), 2203);
    QCOMPARE(w->designHeight(), 1100);
    QVERIFY(w->isCentered());
    QVERIFY(!w->hasMinimizeBox());
    QVERIFY(!w->hasMaximizeBox());
    QCOMPARE(w->dw_1->dataObject(), dataObject);
    QCOMPARE(w->dw_1->rowCount(), 1L);
    const QList<records::test::DesignedControl> view{
        {"dw_1", QString(), 37, viewY, 2043, 660, 20, true},
        {"gb_1", QString(), 9, 12, 2158, 760, 10, false},
    };
    if (cardButtons.isNull()) {
        QCOMPARE(w->windowType(), vr::WindowType::Sheet);
        records::test::compareControls(w, QList<records::test::DesignedControl>{
                                              {"cb_4", "退出", 1189, 836, 352, 100, 60, true},
                                              {"cb_3", "保存", 841, 836, 352, 100, 50, true},
                                              {"cb_2", "删除", 489, 836, 352, 100, 40, true},
                                              {"cb_1", add, 137, 836, 352, 100, 30, true},
                                          } + view);
    } else {
        // A window of its own, not modal: the list stays usable.
        QCOMPARE(w->windowType(), vr::WindowType::Main);
        QVERIFY(!w->isModal());
        QVERIFY(!w->cb_1);
        QVERIFY(!w->cb_3);
        records::test::compareControls(
            w, QList<records::test::DesignedControl>{
                   {"cb_4", "退出", cardButtons.x() + 352, cardButtons.y(), 352, 100, 60, true},
                   {"cb_2", "删除", cardButtons.x(), cardButtons.y(), 352, 100, 40, true},
               } + view);
    }
    QCOMPARE(w->gb_1->title(), QString());
}

void TestTradeEditors::emptyTableOpensWithOneBlankRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("zeroes"); // the columns that start at 0
    QTest::newRow("w_purchase_manage") << "w_purchase_manage" << QStringList{"数量"};
    QTest::newRow("w_sale_manage") << "w_sale_manage" << QStringList{"单价", "数量"};
}

void TestTradeEditors::emptyTableOpensWithOneBlankRow()
{
    QFETCH(QString, window);
    QFETCH(QStringList, zeroes);
    Fixture f;
    QVERIFY(f.isReady());
    TradeEditor *w = openEditor(f, window);
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QCOMPARE(w->dw_1->getRow(), 1L);
    for (const QString &c : zeroes)
        QCOMPARE(w->dw_1->getItemNumber(1, c), std::optional<vr::Decimal>(vr::Decimal::fromInt(0)));
    QCOMPARE(w->dw_1->getItemDate(1, QStringLiteral("时间")), std::optional<QDate>(QDate::currentDate()));
    QVERIFY(!w->dw_1->getItemString(1, QStringLiteral("商品名称")));
    QCOMPARE(flagsOf(w), QStringLiteral("0011"));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == w->dw_1 || w->dw_1->isAncestorOf(focus));
}

void TestTradeEditors::storedRowsOpenWithTheFocusOnSave()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    addPurchase(f, QStringLiteral("P1"), QStringLiteral("10"));
    TradeEditor *w = openEditor(f, QStringLiteral("w_purchase_manage"));
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QCOMPARE(flagsOf(w), QStringLiteral("1111"));
    QCOMPARE(QApplication::focusWidget(), w->cb_3);
}

// Buttons by their texts, the view's fields by their labels with the values
// a user sees (names in place of codes).
void TestTradeEditors::accessibleByTexts()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const qint64 id = addSale(f, QStringLiteral("S2"), QStringLiteral("P4"), QStringLiteral("6.5"), QStringLiteral("3"));
    TradeEditor *w = openEditor(f, QStringLiteral("w_sale_popup"), id);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QStringList buttons;
    QAccessibleInterface *form = nullptr;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *c = iface->child(i);
        if (c->role() == QAccessible::Button)
            buttons << c->text(QAccessible::Name);
        else if (c->object() == w->dw_1)
            form = c;
    }
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"删除", "退出"}));
    QVERIFY(form);
    QStringList fields;
    for (int i = 0; i < form->childCount(); ++i)
        fields << form->child(i)->text(QAccessible::Name) + QLatin1Char('=') + form->child(i)->text(QAccessible::Value);
    QCOMPARE(fields, (QStringList{"销售人员=李四", "商品名称=本子", "单价=6.50", "数量=3.00", "时间=2011-03-05", "备注="}));
}

// The purchase's tests run after the question, quantity before product; a
// refused test writes nothing. `product` "-" is none chosen.
void TestTradeEditors::purchaseSaveTests_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quantity"); // "" empty
    QTest::addColumn<QStringList>("told"); // after the question
    QTest::addColumn<QString>("stockOfP1");
    QTest::addColumn<QString>("cost");
    const QStringList saved{"保存成功"};
    QTest::newRow("0 and no product: the quantity first") << "-" << "0" << QStringList{"进货数量不能为零"} << "5" << "";
    QTest::newRow("0") << "P1" << "0" << QStringList{"进货数量不能为零"} << "5" << "";
    QTest::newRow("empty quantity, refused like 0") << "P1" << "" << QStringList{"进货数量不能为零"} << "5" << "";
    QTest::newRow("no product") << "-" << "10" << QStringList{"商品名称不能为空"} << "5" << "";
    QTest::newRow("empty-text product") << "" << "10" << QStringList{"商品名称不能为空"} << "5" << "";
    QTest::newRow("blanks pass the test, but no product has them")
        << " " << "10" << QStringList{"库存信息中没有编码为“ ”的商品，请重新选择商品。", "保存失败"} << "5" << "";
    QTest::newRow("10 x 2.50") << "P1" << "10" << saved << "15" << "25";
    QTest::newRow("-3: a negative cost, the stock drops") << "P1" << "-3" << saved << "2" << "-7.5";
}

void TestTradeEditors::purchaseSaveTests()
{
    QFETCH(QString, product);
    QFETCH(QString, quantity);
    QFETCH(QStringList, told);
    QFETCH(QString, stockOfP1);
    QFETCH(QString, cost);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, QStringLiteral("w_purchase_manage"));
    vr::Value chosen;
    if (product != QStringLiteral("-"))
        chosen = vr::Value(product);
    vr::Value typed;
    if (!quantity.isEmpty())
        typed = vr::Value(dec(quantity.toStdString()));
    fill(w->dw_1, 1, {{QStringLiteral("商品名称"), chosen}, {QStringLiteral("数量"), typed}});
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts(), QStringList{kSaveQuestion} + told);
    QCOMPARE(script.asked().first().defaultButton, 2);
    QCOMPARE(script.asked().first().title, QStringLiteral("提示"));
    QCOMPARE(script.asked().last().title, QStringLiteral("提示"));
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), dec(stockOfP1.toStdString()));
    const bool saved = told == QStringList{"保存成功"};
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 进货信息")), saved ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(flagsOf(w), saved ? QStringLiteral("1100") : QStringLiteral("0011"));
    if (saved) {
        QCOMPARE(trade::test::decimalOf(f.db.scalar(QStringLiteral("SELECT 花销 FROM 进货信息"))),
                 dec(cost.toStdString()));
        QCOMPARE(w->dw_1->getItemNumber(1, QStringLiteral("花销")), std::optional<vr::Decimal>(dec(cost.toStdString())));
    }
}

// The sale's tests: seller, product, price, stopping at the first refusal;
// the quantity is not tested. `seller` and `product` "-" are none chosen.
void TestTradeEditors::saleSaveTests_data()
{
    QTest::addColumn<QString>("seller");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("price");    // "" empty
    QTest::addColumn<QString>("quantity"); // "" empty
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("stockOfP2");
    QTest::newRow("nothing chosen: the seller first") << "-" << "-" << "0" << "3" << "销售人员不能为空" << "10";
    QTest::newRow("no product") << "S1" << "-" << "0" << "3" << "商品名称不能为空" << "10";
    QTest::newRow("price 0") << "S1" << "P2" << "0" << "3" << "商品单价必须大于零" << "10";
    QTest::newRow("price -1") << "S1" << "P2" << "-1" << "3" << "商品单价必须大于零" << "10";
    QTest::newRow("empty price") << "S1" << "P2" << "" << "3" << "商品单价必须大于零" << "10";
    QTest::newRow("empty-text seller") << "" << "P2" << "1" << "3" << "销售人员不能为空" << "10";
    QTest::newRow("3 of 10") << "S1" << "P2" << "0.01" << "3" << "保存成功" << "7";
    QTest::newRow("12 of 10: below zero") << "S1" << "P2" << "1" << "12" << "保存成功" << "-2";
    QTest::newRow("quantity 0 moves nothing") << "S1" << "P2" << "1" << "0" << "保存成功" << "10";
    QTest::newRow("quantity -2 raises the stock") << "S1" << "P2" << "1" << "-2" << "保存成功" << "12";
    QTest::newRow("empty quantity moves nothing") << "S1" << "P2" << "1" << "" << "保存成功" << "10";
}

void TestTradeEditors::saleSaveTests()
{
    QFETCH(QString, seller);
    QFETCH(QString, product);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, outcome);
    QFETCH(QString, stockOfP2);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, QStringLiteral("w_sale_manage"));
    auto value = [](const QString &text) { return text == QStringLiteral("-") ? vr::Value() : vr::Value(text); };
    auto number = [](const QString &text) {
        return text.isEmpty() ? vr::Value() : vr::Value(dec(text.toStdString()));
    };
    fill(w->dw_1, 1, {{QStringLiteral("销售人员"), value(seller)}, {QStringLiteral("商品名称"), value(product)},
                      {QStringLiteral("单价"), number(price)}, {QStringLiteral("数量"), number(quantity)}});
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, outcome}));
    QCOMPARE(stockOf(f).value(QStringLiteral("P2")), dec(stockOfP2.toStdString()));
    const bool saved = outcome == QStringLiteral("保存成功");
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), saved ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(flagsOf(w), saved ? QStringLiteral("1100") : QStringLiteral("0011"));
    // An empty quantity never empties the stock.
    QVERIFY(!f.db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = 'P2'")).isNull());
}

// A save writes every pending row, and every one of them moves the stock:
// each goes through the tests, and one that fails them is shown.
void TestTradeEditors::otherRowsTheSaveWritesAreTestedToo()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    addSale(f, QStringLiteral("S1"), QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("1"));
    addSale(f, QStringLiteral("S1"), QStringLiteral("P2"), QStringLiteral("2"), QStringLiteral("1"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, QStringLiteral("w_sale_manage"));
    fill(w->dw_1, 1, {{QStringLiteral("单价"), vr::Value(dec("0"))}});
    QCOMPARE(w->dw_1->setRow(2), 1);
    fill(w->dw_1, 2, {{QStringLiteral("数量"), vr::Value(dec("4"))}});
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts(), QStringList({kSaveQuestion, QStringLiteral("商品单价必须大于零")}));
    QCOMPARE(w->dw_1->getRow(), 1L);
    QCOMPARE(stockOf(f).value(QStringLiteral("P2")), dec("10"));

    fill(w->dw_1, 1, {{QStringLiteral("单价"), vr::Value(dec("2"))}, {QStringLiteral("数量"), vr::Value(dec("2"))}});
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), dec("4"));
    QCOMPARE(stockOf(f).value(QStringLiteral("P2")), dec("7"));
}

// 删除 writes every other pending row with the deletion: those rows pass
// the same tests as on 保存, with the same messages, or nothing is written
// and the row to delete stays.
void TestTradeEditors::otherRowsADeleteWritesAreTestedToo_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<QString>("column"); // of the other row, set to 0
    QTest::addColumn<QString>("refusal");
    QTest::newRow("purchase of quantity 0") << true << "数量" << "进货数量不能为零";
    QTest::newRow("sale at price 0") << false << "单价" << "商品单价必须大于零";
}

void TestTradeEditors::otherRowsADeleteWritesAreTestedToo()
{
    QFETCH(bool, purchase);
    QFETCH(QString, column);
    QFETCH(QString, refusal);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    if (purchase) {
        addPurchase(f, QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("2.5"));
        addPurchase(f, QStringLiteral("P2"), QStringLiteral("1"), QStringLiteral("1.2"));
    } else {
        addSale(f, QStringLiteral("S1"), QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("1"));
        addSale(f, QStringLiteral("S1"), QStringLiteral("P2"), QStringLiteral("2"), QStringLiteral("1"));
    }
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, purchase ? QStringLiteral("w_purchase_manage") : QStringLiteral("w_sale_manage"));
    QVERIFY(w && w->dw_1->rowCount() == 2);
    fill(w->dw_1, 2, {{column, vr::Value(dec("0"))}});
    const QStringList before = trade::test::databaseRows(f);
    const QString question = purchase ? QStringLiteral("您确定要删除当前进货信息吗?") : QStringLiteral("您确定要删除当前销售信息吗?");
    QCOMPARE(w->dw_1->setRow(1), 1);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts(), (QStringList{question, refusal}));
    QCOMPARE(trade::test::databaseRows(f), before);
    QCOMPARE(w->dw_1->rowCount(), 2L);
    QCOMPARE(w->dw_1->store()->deletedCount(), 0L);
    QCOMPARE(w->dw_1->store()->modifiedCount(), 1L);

    script.clear();
    fill(w->dw_1, 2, {{column, vr::Value(dec("3"))}});
    QCOMPARE(w->dw_1->setRow(1), 1);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts(), (QStringList{question, QStringLiteral("删除成功")}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM ") + (purchase ? QStringLiteral("进货信息") : QStringLiteral("销售信息"))),
             QStringLiteral("1"));
    // The purchase of P1 taken back, the other row written with its stock move.
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), purchase ? dec("4") : dec("6"));
    QCOMPARE(stockOf(f).value(QStringLiteral("P2")), purchase ? dec("12") : dec("10"));
}

// The sheet's flags (进货, 删除, 保存, view) through its situations.
void TestTradeEditors::sheetStates()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    addPurchase(f, QStringLiteral("P1"), QStringLiteral("10"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, QStringLiteral("w_purchase_manage"));
    QCOMPARE(flagsOf(w), QStringLiteral("1111"));

    click(w->cb_1);
    QCOMPARE(flagsOf(w), QStringLiteral("0011"));
    QCOMPARE(w->dw_1->getRow(), 2L);
    answerAndClick(script, 2, w->cb_3);
    QCOMPARE(script.texts(), QStringList{kSaveQuestion});
    QCOMPARE(flagsOf(w), QStringLiteral("0011"));
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts().last(), QStringLiteral("进货数量不能为零"));
    QCOMPARE(flagsOf(w), QStringLiteral("0011"));

    fill(w->dw_1, 2, {{QStringLiteral("商品名称"), vr::Value("P2")}, {QStringLiteral("数量"), vr::Value(dec("1"))}});
    answerAndClick(script, 1, w->cb_3);
    QCOMPARE(script.texts().last(), QStringLiteral("保存成功"));
    QCOMPARE(flagsOf(w), QStringLiteral("1100"));

    // 删除 deletes the purchase just saved; the view stays as it was.
    script.clear();
    answerAndClick(script, 2, w->cb_2);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("您确定要删除当前进货信息吗?")});
    QCOMPARE(script.asked().first().defaultButton, 2);
    answerAndClick(script, 1, w->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
    QCOMPARE(flagsOf(w), QStringLiteral("1100"));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 商品名称 FROM 进货信息")), QList<QStringList>{{QStringLiteral("P1")}});
    QCOMPARE(stockOf(f).value(QStringLiteral("P2")), dec("10"));

    // Deleted in the state of the opening: the view stays usable, 保存 does not.
    TradeEditor *again = openEditor(f, QStringLiteral("w_purchase_manage"));
    QCOMPARE(flagsOf(again), QStringLiteral("1111"));
    answerAndClick(script, 1, again->cb_2);
    QCOMPARE(script.texts().last(), QStringLiteral("删除成功"));
    QCOMPARE(flagsOf(again), QStringLiteral("1101"));
    QCOMPARE(again->dw_1->rowCount(), 0L);
}

void TestTradeEditors::choosingAProductMovesTheCursor_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("next");
    QTest::newRow("purchase: on to 数量") << "w_purchase_manage" << "数量";
    QTest::newRow("sale: on to 单价, the field after it") << "w_sale_manage" << "单价";
}

void TestTradeEditors::choosingAProductMovesTheCursor()
{
    QFETCH(QString, window);
    QFETCH(QString, next);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    TradeEditor *w = openEditor(f, window);
    velmora::test::pick(w->dw_1, QStringLiteral("商品名称"), QStringLiteral("橡皮"));
    QCOMPARE(w->dw_1->getItemString(1, QStringLiteral("商品名称")), std::optional<QString>(QStringLiteral("P2")));
    QCOMPARE(w->dw_1->getColumnName(), next);
}

void TestTradeEditors::deleteOnEmptyViewAsksNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("purchase card of a purchase no longer there") << "w_purchase_popup";
    QTest::newRow("sale card of a sale no longer there") << "w_sale_popup";
}

void TestTradeEditors::deleteOnEmptyViewAsksNothing()
{
    QFETCH(QString, window);
    Fixture f;
    QVERIFY(f.isReady());
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<TradeEditor> card = openEditor(f, window, 42);
    QCOMPARE(card->dw_1->rowCount(), 0L);
    click(card->cb_2);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("当前没有可删除的记录")});
    Fixture::settle();
    QVERIFY(card);
}

// What the card's view holds was never saved: a delete gives back the
// quantity stored, to the product stored.
void TestTradeEditors::cardDeleteGivesBackTheStoredQuantityAndCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stockOfP1");
    QTest::newRow("purchase of 10") << "w_purchase_popup" << "-5";
    QTest::newRow("sale of 3") << "w_sale_popup" << "8";
}

void TestTradeEditors::cardDeleteGivesBackTheStoredQuantityAndCloses()
{
    QFETCH(QString, window);
    QFETCH(QString, stockOfP1);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const bool purchase = window == QStringLiteral("w_purchase_popup");
    const qint64 id = purchase ? addPurchase(f, QStringLiteral("P1"), QStringLiteral("10"))
                               : addSale(f, QStringLiteral("S1"), QStringLiteral("P1"), QStringLiteral("2"),
                                         QStringLiteral("3"));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<TradeEditor> card = openEditor(f, window, id);
    QCOMPARE(card->dw_1->rowCount(), 1L);
    QVERIFY(card->dw_1->isEnabled());
    fill(card->dw_1, 1, {{QStringLiteral("数量"), vr::Value(dec("99"))}, {QStringLiteral("商品名称"), vr::Value("P4")}});
    answerAndClick(script, 1, card->cb_2);
    QCOMPARE(script.texts(), QStringList({purchase ? QStringLiteral("您确定要删除当前进货信息吗?")
                                                   : QStringLiteral("您确定要删除当前销售信息吗?"),
                                          QStringLiteral("删除成功")}));
    Fixture::settle();
    QVERIFY(!card);
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), dec(stockOfP1.toStdString()));
    QCOMPARE(stockOf(f).value(QStringLiteral("P4")), dec("20"));
    QCOMPARE(f.db.scalar(purchase ? QStringLiteral("SELECT count(*) FROM 进货信息")
                                  : QStringLiteral("SELECT count(*) FROM 销售信息")),
             QStringLiteral("0"));
}

void TestTradeEditors::quitDropsPendingChanges()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    QPointer<TradeEditor> w = openEditor(f, QStringLiteral("w_sale_manage"));
    fill(w->dw_1, 1, {{QStringLiteral("销售人员"), vr::Value("S1")}, {QStringLiteral("商品名称"), vr::Value("P1")},
                      {QStringLiteral("单价"), vr::Value(dec("1"))}, {QStringLiteral("数量"), vr::Value(dec("1"))}});
    click(w->cb_4);
    Fixture::settle();
    QVERIFY(!w);
    QVERIFY(script.asked().isEmpty());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("0"));
}

QTEST_MAIN(TestTradeEditors)
#include "test_trade_editors.moc"
