#include "overview/OverviewCharts.h"

#include "data/Format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QAbstractAxis>
#include <QGraphicsScene>
#include <QPainter>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace overview {

namespace {

const QString NoData = QStringLiteral("НЕТ ДАННЫХ");

// Tenge with spaced thousands and no kopecks, for an axis.
QString axisMoney(double x)
{
    return fmt::money(std::round(x)).chopped(3);
}

QString cell(double x)
{
    return x == 0 ? NoData : fmt::money(x);
}

// A money axis from min to max with round steps, its labels in tenge with spaced thousands.
QCategoryAxis *moneyAxis(double lo, double hi)
{
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (hi - lo <= 0)
        hi = lo + 1;
    const double raw = (hi - lo) / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * mag >= raw) {
            step = f * mag;
            break;
        }
    const double from = std::floor(lo / step) * step, to = std::ceil(hi / step) * step;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(from, to);
    axis->setStartValue(from);
    for (double v = from; v <= to + step / 2; v += step)
        axis->append(axisMoney(v), v);
    return axis;
}

QBarCategoryAxis *monthAxis()
{
    auto *axis = new QBarCategoryAxis;
    for (int m = 0; m < 12; ++m)
        axis->append(monthTitle(m));
    axis->setTruncateLabels(false); // three letters fit a month's place even when it looks tight
    return axis;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setBold(true);
    f.setPointSizeF(9);
    chart->setTitleFont(f);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont lf = chart->legend()->font();
    lf.setPointSizeF(7);
    chart->legend()->setFont(lf);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The axes at the bottom and at the left, and the series drawn against both.
void place(QChart *chart, QAbstractAxis *bottom, QAbstractAxis *left, std::initializer_list<QAbstractSeries *> series)
{
    for (QAbstractAxis *axis : {bottom, left}) {
        QFont f = axis->labelsFont();
        f.setPointSizeF(7); // month names and sums fit under a quarter of the window
        axis->setLabelsFont(f);
    }
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (QAbstractSeries *s : series) {
        chart->addSeries(s);
        s->attachAxis(bottom);
        s->attachAxis(left);
    }
}

// The debtors named on their chart: a legend line each beside the bars, with "Прочие".
constexpr size_t NamedDebtors = 6;

QString shortName(const QString &n, int longest = 28)
{
    return n.size() > longest ? n.left(longest - 1) + QChar(0x2026) : n;
}

} // namespace

QString chartTitle(Chart c, const Year &y)
{
    switch (c) {
    case Chart::Sales:
        return QStringLiteral("ПРОДАЖИ ПО МЕСЯЦАМ");
    case Chart::Money:
        return QStringLiteral("ДОХОДЫ И РАСХОДЫ ПО МЕСЯЦАМ");
    case Chart::Debtors:
        return QStringLiteral("ДОЛЖНИКИ ПО СРОКАМ НА %1").arg(y.debtorsOn.toString(QStringLiteral("dd.MM.yyyy")));
    case Chart::Customers:
        return QStringLiteral("10 КРУПНЕЙШИХ ПОКУПАТЕЛЕЙ");
    }
    return {};
}

bool hasData(Chart c, const Year &y)
{
    auto any = [](const auto &sums) { return std::any_of(sums.begin(), sums.end(), [](double x) { return x != 0; }); };
    switch (c) {
    case Chart::Sales:
        return any(y.sales);
    case Chart::Money:
        return any(y.income) || any(y.expenses);
    case Chart::Debtors:
        return any(y.byAge);
    case Chart::Customers:
        return !y.customers.empty();
    }
    return false;
}

