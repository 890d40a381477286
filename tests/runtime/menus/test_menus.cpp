// SPDX-License-Identifier: MIT
#include "runtime/menus/NativeMenu.h"
#include <QTest>
class TestMenus : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestMenus)
#include "test_menus.moc"
