// A template with a 1,000-row line band laid out and written to PDF.

#include "BenchDb.h"

#include "report/Export.h"
#include "report/Layout.h"
#include "report/ReportData.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// The three row sources, the report data and the template are built once outside the loop, so only
// prepare and the PDF export are timed.
void BM_InvoiceThousandLinesToPdf(benchmark::State &state)
{
    // These sources are passed to data.add by address; declaring them before data means they are
    // destroyed after it.
    report::RowsSource rek, docs, detail;
    rek.setRows({{{"NAMEORG", QStringLiteral("ТОО «Алтын Дала Трейд»")}, {"BINIIN", QStringLiteral("180440012345")},
                  {"IIK", QStringLiteral("KZ86601A861001725631")}, {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")}}});
    // rek and docs hold one row each and detail holds 1,000, so the template's line band is what
    // makes the report run over many pages.
    docs.setRows({{{"NAMEORG", QStringLiteral("ТОО «Жетысу Строй Сервис»")}, {"numprntsch", 1}, {"STREALIZSUM", 1.0e6},
                   {"SUMPROPIS", QStringLiteral("Один миллион тенге 00 тиын")}}});
    QList<QVariantMap> lines;
    for (int i = 1; i <= 1000; ++i)
        lines << QVariantMap{{"NUM", i}, {"NAME", QStringLiteral("Бумага офисная А4, 80 г/м², 500 листов, позиция %1").arg(i)},
                             {"KOLVO", 2}, {"EDIZM", QStringLiteral("пачка")}, {"CENASHT", 2150.0}, {"STREALIZ", 4300.0}};
    detail.setRows(lines);
    report::ReportData data;
    data.add(QStringLiteral("DSetRekvizity"), &rek);
    data.add(QStringLiteral("DSetDocs"), &docs);
    data.add(QStringLiteral("DSetDetail"), &detail);
    const report::Template t = report::loadTemplate(QStringLiteral("repSchet"));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const report::PreparedReport r = report::prepare(t, data);
        // Every iteration writes the same path inside a QTemporaryDir, which removes the file when
        // dir goes out of scope at the end of the benchmark.
        report::exportReport(r, report::ExportFormat::Pdf, dir.filePath(QStringLiteral("big.pdf")));
        // The counter reports the page count of the last iteration only.
        pages = int(r.pages.size());
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_InvoiceThousandLinesToPdf)->Unit(benchmark::kMillisecond);
