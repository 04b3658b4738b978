#pragma once
// "СФОРМИРОВАТЬ АКТ СВЕРКИ": the counterparty and the period of a reconciliation act.

#include <QDialog>

#include <functional>

class DateBox;
class QLineEdit;
class QPushButton;

class TfrmAktSverki : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAktSverki(QWidget *parent = nullptr);

    void btnSformClick();

    QLineEdit *edKontrag = nullptr;
    QPushButton *btnKontrag, *btnSform, *btnCancel;
    DateBox *date1 = nullptr, *date2 = nullptr;

    // The counterparty list in its choose mode 4 (tests replace it).
    std::function<void()> openCounterparties;
};
