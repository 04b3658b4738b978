/*
 * Keeps one pending restart request in two globals; a later request replaces an earlier one.
 */
#include "platform/Restart.h"

namespace {
QString g_folder, g_database;
}

void requestRestart(const QString &folder, const QString &database)
{
    g_folder = folder;
    g_database = database;
}

QString restartRequested()
{
    return g_folder;
}

QString restartDatabase()
{
    return g_database;
}
