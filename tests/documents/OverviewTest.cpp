// The overview of a year: every chart's figures against statements written here, the
// window's tables, the one-page printout and an empty firm.

#include "data/Overview.h"
#include "documents/TfrmSvodka.h"
#include "overview/OverviewCharts.h"
#include "overview/OverviewReport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QStackedBarSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Today is fixed at 15.06.2026, so every debt's age in days is the same on each run.
class Overview : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 6, 15)};

    // Inserts one deal. A factureDate sets NUMSCHF to 1 and fills DATASCHF; without one, NUMSCHF
    // is 0 and DATASCHF NULL. A paid amount above 0 sets TIPOPL to 2 with that sum. Values are
    // spliced into the SQL as text, and each .arg fills the lowest remaining marker, so the order
    // of the calls matters.
    void deal(const char *org, const char *date, double total, int archived = 0, const char *factureDate = nullptr,
              double paid = 0)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCH, DATASCH, NUMSCHF, DATASCHF, STREALIZSUM, TIPOPL, "
                               "SUMOPL, TIPDOG, TIPSCHPRNT) values (gen_id(DOCS_KOD_GEN, 1), %1, '%2', 1, '%3', %4, %5, %6, %7, %8, 0, 0)")
                    .arg(archived)
                    .arg(QString::fromUtf8(org), QString::fromUtf8(date))
                    .arg(factureDate ? 1 : 0)
                    .arg(factureDate ? QStringLiteral("'%1'").arg(QString::fromUtf8(factureDate)) : QStringLiteral("NULL"))
                    .arg(total)
                    .arg(paid > 0 ? 2 : 0)
                    .arg(paid));
    }
    void expense(const char *date, double sum)
    {
        // Each expense is a RASX row from one supplier. Only the date and sum vary.
        db.exec(QStringLiteral("insert into RASX (KOD, DATA, NAMEORG, SUMMA) values (gen_id(RASX_KOD_GEN, 1), '%1', 'Поставщик', %2)")
                    .arg(QString::fromUtf8(date))
                    .arg(sum));
    }
    double scalar(const QString &sql) { return db.scalar(sql).toDouble(); }
};

} // namespace

