#pragma once
// Scratch folders in the temporary folder, named by the process that made them, so that what
// a killed process left (a check database of a backup, a copy of another firm's file read
// for an import) is found and cleared at the next start.

#include <QString>

namespace scratch {

// A template for QTemporaryDir: PARENT/PREFIXPID-XXXXXX.
QString folderTemplate(const QString &parent, const QString &prefix);
// Removes the folders of that prefix whose process is gone.
void clearDead(const QString &parent, const QString &prefix);
// Every kind of scratch the program makes, cleared in the temporary folders it uses.
void clearAllDead();

extern const QString BackupCheckPrefix; // "tallyvo-check-"
extern const QString ImportPrefix;      // "tallyvo-import-"

// Where backup checks are made: memory-backed storage where there is one.
QString checkParent();

} // namespace scratch
