// SPDX-License-Identifier: MIT
#include "runtime/ui/StaticText.h"

namespace vr {

// Pushes a label's text into another widget's accessible name: labelFor() stores that widget and
// copies the current text, and setText() repeats the copy on each change.
StaticText::StaticText(const QString &text, QWidget *parent) : QLabel(text, parent), Control(this)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void StaticText::setText(const QString &text)
{
    QLabel::setText(text);
    if (m_edit)
        m_edit->setAccessibleName(text);
}

void StaticText::labelFor(QWidget *edit)
{
    m_edit = edit;
    setBuddy(edit);
    if (edit)
        edit->setAccessibleName(text());
}

} // namespace vr