TEST_F(Overview, EveryChartsFiguresAreTheStatementsFigures)
{
    deal("ТОО Альфа", "31.01.2026", 1000, 0, "31.01.2026");          // the last day of a month
    deal("ТОО Альфа", "01.02.2026", 250.5, 1, "03.02.2026");         // archived, still a sale and income
    deal("ТОО Бета", "15.05.2026", 4000, 0, nullptr, 1500);           // partly paid: 2500 owed, 31 days
    deal("ТОО Гамма", "10.06.2026", 700);                             // owed 5 days
    deal("ТОО Гамма", "20.03.2025", 300);                             // the year before, owed 452 days
    deal("ТОО Дельта", "01.01.2027", 999);                            // the next year: not counted
    expense("28.02.2026", 400);
    expense("01.03.2026", 50);
    // The chart figures read committed data, so the inserts are committed before figures() runs.
    m.commitAndRefresh();
    const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());

    for (int month = 0; month < 12; ++month) {
        // Builds a month's range from its first day to the day before the next month's first. For
        // February 2026 that gives 01.02.2026 to 28.02.2026.
        const QString range = QStringLiteral("between '%1' and '%2'")
                                  .arg(QDate(2026, month + 1, 1).toString(QStringLiteral("dd.MM.yyyy")),
                                       QDate(2026, month + 1, 1).addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
        // Each month is checked against a plain SQL sum. Sales go by invoice date, income by
        // facture date when a facture exists, and expenses by RASX date.
        EXPECT_DOUBLE_EQ(y.sales[month], scalar(QStringLiteral("select coalesce(sum(STREALIZSUM), 0) from DOCS where DATASCH ") + range)) << month;
        EXPECT_DOUBLE_EQ(y.income[month],
                         scalar(QStringLiteral("select coalesce(sum(STREALIZSUM), 0) from DOCS where NUMSCHF<>0 and DATASCHF ") + range))
            << month;
        EXPECT_DOUBLE_EQ(y.expenses[month], scalar(QStringLiteral("select coalesce(sum(SUMMA), 0) from RASX where DATA ") + range)) << month;
    }
    EXPECT_DOUBLE_EQ(y.sales[0], 1000) << "a deal of 31 January is January's";
    EXPECT_DOUBLE_EQ(y.sales[1], 250.5) << "an archived deal counts";
    // The 300 of 20.03.2025 appears as March of the year before.
    EXPECT_DOUBLE_EQ(y.salesBefore[2], 300);
    // In February, income is 250.5 from the archived deal's facture of 03.02. Subtracting expenses
    // of 400 gives -149.5.
    EXPECT_DOUBLE_EQ(y.balance(1), -149.5);
    EXPECT_EQ(y.debtorsOn, QDate(2026, 6, 15)) << "today in the current year";
    // Gamma's 700 is 5 days old, so it falls in the first age. Beta's 4000 less 1500 paid leaves
    // 2500 at 31 days, in the second.
    EXPECT_DOUBLE_EQ(y.byAge[0], 700);
    EXPECT_DOUBLE_EQ(y.byAge[1], 2500);
    // A facture date alone does not pay a deal. So January's 1000 is still owed after 135 days and
    // joins last year's 300.
    EXPECT_DOUBLE_EQ(y.byAge[3], 1300) << "January's unpaid 1000 and last year's 300";
    EXPECT_EQ(y.byAge, debtors::on(m.transaction(), y.debtorsOn).byAge) << "the debtors report's figures";
    EXPECT_EQ(y.largestByAge[1], (overview::Named{{QStringLiteral("ТОО Бета"), 2500}}));
    // Customers are ordered by their year's total, largest first. Alpha's 1000 + 250.5 includes
    // the archived deal. Gamma's 2025 deal and Delta's 2027 deal are left out.
    EXPECT_EQ(y.customers, (overview::Named{{QStringLiteral("ТОО Бета"), 4000}, {QStringLiteral("ТОО Альфа"), 1250.5},
                                            {QStringLiteral("ТОО Гамма"), 700}}));

    // the same figures read from the deals themselves, as for a file that keeps no copy
    db.exec(QStringLiteral("DROP TRIGGER DOCS_DOCSUMS"));
    // With the trigger dropped, these figures come from the deals alone. Every list must match the
    // first reading exactly.
    const overview::Year direct = overview::figures(m.transaction(), 2026, Clock::today());
    EXPECT_EQ(direct.sales, y.sales);
    EXPECT_EQ(direct.salesBefore, y.salesBefore);
    EXPECT_EQ(direct.income, y.income);
    EXPECT_EQ(direct.byAge, y.byAge);
    EXPECT_EQ(direct.largestByAge, y.largestByAge);
    EXPECT_EQ(direct.customers, y.customers);

    // a year gone: its debtors on its last day
    const overview::Year before = overview::figures(m.transaction(), 2025, Clock::today());
    // For a past year, debts are aged on 31 December. The 300 of 20.03.2025 is then 286 days old,
    // in the last age. No 2026 deal exists yet on that day.
    EXPECT_EQ(before.debtorsOn, QDate(2025, 12, 31));
    EXPECT_DOUBLE_EQ(before.byAge[3], 300);
    EXPECT_DOUBLE_EQ(before.byAge[0] + before.byAge[1] + before.byAge[2], 0);

    // the window: an empty month reads НЕТ ДАННЫХ, sums with spaced thousands
    TfrmSvodka w;
    EXPECT_EQ(w.year(), 2026);
    // Row index is the month. Thousands are grouped with a no-break space (U+00A0) and a comma
    // before the kopecks.
    EXPECT_EQ(w.tables[0]->item(0, 1)->text(), QStringLiteral("1 000,00").replace(QLatin1Char(' '), QChar(0x00A0)));
    // April (row 3) has no sales, so its cell reads НЕТ ДАННЫХ rather than 0.
    EXPECT_EQ(w.tables[0]->item(3, 1)->text(), QStringLiteral("НЕТ ДАННЫХ"));
    EXPECT_EQ(w.tables[3]->item(0, 1)->text(), QStringLiteral("ТОО Бета"));
    w.btnPrev->click();
    EXPECT_EQ(w.year(), 2025);
    // Each place switches between the chart (index 0) and the no-data page (index 1).
    EXPECT_EQ(w.places[3]->currentIndex(), 0) << "2025 had a customer";
    w.btnNext->click();
    w.btnNext->click();
    EXPECT_EQ(w.year(), 2027);
    // 2027 holds Delta's sale, but it has no facture and no expense. The income chart therefore
    // shows its no-data page.
    EXPECT_EQ(w.places[1]->currentIndex(), 1) << "no money in 2027: НЕТ ДАННЫХ instead of an empty axis";
}

