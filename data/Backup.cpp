#include "data/Backup.h"

#include "data/DataModule.h"
#include "data/PictureArchive.h"
#include "data/Pictures.h"
#include "data/Scratch.h"
#include "data/ServerLogin.h"
#include "data/fb/fb.h"

#include "data/FileProblem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

const QString Suffix = QStringLiteral(".fbk");
const QString SumSuffix = QStringLiteral(".sha256");

// The program's own copies: KVORA-2026-12-13-181500.fbk; a copy named by hand is no part of
// the history.
bool ownName(const QString &name)
{
    static const QRegularExpression own(QStringLiteral("^KVORA-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.fbk$"));
    return own.match(name).hasMatch();
}

QStringList ownCopies(const QDir &dir)
{
    QStringList out;
    for (const QString &n : dir.entryList({QStringLiteral("KVORA-*") + Suffix}, QDir::Files, QDir::Name))
        if (ownName(n))
            out << n;
    return out;
}

// Files made meanwhile are this account's alone (the process's mask, restored after).
class KeptPrivate {
public:
    KeptPrivate() : m_old(::umask(077)) {}
    ~KeptPrivate() { ::umask(m_old); }
    KeptPrivate(const KeptPrivate &) = delete;
    KeptPrivate &operator=(const KeptPrivate &) = delete;

private:
    mode_t m_old;
};

// Gives a file or folder the group (and, where this account may, the owner) of a model and
// its permission bits of the mask; nothing when the model cannot be read (a server's file).
void permissionsOf(const QString &model, const QString &path, mode_t bits)
{
    struct stat m;
    if (::stat(QFile::encodeName(model).constData(), &m) != 0)
        return;
    const QByteArray p = QFile::encodeName(path);
    if (::chown(p.constData(), ::geteuid() == 0 ? m.st_uid : uid_t(-1), m.st_gid) != 0)
        (void)::chown(p.constData(), uid_t(-1), m.st_gid);
    ::chmod(p.constData(), m.st_mode & bits);
}

// A file of a copy is as open as the database it copies.
void likeTheDatabase(const QString &file, const QString &database)
{
    permissionsOf(database, file, 0666);
}

// The copies' folder is made as the firm's folder is: a folder a group of bookkeepers shares
// stays writable by the group, and new files keep its group.
void likeTheFirmFolder(const QString &folder, const QString &firm)
{
    permissionsOf(firm, folder, 07777);
}

// The SHA-256 of a file in hexadecimal; empty when it cannot be read whole.
QByteArray sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        return {};
    return hash.result().toHex();
}

// The checksum beside a copy, in the form sha256sum reads ("HEX  NAME"), written whole.
void writeSum(const QString &file)
{
    const QByteArray hex = sha256Of(file);
    QSaveFile f(file + SumSuffix);
    const QByteArray line = hex + "  " + QFileInfo(file).fileName().toUtf8() + "\n";
    if (hex.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(line) != line.size() || !f.flush() || !f.commit())
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ %1 СОХРАНЕНА, НО ЕЕ КОНТРОЛЬНАЯ СУММА НЕ ЗАПИСАНА: %2.")
                        .arg(QDir::toNativeSeparators(file), fileProblem(f, file + SumSuffix)));
}

// Whether a copy is the one that was made: false when it has no checksum (made before
// checksums were kept); Error naming the file when it was changed or cannot be read.
bool verify(const QString &file, const QString &what)
{
    QFile sum(file + SumSuffix);
    if (!sum.exists())
        return false;
    const QByteArray expected = sum.open(QIODevice::ReadOnly) ? sum.readAll().trimmed().split(' ').value(0).toLower() : QByteArray();
    const QByteArray actual = sha256Of(file);
    if (actual.isEmpty())
        throw Error(QStringLiteral("%1 %2 НЕ ЧИТАЕТСЯ ЦЕЛИКОМ: НИЧЕГО НЕ ВОССТАНОВЛЕНО. ВОЗЬМИТЕ ДРУГУЮ КОПИЮ.")
                        .arg(what, QDir::toNativeSeparators(file)));
    if (expected != actual)
        throw Error(QStringLiteral("%1 %2 ИЗМЕНЕНА ПОСЛЕ ТОГО, КАК БЫЛА СДЕЛАНА (КОНТРОЛЬНАЯ СУММА НЕ СОВПАДАЕТ): ОНА НЕ "
                                   "ВОССТАНАВЛИВАЕТСЯ, НИЧЕГО НЕ ИЗМЕНЕНО. ВОЗЬМИТЕ ДРУГУЮ КОПИЮ.")
                        .arg(what, QDir::toNativeSeparators(file)));
    return true;
}

