#include "platform/Restart.h"

namespace {
QString g_folder;
}

void requestRestart(const QString &folder)
{
    g_folder = folder;
}

QString restartRequested()
{
    return g_folder;
}
