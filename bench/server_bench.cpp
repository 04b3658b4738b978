// Commit-and-refresh of the register on a Firebird server over loopback, against the same
// on the embedded engine: several users must not make each step much slower.

#include "BenchDb.h"

#include "data/DataModule.h"
#include "tests/support/TestServer.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

const QString RegisterSql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");

// The server gets a copy of its own: the embedded benchmarks may open the original.
QString serverCopy(int deals)
{
    const QString source = DataModule::databasePathFor(benchDatabase(deals));
    const QString dir = QDir::temp().filePath(QStringLiteral("tallyvo-bench/server-%1").arg(deals));
    const QString copy = DataModule::databasePathFor(dir);
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(dir);
        QFile::copy(source, copy + QStringLiteral(".part"));
        QFile::rename(copy + QStringLiteral(".part"), copy);
    }
    return copy;
}

void run(benchmark::State &state, const QString &dir, const QString &address, bool newest)
{
    DataModule module;
    module.connectTo(dir, address);
    module.DSetDocs->setSql(RegisterSql);
    module.commitAndRefresh();
    if (newest)
        module.DSetDocs->last();
    else
        module.DSetDocs->setRecNo(25);
    for (auto _ : state) {
        module.commitAndRefresh();
        module.DSetDocs->fetchMore(40);
        benchmark::DoNotOptimize(module.DSetDocs->recNo());
    }
    state.counters["peak_MB"] = peakMemoryMb();
}

void BM_CommitAndRefreshEmbedded(benchmark::State &state)
{
    const QString file = serverCopy(int(state.range(0)));
    run(state, QFileInfo(file).absolutePath(), QString(), state.range(1) != 0);
}

void BM_CommitAndRefreshOnServer(benchmark::State &state)
{
    static TestServer server;
    if (!server.error().isEmpty()) {
        state.SkipWithError(server.error().toStdString().c_str());
        return;
    }
    const QString file = serverCopy(int(state.range(0)));
    run(state, QFileInfo(file).absolutePath(), server.address(file), state.range(1) != 0);
}

} // namespace

// second argument: 0 a deal near the top is current, 1 the newest deal (the last row)
BENCHMARK(BM_CommitAndRefreshEmbedded)->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitAndRefreshOnServer)->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
