// SPDX-License-Identifier: MIT
// The stock rule through the purchase and sale windows: every save and delete
// moves each product's stock by exactly what it writes, in one transaction,
// and a failure at any of its statements leaves the database and the view as
// they were.
#include "TradeFixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::Side;
using trade::test::addSides;
using trade::test::StatementWatch;
using trade::test::databaseRows;
using trade::test::decimalOf;
using trade::test::describe;
using trade::test::expectedStock;
using trade::test::seedShop;
using trade::test::stockOf;
using trade::test::viewState;
using velmora::test::answerAndClick;
using velmora::test::click;
using velmora::test::dec;

namespace {

const QStringList kProducts{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")};

vr::Value number(const char *text)
{
    return vr::Value(dec(text));
}

// Runs `act` (a click that asks its question first) with the answer Yes and
// answers what follows; the last message shown.
QString answerYes(vr::MessageBoxScript &script, QAbstractButton *button)
{
    script.clear();
    answerAndClick(script, 1, button);
    return script.texts().isEmpty() ? QString() : script.texts().last();
}

// 保存 answered Yes, refused because the product P3 is gone: the product is
// named, and the database holds what it held.
void saveRefusedForMissingP3(Fixture &f, vr::MessageBoxScript &script, TradeEditor *w, const QStringList &before)
{
    answerYes(script, w->cb_3);
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("您确定要保存当前信息吗?"),
                                          QStringLiteral("库存信息中没有编码为“P3”的商品，请重新选择商品。"),
                                          QStringLiteral("保存失败")}));
    QCOMPARE(databaseRows(f), before);
}

void verifyStock(Fixture &f, const QMap<QString, vr::Decimal> &start, const QString &step)
{
    const auto have = stockOf(f);
    const auto want = expectedStock(f, start);
    QVERIFY2(have == want, qPrintable(step + QStringLiteral(": stock ") + describe(have) + QStringLiteral(", expected ")
                                      + describe(want)));
}

// Every purchase's cost is its quantity times its product's price (the
// prices stay as seeded in these tests).
void verifyCosts(Fixture &f)
{
    const QList<QStringList> rows = f.db.query(QStringLiteral(
        "SELECT p.编号, p.数量, p.花销, s.商品进货价 FROM 进货信息 p JOIN 库存信息 s ON s.商品编码 = p.商品名称"));
    for (const QStringList &r : rows)
        QVERIFY2(decimalOf(r.at(2)) == decimalOf(r.at(1)) * decimalOf(r.at(3)),
                 qPrintable(QStringLiteral("purchase %1: 花销 %2 for %3 x %4").arg(r.at(0), r.at(2), r.at(1), r.at(3))));
}

} // namespace

class TestTradeStock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }
    void storedQuantitiesAreNettedOut_data() { addSides(); }
    void storedQuantitiesAreNettedOut();
    void everyWrittenRowMovesTheStock_data() { addSides(); }
    void everyWrittenRowMovesTheStock();
    void aProductNoLongerThere_data() { addSides(); }
    void aProductNoLongerThere();
    void aRowOfAMissingProductPointedAtAnother_data() { addSides(); }
    void aRowOfAMissingProductPointedAtAnother();
    void aMissingProductTakenOffAndPutOnInOneSave_data() { addSides(); }
    void aMissingProductTakenOffAndPutOnInOneSave();
    void aRowWithoutAProductGivesNothingBack_data() { addSides(); }
    void aRowWithoutAProductGivesNothingBack();
    void anotherSeatsChangeIsKept();
    void oneSaleSaveSendsItsInsertOneMoveAndTheCommit();
    void invariantOverRandomSequences_data();
    void invariantOverRandomSequences();
    void failureAtEachStatementChangesNothing_data();
    void failureAtEachStatementChangesNothing();
};

