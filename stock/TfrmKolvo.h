#pragma once
// "КОЛИЧЕСТВО ТОВАРОВ/УСЛУГ": the quantity of a goods line chosen from the mini-stock, and
// whether it leaves the stock now (a document line) or comes onto it (an expense line).

#include <QDialog>
#include <QVariant>

class DbEdit;
class QLabel;
class QPushButton;

class TfrmKolvo : public QDialog {
    Q_OBJECT
public:
    // The variant follows NomenklMode: 4 and 5 are expense lines (receipt), the rest issue.
    explicit TfrmKolvo(QWidget *parent = nullptr);

    bool receipt() const { return m_receipt; }
    void btnOkClick();
    void btnCancelClick();

    QLabel *label1 = nullptr, *label2 = nullptr;
    DbEdit *edKolvo = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    static QVariant movesDate(const QVariant &stored);
    bool m_receipt = false;
};
