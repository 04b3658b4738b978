// The overview's figures of a year (sales, income and expenses by month, debtors by age,
// the largest customers) on the 100,000-deal register: the window's wait when it opens.

#include "BenchDb.h"

#include "data/Overview.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OverviewOfAYear(benchmark::State &state)
{
    const QString dir = benchDatabase(100000);
    DataModule dm;
    dm.start(dir);
    double sales = 0;
    for (auto _ : state) {
        const overview::Year y = overview::figures(dm.transaction(), 2026, QDate(2026, 12, 12));
        sales = 0;
        for (double m : y.sales)
            sales += m;
        dm.transaction().rollback();
    }
    state.counters["sales"] = sales;
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_OverviewOfAYear)->Unit(benchmark::kMillisecond)->Iterations(5);
