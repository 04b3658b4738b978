#pragma once
// "ПЛАТЕЖИ ПО СДЕЛКЕ": the payments stored for one deal from bank statements, read-only;
// a payment loaded by mistake can be removed, and the deal's paid sum, date and mark are
// worked out again.

#include "data/Payments.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmPlatezhi : public QDialog {
    Q_OBJECT
public:
    TfrmPlatezhi(int deal, QWidget *parent = nullptr);

    void btnDelClick();

    QTableWidget *grid = nullptr;
    QLabel *lblTotal = nullptr;
    QPushButton *btnDel = nullptr, *btnClose = nullptr;
    // The deal's payment columns after the last removal, when there was one.
    std::optional<payments::Paid> changed;

private:
    void fill();

    int m_deal;
    std::vector<payments::Payment> m_payments;
};
