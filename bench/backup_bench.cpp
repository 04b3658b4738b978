// A checked backup of the bench database of 100,000 deals (four lines each): the engine's
// backup, the restore into a scratch database and the row counts compared.

#include "BenchDb.h"

#include "data/Backup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void BM_CheckedBackup(benchmark::State &state)
{
    const QString database = DataModule::databasePathFor(benchDatabase(int(state.range(0))));
    qint64 rows = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        rows = backup::make(database, dir.filePath(QStringLiteral("bench.fbk")));
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_CheckedBackup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
