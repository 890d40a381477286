// SPDX-License-Identifier: MIT
#pragma once

// Choosing from a data view's drop-down list as a user does (tests that link
// the data view). Header only.

#include "runtime/dataview/control/DataView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QTest>

namespace velmora::test {

// How the entry is taken once the list is open.
enum class PickBy { Click, Enter };

// Picks the entry showing `text` from the drop-down of `column` in the
// view's current row: into the cell, open the list, then a click on the
// entry, or the highlight moved onto it and Enter.
inline void pick(vr::DataView *dw, const QString &column, const QString &text, PickBy by = PickBy::Click)
{
    QCOMPARE(dw->setColumn(column), 1);
    auto *combo = qobject_cast<QComboBox *>(dw->editor());
    QVERIFY(combo);
    combo->setFocus();
    combo->showPopup();
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(column + QLatin1Char('=') + text));
    QAbstractItemView *list = combo->view();
    const QModelIndex entry = list->model()->index(index, 0);
    if (by == PickBy::Enter) {
        list->setCurrentIndex(entry);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    }
}

} // namespace velmora::test
