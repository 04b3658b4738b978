#pragma once
// Backups of the books: the engine's own backup format, checked by restoring it and
// comparing the rows of every table; a database made again from a backup; the backups
// the program keeps by itself beside the database.

#include "data/Failure.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>


namespace backup {

using Error = Failure;

using Progress = std::function<void(const QString &line)>;

// Writes a backup of the database (a file path, or "host:/path" on a server) to file,
// restores it into a temporary database and compares the row count of every table; the
// pictures of pictureFolder go into an archive beside it (picturearchive::nameFor), read
// back too; once checked, each gets its SHA-256 in a file beside it (NAME.sha256, as
// sha256sum reads it). Returns the number of rows checked. A file that exists is not overwritten.
qint64 make(const QString &database, const QString &file, const Progress &progress = {}, const QString &pictureFolder = {});
// Makes a working database in dir from a backup, never over an existing database, and its
// pictures in dir/img from the archive beside the backup. A copy or archive that differs
// from its checksum is refused (Error naming it) before anything is written; a copy without
// one is restored, and note says it could not be verified. Returns the pictures the books
// name that could not be brought back (no archive, or a damaged one).
QStringList restore(const QString &file, const QString &dir, const Progress &progress = {}, QString *note = nullptr);

// The program's own backups: backup/ beside the database, named by date and time; the
// last ten are kept, and the last of each of the last 30 days and of the last 12 months.
// Returns the file written.
// Each copy is also written to the second folder the user named, kept there the same way;
// a second folder that cannot take it (missing, closed, full, or the copy there not reading
// back as made) leaves the copy beside the database and says why in secondFolderProblem,
// never failing the copy.
QString automatic(const QString &workingDir, const QString &database, const QDateTime &now, const Progress &progress = {},
                  QString *secondFolderProblem = nullptr);
// The second folder for the automatic copies (a USB disk, a network folder), kept in
// backup/ of the working folder; empty when none.
QString secondFolder(const QString &workingDir);
void setSecondFolder(const QString &workingDir, const QString &folder);
// The folder of the automatic backups and the time of the newest good one (invalid when none).
QString folder(const QString &workingDir);
QDateTime lastGood(const QString &workingDir);
// How many automatic backups are kept whatever their age, and over how many days and months
// the last copy of each is kept.
constexpr int Kept = 10;
constexpr int KeptDays = 30;
constexpr int KeptMonths = 12;
// Which of the automatic backups' file names to keep at the time now.
QStringList keep(const QStringList &names, const QDateTime &now);

// A copy the firm can be brought back from: the program's own copies (checked when made),
// beside the database and in the second folder.
struct Copy {
    QString file;
    QDateTime made;
    qint64 bytes = 0;      // the database's copy and its pictures
    bool checked = false;  // restored and compared when it was made
};
// This firm's copies, newest first.
std::vector<Copy> copies(const QString &workingDir);

// Replacing the firm in its own folder by a copy: the copy is restored beside the firm first,
// so that a damaged copy or a full disk changes nothing, and the files change places at the
// next start, before anything opens them (finishReplacement). The firm's present state is the
// caller's to back up before.
void stageReplacement(const QString &file, const QString &workingDir, const Progress &progress = {}, QString *note = nullptr);
// Whether a replacement waits for the next start; dropping one leaves the firm as it is.
bool replacementStaged(const QString &workingDir);
void dropStagedReplacement(const QString &workingDir);
// At start, before the database is opened: puts a staged copy in place of the firm's database
// and pictures, keeping the former ones in backup/, and finishes one a kill broke off; drops
// what a broken-off staging left. Returns what the user is told, or nothing.
QString finishReplacement(const QString &workingDir);

} // namespace backup
