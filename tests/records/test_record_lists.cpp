// SPDX-License-Identifier: MIT
// The staff and product list sheets: queries, row numbers and stripes, the
// product total, reading again on refresh and activation, and the record
// card a double-click opens.
#include "RecordsFixture.h"
#include "records/QueryFilter.h"
#include "records/w_employee.h"
#include "records/w_employee_popup.h"
#include "records/w_produce.h"
#include "records/w_produce_popup.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/StaticText.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using records::RecordListSheet;
using records::test::Fixture;
using records::test::column;
using records::test::keys;
using records::test::query;
using records::test::rowColour;

namespace {

// Fills both tables with four rows each, chosen so that queries can tell right from nearly right.
// The two 管理员 are E001 and E003, not neighbours, so a filtered row number differs from the stored
// position. Call it before a sheet is opened: the tests count on the sheet showing these rows as
// soon as it is up.
void seed(Fixture &f)
{
    // E001 is the one member of staff given a 联系方式, so a query for 139 can find this row alone.
    f.db.addStaff(QStringLiteral("E001"), QStringLiteral("张三"), QStringLiteral("pw"), QStringLiteral("管理员"),
                  QStringLiteral("139"));
    f.db.addStaff(QStringLiteral("E002"), QStringLiteral("李四"), QStringLiteral("pw"), QStringLiteral("销售员"));
    f.db.addStaff(QStringLiteral("E003"), QStringLiteral("王五"), QStringLiteral("pw"), QStringLiteral("管理员"));
    // The name with an apostrophe is there for the quoting cases: it has to be found by a filter
    // whose own text delimiter is the apostrophe.
    f.db.addStaff(QStringLiteral("E004"), QStringLiteral("O'Brien"), QStringLiteral("pw"), QStringLiteral("库管员"));
    // P02 and P03 share the quantity 5, so a query by quantity finds two rows. P04 has a null
    // quantity, which gives it an empty line total and adds nothing to the sum: 10 x 2.5 + 5 x 1.2
    // + 5 x 3 = 46.
    f.db.exec(QStringLiteral("INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价) VALUES "
                             "('铅笔', 'P01', 10, 2.5), ('橡皮', 'P02', 5, 1.2), ('尺子', 'P03', 5, 3), "
                             "('本子', 'P04', NULL, 4)"));
}

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows of a test from the slot
// of the same name ending in _data. The tests share no members: each builds its own Fixture, so
// rows added or deleted in one do not reach the next.
class TestRecordLists : public QObject {
    Q_OBJECT

private slots:
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void accessibleByTexts();
    void queryItemSetsItsExpression_data();
    void queryItemSetsItsExpression();
    void refusedValuesChangeNoFilter_data();
    void refusedValuesChangeNoFilter();
    void queryRenumbersAndStripesTheRows();
    void productTotalCountsTheRowsShown();
    void filterStaysThroughRefreshAndActivation();
    void showAllKeepsItemAndValue();
    void doubleClickOpensTheCardOfThatRow_data();
    void doubleClickOpensTheCardOfThatRow();
    void enterInTheValueFieldQueriesProductsOnly();
};

void TestRecordLists::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QStringList>("items");
    // The items are listed in the order the drop-down list must have. The first one matters most,
    // because it is the item chosen when the sheet opens.
    QTest::newRow("w_employee") << "w_employee" << "人员信息管理" << 3031 << "dw_employee_list" << 2967
                                << QStringList{"姓名", "人员编号", "权限", "联系方式"};
    QTest::newRow("w_produce") << "w_produce" << "商品信息管理" << 3026 << "dw_product_list" << 2962
                               << QStringList{"商品名称", "商品编码", "商品数量", "商品进货价"};
}

