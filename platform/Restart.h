#pragma once
// A window may ask the program to go on with another firm once this one is closed (a firm
// chosen in "ФИРМЫ", a firm restored from a copy): the program ends the firm as by "ВЫХОД"
// (everything confirmed stored, its backup made) and opens the one named, in the same run.

#include <QString>

// database: a server's "host:/path" or a file elsewhere than the folder's own; empty: the folder's own.
void requestRestart(const QString &folder, const QString &database = {});
// The folder asked for, or nothing.
QString restartRequested();
QString restartDatabase();
