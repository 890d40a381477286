// SPDX-License-Identifier: MIT
// One table of texts typed into the edit mask "###,###.00" (the product and
// trade fields' quantities and prices), run against every reader of the
// mask: vr::Format itself, the edit mask control, the data view's cell
// editor, and the list sheets' query on such a field. vr::Format is the one
// source of what the mask takes while typing and what the text is worth;
// the others must agree with it key for key.
#include "records/QueryFilter.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/value/Format.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using vr::Format;
using vr::Value;

namespace {

const QString kMask = QStringLiteral("###,###.00");

// The text a mask keeps of `typed` when it is typed key by key and every key
// the mask refuses is dropped, as Format::typing decides.
QString keptByFormat(const QString &typed)
{
    QString text;
    for (const QChar c : typed) {
        const QString next = text + c;
        if (Format::typing(next, kMask) != Format::Typing::Refused)
            text = next;
    }
    return text;
}

QString numberText(const std::optional<Value> &v)
{
    if (!v || !v->toDecimal())
        return QString();
    return v->toDecimal()->toString();
}

} // namespace

class TestMaskTyping : public QObject {
    Q_OBJECT

    void table();

private slots:
    void format_data() { table(); }
    void format();
    void editMask_data() { table(); }
    void editMask();
    void cellEditor_data() { table(); }
    void cellEditor();
    void query_data() { table(); }
    void query();
};

void TestMaskTyping::table()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // what the field holds after the keys
    QTest::addColumn<QString>("value"); // what it stores; empty: refused when accepted
    QTest::addColumn<QString>("query"); // the query on the field; empty: refused as no number
    QTest::newRow("seventh integer digit refused") << "12345678" << "123456" << "123456.00" << "商品数量=12345678";
    QTest::newRow("no sign in the mask") << "-5" << "5" << "5.00" << "商品数量=-5";
    QTest::newRow("grouped as the field writes it") << "1,234.5" << "1,234.5" << "1234.50" << "商品数量=1234.5";
    QTest::newRow("third place refused") << "1.234" << "1.23" << "1.23" << "商品数量=1.234";
    QTest::newRow("letters refused") << "12ab3.5x" << "123.5" << "123.50" << "";
    QTest::newRow("leading zeros are no places") << "0000123.40" << "0000123.40" << "123.40" << "商品数量=123.40";
    QTest::newRow("largest amount") << "999,999.99" << "999,999.99" << "999999.99" << "商品数量=999999.99";
    QTest::newRow("point alone is no value") << "." << "." << "" << "";
}

void TestMaskTyping::format()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, value);
    QCOMPARE(keptByFormat(typed), kept);
    QCOMPARE(numberText(Format::parseMasked(kept, kMask)), value);
    // The whole text reads only when no key of it was refused.
    QCOMPARE(Format::parseMasked(typed, kMask).has_value(), typed == kept && !value.isEmpty());
}

void TestMaskTyping::editMask()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, value);
    vr::EditMask em;
    em.setMask(kMask);
    em.show();
    velmora::test::typeText(&em, typed);
    QCOMPARE(em.text(), kept);
    QCOMPARE(numberText(em.value()), value);
}

void TestMaskTyping::cellEditor()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, value);
    vr::DataView dw;
    QCOMPARE(dw.setDataObject(QStringLiteral("dw_sale_manage")), 1);
    QCOMPARE(dw.insertRow(0), 1L);
    dw.resize(500, 200);
    dw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dw));
    QCOMPARE(dw.definition()->column(QStringLiteral("单价"))->edit.mask, kMask);
    QCOMPARE(dw.setColumn(QStringLiteral("单价")), 1);
    auto *edit = qobject_cast<QLineEdit *>(dw.editor());
    QVERIFY(edit);
    velmora::test::pressKey(edit, Qt::Key_A, Qt::ControlModifier);
    velmora::test::typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
    vr::MessageBoxScript script;
    script.acknowledgeNotices();
    if (value.isEmpty()) {
        QCOMPARE(dw.acceptText(), -1);
        QCOMPARE(script.texts().size(), 1);
    } else {
        QCOMPARE(dw.acceptText(), 1);
        QCOMPARE(dw.getItemNumber(1, QStringLiteral("单价"))->toString(), value);
    }
}

void TestMaskTyping::query()
{
    QFETCH(QString, typed);
    QFETCH(QString, query);
    const records::QueryFilter f = records::buildQueryFilter({QStringLiteral("商品数量"), true}, typed);
    QCOMPARE(f.expression, query);
    QCOMPARE(f.isValid(), !query.isEmpty());
}

QTEST_MAIN(TestMaskTyping)
#include "test_mask_typing.moc"
