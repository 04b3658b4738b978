#pragma once
// The firms this account works with: one folder each (its database file and pictures), or
// a database on a Firebird server with a working folder. Kept per account in the toolkit's
// settings; a firm whose folder is gone stays in the list with the reason.

#include <QDateTime>
#include <QList>
#include <QString>

namespace firms {

struct Firm {
    QString folder;   // the firm's working folder (pictures, backups)
    QString database; // a server's "host:/path", or a file elsewhere than the folder's own; empty: the folder's own
    QString name;     // from the firm's requisites when it was last opened
    QString tin;
    QDateTime opened; // when it was last opened; invalid: never here

    // The database this firm opens.
    QString databasePath() const;
    bool onServer() const;
    bool same(const Firm &other) const;
};

// The firm of a command line's argument: a folder, or a database file anywhere (the firm's
// folder is the file's).
Firm fromArgument(const QString &argument, const QString &current);

// Keeps the list in this file instead of the account's settings (tests).
void useSettingsFile(const QString &path);

// The known firms, the one opened last first.
QList<Firm> known();
// Adds a firm or updates the one of the same folder and database.
void remember(const Firm &firm);
// Takes a firm off the list; nothing on disk is touched.
void forget(const Firm &firm);
// Reads the firm's name and БИН/ИИН from the requisites of a database file (not a server's,
// which asks for an account); false when the file cannot be read now.
bool readRequisites(Firm &firm);
// Why a firm cannot be opened now ("ПАПКА … НЕ НАЙДЕНА"…), empty when it can be tried.
QString problem(const Firm &firm);

} // namespace firms
