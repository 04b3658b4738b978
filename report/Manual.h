#pragma once
// The user manual: Russian text with pictures in docs/, laid out on A4 pages into a PDF.

#include <QString>
#include <QStringList>

namespace manual {

struct Built {
    QStringList sections;        // the headings, in order
    QStringList missingPictures; // pictures the text names that are not there
    int pictures = 0;            // pictures placed
};

// Lays the Markdown text out into pdfOut; pictures are looked up relative to the text's
// folder. Throws Failure with a Russian message when a file cannot be read
// or written.
Built build(const QString &markdownFile, const QString &pdfOut);

// The manual that comes with the program (next to it in the build, or installed with it),
// empty when there is none.
QString installedManual();

// Puts the manual into a new working folder (leaving one that is there), whole or not at
// all. Empty when it is there, or when the program has no manual to copy; else why not.
QString copyInto(const QString &workingDir);

} // namespace manual
