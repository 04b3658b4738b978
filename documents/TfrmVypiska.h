#pragma once
// "ВЫПИСКА БАНКА": the payments of a bank statement with the deal proposed for each, how
// it was found and the deal's rest after it. The user changes or clears the deal of any
// row, then applies them all at once.

#include "data/Payments.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmVypiska : public QDialog {
    Q_OBJECT
public:
    TfrmVypiska(payments::Statement &statement, const QString &fileName, QWidget *parent = nullptr);

    void btnDealClick();
    void btnClearDealClick();
    void btnApplyClick();

    QTableWidget *grid = nullptr;
    QLabel *lblSummary = nullptr, *lblLegend = nullptr;
    QPushButton *btnDeal = nullptr, *btnClearDeal = nullptr, *btnApply = nullptr, *btnCancel = nullptr;
    // How many payments the last ПРИМЕНИТЬ stored.
    int applied = 0;

    // Picks one of the deals offered for a row (index, or -1 for none); the chooser window
    // by default, a script in tests.
    std::function<int(const std::vector<payments::Deal> &)> chooseDeal;
    // whether the user stops the writing after this many payments (ОТМЕНА of the progress; tests answer it)
    std::function<bool(int done)> stopApplying;

    // the columns of the grid
    enum Column { ColDate, ColNumber, ColPayer, ColBin, ColAmount, ColPurpose, ColDeal, ColHow, Columns };

private:
    // every row once; after a choice only the rows of the deals it touched
    void fill();
    void fillRow(int r);
    void fillSummary();
    void refreshDeals(const QList<int> &deals);

    payments::Statement &m_st;
};
