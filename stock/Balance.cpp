/*
 * Income, expenses and their printouts, worked on the module's document lists and their line
 * lists. The reset and query steps reopen a list on a new statement and return or take the date
 * span shown with it. The expense steps (copy, delete, total) act on the current expense row and
 * the lines that follow it. The report steps register the lists as named sources, prepare one or
 * three chained templates, and put each list back on the row it stood on.
 */
#include "stock/Balance.h"

#include "data/Computations.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <QDateTime>

namespace balance {

namespace {

// Both date parameters are bound as date-times at 00:00 of the given day.
QDateTime midnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// A text longer than the column cannot be contained in it; the statement gets what fits.
QString fitted(const QString &table, const QString &text)
{
    // Only the NAMEORG column of the given table is looked at. When it is unknown or has no length
    // the text goes through whole; with a length of 5, "Alpha Beta" becomes "Alpha".
    const schema::ColumnDef *c = schema::table(table).column(QStringLiteral("NAMEORG"));
    return c && c->length > 0 ? text.left(c->length) : text;
}

// Reopens a list on a statement with its parameters; its lines follow it.
void reopen(Dataset *ds, const QString &sql, const QVariantMap &params, Dataset *lines)
{
    // Pending edits are settled before close, and the parameters are set between setSql and open
    // so the open runs with them.
    ds->checkBrowseMode();
    ds->close();
    ds->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
    // The line list is opened only when closed; once open it follows the reopened list by itself.
    if (!lines->isOpen())
        lines->open();
}

Span spanOf(Dataset *ds, const QString &field, const QDate &today)
{
    Span s{today, today};
    if (ds->isEmpty())
        return s;
    // Visiting last and then first reads both ends of a list sorted by this field and leaves the
    // list on its first row.
    ds->last();
    const QDate last = ds->date(field);
    ds->first();
    const QDate first = ds->date(field);
    // An empty date falls back to today. The last date is never earlier than today: a list ending
    // before today gets today as its last date.
    s.first = first.isValid() ? first : today;
    s.last = last.isValid() && last > today ? last : today;
    return s;
}

// "between the dates" and, when the text is not empty, "the name contains it": the dates
// and the typed text are parameters of the statement.
void query(Dataset *ds, Dataset *lines, const QString &head, const QString &dateField, const QString &table, const QDate &from,
           const QDate &to, const QString &name)
{
    QString sql = head + QStringLiteral(" ") + dateField + QStringLiteral(" between :D1 and :D2");
    QVariantMap params{{QStringLiteral("D1"), midnight(from)}, {QStringLiteral("D2"), midnight(to)}};
    if (!name.isEmpty()) {
        // position() matches the exact letters, so the filter counts letter case, unlike the stock
        // card's filter.
        sql += QStringLiteral(" AND position(:ORG in NAMEORG) > 0");
        params.insert(QStringLiteral("ORG"), fitted(table, name));
    }
    reopen(ds, sql + QStringLiteral(" order by ") + dateField, params, lines);
}

} // namespace

Span resetIncome(DataModule &dm, const QDate &today)
{
    // Only deals with an invoice-facture number are income; the reset has no date bounds.
    reopen(dm.DSetDocs, QStringLiteral("Select * from DOCS where NUMSCHF<>0 order by DATASCHF"), {}, dm.DSetDetail);
    return spanOf(dm.DSetDocs, QStringLiteral("DATASCHF"), today);
}

void queryIncome(DataModule &dm, const QDate &from, const QDate &to, const QString &payer)
{
    query(dm.DSetDocs, dm.DSetDetail, QStringLiteral("select * from DOCS where NUMSCHF<>0 AND"), QStringLiteral("DATASCHF"),
          QStringLiteral("DOCS"), from, to, payer);
}

Span resetExpenses(DataModule &dm, const QDate &today)
{
    reopen(dm.DSetRasx, QStringLiteral("Select * from RASX order by DATA"), {}, dm.DSetDetRasx);
    return spanOf(dm.DSetRasx, QStringLiteral("DATA"), today);
}

void queryExpenses(DataModule &dm, const QDate &from, const QDate &to, const QString &supplier)
{
    query(dm.DSetRasx, dm.DSetDetRasx, QStringLiteral("select * from RASX where"), QStringLiteral("DATA"), QStringLiteral("RASX"), from, to,
          supplier);
}

void copyExpense(DataModule &dm, const QDate &today)
{
    Dataset *rasx = dm.DSetRasx;
    Dataset *lines = dm.DSetDetRasx;
    // Everything below runs inside one DurableStep of the module.
    DataModule::DurableStep step(dm);
    rasx->checkBrowseMode();
    lines->checkBrowseMode();
    // what is copied is taken first: the new expense becomes the current one
    QVariantMap head;
    QList<QVariantMap> rows;
    // On an empty or closed list nothing is gathered and the new expense gets only today's date.
    const bool any = rasx->isOpen() && !rasx->isEmpty();
    if (any) {
        for (const char *f : {"NAMEORG", "SUMMA", "NUMDOC", "OSNOVANIE"})
            head.insert(QString::fromLatin1(f), rasx->value(QString::fromLatin1(f)));
        if (!lines->isOpen())
            lines->open();
        for (lines->first(); !lines->eof(); lines->next()) {
            QVariantMap r;
            for (const char *f : {"NUM", "NAME", "EDIZM", "KOLVO", "CENA", "SUMMA", "OPRIXOD"})
                r.insert(QString::fromLatin1(f), lines->value(QString::fromLatin1(f)));
            rows << r;
        }
    }
    rasx->append();
    for (auto it = head.begin(); it != head.end(); ++it)
        rasx->setValue(it.key(), it.value());
    rasx->setValue(QStringLiteral("DATA"), midnight(today));
    // The new head is posted before any line is appended, so the lines are added under the new
    // expense, which is now current.
    rasx->post();
    if (!lines->isOpen())
        lines->open();
    for (const QVariantMap &r : rows) {
        lines->append();
        // the line's sum is copied as it stood, not worked out again
        for (const char *f : {"NUM", "NAME", "EDIZM", "KOLVO", "CENA", "OPRIXOD"})
            lines->setValue(QString::fromLatin1(f), r.value(QString::fromLatin1(f)));
        lines->setValue(QStringLiteral("SUMMA"), r.value(QStringLiteral("SUMMA")));
        lines->post();
    }
}

void deleteExpense(DataModule &dm)
{
    Dataset *rasx = dm.DSetRasx;
    Dataset *lines = dm.DSetDetRasx;
    // Nothing is done without a current expense.
    if (!rasx->isOpen() || rasx->isEmpty())
        return;
    DataModule::DurableStep step(dm);
    lines->checkBrowseMode();
    if (!lines->isOpen())
        lines->open();
    lines->first();
    // remove() takes the current line each time, so the loop runs until the lines of this expense
    // are gone; only then is the expense itself removed.
    while (!lines->isEmpty())
        lines->remove();
    rasx->remove();
}

double expenseTotal(DataModule &dm)
{
    Dataset *lines = dm.DSetDetRasx;
    double sum = 0;
    if (!lines->isOpen())
        return sum;
    const int row = lines->recNo();
    for (lines->first(); !lines->eof(); lines->next())
        sum = computations::r2(sum + lines->num(QStringLiteral("SUMMA")));
    // The walk moves the current line; the row it stood on is restored when there was one.
    if (row >= 0)
        lines->setRecNo(row);
    return sum;
}

namespace {

report::PreparedReport runOn(DataModule &dm, const QString &name, const report::PreparedReport *after = nullptr,
                             report::Source *totals = nullptr)
{
    Dataset *docs = dm.DSetDocs, *rasx = dm.DSetRasx;
    // report::prepare walks the datasets, so their current rows are saved here and set back
    // afterwards.
    const int docsRow = docs->recNo(), rasxRow = rasx->recNo();
    report::DatasetSource income(docs), expenses(rasx);
    report::ReportData data;
    // The source names are the ones the templates refer to; the totals source is registered only
    // for the combined printout.
    data.add(QStringLiteral("DSetDocs"), &income);
    data.add(QStringLiteral("DSetRasx"), &expenses);
    if (totals)
        data.add(QStringLiteral("DSetItog"), totals);
    data.workingDir = dm.workingDir();
    // after is handed to report::prepare so that the combined printout can chain three templates.
    report::PreparedReport r = report::prepare(report::loadTemplate(name), data, after);
    if (docsRow >= 0)
        docs->setRecNo(docsRow);
    if (rasxRow >= 0)
        rasx->setRecNo(rasxRow);
    return r;
}

double total(Dataset *ds, const QString &field)
{
    double sum = 0;
    if (!ds->isOpen())
        return sum;
    const int row = ds->recNo();
    // A plain sum, unlike expenseTotal, with no rounding between rows.
    for (ds->first(); !ds->eof(); ds->next())
        sum += ds->num(field);
    if (row >= 0)
        ds->setRecNo(row);
    return sum;
}

} // namespace

report::PreparedReport incomeReport(DataModule &dm)
{
    return runOn(dm, QStringLiteral("repDoxod"));
}

report::PreparedReport expenseReport(DataModule &dm)
{
    return runOn(dm, QStringLiteral("repRasxod"));
}

report::PreparedReport combinedReport(DataModule &dm)
{
    const double income = total(dm.DSetDocs, QStringLiteral("STREALIZSUM"));
    const double expenses = total(dm.DSetRasx, QStringLiteral("SUMMA"));
    // One totals row shared by all three parts: income, expenses and the balance, their
    // difference.
    report::RowsSource totals({{{"DOXOD", income}, {"RASXOD", expenses}, {"BALANS", computations::r2(income - expenses)}}});
    // Each part is prepared after the one before it, and the result of the third part is the one
    // returned.
    const report::PreparedReport incomePart = runOn(dm, QStringLiteral("repDR"), nullptr, &totals);
    const report::PreparedReport both = runOn(dm, QStringLiteral("repDR_rasx"), &incomePart, &totals);
    return runOn(dm, QStringLiteral("repDR_itog"), &both, &totals);
}

} // namespace balance