TEST_F(Overview, DebtsChangeTheirAgeOnTheDaysTheDebtorsReportSays)
{
    // on 15.06.2026: a deal's age in days, and the age it falls in
    struct Case {
        int days;
        // The cases straddle each edge: 30 and 31, 60 and 61, 90 and 91 days.
        int age;
    } cases[] = {{0, 0}, {30, 0}, {31, 1}, {60, 1}, {61, 2}, {90, 2}, {91, 3}, {400, 3}};
    // Deal totals climb by 100 per case: 100 for 0 days up to 800 for 400 days. The expected
    // buckets are then 300, 700, 1100 and 1500.
    double total = 100;
    for (const Case &c : cases) {
        const QByteArray org = QStringLiteral("ТОО Возраст %1").arg(c.days).toUtf8();
        // The temporary QByteArray lives until the end of the full expression, so constData stays
        // valid through the call.
        deal(org.constData(), Clock::today().addDays(-c.days).toString(QStringLiteral("dd.MM.yyyy")).toUtf8().constData(), total);
        total += 100;
    }
    // paid in part before the day and the rest after it: only the first counts
    deal("ТОО Платёж", "01.06.2026", 1000);
    const int paidDeal = db.scalar(QStringLiteral("select max(KOD) from DOCS")).toInt();
    // The 400 paid on 10.06 counts. The 600 paid on 20.06 falls after today, so 600 of the 1000 is
    // still owed at 14 days.
    for (const auto &[date, sum] : {std::pair{"10.06.2026", 400}, std::pair{"20.06.2026", 600}})
        db.exec(QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, SUMMA) values (gen_id(PAYMENTS_KOD_GEN, 1), %1, '%2', %3)")
                    .arg(paidDeal)
                    .arg(QString::fromLatin1(date))
                    .arg(sum));
    // An overpaid deal must not enter a bucket as a negative sum.
    deal("ТОО Переплата", "02.06.2026", 500, 0, nullptr, 700); // overpaid: owes nothing, takes nothing off the others
    m.commitAndRefresh();

    const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());
    const debtors::List report = debtors::on(m.transaction(), y.debtorsOn);
    EXPECT_EQ(y.byAge, report.byAge);
    std::array<double, debtors::Buckets> want{};
    total = 100;
    for (const Case &c : cases) {
        want[c.age] += total;
        total += 100;
    }
    // The part-paid deal's remaining 600 falls in the first age.
    want[0] += 600;
    EXPECT_EQ(y.byAge, want);
    // In the third age, Возраст 90's 600 comes before Возраст 61's 500, largest first.
    EXPECT_EQ(y.largestByAge[2], (overview::Named{{QStringLiteral("ТОО Возраст 90"), 600}, {QStringLiteral("ТОО Возраст 61"), 500}}));
}

TEST_F(Overview, TheDebtorsChartNamesTheLargestAndStacksEveryTenge)
{
    // nine debtors over the four ages: the legend beside the bars holds six names and "Прочие"
    const char *days[] = {"10.06.2026", "01.05.2026", "01.04.2026", "01.01.2026"};
    // i % 4 spreads the debtors over 10.06, 01.05, 01.04 and 01.01. Those are 5, 45, 75 and 165
    // days old, one date per age. Debtor n owes n × 1000.
    for (int i = 0; i < 9; ++i) {
        const QByteArray org = QStringLiteral("ТОО Должник %1").arg(i + 1).toUtf8();
        deal(org.constData(), days[i % 4], 1000.0 * (i + 1));
    }
    // This adds 0.5 at 87 days, in the third age, to debtor 9's 9000 in the first. Its total of
    // 9000.5 keeps it first.
    deal("ТОО Должник 9", "20.03.2026", 0.5); // a second age of the largest: one colour, two bars
    m.commitAndRefresh();
    const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());
    // The unique_ptr deletes the chart when the test ends.
    std::unique_ptr<QChart> chart(overview::makeChart(overview::Chart::Debtors, y));
    ASSERT_EQ(chart->series().size(), 1);
    auto *stack = qobject_cast<QStackedBarSeries *>(chart->series().front());
    ASSERT_TRUE(stack);
    QStringList names;
    std::array<double, debtors::Buckets> stacked{};
    // There is one bar set per legend name, each holding one value per age. Summing the sets per
    // age rebuilds the bucket totals.
    for (QBarSet *set : stack->barSets()) {
        names << set->label();
        for (int b = 0; b < debtors::Buckets; ++b)
            stacked[b] += set->at(b);
    }
    // The six largest totals, debtors 9 down to 4, are named. Debtors 1 to 3 go into Прочие.
    EXPECT_EQ(names, (QStringList{"ТОО Должник 9", "ТОО Должник 8", "ТОО Должник 7", "ТОО Должник 6", "ТОО Должник 5",
                                  "ТОО Должник 4", "Прочие"}));
    for (int b = 0; b < debtors::Buckets; ++b)
        EXPECT_NEAR(stacked[b], y.byAge[b], 0.001) << "every tenge of age " << b << " is in its bar";
    EXPECT_EQ(chart->legend()->alignment(), Qt::AlignRight);
}

