// SPDX-License-Identifier: MIT
// The stock query sheet and its read-only product card: the query items and
// their expressions, row numbers, stripes and the stock value's total over
// the rows shown, the query kept through 刷新 and activation, the card a
// double-click opens, and a card that takes no input.
#include "records/RecordsFixture.h"
#include "reports/w_stock.h"
#include "reports/w_stock_popup.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "support/TestSupport.h"
#include "support/ViewFit.h"

#include <QAccessible>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

using records::test::Fixture;
using records::test::query;
using records::test::keys;

namespace {

// The expected numbers rest on these rows: the values 10 x 2.5 = 25, 5 x 1.2 = 6 and 5 x 3 = 15
// add up to 46, and A04 without a quantity adds nothing. ABC occurs twice and ABCD once, to tell a
// whole match from a partial one. The doubled quote is SQL's way to write the one in O'Brien.
void seed(Fixture &f)
{
    QVERIFY(f.db.exec(QStringLiteral(
        "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) VALUES "
        "('ABC', 'A01', 10, 2.5, '备注一'), ('ABCD', 'A02', 5, 1.2, NULL), ('ABC', 'A03', 5, 3, NULL), "
        "('O''Brien', 'A04', NULL, 4, NULL)")));
}

// The stripes show through every cell; 商品名称 is one that is shown.
QColor rowColour(vr::DataView *dw, long row)
{
    return records::test::rowColour(dw, row, QStringLiteral("商品名称"));
}

// Looks through the open windows and returns the first card, or nullptr if none is open, so it
// serves both to reach a card and to show that it has closed.
w_stock_popup *openCard()
{
    for (vr::Window *w : vr::openWindows())
        if (auto *card = qobject_cast<w_stock_popup *>(w))
            return card;
    return nullptr;
}

} // namespace

class TestStock : public QObject {
    Q_OBJECT

private slots:
    // These are global data rows, so each test below, with each of its own rows, runs once for
    // every row added here.
    void initTestCase_data() { velmora::test::addBackendRows(); }
    void init() { VELMORA_BACKEND_ROW(); }
    void opensWithEveryProduct();
    void queryItemSetsItsExpression_data();
    void queryItemSetsItsExpression();
    void queryRenumbersAndTotalsTheRowsShown();
    void queryStaysThroughRefreshAndActivation();
    void doubleClickOpensTheCardOfThatRow_data();
    void doubleClickOpensTheCardOfThatRow();
    void cardTakesNoInput();
    void cardOfAnUnknownCodeIsBlank();
    void subCentRowsAgreeWithTheDatabase();
};

void TestStock::opensWithEveryProduct()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_stock>();
    QCOMPARE(w->objectName(), QStringLiteral("w_stock"));
    QCOMPARE(w->title(), QStringLiteral("商品信息管理"));
    QCOMPARE(w->designWidth(), 3026);
    QCOMPARE(w->designHeight(), 2248);
    QCOMPARE(w->dw_1->dataObject(), QStringLiteral("dw_stock_list"));
    QStringList items;
    // Items count from 1, and the order in the list is part of what is checked. The first one,
    // 商品名称, is already chosen when the sheet opens.
    for (int i = 1; i <= w->ddlb_1->totalItems(); ++i)
        items << w->ddlb_1->itemText(i);
    QCOMPARE(items, QStringList({"商品名称", "商品编码", "商品数量", "商品进货价"}));
    QCOMPARE(w->ddlb_1->text(), QStringLiteral("商品名称"));

    QCOMPARE(keys(w), QStringList({"A01", "A02", "A03", "A04"}));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_1")), QStringLiteral("1"));
    QCOMPARE(w->dw_1->shownText(4, QStringLiteral("compute_1")), QStringLiteral("4"));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("商品进货价")), QStringLiteral("2.5"));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_2")), QStringLiteral("25.00"));
    QCOMPARE(w->dw_1->shownText(2, QStringLiteral("compute_2")), QStringLiteral("6.00"));
    // Row 0 addresses what stands outside the data rows, here the total: 25 + 6 + 15 = 46.00. The
    // missing quantity of A04 neither blanks the sum nor changes it.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("46.00"));
    // The stripes alternate from white on row 1 to grey on row 2.
    QCOMPARE(rowColour(w->dw_1, 1), QColor(255, 255, 255));
    QCOMPARE(rowColour(w->dw_1, 2), QColor(192, 192, 192));
    // The total stands under 成本; 备注 and 编号 are not shown.
    const QRect cost = w->dw_1->objectRect(QStringLiteral("t_2"), 0);
    // The total and its column heading must share their left edge, or the sum would seem to belong
    // to another column.
    const QRect sum = w->dw_1->objectRect(QStringLiteral("compute_3"), 0);
    QCOMPARE(sum.left(), cost.left());
    QCOMPARE(velmora::test::clipOf(w->dw_1, QStringLiteral("t_3"), 0), QString());
    QCOMPARE(velmora::test::clipOf(w->dw_1, QStringLiteral("compute_3"), 0), QString());
    // The accessible table lists the columns a screen reader finds, so comparing its headings
    // shows both their order and that no further column is offered.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(w->dw_1)->tableInterface();
    QVERIFY(table);
    QStringList shownColumns;
    for (int c = 0; c < table->columnCount(); ++c)
        shownColumns << table->columnDescription(c);
    QCOMPARE(shownColumns, QStringList({"行号", "商品名称", "商品编码", "商品数量", "商品进货价", "成本"}));
}

