#pragma once
// Why a file could not be read or written, in Russian: the system's own words are English
// or follow the desktop's language, and never say what to do.

#include <QString>

class QFileDevice;

// From the system's error number (ENOSPC, EACCES …).
QString systemProblem(int error);
// From a file that failed to open, read or write; `path` is the file as the user knows it.
QString fileProblem(const QFileDevice &file, const QString &path);
