// SPDX-License-Identifier: MIT
#include "runtime/ui/PictureButton.h"

#include "runtime/ui/Pictures.h"

#include <QFileInfo>
#include <QIcon>

namespace vr {

// Shows a named picture as the button's icon. Changes of name or scaling go through refresh, which
// looks the picture up again by m_picture.
PictureButton::PictureButton(const QString &text, QWidget *parent) : CommandButton(text, parent)
{
}

bool PictureButton::setPictureName(const QString &name)
{
    m_picture = name;
    refresh();
    return !vr::picture(name).isNull();
}

void PictureButton::setOriginalSize(bool on)
{
    m_originalSize = on;
    refresh();
}

void PictureButton::resizeEvent(QResizeEvent *event)
{
    CommandButton::resizeEvent(event);
    // Only a stretched icon depends on the button's size.
    if (!m_originalSize)
        refresh();
}

void PictureButton::refresh()
{
    const QPixmap pix = vr::picture(m_picture);
    QIcon icon(pix);
    setIcon(icon);
    if (!pix.isNull())
        setIconSize(m_originalSize ? pix.size() : size() - QSize(6, 6));
    if (text().isEmpty() && !m_picture.isEmpty())
        nameAfterPicture(this, m_picture);
}

} // namespace vr