void TestStock::queryItemSetsItsExpression_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expression"); // empty: refused, the earlier query stays
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("message");
    // ABCD, the product A02, must not appear: the comparison is for equality, not for a beginning.
    QTest::newRow("商品名称 matches the whole name") << "商品名称" << "ABC" << "商品名称='ABC'"
                                                     << QStringList{"A01", "A03"} << "";
    QTest::newRow("商品编码") << "商品编码" << "A01" << "商品编码='A01'" << QStringList{"A01"} << "";
    QTest::newRow("商品数量 by value") << "商品数量" << "5" << "商品数量=5" << QStringList{"A02", "A03"} << "";
    // The typed 2.50 goes into the expression unchanged and still finds the stored 2.5, because
    // the two are compared as numbers.
    QTest::newRow("商品进货价 by value") << "商品进货价" << "2.50" << "商品进货价=2.50" << QStringList{"A01"} << "";
    QTest::newRow("blanks are part of the value") << "商品名称" << " ABC" << "商品名称=' ABC'" << QStringList{}
                                                  << "";
    // Inside a quoted filter text a tilde marks the next quote as part of the value, so O'Brien
    // becomes 'O~'Brien' and finds A04.
    QTest::newRow("a quote matches a quote") << "商品名称" << "O'Brien" << "商品名称='O~'Brien'"
                                             << QStringList{"A04"} << "";
    // Each quote in the value is marked, so the input stays one text that no code equals. Without
    // the tildes the expression would end in or '1'='1' and show every product.
    QTest::newRow("a quote cannot widen the filter")
        << "商品编码" << "x' or '1'='1" << "商品编码='x~' or ~'1~'=~'1'" << QStringList{} << "";
    // A02 in this and the other refused rows is the result of the query that
    // queryItemSetsItsExpression() runs first.
    QTest::newRow("empty value") << "商品名称" << "" << "" << QStringList{"A02"} << "请输入查询内容";
    QTest::newRow("text for 商品数量") << "商品数量" << "abc" << "" << QStringList{"A02"}
                                       << "商品数量的查询内容必须是数字";
    // For the two numeric items the value stands in the expression without quotes, so anything but
    // a number has to be refused before it gets there.
    QTest::newRow("expression for 商品进货价") << "商品进货价" << "1 or 1=1" << "" << QStringList{"A02"}
                                               << "商品进货价的查询内容必须是数字";
    // Commas group the digits before the point by three, and do nothing else.
    QTest::newRow("grouped by three") << "商品数量" << "1,000" << "商品数量=1000" << QStringList{} << "";
    // A comma must be followed by exactly three digits, and here there are two. Dropping the comma
    // regardless would search for 237.
    QTest::newRow("comma not grouping three digits") << "商品数量" << "2,37" << "" << QStringList{"A02"}
                                                     << "商品数量的查询内容必须是数字";
    QTest::newRow("group of four after a comma") << "商品数量" << "1,0000" << "" << QStringList{"A02"}
                                                 << "商品数量的查询内容必须是数字";
    // At most three digits may stand before the first comma, so 1234,567 is refused although three
    // digits follow the comma.
    QTest::newRow("first group of four") << "商品进货价" << "1234,567" << "" << QStringList{"A02"}
                                         << "商品进货价的查询内容必须是数字";
    QTest::newRow("leading comma") << "商品进货价" << ",5" << "" << QStringList{"A02"}
                                   << "商品进货价的查询内容必须是数字";
    QTest::newRow("comma after the point") << "商品进货价" << "2.5,0" << "" << QStringList{"A02"}
                                           << "商品进货价的查询内容必须是数字";
    QTest::newRow("two commas together") << "商品数量" << "1,,000" << "" << QStringList{"A02"}
                                         << "商品数量的查询内容必须是数字";
}

