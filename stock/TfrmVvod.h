#pragma once
// "ВВОД ДАННЫХ": a receipt, an issue or the correction of a row of the stock card. The
// card stays true whatever the user answers: each refusal and each "ОТМЕНА" leaves the
// rows and the item's balance as they were.

#include <QDate>
#include <QDialog>
#include <QVariant>

#include <functional>

class DataModule;
class DateBox;
class DbEdit;
class QLabel;
class QPushButton;

class TfrmVvod : public QDialog {
    Q_OBJECT
public:
    enum Mode { Receipt = 1, Issue = 2, Correction = 3 };
    TfrmVvod(Mode mode, QWidget *parent = nullptr);

    void btnOkClick();
    Mode mode() const { return m_mode; }
    // the kind of the row: a receipt, or an issue (a correction takes the row's kind)
    bool receipt() const { return m_receipt; }

    DateBox *DatePR = nullptr;
    DbEdit *edRasxPrix = nullptr, *DBEdit2 = nullptr, *edCena = nullptr;
    QLabel *lbPrixRasx = nullptr;
    QPushButton *btnPick = nullptr, *btnOk = nullptr, *btnCancel = nullptr;

    // The pickers of the party box: the document picker for an issue, the counterparty
    // list (mode 6) for a receipt; each returns whether something was chosen.
    std::function<bool()> pickDocument;
    std::function<bool()> pickSupplier;

protected:
    void reject() override;
    void showEvent(QShowEvent *e) override;

private:
    struct Earlier {
        QVariant data, quantity;
    };
    double quantityInBox() const;
    QString quantityField() const;
    bool checksPass();
    void okReceiptOrIssue();
    void okCorrection();
    void finish();

    Mode m_mode;
    bool m_receipt;
    Earlier m_earlier;
    QVariant m_rowKod;   // the row under correction
};