// Saving again adds nothing, a change moves by the difference, a product
// change moves both products, a delete gives back what was stored; a
// purchase's cost follows its quantity and product only.
void TestTradeStock::storedQuantitiesAreNettedOut()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto stock = [&f](const char *code) { return stockOf(f).value(QString::fromLatin1(code)); };
    auto cost = [&f] { return decimalOf(f.db.scalar(QStringLiteral("SELECT 花销 FROM 进货信息"))); };

    TradeEditor *w = side.openSheet(f);
    // The sheet read again, in the state of its opening.
    auto reopen = [&] {
        w->closeWindow();
        w = side.openSheet(f);
    };
    side.fill(w->dw_1, 1, QStringLiteral("P1"), number("10"));
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(stock("P1"), side.moved("5", "10"));
    if (purchase)
        QCOMPARE(cost(), dec("25.00"));

    // Saved again as it stands, after the product's price changed.
    f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品进货价 = 3 WHERE 商品编码 = 'P1'"));
    reopen();
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(stock("P1"), side.moved("5", "10"));
    if (purchase)
        QCOMPARE(cost(), dec("25.00"));

    reopen();
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("12")), 1);
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(stock("P1"), side.moved("5", "12"));
    if (purchase)
        QCOMPARE(cost(), dec("36.00"));

    reopen();
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("商品名称"), QStringLiteral("P2")), 1);
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(stock("P1"), dec("5"));
    QCOMPARE(stock("P2"), side.moved("10", "12"));
    if (purchase)
        QCOMPARE(cost(), dec("14.40"));

    // A delete gives back what is stored, not what was typed since.
    reopen();
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("50")), 1);
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("商品名称"), QStringLiteral("P4")), 1);
    QCOMPARE(answerYes(script, w->cb_2), QStringLiteral("删除成功"));
    QCOMPARE(stockOf(f), (QMap<QString, vr::Decimal>{{"P1", dec("5")}, {"P2", dec("10")}, {"P3", dec("0")},
                                                       {"P4", dec("20")}}));
}

// Rows other than the current one are written with it, and move the stock
// as well; a save's moves of one product are summed.
void TestTradeStock::everyWrittenRowMovesTheStock()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    side.add(f, QStringLiteral("P1"), "1");
    side.add(f, QStringLiteral("P2"), "2");
    side.add(f, QStringLiteral("P3"), "3");
    // As though the three had been saved: the rule nets them out from here.
    const QMap<QString, vr::Decimal> base{{"P1", side.moved("5", "-1")}, {"P2", side.moved("10", "-2")},
                                          {"P3", side.moved("0", "-3")}, {"P4", dec("20")}};
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = side.openSheet(f);
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("4")), 1);
    QCOMPARE(w->dw_1->setItem(2, QStringLiteral("商品名称"), QStringLiteral("P4")), 1);
    QCOMPARE(w->dw_1->setItem(3, QStringLiteral("商品名称"), QStringLiteral("P1")), 1);
    click(w->cb_1);
    side.fill(w->dw_1, 4, QStringLiteral("P1"), number("0.5"));
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    // P1: +3 (1 -> 4), +3 (P3's row), +0.5 (the new row); P2: -2; P3: -3; P4: +2.
    QCOMPARE(stockOf(f), (QMap<QString, vr::Decimal>{{"P1", side.moved("5", "6.5")}, {"P2", side.moved("10", "-2")},
                                                       {"P3", side.moved("0", "-3")}, {"P4", side.moved("20", "2")}}));
    verifyStock(f, base, QStringLiteral("after the save"));
    if (purchase)
        verifyCosts(f);
}

