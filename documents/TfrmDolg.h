#pragma once
// "ДОЛЖНИКИ": every current deal with an unpaid rest on a day, by counterparty with its
// subtotal, the rests by age and the total; a double click opens the deal, ПЕЧАТЬ the
// printout.

#include "data/Debtors.h"

#include <QDialog>

#include <functional>

class DateBox;
class DebtsModel;
class QLabel;
class QPushButton;
class QTableView;

class TfrmDolg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDolg(QWidget *parent = nullptr);

    void btnShowClick();
    void btnPrintClick();
    void gridDblClick(int row);

    DateBox *dateOn = nullptr;
    QTableView *grid = nullptr; // the list's text: grid->model()->index(row, column).data()
    QLabel *lblTotal = nullptr;
    QPushButton *btnShow = nullptr, *btnPrint = nullptr, *btnClose = nullptr;

    // Opens a deal of the list in the deal window (the register's way); the list is read
    // again afterwards.
    std::function<void(int deal)> openDeal;

private:
    debtors::List m_list;
    DebtsModel *m_model = nullptr;
};
