#pragma once
// Who the program is on a database. A file of its own is opened by the embedded engine,
// which checks no password (the file's permissions guard it); on a Firebird server each
// user signs in with an account of her own, and the program's rights come from one role
// that the server's administrator grants to each account of the firm.

#include <QString>

namespace fb {
class Connection;
class Error;
}

namespace serverlogin {

// The role the administrator's set-up grants every right the program needs.
extern const QString Role;

struct Login {
    QString user;
    QString password;
};

// The account to open a database with: the one signed in for that server's database
// during this run (empty before), or the program's own for a file of its own.
Login forDatabase(const QString &database);
// Keeps an account for a server's database for the rest of this run; never written anywhere.
void remember(const QString &database, const Login &login);

// Attaches to a database as forDatabase() says, with the program's role and its check on a
// server.
void attach(fb::Connection &connection, const QString &database);

// After attaching to a server's database: refuses (fb::Error, in Russian) an account that
// holds neither the program's role in it nor the administrator's rights.
void checkAccess(fb::Connection &connection, const QString &database);

// Whether the server refused the account itself (a wrong name or password, or an account
// not let into this database), as against no server or no database.
bool refusedAccount(const fb::Error &e);

// The administrator's rights in the attached database: SYSDBA, its owner or RDB$ADMIN
// (the engine lets only them make a backup).
bool administers(fb::Connection &connection);

} // namespace serverlogin