// On 保存 a stock move that finds no product fails the save; on 删除 it
// moves nothing and the delete goes on.
void TestTradeStock::aProductNoLongerThere()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    side.add(f, QStringLiteral("P3"), "3");
    side.add(f, QStringLiteral("P2"), "2");
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = side.openSheet(f);
    f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P3'"));
    const QStringList before = databaseRows(f);
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("4")), 1);
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存失败"));
    QCOMPARE(databaseRows(f), before);

    // Chosen while it was still listed.
    w->closeWindow();
    w = side.openSheet(f);
    click(w->cb_1);
    side.fill(w->dw_1, 3, QStringLiteral("P3"), number("1"));
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存失败"));
    QCOMPARE(databaseRows(f), before);

    w->closeWindow();
    w = side.openSheet(f);
    QCOMPARE(w->dw_1->setRow(1), 1);
    QCOMPARE(answerYes(script, w->cb_2), QStringLiteral("删除成功"));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 商品名称 FROM ") + side.table()), QList<QStringList>{{QStringLiteral("P2")}});
    QCOMPARE(stockOf(f), (QMap<QString, vr::Decimal>{{"P1", dec("5")}, {"P2", dec("10")}, {"P4", dec("20")}}));

    // Written with a delete, a change of a row of a product no longer there
    // is left out too: no move, and no cost.
    side.add(f, QStringLiteral("P1"), "1");
    f.db.exec(QStringLiteral("UPDATE ") + side.table() + QStringLiteral(" SET 商品名称 = 'P3' WHERE 商品名称 = 'P2'"));
    w->closeWindow();
    w = side.openSheet(f);
    // The rows come in the order the database gives them.
    const long vanished = w->dw_1->find(QStringLiteral("商品名称 = 'P3'"), 1, w->dw_1->rowCount());
    QVERIFY(vanished > 0);
    QCOMPARE(w->dw_1->setItem(vanished, QStringLiteral("数量"), number("4")), 1);
    QCOMPARE(w->dw_1->setRow(vanished == 1 ? 2 : 1), 1);
    QCOMPARE(answerYes(script, w->cb_2), QStringLiteral("删除成功"));
    const QList<QStringList> left = f.db.query(QStringLiteral("SELECT 商品名称, 数量 FROM ") + side.table());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().first(), QStringLiteral("P3"));
    QCOMPARE(decimalOf(left.first().last()), dec("4"));
    QCOMPARE(stockOf(f), (QMap<QString, vr::Decimal>{{"P1", side.moved("5", "-1")}, {"P2", dec("10")},
                                                       {"P4", dec("20")}}));
    if (purchase)
        QVERIFY(f.db.scalar(QStringLiteral("SELECT 花销 FROM 进货信息")).isNull());
}

// A stored row whose product was removed: a change of its quantity is
// refused with the product's code named, and nothing is written; pointed at
// a product that exists, it is saved, that product's stock gets the new
// quantity, and nothing is given back to the one that is gone.
void TestTradeStock::aRowOfAMissingProductPointedAtAnother()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    side.add(f, QStringLiteral("P3"), "3");
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = side.openSheet(f);
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P3'")));
    const QStringList before = databaseRows(f);
    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("4")), 1);
    saveRefusedForMissingP3(f, script, w, before);
    QCOMPARE(w->dw_1->store()->modifiedCount(), 1L);

    QCOMPARE(w->dw_1->setItem(1, QStringLiteral("商品名称"), QStringLiteral("P4")), 1);
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 商品名称, 数量 FROM ") + side.table()), (QList<QStringList>{{"P4", "4"}}));
    QCOMPARE(stockOf(f), (QMap<QString, vr::Decimal>{{"P1", dec("5")}, {"P2", dec("10")}, {"P4", side.moved("20", "4")}}));
    if (purchase)
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 花销 FROM 进货信息")), QStringLiteral("16"));
}

// One save both takes a row off a product that is gone and puts another
// row on it: the product must exist for the second, whatever came first.
void TestTradeStock::aMissingProductTakenOffAndPutOnInOneSave()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    side.add(f, QStringLiteral("P3"), "3");
    side.add(f, QStringLiteral("P2"), "2");
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = side.openSheet(f);
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'P3'")));
    const QStringList before = databaseRows(f);
    const long offP3 = w->dw_1->find(QStringLiteral("商品名称 = 'P3'"), 1, w->dw_1->rowCount());
    const long offP2 = w->dw_1->find(QStringLiteral("商品名称 = 'P2'"), 1, w->dw_1->rowCount());
    QVERIFY(offP3 == 1 && offP2 == 2);
    QCOMPARE(w->dw_1->setItem(offP3, QStringLiteral("商品名称"), QStringLiteral("P4")), 1);
    QCOMPARE(w->dw_1->setItem(offP2, QStringLiteral("商品名称"), QStringLiteral("P3")), 1);
    QCOMPARE(w->dw_1->setRow(offP3), 1);
    saveRefusedForMissingP3(f, script, w, before);
}