void TestStock::queryItemSetsItsExpression()
{
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QString, expression);
    QFETCH(QStringList, shown);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_stock>();
    // Puts a known query in force first. Without it, a refused query could not be told from one
    // that cleared the filter.
    query(w, QStringLiteral("商品编码"), QStringLiteral("A02"));
    query(w, item, value);
    QVERIFY(f.reports.isEmpty());
    // A query replaces the one before; a refused one changes nothing.
    QCOMPARE(w->dw_1->filterText(), expression.isEmpty() ? QStringLiteral("商品编码='A02'") : expression);
    QCOMPARE(keys(w), shown);
    // An empty message marks a row whose query is accepted, and then no box may have appeared at
    // all.
    if (message.isEmpty()) {
        QVERIFY(script.asked().isEmpty());
        return;
    }
    // Leaving the changed value for 查询 runs the query, then the click runs
    // it again: each run says why.
    QVERIFY(!script.texts().isEmpty());
    // The number of messages is left open, but each must be the expected one.
    for (const QString &said : script.texts())
        QCOMPARE(said, message);
    QCOMPARE(script.asked().last().title, QStringLiteral("提示"));
}

void TestStock::queryRenumbersAndTotalsTheRowsShown()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    auto *w = f.openSheet<w_stock>();
    // Enter in the changed value runs the query without a click.
    QVERIFY(w->ddlb_1->selectItem(QStringLiteral("商品数量")) > 0);
    // The field needs the focus before typing, and Enter then goes to the same field, so neither a
    // click nor a change of focus starts the query.
    w->sle_1->setFocus(Qt::OtherFocusReason);
    records::test::typeText(w->sle_1, QStringLiteral("5"));
    QTest::keyClick(w->sle_1, Qt::Key_Return);
    QCOMPARE(keys(w), QStringList({"A02", "A03"}));
    // The numbers follow the rows shown: A02 and A03 were rows 2 and 3 of the full list and are
    // now 1 and 2.
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_1")), QStringLiteral("1"));
    QCOMPARE(w->dw_1->shownText(2, QStringLiteral("compute_1")), QStringLiteral("2"));
    // The stripes go by the shown position too: A02 was grey as row 2 and is white as row 1.
    QCOMPARE(rowColour(w->dw_1, 1), QColor(255, 255, 255));
    QCOMPARE(rowColour(w->dw_1, 2), QColor(192, 192, 192));
    // Only the rows that pass the filter count: 6 + 15 = 21, not the 46 of all products.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("21.00"));
    QVERIFY(script.asked().isEmpty());
}

