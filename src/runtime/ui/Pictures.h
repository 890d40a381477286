// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace vr {

// Pictures by the names the windows give them.
//
// Images stored with the program live in the Qt resources (":/image/...").
// A name is matched without regard to letter case or to the direction of the
// slash: "image\logo.bmp", "IMAGE/LOGO.BMP" and ":/image/logo.bmp" all find
// ":/image/logo.bmp". A name that is not stored is looked up as a file
// relative to the current directory.
//
// Stock pictures are names ending in "!" ("Custom039!"): served from a
// registry that is filled at start (the frame's icons, toolbar pictures).
// Their names are matched without regard to letter case too.

// The resource path (":/...") or file path that `name` resolves to; empty
// when there is none (also for stock names).
QString resolvePicturePath(const QString &name);

// The picture of `name` (stock or stored); a null pixmap when not found.
QPixmap picture(const QString &name);

bool isStockPictureName(const QString &name);
void registerStockPicture(const QString &name, const QPixmap &pixmap);
// Null pixmap when no picture is registered under `name`.
QPixmap stockPicture(const QString &name);
bool hasStockPicture(const QString &name);

// Gives `widget` the accessible name of the picture it shows (the file name
// without folder and suffix: "image\logo.bmp" -> "logo"), unless the widget
// was given a name of its own, which is kept.
void nameAfterPicture(QWidget *widget, const QString &pictureName);

} // namespace vr
