// A checked backup of the bench database of 100,000 deals (four lines each) with a firm's
// pictures: the engine's backup, the restore into a scratch database and the row counts
// compared, the pictures' archive written and read back.

#include "BenchDb.h"

#include "data/Backup.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace {

void BM_CheckedBackup(benchmark::State &state)
{
    const QString database = DataModule::databasePathFor(benchDatabase(int(state.range(0))));
    // a stamp, a letterhead and pictures of goods: twenty scans of 1200 × 1200 points
    QTemporaryDir img;
    for (int i = 0; i < 20; ++i) {
        QImage scan(1200, 1200, QImage::Format_RGB32);
        scan.fill(QColor::fromHsv(i * 17 % 360, 120, 230));
        for (int y = 0; y < scan.height(); y += 7)
            for (int x = 0; x < scan.width(); ++x)
                scan.setPixel(x, y, qRgb((x * y + i) & 255, (x + i) & 255, (y * 3) & 255));
        scan.save(img.filePath(QStringLiteral("%1scan.png").arg(i)));
    }
    qint64 rows = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        rows = backup::make(database, dir.filePath(QStringLiteral("bench.fbk")), {}, img.path());
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMemoryMb();
}

} // namespace

BENCHMARK(BM_CheckedBackup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
