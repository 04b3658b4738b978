#pragma once
// "ДОБАВЛЕНИЕ/ИЗМЕНЕНИЕ ДАННЫХ": the card of one counterparty with its bank accounts and picture.

#include <QDialog>
#include <QHash>

#include <functional>

class AccountsBox;
class DbEdit;
class DbGrid;
class DbRadioGroup;
class PictureBox;
class QLabel;
class QPushButton;
class QToolButton;

class TfrmAddClient : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddClient(QWidget *parent = nullptr);

    void rgrTipLicaChange();
    void copyAddressClick();
    void mailClick();
    void webClick();
    void btnOkClick();
    void btnCancelClick();

    DbRadioGroup *rgrTipLica = nullptr, *rgrTip = nullptr;
    PictureBox *picture = nullptr;
    QHash<QString, DbEdit *> edits;   // by column
    QHash<QString, QLabel *> labels;  // by column, for the labels that follow the person type
    AccountsBox *accounts = nullptr;
    DbGrid *dbgrSchets = nullptr;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    // A new counterparty stored early so that an account could refer to it: ОТМЕНА takes
    // it away again with its accounts.
    bool m_storedEarly = false;
};