// Each chart under its title, drawn as lines and words, and under it every figure of the
// window's table, so that the paper can be read, searched and copied.
TEST_F(Overview, ThePrintoutShowsEachChartWithItsFigures)
{
    deal("ТОО Альфа", "31.01.2026", 1000, 0, "31.01.2026");
    m.commitAndRefresh();
    const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());
    // Alpha's single deal, invoiced and factured on 31.01.2026 and unpaid, gives every chart
    // something to draw.
    const overview::Printout p = overview::printout(m, y);
    ASSERT_FALSE(p.report.pages.empty());
    EXPECT_GT(p.report.pages[0].width, p.report.pages[0].height) << "landscape";
    QString text;
    int drawn = 0;
    for (int i = 0; i < int(p.report.pages.size()); ++i) {
        text += p.report.pageText(i) + QLatin1Char('\n');
        // Counts the pictures that carry a drawing of their own and no file path.
        for (const auto &pic : p.report.pages[i].pictures)
            if (!pic.drawing.isNull() && pic.path.isEmpty())
                ++drawn;
    }
    EXPECT_TRUE(p.report.pageText(0).startsWith(QStringLiteral("Сводка за 2026 год")));
    // The debtors title carries the day the debts are aged on, here today. Each title must appear
    // exactly once across all pages.
    for (const char *t : {"ПРОДАЖИ ПО МЕСЯЦАМ", "ДОХОДЫ И РАСХОДЫ ПО МЕСЯЦАМ", "ДОЛЖНИКИ ПО СРОКАМ НА 15.06.2026",
                          "10 КРУПНЕЙШИХ ПОКУПАТЕЛЕЙ"})
        EXPECT_EQ(text.count(QString::fromUtf8(t)), 1) << t << "\n" << text.toStdString();
    EXPECT_EQ(drawn, 4) << "the deal is a sale, income, a debt and a customer, each drawn";
    // every cell of the four tables is printed
    for (int c = 0; c < overview::ChartCount; ++c) {
        // Every column header and cell the window's table would show must appear somewhere in the
        // printed text.
        const overview::Table t = overview::table(overview::Chart(c), y);
        for (const QString &col : t.columns)
            EXPECT_TRUE(text.contains(col)) << c << ": " << col.toStdString();
        for (const QStringList &row : t.rows)
            for (const QString &cell : row)
                EXPECT_TRUE(text.contains(cell)) << c << ": " << cell.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("ТОО Альфа")));
}

TEST_F(Overview, AnEmptyFirmPrintsNoDataAndDividesByNothing)
{
    // With no deals and no expenses, no chart has data.
    const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());
    for (int i = 0; i < overview::ChartCount; ++i)
        EXPECT_FALSE(overview::hasData(overview::Chart(i), y)) << i;
    const overview::Printout p = overview::printout(m, y);
    ASSERT_FALSE(p.report.pages.empty());
    QString text;
    for (int i = 0; i < int(p.report.pages.size()); ++i)
        text += p.report.pageText(i);
    // The count uses at least four because each chart's place prints НЕТ ДАННЫХ. The text may hold
    // it more often.
    EXPECT_GE(text.count(QStringLiteral("НЕТ ДАННЫХ")), 4) << "each chart's place says so";
    TfrmSvodka w;
    for (int i = 0; i < overview::ChartCount; ++i)
        EXPECT_EQ(w.places[i]->currentIndex(), 1) << i;
}
