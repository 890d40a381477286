// SPDX-License-Identifier: MIT
// Two seats on one database, through the real entry sheets and cards, each
// seat's windows bound to a connection of its own: one sale or purchase
// changed in different columns by both, a record deleted twice (by two
// seats, and by a card and the sheet of one seat), and sales of one product
// saved at the same time by two programs. Whatever the order, the stock
// stays what the stored purchases and sales make it.
#include "TradeFixture.h"
#include "runtime/RuntimeTexts.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::Side;
using trade::test::describe;
using trade::test::expectedStock;
using trade::test::openEditor;
using trade::test::seedShop;
using trade::test::stockOf;
using velmora::test::answerAndClick;
using velmora::test::click;
using velmora::test::dec;

namespace {

const char kSeatVariable[] = "VELMORA_SEAT_CONNECT";
const int kSalesPerSeat = 60;
const QString kSaveQuestion = QStringLiteral("您确定要保存当前信息吗?");

// A second seat: its own connection, the windows it opens bound to it.
class Seat {
public:
    explicit Seat(Fixture &f) : m_f(f), m_transaction(f.db.connect(false)) {}
    bool isReady() const { return bool(m_transaction); }
    TradeEditor *open(const QString &name, qint64 id = 0)
    {
        vr::Transaction *own = sqlca;
        sqlca = m_transaction.get();
        TradeEditor *w = openEditor(m_f, name, id);
        sqlca = own;
        return w;
    }

private:
    Fixture &m_f;
    std::unique_ptr<vr::Transaction> m_transaction;
};

// The stock `start` less the stored records: what it must be.
void verifyStock(Fixture &f, const QMap<QString, vr::Decimal> &start)
{
    const auto have = stockOf(f);
    const auto want = expectedStock(f, start);
    QVERIFY2(have == want, qPrintable(QStringLiteral("stock ") + describe(have) + QStringLiteral(", expected ")
                                      + describe(want)));
}

// The texts of the boxes a click asks (its question answered Yes).
QStringList clickYes(vr::MessageBoxScript &script, QAbstractButton *button)
{
    const qsizetype asked = script.texts().size();
    answerAndClick(script, 1, button);
    Fixture::settle();
    return script.texts().mid(asked);
}

// The other program: kSalesPerSeat sales through its own sale sheet, each
// saved at once, a failed save tried again. Prints "saved N failed M";
// exits 0 when all were saved.
int runSeat(const QString &dbParm, const QString &seller)
{
    vr::DataStore::setErrorHandler([](const vr::DataStore &, const vr::DataStoreError &) {});
    vr::Transaction t;
    t.dbParm = dbParm;
    if (t.connect() != 0)
        return 2;
    sqlca = &t;
    auto *frame = new vr::FrameWindow;
    frame->setDesignSize(3600, 2600);
    vr::open(frame);
    auto *w = static_cast<TradeEditor *>(frame->openSheet(new w_sale_manage));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    int saved = 0;
    int failed = 0;
    // Outside a test function: a button that cannot be pressed ends the run.
    const auto press = [](QAbstractButton *button) {
        if (!button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    for (int i = 0; i < kSalesPerSeat && failed < 50; ++i) {
        // The sheet opened on no sale starts with a blank one itself.
        if (w->cb_1->isEnabled())
            press(w->cb_1);
        else if (w->dw_1->store()->rowStatus(w->dw_1->getRow()) != vr::RowStatus::New)
            return 4;
        const long row = w->dw_1->getRow();
        for (const auto &[column, value] :
             QList<std::pair<QString, vr::Value>>{{QStringLiteral("销售人员"), vr::Value(seller)},
                                                  {QStringLiteral("商品名称"), vr::Value(QStringLiteral("P1"))},
                                                  {QStringLiteral("单价"), vr::Value(dec("3.5"))},
                                                  {QStringLiteral("数量"), vr::Value(dec("1.5"))}})
            if (w->dw_1->setItem(row, column, value) != 1)
                return 3;
        for (;;) {
            script.clear();
            script.answer(1);
            if (!press(w->cb_3))
                return 4;
            if (script.texts().value(1) == QStringLiteral("保存成功")) {
                ++saved;
                break;
            }
            if (++failed >= 50)
                break;
        }
    }
    std::printf("saved %d failed %d\n", saved, failed);
    w->closeWindow();
    frame->closeWindow();
    sqlca = nullptr;
    return saved == kSalesPerSeat ? 0 : 1;
}

} // namespace

// Runs once on SQLite and once on PostgreSQL.
class TestTwoSeats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }

