// "ПЕРЕНОС" of 10,000 counterparties from another database of the current layout into an
// empty one: reading a copy of the file and appending every row through the shared dataset.

#include "BenchDb.h"

#include "data/Import.h"
#include "platform/Messages.h"
#include "reference/TfrmOrg.h"

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The count also names the cached folder "import-10000", so a new value builds a new source
// database.
constexpr int Clients = 10000;

QString sourceFile()
{
    // benchDirectory returns an existing folder as it is, so the rows are inserted only on the
    // first run.
    return DataModule::databasePathFor(benchDirectory(QStringLiteral("import-%1").arg(Clients), false, [](fb::Transaction &tr) {
        fb::executeSql(tr, QStringLiteral(
            "execute block as declare i int = 0; begin while (i < %1) do begin "
            "insert into CLIENTS (KOD, TIP, TIPLICA, NAMEORG, KBE, BINIIN, ADRES, IIK, BANK, BIK, TEL, DIRECTOR, VLICE, NAOSN) values "
            "(gen_id(CLIENTS_KOD_GEN, 1), mod(:i, 4), mod(:i, 2), 'ТОО Контрагент ' || :i, '17', '1503400' || :i, "
            "'Алматы, ул. Абая, ' || :i, 'KZ1272200000' || :i, 'АО Kaspi Bank', 'CASPKZKA', '+7 701 000 00 00', "
            "'Иванов И. И.', 'директора Иванова И. И.', 'Устава'); i = i + 1; end end").arg(Clients));
    }));
}

void BM_TransferCounterparties(benchmark::State &state)
{
    const QString file = sourceFile();
    int appended = 0;
    for (auto _ : state) {
        // Making the empty database, connecting and narrowing the dataset are kept out of the
        // timing; only the transfer is timed.
        state.PauseTiming();
        QTemporaryDir dir;
        createDatabase(dir.path(), false);
        auto module = std::make_unique<DataModule>();
        module->connectTo(dir.path());
        // The query is narrowed to TIP=0, ordered by name, before importing::run appends through
        // this dataset.
        module->DSetClients->replaceSql(QStringLiteral("select * from CLIENTS where TIP=0 order by NAMEORG"));
        state.ResumeTiming();
        // The count of the last iteration is the one reported.
        appended = importing::run(*module, importing::Table::Counterparties, importing::Layout::Current, file).appended;
        state.PauseTiming();
        // The module is released while dir still exists, and dir removes the folder only at the
        // end of the iteration.
        module.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = appended;
    state.counters["peak_MB"] = peakMemoryMb();
}

// The same through the counterparties window, its grid shown: ПЕРЕНОС as the user runs it.
void BM_TransferCounterpartiesInTheWindow(benchmark::State &state)
{
    const QString file = sourceFile();
    int appended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        createDatabase(dir.path(), false);
        auto module = std::make_unique<DataModule>();
        module->start(dir.path());
        // boxes is declared before the window and lives to the end of the iteration, so its script
        // with file is in place for the click.
        ScopedMessages boxes;
        boxes.script.fileNames = {file};
        auto w = std::make_unique<TfrmOrg>();
        w->show();
        state.ResumeTiming();
        // Only the click on ПЕРЕНОС is timed.
        w->btnMove->click();
        state.PauseTiming();
        // The row count of DSetClients after the click stands for the rows appended.
        appended = module->DSetClients->recordCount();
        w.reset();
        module.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = appended;
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

// Three iterations, each on a freshly made empty database.
BENCHMARK(BM_TransferCounterparties)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransferCounterpartiesInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
