// SPDX-License-Identifier: MIT
#include "runtime/ui/PictureControl.h"

#include "runtime/ui/Pictures.h"

#include <QFileInfo>
#include <QMouseEvent>

namespace vr {

// Shows a named picture in a label and turns presses of the left mouse button into control events.
PictureControl::PictureControl(QWidget *parent) : QLabel(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool PictureControl::setPictureName(const QString &name)
{
    m_name = name;
    const QPixmap pix = vr::picture(name);
    setPixmap(pix);
    // Runs for a missing picture as well, so the control is still named after it.
    nameAfterPicture(this, name);
    return !pix.isNull();
}

void PictureControl::setOriginalSize(bool on)
{
    m_originalSize = on;
    setScaledContents(!on);
}

void PictureControl::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        raiseEvent(QStringLiteral("clicked"));
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    // Qt delivers the second press of a double click here, so one double click raises clicked
    // first and then doubleclicked.
    if (event->button() == Qt::LeftButton)
        raiseEvent(QStringLiteral("doubleclicked"));
}

} // namespace vr
