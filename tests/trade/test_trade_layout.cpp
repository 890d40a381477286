// SPDX-License-Identifier: MIT
// What the purchase and sale entry sheets and cards show fits inside their
// data view: every label and field of a record, with the longest amount a
// field takes, lies within the view and shows whole.
#include "TradeFixture.h"
#include "support/ViewFit.h"

#include <QTest>

using trade::TradeEditor;
using trade::test::Fixture;
using trade::test::openEditor;
using trade::test::seedShop;
using velmora::test::clipOf;
using velmora::test::dec;

class TestTradeLayout : public QObject {
    Q_OBJECT

private slots:
    void recordFitsInsideTheView_data();
    void recordFitsInsideTheView();
};

void TestTradeLayout::recordFitsInsideTheView_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("objects");
    // Labels and fields as a user reads them: the sale's 销售人员 and 商品名称
    // a line each, 单价, 数量 and 时间 on the third, 备注 on the fourth.
    const QStringList sale{"销售人员_t", "销售人员", "商品名称_t", "商品名称", "单价_t", "单价", "数量_t", "数量",
                           "时间_t", "时间", "备注_t", "备注"};
    const QStringList purchase{"商品名称_t", "商品名称", "数量_t", "数量", "时间_t", "时间", "备注_t", "备注"};
    QTest::newRow("sale entry sheet") << "w_sale_manage" << sale;
    QTest::newRow("sale card") << "w_sale_popup" << sale;
    QTest::newRow("purchase entry sheet") << "w_purchase_manage" << purchase;
    QTest::newRow("purchase card") << "w_purchase_popup" << purchase;
}

void TestTradeLayout::recordFitsInsideTheView()
{
    QFETCH(QString, window);
    QFETCH(QStringList, objects);
    Fixture f;
    QVERIFY(f.isReady());
    seedShop(f);
    // The largest amounts the fields' mask "###,###.00" takes.
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间, 备注) "
                                     "VALUES ('S1', 'P1', ?, ?, '2011-12-28', '老客户')"),
                      {dec("999999.99"), dec("999999.99")}));
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销, 备注) "
                                     "VALUES ('P1', ?, '2011-12-28', 2.5, '老客户')"),
                      {dec("999999.99")}));
    TradeEditor *w = openEditor(f, window, 1);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("数量")), QStringLiteral("999,999.99"));
    QStringList cut;
    for (const QString &name : objects)
        if (const QString why = clipOf(w->dw_1, name, 1); !why.isEmpty())
            cut << why;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestTradeLayout)
#include "test_trade_layout.moc"
