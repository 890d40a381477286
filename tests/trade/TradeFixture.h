// SPDX-License-Identifier: MIT
#pragma once

// What the tests of the purchase and sale windows share: the records'
// fixture (a database of its own, sqlca on it, a frame, recorded reports), a
// small shop to work in, pictures of what the database and a view hold, and
// a watch on the statements sqlca sends that can make one of them fail.

#include "records/RecordsFixture.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/db/Transaction.h"
#include "runtime/value/Decimal.h"
#include "support/PickEntry.h"
#include "support/TestSupport.h"
#include "trade/TradeEditor.h"
#include "trade/w_purchase_manage.h"
#include "trade/w_purchase_popup.h"
#include "trade/w_sale_manage.h"
#include "trade/w_sale_popup.h"

#include <QMap>
#include <QStringList>

namespace trade::test {

using records::test::Fixture;

// Two sellers and four products (code, name, stock, purchase price).
inline void seedShop(Fixture &f)
{
    f.db.addStaff(QStringLiteral("S1"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("销售员"));
    f.db.addStaff(QStringLiteral("S2"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES "
                                     "('铅笔', 'P1', 5, 2.5), ('橡皮', 'P2', 10, 1.2), ('尺子', 'P3', 0, 3), "
                                     "('本子', 'P4', 20, 4)")));
}

// Opens one of the entry sheets in the frame (w_purchase_manage,
// w_sale_manage), or one of the cards (w_purchase_popup, w_sale_popup) as a
// window of its own with the record `id`, as the list does.
inline TradeEditor *openEditor(Fixture &f, const QString &name, qint64 id)
{
    if (name == QStringLiteral("w_purchase_manage"))
        return f.openSheet<w_purchase_manage>();
    if (name == QStringLiteral("w_sale_manage"))
        return f.openSheet<w_sale_manage>();
    TradeEditor *card = name == QStringLiteral("w_purchase_popup") ? static_cast<TradeEditor *>(new w_purchase_popup)
                                                                  : new w_sale_popup;
    return static_cast<TradeEditor *>(vr::openWithParm(card, vr::Parm(static_cast<double>(id))));
}

// The purchase prices seedShop gives the products.
inline vr::Decimal priceOf(const QString &product)
{
    static const QMap<QString, vr::Decimal> prices{
        {QStringLiteral("P1"), velmora::test::dec("2.5")}, {QStringLiteral("P2"), velmora::test::dec("1.2")},
        {QStringLiteral("P3"), velmora::test::dec("3")}, {QStringLiteral("P4"), velmora::test::dec("4")}};
    return prices.value(product);
}

TradeEditor *openEditor(Fixture &f, const QString &name, qint64 id = 0);

// The purchase or sale side of a test: its windows, its table, a valid row.
struct Side {
    bool purchase;

    QString sheet() const { return purchase ? QStringLiteral("w_purchase_manage") : QStringLiteral("w_sale_manage"); }
    QString card() const { return purchase ? QStringLiteral("w_purchase_popup") : QStringLiteral("w_sale_popup"); }
    QString table() const { return purchase ? QStringLiteral("进货信息") : QStringLiteral("销售信息"); }
    QString deleteQuestion() const
    {
        return purchase ? QStringLiteral("您确定要删除当前进货信息吗?") : QStringLiteral("您确定要删除当前销售信息吗?");
    }
    TradeEditor *openSheet(Fixture &f) const { return openEditor(f, sheet(), 0); }
    TradeEditor *openCard(Fixture &f, qint64 id) const { return openEditor(f, card(), id); }
    // Fills `row` as a row that passes the tests.
    void fill(vr::DataView *dw, long row, const QString &product, const vr::Value &quantity) const
    {
        QCOMPARE(dw->setItem(row, QStringLiteral("商品名称"), product), 1);
        QCOMPARE(dw->setItem(row, QStringLiteral("数量"), quantity), 1);
        if (!purchase) {
            QCOMPARE(dw->setItem(row, QStringLiteral("销售人员"), QStringLiteral("S1")), 1);
            QCOMPARE(dw->setItem(row, QStringLiteral("单价"), vr::Value(velmora::test::dec("2.5"))), 1);
        }
    }
    // A stored record of `product` x `quantity` (a purchase with its cost at
    // the seeded price), written straight into its table; its 编号. With
    // `movingTheStock` the product's stock moves by it as a save would
    // have moved it, else it stays.
    qint64 add(Fixture &f, const QString &product, const char *quantity, bool movingTheStock = false) const
    {
        const vr::Value q(velmora::test::dec(quantity));
        if (purchase)
            f.db.exec(QStringLiteral("INSERT INTO 进货信息 (商品名称, 数量, 时间, 花销) VALUES (?, ?, '2011-03-05', ?)"),
                      {vr::Value(product), q, vr::Value(velmora::test::dec(quantity) * priceOf(product))});
        else
            f.db.exec(QStringLiteral("INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) "
                                     "VALUES ('S1', ?, 2.5, ?, '2011-03-05')"),
                      {vr::Value(product), q});
        if (movingTheStock)
            f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 商品数量 + ? WHERE 商品编码 = ?"),
                      {vr::Value(moved("0", quantity)), vr::Value(product)});
        return f.db.scalar(QStringLiteral("SELECT max(编号) FROM ") + table()).toLongLong();
    }
    // The stock `start` moved by `quantity` of this side.
    vr::Decimal moved(const char *start, const char *quantity) const
    {
        return purchase ? velmora::test::dec(start) + velmora::test::dec(quantity)
                        : velmora::test::dec(start) - velmora::test::dec(quantity);
    }
};