// Rows of every table of a database.
QMap<QString, qint64> rowCounts(const QString &database)
{
    fb::Connection c;
    serverlogin::attach(c, database);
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

// A message names a file as the user knows it, never by the working name it has while written.
QString asKnown(QString message, const QString &working, const QString &known)
{
    return message.replace(QDir::toNativeSeparators(working), QDir::toNativeSeparators(known)).replace(working, known);
}

// The embedded engine's restore talks to the console itself when a backup ends too early
// (it asks for the next volume and reads the answer from the terminal). While a restore
// runs, the console is a file of ours: nothing is asked of the user, and what the engine
// wrote there is read afterwards.
class Console {
public:
    Console()
    {
        if (!m_file.open())
            return;
        fflush(stdout);
        fflush(stderr);
        m_in = ::dup(0);
        m_out = ::dup(1);
        m_err = ::dup(2);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::close(devNull);
        }
        ::dup2(m_file.handle(), 1);
        ::dup2(m_file.handle(), 2);
    }
    ~Console() { restore(); }
    // What the engine wrote to the console.
    QString said()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_out < 0)
            return;
        fflush(stdout);
        fflush(stderr);
        for (auto [saved, fd] : {std::pair{m_in, 0}, std::pair{m_out, 1}, std::pair{m_err, 2}}) {
            if (saved >= 0) {
                ::dup2(saved, fd);
                ::close(saved);
            }
        }
        m_in = m_out = m_err = -1;
    }
    QTemporaryFile m_file;
    int m_in = -1, m_out = -1, m_err = -1;
};

// Whether the engine's own words tell that a restore did not read the whole backup.
bool restoreFailed(const QString &said)
{
    // the engine's own lines only: a warning of the toolkit or the desktop printed meanwhile
    // (at the backup on exit the window still lives) may hold "error" and means nothing here
    for (const QString &line : said.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (l.startsWith(QLatin1String("gbak:"))
            && (l.contains(QLatin1String("ERROR")) || l.contains(QLatin1String("incomplete"), Qt::CaseInsensitive)))
            return true;
        // its questions, when it waits for another volume that will never come
        if (l.startsWith(QLatin1String("Press return")) || l.startsWith(QLatin1String("Done with volume")))
            return true;
    }
    return false;
}

// The stored names of the pictures the books refer to.
QStringList namedPictures(const QString &database)
{
    QStringList names;
    fb::Connection c;
    serverlogin::attach(c, database);
    {
        fb::Transaction tr(c);
        tr.start();
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select PODPECH from REKVIZITY union select IMGPREDL from REKVIZITY union select ROOT from CLIENTS "
                                 "union select ROOT from NOMENKLOTURA union select ROOT from DETAILDOCS"));
        s.execute();
        while (s.fetch()) {
            const QString ref = s.value(0).toString().trimmed();
            if (ref.isEmpty())
                continue;
            // the stored name after the last separator of the reference, whichever it is
            const int cut = std::max(ref.lastIndexOf(QLatin1Char('\\')), ref.lastIndexOf(QLatin1Char('/')));
            names << ref.mid(cut + 1);
        }
        s.closeCursor();
        tr.commit();
    }
    c.detach();
    return names;
}

// The engine makes a server's backup only for the server's administrators: an ordinary
// account is told who makes them, instead of the engine's words after a wait.
void refuseWithoutAdministratorsRights(const QString &database)
{
    if (!fb::onServer(database))
        return;
    fb::Connection c;
    serverlogin::attach(c, database);
    if (serverlogin::administers(c))
        return;
    throw Error(QStringLiteral("РЕЗЕРВНУЮ КОПИЮ БАЗЫ НА СЕРВЕРЕ ДЕЛАЕТ АДМИНИСТРАТОР СЕРВЕРА (КОПИИ СЕРВЕРА ДЕЛАЮТСЯ КАЖДУЮ "
                               "НОЧЬ); ВАШЕЙ УЧЕТНОЙ ЗАПИСИ СЕРВЕР КОПИЮ НЕ ДАЕТ. БАЗА ДАННЫХ НЕ ИЗМЕНЕНА."));
}

} // namespace

