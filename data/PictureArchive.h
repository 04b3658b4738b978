#pragma once
// The firm's pictures (img/) kept beside a backup as a zip archive of the same name, so that
// a firm made again from its backup prints its stamp, signature and letterhead.

#include "data/Failure.h"

#include <QString>
#include <QStringList>

namespace picturearchive {

// "KVORA-2026-12-01-180000.fbk" → "KVORA-2026-12-01-180000.img.zip".
QString nameFor(const QString &backupFile);

// Writes every file of the folder into the archive and reads it back: each name and size
// must be there and each file must read back whole. Returns the number of pictures; a folder
// without pictures writes no archive. Throws Failure with a Russian message.
int write(const QString &folder, const QString &archive);

// Puts the archive's pictures into the folder (made when missing), each read back whole;
// returns their names. Throws Failure when the archive cannot be read.
QStringList extract(const QString &archive, const QString &folder);

} // namespace picturearchive
