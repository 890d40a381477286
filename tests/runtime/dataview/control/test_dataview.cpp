// SPDX-License-Identifier: MIT
// The data view control through real widgets on the system's own definitions
// and a database of its own: what it paints, what the user can type and
// pick, which events it raises, and what assistive technology reads.
#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/definition/Definition.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/Window.h"
#include "runtime/value/Format.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"
#include "support/TypeText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using velmora::test::pressKey;
using velmora::test::TestDatabase;
using velmora::test::typeText;
using vr::DataView;
using vr::DwObject;
using vr::Value;

namespace {

// The colour painted in a row's band, read beside the text of a field.
QColor rowColour(DataView &dw, long row, const QString &emptyField)
{
    const QImage image = dw.viewport()->grab().toImage();
    const QRect cell = dw.objectRect(emptyField, row);
    return image.pixelColor(cell.center());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget *w, int &count) : m_count(count) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int &m_count;
};

QAccessibleInterface *childNamed(QAccessibleInterface *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *c = parent->child(i);
        if (c && c->text(QAccessible::Name) == name)
            return c;
    }
    return nullptr;
}

} // namespace

class TestDataView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<vr::Transaction> m_t;

    void connectDb()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
        m_t = m_db->connect();
        QVERIFY2(m_t, qPrintable(m_db->errorText()));
    }
    void seedProducts()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 库存信息 (商品名称, 商品编码, 商品数量, 商品进货价, 备注) VALUES"
            " ('可乐', '1001', 10, 2.5, NULL),"
            " ('雪碧', '1002', 3, 2.00, NULL),"
            " ('薯片', '1003', 8, 4.25, NULL),"
            " ('面包', '1004', 2, 5, NULL)")));
    }
    void show(DataView &dw, int w, int h)
    {
        dw.resize(w, h);
        dw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dw));
    }
    // The profit graph over sales in March and May 2011, shown, nothing read.
    void showProfitGraph(DataView &dw)
    {
        seedProducts();
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) VALUES"
            " ('E001', '1001', 3.5, 2, '2011-03-01'), ('E001', '1003', 6, 1, '2011-05-02'),"
            " ('E001', '1001', 2, 1, '2011-05-20')")));
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_profit_count")), 1);
        dw.setTransObject(m_t.get());
        show(dw, 640, 320);
    }
    // A new row of an entry sheet's view, shown, the editor on `column`
    // with the focus.
    void editNewRow(DataView &dw, const QString &definition, const QString &column)
    {
        QCOMPARE(dw.setDataObject(definition), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        QCOMPARE(dw.setColumn(column), 1);
        QVERIFY(dw.editor());
        dw.editor()->setFocus();
    }
    // The product grid on the seeded products, shown.
    void openProductGrid(DataView &dw)
    {
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 4L);
        show(dw, 700, 200);
    }
    // The staff card dw_employee_search on one staff member, 张三 (E001, of
    // role 管理员 unless another is given).
    void openStaffCard(DataView &dw, const QString &password, const QString &role = QStringLiteral("管理员"))
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) VALUES"
                                          " ('张三', 'E001', ?, ?)"),
                           {Value(password), Value(role)}));
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_employee_search")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(QStringLiteral("E001")), 1L);
        show(dw, 400, 200);
    }

