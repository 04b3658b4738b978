// A bank statement of 5,000 payments matched against the 100,000-deal register, shown in
// its review window, and the debtors of that register on a day.

#include "BenchDb.h"

#include "data/Debtors.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "documents/TfrmVypiska.h"

#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

// 5,000 payments of every twentieth deal by its invoice number, as a bank writes them.
bank::File statementFor(DataModule &dm)
{
    bank::File file;
    dm.DSetRekvizity->open();
    const QString firm = bank::normalized(dm.DSetRekvizity->str(QStringLiteral("IIK")));
    for (int i = 0; i < 100000 && file.documents.size() < 5000; i += 20) {
        bank::Document d;
        d.line = int(file.documents.size()) * 12 + 3;
        d.number = QString::number(i + 1);
        d.date = QDate(2026, 12, 12);
        d.amount = 448000;
        d.payerName = QStringLiteral("ТОО Контрагент %1").arg(i % 700);
        d.payerBin = QStringLiteral("1503400%1").arg(i % 99999);
        d.payerAccount = QStringLiteral("KZ1272200000%1").arg(i);
        d.receiverAccount = firm;
        d.purpose = QStringLiteral("Оплата по счету №%1").arg(i + 1);
        file.documents.push_back(d);
    }
    return file;
}

// Matched only (argument 0), or matched, stored and committed (1), as the user waits for
// ПРИМЕНИТЬ; the payments are then taken back outside the timing, so that the bench
// database stays unpaid.
void BM_StatementOf5000Payments(benchmark::State &state)
{
    const QString dir = benchDatabase(100000);
    DataModule dm;
    dm.start(dir);
    const bank::File file = statementFor(dm);
    const bool store = state.range(0) != 0;
    int done = 0;
    for (auto _ : state) {
        payments::Statement st(dm.transaction(), file);
        if (!store) {
            done = st.countApplying();
            state.PauseTiming();
            dm.transaction().rollback();
            state.ResumeTiming();
            continue;
        }
        done = st.apply();
        dm.transaction().commit();
        state.PauseTiming();
        fb::Transaction &tr = dm.transaction();
        tr.start();
        // the bench's deals had no paid sum, and the mark their number less one gives by 4
        fb::executeSql(tr, QStringLiteral("update DOCS d set SUMOPL = null, DATAOPL = null, TIPOPL = mod(d.NUMSCH - 1, 4) "
                                          "where exists (select 1 from PAYMENTS p where p.KODDOCS = d.KOD)"));
        fb::executeSql(tr, QStringLiteral("delete from PAYMENTS"));
        tr.commit();
        state.ResumeTiming();
    }
    state.counters[store ? "stored" : "matched"] = done;
    state.counters["peak_MB"] = peakMemoryMb();
}

// The review window of the matched statement opened (every row filled), then a deal chosen
// for one row, as the user does.
void BM_ReviewOf5000Payments(benchmark::State &state)
{
    const QString dir = benchDatabase(100000);
    DataModule dm;
    dm.start(dir);
    const bank::File file = statementFor(dm);
    payments::Statement st(dm.transaction(), file);
    int rows = 0;
    for (auto _ : state) {
        TfrmVypiska w(st, QStringLiteral("vypiska.txt"));
        w.grid->selectRow(10);
        w.chooseDeal = [](const std::vector<payments::Deal> &) { return 0; };
        w.btnDealClick();
        rows = w.grid->rowCount();
    }
    dm.transaction().rollback();
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = peakMemoryMb();
}

void BM_DebtorsOf100000Deals(benchmark::State &state)
{
    const QString dir = benchDatabase(100000);
    DataModule dm;
    dm.start(dir);
    size_t debts = 0;
    for (auto _ : state) {
        const debtors::List list = debtors::on(dm.transaction(), QDate(2026, 12, 12));
        debts = list.debts.size();
        dm.transaction().rollback();
    }
    state.counters["debts"] = double(debts);
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_StatementOf5000Payments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReviewOf5000Payments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DebtorsOf100000Deals)->Unit(benchmark::kMillisecond)->Iterations(3);