// A stored row without a product never moved any stock: deleting it gives
// nothing back, not even to a product whose code is empty.
void TestTradeStock::aRowWithoutAProductGivesNothingBack()
{
    QFETCH(bool, purchase);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('无编码', '', 7)")));
    side.add(f, QString(), "3");
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = side.openSheet(f);
    QVERIFY(w && w->dw_1->rowCount() == 1);
    QCOMPARE(answerYes(script, w->cb_2), QStringLiteral("删除成功"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM ") + side.table()), QStringLiteral("0"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = ''")), QStringLiteral("7"));
}

// The stock moves relatively: what another seat changed after this sheet
// read its rows is kept.
void TestTradeStock::anotherSeatsChangeIsKept()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = Side{true}.openSheet(f);
    Side{true}.fill(w->dw_1, 1, QStringLiteral("P1"), number("10"));
    f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + 100 WHERE 商品编码 = 'P1'"));
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), dec("115"));
}

void TestTradeStock::oneSaleSaveSendsItsInsertOneMoveAndTheCommit()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = Side{false}.openSheet(f);
    Side{false}.fill(w->dw_1, 1, QStringLiteral("P2"), number("3"));
    StatementWatch watch(sqlca);
    QCOMPARE(answerYes(script, w->cb_3), QStringLiteral("保存成功"));
    // The INSERT answering its key, one relative UPDATE, the COMMIT.
    QCOMPARE(watch.statements.size(), 3);
    QVERIFY(watch.statements.at(0).contains(QStringLiteral("INSERT INTO 销售信息")));
    QVERIFY(watch.statements.at(0).endsWith(QStringLiteral(" RETURNING 编号")));
    QVERIFY(watch.statements.at(1).startsWith(QStringLiteral("UPDATE 库存信息 SET 商品数量 = COALESCE(商品数量, 0) + ?")));
    QCOMPARE(watch.statements.at(2), QStringLiteral("COMMIT"));
}