qint64 make(const QString &database, const QString &file, const Progress &progress, const QString &pictureFolder)
{
    const QString archive = picturearchive::nameFor(file);
    for (const QString &taken : {file, archive})
        if (QFileInfo::exists(taken))
            throw Error(QStringLiteral("ФАЙЛ %1 УЖЕ СУЩЕСТВУЕТ: КОПИЯ НЕ ЗАПИСАНА ПОВЕРХ НЕГО. УКАЖИТЕ ДРУГОЕ ИМЯ.").arg(taken));
    const QFileInfo target(file);
    if (!target.absoluteDir().exists() || !QFileInfo(target.absolutePath()).isWritable())
        throw Error(QStringLiteral("В ПАПКУ %1 НЕЛЬЗЯ ЗАПИСАТЬ РЕЗЕРВНУЮ КОПИЮ: ПРОВЕРЬТЕ, ЧТО ОНА ЕСТЬ И ДОСТУПНА ДЛЯ ЗАПИСИ.")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    // The books are no more open to other accounts in a copy than in the database: every file
    // of the copy is made for this account alone and then given the database's permissions.
    const KeptPrivate privately;
    // Written under a working name and given the asked one only once checked, so that no
    // file of that name is ever half a copy; what an earlier killed run left goes first.
    const QString working = file + QStringLiteral(".part");
    QFile::remove(working);
    // Other users may store rows while the copy is made: the copy holds the books of one
    // moment, so each table must match its count before or after that moment.
    QMap<QString, qint64> before;
    try {
        refuseWithoutAdministratorsRights(database);
        before = rowCounts(database);
        const serverlogin::Login login = serverlogin::forDatabase(database);
        fb::backupDatabase(database, working, login.user, login.password, progress);
    } catch (const fb::Error &e) {
        QFile::remove(working);
        if (e.isDiskFull())
            throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА: НА ДИСКЕ %1 НЕТ СВОБОДНОГО МЕСТА ДЛЯ НЕЕ. БАЗА ДАННЫХ НЕ "
                                       "ИЗМЕНЕНА; ОСВОБОДИТЕ МЕСТО ИЛИ УКАЖИТЕ ДРУГУЮ ПАПКУ.")
                            .arg(QDir::toNativeSeparators(target.absolutePath())));
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА: %1").arg(asKnown(plain(e), working, file)));
    }
    // the copy is good only when a database made from it holds every row
    // the check database is read once and thrown away: memory-backed storage, where there is
    // one, spares the disk the synchronous writes of a full restore
    const QString scratchParent = scratch::checkParent();
    scratch::clearDead(scratchParent, scratch::BackupCheckPrefix);
    QTemporaryDir scratch(scratch::folderTemplate(scratchParent, scratch::BackupCheckPrefix));
    // the copy lies on this workstation, a server's too: the embedded engine checks it here
    const QString check = scratch.filePath(QStringLiteral("check.gdb"));
    qint64 rows = 0;
    try {
        Console console;
        fb::restoreDatabase(working, check, DatabaseUser, DatabasePassword, progress, true);
        if (restoreFailed(console.said()))
            throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ ПРОШЛА ПРОВЕРКУ: ИЗ НЕЕ НЕ ЧИТАЕТСЯ БАЗА ДАННЫХ."));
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
        QFile::remove(working);
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ ПРОШЛА ПРОВЕРКУ: %1").arg(plain(e)));
    } catch (const Error &) {
        QFile::remove(working);
        throw;
    }
    // the pictures beside it, checked in the same way
    const QString workingArchive = archive + QStringLiteral(".part");
    int pictureCount = 0;
    if (!pictureFolder.isEmpty()) {
        try {
            pictureCount = picturearchive::write(pictureFolder, workingArchive);
        } catch (const Failure &e) {
            QFile::remove(working);
            throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА: ") + asKnown(e.message(), workingArchive, archive));
        }
    }
    if (QFileInfo::exists(file) || !QFile::rename(working, file)) {
        QFile::remove(working);
        QFile::remove(workingArchive);
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ ПРОВЕРЕНА, НО НЕ СОХРАНЕНА ПОД ИМЕНЕМ %1.").arg(QDir::toNativeSeparators(file)));
    }
    // the copy and its pictures go together: a copy whose pictures could not be named is
    // taken back, and the message says which of the two failed
    if (pictureCount > 0 && (QFileInfo::exists(archive) || !QFile::rename(workingArchive, archive))) {
        QFile::remove(workingArchive);
        QFile::remove(file);
        throw Error(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ НЕ СОХРАНЕНА: ЕЕ РИСУНКИ НЕ ЗАПИСАЛИСЬ ПОД ИМЕНЕМ %1, А КОПИЯ БЕЗ РИСУНКОВ "
                                   "НЕПОЛНА.")
                        .arg(QDir::toNativeSeparators(archive)));
    }
    // checksums, once the copy is checked: a copy changed later is refused at restore
    writeSum(file);
    if (pictureCount > 0)
        writeSum(archive);
    for (const QString &f : {file, file + SumSuffix, archive, archive + SumSuffix})
        if (QFileInfo::exists(f))
            likeTheDatabase(f, database);
    return rows;
}