private slots:
    void initTestCase()
    {
        vr::registerFontSubstitutions();
        QAccessible::setActive(true);
    }
    void init() { connectDb(); }
    void cleanup()
    {
        m_t.reset();
        m_db.reset();
    }

    // After a filter the shown rows are numbered again from 1, the stripes
    // follow the new numbers, and the total counts only the rows shown.
    void gridAfterFilterRenumbersStripesAndTotals()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setVScrollBar(true);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 4L);
        QCOMPARE(dw.setFilter(QStringLiteral("商品数量 > 5")), 1);
        QCOMPARE(dw.filter(), 1);
        show(dw, 700, 200);

        QCOMPARE(dw.rowCount(), 2L);
        QCOMPARE(dw.shownText(1, QStringLiteral("compute_1")), QStringLiteral("1"));
        QCOMPARE(dw.shownText(2, QStringLiteral("compute_1")), QStringLiteral("2"));
        QCOMPARE(dw.shownText(1, QStringLiteral("商品编码")), QStringLiteral("1001"));
        QCOMPARE(dw.shownText(2, QStringLiteral("商品编码")), QStringLiteral("1003"));
        QCOMPARE(dw.shownText(1, QStringLiteral("compute_2")), QStringLiteral("25.00"));
        QCOMPARE(dw.shownText(2, QStringLiteral("compute_2")), QStringLiteral("34.00"));
        QCOMPARE(dw.shownText(0, QStringLiteral("compute_3")), QStringLiteral("59.00"));
        QCOMPARE(rowColour(dw, 1, QStringLiteral("备注")), QColor(255, 255, 255));
        QCOMPARE(rowColour(dw, 2, QStringLiteral("备注")), QColor(192, 192, 192));
        // The hidden key takes no place on the screen.
        QVERIFY(dw.objectAt(dw.objectRect(QStringLiteral("编号"), 1).center()).name != QStringLiteral("编号"));

        // A filter that keeps no row: no row, no stripe, a total of nothing.
        const QPoint firstRow = dw.objectRect(QStringLiteral("备注"), 1).center();
        QCOMPARE(dw.setFilter(QStringLiteral("商品数量 > 100")), 1);
        QCOMPARE(dw.filter(), 1);
        QCOMPARE(dw.rowCount(), 0L);
        QCOMPARE(dw.shownText(0, QStringLiteral("compute_3")), QStringLiteral("0.00"));
        QVERIFY(dw.viewport()->grab().toImage().pixelColor(firstRow) != QColor(192, 192, 192));
    }

    // A record card: the password is masked whatever its length, the role
    // offers its three entries, and a disabled card takes no typing.
    void freeFormCardMasksPasswordOffersRolesAndIgnoresTypingWhenDisabled()
    {
        DataView dw;
        openStaffCard(dw, QStringLiteral("pw"));
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(dw.shownText(1, QStringLiteral("登陆密码")), QStringLiteral("*********"));
        QCOMPARE(dw.shownText(1, QStringLiteral("权限")), QStringLiteral("管理员"));

        QCOMPARE(dw.setColumn(QStringLiteral("登陆密码")), 1);
        auto *password = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        password->setFocus();
        password->selectAll();
        typeText(password, QStringLiteral("new"));
        QCOMPARE(password->displayText().size(), 3);
        QVERIFY(password->displayText() != QStringLiteral("new"));
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("登陆密码")), std::optional<QString>(QStringLiteral("new")));

        QCOMPARE(dw.setColumn(QStringLiteral("权限")), 1);
        auto *role = qobject_cast<QComboBox *>(dw.editor());
        QVERIFY(role);
        QStringList entries;
        for (int i = 0; i < role->count(); ++i)
            entries << role->itemText(i);
        QCOMPARE(entries, (QStringList{QStringLiteral("管理员"), QStringLiteral("销售员"), QStringLiteral("库管员")}));

        QCOMPARE(dw.setColumn(QStringLiteral("姓名")), 1);
        dw.setEnabled(false);
        QVERIFY(!dw.editor() || !dw.editor()->isVisible() || !dw.editor()->isEnabled());
        QTest::keyClicks(&dw, QStringLiteral("xyz"));
        if (dw.editor())
            QTest::keyClicks(dw.editor(), QStringLiteral("xyz"));
        QTest::mouseClick(dw.viewport(), Qt::LeftButton, {}, dw.objectRect(QStringLiteral("备注"), 1).center());
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("姓名")), std::optional<QString>(QStringLiteral("张三")));
        QCOMPARE(dw.getColumnName(), QStringLiteral("姓名"));
    }

    // The sale entry view: a product picked by its name stores its code, and
    // the item-change event hears of it with the row, column and data.
    void dropDownDataViewStoresTheCodeOfThePickedName()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 0L);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        QList<std::tuple<long, QString, QString>> changes;
        dw.onItemChanged = [&](long row, const DwObject &dwo, const QString &data) -> long {
            changes.append({row, dwo.name, data});
            return 0;
        };

        QCOMPARE(dw.setColumn(QStringLiteral("商品名称")), 1);
        auto *combo = qobject_cast<QComboBox *>(dw.editor());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 4);
        combo->setFocus();
        // The user opens the list and clicks the entry showing the name.
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        const int index = combo->findText(QStringLiteral("雪碧"));
        QVERIFY(index >= 0);
        const QRect entry = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());

        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first(), std::make_tuple(1L, QStringLiteral("商品名称"), QStringLiteral("1002")));
        QCOMPARE(dw.getItemString(1, QStringLiteral("商品名称")), std::optional<QString>(QStringLiteral("1002")));
        QCOMPARE(dw.shownText(1, QStringLiteral("商品名称")), QStringLiteral("雪碧"));
    }

    // The drop-down's list is the child's rows as they stand: the stored
    // code's entry is the current one, and rows the child gains are listed.
    void dropDownDataViewListsTheChildsRows()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 0L);
        QCOMPARE(dw.insertRow(0), 1L);
        QCOMPARE(dw.setItem(1, QStringLiteral("商品名称"), Value(QStringLiteral("1003"))), 1);
        show(dw, 500, 200);
        QCOMPARE(dw.setColumn(QStringLiteral("商品名称")), 1);
        auto *combo = qobject_cast<QComboBox *>(dw.editor());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("薯片"));
        QCOMPARE(combo->itemData(3).toString(), QStringLiteral("1004"));

        vr::DataStore *child = dw.store()->getChild(QStringLiteral("商品名称"));
        QVERIFY(child);
        const long row = child->insertRow(0);
        QCOMPARE(child->setItem(row, QStringLiteral("商品名称"), Value(QStringLiteral("牛奶"))), 1);
        QCOMPARE(child->setItem(row, QStringLiteral("商品编码"), Value(QStringLiteral("1005"))), 1);
        QCOMPARE(combo->count(), 5);
        QCOMPARE(combo->itemText(4), QStringLiteral("牛奶"));
        QCOMPARE(combo->itemData(4).toString(), QStringLiteral("1005"));
        QCOMPARE(combo->currentText(), QStringLiteral("薯片"));
    }

    // A drop-down that takes typing, a list or a data view, keeps a typed
    // text as typed when an entry begins with it or differs from it only in
    // letter case: nothing completes it, and Enter, Tab or the focus going
    // to another control of the window store it as it was typed.
    void dropDownKeepsTheTypedText_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::newRow("list, 1 with 12 listed, Enter") << "code" << "1" << "enter";
        QTest::newRow("list, 10 with 10.3 listed, Tab") << "code" << "10" << "tab";
        QTest::newRow("list, a_b with A_b listed, a click elsewhere") << "code" << "a_b" << "click";
        QTest::newRow("list, 赠 with 赠品 listed, a click elsewhere") << "code" << "赠" << "click";
        QTest::newRow("data view, 1 with 12 listed, Tab") << "name" << "1" << "tab";
        QTest::newRow("data view, A with A_b listed, Enter") << "name" << "A" << "enter";
        QTest::newRow("data view, a_b with A_b listed, a click elsewhere") << "name" << "a_b" << "click";
        QTest::newRow("data view, 赠 with 赠品 listed, Enter") << "name" << "赠" << "enter";
    }
    void dropDownKeepsTheTypedText()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QWidget window;
        auto *dw = new DataView(&window);
        auto *after = new QPushButton(QStringLiteral("after"), &window);
        dw->setGeometry(0, 0, 500, 60);
        after->setGeometry(0, 70, 80, 24);
        QCOMPARE(dw->setDataObject(QStringLiteral("d_typed_lists")), 1);
        QCOMPARE(dw->insertRow(0), 1L);
        vr::DataStore *child = dw->store()->getChild(QStringLiteral("name"));
        QVERIFY(child);
        for (const char *entry : {"12", "10.3", "A_b", "赠品"})
            QCOMPARE(child->setItem(child->insertRow(0), QStringLiteral("col_data"), Value(QString::fromUtf8(entry))), 1);
        window.resize(520, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList reported;
        dw->onItemChanged = [&](long, const DwObject &dwo, const QString &data) -> long {
            reported << dwo.name + QLatin1Char('=') + data;
            return 0;
        };
        QCOMPARE(dw->setColumn(column), 1);
        auto *combo = qobject_cast<QComboBox *>(dw->editor());
        QVERIFY(combo && combo->lineEdit());
        QCOMPARE(combo->count(), 4);
        typeText(combo->lineEdit(), typed);
        QCOMPARE(combo->currentText(), typed);
        if (ending == QLatin1String("enter"))
            pressKey(combo->lineEdit(), Qt::Key_Return);
        else if (ending == QLatin1String("tab"))
            pressKey(combo->lineEdit(), Qt::Key_Tab);
        else
            QTest::mouseClick(after, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(reported, QStringList{column + QLatin1Char('=') + typed});
        QCOMPARE(dw->getItemString(1, column), std::optional<QString>(typed));
        QCOMPARE(dw->shownText(1, column), typed);
        QCOMPARE(dw->acceptText(), 1);
        QCOMPARE(dw->getItemString(1, column), std::optional<QString>(typed));
    }

    void editMaskTakesOnlyItsShape_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letters refused") << "12ab3.5x" << "123.5" << "123.50";
        QTest::newRow("seventh integer digit refused") << "1234567" << "123456" << "123456.00";
        QTest::newRow("third decimal refused") << "1.234" << "1.23" << "1.23";
        QTest::newRow("grouping commas taken") << "1,234.5" << "1,234.5" << "1234.50";
    }

    // "###,###.00": up to six digits before the point, two after; on
    // acceptance the value is stored and shown grouped with two places.
    void editMaskTakesOnlyItsShape()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        QString reported;
        dw.onItemChanged = [&](long, const DwObject &dwo, const QString &data) -> long {
            reported = dwo.name + QLatin1Char('=') + data;
            return 0;
        };
        QCOMPARE(dw.setColumn(QStringLiteral("单价")), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        typeText(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(reported, QStringLiteral("单价=") + shown);
        QCOMPARE(dw.getItemNumber(1, QStringLiteral("单价"))->toString(), stored);
        QCOMPARE(edit->text(), vr::Format::maskedText(dw.getItem(1, QStringLiteral("单价")), QStringLiteral("###,###.00")));
        // Shown in the mask's form also outside the editor.
        QCOMPARE(dw.shownText(1, QStringLiteral("单价")), edit->text());
        QCOMPARE(dw.shownText(1, QStringLiteral("数量")), QStringLiteral("0.00"));
    }

    // A value the column cannot hold is refused with a message and stays in
    // the editor; nothing is stored.
    void valueTheColumnCannotHoldIsRefusedAndStays()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        const Value before = dw.getItem(1, QStringLiteral("时间"));
        QCOMPARE(dw.setColumn(QStringLiteral("时间")), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        typeText(edit, QStringLiteral("明天"));
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        QCOMPARE(dw.acceptText(), -1);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("输入的值不正确，请重新输入")});
        QCOMPARE(edit->text(), QStringLiteral("明天"));
        QCOMPARE(dw.getItem(1, QStringLiteral("时间")), before);
        // Tab does not leave the refused value behind either.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(dw.getColumnName(), QStringLiteral("时间"));
        QCOMPARE(script.texts().size(), 2);
    }

    // Tab and Shift+Tab move through the columns in their tab order.
    void tabFollowsTheTabOrder()
    {
        QWidget window;
        auto *dw = new DataView(&window);
        auto *after = new QPushButton(QStringLiteral("after"), &window);
        dw->setGeometry(0, 0, 500, 160);
        after->setGeometry(0, 170, 80, 24);
        QCOMPARE(dw->setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw->insertRow(0), 1L);
        window.resize(520, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(dw->setColumn(QStringLiteral("销售人员")), 1);
        dw->editor()->setFocus();
        QStringList visited;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << dw->getColumnName();
        }
        QCOMPARE(visited, (QStringList{"商品名称", "单价", "数量", "时间", "备注"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(dw->getColumnName(), QStringLiteral("时间"));
        QCOMPARE(QApplication::focusWidget(), dw->editor());
        // The key and the fields below the band take no part.
        QCOMPARE(dw->setColumn(QStringLiteral("编号")), -1);
        // Past the last field the focus goes on to the window's next control,
        // and what was typed there is taken.
        QCOMPARE(dw->setColumn(QStringLiteral("备注")), 1);
        dw->editor()->setFocus();
        typeText(dw->editor(), QStringLiteral("赠品"));
        QTest::keyClick(dw->editor(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(dw->getItemString(1, QStringLiteral("备注")), std::optional<QString>(QStringLiteral("赠品")));
    }

    // The store's own report of a failed read is shown as a message box.
    void failedReadIsReportedInAMessageBox()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_no_such_view")), -1);
        QCOMPARE(dw.retrieve(), -1L);
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        QCOMPARE(dw.retrieve(), -1L);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.asked().first().title, QStringLiteral("数据库错误"));
        QCOMPARE(script.asked().first().text, QStringLiteral("没有连接到数据库"));

        // The database's own failure: what happened in the user's
        // language, the database's text as the detail beneath it.
        QVERIFY(m_db->exec(QStringLiteral("DROP TABLE 库存信息")));
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_produce_manage")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), -1L);
        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(script.asked().last().title, QStringLiteral("数据库错误"));
        QCOMPARE(script.asked().last().text, QStringLiteral("数据库操作失败，这次操作没有完成。"));
        QVERIFY2(script.asked().last().detail.contains(QStringLiteral("库存信息")), qPrintable(script.asked().last().detail));
    }

    // The status bar: one stored row, pictures and panels, and a clock that
    // the view's timer advances; objects below the band never show.
    void statusBarClockAdvancesOnItsTimer()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_cm_status_bar")), 1);
        show(dw, 900, vr::Units::toPixelsY(76) + 4);
        QCOMPARE(dw.rowCount(), 1L);
        const QString clock = dw.shownText(1, QStringLiteral("day"));
        QVERIFY2(clock.startsWith(QStringLiteral("当前时间%1年").arg(QDate::currentDate().year())), qPrintable(clock));
        const QRect day = dw.objectRect(QStringLiteral("day"), 1);
        const QImage first = dw.viewport()->grab(day).toImage();
        QTRY_VERIFY_WITH_TIMEOUT(dw.viewport()->grab(day).toImage() != first, 3000);
        QVERIFY(dw.objectAt(dw.objectRect(QStringLiteral("t_2"), 1).center()).isNull());
        const QRect picture = dw.objectRect(QStringLiteral("p_3"), 1);
        const QImage bar = dw.viewport()->grab().toImage();
        bool drawn = false;
        for (int x = picture.left(); x <= picture.right() && !drawn; ++x)
            for (int y = picture.top(); y <= picture.bottom() && !drawn; ++y)
                drawn = bar.pixelColor(x, y) != bar.pixelColor(picture.topLeft() - QPoint(2, 0));
        QVERIFY(drawn);
    }

    // The filter dialog's way: the item-change event of a picked column takes
    // the value, moves the cursor on and changes the next column's list.
    void itemChangedMayMoveOnAndChangeTheLists()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_filter")), 1);
        vr::DataStore *catalogue = dw.getChild(QStringLiteral("filter_colname"));
        QVERIFY(catalogue);
        for (const auto &[name, label] : {std::pair{"备注", "备注"}, std::pair{"数量", "数量"}}) {
            const long r = catalogue->insertRow(0);
            catalogue->setItem(r, QStringLiteral("col_name"), Value(QString::fromUtf8(name)));
            catalogue->setItem(r, QStringLiteral("col_label"), Value(QString::fromUtf8(label)));
        }
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 460, 60);
        QStringList seen;
        dw.onItemChanged = [&](long row, const DwObject &dwo, const QString &data) -> long {
            seen << dwo.name + QLatin1Char('=') + data;
            dw.acceptText();
            if (dwo.name == QLatin1String("filter_colname")) {
                dw.setColumn(QStringLiteral("filter_eq"));
                dw.modify(QStringLiteral("filter_eq.Values='等于\t等于/大于\t大于'"));
            }
            return row == 1 ? 0 : 1;
        };
        QCOMPARE(dw.setColumn(QStringLiteral("filter_colname")), 1);
        auto *columns = qobject_cast<QComboBox *>(dw.editor());
        QVERIFY(columns);
        columns->setFocus();
        QTest::keyClick(columns, Qt::Key_Down);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(seen, QStringList{QStringLiteral("filter_colname=备注")});
        QCOMPARE(dw.getItemString(1, QStringLiteral("filter_colname")), std::optional<QString>(QStringLiteral("备注")));
        QCOMPARE(dw.getColumnName(), QStringLiteral("filter_eq"));
        auto *operators = qobject_cast<QComboBox *>(dw.editor());
        QVERIFY(operators);
        QCOMPARE(operators->count(), 2);
        QCOMPARE(operators->currentText(), QStringLiteral("等于"));
        QCOMPARE(QApplication::focusWidget(), operators);
    }

    // accepttext inside the item-change event stores the new value at once,
    // and the event is not raised again.
    void acceptTextInsideItemChangedStoresOnce()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        int calls = 0;
        std::optional<QString> seenInside;
        dw.onItemChanged = [&](long row, const DwObject &, const QString &) -> long {
            ++calls;
            dw.acceptText();
            seenInside = dw.getItemString(row, QStringLiteral("备注"));
            return 0;
        };
        QCOMPARE(dw.setColumn(QStringLiteral("备注")), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(edit);
        edit->setFocus();
        typeText(edit, QStringLiteral("赠品"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(calls, 1);
        QCOMPARE(seenInside, std::optional<QString>(QStringLiteral("赠品")));
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(calls, 1);
    }

    void clickReportsTheTopmostObject_data()
    {
        QTest::addColumn<QPoint>("at");        // layout units of the view
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPoint>("place");     // the object's x and y
        QTest::newRow("day cell") << QPoint(41 + 89, 344 + 30) << "cell15" << "column" << QPoint(41, 344);
        QTest::newRow("cell over the selection frame") << QPoint(229 + 10, 200 + 10) << "cell2" << "column"
                                                       << QPoint(229, 200);
        QTest::newRow("frame edge outside the cell") << QPoint(229 - 3, 200 + 10) << "p_sel" << "bitmap"
                                                     << QPoint(224, 195);
        QTest::newRow("today line over cell37") << QPoint(229 + 40, 600) << "compute_today" << "compute"
                                                << QPoint(32, 572);
        QTest::newRow("cell36 over the today line") << QPoint(41 + 40, 600) << "cell36" << "column" << QPoint(41, 560);
        QTest::newRow("uncovered top of cell37") << QPoint(229 + 40, 564) << "cell37" << "column" << QPoint(229, 560);
        QTest::newRow("weekday caption") << QPoint(41 + 20, 124 + 20) << "t_2" << "text" << QPoint(41, 124);
        QTest::newRow("nothing") << QPoint(1340, 420) << "" << "" << QPoint(0, 0);
    }

    // The calendar's objects overlap: later objects lie over earlier ones,
    // and a click reports the topmost, with its value in the row.
    void clickReportsTheTopmostObject()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, object);
        QFETCH(QString, type);
        QFETCH(QPoint, place);
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_calendar")), 1);
        dw.reset();
        QCOMPARE(dw.insertRow(0), 1L);
        for (int i = 1; i <= 42; ++i)
            dw.setItem(1, QStringLiteral("cell%1").arg(i), Value(QString::number(i)));
        // The selection frame around cell2, as the calendar places it.
        QCOMPARE(dw.modify(QStringLiteral("p_sel.x=224 p_sel.y=195")), QString());
        show(dw, vr::Units::toPixelsX(1376), vr::Units::toPixelsY(652));

        QString name = QStringLiteral("?");
        long row = -1;
        Value value;
        DwObject seen;
        dw.onClicked = [&](int, int, long r, const DwObject &dwo) -> long {
            name = dwo.name;
            row = r;
            value = dwo.value(1);
            seen = dwo;
            return 0;
        };
        const QPoint pixel(vr::Units::toPixelsX(at.x()), vr::Units::toPixelsY(at.y()));
        QTest::mouseClick(dw.viewport(), Qt::LeftButton, {}, pixel);
        QCOMPARE(name, object);
        QCOMPARE(row, 1L);
        QCOMPARE(seen.type, type);
        QCOMPARE(QPoint(seen.x, seen.y), place);
        // The type is the one describe answers for the object.
        if (!object.isEmpty())
            QCOMPARE(seen.type, dw.describe(object + QStringLiteral(".type")));
        if (object.startsWith(QLatin1String("cell")))
            QCOMPARE(value, Value(object.mid(4)));
    }

    // The calendar asks which keys are held: a key held from before counts.
    void keysHeldAreTracked()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_calendar")), 1);
        show(dw, 300, 160);
        dw.setFocus();
        QList<QPair<int, int>> seen;
        bool downHeldAtRight = false;
        dw.onKey = [&](int key, int flags) -> long {
            seen.append({key, flags});
            if (key == Qt::Key_Right)
                downHeldAtRight = dw.isKeyDown(Qt::Key_Down);
            return 0;
        };
        QTest::keyPress(&dw, Qt::Key_Down);
        QTest::keyClick(&dw, Qt::Key_Right);
        QVERIFY(downHeldAtRight);
        QTest::keyRelease(&dw, Qt::Key_Down);
        QVERIFY(!dw.isKeyDown(Qt::Key_Down));
        seen.clear();
        QTest::keyClick(&dw, Qt::Key_Left, Qt::ControlModifier);
        QVERIFY(seen.contains(qMakePair(int(Qt::Key_Left), 2)));
        QVERIFY(!dw.isKeyDown(Qt::Key_Control));
    }

    // Keys typed into the editor reach the key event once each, also those
    // the editor does not take itself.
    void keysInTheEditorAreReportedOnce()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        QCOMPARE(dw.setColumn(QStringLiteral("备注")), 1);
        dw.editor()->setFocus();
        QList<int> keys;
        dw.onKey = [&](int key, int) -> long {
            keys.append(key);
            return 0;
        };
        QTest::keyClick(dw.editor(), Qt::Key_A);
        QTest::keyClick(dw.editor(), Qt::Key_Escape);
        QTest::keyClick(dw.editor(), Qt::Key_F5);
        QCOMPARE(keys, (QList<int>{Qt::Key_A, Qt::Key_Escape, Qt::Key_F5}));
        QCOMPARE(dw.getText(), QStringLiteral("a"));
    }

    // A view given no name reads by the caption of the group box that frames
    // it, else by its window's title; never by its object name.
    void viewIsNamedByWhatFramesIt()
    {
        vr::Window w;
        w.setTitle(QStringLiteral("利润统计分析"));
        auto *box = new vr::GroupBox(QStringLiteral("进货统计"), &w);
        box->setGeometry(10, 10, 300, 200);
        auto *framed = new DataView(&w);
        framed->setObjectName(QStringLiteral("dw_1"));
        framed->setGeometry(20, 30, 280, 170);
        auto *outside = new DataView(&w);
        outside->setObjectName(QStringLiteral("dw_2"));
        outside->setGeometry(20, 230, 280, 100);
        QCOMPARE(QAccessible::queryAccessibleInterface(framed)->text(QAccessible::Name), QStringLiteral("进货统计"));
        QCOMPARE(QAccessible::queryAccessibleInterface(outside)->text(QAccessible::Name), QStringLiteral("利润统计分析"));
        outside->setAccessibleName(QStringLiteral("状态栏"));
        QCOMPARE(QAccessible::queryAccessibleInterface(outside)->text(QAccessible::Name), QStringLiteral("状态栏"));
    }

    // A grid read as a table: its header texts and the cells as shown.
    void gridReadsAsATable()
    {
        seedProducts();
        DataView dw;
        dw.setObjectName(QStringLiteral("dw_1"));
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 4L);
        show(dw, 700, 200);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dw);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->columnDescription(c);
        QCOMPARE(headers, (QStringList{"行号", "商品名称", "商品编码", "商品数量", "商品进货价", "成本", "备注"}));
        QAccessibleInterface *cell = table->cellAt(2, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("薯片"));
        QCOMPARE(table->cellAt(0, 5)->text(QAccessible::Value), QStringLiteral("25.00"));
        QAccessibleTableCellInterface *ci = cell->tableCellInterface();
        QVERIFY(ci);
        QCOMPARE(ci->rowIndex(), 2);
        QCOMPARE(ci->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("商品名称"));
        QVERIFY(table->summary());
        QCOMPARE(table->summary()->text(QAccessible::Name), QStringLiteral("合计： 75.00"));
        // A scripted client can make a cell current.
        cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(dw.getRow(), 3L);
        QCOMPARE(dw.getColumnName(), QStringLiteral("商品名称"));
    }

    // A free form read as fields named by their labels, with what they show;
    // the current cell's editor is an editable text in its field's place.
    void freeFormReadsAsLabelledFields()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限, 联系方式) VALUES"
                                          " ('张三', 'E001', 'secret', '销售员', '555-0101')")));
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_employee_search")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(QStringLiteral("E001")), 1L);
        show(dw, 400, 200);
        QCOMPARE(dw.setColumn(QStringLiteral("联系方式")), 1);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dw);
        QCOMPARE(iface->role(), QAccessible::Form);
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"姓名", "人员编号", "登陆密码", "权限", "联系方式", "备注"}));
        QCOMPARE(childNamed(iface, "姓名")->text(QAccessible::Value), QStringLiteral("张三"));
        QCOMPARE(childNamed(iface, "登陆密码")->text(QAccessible::Value), QStringLiteral("*********"));
        QCOMPARE(childNamed(iface, "权限")->text(QAccessible::Value), QStringLiteral("销售员"));
        QAccessibleInterface *contact = childNamed(iface, "联系方式");
        QCOMPARE(contact->role(), QAccessible::EditableText);
        QCOMPARE(contact->object(), dw.editor());
        QVERIFY(contact->editableTextInterface());
        QCOMPARE(contact->text(QAccessible::Value), QStringLiteral("555-0101"));
        QCOMPARE(iface->indexOfChild(contact), 4);

        // A scripted client types through the editable text and moves on.
        contact->editableTextInterface()->replaceText(0, contact->textInterface()->characterCount(),
                                                      QStringLiteral("555-0202"));
        childNamed(iface, "备注")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(dw.getColumnName(), QStringLiteral("备注"));
        QCOMPARE(dw.getItemString(1, QStringLiteral("联系方式")), std::optional<QString>(QStringLiteral("555-0202")));
    }

    // A free form in the viewing state (read only, no editor) still reads
    // as its record: every field's text, the password mask included; a value
    // written later reads at once.
    void freeFormFieldsReadAsTextWithoutAnEditor()
    {
        DataView dw;
        openStaffCard(dw, QStringLiteral("secret"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dw.modify(QStringLiteral("dataview.readonly=yes")), QString());
        QVERIFY(!dw.editor());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dw);
        const auto read = [&](const char *label) {
            QAccessibleInterface *field = childNamed(iface, QString::fromUtf8(label));
            if (!field || !field->textInterface())
                return QStringLiteral("<no text>");
            QAccessibleTextInterface *text = field->textInterface();
            return text->text(0, text->characterCount());
        };
        QCOMPARE(read("姓名"), QStringLiteral("张三"));
        QCOMPARE(read("人员编号"), QStringLiteral("E001"));
        QCOMPARE(read("登陆密码"), QStringLiteral("*********"));
        QCOMPARE(read("权限"), QStringLiteral("管理员"));
        QCOMPARE(read("备注"), QString());
        QCOMPARE(childNamed(iface, "姓名")->role(), QAccessible::StaticText);
        QVERIFY(childNamed(iface, "姓名")->state().readOnly);
        QCOMPARE(dw.setItem(1, QStringLiteral("姓名"), Value(QStringLiteral("李四"))), 1);
        QCOMPARE(read("姓名"), QStringLiteral("李四"));
    }

    // The drop-down editor is named after its field, its value the entry
    // shown; its list is its child.
    void dropDownEditorIsNamedAfterItsField()
    {
        DataView dw;
        openStaffCard(dw, QStringLiteral("pw"), QStringLiteral("销售员"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dw.setColumn(QStringLiteral("权限")), 1);
        QVERIFY(qobject_cast<QComboBox *>(dw.editor()));
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(dw.editor());
        QCOMPARE(editor->role(), QAccessible::ComboBox);
        QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("权限"));
        QCOMPARE(editor->text(QAccessible::Value), QStringLiteral("销售员"));
        QVERIFY(editor->childCount() >= 1);
        QCOMPARE(editor->child(0)->object(), static_cast<QComboBox *>(dw.editor())->view());
        QCOMPARE(childNamed(QAccessible::queryAccessibleInterface(&dw), QStringLiteral("权限")), editor);
    }

    // Fields of records scrolled out of a free form are off screen; those
    // shown are not.
    void fieldsScrolledOutAreOffScreen()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO 人员信息 (姓名, 人员编号, 登陆密码, 权限) VALUES"
                                          " ('张三', 'E001', 'pw', '销售员'), ('李四', 'E002', 'pw', '销售员'),"
                                          " ('王五', 'E003', 'pw', '库管员')")));
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_employee_manage")), 1);
        dw.setVScrollBar(true);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 3L);
        show(dw, 500, 170);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dw);
        const int perRow = iface->childCount() / 3;
        QVERIFY(perRow > 0);
        const auto offscreen = [&](long row) {
            QStringList out;
            for (int i = 0; i < perRow; ++i) {
                QAccessibleInterface *field = iface->child(int((row - 1) * perRow + i));
                if (field->state().offscreen)
                    out << field->text(QAccessible::Name);
            }
            return out;
        };
        QCOMPARE(offscreen(1), QStringList());
        QCOMPARE(offscreen(3).size(), perRow);
        QCOMPARE(dw.scrollToRow(3), 1);
        QCOMPARE(offscreen(3), QStringList());
        QCOMPARE(offscreen(1).size(), perRow);
    }

    // The graph draws one column per row read, with the stored texts; a
    // screen reader reads it as a table under its title: one row a month,
    // the axis titles over the columns.
    void graphReadsAsATable()
    {
        DataView dw;
        showProfitGraph(dw);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&dw);
        QCOMPARE(iface->role(), QAccessible::Table);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("利润统计"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("利润统计"));
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        const auto headers = [&] {
            QStringList out;
            for (int c = 0; c < iface->childCount() && c < 2; ++c)
                out << QString::number(iface->child(c)->role()) + QLatin1Char(' ')
                        + iface->child(c)->text(QAccessible::Name);
            return out;
        };
        const QString header = QString::number(QAccessible::ColumnHeader) + QLatin1Char(' ');
        QCOMPARE(headers(), (QStringList{header + QStringLiteral("月份"), header + QStringLiteral("金额")}));
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(iface->childCount(), 2);

        QCOMPARE(dw.retrieve(QDate(2011, 1, 1), QDate(2011, 12, 31)), 2L);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->columnDescription(0), QStringLiteral("月份"));
        QCOMPARE(table->columnDescription(1), QStringLiteral("金额"));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(iface->childCount(), 6);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 2; ++c) {
                QAccessibleInterface *cell = table->cellAt(r, c);
                QVERIFY(cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(iface->indexOfChild(cell), 2 + r * 2 + c);
                QCOMPARE(cell->parent(), iface);
                QAccessibleTableCellInterface *tableCell = cell->tableCellInterface();
                QVERIFY(tableCell);
                QCOMPARE(tableCell->columnHeaderCells().first()->text(QAccessible::Name), table->columnDescription(c));
                // Read as text, as a screen reader reads a cell.
                QVERIFY(cell->textInterface());
                cells << cell->textInterface()->text(0, -1);
                QCOMPARE(cell->text(QAccessible::Name), cells.last());
                QVERIFY(!cell->state().invisible);
            }
            rows << cells.join(QStringLiteral(": "));
        }
        rows.sort();
        QCOMPARE(rows, (QStringList{"3: 2", "5: 1.25"}));

        QCOMPARE(dw.retrieve(QDate(2012, 1, 1), QDate(2012, 12, 31)), 0L);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(iface->childCount(), 2);
    }

    // Both axes stand in their places with their titles, with or without
    // columns: the month axis under the plot with 月份 below it, the values
    // axis at its left with 金额 beside it.
    void graphAxesInTheirPlaces_data()
    {
        QTest::addColumn<int>("year"); // 0: nothing read yet
        QTest::addColumn<long>("rows");
        QTest::newRow("nothing read yet") << 0 << 0L;
        QTest::newRow("a year without sales") << 2012 << 0L;
        QTest::newRow("a year with sales") << 2011 << 2L;
    }
    void graphAxesInTheirPlaces()
    {
        QFETCH(int, year);
        QFETCH(long, rows);
        DataView dw;
        showProfitGraph(dw);
        if (year != 0)
            QCOMPARE(dw.retrieve(QDate(year, 1, 1), QDate(year, 12, 31)), rows);
        auto *graph = dw.findChild<QChartView *>();
        QVERIFY(graph);
        QTest::qWait(50); // the chart lays itself out on the event loop
        QChart *chart = graph->chart();
        QCOMPARE(chart->axes(Qt::Horizontal).size(), 1);
        QCOMPARE(chart->axes(Qt::Vertical).size(), 1);
        QVERIFY(chart->axes(Qt::Horizontal).first()->isLineVisible());
        const QRectF plot = chart->plotArea();
        QVERIFY2(plot.width() > graph->width() / 2 && plot.height() > graph->height() / 2,
                 qPrintable(QStringLiteral("plot %1 x %2").arg(plot.width()).arg(plot.height())));
        QRectF month;
        QRectF amount;
        for (QGraphicsItem *item : graph->scene()->items()) {
            const auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (!text || !text->isVisible())
                continue;
            if (text->toPlainText() == QStringLiteral("月份"))
                month = text->sceneBoundingRect();
            else if (text->toPlainText() == QStringLiteral("金额"))
                amount = text->sceneBoundingRect();
        }
        QVERIFY(!month.isEmpty() && !amount.isEmpty());
        QVERIFY2(month.top() >= plot.bottom() && month.center().x() > plot.left() && month.center().x() < plot.right(),
                 qPrintable(QStringLiteral("月份 at %1,%2").arg(month.x()).arg(month.y())));
        QVERIFY2(amount.right() <= plot.left() && amount.center().y() > plot.top() && amount.center().y() < plot.bottom(),
                 qPrintable(QStringLiteral("金额 at %1,%2").arg(amount.x()).arg(amount.y())));
        QVERIFY(graph->rect().contains(month.toAlignedRect()) && graph->rect().contains(amount.toAlignedRect()));
    }

    // Changes made while redraw is off show together once it is on again.
    void redrawOffHoldsChangesBack()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("d_calendar")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, vr::Units::toPixelsX(1376), vr::Units::toPixelsY(652));
        const QRect cell = dw.objectRect(QStringLiteral("cell15"), 1);
        const QImage blank = dw.viewport()->grab(cell).toImage();
        dw.setRedraw(false);
        dw.setItem(1, QStringLiteral("cell15"), Value(QStringLiteral("15")));
        QCoreApplication::processEvents();
        dw.setRedraw(true);
        QCoreApplication::processEvents();
        QVERIFY(dw.viewport()->grab(cell).toImage() != blank);
    }

    // Redraw off freezes what the view shows: an expose after a change of
    // filter paints the old picture (rows and total); redraw on paints the
    // new one, once.
    void redrawOffFreezesThePicture()
    {
        seedProducts();
        DataView dw;
        openProductGrid(dw);
        const QImage before = dw.viewport()->grab().toImage();
        int paints = 0;
        PaintCounter counter(dw.viewport(), paints);

        dw.setRedraw(false);
        QCOMPARE(dw.setFilter(QStringLiteral("商品数量 > 5")), 1);
        QCOMPARE(dw.filter(), 1);
        QCOMPARE(dw.rowCount(), 2L);
        dw.viewport()->repaint(); // an expose, say by a dialog moved over it
        QCOMPARE(dw.viewport()->grab().toImage(), before);
        dw.verticalScrollBar()->setValue(0);
        QCOMPARE(dw.viewport()->grab().toImage(), before);

        paints = 0;
        dw.setRedraw(true);
        QCoreApplication::processEvents();
        QCOMPARE(paints, 1);
        const QImage after = dw.viewport()->grab().toImage();
        QVERIFY(after != before);
        // The picture is the filtered view's own.
        DataView fresh;
        openProductGrid(fresh);
        QCOMPARE(fresh.setFilter(QStringLiteral("商品数量 > 5")), 1);
        QCOMPARE(fresh.filter(), 1);
        QCOMPARE(fresh.viewport()->grab().toImage(), after);
    }

    // A click on the editor accepts nothing: the handler sees the stored
    // value and the typing as they are. A value written into the cell by
    // code (a date picked for it) wins over the typing, valid or not, and is
    // never refused later; a handler that writes nothing leaves the typing.
    void valueWrittenIntoTheEditedCellWinsOverTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("picks");
        QTest::addColumn<QString>("stored");
        QTest::newRow("half a date, a date picked") << "2011-0" << true << "2011-05-20";
        QTest::newRow("a whole date, a date picked") << "2011-04-01" << true << "2011-05-20";
        QTest::newRow("a whole date, the pick cancelled") << "2011-04-01" << false << "2011-04-01";
    }
    void valueWrittenIntoTheEditedCellWinsOverTyping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, picks);
        QFETCH(QString, stored);
        DataView dw;
        editNewRow(dw, QStringLiteral("dw_purchase_manage"), QStringLiteral("时间"));
        QCOMPARE(dw.setItem(1, QStringLiteral("时间"), Value(QDate(2011, 3, 5))), 1);
        auto *edit = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(edit);
        edit->selectAll();
        typeText(edit, typed);
        QStringList changes;
        dw.onItemChanged = [&](long, const DwObject &dwo, const QString &data) -> long {
            changes << dwo.name + QLatin1Char(' ') + data;
            return 0;
        };
        QString seen;
        dw.onClicked = [&](int, int, long row, const DwObject &dwo) -> long {
            seen = QStringLiteral("%1 %2 %3 %4")
                       .arg(row)
                       .arg(dwo.name, dw.getItemString(row, dwo.name).value_or(QString()), dw.getText());
            if (picks)
                dw.setItem(row, dwo.name, Value(QDate(2011, 5, 20)));
            return 0;
        };
        vr::MessageBoxScript script; // any box would be a fault: none is answered
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QCOMPARE(seen, QStringLiteral("1 时间 2011-03-05 ") + typed);
        QVERIFY(changes.isEmpty());
        QCOMPARE(dw.getText(), picks ? stored : typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(dw.getColumnName(), QStringLiteral("备注"));
        QVERIFY2(script.asked().isEmpty(), qPrintable(script.texts().join(QLatin1Char(' '))));
        QCOMPARE(dw.getItemString(1, QStringLiteral("时间")), std::optional<QString>(stored));
        QCOMPARE(changes, picks ? QStringList() : QStringList{QStringLiteral("时间 ") + typed});
    }

    // Code writing the current cell while something is typed there: the
    // editor shows the written value, and accepting keeps it.
    void setItemOnTheCurrentCellRefreshesTheEditor()
    {
        DataView dw;
        editNewRow(dw, QStringLiteral("dw_sale_manage"), QStringLiteral("备注"));
        typeText(dw.editor(), QStringLiteral("手写"));
        QCOMPARE(dw.setItem(1, QStringLiteral("备注"), Value(QStringLiteral("代码"))), 1);
        QCOMPARE(dw.getText(), QStringLiteral("代码"));
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("备注")), std::optional<QString>(QStringLiteral("代码")));
        // Another cell written by code leaves the typing alone.
        typeText(dw.editor(), QStringLiteral("加"));
        QCOMPARE(dw.setItem(1, QStringLiteral("时间"), Value(QDate(2011, 5, 20))), 1);
        QCOMPARE(dw.getText(), QStringLiteral("代码加"));
    }

    // A row inserted above the row being typed in moves it down; what is
    // typed stays with its record.
    void typingStaysWithItsRecordWhenRowsMove()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 4L);
        show(dw, 700, 200);
        QCOMPARE(dw.setRow(3), 1);
        QCOMPARE(dw.setColumn(QStringLiteral("备注")), 1);
        dw.editor()->setFocus();
        typeText(dw.editor(), QStringLiteral("促销"));
        QCOMPARE(dw.insertRow(1), 1L);
        QCOMPARE(dw.getRow(), 4L);
        QCOMPARE(dw.getText(), QStringLiteral("促销"));
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(4, QStringLiteral("备注")), std::optional<QString>(QStringLiteral("促销")));
        QCOMPARE(dw.getItemString(4, QStringLiteral("商品编码")), std::optional<QString>(QStringLiteral("1003")));
        QVERIFY(!dw.getItemString(3, QStringLiteral("备注")));
    }

    // A double-click on a cell of a grid whose columns can be typed in: the
    // first press brings the editor, the second still reaches the view.
    void doubleClickOnATypedCellReachesTheView()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setTransObject(m_t.get());
        QCOMPARE(dw.retrieve(), 4L);
        show(dw, 700, 200);
        QString hit;
        dw.onDoubleClicked = [&](int, int, long row, const DwObject &dwo) -> long {
            hit = QStringLiteral("%1 %2").arg(row).arg(dwo.name);
            return 0;
        };
        const QPoint at = dw.objectRect(QStringLiteral("商品编码"), 3).center();
        QTest::mouseClick(dw.viewport(), Qt::LeftButton, {}, at);
        QWidget *under = dw.childAt(dw.viewport()->mapTo(&dw, at));
        QVERIFY(under);
        QCOMPARE(under, dw.editor());
        QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(&dw, dw.viewport()->mapTo(&dw, at)));
        QCOMPARE(hit, QStringLiteral("3 商品编码"));
    }

    // The row focus event follows the current row, also for code's changes.
    void rowFocusChangedFollowsTheCurrentRow()
    {
        seedProducts();
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setTransObject(m_t.get());
        QList<long> rows;
        dw.onRowFocusChanged = [&](long row) -> long {
            rows.append(row);
            return 0;
        };
        dw.retrieve();
        show(dw, 700, 200);
        QTest::mouseClick(dw.viewport(), Qt::LeftButton, {}, dw.objectRect(QStringLiteral("商品名称"), 3).center());
        QCOMPARE(dw.getRow(), 3L);
        dw.reset();
        QCOMPARE(rows, (QList<long>{1, 3, 0}));
    }

    void passwordShowsOneMaskWhateverItsLength_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two characters") << Value(QStringLiteral("pw")) << "*********";
        QTest::newRow("fifty characters") << Value(QString(50, QLatin1Char('x'))) << "*********";
        QTest::newRow("nine characters") << Value(QStringLiteral("123456789")) << "*********";
        // The empty text is a stored value too: the view does not tell an
        // empty password from another.
        QTest::newRow("empty text") << Value(QString(QLatin1String(""))) << "*********";
        QTest::newRow("null") << Value() << "";
    }

    // One rule for every view of a password: the grid's cell as painted and
    // as read by assistive technology, and the store's own display text.
    void passwordShowsOneMaskWhateverItsLength()
    {
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_employee_list")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        QCOMPARE(dw.setItem(1, QStringLiteral("登陆密码"), stored), 1);
        QCOMPARE(dw.getItem(1, QStringLiteral("登陆密码")), stored);
        show(dw, 700, 120);
        QCOMPARE(dw.shownText(1, QStringLiteral("登陆密码")), shown);
        QCOMPARE(dw.store()->displayText(1, QStringLiteral("登陆密码")), shown);
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(&dw)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnDescription(3), QStringLiteral("登陆密码"));
        QCOMPARE(table->cellAt(0, 3)->text(QAccessible::Name), shown);
    }

    // A grid none of whose columns can be typed in still shows where the
    // user is: a frame round the current row while the view has the focus,
    // following clicks and keys; the stripes keep their colours; a click
    // below the rows reports row 0 and no object.
    void currentRowIsFramedWhileTheGridHasTheFocus()
    {
        QVERIFY(m_db->exec(QStringLiteral(
            "INSERT INTO 销售信息 (销售人员, 商品名称, 单价, 数量, 时间) VALUES"
            " ('E001', '1001', 3.5, 2, '2011-03-01'), ('E001', '1003', 6, 1, '2011-05-02'),"
            " ('E002', '1001', 2, 1, '2011-05-20')")));
        QWidget window;
        auto *dw = new DataView(&window);
        auto *other = new QPushButton(QStringLiteral("other"), &window);
        dw->setGeometry(0, 0, 700, 200);
        other->setGeometry(0, 210, 80, 24);
        QCOMPARE(dw->setDataObject(QStringLiteral("dw_sale_list")), 1);
        dw->setTransObject(m_t.get());
        QCOMPARE(dw->retrieve(), 3L);
        window.resize(720, 240);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();

        const int compute1Y = vr::Units::toPixelsY(dw->object(QStringLiteral("compute_1")).y);
        const auto bandTop = [&](long row) { return dw->objectRect(QStringLiteral("compute_1"), row).top() - compute1Y; };
        // Black pixels along the top edge of a row's band.
        const auto framed = [&](long row) {
            const QImage image = dw->viewport()->grab().toImage();
            const int y = bandTop(row);
            int black = 0;
            for (int x = 0; x < image.width(); ++x)
                black += image.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
            return black > 50;
        };
        const auto stripe = [&](long row) { return rowColour(*dw, row, QStringLiteral("备注")); };

        QCOMPARE(dw->getRow(), 1L);
        QVERIFY(!framed(1));
        dw->setFocus();
        QVERIFY(framed(1));

        long clickedRow = -1;
        DwObject clickedObject;
        dw->onClicked = [&](int, int, long row, const DwObject &dwo) -> long {
            clickedRow = row;
            clickedObject = dwo;
            return 0;
        };
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, dw->objectRect(QStringLiteral("时间"), 2).center());
        QCOMPARE(clickedRow, 2L);
        QCOMPARE(clickedObject.name, QStringLiteral("时间"));
        QCOMPARE(dw->getRow(), 2L);
        QVERIFY(!dw->editor());
        QVERIFY(framed(2));
        QVERIFY(!framed(1));
        QCOMPARE(stripe(1), QColor(255, 255, 255));
        QCOMPARE(stripe(2), QColor(192, 192, 192));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(dw->getRow(), 3L);
        QVERIFY(framed(3));
        QVERIFY(!framed(2));
        QCOMPARE(stripe(2), QColor(192, 192, 192));
        QCOMPARE(stripe(3), QColor(255, 255, 255));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(dw->getRow(), 2L);

        // Below the rows and the summary: row 0, no object, the row stays.
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, QPoint(20, dw->viewport()->height() - 3));
        QCOMPARE(clickedRow, 0L);
        QVERIFY(clickedObject.isNull());
        QCOMPARE(dw->getRow(), 2L);

        other->setFocus();
        QVERIFY(!framed(2));
    }

    // scrolltorow makes the row current and brings it into view; setrow
    // only makes it current.
    void scrollToRowBringsTheRowIntoView()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_product_list")), 1);
        dw.setVScrollBar(true);
        for (int i = 1; i <= 40; ++i)
            dw.setItem(dw.insertRow(0), QStringLiteral("商品编码"), Value(QStringLiteral("C%1").arg(i)));
        show(dw, 700, 150);
        QCOMPARE(dw.firstVisibleRow(), 1L);
        QCOMPARE(dw.setRow(35), 1);
        QCOMPARE(dw.getRow(), 35L);
        QCOMPARE(dw.firstVisibleRow(), 1L);
        QCOMPARE(dw.scrollToRow(30), 1);
        QCOMPARE(dw.getRow(), 30L);
        QVERIFY(dw.viewport()->rect().contains(dw.objectRect(QStringLiteral("商品编码"), 30)));
        QCOMPARE(dw.shownText(30, QStringLiteral("商品编码")), QStringLiteral("C30"));
        QCOMPARE(dw.scrollToRow(41), -1);
        QCOMPARE(dw.getRow(), 30L);
    }

    // Window code raises the item-change and click events itself: the
    // handlers run at once with the arguments given and the named object.
    void codeRaisesItemChangedAndClicked()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        QString changed;
        dw.onItemChanged = [&](long row, const DwObject &dwo, const QString &data) -> long {
            changed = QStringLiteral("%1 %2 %3 %4").arg(row).arg(dwo.name, dwo.type, data);
            return 1;
        };
        QString clicked;
        dw.onClicked = [&](int x, int y, long row, const DwObject &dwo) -> long {
            clicked = QStringLiteral("%1 %2 %3 %4 %5").arg(x).arg(y).arg(row).arg(dwo.name, dwo.coltype);
            return 0;
        };
        QCOMPARE(dw.triggerItemChanged(1, QStringLiteral("备注"), QStringLiteral("赠品")), 1L);
        QCOMPARE(changed, QStringLiteral("1 备注 column 赠品"));
        QVERIFY(!dw.getItemString(1, QStringLiteral("备注")));
        QCOMPARE(dw.triggerClicked(5, 6, 1, QStringLiteral("单价")), 0L);
        QCOMPARE(clicked, QStringLiteral("5 6 1 单价 decimal(2)"));
        QCOMPARE(dw.triggerEvent(QStringLiteral("clicked")), 0);
        QCOMPARE(clicked, QStringLiteral("0 0 0  "));
    }

    // A plain edit takes no more characters than its limit: typing stops
    // there, and a paste that does not fit is refused whole, never cut.
    void plainEditKeepsItsLimit()
    {
        DataView dw;
        QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
        QCOMPARE(dw.insertRow(0), 1L);
        show(dw, 500, 200);
        QCOMPARE(dw.describe(QStringLiteral("备注.edit.limit")), QStringLiteral("50"));
        QCOMPARE(dw.setColumn(QStringLiteral("备注")), 1);
        dw.editor()->setFocus();
        typeText(dw.editor(), QString(60, QChar(0x8d60)));
        QCOMPARE(dw.getText(), QString(50, QChar(0x8d60)));
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("备注")), std::optional<QString>(QString(50, QChar(0x8d60))));

        QTest::keyClick(dw.editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dw.editor(), Qt::Key_Delete);
        typeText(dw.editor(), QStringLiteral("赠品"));
        QApplication::clipboard()->setText(QString(49, QLatin1Char('x')));
        QTest::keyClick(dw.editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dw.getText(), QStringLiteral("赠品"));
        QApplication::clipboard()->setText(QString(48, QLatin1Char('x')));
        QTest::keyClick(dw.editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dw.getText(), QStringLiteral("赠品") + QString(48, QLatin1Char('x')));
    }

    // What reaches the editor of a text column (typed, pasted, set by code)
    // is refused at acceptText with the refusal message when it is longer
    // than the column's declared width or holds a control character other
    // than the tab. It stays whole in the editor, nothing is stored, and the
    // text mended is accepted. The width counts characters as a database
    // does: one outside the Basic Multilingual Plane is one.
    void textTheColumnCannotHoldIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("how");  // "type", "paste" or "set" (DataView::setText)
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("accepted");
        const QChar nul(0);
        const QString wide = QString::fromUcs4(U"\U00020000");
        QTest::newRow("51 characters typed") << "type" << QString(51, QLatin1Char('x')) << false;
        QTest::newRow("40 000 characters pasted") << "paste" << QString(40000, QLatin1Char('x')) << false;
        QTest::newRow("51 characters set by code") << "set" << QString(51, QChar(0x8d60)) << false;
        QTest::newRow("50 characters typed") << "type" << QString(50, QLatin1Char('x')) << true;
        QTest::newRow("50 characters beyond the plane pasted") << "paste" << wide.repeated(50) << true;
        QTest::newRow("51 characters beyond the plane pasted") << "paste" << wide.repeated(51) << false;
        QTest::newRow("NUL pasted") << "paste" << QStringLiteral("可") + nul + QStringLiteral("乐") << false;
        QTest::newRow("NUL set by code") << "set" << QStringLiteral("可乐") + nul << false;
        QTest::newRow("line break pasted") << "paste" << "a\nb" << false;
        QTest::newRow("tab pasted") << "paste" << "a\tb" << true;
    }
    void textTheColumnCannotHoldIsRefusedWhole()
    {
        QFETCH(QString, how);
        QFETCH(QString, given);
        QFETCH(bool, accepted);
        DataView dw;
        editNewRow(dw, QStringLiteral("dw_produce_manage"), QStringLiteral("商品名称"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dw.describe(QStringLiteral("商品名称.coltype")), QStringLiteral("char(50)"));
        QWidget *editor = dw.editor();
        if (how == QLatin1String("type")) {
            typeText(editor, given);
        } else if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(given);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QCOMPARE(dw.setText(given), 1);
        }
        QCOMPARE(dw.getText(), given);
        vr::MessageBoxScript script;
        script.acknowledgeNotices();
        QCOMPARE(dw.acceptText(), accepted ? 1 : -1);
        if (accepted) {
            QVERIFY(script.texts().isEmpty());
            QCOMPARE(dw.getItemString(1, QStringLiteral("商品名称")), std::optional<QString>(given));
            return;
        }
        QCOMPARE(script.texts(), QStringList{QStringLiteral("输入的值不正确，请重新输入")});
        QCOMPARE(dw.getText(), given);
        QCOMPARE(dw.getItem(1, QStringLiteral("商品名称")), Value());
        QCOMPARE(dw.setText(QStringLiteral("可乐")), 1);
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("商品名称")), std::optional<QString>(QStringLiteral("可乐")));
    }

    // The editor of a password field never holds the stored password: it
    // shows the same mask as the cell, leaving it changes nothing, and what
    // is typed there is the new password.
    void passwordEditorStartsEmptyBehindTheMask()
    {
        DataView dw;
        openStaffCard(dw, QStringLiteral("secret"));
        if (QTest::currentTestFailed())
            return;
        dw.setFocus();
        QCOMPARE(dw.setColumn(QStringLiteral("登陆密码")), 1);
        auto *password = qobject_cast<QLineEdit *>(dw.editor());
        QVERIFY(password);
        QCOMPARE(password->text(), QString());
        QCOMPARE(password->placeholderText(), QStringLiteral("*********"));
        QCOMPARE(dw.getText(), QString());
        QAccessibleInterface *field = childNamed(QAccessible::queryAccessibleInterface(&dw), QStringLiteral("登陆密码"));
        QVERIFY(field);
        QVERIFY(!field->text(QAccessible::Value).contains(QStringLiteral("secret")));
        // The editor standing on the field: the mask still reads.
        QCOMPARE(field->object(), password);
        QCOMPARE(field->text(QAccessible::Description), QStringLiteral("*********"));

        QTest::keyClick(password, Qt::Key_Tab);
        QCOMPARE(dw.getColumnName(), QStringLiteral("权限"));
        QCOMPARE(dw.getItemString(1, QStringLiteral("登陆密码")), std::optional<QString>(QStringLiteral("secret")));

        QCOMPARE(dw.setColumn(QStringLiteral("登陆密码")), 1);
        password = qobject_cast<QLineEdit *>(dw.editor());
        typeText(password, QStringLiteral("n3w"));
        QCOMPARE(password->displayText().size(), 3);
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemString(1, QStringLiteral("登陆密码")), std::optional<QString>(QStringLiteral("n3w")));
        QCOMPARE(password->text(), QString());
        QCOMPARE(dw.shownText(1, QStringLiteral("登陆密码")), QStringLiteral("*********"));

        // No stored password: no mask either.
        QCOMPARE(dw.setItem(1, QStringLiteral("登陆密码"), Value()), 1);
        QCOMPARE(password->placeholderText(), QString());
    }
};

QTEST_MAIN(TestDataView)
#include "test_dataview.moc"
