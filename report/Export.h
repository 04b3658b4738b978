#pragma once
// Exports of a prepared report, all made from the same pages the preview shows.

#include "report/Pages.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace report {

enum class ExportFormat { Pdf, Png, Jpeg, Bmp, Tiff, Html, Text, Csv, Xlsx };

struct FormatInfo {
    ExportFormat format;
    QString name;        // shown in the export menu
    QString extension;   // without the point
};

const std::vector<FormatInfo> &exportFormats();
// The format a file name asks for by its extension; false when none matches.
bool formatForFile(const QString &path, ExportFormat *format);

// Called after each page; returning false cancels the export.
using Progress = std::function<bool(int done, int total)>;

// Writes the report. Pictures are one file per page: a report of one page goes to the
// path itself, a longer one to NAME-1.EXT, NAME-2.EXT … Returns the files written;
// throws std::runtime_error with a Russian message when a file cannot be written.
QStringList exportReport(const PreparedReport &r, ExportFormat format, const QString &path,
                         const Progress &progress = {});

// Text exports as strings, for the exporters and for tests.
QString toText(const PreparedReport &r);
QString toCsv(const PreparedReport &r);
QString toHtml(const PreparedReport &r);

} // namespace report
