// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"

#include <QLabel>

namespace vr {

// Picture (`p_`): shows a picture by name (see Pictures.h), at its own size
// or stretched over the control. Its accessible name is the picture's file
// name without folder and suffix, unless set otherwise.
class PictureControl : public QLabel, public Control {
    Q_OBJECT
public:
    explicit PictureControl(QWidget *parent = nullptr);

    // False when the picture is not found (the control then stays empty).
    bool setPictureName(const QString &name);
    const QString &pictureName() const { return m_name; }
    void setOriginalSize(bool on);
    bool isOriginalSize() const { return m_originalSize; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_name;
    bool m_originalSize = true;
};

} // namespace vr
