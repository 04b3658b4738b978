/*
 * Turns a failed file operation into a short Russian reason for the user. systemProblem maps a C
 * error number, while fileProblem first reads a Qt file device's own error and then falls back to
 * the state of the file and its folder on disk. Because the device error is looked at before the
 * disk, a full disk or a failed read or write is named even when the file itself exists.
 */
#include "data/FileProblem.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

QString systemProblem(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("НА ДИСКЕ НЕТ СВОБОДНОГО МЕСТА");
    case EACCES:
    case EPERM: return QStringLiteral("НЕТ ПРАВ ДОСТУПА");
    case EROFS: return QStringLiteral("ДИСК ТОЛЬКО ДЛЯ ЧТЕНИЯ");
    case EISDIR: return QStringLiteral("ЭТО ПАПКА, А НЕ ФАЙЛ");
    case ENOENT: return QStringLiteral("ФАЙЛА ИЛИ ПАПКИ НЕТ");
    case EIO: return QStringLiteral("ОШИБКА ЧТЕНИЯ ИЛИ ЗАПИСИ ДИСКА");
    case EFBIG: return QStringLiteral("ФАЙЛ БОЛЬШЕ, ЧЕМ СИСТЕМА РАЗРЕШАЕТ ЗАПИСАТЬ");
    // Any error number not listed above still shows its value, so the user can report it.
    default: return QStringLiteral("ОШИБКА ДИСКА (КОД %1)").arg(error);
    }
}

QString fileProblem(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    // A folder chosen in place of a file is named first, whatever error the device holds.
    if (info.isDir())
        return QStringLiteral("ЭТО ПАПКА, А НЕ ФАЙЛ");
    switch (file.error()) {
    case QFileDevice::ResourceError: return QStringLiteral("НА ДИСКЕ НЕТ СВОБОДНОГО МЕСТА");
    case QFileDevice::ReadError: return QStringLiteral("ФАЙЛ НЕ ЧИТАЕТСЯ (ОШИБКА ДИСКА)");
    case QFileDevice::WriteError: return QStringLiteral("ФАЙЛ НЕ ЗАПИСЫВАЕТСЯ (ОШИБКА ДИСКА)");
    default: break;
    }
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    // The file exists but could not be opened. A device opened for writing, or a file the account
    // cannot read, is taken as a matter of rights; otherwise the reason stays general.
    if (info.exists())
        return (file.openMode() & QIODevice::WriteOnly) || !info.isReadable() ? QStringLiteral("НЕТ ПРАВ ДОСТУПА К ФАЙЛУ")
                                                                              : QStringLiteral("ФАЙЛ НЕ ОТКРЫВАЕТСЯ");
    // From here on the file is missing, so its folder is judged: a missing folder is reported
    // before an unwritable one.
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("ПАПКИ «%1» НЕТ").arg(folder);
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("НЕТ ПРАВ НА ЗАПИСЬ В ПАПКУ «%1»").arg(folder);
    return QStringLiteral("ФАЙЛА НЕТ");
}
