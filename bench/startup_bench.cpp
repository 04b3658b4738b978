// Start-up to the main window on a new database: connect, check the layout, open the
// shared datasets, build the main window; then the exit steps.

#include "app/Startup.h"
#include "data/CreateDatabase.h"
#include "documents/TfrmMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

static void BM_StartupToMainWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    createDatabase(dir.path(), state.range(0) != 0);
    for (auto _ : state) {
        auto program = startProgram(dir.path(), QString(), true);
        program->mainWindow->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(program.get());
        program.reset();
    }
}
BENCHMARK(BM_StartupToMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
