// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

namespace vr {
class PictureControl;
}

// The background sheet: fills the frame's work area with the picture named
// by gs_back_pic, behind the work sheets; the picture is stretched to the
// sheet's size while gi_lht is 1 (the frame's value), else shown at its own
// size. It has no title bar and is disabled: it takes no keyboard or mouse
// input, and clicking it does nothing. The frame opens it once (laid over
// the whole work area) and resizes it with the work area.
class w_back : public vr::Window {
    Q_OBJECT
public:
    explicit w_back(QWidget *parent = nullptr);

    vr::PictureControl *pic_1;

protected:
    void onOpen() override;
    void onResize(int widthUnits, int heightUnits) override;

private:
    // pic_1 at 0, 0 with the sheet's own size.
    void fitPicture();
};
