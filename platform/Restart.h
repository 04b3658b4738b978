#pragma once
// A window may ask the program to start again once it has ended (a firm restored from a
// copy): the program ends as by "ВЫХОД" and the next one starts on the firm folder named.

#include <QString>

void requestRestart(const QString &folder);
// The folder asked for, or nothing.
QString restartRequested();
