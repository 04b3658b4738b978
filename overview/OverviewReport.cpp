#include "overview/OverviewReport.h"

#include "data/DataModule.h"
#include "overview/OverviewCharts.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

namespace overview {

Printout printout(DataModule &dm, const Year &y)
{
    Printout out;
    out.pictures = std::make_shared<QTemporaryDir>();
    if (!dm.DSetRekvizity->isOpen())
        dm.DSetRekvizity->open();
    QVariantMap vars{{QStringLiteral("YEAR"), QString::number(y.year)}};
    for (int i = 0; i < ChartCount; ++i) {
        const Chart c = Chart(i);
        const bool data = hasData(c, y);
        QString path;
        if (data) {
            // drawn at about 200 dots an inch for a box of 135 × 82 mm
            path = out.pictures->filePath(QStringLiteral("chart%1.png").arg(i));
            drawChart(c, y, QSize(1060, 645)).save(path);
        }
        vars.insert(QStringLiteral("T%1").arg(i), chartTitle(c, y));
        vars.insert(QStringLiteral("P%1").arg(i), path);
        vars.insert(QStringLiteral("E%1").arg(i), data ? QString() : QStringLiteral("НЕТ ДАННЫХ"));
    }
    report::RowsSource values({vars});
    report::DatasetSource own(dm.DSetRekvizity);
    report::ReportData data;
    data.add(QStringLiteral("DSetRekvizity"), &own);
    data.add(QStringLiteral("Vars"), &values);
    data.workingDir = dm.workingDir();
    out.report = report::prepare(report::loadTemplate(QStringLiteral("repSvodka")), data);
    return out;
}

} // namespace overview
