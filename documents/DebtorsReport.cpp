/*
 * Turns a debtors list into report rows of text and prints them with the repDolg template. Each
 * debt gives one row, with its rest also put in the column of its age bucket. When the next debt
 * belongs to another counterparty, or the list ends, a subtotal row for that counterparty follows.
 * prepare binds these rows, a single row of header variables and the firm's requisites under the
 * names the template reads.
 */
#include "documents/DebtorsReport.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <array>

namespace debtorsreport {

QList<QVariantMap> rows(const debtors::List &list)
{
    QList<QVariantMap> out;
    const QString f = QStringLiteral("dd.MM.yyyy");
    // Only debt rows are numbered; subtotal rows leave N empty, so the numbering runs on without
    // gaps.
    int n = 0;
    for (size_t i = 0; i < list.debts.size(); ++i) {
        const debtors::Debt &d = list.debts[i];
        QVariantMap r{{QStringLiteral("N"), ++n},
                      {QStringLiteral("DEAL"), d.deal},
                      {QStringLiteral("ORG"), d.org},
                      {QStringLiteral("BIN"), d.bin},
                      {QStringLiteral("DOC"), d.document},
                      {QStringLiteral("DATA"), d.date.toString(f)},
                      {QStringLiteral("SUMMA"), fmt::money(d.sum)},
                      {QStringLiteral("PAID"), fmt::money(d.paid)},
                      {QStringLiteral("REST"), fmt::money(d.rest)},
                      {QStringLiteral("DAYS"), d.days}};
        // Only the bucket of this debt's age gets the rest; the other B columns are empty strings.
        const int bucket = debtors::bucketOf(d.days);
        for (int b = 0; b < debtors::Buckets; ++b)
            r.insert(QStringLiteral("B%1").arg(b), b == bucket ? fmt::money(d.rest) : QString());
        out << r;
        // the counterparty's subtotal when its last deal is listed
        const bool last = i + 1 == list.debts.size() || list.debts[i + 1].org != d.org;
        if (!last)
            continue;
        std::array<double, debtors::Buckets> byAge{};
        double sum = 0, paid = 0, rest = 0;
        // j starts one past i and the test decrements before the body, so it visits i, i-1, and so
        // on while org matches, stopping after 0. With A, A, B and i = 1, it sums debts 1 and 0.
        for (size_t j = i + 1; j-- > 0 && list.debts[j].org == d.org;) {
            const debtors::Debt &x = list.debts[j];
            sum += x.sum;
            paid += x.paid;
            rest += x.rest;
            byAge[debtors::bucketOf(x.days)] += x.rest;
        }
        QVariantMap t{{QStringLiteral("N"), QString()},
                      {QStringLiteral("DEAL"), 0},
                      {QStringLiteral("ORG"), QStringLiteral("ИТОГО: %1").arg(d.org)},
                      {QStringLiteral("SUMMA"), fmt::money(sum)},
                      {QStringLiteral("PAID"), fmt::money(paid)},
                      {QStringLiteral("REST"), fmt::money(rest)}};
        for (int b = 0; b < debtors::Buckets; ++b)
            t.insert(QStringLiteral("B%1").arg(b), byAge[b] > 0 ? fmt::money(byAge[b]) : QString());
        out << t;
    }
    return out;
}

report::PreparedReport prepare(DataModule &dm, const debtors::List &list)
{
    if (!dm.DSetRekvizity->isOpen())
        dm.DSetRekvizity->open();
    report::RowsSource lines(rows(list));
    QVariantMap vars{{QStringLiteral("on"), list.on.toString(QStringLiteral("dd.MM.yyyy"))},
                     {QStringLiteral("total"), fmt::money(list.total)},
                     {QStringLiteral("empty"), list.debts.empty() ? QStringLiteral("НЕТ ДОЛЖНИКОВ") : QString()}};
    for (int b = 0; b < debtors::Buckets; ++b)
        vars.insert(QStringLiteral("b%1").arg(b), fmt::money(list.byAge[b]));
    report::RowsSource values({vars});
    report::DatasetSource own(dm.DSetRekvizity);
    // The three sources are locals passed by address; report::prepare is called while they are
    // still in scope.
    report::ReportData data;
    data.add(QStringLiteral("DSetRekvizity"), &own);
    data.add(QStringLiteral("Vars"), &values);
    data.add(QStringLiteral("DSDolg"), &lines);
    data.workingDir = dm.workingDir();
    return report::prepare(report::loadTemplate(QStringLiteral("repDolg")), data);
}

} // namespace debtorsreport
