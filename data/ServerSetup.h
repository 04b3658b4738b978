#pragma once
// What the administrator of a Firebird server does for a firm's database, with the
// server's SYSDBA password (which the program never keeps): the database brought to this
// version's layout and the program's role given every right it needs, and the accounts of
// the firm's users. Every refusal is an fb::Error in Russian.

#include <QString>

namespace serversetup {

// Brings the database to this version's layout and grants the program's role its rights on
// every table and generator; run again after each update of the program. Refuses the
// password the program's earlier instructions made known to everyone.
void init(const QString &database, const QString &sysdbaPassword);

// Makes the account on the server (password required, at least eight characters) or, when
// it exists, keeps its password; either way lets it into this database. Returns whether the
// account was made.
bool addUser(const QString &database, const QString &sysdbaPassword, const QString &name, const QString &password);

// Whether the server has the account.
bool hasUser(const QString &database, const QString &sysdbaPassword, const QString &name);

// Shuts the account out of this database and removes it from the server.
void removeUser(const QString &database, const QString &sysdbaPassword, const QString &name);

// A Russian reason when the name cannot be an account's name, else empty.
QString nameProblem(const QString &name);
// A Russian reason when the password cannot be an account's password, else empty.
QString passwordProblem(const QString &password);

} // namespace serversetup
