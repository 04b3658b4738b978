#pragma once
// "ВЫБРАТЬ ДОКУМЕНТ": a compact register, with the register's filter and columns taken
// over, from which the stock card's issue row takes its basis text.

#include "documents/RegisterFilter.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class DbGrid;
class DateBox;
class QLineEdit;
class QPushButton;
class RadioGroup;

// What the picker takes over from the register.
struct RegisterState {
    int period = 3;
    int type = 0;
    QDate date1, date2;
    QString org;
    std::vector<bool> shownColumns; // 21 items of the column chooser
};

class TfrmSpisok : public QDialog {
    Q_OBJECT
public:
    TfrmSpisok(const RegisterState &state, QWidget *parent = nullptr);

    void btnZaprosClick();
    void btnClearClick();
    void rgrPeriodClick();
    void rgrTipDocsClick();
    void btnZapOrgClick();
    void btnCloseClick();

    RadioGroup *rgrPeriod = nullptr, *rgrTipDocs = nullptr;
    DateBox *date1 = nullptr, *date2 = nullptr;
    QLineEdit *edOrg = nullptr;
    QPushButton *btnZapros, *btnClear, *btnZapOrg, *btnClose, *btnCancel;
    DbGrid *dbgrSchets = nullptr;

    // The counterparty list in its mode 7, replaceable in tests.
    std::function<void()> openCounterparties;

protected:
    void showEvent(QShowEvent *e) override;

private:
    RegisterState m_state;
    bool m_shownOnce = false;
    RegisterFilter m_filter;
};
