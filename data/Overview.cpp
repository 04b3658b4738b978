#include "data/Overview.h"

#include "data/Computations.h"
#include "data/DataModule.h"
#include "data/Payments.h"
#include "data/Schema.h"
#include "data/ServerLogin.h"
#include "data/fb/fb.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

namespace overview {

namespace {

// One statement: a sum of a column by the month of a date within [from, to).
void byMonth(fb::Transaction &tr, const QString &sql, const QDate &from, const QDate &to, const std::function<void(int, int, double)> &take)
{
    fb::Statement s(tr);
    s.prepare(sql);
    s.setParameter(QStringLiteral("A"), from);
    s.setParameter(QStringLiteral("B"), to);
    s.execute();
    while (s.fetch())
        take(s.value(0).toInt(), s.value(1).toInt() - 1, computations::r2(s.value(2).toDouble()));
}

// The debtors as the debtors report counts them (what each deal had received by the day
// from its payments, or its stored paid sum when it has none; an overpaid deal owes
// nothing), on y.debtorsOn, summed in one statement: a row a counterparty with its rests by age.
void debtorsOf(fb::Transaction &tr, const QString &deals, Year &y)
{
    // a deal's age by its invoice date against the days its ages end (:A1 30 days before the
    // day, :A2 60, :A3 90), which the engine compares faster than it counts days
    const QString rest =
        QStringLiteral("maxvalue(0, round(round(d.STREALIZSUM, 2) - %1, 2))").arg(payments::paidSql(QStringLiteral("d"), QStringLiteral("D")));
    const QStringList ages = {QStringLiteral("d.DATASCH >= :A1"), QStringLiteral("d.DATASCH < :A1 and d.DATASCH >= :A2"),
                              QStringLiteral("d.DATASCH < :A2 and d.DATASCH >= :A3"), QStringLiteral("d.DATASCH < :A3")};
    QStringList sums;
    for (const QString &age : ages)
        sums << QStringLiteral("sum(iif(%1, %2, 0))").arg(age, rest);
    fb::Statement s(tr);
    // the day bounds every current deal but a few: the engine only checks it
    s.prepare(QStringLiteral("select d.NAMEORG, %1 from %2 d where d.KODARCHIV = 0 and d.DATASCH + 0 <= :D "
                             "and d.STREALIZSUM > 0 group by d.NAMEORG")
                  .arg(sums.join(QStringLiteral(", ")), deals));
    for (int a = 1; a < debtors::Buckets; ++a)
        s.setParameter(QStringLiteral("A%1").arg(a), y.debtorsOn.addDays(-30 * a));
    s.setParameter(QStringLiteral("D"), y.debtorsOn);
    s.execute();
    std::array<Named, debtors::Buckets> all;
    while (s.fetch()) {
        const QString org = s.value(0).toString().trimmed();
        for (int b = 0; b < debtors::Buckets; ++b) {
            const double sum = s.value(1 + b).toDouble();
            if (sum < 0.005)
                continue;
            y.byAge[b] += sum;
            all[b].emplace_back(org, computations::r2(sum));
        }
    }
    for (int b = 0; b < debtors::Buckets; ++b) {
        y.byAge[b] = computations::r2(y.byAge[b]);
        std::sort(all[b].begin(), all[b].end(),
                  [](const auto &a, const auto &c) { return a.second != c.second ? a.second > c.second : a.first < c.first; });
        if (all[b].size() > 3)
            all[b].resize(3);
        y.largestByAge[b] = all[b];
    }
}

} // namespace

QString monthTitle(int month)
{
    static const char *titles[12] = {"ЯНВ", "ФЕВ", "МАР", "АПР", "МАЙ", "ИЮН", "ИЮЛ", "АВГ", "СЕН", "ОКТ", "НОЯ", "ДЕК"};
    return QString::fromUtf8(titles[std::clamp(month, 0, 11)]);
}

Year figures(fb::Transaction &tr, int year, const QDate &today)
{
    tr.startIfInactive();
    Year y;
    y.year = year;
    const QDate first(year, 1, 1), next(year + 1, 1, 1);
    // the narrow copy of the deals when the database keeps it, else the deals themselves
    const QString deals = schema::dealSumsKept(tr) ? schema::DealSums : QStringLiteral("DOCS");
    // the debtors on the year's last day, or today in the current year
    y.debtorsOn = std::min(next.addDays(-1), today);

    // The debtors take about as long as all the rest: they are counted meanwhile on another
    // core, through an attachment of their own (read committed, as the program's transaction).
    // Where no second attachment can be had, they are counted after the rest.
    auto helper = std::make_unique<fb::Connection>();
    try {
        serverlogin::attach(*helper, tr.connection().path());
    } catch (const fb::Error &) {
        helper.reset();
    }
    std::exception_ptr debtorsFailed;
    std::thread worker;
    if (helper)
        worker = std::thread([&] {
            try {
                fb::Transaction own(*helper);
                own.start();
                debtorsOf(own, deals, y);
                own.rollback();
            } catch (...) {
                debtorsFailed = std::current_exception();
            }
        });
    // the worker is waited for on every way out, a failure of the rest included
    const std::unique_ptr<std::thread, void (*)(std::thread *)> joined(&worker, [](std::thread *t) {
        if (t->joinable())
            t->join();
    });

    // sales of this year and the one before, current and archived deals alike; summed by day
    // first, which walks the date index instead of sorting every deal
    byMonth(tr,
            QStringLiteral("select Y, M, sum(S) from (select extract(year from DATASCH) Y, extract(month from DATASCH) M, "
                           "sum(STREALIZSUM) S from %1 where DATASCH >= :A and DATASCH < :B group by DATASCH) group by 1, 2")
                .arg(deals),
            first.addYears(-1), next, [&](int yr, int m, double sum) { (yr == year ? y.sales : y.salesBefore)[m] = sum; });
    // the income and expense book: income by the invoice-facture's date, expenses by their own
    byMonth(tr,
            QStringLiteral("select 0, extract(month from DATASCHF), sum(STREALIZSUM) from %1 "
                           "where NUMSCHF <> 0 and DATASCHF >= :A and DATASCHF < :B group by 2")
                .arg(deals),
            first, next, [&](int, int m, double sum) { y.income[m] = sum; });
    byMonth(tr,
            QStringLiteral("select 0, extract(month from DATA), sum(SUMMA) from RASX where DATA >= :A and DATA < :B group by 2"),
            first, next, [&](int, int m, double sum) { y.expenses[m] = sum; });

    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select first 10 NAMEORG, sum(STREALIZSUM) from %1 where DATASCH >= :A and DATASCH < :B "
                                 "group by NAMEORG having sum(STREALIZSUM) > 0 order by 2 desc, 1")
                      .arg(deals));
        s.setParameter(QStringLiteral("A"), first);
        s.setParameter(QStringLiteral("B"), next);
        s.execute();
        while (s.fetch())
            y.customers.emplace_back(s.value(0).toString().trimmed(), computations::r2(s.value(1).toDouble()));
    }

    if (helper) {
        worker.join();
        if (debtorsFailed)
            std::rethrow_exception(debtorsFailed);
    } else {
        debtorsOf(tr, deals, y);
    }
    return y;
}

} // namespace overview
