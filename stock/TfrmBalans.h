#pragma once
// "БАЛАНС: ДОХОДЫ И РАСХОДЫ ПРЕДПРИЯТИЯ": income from the deals with an invoice-facture
// beside the firm's expenses, each for its own period, and the three printouts.

#include <QDialog>

#include <functional>

class DateBox;
class DbGrid;
class QLineEdit;
class QPushButton;
class RadioGroup;
class TfrmAddRasx;

class TfrmBalans : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBalans(QWidget *parent = nullptr);

    void periodD(int item);
    void periodR(int item);
    void btnSbrosDClick();
    void btnZapDClick();
    void btnSbrosRClick();
    void btnZapRClick();
    void btnAddClick();
    void btnEditClick();
    void btnCopyClick();
    void btnDelClick();
    void btnDoxodClick();
    void btnRasxodClick();
    void btnDRClick();

    RadioGroup *rgPeriodD = nullptr, *rgPeriodR = nullptr;
    QLineEdit *edOrg = nullptr, *edPostav = nullptr;
    QPushButton *btnOrgD, *btnSbrosD, *btnZapD, *btnOrgR, *btnSbrosR, *btnZapR;
    DateBox *dateD1, *dateD2, *dateR1, *dateR2;
    DbGrid *gridD, *gridDetail, *gridR, *gridDetRasx;
    QPushButton *btnAdd, *btnEdit, *btnCopy, *btnDel, *btnDoxod, *btnRasxod, *btnDR, *btnClose;

    // The expense editor (tests answer it), the counterparty list in a choose mode with the
    // chosen name.
    std::function<void(TfrmAddRasx &)> runEditor;
    std::function<void(int orgMode, const std::function<void(const QString &)> &nameSink)> openCounterparties;

private:
    void editExpense(int mode);
};
