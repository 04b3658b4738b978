/*
 * Converts between picture references kept in records and real paths: storedName and reference
 * name a copied file, resolve turns a reference back into a path.
 */
#include "platform/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    // For kod 12 and "C:\docs\sign.png" this gives "12sign.png"; a path with no separator is
    // prefixed whole.
    return QString::number(kod) + name;
}

QString reference(const QString &storedName)
{
    return ReferencePrefix + storedName;
}

QString resolve(const QString &workingDir, const QString &ref)
{
    if (ref.trimmed().isEmpty())
        return {};
    QString rel = ref;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes and runs of slashes collapse, so a prefixed "12sign.png" resolves
    // to workingDir/img/12sign.png once cleanPath drops the "./".
    rel.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
    if (QDir::isAbsolutePath(rel))
        return QDir::cleanPath(rel);
    return QDir::cleanPath(QDir(workingDir).filePath(rel));
}

} // namespace pictures
