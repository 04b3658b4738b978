#pragma once
// The picture folder: pictures of the firm, counterparties, goods and lines are files in
// "img" under the working directory. A record keeps a picture reference of the form
// ".\\img\" + stored name, so that a database moved from another desktop keeps working.

#include <QString>

namespace pictures {

// The seven characters that begin every picture reference: ".\\img\".
extern const QString ReferencePrefix;

QString folder(const QString &workingDir);
// KOD written as digits followed by the chosen file's own name: 1 and /scans/stamp.png give 1stamp.png.
QString storedName(int kod, const QString &chosenPath);
QString reference(const QString &storedName);
// The file a reference names, resolved against the working directory with either separator.
QString resolve(const QString &workingDir, const QString &reference);

// The filter of the picture dialogs: every picture type first, then each one alone.
QString dialogFilter();

// Copies a chosen file into the picture folder (made when missing) as KOD + its own name,
// over a file of that name; returns the picture reference. Throws std::runtime_error with
// a Russian message when the file cannot be copied.
QString store(const QString &workingDir, int kod, const QString &chosenPath);
// Deletes the file a reference names; a missing file is no error.
void removeFile(const QString &workingDir, const QString &reference);

} // namespace pictures