// The two sides as the rows of a test table, in a column "purchase".
inline void addSides()
{
    QTest::addColumn<bool>("purchase");
    QTest::newRow("purchases") << true;
    QTest::newRow("sales") << false;
}

// A decimal as the database renders it ("15", "2.5", "-3"), compared by value.
inline vr::Decimal decimalOf(const QString &text)
{
    return text.isNull() ? vr::Decimal::fromInt(0) : vr::Decimal::parse(text).value_or(vr::Decimal(-999999, 0));
}

// 商品数量 of every product by its code.
inline QMap<QString, vr::Decimal> stockOf(Fixture &f)
{
    QMap<QString, vr::Decimal> out;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品编码, 商品数量 FROM 库存信息")))
        out.insert(r.at(0), decimalOf(r.at(1)));
    return out;
}

// What a product's stock must be: `start` plus its purchases less its sales.
inline QMap<QString, vr::Decimal> expectedStock(Fixture &f, const QMap<QString, vr::Decimal> &start)
{
    QMap<QString, vr::Decimal> out = start;
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品名称, 数量 FROM 进货信息")))
        if (out.contains(r.at(0)))
            out[r.at(0)] = out[r.at(0)] + decimalOf(r.at(1));
    for (const QStringList &r : f.db.query(QStringLiteral("SELECT 商品名称, 数量 FROM 销售信息")))
        if (out.contains(r.at(0)))
            out[r.at(0)] = out[r.at(0)] - decimalOf(r.at(1));
    return out;
}

inline QString describe(const QMap<QString, vr::Decimal> &stock)
{
    QStringList out;
    for (auto it = stock.begin(); it != stock.end(); ++it)
        out << it.key() + QLatin1Char('=') + it.value().normalized().toString();
    return out.join(QLatin1Char(' '));
}

// Every row of the three tables the windows write, as the database holds them.
inline QStringList databaseRows(Fixture &f)
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM 进货信息 ORDER BY 编号", "SELECT * FROM 销售信息 ORDER BY 编号",
                            "SELECT * FROM 库存信息 ORDER BY 编号"})
        for (const QStringList &r : f.db.query(QString::fromUtf8(sql)))
            out << QString::fromUtf8(sql).section(QLatin1Char(' '), 3, 3) + QLatin1Char(':')
                       + r.join(QLatin1Char('|'));
    return out;
}

// Everything a view holds that a write could change: for every row of each
// buffer its status and values, and the current row.
inline QStringList viewState(const vr::DataView *dw)
{
    const vr::DataStore *ds = dw->store();
    QStringList out{QStringLiteral("current %1").arg(dw->getRow())};
    const std::pair<vr::Buffer, long> buffers[] = {{vr::Buffer::Primary, ds->rowCount()},
                                                   {vr::Buffer::Filter, ds->filteredCount()},
                                                   {vr::Buffer::Delete, ds->deletedCount()}};
    for (const auto &[buffer, count] : buffers) {
        for (long row = 1; row <= count; ++row) {
            QString line = QStringLiteral("%1/%2 status %3:").arg(int(buffer)).arg(row).arg(int(ds->rowStatus(row, buffer)));
            for (int c = 1; c <= ds->columnCount(); ++c)
                line += QLatin1Char(' ') + ds->getItem(row, c, buffer).debugText();
            out << line;
        }
    }
    return out;
}

// Watches the statements sqlca sends while it lives: their texts, and, once
// armed with failAt(n), the n-th statement from then on is refused.
class StatementWatch {
public:
    explicit StatementWatch(vr::Transaction *t) : m_t(t)
    {
        m_t->setStatementHook([this](const QString &sql) {
            statements << sql;
            return !(m_failAt > 0 && statements.size() == m_failAt);
        });
    }
    ~StatementWatch() { m_t->setStatementHook({}); }
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // Counts from now; 0 refuses nothing.
    void failAt(int n)
    {
        statements.clear();
        m_failAt = n;
    }

    QStringList statements;

private:
    vr::Transaction *m_t;
    int m_failAt = 0;
};

// The flags of the entry sheet's controls: 进货, 删除, 保存, the view.
inline QString flagsOf(const TradeEditor *w)
{
    QString out;
    for (const QWidget *c : {static_cast<const QWidget *>(w->cb_1), static_cast<const QWidget *>(w->cb_2),
                             static_cast<const QWidget *>(w->cb_3), static_cast<const QWidget *>(w->dw_1)})
        out += c && c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace trade::test
