/*
 * Names scratch folders after the process that made them and removes those whose process no longer
 * exists. clearAllDead must look in the same parent each kind was made under: backup checks under
 * checkParent(), imports under the temporary folder.
 */
#include "data/Scratch.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace scratch {

const QString BackupCheckPrefix = QStringLiteral("tallyvo-check-");
const QString ImportPrefix = QStringLiteral("tallyvo-import-");

QString folderTemplate(const QString &parent, const QString &prefix)
{
    // For process 4321 and the import prefix this gives PARENT/tallyvo-import-4321-XXXXXX, where
    // QTemporaryDir fills in the Xs.
    return parent + QLatin1Char('/') + prefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

void clearDead(const QString &parent, const QString &prefix)
{
    const QFileInfoList dirs = QDir(parent).entryInfoList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : dirs) {
        // The pid is the text between the prefix and the next dash; a name without a number there
        // gives 0 and is skipped.
        const qint64 pid = d.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        // Signal 0 only tests the pid; only ESRCH counts as gone, so a folder of another user's
        // live process (EPERM) stays.
        if (pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH && d.isWritable())
            QDir(d.absoluteFilePath()).removeRecursively();
    }
}

QString checkParent()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
}

void clearAllDead()
{
    clearDead(checkParent(), BackupCheckPrefix);
    clearDead(QDir::tempPath(), ImportPrefix);
}

} // namespace scratch
