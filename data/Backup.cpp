#include "data/Backup.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

namespace backup {

namespace {

const QString Suffix = QStringLiteral(".fbk");

// Rows of every table of a database.
QMap<QString, qint64> rowCounts(const QString &database)
{
    fb::Connection c;
    c.attach(database, DatabaseUser, DatabasePassword);
    QMap<QString, qint64> counts;
    {
        fb::Transaction tr(c);
        tr.start();
        QStringList tables;
        {
            fb::Statement s(tr);
            s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0)=0 and "
                                     "RDB$VIEW_BLR is null"));
            s.execute();
            while (s.fetch())
                tables << s.value(0).toString();
        }
        for (const QString &t : tables) {
            fb::Statement s(tr);
            s.prepare(QStringLiteral("select count(*) from %1").arg(t)); // dialect 1: names of ours, unquoted
            s.execute();
            if (s.fetch())
                counts.insert(t, s.value(0).toLongLong());
        }
        tr.commit();
    }
    c.detach();
    return counts;
}

QString plain(const fb::Error &e)
{
    return e.message().trimmed();
}

} // namespace

qint64 make(const QString &database, const QString &file, const Progress &progress)
{
    if (QFileInfo::exists(file))
        throw Error(QStringLiteral("ФАЙЛ %1 УЖЕ СУЩЕСТВУЕТ: КОПИЯ НЕ ЗАПИСАНА ПОВЕРХ НЕГО. УКАЖИТЕ ДРУГОЕ ИМЯ.").arg(file));
    const QFileInfo target(file);
    if (!fb::onServer(database) && (!target.absoluteDir().exists() || !QFileInfo(target.absolutePath()).isWritable()))
        throw Error(QStringLiteral("В ПАПКУ %1 НЕЛЬЗЯ ЗАПИСАТЬ РЕЗЕРВНУЮ КОПИЮ: ПРОВЕРЬТЕ, ЧТО ОНА ЕСТЬ И ДОСТУПНА ДЛЯ ЗАПИСИ.")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    // Other users may store rows while the copy is made: the copy holds the books of one
    // moment, so each table must match its count before or after that moment.
    QMap<QString, qint64> before;
    try {
        before = rowCounts(database);
        fb::backupDatabase(database, file, DatabaseUser, DatabasePassword, progress);
    } catch (const fb::Error &e) {
        QFile::remove(file);
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА: %1").arg(plain(e)));
    }
    // the copy is good only when a database made from it holds every row
    // the check database is read once and thrown away: memory-backed storage, where there is
    // one, spares the disk the synchronous writes of a full restore
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir scratch(QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory + QStringLiteral("/tallyvo-check-XXXXXX")
                                                                                       : QString());
    const QString server = fb::onServer(database) ? database.left(database.indexOf(QLatin1Char(':')) + 1) : QString();
    const QString check = server.isEmpty() ? scratch.filePath(QStringLiteral("check.gdb")) : server + file + QStringLiteral(".check");
    qint64 rows = 0;
    try {
        fb::restoreDatabase(file, check, DatabaseUser, DatabasePassword, progress, true);
        const QMap<QString, qint64> original = rowCounts(database);
        const QMap<QString, qint64> copy = rowCounts(check);
        for (auto it = original.begin(); it != original.end(); ++it) {
            const qint64 inCopy = copy.value(it.key(), -1);
            if (inCopy != it.value() && inCopy != before.value(it.key(), -1))
                throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕВЕРНА: В ТАБЛИЦЕ %1 %2 СТРОК, В КОПИИ %3.")
                                .arg(it.key())
                                .arg(it.value())
                                .arg(copy.value(it.key(), 0)));
            rows += it.value();
        }
    } catch (const fb::Error &e) {
        QFile::remove(file);
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ ПРОШЛА ПРОВЕРКУ: %1").arg(plain(e)));
    } catch (const Error &) {
        QFile::remove(file);
        throw;
    }
    if (!server.isEmpty()) {
        // the check database on a server is dropped again
        try {
            fb::Connection c;
            c.attach(check, DatabaseUser, DatabasePassword);
            c.drop();
        } catch (const fb::Error &) {
        }
    }
    return rows;
}

void restore(const QString &file, const QString &dir, const Progress &progress)
{
    if (!QFileInfo(file).isFile())
        throw Error(QStringLiteral("ФАЙЛ РЕЗЕРВНОЙ КОПИИ %1 НЕ НАЙДЕН.").arg(QDir::toNativeSeparators(file)));
    const QString database = DataModule::databasePathFor(dir);
    if (QFileInfo::exists(database))
        throw Error(QStringLiteral("В ПАПКЕ %1 УЖЕ ЕСТЬ БАЗА ДАННЫХ: ОНА НЕ БУДЕТ ЗАМЕНЕНА. УКАЖИТЕ ПУСТУЮ ПАПКУ.")
                        .arg(QDir::toNativeSeparators(dir)));
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable())
        throw Error(QStringLiteral("В ПАПКУ %1 НЕЛЬЗЯ ЗАПИСАТЬ БАЗУ ДАННЫХ.").arg(QDir::toNativeSeparators(dir)));
    try {
        fb::restoreDatabase(file, database, DatabaseUser, DatabasePassword, progress);
    } catch (const fb::Error &e) {
        QFile::remove(database);
        throw Error(QStringLiteral("БАЗА ДАННЫХ НЕ ВОССТАНОВЛЕНА ИЗ %1: %2").arg(QDir::toNativeSeparators(file), plain(e)));
    }
}

QString folder(const QString &workingDir)
{
    return QDir(workingDir).filePath(QStringLiteral("backup"));
}

QDateTime lastGood(const QString &workingDir)
{
    const QFileInfoList files = QDir(folder(workingDir)).entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QDateTime() : files.last().lastModified();
}

QString automatic(const QString &workingDir, const QString &database, const QDateTime &now, const Progress &progress)
{
    QDir dir(folder(workingDir));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        throw Error(QStringLiteral("НЕ УДАЛОСЬ СОЗДАТЬ ПАПКУ %1 ДЛЯ РЕЗЕРВНЫХ КОПИЙ.").arg(QDir::toNativeSeparators(dir.path())));
    // written under a working name and renamed once checked: the folder holds good copies only
    const QString name = QStringLiteral("KVORA-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + Suffix;
    const QString working = dir.filePath(name + QStringLiteral(".part"));
    QFile::remove(working);
    make(database, working, progress);
    const QString final = dir.filePath(name);
    QFile::remove(final);
    if (!QFile::rename(working, final)) {
        QFile::remove(working);
        throw Error(QStringLiteral("НЕ УДАЛОСЬ СОХРАНИТЬ РЕЗЕРВНУЮ КОПИЮ %1.").arg(QDir::toNativeSeparators(final)));
    }
    const QFileInfoList all = dir.entryInfoList({QStringLiteral("KVORA-*") + Suffix}, QDir::Files, QDir::Name);
    for (int i = 0; i + Kept < all.size(); ++i)
        QFile::remove(all[i].absoluteFilePath());
    return final;
}

} // namespace backup