void TestRecordLists::controlsAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(QString, grid);
    QFETCH(int, gridWidth);
    QFETCH(QStringList, items);
    Fixture f;
    QVERIFY(f.isReady());
    // The two sheet classes have no common type that the conditional operator would find by
    // itself. Casting one branch to the base lets the other convert to it; without the cast the
    // expression does not compile.
    RecordListSheet *w = window == QStringLiteral("w_employee") ? static_cast<RecordListSheet *>(f.openSheet<w_employee>())
                                                               : f.openSheet<w_produce>();
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->title(), title);
    QCOMPARE(w->designWidth(), width);
    QCOMPARE(w->designHeight(), 2248);
    // The item list's height is its closed height; dropped down it is the
    // list's own.
    const int listHeight = vr::Units::fromPixelsY(w->ddlb_1->height());
    // Both sheets are held to the same layout, and only the width of the grid comes from the data
    // row. The height given for ddlb_1 was measured on the control itself, so that one figure
    // cannot fail here.
    records::test::compareControls(w, {
        {"cb_4", "显示全部", 2359, 72, 279, 84, 30, true},
        {"cb_3", "退出", 2638, 72, 279, 84, 30, true},
        {"cb_2", "刷新", 2085, 72, 279, 84, 30, true},
        {"cb_1", "查询", 1810, 72, 279, 84, 10, true},
        {"sle_1", "", 1083, 76, 718, 84, 20, true},
        {"st_2", "查询内容", 837, 92, 233, 48, 0, true},
        {"st_1", "查询项", 82, 88, 192, 48, 0, true},
        {"ddlb_1", QString(), 288, 72, 480, listHeight, 10, true},
        {"dw_1", QString(), 23, 228, gridWidth, 1912, 10, true},
        {"gb_1", QString(), 27, 12, 2962, 184, 10, false},
    });
    QStringList listed;
    // Items count from 1, so the loop runs up to and including totalItems().
    for (int i = 1; i <= w->ddlb_1->totalItems(); ++i)
        listed << w->ddlb_1->itemText(i);
    QCOMPARE(listed, items);
    QCOMPARE(w->ddlb_1->text(), items.first());
    QCOMPARE(w->dw_1->dataObject(), grid);
    QVERIFY(w->sle_1->hasFrame());
    QVERIFY(w->sle_1->maxLength() >= 32767); // no length limit of its own
    QCOMPARE(w->gb_1->title(), QString());
    // In Qt an ampersand in a button's text gives it a shortcut, and a default or autoDefault push
    // button answers Enter in a dialog. These checks keep both kinds of keyboard trigger off the
    // sheet's buttons.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        QVERIFY(b->shortcut().isEmpty());
        // Only QPushButton has the default flags, so another kind of button is checked for its
        // shortcut alone.
        if (auto *p = qobject_cast<QPushButton *>(b))
            QVERIFY(!p->isDefault() && !p->autoDefault());
    }
}

// Buttons by their texts, the value field and the item list by their
// labels, the grid as a table of the cells shown.
void TestRecordLists::accessibleByTexts()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_produce>();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    // A label and what it labels share the name; the control is the one that
    // is not static text.
    QHash<QString, QAccessibleInterface *> byName;
    // Later entries replace earlier ones of the same name in a QHash. Leaving static text out
    // therefore keeps a label from taking the place of the control it names.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *c = iface->child(i);
        if (c->role() != QAccessible::StaticText)
            byName.insert(c->text(QAccessible::Name), c);
    }
    // The texts stay plain UTF-8 literals because QVERIFY2 takes a const char * as its message;
    // the name of a missing button then appears in the failure.
    for (const char *text : {"查询", "刷新", "显示全部", "退出"}) {
        QAccessibleInterface *b = byName.value(QString::fromUtf8(text));
        QVERIFY2(b, text);
        QCOMPARE(b->role(), QAccessible::Button);
    }
    // value() gives a null pointer for a name that is not in the hash, so this check has to come
    // before the next line dereferences the result.
    QVERIFY(byName.value(QStringLiteral("查询内容")));
    QCOMPARE(byName.value(QStringLiteral("查询内容"))->object(), w->sle_1);
    // The item list is labelled by "查询项" (its name is the chosen item).
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->ddlb_1);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QStringList labels;
    // relations() returns pairs of an interface and its relation. Collecting the names in a list
    // means that a second label would fail the comparison as surely as a missing one.
    for (const auto &[other, relation] : list->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{QStringLiteral("查询项")});
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("商品名称"));

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w->dw_1);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 4);
    // The accessible table counts rows and columns from 0, while dw_1 counts its rows from 1.
    // Column 0 holds the row number, so the product name is in column 1.
    QCOMPARE(table->columnDescription(1), QStringLiteral("商品名称"));
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("铅笔"));
    // After a query the table holds the rows shown.
    query(w, QStringLiteral("商品编码"), QStringLiteral("P02"));
    // The table interface was fetched before the query and is used again here, so it has to follow
    // the grid rather than keep a copy of the first four rows.
    QCOMPARE(table->rowCount(), 1);
    // 橡皮 was the second of four rows and is now numbered 1: the number comes from the position
    // among the rows shown.
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("1"));
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("橡皮"));
}

