#pragma once
// "КАРТОЧКА СКЛАДСКОГО УЧЕТА": the receipts and issues of one item with the running
// balance, its details and picture, entries, corrections, deletions and the printed card.

#include <QDialog>

#include <functional>

class DateBox;
class DbEdit;
class DbChoiceBox;
class DbGrid;
class DbRadioGroup;
class PictureBox;
class QLineEdit;
class QPushButton;
class TfrmVvod;

class TfrmJurn : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJurn(QWidget *parent = nullptr);

    // The document picker of the issue basis. The register owns it and sets it; where no
    // register is at hand the basis is typed.
    static std::function<bool(QWidget *)> &documentPicker();

    void btnClearClick();
    void btnZaprosClick();
    void btnOrgClick();
    void btnPrixodClick();
    void btnRasxodClick();
    void btnEditClick();
    void btnDelClick();
    void btnPrntClick();
    void btnCloseClick();

    DateBox *date1 = nullptr, *date2 = nullptr;
    QLineEdit *edOrg = nullptr;
    QPushButton *btnOrg, *btnClear, *btnZapros;
    DbEdit *edName, *edEdizm, *edCena, *edOstatok, *edNote;
    DbChoiceBox *cbStNds;
    DbRadioGroup *rgTip = nullptr;
    PictureBox *picture = nullptr;
    DbGrid *grid = nullptr;
    QPushButton *btnPrixod, *btnRasxod, *btnEdit, *btnDel, *btnPrnt, *btnClose;

    // Runs the entry dialog (tests answer it); returns whether it ended with ОК.
    std::function<bool(TfrmVvod &)> runEntry;
    // The counterparty list in a choose mode with the chosen name (tests replace it).
    std::function<bool(int orgMode, const std::function<void(const QString &)> &nameSink)> openCounterparties;

    // ЗАКРЫТЬ, Escape and the close box keep what was typed about the item.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void entry(int mode);
    bool m_shownOnce = false;
};
