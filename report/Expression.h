#pragma once
// Placeholders in cell texts: [DSetDocs."FIELD"], [<DSetDocs."FIELD">], [Line], [Line#],
// [Page] and sums over the line band, [SUM(<DSetDetail."KOLVO">,MasterData1)], which may be
// added to or taken from one another.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

class ReportData;
struct Template;

struct EvalContext {
    const ReportData *data = nullptr;
    int line = 0;        // row of the line band, from 1
    int lineAll = 0;     // running row through the report
    int page = 1;
    int totalPages = 0;
    const QHash<QString, double> *sums = nullptr; // "DATASET.FIELD" upper case
    QString format;      // the cell's number format
    bool rich = false;   // the cell is formatted: the result is HTML, formatted values keep their styles
};

// The text with every placeholder replaced by its value as text.
QString expand(const QString &text, const EvalContext &ctx);
// A value as a cell prints it: plain number text, "%2.2f", dates DD.MM.YYYY, NULL as nothing.
QString valueText(const QVariant &v, const QString &format);
// The "DATASET.FIELD" keys of every SUM in a template.
QStringList sumKeys(const Template &t);
// Whether a text holds [Page] (its value is known only when the page is).
bool usesPage(const QString &text);

} // namespace report
