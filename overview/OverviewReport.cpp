/*
 * Builds the printout of the overview from four parts, one for each chart. For each part,
 * partTemplate writes the template text, which is then parsed and prepared with three sources: the
 * firm's requisites, a one-row Vars source (year, title, headings, empty marker) and the table
 * rows. Each part after the first is prepared onto the report of the parts before it. The chart
 * drawing is handed over through source.drawings under "chart", which the template's picture cell
 * names as "drawing:chart". Sizes in the template are in millimetres.
 */
#include "overview/OverviewReport.h"

#include "data/DataModule.h"
#include "overview/OverviewCharts.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

namespace overview {

namespace {

// 297 mm of landscape A4, minus the left and right margins of 10 set in the template.
constexpr double PageWidth = 277; // A4 landscape within its margins
constexpr double ChartWidth = 200, ChartHeight = 92;

// A table column's width in millimetres and the align word written into its template cell.
struct Column {
    double width;
    const char *align;
};

// The table under each chart, laid across the page's middle.
std::vector<Column> columnsOf(Chart c)
{
    // The widths add up to 140, 180, 265 and 227 mm, so every table fits within PageWidth.
    switch (c) {
    case Chart::Sales: return {{30, "left"}, {55, "right"}, {55, "right"}};
    case Chart::Money: return {{30, "left"}, {50, "right"}, {50, "right"}, {50, "right"}};
    case Chart::Debtors: return {{40, "left"}, {45, "right"}, {180, "left"}};
    case Chart::Customers: return {{12, "center"}, {160, "left"}, {55, "right"}};
    }
    return {};
}

// One chart with its figures: a title band (the page's heading above the first), the
// column captions again on a page the rows continue on, a row a line.
QString partTemplate(Chart c, bool first)
{
    const std::vector<Column> cols = columnsOf(c);
    double tableWidth = 0;
    for (const Column &col : cols)
        tableWidth += col.width;
    // Both the table and the chart are centred. For Sales: tableLeft = (277 − 140) / 2 = 68.5 and
    // chartLeft = (277 − 200) / 2 = 38.5.
    const double tableLeft = (PageWidth - tableWidth) / 2, chartLeft = (PageWidth - ChartWidth) / 2;
    // The first part starts lower, leaving room for the page heading cells at 0–7 and 7–12.
    const double top = first ? 14 : 2;
    QString t = QStringLiteral("template repSvodka \"Сводка\"\n"
                               "datasets DSetRekvizity Vars Rows\n"
                               "lines Rows\n"
                               "page A4 landscape\n"
                               "margins left=10 right=10 top=8 bottom=8\n"
                               "default font=Arial size=9\n");
    // The title band holds the chart's title line, the chart and a 3 mm gap. For the first part
    // its height is 14 + 6 + 92 + 3 = 115.
    t += QStringLiteral("band title height=%1\n").arg(top + 6 + ChartHeight + 3);
    if (first)
        t += QStringLiteral("  cell 0 0 277 7 size=14 bold align=center\n    \"Сводка за [Vars.\"YEAR\"] год\"\n"
                            "  cell 0 7 277 5 align=center\n    \"[DSetRekvizity.\"NAMEORG\"]\"\n");
    t += QStringLiteral("  cell 0 %1 277 5 size=10 bold align=center\n    \"[Vars.\"TITLE\"]\"\n").arg(top);
    // The framed box always takes the chart's place and shows "НЕТ ДАННЫХ" when the chart is
    // empty. The picture sits 0.5 mm inside the frame on each side.
    t += QStringLiteral("  cell %1 %2 %3 %4 size=12 frame=box align=center valign=middle\n    \"[Vars.\"EMPTY\"]\"\n")
             .arg(chartLeft)
             .arg(top + 6)
             .arg(ChartWidth)
             .arg(ChartHeight);
    t += QStringLiteral("  picture %1 %2 %3 %4\n    \"[Vars.\"CHART\"]\"\n")
             .arg(chartLeft + 0.5)
             .arg(top + 6.5)
             .arg(ChartWidth - 1)
             .arg(ChartHeight - 1);
    // The column captions are repeated on each page the rows continue on.
    t += QStringLiteral("band header height=6 repeated\n  default bold frame=box align=center valign=middle\n");
    double x = tableLeft;
    for (int i = 0; i < int(cols.size()); ++i) {
        t += QStringLiteral("  cell %1 0 %2 6\n    \"[Vars.\"H%3\"]\"\n").arg(x).arg(cols[i].width).arg(i);
        x += cols[i].width;
    }
    // A line grows in height with its longest cell, so a long list of debtors is not cut off.
    t += QStringLiteral("band line height=5 grows\n  default regular frame=box valign=middle grow=row\n");
    x = tableLeft;
    for (int i = 0; i < int(cols.size()); ++i) {
        t += QStringLiteral("  cell %1 0 %2 5 align=%3 shrink\n    \"[Rows.\"C%4\"]\"\n")
                 .arg(x)
                 .arg(cols[i].width)
                 .arg(QString::fromLatin1(cols[i].align))
                 .arg(i);
        x += cols[i].width;
    }
    return t;
}

} // namespace

Printout printout(DataModule &dm, const Year &y)
{
    Printout out;
    // The requisites are opened here if needed, because the heading reads the firm's name from
    // them.
    if (!dm.DSetRekvizity->isOpen())
        dm.DSetRekvizity->open();
    report::DatasetSource own(dm.DSetRekvizity);
    for (int i = 0; i < ChartCount; ++i) {
        const Chart c = Chart(i);
        const bool data = hasData(c, y);
        const Table tab = table(c, y);
        // EMPTY and CHART exclude each other: an empty chart prints only the box with its words,
        // and a chart with figures prints only the drawing.
        QVariantMap vars{{QStringLiteral("YEAR"), QString::number(y.year)},
                         {QStringLiteral("TITLE"), chartTitle(c, y)},
                         {QStringLiteral("EMPTY"), data ? QString() : QStringLiteral("НЕТ ДАННЫХ")},
                         {QStringLiteral("CHART"), data ? QStringLiteral("drawing:chart") : QString()}};
        for (int k = 0; k < int(tab.columns.size()); ++k)
            vars.insert(QStringLiteral("H%1").arg(k), tab.columns[k]);
        QList<QVariantMap> rows;
        for (const QStringList &r : tab.rows) {
            QVariantMap row;
            for (int k = 0; k < int(r.size()); ++k)
                row.insert(QStringLiteral("C%1").arg(k), r[k]);
            rows << row;
        }
        report::RowsSource values({vars}), lines(rows);
        report::ReportData source;
        source.add(QStringLiteral("DSetRekvizity"), &own);
        source.add(QStringLiteral("Vars"), &values);
        source.add(QStringLiteral("Rows"), &lines);
        source.workingDir = dm.workingDir();
        // laid out in points at the size it prints, so that its words keep their size on paper
        if (data)
            source.drawings.insert(QStringLiteral("chart"),
                                   chartDrawing(c, y, QSizeF((ChartWidth - 1) / 25.4 * 72, (ChartHeight - 1) / 25.4 * 72)));
        const report::Template t = report::parseTemplate(partTemplate(c, i == 0), QStringLiteral("repSvodka"));
        // The first part starts the report; each later part is prepared with out.report passed in,
        // so all four parts end up in one printout.
        out.report = i == 0 ? report::prepare(t, source) : report::prepare(t, source, &out.report);
    }
    return out;
}

} // namespace overview