    void changesOfOneRecordInDifferentColumns_data();
    void changesOfOneRecordInDifferentColumns();
    void recordDeletedTwiceGivesItsStockBackOnce_data();
    void recordDeletedTwiceGivesItsStockBackOnce();
    void concurrentSalesAllMoveTheStock();
    void saveBlockedByTheOtherSeatFailsAndStaysPending();
};

// Seat A and seat B show one record (P1 × 5). The first changes one column
// the stock follows (the quantity to 8, or the product to P2) and saves;
// then the second changes the other one and saves: refused, naming the
// record and the column, rolled back and kept pending; read again and
// changed again, it is saved. Purchases too, where both products have the
// same price (a new product's price of 0 is common).
void TestTwoSeats::changesOfOneRecordInDifferentColumns_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<bool>("quantityFirst"); // else the product first
    QTest::newRow("sale, quantity then product") << false << true;
    QTest::newRow("sale, product then quantity") << false << false;
    QTest::newRow("purchase, quantity then product") << true << true;
    QTest::newRow("purchase, product then quantity") << true << false;
}

void TestTwoSeats::changesOfOneRecordInDifferentColumns()
{
    QFETCH(bool, purchase);
    QFETCH(bool, quantityFirst);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    QVERIFY(f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品进货价 = 0 WHERE 商品编码 IN ('P1', 'P2')")));
    const QMap<QString, vr::Decimal> start = stockOf(f);
    const qint64 id = side.add(f, QStringLiteral("P1"), "5", true);
    // A purchase's cost as it was saved at that price.
    if (purchase)
        QVERIFY(f.db.exec(QStringLiteral("UPDATE 进货信息 SET 花销 = 0")));
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    Seat seatB(f);
    QVERIFY(seatB.isReady());
    TradeEditor *a = openEditor(f, side.sheet());
    TradeEditor *b = seatB.open(side.sheet());
    QVERIFY(a && b && a->dw_1->rowCount() == 1 && b->dw_1->rowCount() == 1);

    const auto changeQuantity = [](TradeEditor *w) { QCOMPARE(w->dw_1->setItem(1, QStringLiteral("数量"), dec("8")), 1); };
    const auto changeProduct = [](TradeEditor *w) {
        QCOMPARE(w->dw_1->setItem(1, QStringLiteral("商品名称"), QStringLiteral("P2")), 1);
    };
    TradeEditor *first = quantityFirst ? a : b;
    TradeEditor *second = quantityFirst ? b : a;
    (quantityFirst ? changeQuantity : changeProduct)(first);
    QCOMPARE(clickYes(script, first->cb_3), (QStringList{kSaveQuestion, "保存成功"}));
    verifyStock(f, start);

    f.reports.clear();
    (quantityFirst ? changeProduct : changeQuantity)(second);
    const QStringList before = trade::test::databaseRows(f);
    QCOMPARE(clickYes(script, second->cb_3), (QStringList{kSaveQuestion, "保存失败"}));
    QCOMPARE(f.reports, QStringList{vr::text::storeRowChangedElsewhere(
                            side.table(), QStringLiteral("编号 = %1").arg(id),
                            quantityFirst ? QStringLiteral("数量") : QStringLiteral("商品名称"))});
    QCOMPARE(trade::test::databaseRows(f), before);
    QCOMPARE(second->dw_1->store()->modifiedCount(), 1L);
    verifyStock(f, start);

    // Read again (the sheet opened anew) and changed again: saved.
    second->closeWindow();
    Fixture::settle();
    second = quantityFirst ? seatB.open(side.sheet()) : openEditor(f, side.sheet());
    QVERIFY(second && second->dw_1->rowCount() == 1);
    (quantityFirst ? changeProduct : changeQuantity)(second);
    QCOMPARE(clickYes(script, second->cb_3), (QStringList{kSaveQuestion, "保存成功"}));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 商品名称, 数量 FROM ") + side.table()),
             (QList<QStringList>{{"P2", "8"}}));
    verifyStock(f, start);
    QCOMPARE(f.reports.size(), 1);
}

