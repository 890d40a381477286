// SPDX-License-Identifier: MIT
// A window that is closing takes no more input from its controls.
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/SingleLineEdit.h"
#include "runtime/ui/Window.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class TestClosing : public QObject {
    Q_OBJECT
private slots:
    void closingWindowRaisesNoControlEvents();
};

void TestClosing::closingWindowRaisesNoControlEvents()
{
    QPointer<vr::Window> w = new vr::Window;
    auto *edit = new vr::SingleLineEdit(w);
    auto *other = new vr::SingleLineEdit(w);
    auto *button = new vr::CommandButton(QStringLiteral("OK"), w);
    edit->setTabIndex(10);
    other->setTabIndex(20);
    button->setTabIndex(30);
    int modified = 0;
    int clicked = 0;
    edit->on(QStringLiteral("modified"), [&] { ++modified; });
    button->on(QStringLiteral("clicked"), [&] { ++clicked; });
    vr::open(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // While open, both events run.
    velmora::test::typeText(edit, QStringLiteral("12"));
    velmora::test::pressKey(edit, Qt::Key_Return);
    button->click();
    QCOMPARE(modified, 1);
    QCOMPARE(clicked, 1);

    // A change left pending when the window closes does not run `modified`
    // on the focus loss of the close, and a button pressed after the close
    // does nothing.
    velmora::test::typeText(edit, QStringLiteral("3"));
    QVERIFY(w->closeWindow());
    button->click();
    QCOMPARE(modified, 1);
    QCOMPARE(clicked, 1);
    delete w.data();
}

QTEST_MAIN(TestClosing)
#include "test_closing.moc"
