// SPDX-License-Identifier: MIT
#include "app/w_back.h"

#include "globals/globals.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/PictureControl.h"

#include <QProxyStyle>

namespace {

// The sheet is disabled, and a disabled picture would be drawn greyed out;
// the background keeps its colours.
class UndimmedPictureStyle : public QProxyStyle {
public:
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override
    {
        if (mode == QIcon::Disabled)
            return pixmap;
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    }
};

} // namespace

w_back::w_back(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_back"));
    setWindowType(vr::WindowType::Child);
    setDesignSize(2971, 2048);
    setResizable(true);
    setBoxes(false, false, false);
    setEnabled(false);

    pic_1 = vr::makeControl<vr::PictureControl>(this, {.name = "pic_1", .at = {0, 0, 2917, 2008}});
    auto *style = new UndimmedPictureStyle;
    style->setParent(pic_1);
    pic_1->setStyle(style);
}

void w_back::fitPicture()
{
    // The sheet's own size, not the size an event reports.
    pic_1->setGeometry(0, 0, width(), height());
}

void w_back::onOpen()
{
    setUpdatesEnabled(false);
    pic_1->setPictureName(gs_back_pic);
    fitPicture();
    // gi_lht 1, as the frame sets it, stretches the picture to the sheet;
    // any other value shows it at its own size.
    pic_1->setOriginalSize(gi_lht != 1);
    setUpdatesEnabled(true);
    // The sheet's frame takes no input either: a click on the background
    // must not make it the active sheet.
    if (host() != this)
        host()->setEnabled(false);
}

void w_back::onResize(int, int)
{
    setUpdatesEnabled(false);
    fitPicture();
    setUpdatesEnabled(true);
}