void TestTradeStock::invariantOverRandomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {11u, 2024u, 77777u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random inserts, edits of quantities and products, deletes in sheets and
// cards, repeated saves, refused and failed attempts: after each step every
// product's stock is its starting stock plus its purchases less its sales,
// and every purchase's cost its quantity times its price.
void TestTradeStock::invariantOverRandomSequences()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const auto start = stockOf(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    StatementWatch watch(sqlca);
    const Side sides[] = {Side{true}, Side{false}};
    QPointer<TradeEditor> sheets[2];
    auto product = [&] { return kProducts.at(rng.bounded(4)); };
    auto quantity = [&] {
        static const char *const q[] = {"1", "2", "3", "5", "8", "12.5", "0.5", "20", "-1"};
        return number(q[rng.bounded(9)]);
    };
    // A sheet of the side in the state of its opening.
    auto freshSheet = [&](int s) {
        if (sheets[s])
            sheets[s]->closeWindow();
        Fixture::settle();
        sheets[s] = sides[s].openSheet(f);
        return sheets[s].data();
    };
    // Presses `button` of `w` with its statement `n` refused: the failure it
    // reports changes neither the database nor the view.
    auto failOnce = [&](TradeEditor *w, int n, QAbstractButton *button, const QString &failure) {
        const QStringList db = databaseRows(f);
        const QStringList view = viewState(w->dw_1);
        watch.failAt(n);
        const QString failed = answerYes(script, button);
        watch.failAt(0);
        QCOMPARE(failed, failure);
        QCOMPARE(databaseRows(f), db);
        QCOMPARE(viewState(w->dw_1), view);
    };
    auto storedIds = [&](const Side &side) {
        QList<qint64> ids;
        for (const QStringList &r : f.db.query(QStringLiteral("SELECT 编号 FROM ") + side.table()))
            ids << r.at(0).toLongLong();
        return ids;
    };

    QSet<QString> seen;
    for (int step = 0; step < 60; ++step) {
        const int s = int(rng.bounded(2));
        const Side &side = sides[s];
        // Inserts and edits come more often than deletes.
        static const int kActions[] = {0, 0, 1, 2, 2, 3, 4, 5, 6, 6};
        const int action = kActions[rng.bounded(10)];
        QString what = QStringLiteral("step %1 (%2, action %3)").arg(step).arg(side.table()).arg(action);
        TradeEditor *w = sheets[s] ? sheets[s].data() : freshSheet(s);
        switch (action) {
        case 0: // a new row, sometimes one the tests refuse
        case 1: {
            if (w->cb_1->isEnabled())
                click(w->cb_1);
            const long row = w->dw_1->getRow();
            side.fill(w->dw_1, row, product(), rng.bounded(6) == 0 ? number("0") : quantity());
            const QString outcome = answerYes(script, w->cb_3);
            what += QLatin1Char(' ') + outcome;
            break;
        }
        case 2: { // edits of stored rows
            w = freshSheet(s);
            const long rows = w->dw_1->rowCount();
            for (int n = int(rng.bounded(3)) + 1; n > 0 && rows > 0; --n) {
                const long row = long(rng.bounded(quint32(rows))) + 1;
                if (rng.bounded(2))
                    QCOMPARE(w->dw_1->setItem(row, QStringLiteral("数量"), quantity()), 1);
                else
                    QCOMPARE(w->dw_1->setItem(row, QStringLiteral("商品名称"), product()), 1);
                QCOMPARE(w->dw_1->setRow(row), 1);
            }
            what += QLatin1Char(' ') + answerYes(script, w->cb_3);
            break;
        }
        case 3: { // a delete in the sheet, with edits of the row not saved
            w = freshSheet(s);
            if (w->dw_1->rowCount() < 1 || !w->cb_2->isEnabled())
                break;
            const long row = long(rng.bounded(quint32(w->dw_1->rowCount()))) + 1;
            QCOMPARE(w->dw_1->setRow(row), 1);
            if (rng.bounded(2))
                QCOMPARE(w->dw_1->setItem(row, QStringLiteral("数量"), quantity()), 1);
            if (rng.bounded(2)) {
                // First answered No, then failing at one of its statements.
                answerAndClick(script, 2, w->cb_2);
                failOnce(w, int(rng.bounded(2)) + 1, w->cb_2, QStringLiteral("删除失败"));
            }
            what += QLatin1Char(' ') + answerYes(script, w->cb_2);
            break;
        }
        case 4: { // a delete in the card, with edits not saved
            const QList<qint64> ids = storedIds(side);
            if (ids.isEmpty())
                break;
            QPointer<TradeEditor> card = side.openCard(f, ids.at(int(rng.bounded(quint32(ids.size())))));
            if (rng.bounded(2))
                QCOMPARE(card->dw_1->setItem(1, QStringLiteral("商品名称"), product()), 1);
            what += QLatin1Char(' ') + answerYes(script, card->cb_2);
            Fixture::settle();
            QVERIFY(!card);
            break;
        }
        case 5: { // saved again as it stands
            w = freshSheet(s);
            what += QLatin1Char(' ') + answerYes(script, w->cb_3);
            break;
        }
        case 6: { // a save that fails at one of its statements, then succeeds
            w = freshSheet(s);
            if (w->dw_1->store()->rowStatus(1) == vr::RowStatus::NotModified)
                QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), quantity()), 1);
            if (w->cb_1->isEnabled())
                click(w->cb_1);
            side.fill(w->dw_1, w->dw_1->getRow(), product(), quantity());
            failOnce(w, int(rng.bounded(3)) + 1, w->cb_3, QStringLiteral("保存失败"));
            what += QLatin1Char(' ') + answerYes(script, w->cb_3);
            break;
        }
        }
        verifyStock(f, start, what);
        if (QTest::currentTestFailed())
            return;
        seen.insert(what.section(QLatin1Char(' '), 3));
    }
    verifyCosts(f);
    // The sequence went through every kind of step that writes.
    for (const char *kind : {"action 0) 保存成功", "action 2) 保存成功", "action 3) 删除成功", "action 4) 删除成功",
                             "action 5) 保存成功", "action 6) 保存成功"})
        QVERIFY2(seen.contains(QString::fromUtf8(kind)), kind);
}