// A row gives the sheet, the item and value to enter, the exact filter text expected and the keys
// left in the grid, in their order. Both results are needed: an expression can read correctly and
// still match the wrong rows.
void TestRecordLists::queryItemSetsItsExpression_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("姓名") << "staff" << "姓名" << "张三" << "姓名='张三'" << QStringList{"E001"};
    QTest::newRow("人员编号") << "staff" << "人员编号" << "E002" << "人员编号='E002'" << QStringList{"E002"};
    QTest::newRow("权限") << "staff" << "权限" << "管理员" << "权限='管理员'" << QStringList{"E001", "E003"};
    QTest::newRow("联系方式") << "staff" << "联系方式" << "139" << "联系方式='139'" << QStringList{"E001"};
    QTest::newRow("a leading blank is part of the value") << "staff" << "姓名" << " 张三" << "姓名=' 张三'"
                                                          << QStringList{};
    // The value goes between apostrophes, so one inside it is written as ~' and O'Brien becomes
    // 'O~'Brien'. Without the tilde the text would end after the O.
    QTest::newRow("an apostrophe matches an apostrophe") << "staff" << "姓名" << "O'Brien" << "姓名='O~'Brien'"
                                                         << QStringList{"E004"};
    // All four apostrophes of the value are escaped, so the whole input stays one piece of text.
    // No member of staff has that name and the grid is empty; read as an expression, the part
    // '1'='1' would have let every row through.
    QTest::newRow("an apostrophe cannot widen the filter")
        << "staff" << "姓名" << "x' or '1'='1" << "姓名='x~' or ~'1~'=~'1'" << QStringList{};
    QTest::newRow("商品名称") << "product" << "商品名称" << "铅笔" << "商品名称='铅笔'" << QStringList{"P01"};
    QTest::newRow("商品编码") << "product" << "商品编码" << "P02" << "商品编码='P02'" << QStringList{"P02"};
    // Quantity and price are numbers, so the value is written without apostrophes.
    QTest::newRow("商品数量 as a number") << "product" << "商品数量" << "5" << "商品数量=5"
                                          << QStringList{"P02", "P03"};
    // The expression keeps 2.50 as typed, yet it finds the stored 2.5: the comparison is by value,
    // not by text.
    QTest::newRow("商品进货价 as a number") << "product" << "商品进货价" << "2.50" << "商品进货价=2.50"
                                            << QStringList{"P01"};
}

void TestRecordLists::queryItemSetsItsExpression()
{
    QFETCH(QString, window);
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QString, expression);
    QFETCH(QStringList, shown);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    RecordListSheet *w = window == QStringLiteral("staff") ? static_cast<RecordListSheet *>(f.openSheet<w_employee>())
                                                          : f.openSheet<w_produce>();
    // All four rows are there before the first query, so the shorter lists below are the work of
    // the filter.
    QCOMPARE(w->dw_1->rowCount(), 4L);
    query(w, item, value);
    QVERIFY(script.asked().isEmpty());
    QVERIFY(f.reports.isEmpty());
    QCOMPARE(w->dw_1->filterText(), expression);
    QCOMPARE(keys(w), shown);
    // Each query replaces the one before rather than narrowing it.
    query(w, w->ddlb_1->itemText(2), window == QStringLiteral("staff") ? QStringLiteral("E003") : QStringLiteral("P03"));
    // Item 2 is the key column on both sheets, so exactly one row can match. After the query for
    // 张三, which left only E001, a filter added to the old one would show no row for E003.
    QCOMPARE(w->dw_1->rowCount(), 1L);
}

// Refusals come in two kinds: no value at all, and a value that is not a number for an item
// compared as one.
void TestRecordLists::refusedValuesChangeNoFilter_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty value") << "商品名称" << "" << "请输入查询内容";
    QTest::newRow("text for 商品数量") << "商品数量" << "abc" << "商品数量的查询内容必须是数字";
    // A numeric value goes into the expression without apostrophes, so this text would become part
    // of the condition and match every row. It has to be refused before a filter is built from it.
    QTest::newRow("expression for 商品进货价") << "商品进货价" << "1 or 1=1" << "商品进货价的查询内容必须是数字";
}

void TestRecordLists::refusedValuesChangeNoFilter()
{
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *w = f.openSheet<w_produce>();
    // A valid query comes first so that there is something to lose. Had the refused one cleared
    // the filter, its text would read ? and four rows would show instead of P01 alone.
    query(w, QStringLiteral("商品编码"), QStringLiteral("P01"));
    query(w, item, value);
    QCOMPARE(script.texts().last(), message);
    QCOMPARE(script.asked().last().title, QStringLiteral("提示"));
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("商品编码='P01'"));
    QCOMPARE(keys(w), QStringList{QStringLiteral("P01")});
}