QStringList restore(const QString &file, const QString &dir, const Progress &progress, QString *note)
{
    if (!QFileInfo(file).isFile())
        throw Error(QStringLiteral("ФАЙЛ РЕЗЕРВНОЙ КОПИИ %1 НЕ НАЙДЕН.").arg(QDir::toNativeSeparators(file)));
    // a copy is the one that was made, or it is not restored; its pictures likewise
    const QString pictureArchive = picturearchive::nameFor(file);
    const bool verified = verify(file, QStringLiteral("РЕЗЕРВНАЯ КОПИЯ"));
    if (QFileInfo::exists(pictureArchive))
        verify(pictureArchive, QStringLiteral("АРХИВ РИСУНКОВ КОПИИ"));
    if (note)
        *note = verified ? QString()
                         : QStringLiteral("У КОПИИ %1 НЕТ КОНТРОЛЬНОЙ СУММЫ (ОНА СДЕЛАНА ПРЕЖНЕЙ ВЕРСИЕЙ ПРОГРАММЫ ИЛИ ВРУЧНУЮ): "
                                          "ЕЕ НЕИЗМЕННОСТЬ НЕ ПРОВЕРЕНА.")
                               .arg(QDir::toNativeSeparators(file));
    const QString database = DataModule::databasePathFor(dir);
    if (QFileInfo::exists(database))
        throw Error(QStringLiteral("В ПАПКЕ %1 УЖЕ ЕСТЬ БАЗА ДАННЫХ: ОНА НЕ БУДЕТ ЗАМЕНЕНА. УКАЖИТЕ ПУСТУЮ ПАПКУ.")
                        .arg(QDir::toNativeSeparators(dir)));
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable())
        throw Error(QStringLiteral("В ПАПКУ %1 НЕЛЬЗЯ ЗАПИСАТЬ БАЗУ ДАННЫХ.").arg(QDir::toNativeSeparators(dir)));
    // Made under a working name and given the real one only once it passed its check, so that
    // the program never opens half a database; what an earlier killed restore left goes first.
    const QString working = database + QStringLiteral(".restoring");
    QFile::remove(working);
    const QString damaged = QStringLiteral("РЕЗЕРВНАЯ КОПИЯ %1 ПОВРЕЖДЕНА ИЛИ НЕ ЯВЛЯЕТСЯ РЕЗЕРВНОЙ КОПИЕЙ: БАЗА ДАННЫХ НЕ "
                                           "ВОССТАНОВЛЕНА, НИЧЕГО НЕ ЗАПИСАНО. ВОЗЬМИТЕ ДРУГУЮ КОПИЮ.")
                                .arg(QDir::toNativeSeparators(file));
    try {
        Console console;
        fb::restoreDatabase(file, working, DatabaseUser, DatabasePassword, progress);
        // the engine's own words are its prompt and its English: the user gets ours
        if (restoreFailed(console.said()))
            throw Error(damaged);
        // every table is read back; a firm's books always hold the firm's requisites
        const QMap<QString, qint64> rows = rowCounts(working);
        if (rows.value(QStringLiteral("REKVIZITY"), 0) < 1)
            throw Error(damaged);
    } catch (const fb::Error &e) {
        QFile::remove(working);
        throw Error(e.isDiskFull() ? QStringLiteral("БАЗА ДАННЫХ НЕ ВОССТАНОВЛЕНА, НИЧЕГО НЕ ЗАПИСАНО: НА ДИСКЕ НЕТ СВОБОДНОГО "
                                                    "МЕСТА. ОСВОБОДИТЕ МЕСТО И ПОВТОРИТЕ.")
                                   : damaged);
    } catch (const Error &) {
        QFile::remove(working);
        throw;
    }
    // the pictures first, the database's name last: a restore killed in between leaves no
    // firm without its pictures, only a working file the next restore clears
    const QString img = pictures::folder(dir);
    QDir().mkpath(img);
    const QString archive = picturearchive::nameFor(file);
    if (QFileInfo::exists(archive)) {
        try {
            picturearchive::extract(archive, img);
        } catch (const Failure &) {
            // what could be read stays; the rest is named below
        }
    }
    QStringList missing;
    for (const QString &name : namedPictures(working))
        if (!QFileInfo::exists(QDir(img).filePath(name)) && !missing.contains(name))
            missing << name;
    if (!QFile::rename(working, database)) {
        QFile::remove(working);
        throw Error(QStringLiteral("БАЗА ДАННЫХ ВОССТАНОВЛЕНА, НО НЕ СОХРАНЕНА ПОД ИМЕНЕМ %1.").arg(QDir::toNativeSeparators(database)));
    }
    return missing;
}

