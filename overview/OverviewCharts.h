#pragma once
// The four charts of the overview, drawn with Qt Charts from a year's figures, and the
// words and sums under each of them.

#include "data/Overview.h"

#include <QPicture>
#include <QStringList>

#include <vector>

class QChart;

namespace overview {

enum class Chart { Sales, Money, Debtors, Customers };
constexpr int ChartCount = 4;

QString chartTitle(Chart c, const Year &y);
// Whether the chart has anything to show; without it the place says "НЕТ ДАННЫХ".
bool hasData(Chart c, const Year &y);
// A new chart, owned by the caller; an empty chart has only its title.
QChart *makeChart(Chart c, const Year &y);
// The chart without its title (the page has it) as a drawing of lines and words, for paper
// and PDF, laid out at `size` in points so that its words keep their size on paper.
QPicture chartDrawing(Chart c, const Year &y, const QSizeF &size);

// The small table under a chart: its column titles and rows of text (tenge with spaced
// thousands; a month without figures reads "НЕТ ДАННЫХ").
struct Table {
    QStringList columns;
    std::vector<QStringList> rows;
};
Table table(Chart c, const Year &y);

} // namespace overview
