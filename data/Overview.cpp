#include "data/Overview.h"

#include "data/Computations.h"
#include "data/fb/fb.h"


#include <algorithm>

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

    // sales of this year and the one before, current and archived deals alike
    byMonth(tr,
            QStringLiteral("select extract(year from DATASCH), extract(month from DATASCH), sum(STREALIZSUM) from DOCS "
                           "where DATASCH >= :A and DATASCH < :B group by 1, 2"),
            first.addYears(-1), next, [&](int yr, int m, double sum) { (yr == year ? y.sales : y.salesBefore)[m] = sum; });
    // the income and expense book: income by the invoice-facture's date, expenses by their own
    byMonth(tr,
            QStringLiteral("select 0, extract(month from DATASCHF), sum(STREALIZSUM) from DOCS "
                           "where NUMSCHF <> 0 and DATASCHF >= :A and DATASCHF < :B group by 2"),
            first, next, [&](int, int m, double sum) { y.income[m] = sum; });
    byMonth(tr,
            QStringLiteral("select 0, extract(month from DATA), sum(SUMMA) from RASX where DATA >= :A and DATA < :B group by 2"),
            first, next, [&](int, int m, double sum) { y.expenses[m] = sum; });

    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select first 10 NAMEORG, sum(STREALIZSUM) from DOCS where DATASCH >= :A and DATASCH < :B "
                                 "group by NAMEORG having sum(STREALIZSUM) > 0 order by 2 desc, 1"));
        s.setParameter(QStringLiteral("A"), first);
        s.setParameter(QStringLiteral("B"), next);
        s.execute();
        while (s.fetch())
            y.customers.emplace_back(s.value(0).toString().trimmed(), computations::r2(s.value(1).toDouble()));
    }

    // the debtors as the debtors report counts them (what each deal had received by the day
    // from its payments, or its stored paid sum when it has none), on the year's last day or
    // today, summed in one statement by age and counterparty
    y.debtorsOn = std::min(next.addDays(-1), today);
    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral(
            "select case when AGE <= 30 then 0 when AGE <= 60 then 1 when AGE <= 90 then 2 else 3 end, ORG, sum(REST) from ("
            "  select datediff(day from d.DATASCH to :D) AGE, d.NAMEORG ORG,"
            "    round(round(d.STREALIZSUM, 2) - coalesce((select sum(case when p.DATA <= :D then p.SUMMA else 0 end)"
            "      from PAYMENTS p where p.KODDOCS = d.KOD),"
            "      d.SUMOPL, case when d.TIPOPL = 3 then round(d.STREALIZSUM, 2) else 0 end), 2) REST"
            "  from DOCS d where d.KODARCHIV = 0 and d.DATASCH <= :D and d.STREALIZSUM > 0) "
            "where REST >= 0.005 group by 1, 2"));
        s.setParameter(QStringLiteral("D"), y.debtorsOn);
        s.execute();
        std::array<Named, debtors::Buckets> all;
        while (s.fetch()) {
            const int b = std::clamp(s.value(0).toInt(), 0, debtors::Buckets - 1);
            const double sum = s.value(2).toDouble();
            y.byAge[b] += sum;
            all[b].emplace_back(s.value(1).toString().trimmed(), computations::r2(sum));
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
    return y;
}

} // namespace overview
