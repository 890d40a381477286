// SPDX-License-Identifier: MIT
#include "runtime/gdi/Gdi.h"
#include <QTest>
class TestGdi : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestGdi)
#include "test_gdi.moc"
