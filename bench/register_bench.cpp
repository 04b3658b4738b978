// Opening the register and commit-and-refresh on registers of 1,000 and 100,000 deals
// (four lines each): the cost must not grow with the register.

#include "BenchDb.h"

#include "data/DataModule.h"

#include <benchmark/benchmark.h>

namespace {

const QString RegisterSql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");

struct Fixture {
    explicit Fixture(int deals)
    {
        module.connectTo(benchDatabase(deals));
        module.DSetDocs->setSql(RegisterSql);
        module.commitAndRefresh();
    }
    DataModule module;
};

// The register opens and shows its first screenful (40 rows) with the current deal's lines.
void BM_OpenRegister(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.module.DSetDocs->close();
        f.module.DSetDocs->setSql(RegisterSql);
        f.module.DSetDocs->open();
        f.module.DSetDocs->fetchMore(40);
        f.module.DSetDetail->close();
        f.module.DSetDetail->open();
        benchmark::DoNotOptimize(f.module.DSetDetail->fetchedCount());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// Commit, reopen the eleven shared datasets and return to the deal that was current.
void BM_CommitAndRefresh(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    f.module.DSetDocs->setRecNo(25);
    for (auto _ : state) {
        f.module.commitAndRefresh();
        f.module.DSetDocs->fetchMore(40);
        benchmark::DoNotOptimize(f.module.DSetDocs->recNo());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

// The register sorted by another column, as a title click does, descending.
void BM_SortByTitle(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.module.DSetDocs->replaceSql(QStringLiteral("select * from DOCS where KODARCHIV=0 and datasch between \"01.01.2020\" "
                                                     "and \"31.12.2030\" order by STREALIZSUM DESC"));
        f.module.DSetDocs->fetchMore(40);
        benchmark::DoNotOptimize(f.module.DSetDocs->fetchedCount());
    }
}

} // namespace

BENCHMARK(BM_OpenRegister)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitAndRefresh)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTitle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

#include "app/Startup.h"
#include "documents/TfrmMain.h"
#include "platform/DbGrid.h"

#include <QApplication>

namespace {

// A title click in the main window, with the grid showing the first screenful.
void BM_TitleClickInWindow(benchmark::State &state)
{
    auto program = startProgram(benchDatabase(int(state.range(0))), QString(), false);
    TfrmMain &w = *program->mainWindow;
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.dbgrSchetsTitleClick(QStringLiteral("STREALIZSUM"));
        QApplication::processEvents();
        benchmark::DoNotOptimize(dm().DSetDocs->fetchedCount());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_TitleClickInWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {

// Commit-and-refresh after adding a deal: the new deal, dated today, is the last of the
// register in its usual order, so the register is read up to it.
void BM_CommitAndRefreshOnTheNewestDeal(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    f.module.DSetDocs->last();
    for (auto _ : state) {
        f.module.commitAndRefresh();
        benchmark::DoNotOptimize(f.module.DSetDocs->recNo());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_CommitAndRefreshOnTheNewestDeal)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