QString folder(const QString &workingDir)
{
    return QDir(workingDir).filePath(QStringLiteral("backup"));
}

QDateTime lastGood(const QString &workingDir)
{
    const QDir dir(folder(workingDir));
    const QStringList own = ownCopies(dir);
    return own.isEmpty() ? QDateTime() : QFileInfo(dir.filePath(own.last())).lastModified();
}

QStringList keep(const QStringList &names, const QDateTime &now)
{
    // by the time in each name, newest first
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    auto timeOf = [](const QString &name) {
        return QDateTime::fromString(name.mid(6, 17), QStringLiteral("yyyy-MM-dd-HHmmss"));
    };
    QStringList kept;
    QSet<QDate> days;
    QSet<int> months;
    for (const QString &n : sorted) {
        const QDateTime t = timeOf(n);
        bool wanted = kept.size() < Kept;
        if (t.isValid()) {
            const QDate d = t.date();
            if (d > now.date().addDays(-KeptDays) && !days.contains(d)) {
                days.insert(d);
                wanted = true;
            }
            const int month = d.year() * 12 + d.month();
            if (month > now.date().year() * 12 + now.date().month() - KeptMonths && !months.contains(month)) {
                months.insert(month);
                wanted = true;
            }
        }
        if (wanted)
            kept << n;
    }
    return kept;
}

namespace {

const QString SecondFolderFile = QStringLiteral("second-folder.txt");

// Drops the copies the history does not keep, each with its pictures.
void rotate(QDir &dir, const QDateTime &now)
{
    const QStringList all = ownCopies(dir);
    const QStringList kept = keep(all, now);
    for (const QString &n : all)
        if (!kept.contains(n)) {
            const QString pictures = QFileInfo(picturearchive::nameFor(dir.filePath(n))).fileName();
            for (const QString &gone : {n, n + SumSuffix, pictures, pictures + SumSuffix})
                dir.remove(gone);
        }
}

// A file copied under a working name, flushed to the device and renamed when whole.
void copyWhole(const QString &from, const QString &to)
{
    const QString working = to + QStringLiteral(".part");
    QFile in(from), out(working);
    auto fail = [&](const QString &why) {
        out.close();
        QFile::remove(working);
        throw Error(why + QLatin1Char('.'));
    };
    if (!in.open(QIODevice::ReadOnly))
        fail(fileProblem(in, from));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(fileProblem(out, working));
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            fail(fileProblem(out, working));
    if (in.error() != QFileDevice::NoError)
        fail(fileProblem(in, from));
    if (!out.flush() || ::fsync(out.handle()) != 0)
        fail(systemProblem(errno));
    out.close();
    QFile::remove(to);
    if (!QFile::rename(working, to))
        fail(QStringLiteral("ФАЙЛ НЕ ПЕРЕИМЕНОВАН В %1").arg(QDir::toNativeSeparators(to)));
    // the new name reaches the device too
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Copies a checked copy and its pictures into the second folder, each under a working name
// until it is whole.
void copyToSecondFolder(const QString &folder, const QStringList &files, const QDateTime &now)
{
    QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isWritable())
        throw Error(QStringLiteral("ВТОРАЯ ПАПКА ДЛЯ КОПИЙ %1 НЕДОСТУПНА (ДИСК НЕ ПОДКЛЮЧЕН ИЛИ ПАПКА ЗАКРЫТА ДЛЯ ЗАПИСИ).")
                        .arg(QDir::toNativeSeparators(folder)));
    for (const QString &part : dir.entryList({QStringLiteral("KVORA-*.part")}, QDir::Files))
        dir.remove(part);
    // each file with its checksum, flushed to the device and read back: a disk pulled out right
    // after the program closes holds whole copies; the copy and its pictures go together
    QStringList all;
    for (const QString &file : files)
        all << file << file + SumSuffix;
    QStringList written;
    try {
        for (const QString &file : all) {
            if (!QFileInfo::exists(file))
                continue;
            const QString target = dir.filePath(QFileInfo(file).fileName());
            copyWhole(file, target);
            written << target;
        }
        for (const QString &file : files) {
            const QString target = dir.filePath(QFileInfo(file).fileName());
            if (QFileInfo::exists(file + SumSuffix) && !verify(target, QStringLiteral("КОПИЯ ВО ВТОРОЙ ПАПКЕ")))
                throw Error(QStringLiteral("КОПИЯ ВО ВТОРОЙ ПАПКЕ %1 НЕ ПРОВЕРЕНА.").arg(QDir::toNativeSeparators(target)));
        }
    } catch (const Error &e) {
        for (const QString &target : std::as_const(written))
            QFile::remove(target);
        throw Error(QStringLiteral("КОПИЯ НЕ ЗАПИСАНА ВО ВТОРУЮ ПАПКУ %1: %2").arg(QDir::toNativeSeparators(folder), e.message()));
    }
    rotate(dir, now);
}

} // namespace

