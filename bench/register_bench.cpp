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
// register in its usual order; it is shown without reading the rows before it.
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

BENCHMARK(BM_CommitAndRefreshOnTheNewestDeal)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {

// The register's orders: every title it can be sorted by, both ways.
const char *const SortColumns[] = {"DATASCH", "NUMSCH", "STREALIZSUM", "NAMEORG", "NUMSCHF", "DATANAKL"};

// as a title click writes them; the register's dataset orders the deals of one value by their keys
QString sortedSql(int order)
{
    return QStringLiteral("Select * from DOCS where KODARCHIV=0 order by %1%2")
        .arg(QLatin1String(SortColumns[order / 2]), order % 2 ? QStringLiteral(" DESC") : QString());
}

// Keys of deals spread over the whole register in this order: the first, the last and
// those between, so that every locate has to go far.
std::vector<QVariant> spreadKeys(DataModule &m, const QString &sql)
{
    fb::Statement s(m.transaction());
    s.prepare(QStringLiteral("select KOD from (") + sql + QStringLiteral(")"));
    s.execute();
    std::vector<QVariant> all;
    while (s.fetch())
        all.push_back(s.value(0));
    std::vector<QVariant> keys;
    for (int i = 1; i <= 9; ++i)
        keys.push_back(all[std::min(all.size() - 1, all.size() * i / 9)]);
    return keys;
}

// Ctrl+End in the register in one order: the last deal is shown.
void BM_CtrlEnd(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    Dataset *docs = f.module.DSetDocs;
    docs->replaceSql(sortedSql(int(state.range(1))));
    for (auto _ : state) {
        docs->close();
        docs->open();
        docs->fetchMore(40);
        docs->last();
        benchmark::DoNotOptimize(docs->recNo());
    }
    state.SetLabel(sortedSql(int(state.range(1))).section(QStringLiteral("order by "), 1).toStdString());
    state.counters["peak_MB"] = peakMemoryMb();
}

// A locate of a deal anywhere in the register, in one order (the register open at its top).
void BM_LocateAnyDeal(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    Dataset *docs = f.module.DSetDocs;
    const QString sql = sortedSql(int(state.range(1)));
    docs->replaceSql(sql);
    const std::vector<QVariant> keys = spreadKeys(f.module, sql);
    size_t next = 0;
    for (auto _ : state) {
        docs->close();
        docs->open();
        docs->fetchMore(40);
        if (!docs->locate(QStringLiteral("KOD"), keys[next++ % keys.size()]))
            state.SkipWithError("not found");
    }
    state.SetLabel(sql.section(QStringLiteral("order by "), 1).toStdString());
    state.counters["peak_MB"] = peakMemoryMb();
}

// What idle time does after a far locate: every key of the register read, the rows put in
// front. Not waited for; reported for the record.
void BM_LearnRowsBefore(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    Dataset *docs = f.module.DSetDocs;
    for (auto _ : state) {
        state.PauseTiming();
        docs->close();
        docs->open();
        docs->last();
        state.ResumeTiming();
        docs->learnRowsBefore();
        benchmark::DoNotOptimize(docs->recNo());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

void orders(benchmark::internal::Benchmark *b)
{
    for (int deals : {1000, 100000})
        for (int order = 0; order < int(std::size(SortColumns)) * 2; ++order)
            b->Args({deals, order});
}

} // namespace

BENCHMARK(BM_CtrlEnd)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateAnyDeal)->Apply(orders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnRowsBefore)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
