/*
 * Keeps picture files in the img folder under the working directory and turns them into the
 * references records store, and back again. store copies a chosen file under the name storedName
 * builds and returns its reference. resolve turns a reference written with either separator into a
 * file path, which removeFile deletes.
 */
#include "data/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace pictures {

const QString ReferencePrefix = QStringLiteral(".\\\\img\\");

QString folder(const QString &workingDir)
{
    return QDir(workingDir).filePath(QStringLiteral("img"));
}

QString storedName(int kod, const QString &chosenPath)
{
    // the file's own name is what follows the last separator of either kind
    QString name = chosenPath;
    // Both separators are searched so Windows and Unix paths alike lose their folders: 12 and
    // C:\scans\sign.png give 12sign.png; a bare name has cut -1 and is kept whole.
    const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    return QString::number(kod) + name;
}

QString reference(const QString &storedName)
{
    return ReferencePrefix + storedName;
}

QString resolve(const QString &workingDir, const QString &ref)
{
    // A blank reference resolves to an empty path, which removeFile takes as nothing to delete.
    if (ref.trimmed().isEmpty())
        return {};
    QString rel = ref;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes and runs of them collapse, so .\\img\1stamp.png reads
    // ./img/1stamp.png, which is relative and is cleaned to <workingDir>/img/1stamp.png.
    rel.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
    if (QDir::isAbsolutePath(rel))
        return QDir::cleanPath(rel);
    return QDir::cleanPath(QDir(workingDir).filePath(rel));
}

QString dialogFilter()
{
    const QStringList types = {QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                               QStringLiteral("bmp"), QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf"),
                               QStringLiteral("tif"), QStringLiteral("tiff")};
    QStringList all, each;
    for (const QString &t : types) {
        all << QStringLiteral("*.") + t;
        each << QStringLiteral("%1 (*.%2)").arg(t.toUpper(), t);
    }
    return QStringLiteral("Все рисунки (%1);;%2").arg(all.join(QLatin1Char(' ')), each.join(QStringLiteral(";;")));
}

QString store(const QString &workingDir, int kod, const QString &chosenPath)
{
    const QString name = storedName(kod, chosenPath);
    const QString dir = folder(workingDir);
    QDir().mkpath(dir);
    const QString target = QDir(dir).filePath(name);
    // A file chosen from the picture folder under its stored name is its own target, so it is
    // neither removed nor copied.
    if (QFileInfo(chosenPath).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an older picture of the same name goes first.
        QFile::remove(target);
        if (!QFile::copy(chosenPath, target))
            throw std::runtime_error(QStringLiteral("НЕ УДАЛОСЬ СКОПИРОВАТЬ ИЗОБРАЖЕНИЕ %1 В ПАПКУ %2.")
                                         .arg(QDir::toNativeSeparators(chosenPath), QDir::toNativeSeparators(dir))
                                         .toStdString());
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return reference(name);
}

void removeFile(const QString &workingDir, const QString &ref)
{
    const QString path = resolve(workingDir, ref);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace pictures