void TestStock::queryStaysThroughRefreshAndActivation()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_stock>();
    // The rows come in the order the database returns them, which an update
    // changes on the server: the codes are compared in their own order.
    const auto shown = [w] {
        QStringList k = keys(w);
        k.sort();
        return k;
    };
    query(w, QStringLiteral("商品名称"), QStringLiteral("ABC"));
    // The changes go straight to the database, past the sheet, so it can show them only by reading
    // again.
    QVERIFY(f.db.exec(QStringLiteral("UPDATE 库存信息 SET 商品数量 = 7 WHERE 商品编码 = 'A03'")));
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) "
                                     "VALUES ('ABC', 'A05', 1, 1)")));
    QTest::mouseClick(w->cb_2, Qt::LeftButton);
    // A05 was added after the query and appears because its name matches; A02 and A04 stay hidden,
    // so the filter also applies to newly read rows.
    QCOMPARE(shown(), QStringList({"A01", "A03", "A05"}));
    // A01 gives 10 x 2.5 = 25, the changed A03 gives 7 x 3 = 21 and the new A05 gives 1 x 1 = 1,
    // together 47.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("47.00"));

    // A second sheet takes the activation away from the first. Otherwise activating w below would
    // be no change and could not set off a new read.
    auto *other = f.openSheet<w_stock>();
    QCOMPARE(f.frame->activeSheet(), other);
    QVERIFY(f.db.exec(QStringLiteral("DELETE FROM 库存信息 WHERE 商品编码 = 'A01'")));
    // A01 was deleted while w was inactive, and no button is clicked after that: its disappearance
    // shows that activation alone reads the data again.
    f.frame->mdiArea()->setActiveSubWindow(vr::sheetOf(w));
    QCOMPARE(f.frame->activeSheet(), w);
    QCOMPARE(shown(), QStringList({"A03", "A05"}));
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("商品名称='ABC'"));

    // 显示全部 lifts the query.
    QTest::mouseClick(w->cb_4, Qt::LeftButton);
    QCOMPARE(shown(), QStringList({"A02", "A03", "A04", "A05"}));
    // With no query in force filterText() gives a question mark, not an empty text.
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("?"));
}

void TestStock::doubleClickOpensTheCardOfThatRow_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<long>("row");
    QTest::addColumn<QString>("card");
    // The query for ABC leaves A01 and A03, so row 2 is A03. In the full list row 2 is A02, so a
    // card opened by the unfiltered position would show the wrong product.
    QTest::newRow("a row: its product") << "商品名称" << 2L << "A03";
    QTest::newRow("the header") << "商品名称_t" << 0L << "";
    QTest::newRow("the summary line") << "t_3" << 0L << "";
    // An empty object name tells the test to work out a point below the summary line, as there is
    // no object there to aim at.
    QTest::newRow("below the last row") << "" << 0L << "";
}

void TestStock::doubleClickOpensTheCardOfThatRow()
{
    QFETCH(QString, object);
    QFETCH(long, row);
    QFETCH(QString, card);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_stock>();
    query(w, QStringLiteral("商品名称"), QStringLiteral("ABC"));
    QPoint at;
    if (object.isEmpty()) {
        // The point lies 20 pixels under the summary line. The check after it makes sure that this
        // is still inside the view, as otherwise the double-click would not test the empty area.
        const QRect sum = w->dw_1->objectRect(QStringLiteral("t_3"), 0);
        at = QPoint(sum.center().x(), sum.bottom() + 20);
        QVERIFY(at.y() < w->dw_1->viewport()->height());
    } else {
        at = w->dw_1->objectRect(object, row).center();
    }

    QString shown;
    bool listBlocked = false;
    // Set up before the double-click, because a modal card can hold up that call until it is
    // closed; the timer then fires while the card is open. The lambda works on local variables by
    // reference, so it has to run before this method ends.
    QTimer::singleShot(0, [&] {
        if (w_stock_popup *c = openCard()) {
            shown = c->dw_1->getItemString(1, QStringLiteral("商品编码")).value_or(QString());
            // The list counts as blocked if it is disabled or if the card is the active modal
            // widget; either one is enough.
            listBlocked = !w->isEnabled() || QApplication::activeModalWidget() == c;
            // Closing the card from within the timer lets the double-click return and the test go
            // on.
            QTest::mouseClick(c->cb_5, Qt::LeftButton);
        }
    });
    QTest::mouseDClick(w->dw_1->viewport(), Qt::LeftButton, {}, at);
    Fixture::settle();
    QCOMPARE(shown, card);
    // The list is expected to be blocked exactly when a card is expected. Where none opens, both
    // values keep their initial state, empty and false.
    QCOMPARE(listBlocked, !card.isEmpty());
    QVERIFY(!openCard());
}