void TestRecordLists::queryRenumbersAndStripesTheRows()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_employee>();
    query(w, QStringLiteral("权限"), QStringLiteral("管理员"));
    QCOMPARE(keys(w), QStringList({QStringLiteral("E001"), QStringLiteral("E003")}));
    // E003 is the third row stored but the second shown, and has to carry the number 2.
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_1")), QStringLiteral("1"));
    QCOMPARE(w->dw_1->shownText(2, QStringLiteral("compute_1")), QStringLiteral("2"));
    QCOMPARE(rowColour(w->dw_1, 1), QColor(255, 255, 255));
    // The stripe follows the shown position too: row 2 is grey. Counted by its stored place, the
    // third, E003 would have been white like the first.
    QCOMPARE(rowColour(w->dw_1, 2), QColor(192, 192, 192));
    // The stored password is pw, two characters, while the grid shows nine asterisks: the mask
    // does not give away the length.
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("登陆密码")), QStringLiteral("*********"));
}

void TestRecordLists::productTotalCountsTheRowsShown()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_produce>();
    QCOMPARE(w->dw_1->shownText(1, QStringLiteral("compute_2")), QStringLiteral("25.00"));
    // P04 has a price but a null quantity, and the product of null and 4 is null, which shows as
    // empty text rather than 0.00.
    QCOMPARE(w->dw_1->shownText(4, QStringLiteral("compute_2")), QString());
    // The total belongs to no single row and is read with row 0. It is 25 + 6 + 15; the empty line
    // total of P04 does not make the sum empty.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("46.00"));
    query(w, QStringLiteral("商品数量"), QStringLiteral("5"));
    // Only P02 and P03 remain, so the total drops to 6 + 15: it is taken over the filtered rows,
    // not over those read.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("21.00"));
    query(w, QStringLiteral("商品名称"), QStringLiteral("无此商品"));
    QCOMPARE(w->dw_1->rowCount(), 0L);
    // The total of no rows.
    QCOMPARE(w->dw_1->shownText(0, QStringLiteral("compute_3")), QStringLiteral("0.00"));
}

void TestRecordLists::filterStaysThroughRefreshAndActivation()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_employee>();
    query(w, QStringLiteral("权限"), QStringLiteral("管理员"));
    // The new member of staff fits the filter but enters the database behind the sheet's back.
    // E005 can appear only if cb_2 reads the table again, and the filter has to be applied to what
    // was read.
    f.db.addStaff(QStringLiteral("E005"), QStringLiteral("赵六"), QStringLiteral("pw"), QStringLiteral("管理员"));
    QTest::mouseClick(w->cb_2, Qt::LeftButton);
    QCOMPARE(keys(w), QStringList({QStringLiteral("E001"), QStringLiteral("E003"), QStringLiteral("E005")}));

    // Opening a second sheet takes the activation from the first one, which is what makes a later
    // return to it possible.
    auto *other = f.openSheet<w_produce>();
    QCOMPARE(f.frame->activeSheet(), other);
    f.db.addStaff(QStringLiteral("E006"), QStringLiteral("钱七"), QStringLiteral("pw"), QStringLiteral("管理员"));
    f.db.exec(QStringLiteral("DELETE FROM 人员信息 WHERE 人员编号 = 'E001'"));
    // No button is pressed between the changes and this line, so the activation alone has to bring
    // E006 in and take E001 out.
    f.frame->mdiArea()->setActiveSubWindow(vr::sheetOf(w));
    QCOMPARE(f.frame->activeSheet(), w);
    QCOMPARE(keys(w), QStringList({QStringLiteral("E003"), QStringLiteral("E005"), QStringLiteral("E006")}));
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("权限='管理员'"));
}

void TestRecordLists::showAllKeepsItemAndValue()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    auto *w = f.openSheet<w_employee>();
    query(w, QStringLiteral("人员编号"), QStringLiteral("E002"));
    QCOMPARE(w->dw_1->rowCount(), 1L);
    QTest::mouseClick(w->cb_4, Qt::LeftButton);
    QCOMPARE(w->dw_1->rowCount(), 4L);
    // A filter text of ? stands for no filter; a sheet that has not been queried shows the same
    // text.
    QCOMPARE(w->dw_1->filterText(), QStringLiteral("?"));
    // Item and value stay as entered, so pressing cb_1 again would repeat the query for E002.
    QCOMPARE(w->ddlb_1->text(), QStringLiteral("人员编号"));
    QCOMPARE(w->sle_1->text(), QStringLiteral("E002"));
}

// The double-click goes to row 2 of a filtered list. For staff that is E003, whereas row 2 of the
// unfiltered list is E002, so a card opened by the wrong numbering would show the wrong key.
void TestRecordLists::doubleClickOpensTheCardOfThatRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("cardKey");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("staff card") << "staff" << "权限" << "管理员" << "w_employee_popup" << "E003" << QStringList{"E001"};
    QTest::newRow("product card") << "product" << "商品数量" << "5" << "w_produce_popup" << "P03" << QStringList{"P02"};
}

