// SPDX-License-Identifier: MIT
#include "runtime/ui/DropDownListBox.h"

#include "runtime/ui/EditableDropDown.h"

#include <QLineEdit>

namespace vr {

// Puts a 1-based item interface over QComboBox's 0-based one, converting at each call. Selection
// events hang on activated, which Qt emits for user choices alone, so the setters here stay
// silent.
DropDownListBox::DropDownListBox(QWidget *parent) : QComboBox(parent), Control(this)
{
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int i) {
        emit selectionChanged(i + 1);
        raiseEvent(QStringLiteral("selectionchanged"));
    });
}

void DropDownListBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    keepTypedText(this);
}

int DropDownListBox::addItem(const QString &text)
{
    int at = count();
    if (m_sorted) {
        at = 0;
        // Stops at the first larger item, so equal texts keep insertion order: "B" into "a", "C"
        // lands at index 1 and returns 2.
        while (at < count() && QComboBox::itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    const bool keep = currentIndex() >= 0;
    const QString current = currentText();
    insertItem(at, text);
    // QComboBox selects the first item put into an empty list; this restores "nothing chosen".
    if (!keep && !isEditable())
        setCurrentIndex(-1);
    else if (isEditable())
        setEditText(current);
    return at + 1;
}

int DropDownListBox::reset()
{
    clear();
    return 1;
}

QString DropDownListBox::itemText(int index) const
{
    if (index < 1 || index > count())
        return QString();
    return QComboBox::itemText(index - 1);
}

int DropDownListBox::selectItem(const QString &text, int start)
{
    // The 1-based `start` equals the 0-based index of the next item: start 2 begins at item 3.
    for (int i = qMax(0, start); i < count(); ++i) {
        if (QComboBox::itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            return i + 1;
        }
    }
    return 0;
}

int DropDownListBox::selectItem(int index)
{
    if (index < 0 || index > count())
        return -1;
    // 0 becomes -1, Qt's "no selection".
    setCurrentIndex(index - 1);
    return index;
}

QString DropDownListBox::text() const
{
    return currentText();
}

void DropDownListBox::setText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // Exact, case-sensitive match; an unknown text clears the selection.
    const int i = findText(text);
    setCurrentIndex(i);
}

} // namespace vr