void TestStock::cardTakesNoInput()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    auto *c = f.openCard<w_stock_popup>(QStringLiteral("A01"));
    QVERIFY(c);
    QCOMPARE(c->windowType(), vr::WindowType::Response);
    QCOMPARE(c->title(), QStringLiteral("商品信息管理"));
    QCOMPARE(c->designWidth(), 1792);
    QCOMPARE(c->designHeight(), 1180);
    records::test::compareControls(c, {
        {"cb_5", "退出", 1385, 960, 334, 84, 60, true},
        {"dw_1", QString(), 105, 76, 1522, 800, 10, false},
        {"gb_1", QString(), 23, 24, 1723, 892, 10, false},
    });
    QCOMPARE(c->dw_1->dataObject(), QStringLiteral("dw_produce_search"));
    QCOMPARE(c->dw_1->shownText(1, QStringLiteral("商品名称")), QStringLiteral("ABC"));
    // The card shows the price with two places, 2.50, where the list shows the same value as 2.5.
    QCOMPARE(c->dw_1->shownText(1, QStringLiteral("商品进货价")), QStringLiteral("2.50"));

    // Clicks, typing and the wheel over the fields change nothing.
    QWidget *vp = c->dw_1->viewport();
    // The position comes from the field's own rectangle, so the clicks land on a value that would
    // open an editor if the card took input.
    const QPoint name = c->dw_1->objectRect(QStringLiteral("商品名称"), 1).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, name);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, name);
    QVERIFY(!c->dw_1->editor());
    // The keys go directly to the view, so they would reach a field even though no editor is open.
    QTest::keyClicks(vp, QStringLiteral("XYZ"));
    QTest::keyClick(vp, Qt::Key_Delete);
    // An angle of -120 is one notch of an ordinary wheel, turned down. The event carries both the
    // local and the global position of the field.
    QWheelEvent wheel(QPointF(name), QPointF(vp->mapToGlobal(name)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vp, &wheel);
    QCOMPARE(c->dw_1->getItemString(1, QStringLiteral("商品名称")), std::optional<QString>(QStringLiteral("ABC")));
    // Besides the unchanged name, the store must count no modified row, which would also give away
    // a change in another field.
    QCOMPARE(c->dw_1->store()->modifiedCount(), 0L);
    // The wheel must not scroll the card off its one row either.
    QCOMPARE(c->dw_1->firstVisibleRow(), 1L);
    QVERIFY(script.asked().isEmpty());

    // The button still works although the fields take no input, and it is the way out of the card.
    QTest::mouseClick(c->cb_5, Qt::LeftButton);
    Fixture::settle();
    QVERIFY(!openCard());
}

void TestStock::cardOfAnUnknownCodeIsBlank()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    auto *c = f.openCard<w_stock_popup>(QStringLiteral("无此编码"));
    QVERIFY(c);
    // A code without a product gives a card with no row, and no blank row is inserted in its
    // place.
    QCOMPARE(c->dw_1->rowCount(), 0L);
    // The label belongs to the row as well, so without a row it has no rectangle and even the
    // caption is absent.
    QVERIFY(c->dw_1->objectRect(QStringLiteral("商品名称_t"), 1).isEmpty());
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());
}

// Quantities and prices of more than two places in a file another program
// wrote: 成本 and its total are the products of the values as stored, shown
// rounded, as the database sums them (read rounded to cents the total
// would be 28.36).
void TestStock::subCentRowsAgreeWithTheDatabase()
{
    VELMORA_SQLITE_ONLY(); // the server rounds what it stores to the column's places
    Fixture f;
    QVERIFY(f.isReady());
    // The uneven values are bound as parameters and not written into the SQL text. The second
    // product gives a plain 10 x 2.5 = 25.
    QVERIFY(f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES "
                                     "('铅笔', 'S01', ?, ?), ('本子', 'S02', 10, 2.5)"),
                      {velmora::test::decValue("3.333"), velmora::test::decValue("1.005")}));
    auto *w = f.openSheet<w_stock>();
    QCOMPARE(keys(w), QStringList({"S01", "S02"}));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("商品数量")), QStringLiteral("3.333"));
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("商品进货价")), QStringLiteral("1.005"));
    // 3.333 x 1.005 = 3.349665, shown as 3.35. Rounding the factors first would give 3.33 x 1.01 =
    // 3.3633, shown as 3.36.
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_2")), QStringLiteral("3.35"));
    // The total is 3.349665 + 25 = 28.349665 and is rounded only for display, to 28.35.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("28.35"));
    // The database's own sum is compared as text with all its places, which ties the rounded total
    // above to the stored values.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT sum(商品数量 * 商品进货价) FROM 库存信息")),
             QStringLiteral("28.349665"));
    QVERIFY(f.reports.isEmpty());
}

QTEST_MAIN(TestStock)
#include "test_stock.moc"
