/*
 * Builds the list of who still owes on a given day. It reads every unarchived deal invoiced by
 * that day with a positive sum, using the payments module's deal columns. Each rest is rounded to
 * cents, and a deal is kept only when its rest reaches the payments tolerance. Kept debts are
 * sorted, then summed into the four age buckets and a total. The transaction is started if it is
 * inactive and is left open for the caller.
 */
#include "data/Debtors.h"

#include "data/Payments.h"
#include "data/fb/fb.h"

#include <algorithm>
#include <cmath>

namespace debtors {

// Bounds are inclusive: 30 days gives bucket 0, 31 gives 1, 90 gives 2 and 91 or more gives 3;
// zero or negative days also give 0.
int bucketOf(int days)
{
    return days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
}

QString bucketTitle(int bucket)
{
    static const char *titles[Buckets] = {"0–30 ДНЕЙ", "31–60 ДНЕЙ", "61–90 ДНЕЙ", "СВЫШЕ 90 ДНЕЙ"};
    // bucket must lie in 0 to Buckets-1, the range bucketOf returns.
    return QString::fromUtf8(titles[bucket]);
}

List on(fb::Transaction &tr, const QDate &day)
{
    tr.startIfInactive();
    List list;
    list.on = day;
    // what each deal had received by the day, by the one rule of "paid"
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select %1 from DOCS where KODARCHIV = 0 and DATASCH <= :D and STREALIZSUM > 0")
                  .arg(payments::dealColumns(QStringLiteral("D"))));
    s.setParameter(QStringLiteral("D"), day);
    s.execute();
    while (s.fetch()) {
        const payments::Deal d = payments::readDeal(s);
        // Rounded to cents before the tolerance test, so a kept rest and every sum built from it
        // are whole cents.
        const double rest = std::round(d.rest() * 100) / 100;
        if (rest < payments::Tolerance)
            continue;
        Debt debt;
        debt.deal = d.kod;
        debt.org = d.org;
        debt.bin = d.bin;
        debt.document = d.title();
        debt.date = d.datasch;
        debt.sum = d.total;
        debt.paid = std::round(d.paid * 100) / 100;
        debt.rest = rest;
        // Counts days from the invoice to the day: an invoice of 1 March seen on 15 April gives
        // 45, bucket 1.
        debt.days = int(d.datasch.daysTo(day));
        list.debts.push_back(debt);
    }
    // Orders by counterparty name under the locale's collation, then by invoice date, then by deal
    // code, so equal names and dates still sort the same way each time.
    std::sort(list.debts.begin(), list.debts.end(), [](const Debt &a, const Debt &b) {
        const int byName = QString::localeAwareCompare(a.org, b.org);
        if (byName != 0)
            return byName < 0;
        return a.date != b.date ? a.date < b.date : a.deal < b.deal;
    });
    for (const Debt &d : list.debts) {
        list.byAge[bucketOf(d.days)] += d.rest;
        list.total += d.rest;
    }
    // Adding cent-rounded rests can leave floating residue such as 0.30000000000000004, so each
    // bucket and the total are rounded again.
    for (double &b : list.byAge)
        b = std::round(b * 100) / 100;
    list.total = std::round(list.total * 100) / 100;
    return list;
}

} // namespace debtors
