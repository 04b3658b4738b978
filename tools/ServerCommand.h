#pragma once
// tallyvo-cli's accounts on a Firebird server: signing in for a command, and the
// administrator's `server` command.

#include <QString>
#include <QStringList>

// Signs in for a server's database once per run: the account in ISC_USER and ISC_PASSWORD
// (Firebird's own variables, for scheduled work), else asked on the terminal without echo.
// Returns a Russian problem, or empty.
QString signInForCommand(const QString &database);

// tallyvo-cli server init | add-user NAME | remove-user NAME; returns the exit code.
int serverCommand(const QStringList &args);
