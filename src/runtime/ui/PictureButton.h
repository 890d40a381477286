// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/CommandButton.h"

namespace vr {

// Picture button (`pb_`): a command button with a picture (by name, see
// Pictures.h) beside or instead of its text. Its accessible name is its
// text, else the picture's file name without folder and suffix.
class PictureButton : public CommandButton {
    Q_OBJECT
public:
    explicit PictureButton(const QString &text = QString(), QWidget *parent = nullptr);

    bool setPictureName(const QString &name);
    const QString &pictureName() const { return m_picture; }
    // True (the default): the picture at its own size; false: stretched over
    // the button, 3 pixels clear of each edge. The text stays either way.
    void setOriginalSize(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QString m_picture;
    bool m_originalSize = true;
};

} // namespace vr
