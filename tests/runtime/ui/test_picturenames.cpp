// SPDX-License-Identifier: MIT
// Pictures name their controls for assistive tools, unless the window named
// the control itself.
#include "runtime/ui/PictureButton.h"
#include "runtime/ui/PictureControl.h"

#include <QTest>

class TestPictureNames : public QObject {
    Q_OBJECT
private slots:
    void pictureNamesItsControlUnlessNamedByCode();
};

void TestPictureNames::pictureNamesItsControlUnlessNamedByCode()
{
    vr::PictureButton button;
    button.setPictureName(QStringLiteral("image\\Open.bmp"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Open"));
    button.setPictureName(QStringLiteral("image/Close.bmp"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Close"));

    // A name given by code stays through resizes, enabling and new pictures.
    button.setAccessibleName(QStringLiteral("关闭"));
    button.resize(120, 40);
    button.setEnabled(false);
    button.setEnabled(true);
    button.setPictureName(QStringLiteral("image/Other.bmp"));
    QCOMPARE(button.accessibleName(), QStringLiteral("关闭"));

    vr::PictureControl picture;
    picture.setPictureName(QStringLiteral("IMAGE\\logo.bmp"));
    QCOMPARE(picture.accessibleName(), QStringLiteral("logo"));
    picture.setAccessibleName(QStringLiteral("标志"));
    picture.setPictureName(QStringLiteral("image/other.bmp"));
    QCOMPARE(picture.accessibleName(), QStringLiteral("标志"));
}

QTEST_MAIN(TestPictureNames)
#include "test_picturenames.moc"
