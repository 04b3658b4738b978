/*
 * Shows one year's summary as overview::ChartCount cells, each holding a chart or a no-data notice
 * above a read-only table, with buttons to step a year back or forth and to print. showYear
 * computes the figures for a year from the data module's transaction and today's date, keeps them
 * in m_year and rebuilds every cell from them. The year buttons step from m_year.year, and
 * printing uses m_year as well, so the printout is of the year on screen. The window opens on the
 * current year.
 */
#include "documents/TfrmSvodka.h"

#include "data/DataModule.h"
#include "overview/OverviewCharts.h"
#include "overview/OverviewReport.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "report/PreviewWindow.h"

#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSvodka::TfrmSvodka(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("СВОДКА"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnPrev = makeButton(this, "btnPrev", QStringLiteral("◀ ПРЕДЫДУЩИЙ ГОД"));
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    QFont big = lblYear->font();
    // The year label and the no-data notices share this larger bold font.
    big.setPointSizeF(big.pointSizeF() + 4);
    big.setBold(true);
    lblYear->setFont(big);
    lblYear->setAlignment(Qt::AlignCenter);
    btnNext = makeButton(this, "btnNext", QStringLiteral("СЛЕДУЮЩИЙ ГОД ▶"));
    top->addWidget(btnPrev);
    top->addWidget(lblYear, 1);
    top->addWidget(btnNext);
    root->addLayout(top);

    auto *grid = new QGridLayout;
    for (int i = 0; i < overview::ChartCount; ++i) {
        auto *cell = new QVBoxLayout;
        places[i] = new QStackedWidget(this);
        charts[i] = new QChartView(places[i]);
        charts[i]->setObjectName(QStringLiteral("chart%1").arg(i));
        charts[i]->setRenderHint(QPainter::Antialiasing);
        charts[i]->setMinimumSize(420, 190); // the window fits a laptop of 1280×720
        noData[i] = new QLabel(places[i]);
        noData[i]->setObjectName(QStringLiteral("none%1").arg(i));
        noData[i]->setAlignment(Qt::AlignCenter);
        noData[i]->setFont(big);
        noData[i]->setFrameShape(QFrame::Box);
        places[i]->addWidget(charts[i]);
        places[i]->addWidget(noData[i]);
        tables[i] = new QTableWidget(this);
        tables[i]->setObjectName(QStringLiteral("table%1").arg(i));
        tables[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tables[i]->verticalHeader()->hide();
        // Rows are one line of text plus 4 pixels high, which together with the 150-pixel cap
        // keeps each table compact.
        tables[i]->verticalHeader()->setDefaultSectionSize(tables[i]->fontMetrics().height() + 4);
        tables[i]->horizontalHeader()->setStretchLastSection(true);
        tables[i]->setMaximumHeight(150);
        // The chart place takes three parts of the cell's height to the table's one.
        cell->addWidget(places[i], 3);
        cell->addWidget(tables[i], 1);
        // Cells fill two columns row by row: indexes 0 and 1 go in row 0, 2 and 3 in row 1, and so
        // on.
        grid->addLayout(cell, i / 2, i % 2);
    }
    root->addLayout(grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("ПЕЧАТЬ"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    connect(btnPrev, &QPushButton::clicked, this, [this] { guarded(this, [this] { showYear(m_year.year - 1); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { guarded(this, [this] { showYear(m_year.year + 1); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(1180, 800);
    guarded(this, [this] { showYear(Clock::today().year()); });
}

void TfrmSvodka::showYear(int year)
{
    m_year = overview::figures(dm().transaction(), year, Clock::today());
    lblYear->setText(QStringLiteral("%1 ГОД").arg(year));
    for (int i = 0; i < overview::ChartCount; ++i) {
        const auto c = overview::Chart(i);
        // setChart releases the old chart without deleting it, so it is deleted here once the new
        // one is in place; on the first call this is the empty chart the view started with.
        QChart *old = charts[i]->chart();
        charts[i]->setChart(overview::makeChart(c, m_year));
        delete old;
        noData[i]->setText(overview::chartTitle(c, m_year) + QStringLiteral("\n\nНЕТ ДАННЫХ"));
        // The stacked place shows the chart only when hasData says so; otherwise it shows the
        // notice carrying the chart's title.
        places[i]->setCurrentWidget(overview::hasData(c, m_year) ? static_cast<QWidget *>(charts[i]) : noData[i]);
        const overview::Table t = overview::table(c, m_year);
        // clear drops the old items and header labels before the new column and row counts are
        // set.
        tables[i]->clear();
        tables[i]->setColumnCount(int(t.columns.size()));
        tables[i]->setHorizontalHeaderLabels(t.columns);
        tables[i]->setRowCount(int(t.rows.size()));
        for (int r = 0; r < int(t.rows.size()); ++r)
            for (int col = 0; col < int(t.rows[r].size()); ++col) {
                auto *item = new QTableWidgetItem(t.rows[r][col]);
                item->setToolTip(t.rows[r][col]); // a long list of debtors reads whole on hover
                // Columns after the first are right-aligned as figures, except every column of the
                // Debtors table and column 1 of the Customers table, which keep the default
                // alignment.
                if (col > 0 && c != overview::Chart::Debtors && !(c == overview::Chart::Customers && col == 1))
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                tables[i]->setItem(r, col, item);
            }
        tables[i]->resizeColumnsToContents();
    }
}

void TfrmSvodka::btnPrintClick()
{
    // The printout is built from the figures of the year on screen, held in m_year.
    const overview::Printout p = overview::printout(dm(), m_year);
    report::showPreview(p.report, this);
}
