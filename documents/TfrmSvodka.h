#pragma once
// "СВОДКА": the firm's year in four charts (sales, money in and out, debtors by age, the
// largest customers), each with its figures in a small table under it; the previous and
// next year buttons, ПЕЧАТЬ for the one-page printout.

#include "data/Overview.h"

#include <QDialog>

class QChartView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TfrmSvodka : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSvodka(QWidget *parent = nullptr);

    // Reads and shows the figures of a year.
    void showYear(int year);
    void btnPrintClick();
    int year() const { return m_year.year; }
    const overview::Year &figures() const { return m_year; }

    QLabel *lblYear = nullptr;
    QPushButton *btnPrev = nullptr, *btnNext = nullptr, *btnPrint = nullptr, *btnClose = nullptr;
    QChartView *charts[4] = {};
    QStackedWidget *places[4] = {}; // the chart, or "НЕТ ДАННЫХ" in its place
    QLabel *noData[4] = {};
    QTableWidget *tables[4] = {};

private:
    overview::Year m_year;
};