QChart *makeChart(Chart c, const Year &y)
{
    QChart *chart = newChart(chartTitle(c, y));
    if (!hasData(c, y)) {
        chart->legend()->hide();
        return chart;
    }
    switch (c) {
    case Chart::Sales: {
        auto *bars = new QBarSeries;
        auto *set = new QBarSet(QString::number(y.year));
        double hi = 0;
        for (double v : y.sales) {
            *set << v;
            hi = std::max(hi, v);
        }
        bars->append(set);
        auto *before = new QLineSeries;
        before->setName(QString::number(y.year - 1));
        before->setPen(QPen(QColor(90, 90, 90), 1.2));
        for (int m = 0; m < 12; ++m) {
            before->append(m, y.salesBefore[m]);
            hi = std::max(hi, y.salesBefore[m]);
        }
        place(chart, monthAxis(), moneyAxis(0, hi), {bars, before});
        break;
    }
    case Chart::Money: {
        auto *bars = new QBarSeries;
        auto *in = new QBarSet(QStringLiteral("Доходы"));
        auto *out = new QBarSet(QStringLiteral("Расходы"));
        auto *balance = new QLineSeries;
        balance->setName(QStringLiteral("Сальдо"));
        balance->setPen(QPen(QColor(30, 30, 30), 1.5));
        double lo = 0, hi = 0;
        for (int m = 0; m < 12; ++m) {
            *in << y.income[m];
            *out << y.expenses[m];
            balance->append(m, y.balance(m));
            lo = std::min({lo, y.balance(m)});
            hi = std::max({hi, y.income[m], y.expenses[m], y.balance(m)});
        }
        bars->append(in);
        bars->append(out);
        place(chart, monthAxis(), moneyAxis(lo, hi), {bars, balance});
        break;
    }
    case Chart::Debtors: {
        // one stacked bar a bucket: the largest debtors by name, as many as the legend beside
        // the bars shows whole, the rest as "Прочие"
        auto *stack = new QStackedBarSeries;
        Named largest;
        for (const Named &n : y.largestByAge)
            for (const auto &[name, sum] : n) {
                auto it = std::find_if(largest.begin(), largest.end(), [&](const auto &l) { return l.first == name; });
                if (it == largest.end())
                    largest.emplace_back(name, sum);
                else
                    it->second += sum;
            }
        std::stable_sort(largest.begin(), largest.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        if (largest.size() > NamedDebtors)
            largest.resize(NamedDebtors);
        std::array<double, debtors::Buckets> named{};
        for (const auto &[name, total] : largest) {
            auto *set = new QBarSet(shortName(name));
            for (int b = 0; b < debtors::Buckets; ++b) {
                double v = 0;
                for (const auto &[n, sum] : y.largestByAge[b])
                    if (n == name)
                        v = sum;
                *set << v;
                named[b] += v;
            }
            stack->append(set);
        }
        auto *others = new QBarSet(QStringLiteral("Прочие"));
        others->setColor(QColor(190, 190, 190)); // grey: no one of a colour of its own
        bool anyOthers = false;
        for (int b = 0; b < debtors::Buckets; ++b) {
            const double rest = std::max(0.0, std::round((y.byAge[b] - named[b]) * 100) / 100);
            anyOthers = anyOthers || rest > 0;
            *others << rest;
        }
        if (anyOthers)
            stack->append(others);
        else
            delete others;
        auto *x = new QBarCategoryAxis;
        for (const char *ages : {"0–30 дн.", "31–60 дн.", "61–90 дн.", "свыше 90 дн."})
            x->append(QString::fromUtf8(ages));
        x->setTruncateLabels(false);
        place(chart, x, moneyAxis(0, *std::max_element(y.byAge.begin(), y.byAge.end())), {stack});
        // a name a line beside the bars: a row of names under them left each a few letters
        chart->legend()->setAlignment(Qt::AlignRight);
        break;
    }
    case Chart::Customers: {
        auto *bars = new QHorizontalBarSeries;
        auto *set = new QBarSet(QStringLiteral("Продажи"));
        auto *names = new QBarCategoryAxis;
        // the largest on top; each bar with its name and sum, never cut by the chart: in two
        // lines while the bars are few and tall, in one shorter line when they are many
        const bool twoLines = y.customers.size() <= 6;
        for (auto it = y.customers.rbegin(); it != y.customers.rend(); ++it) {
            *set << it->second;
            names->append(twoLines ? shortName(it->first).toHtmlEscaped() + QStringLiteral("<br>") + axisMoney(it->second)
                                   : shortName(it->first, 22) + QStringLiteral(" — ") + axisMoney(it->second)); // plain text
        }
        bars->append(set);
        names->setTruncateLabels(false);
        place(chart, moneyAxis(0, y.customers.front().second), names, {bars});
        // room for the half of the last sum that stands out past the axis' end
        chart->setMargins(chart->margins() + QMargins(0, 0, 24, 0));
        chart->legend()->hide();
        break;
    }
    }
    return chart;
}

QPicture chartDrawing(Chart c, const Year &y, const QSizeF &size)
{
    QChart *chart = makeChart(c, y);
    chart->setTitle(QString()); // the page prints the title above the drawing
    // words in units of the drawing (a point each), not in the device's points, which the
    // paper's resolution would enlarge
    auto inUnits = [](QFont f) {
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize()))));
        return f;
    };
    for (QAbstractAxis *a : chart->axes()) {
        a->setLabelsFont(inUnits(a->labelsFont()));
        a->setTitleFont(inUnits(a->titleFont()));
    }
    chart->legend()->setFont(inUnits(chart->legend()->font()));
    QGraphicsScene scene;
    scene.addItem(chart); // the scene owns the chart
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    QPicture picture;
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    }
    picture.setBoundingRect(QRect(QPoint(0, 0), size.toSize()));
    return picture;
}

Table table(Chart c, const Year &y)
{
    Table t;
    switch (c) {
    case Chart::Sales:
        t.columns = {QStringLiteral("МЕСЯЦ"), QString::number(y.year), QString::number(y.year - 1)};
        for (int m = 0; m < 12; ++m)
            t.rows.push_back({monthTitle(m), cell(y.sales[m]), cell(y.salesBefore[m])});
        break;
    case Chart::Money:
        t.columns = {QStringLiteral("МЕСЯЦ"), QStringLiteral("ДОХОДЫ"), QStringLiteral("РАСХОДЫ"), QStringLiteral("САЛЬДО")};
        for (int m = 0; m < 12; ++m) {
            const bool none = y.income[m] == 0 && y.expenses[m] == 0;
            t.rows.push_back({monthTitle(m), cell(y.income[m]), cell(y.expenses[m]), none ? NoData : fmt::money(y.balance(m))});
        }
        break;
    case Chart::Debtors:
        t.columns = {QStringLiteral("СРОК"), QStringLiteral("ОСТАТОК"), QStringLiteral("КРУПНЕЙШИЕ ДОЛЖНИКИ")};
        for (int b = 0; b < debtors::Buckets; ++b) {
            QStringList who;
            for (const auto &[name, sum] : y.largestByAge[b])
                who << name + QStringLiteral(": ") + fmt::money(sum);
            t.rows.push_back({debtors::bucketTitle(b), cell(y.byAge[b]), who.join(QStringLiteral("; "))});
        }
        break;
    case Chart::Customers:
        t.columns = {QStringLiteral("№"), QStringLiteral("ПОКУПАТЕЛЬ"), QStringLiteral("ПРОДАЖИ")};
        for (int i = 0; i < int(y.customers.size()); ++i)
            t.rows.push_back({QString::number(i + 1), y.customers[i].first, fmt::money(y.customers[i].second)});
        if (y.customers.empty())
            t.rows.push_back({QString(), NoData, QString()});
        break;
    }
    return t;
}

} // namespace overview
