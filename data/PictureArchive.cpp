/*
 * Packs the files of a picture folder into a zip archive named after a backup file, and unpacks
 * such an archive into a folder, using libzip. write replaces any earlier archive and adds each
 * file under its plain name. It then reopens the result with consistency checks and reads every
 * entry back, removing the archive if any entry differs. extract reads entries through the same
 * reader and skips names that could reach outside the folder. Every problem is thrown as Failure
 * with a Russian message.
 */
#include "data/PictureArchive.h"

#include "data/FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace picturearchive {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Reads one entry whole; the library checks its CRC at the end.
bool readEntry(zip_t *z, zip_uint64_t index, QByteArray *out)
{
    zip_stat_t st;
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    zip_file_t *f = zip_fopen_index(z, index, 0);
    if (!f)
        return false;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = 0;
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(f, data.data() + got, st.size - zip_uint64_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    char extra;
    // A further read must return 0, so an entry shorter or longer than its stated size fails.
    const bool atEnd = got == zip_int64_t(st.size) && zip_fread(f, &extra, 1) == 0;
    const bool closed = zip_fclose(f) == 0;
    if (out)
        *out = data;
    return atEnd && closed;
}

} // namespace

QString nameFor(const QString &backupFile)
{
    QString base = backupFile;
    // A name like copy.FBK becomes copy.img.zip, while data.bak becomes data.bak.img.zip.
    if (base.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".img.zip");
}

int write(const QString &folder, const QString &archive)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    // The old archive goes first, so an empty folder leaves no archive and returns 0, and ZIP_EXCL
    // cannot meet a leftover file.
    QFile::remove(archive);
    if (files.isEmpty())
        return 0;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!z)
        throw Failure(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ АРХИВ РИСУНКОВ %1.").arg(native(archive)));
    for (const QFileInfo &fi : files) {
        zip_source_t *src = zip_source_file(z, QFile::encodeName(fi.absoluteFilePath()).constData(), 0, -1);
        if (!src || zip_file_add(z, fi.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // A source that was not added is freed here, and the discard drops the archive before
            // anything is written.
            if (src)
                zip_source_free(src);
            zip_discard(z);
            throw Failure(QStringLiteral("РИСУНОК %1 НЕ УДАЛОСЬ ПРОЧИТАТЬ ДЛЯ АРХИВА.").arg(native(fi.absoluteFilePath())));
        }
    }
    // The archive is only written when it is closed, so a full disk or an unreadable picture is
    // reported here.
    if (zip_close(z) != 0) {
        // the library's own words are English ("Write error: No space left on device")
        zip_error_t *error = zip_get_error(z);
        // A system error is put into words by systemProblem, and any other error gets a general
        // phrase.
        const QString why = zip_error_system_type(error) == ZIP_ET_SYS ? systemProblem(zip_error_code_system(error))
                                                                       : QStringLiteral("ОШИБКА ЗАПИСИ АРХИВА");
        zip_discard(z);
        QFile::remove(archive);
        throw Failure(QStringLiteral("АРХИВ РИСУНКОВ %1 НЕ ЗАПИСАН: %2.").arg(native(archive), why));
    }
    // read back: every picture by name, of its size, whole
    z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    bool good = z != nullptr;
    for (const QFileInfo &fi : files) {
        if (!good)
            break;
        const zip_int64_t i = zip_name_locate(z, fi.fileName().toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        QByteArray data;
        // A picture passes only if it is found by its UTF-8 name, read whole, and has its size on
        // disk; the first failure ends the check.
        good = i >= 0 && readEntry(z, zip_uint64_t(i), &data) && data.size() == fi.size();
    }
    if (z)
        zip_discard(z);
    if (!good) {
        QFile::remove(archive);
        throw Failure(QStringLiteral("АРХИВ РИСУНКОВ %1 НЕ ПРОШЕЛ ПРОВЕРКУ.").arg(native(archive)));
    }
    return int(files.size());
}

QStringList extract(const QString &archive, const QString &folder)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        throw Failure(QStringLiteral("АРХИВ РИСУНКОВ %1 ПОВРЕЖДЕН.").arg(native(archive)));
    // Files already in the folder under the same names are overwritten.
    QDir().mkpath(folder);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Names carrying no UTF-8 flag have their encoding guessed.
        const QString name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        // only plain file names: an archive never writes outside the picture folder
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
            continue;
        QByteArray data;
        QFile out(QDir(folder).filePath(name));
        // A bad entry stops the extraction, but files written before it stay in the folder.
        if (!readEntry(z, zip_uint64_t(i), &data) || !out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
            zip_discard(z);
            throw Failure(QStringLiteral("АРХИВ РИСУНКОВ %1 ПОВРЕЖДЕН: РИСУНОК %2 НЕ ЧИТАЕТСЯ.").arg(native(archive), name));
        }
        names << name;
    }
    zip_discard(z);
    // The names come in archive order, and skipped entries are left out.
    return names;
}

} // namespace picturearchive