void TestTradeStock::failureAtEachStatementChangesNothing_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<QString>("action"); // "save", "delete" (sheet), "card"
    QTest::newRow("purchase sheet, 保存") << true << "save";
    QTest::newRow("purchase sheet, 删除") << true << "delete";
    QTest::newRow("purchase card, 删除") << true << "card";
    QTest::newRow("sale sheet, 保存") << false << "save";
    QTest::newRow("sale sheet, 删除") << false << "delete";
    QTest::newRow("sale card, 删除") << false << "card";
}

// Each statement of the attempt fails in turn (the view's write, the reads of
// prices, each stock move, the commit): each failed attempt leaves the
// database and the view exactly as they were; the next attempt writes them.
void TestTradeStock::failureAtEachStatementChangesNothing()
{
    QFETCH(bool, purchase);
    QFETCH(QString, action);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    side.add(f, QStringLiteral("P1"), "1");
    side.add(f, QStringLiteral("P2"), "2");
    const qint64 third = side.add(f, QStringLiteral("P3"), "3");
    const auto start = stockOf(f);
    const QMap<QString, vr::Decimal> base{{"P1", side.moved("5", "-1")}, {"P2", side.moved("10", "-2")},
                                          {"P3", side.moved("0", "-3")}, {"P4", dec("20")}};
    vr::MessageBoxScript script;
    script.acknowledgeNotices();

    QPointer<TradeEditor> w;
    QAbstractButton *button = nullptr;
    QString success;
    if (action == QStringLiteral("card")) {
        w = side.openCard(f, third);
        QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("7")), 1);
        button = w->cb_2;
        success = QStringLiteral("删除成功");
    } else {
        // A quantity changed, a product changed, a new row; the delete takes
        // the third row with them.
        w = side.openSheet(f);
        QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), number("4")), 1);
        QCOMPARE(w->dw_1->setItem(2, QStringLiteral("商品名称"), QStringLiteral("P4")), 1);
        if (action == QStringLiteral("save")) {
            click(w->cb_1);
            side.fill(w->dw_1, 4, QStringLiteral("P3"), number("6"));
            button = w->cb_3;
            success = QStringLiteral("保存成功");
        } else {
            QCOMPARE(w->dw_1->setRow(3), 1);
            button = w->cb_2;
            success = QStringLiteral("删除成功");
        }
    }
    const QString failure = success == QStringLiteral("保存成功") ? QStringLiteral("保存失败") : QStringLiteral("删除失败");
    const QStringList db = databaseRows(f);
    const QStringList view = viewState(w->dw_1);

    StatementWatch watch(sqlca);
    int failedAt = 0;
    for (int k = 1; k < 40; ++k) {
        watch.failAt(k);
        const QString outcome = answerYes(script, button);
        if (outcome == success)
            break;
        QCOMPARE(outcome, failure);
        QVERIFY2(watch.statements.size() >= k, qPrintable(watch.statements.join(QStringLiteral("; "))));
        const QString refused = watch.statements.at(k - 1);
        QVERIFY2(databaseRows(f) == db, qPrintable(QStringLiteral("after refusing ") + refused));
        QVERIFY2(viewState(w->dw_1) == view, qPrintable(QStringLiteral("after refusing ") + refused + QLatin1Char('\n')
                                                         + viewState(w->dw_1).join(QLatin1Char('\n'))));
        QVERIFY(w);
        // A failed write is rolled back, and a failed commit too.
        QCOMPARE(watch.statements.last(), QStringLiteral("ROLLBACK"));
        failedAt = k;
    }
    const QStringList sent = watch.statements;
    watch.failAt(0);
    // Every statement of the successful attempt was refused once before.
    QCOMPARE(failedAt, sent.size());
    QVERIFY2(sent.size() >= 3, qPrintable(sent.join(QStringLiteral("; "))));
    QCOMPARE(sent.last(), QStringLiteral("COMMIT"));
    QVERIFY(f.reports.size() > 0); // the view's own reports of its refused writes
    verifyStock(f, base, QStringLiteral("after the write"));
    QVERIFY(stockOf(f) != start);
    if (purchase)
        verifyCosts(f);
}

QTEST_MAIN(TestTradeStock)
#include "test_trade_stock.moc"