void TestRecordLists::doubleClickOpensTheCardOfThatRow()
{
    QFETCH(QString, window);
    QFETCH(QString, item);
    QFETCH(QString, value);
    QFETCH(QString, card);
    QFETCH(QString, cardKey);
    QFETCH(QStringList, after);
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    RecordListSheet *w = window == QStringLiteral("staff") ? static_cast<RecordListSheet *>(f.openSheet<w_employee>())
                                                          : f.openSheet<w_produce>();
    query(w, item, value);
    const QString keyColumn = w->table().keyColumn;
    // Returns the first open window that is a record card, or null when there is none. It serves
    // both ways: to show that the header opened nothing, and to reach the card once it is up.
    auto openCard = []() -> records::RecordEditor * {
        for (vr::Window *open : vr::openWindows())
            if (auto *card = qobject_cast<records::RecordEditor *>(open))
                return card;
        return nullptr;
    };

    // The header opens nothing.
    QTest::mouseDClick(w->dw_1->viewport(), Qt::LeftButton, {},
                       w->dw_1->objectRect(keyColumn + QStringLiteral("_t"), 0).center());
    QVERIFY(!openCard());

    QString shownKey;
    QString opened;
    // The timer must be set before the double-click. Its result is compared right after that call,
    // so it has to fire while the call is still running, from the event loop of the open card. If
    // no card opens, opened stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (records::RecordEditor *card = openCard()) {
            // Inside this block card is the window and hides the fetched class name of the same
            // name; the comparison after the double-click uses the fetched one again.
            opened = QString::fromLatin1(card->metaObject()->className());
            shownKey = card->dw_1->getItemString(1, keyColumn).value_or(QString());
            // Meanwhile the record is deleted: the list no longer shows it
            // once it is active again.
            f.db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(w->table().table, keyColumn), {cardKey});
            QTest::mouseClick(card->cb_5, Qt::LeftButton);
        }
    });
    QTest::mouseDClick(w->dw_1->viewport(), Qt::LeftButton, {}, w->dw_1->objectRect(keyColumn, 2).center());
    QCOMPARE(opened, card);
    QCOMPARE(shownKey, cardKey);
    Fixture::settle();
    QCOMPARE(keys(w), after);
}

void TestRecordLists::enterInTheValueFieldQueriesProductsOnly()
{
    Fixture f;
    QVERIFY(f.isReady());
    seed(f);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    auto *p = f.openSheet<w_produce>();
    // The field needs the focus first, both to receive the keys and to be able to lose it later.
    p->sle_1->setFocus(Qt::OtherFocusReason);
    records::test::typeText(p->sle_1, QStringLiteral("橡皮"));
    // cb_1 is not pressed here: Enter alone runs the query, with the item chosen at opening, 商品名称.
    QTest::keyClick(p->sle_1, Qt::Key_Return);
    QCOMPARE(p->dw_1->filterText(), QStringLiteral("商品名称='橡皮'"));
    QCOMPARE(keys(p), QStringList{QStringLiteral("P02")});
    QVERIFY(script.asked().isEmpty());

    // Emptied and left: the query is asked for its value; the filter stays.
    p->sle_1->selectAll();
    QTest::keyClick(p->sle_1, Qt::Key_Delete);
    // The focus moves to cb_2 without a click on it, so the message below comes from leaving the
    // field and not from a refresh.
    p->cb_2->setFocus(Qt::TabFocusReason);
    // The list must hold exactly one message, so neither clearing the text nor a second query may
    // add another.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("请输入查询内容")});
    QCOMPARE(p->dw_1->filterText(), QStringLiteral("商品名称='橡皮'"));
    QCOMPARE(keys(p), QStringList{QStringLiteral("P02")});
    // Forgets the product sheet's message, so that the last check speaks for the staff sheet
    // alone.
    script.clear();

    auto *e = f.openSheet<w_employee>();
    e->sle_1->setFocus(Qt::OtherFocusReason);
    records::test::typeText(e->sle_1, QStringLiteral("张三"));
    QTest::keyClick(e->sle_1, Qt::Key_Return);
    // The same keys leave the staff sheet unfiltered and ask nothing: there a query needs its
    // button.
    QCOMPARE(e->dw_1->filterText(), QStringLiteral("?"));
    QVERIFY(script.asked().isEmpty());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included below it for the program to link.
QTEST_MAIN(TestRecordLists)
#include "test_record_lists.moc"