QString secondFolder(const QString &workingDir)
{
    QFile f(QDir(folder(workingDir)).filePath(SecondFolderFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

void setSecondFolder(const QString &workingDir, const QString &second)
{
    const QString path = QDir(folder(workingDir)).filePath(SecondFolderFile);
    if (second.trimmed().isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(folder(workingDir));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(second.trimmed().toUtf8()) < 0)
        throw Error(QStringLiteral("НЕ УДАЛОСЬ ЗАПОМНИТЬ ВТОРУЮ ПАПКУ ДЛЯ КОПИЙ В %1.").arg(QDir::toNativeSeparators(path)));
}

QString automatic(const QString &workingDir, const QString &database, const QDateTime &now, const Progress &progress,
                  QString *secondFolderProblem)
{
    QDir dir(folder(workingDir));
    if (!dir.exists()) {
        if (!QDir().mkpath(dir.path()))
            throw Error(QStringLiteral("НЕ УДАЛОСЬ СОЗДАТЬ ПАПКУ %1 ДЛЯ РЕЗЕРВНЫХ КОПИЙ.").arg(QDir::toNativeSeparators(dir.path())));
        likeTheFirmFolder(dir.path(), workingDir);
    }
    // what an earlier killed copy left behind
    for (const QString &part : dir.entryList({QStringLiteral("KVORA-*.part")}, QDir::Files))
        dir.remove(part);
    const QString final = dir.filePath(QStringLiteral("KVORA-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + Suffix);
    QFile::remove(final);
    QFile::remove(picturearchive::nameFor(final));
    make(database, final, progress, pictures::folder(workingDir));
    rotate(dir, now);
    const QString second = secondFolder(workingDir);
    if (!second.isEmpty()) {
        QStringList files{final};
        if (QFileInfo::exists(picturearchive::nameFor(final)))
            files << picturearchive::nameFor(final);
        try {
            copyToSecondFolder(second, files, now);
        } catch (const Error &e) {
            if (secondFolderProblem)
                *secondFolderProblem = e.message();
        }
    }
    return final;
}

namespace {

const QString Staging = QStringLiteral("restoring");
const QString StagedMark = QStringLiteral("READY");

QString stagingFolder(const QString &workingDir)
{
    return QDir(folder(workingDir)).filePath(Staging);
}

// a file or a folder moved only when it is there, so that a second run finishes the first
bool moveIfThere(const QString &from, const QString &to)
{
    if (!QFileInfo::exists(from))
        return true;
    return QDir().rename(from, to);
}

} // namespace

std::vector<Copy> copies(const QString &workingDir)
{
    std::vector<Copy> out;
    QStringList folders{folder(workingDir)};
    const QString second = secondFolder(workingDir);
    if (!second.isEmpty())
        folders << second;
    QSet<QString> seen;
    for (const QString &f : folders) {
        for (const QFileInfo &fi : QDir(f).entryInfoList({QStringLiteral("KVORA-*") + Suffix}, QDir::Files)) {
            if (!ownName(fi.fileName()))
                continue;
            // the same copy in both folders is listed once, by the one beside the database
            if (seen.contains(fi.fileName()))
                continue;
            seen.insert(fi.fileName());
            Copy c;
            c.file = fi.absoluteFilePath();
            c.made = QDateTime::fromString(fi.fileName().mid(6, 17), QStringLiteral("yyyy-MM-dd-HHmmss"));
            if (!c.made.isValid())
                c.made = fi.lastModified();
            c.bytes = fi.size() + QFileInfo(picturearchive::nameFor(c.file)).size();
            c.checked = true;
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end(), [](const Copy &a, const Copy &b) { return a.made > b.made; });
    return out;
}

void stageReplacement(const QString &file, const QString &workingDir, const Progress &progress, QString *note)
{
    const QString staging = stagingFolder(workingDir);
    QDir(staging).removeRecursively();
    try {
        restore(file, staging, progress, note);
    } catch (const Error &) {
        QDir(staging).removeRecursively();
        throw;
    }
    // the former firm is kept under the time of the replacement
    QFile mark(QDir(staging).filePath(StagedMark));
    if (!mark.open(QIODevice::WriteOnly)
        || mark.write(QStringLiteral("replaced-%1\n%2\n")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")), file)
                          .toUtf8())
               < 0
        || !mark.flush()) {
        QDir(staging).removeRecursively();
        throw Error(QStringLiteral("БАЗА ДАННЫХ НЕ ВОССТАНОВЛЕНА, НИЧЕГО НЕ ИЗМЕНЕНО: НЕ УДАЛОСЬ ЗАПИСАТЬ В ПАПКУ %1.")
                        .arg(QDir::toNativeSeparators(staging)));
    }
}

bool replacementStaged(const QString &workingDir)
{
    return QFileInfo::exists(QDir(stagingFolder(workingDir)).filePath(StagedMark));
}

void dropStagedReplacement(const QString &workingDir)
{
    QDir(stagingFolder(workingDir)).removeRecursively();
}

QString finishReplacement(const QString &workingDir)
{
    const QString staging = stagingFolder(workingDir);
    if (!QFileInfo(staging).isDir())
        return {};
    QFile mark(QDir(staging).filePath(StagedMark));
    if (!mark.open(QIODevice::ReadOnly)) {
        // a restore broken off before it was whole: the firm was never touched
        QDir(staging).removeRecursively();
        return {};
    }
    const QStringList said = QString::fromUtf8(mark.readAll()).split(QLatin1Char('\n'));
    mark.close();
    const QString kept = QDir(folder(workingDir)).filePath(said.value(0));
    QDir().mkpath(kept);
    const QString database = DataModule::databasePathFor(workingDir);
    const QString stagedDatabase = DataModule::databasePathFor(staging);
    const QString img = pictures::folder(workingDir), stagedImg = pictures::folder(staging);
    // each moves only while its staged one is still there: a second run finishes the first
    bool moved = true;
    if (QFileInfo::exists(stagedDatabase))
        moved = moveIfThere(database, DataModule::databasePathFor(kept)) && QDir().rename(stagedDatabase, database);
    if (moved && QFileInfo(stagedImg).isDir())
        moved = moveIfThere(img, pictures::folder(kept)) && QDir().rename(stagedImg, img);
    if (!moved)
        throw Error(QStringLiteral("ФИРМА НЕ ЗАМЕНЕНА КОПИЕЙ: ФАЙЛЫ В ПАПКЕ %1 НЕ УДАЛОСЬ ПЕРЕИМЕНОВАТЬ (ПАПКА ЗАКРЫТА ДЛЯ ЗАПИСИ?). "
                                   "ВОССТАНОВЛЕННАЯ КОПИЯ ЖДЕТ В ПАПКЕ %2.")
                        .arg(QDir::toNativeSeparators(workingDir), QDir::toNativeSeparators(staging)));
    QDir(staging).removeRecursively();
    return QStringLiteral("ФИРМА ВОССТАНОВЛЕНА ИЗ КОПИИ %1. ПРЕЖНЯЯ БАЗА ДАННЫХ И РИСУНКИ СОХРАНЕНЫ В ПАПКЕ %2.")
        .arg(QDir::toNativeSeparators(said.value(1)), QDir::toNativeSeparators(kept));
}

} // namespace backup
