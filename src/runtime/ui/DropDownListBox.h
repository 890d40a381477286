// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QComboBox>

namespace vr {

// Drop-down list box (`ddlb_`). Items are numbered from 1. `text` is the
// chosen item's text (or what is typed, when editing is allowed). The user's
// choice raises `selectionchanged` (and the Qt signal selectionChanged with
// the 1-based index); choices made by code raise nothing.
class DropDownListBox : public QComboBox, public Control {
    Q_OBJECT
public:
    explicit DropDownListBox(QWidget *parent = nullptr);

    // Adds an item; its 1-based number (its place when the list is sorted).
    int addItem(const QString &text);
    int totalItems() const { return count(); }
    // Removes all items; 1.
    int reset();
    // Text of item `index` (1-based); empty when there is none.
    QString itemText(int index) const;
    // Selects the first item whose text begins with `text` (case-insensitive),
    // starting after item `start`; its number, 0 when none matches.
    int selectItem(const QString &text, int start = 0);
    // Selects item `index`; 0 selects nothing. The number, or -1 when out of range.
    int selectItem(int index);
    int selectedIndex() const { return currentIndex() + 1; }

    QString text() const;
    void setText(const QString &text);

    void setSorted(bool on) { m_sorted = on; }
    // Allows typing besides choosing; what is typed stays as typed
    // (vr::keepTypedText). It hides QComboBox's setEditable, which is not
    // virtual: make the box editable through this class.
    void setEditable(bool editable);

signals:
    void selectionChanged(int index);

private:
    bool m_sorted = false;
};

} // namespace vr
