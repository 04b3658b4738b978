#pragma once
// Why the database could not be opened, in words that tell the user what to do.

#include <QString>

// databasePath: the file (or "host:/path" on a server); engineMessage: the engine's own text.
QString openFailureReason(const QString &databasePath, const QString &engineMessage);