// A record deleted twice: by the card and then by the entry sheet of one
// seat, which still shows it; or by two seats. The second deletion is told
// that the record is gone already, the row leaves its view, and nothing is
// given back a second time.
void TestTwoSeats::recordDeletedTwiceGivesItsStockBackOnce_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<bool>("twoSeats"); // else the card and the sheet of one seat
    QTest::newRow("sale, card then sheet") << false << false;
    QTest::newRow("sale, two seats") << false << true;
    QTest::newRow("purchase, card then sheet") << true << false;
    QTest::newRow("purchase, two seats") << true << true;
}

void TestTwoSeats::recordDeletedTwiceGivesItsStockBackOnce()
{
    QFETCH(bool, purchase);
    QFETCH(bool, twoSeats);
    const Side side{purchase};
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const QMap<QString, vr::Decimal> start = stockOf(f);
    side.add(f, QStringLiteral("P2"), "1", true);
    const qint64 id = side.add(f, QStringLiteral("P3"), "9", true);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    Seat seatB(f);
    QVERIFY(seatB.isReady());
    TradeEditor *sheet = openEditor(f, side.sheet());
    QVERIFY(sheet && sheet->dw_1->rowCount() == 2);
    TradeEditor *other = twoSeats ? seatB.open(side.sheet()) : openEditor(f, side.card(), id);
    QVERIFY(other && other->dw_1->rowCount() >= 1);
    const long row = other->dw_1->find(QStringLiteral("编号 = %1").arg(id), 1, other->dw_1->rowCount());
    QCOMPARE(other->dw_1->setRow(row), 1);
    QCOMPARE(clickYes(script, other->cb_2), (QStringList{side.deleteQuestion(), "删除成功"}));
    const vr::Decimal p3 = stockOf(f).value(QStringLiteral("P3"));
    QCOMPARE(p3, start.value(QStringLiteral("P3")));
    verifyStock(f, start);

    f.reports.clear();
    const long shown = sheet->dw_1->find(QStringLiteral("编号 = %1").arg(id), 1, sheet->dw_1->rowCount());
    QVERIFY(shown > 0);
    QCOMPARE(sheet->dw_1->setRow(shown), 1);
    QCOMPARE(clickYes(script, sheet->cb_2), (QStringList{side.deleteQuestion(), "删除成功"}));
    QCOMPARE(f.reports, QStringList{vr::text::storeRecordAlreadyDeleted(side.table(), QStringLiteral("编号 = %1").arg(id))});
    QCOMPARE(stockOf(f).value(QStringLiteral("P3")), p3);
    verifyStock(f, start);
    QCOMPARE(sheet->dw_1->rowCount(), 1L);
    QCOMPARE(sheet->dw_1->store()->deletedCount(), 0L);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM ") + side.table()), QStringLiteral("1"));
}

