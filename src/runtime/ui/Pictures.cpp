// SPDX-License-Identifier: MIT
#include "runtime/ui/Pictures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace vr {

namespace {

// Finds pictures by loosely written names. Names ending in "!" go to the stock registry, keyed in
// lower case; others are reduced by normalised to a key and looked up in an index of the program's
// resources, then as a file. The index and the registry are static objects made on first use.
QString normalised(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Removes the colon and the slash, so ":/image/Logo.bmp" ends up as "image/logo.bmp", the same
    // key as "image\logo.bmp".
    if (name.startsWith(QLatin1String(":/")))
        name.remove(0, 2);
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.toLower();
}

struct Index {
    bool built = false;
    QHash<QString, QString> byName;  // normalised relative path -> ":/path"
};

Index &index()
{
    static Index i;
    // The resources are walked once, at the first lookup; any registered later are not in the
    // index.
    if (!i.built) {
        i.built = true;
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Qt's own resources (":/qt-project.org/...") are of no interest.
            if (path.startsWith(QLatin1String(":/qt-project.org")))
                continue;
            i.byName.insert(normalised(path), path);
        }
    }
    return i;
}

QHash<QString, QPixmap> &stock()
{
    static QHash<QString, QPixmap> s;
    return s;
}

} // namespace

bool isStockPictureName(const QString &name)
{
    return name.endsWith(QLatin1Char('!'));
}

QString resolvePicturePath(const QString &name)
{
    if (name.isEmpty() || isStockPictureName(name))
        return QString();
    const QString key = normalised(name);
    const auto found = index().byName.constFind(key);
    if (found != index().byName.constEnd())
        return found.value();
    // Starts from the name as given, not from the key, because lower-casing could miss a file
    // where the file system tells letter case apart.
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(file))
        return file;
    return QString();
}

QPixmap picture(const QString &name)
{
    if (isStockPictureName(name))
        return stockPicture(name);
    const QString path = resolvePicturePath(name);
    if (path.isEmpty())
        return QPixmap();
    return QPixmap(path);
}

void registerStockPicture(const QString &name, const QPixmap &pixmap)
{
    stock().insert(name.toLower(), pixmap);
}

QPixmap stockPicture(const QString &name)
{
    // An unknown name yields a default-made, null pixmap.
    return stock().value(name.toLower());
}

bool hasStockPicture(const QString &name)
{
    return stock().contains(name.toLower());
}

void nameAfterPicture(QWidget *widget, const QString &pictureName)
{
    const QString current = widget->accessibleName();
    // A name that equals the stored vr_autoName was set here for an earlier picture and may be
    // replaced; a different one was given by someone else and stays.
    if (!current.isEmpty() && current != widget->property("vr_autoName").toString())
        return;
    QString base = pictureName;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString autoName = QFileInfo(base).completeBaseName();
    widget->setAccessibleName(autoName);
    widget->setProperty("vr_autoName", autoName);
}

} // namespace vr
