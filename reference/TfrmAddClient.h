#pragma once
// "ДОБАВЛЕНИЕ/ИЗМЕНЕНИЕ ДАННЫХ": the card of one counterparty with its bank accounts and picture.

#include "data/DataModule.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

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
    ~TfrmAddClient() override;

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
    void closeEvent(QCloseEvent *e) override;

private:
    // ОТМЕНА's work: the counterparty and its accounts as they were when the card opened
    void takeBack();
    // the counterparty, its accounts and picture, kept by ОК and dropped by ОТМЕНА
    std::unique_ptr<DataModule::WindowWork> m_work;
    // A new counterparty stored early so that an account could refer to it: ОТМЕНА takes
    // it away again with its accounts.
    bool m_storedEarly = false;
};
