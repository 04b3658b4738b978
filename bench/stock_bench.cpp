// The stock card of an item with 10,000 rows: opening the card window, the recalculation
// after a correction near the top of the card (every later row changes), and the first
// opening after such a recalculation, which also clears away the rows' old versions.

#include "BenchDb.h"

#include "platform/Messages.h"
#include "stock/StockCard.h"
#include "stock/TfrmJurn.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;

// A working directory whose first goods item has a card of Rows rows, one a day.
QString cardDatabase()
{
    return benchDirectory(QStringLiteral("card-%1").arg(Rows), false, [](fb::Transaction &tr) {
        fb::executeSql(tr, QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) "
                                          "values (gen_id(NOMENKLOTURA_KOD_GEN, 1), 0, 'Бумага офисная А4', 'пачка', 2150, 0)"));
        fb::executeSql(tr, QStringLiteral(
            "execute block as declare i int = 0; declare b double precision = 0; declare t int; begin "
            "while (i < %1) do begin "
            "  t = iif(mod(i, 3) = 0 or i = 0, 1, 2); b = b + iif(t = 1, 5, -1); "
            "  insert into JURN (KOD, KODNOM, TIP, DATA, PRIXOD, RASXOD, OSTATOK, CENA, POSTAV, POKUP, POST_POKU) values "
            "    (gen_id(JURN_KOD_GEN, 1), 1, :t, dateadd(:i day to cast('01.01.1999' as date)), iif(:t = 1, 5, 0), "
            "    iif(:t = 1, 0, 1), :b, 2150, 'ТОО Поставщик', 'ТОО Покупатель (СЧ-Ф №' || :i || ')', "
            "    iif(:t = 1, 'ТОО Поставщик', 'ТОО Покупатель (СЧ-Ф №' || :i || ')')); "
            "  i = i + 1; end "
            "  update NOMENKLOTURA set OSTATOK = :b where KOD = 1; end").arg(Rows));
    });
}

struct Fixture {
    Fixture()
    {
        module.connectTo(cardDatabase());
        module.DSetNomenkl->replaceSql(QStringLiteral("select * from NOMENKLOTURA where TIP=0 order by NAME"));
        module.DSetNomenkl->locate(QStringLiteral("KOD"), 1);
    }
    DataModule module;
    ScopedMessages quiet;
};

// Changes the second row's quantity by one, back and forth, so that every later row's
// balance changes, and makes that durable.
void touchSecondRow(DataModule &m, int &flip)
{
    m.transaction().commitRetaining();
    fb::executeSql(m.transaction(), QStringLiteral("update JURN set RASXOD = RASXOD + %1 where KOD = 2").arg(flip));
    flip = -flip;
}

// Reads the whole card once: what earlier runs left behind is cleared before timing.
void settle(DataModule &m)
{
    fb::Statement s(m.transaction());
    s.prepare(QStringLiteral("select count(*), sum(OSTATOK) from JURN"));
    s.execute();
    s.fetch();
    s.closeCursor();
}

// The card window built, shown with the card read and the span of its dates.
void BM_OpenCard(benchmark::State &state)
{
    Fixture f;
    settle(f.module);
    for (auto _ : state) {
        TfrmJurn w;
        w.show();
        benchmark::DoNotOptimize(f.module.DSetJurn->fetchedCount());
        w.reject();
    }
    state.counters["rows"] = Rows;
    state.counters["peak_MB"] = peakMemoryMb();
}

// The second row's quantity changes by one, back and forth: the 9,998 rows after it are
// written again each time, and the item's balance with them.
void BM_RecalcCard(benchmark::State &state)
{
    Fixture f;
    settle(f.module);
    stockcard::reset(f.module);
    int flip = 1;
    for (auto _ : state) {
        state.PauseTiming();
        touchSecondRow(f.module, flip);
        settle(f.module);
        state.ResumeTiming();
        stockcard::recalc(f.module);
    }
    state.counters["rows"] = Rows;
    state.counters["peak_MB"] = peakMemoryMb();
}

// The first opening after a recalculation that rewrote every row: the engine clears the
// old row versions as it reads them.
void BM_OpenCardAfterRecalc(benchmark::State &state)
{
    Fixture f;
    settle(f.module);
    int flip = 1;
    for (auto _ : state) {
        state.PauseTiming();
        touchSecondRow(f.module, flip);
        stockcard::reset(f.module);
        stockcard::recalc(f.module);
        // the program commits in full at some later moment; the card is opened after that
        f.module.DSetJurn->close();
        f.module.DSetNomenkl->close();
        f.module.transaction().commit();
        f.module.transaction().start();
        f.module.DSetNomenkl->open();
        f.module.DSetNomenkl->locate(QStringLiteral("KOD"), 1);
        state.ResumeTiming();
        TfrmJurn w;
        w.show();
        benchmark::DoNotOptimize(f.module.DSetJurn->fetchedCount());
        w.reject();
    }
    state.counters["rows"] = Rows;
}

} // namespace

BENCHMARK(BM_OpenCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCardAfterRecalc)->Unit(benchmark::kMillisecond)->Iterations(3);
