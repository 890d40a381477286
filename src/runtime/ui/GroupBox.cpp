// SPDX-License-Identifier: MIT
#include "runtime/ui/GroupBox.h"

#include <QPainter>

namespace vr {

// Paints an etched frame with the caption set into its top edge. The frame is drawn first and the
// caption patch over it, so the frame line is interrupted where the text stands.
GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    // Drawn under the controls it frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = title().isEmpty() ? 0 : fm.height() / 2;
    // drawRect reaches one pixel past the width: 100 pixels wide, the first frame covers columns 0
    // to 98, the shifted one 1 to 99.
    const QRect r = rect().adjusted(0, top, -2, -2);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(r.translated(1, 1));
    if (title().isEmpty())
        return;
    const QRect text(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, title());
}

} // namespace vr