// Two programs each save kSalesPerSeat sales of P1 through their sale
// sheet at the same time: every sale is stored once with its stock move,
// none half-written, whatever waited for whom.
void TestTwoSeats::concurrentSalesAllMoveTheStock()
{
    Fixture f;
    QVERIFY(f.isReady());
    f.db.addStaff(QStringLiteral("S1"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("销售员"));
    f.db.addStaff(QStringLiteral("S2"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量) VALUES ('可乐', 'P1', 1000)")));
    QProcess seats[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSeatVariable), f.db.connectParm());
        seats[i].setProcessEnvironment(env);
        seats[i].start(QCoreApplication::applicationFilePath(), {QStringLiteral("S%1").arg(i + 1)});
    }
    for (QProcess &seat : seats) {
        QVERIFY(seat.waitForFinished(240000));
        const QByteArray said = seat.readAllStandardOutput();
        QVERIFY2(seat.exitStatus() == QProcess::NormalExit && seat.exitCode() == 0,
                 qPrintable(QStringLiteral("exit %1: ").arg(seat.exitCode())
                            + QString::fromUtf8(said + seat.readAllStandardError())));
        QVERIFY2(said.startsWith("saved " + QByteArray::number(kSalesPerSeat)), said.constData());
    }
    const int sales = 2 * kSalesPerSeat;
    QCOMPARE(f.db.query(QStringLiteral("SELECT 销售人员, count(*), CAST(round(sum(数量) * 100) AS integer) FROM 销售信息 "
                                       "GROUP BY 销售人员 ORDER BY 销售人员")),
             (QList<QStringList>{{QStringLiteral("S1"), QString::number(kSalesPerSeat), QStringLiteral("9000")},
                                 {QStringLiteral("S2"), QString::number(kSalesPerSeat), QStringLiteral("9000")}}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(DISTINCT 编号) FROM 销售信息")), QString::number(sales));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT 商品数量 FROM 库存信息 WHERE 商品编码 = 'P1'")), QStringLiteral("820"));
}

// The other seat's open sale holds the stock row of P1 (on SQLite the
// whole database) past the time a save waits: the save fails, writes
// nothing and stays pending; tried again once the other seat is done, it
// is saved with its stock move.
void TestTwoSeats::saveBlockedByTheOtherSeatFailsAndStaysPending()
{
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    const QMap<QString, vr::Decimal> start = stockOf(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    TradeEditor *w = openEditor(f, QStringLiteral("w_sale_manage"));
    QVERIFY(w && w->dw_1->rowCount() == 1);
    for (const auto &[column, value] : QList<std::pair<QString, vr::Value>>{
             {QStringLiteral("销售人员"), vr::Value(QStringLiteral("S1"))},
             {QStringLiteral("商品名称"), vr::Value(QStringLiteral("P1"))},
             {QStringLiteral("单价"), vr::Value(dec("3.5"))},
             {QStringLiteral("数量"), vr::Value(dec("1.5"))}})
        QCOMPARE(w->dw_1->setItem(1, column, value), 1);

    auto other = f.db.connect(false);
    QVERIFY(other);
    QCOMPARE(other->execute(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 - ? WHERE 商品编码 = ?"),
                            {vr::Value(dec("1")), vr::Value(QStringLiteral("P1"))}),
             0);
    QCOMPARE(clickYes(script, w->cb_3), (QStringList{kSaveQuestion, "保存失败"}));
    QCOMPARE(w->dw_1->store()->rowStatus(1), vr::RowStatus::NewModified);
    QVERIFY(w->dw_1->getItem(1, QStringLiteral("编号")).isNull());
    QCOMPARE(other->rollback(), 0);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 销售信息")), QStringLiteral("0"));
    verifyStock(f, start);

    QCOMPARE(clickYes(script, w->cb_3), (QStringList{kSaveQuestion, "保存成功"}));
    QCOMPARE(f.db.query(QStringLiteral("SELECT 销售人员, 数量 FROM 销售信息")), (QList<QStringList>{{"S1", "1.5"}}));
    QCOMPARE(stockOf(f).value(QStringLiteral("P1")), dec("3.5"));
    verifyStock(f, start);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (const QString connect = qEnvironmentVariable(kSeatVariable); !connect.isEmpty())
        return runSeat(connect, QCoreApplication::arguments().value(1));
    TestTwoSeats test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_seats.moc"
