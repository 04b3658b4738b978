#pragma once
// "РЕКВИЗИТЫ КОМПАНИИ": the firm's requisites, its own bank accounts, the signature and
// stamp and the proposal letterhead, and the reset of document numbering.

#include <QDialog>
#include <QHash>

class AccountsBox;
class DbEdit;
class DbGrid;
class DbCheckBox;
class DbRadioGroup;
class PictureBox;
class QPushButton;
class QToolButton;

class TfrmConst : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConst(QWidget *parent = nullptr);

    void btnKNP2Click();     // address copy
    void SpeedButton1Click(); // mail
    void SpeedButton2Click(); // web
    void Button1Click();     // ПО УМОЛЧАНИЮ
    void BitBtn3Click();     // ДОБАВИТЬ
    void BitBtn2Click();     // УДАЛИТЬ
    void DBGrid1TitleClick(const QString &field);
    void BitBtn5Click();     // ОБНУЛИТЬ НУМЕРАЦИЮ ЗАПИСЕЙ
    void btnCloseClick();    // ОК
    void BitBtn1Click();     // ОТМЕНА

    QHash<QString, DbEdit *> edits; // by column
    DbRadioGroup *rgrVar = nullptr;
    DbCheckBox *cbVatPayer = nullptr; // «ПЛАТЕЛЬЩИК НДС»
    AccountsBox *accounts = nullptr;
    DbGrid *DBGrid1 = nullptr;
    PictureBox *imgPodp = nullptr, *imgPredl = nullptr;
    QPushButton *Button1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr, *BitBtn5 = nullptr;
    QPushButton *btnClose = nullptr, *BitBtn1 = nullptr;
    QToolButton *btnKNP2 = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;

    // Called after the numbering reset so that the register shows the emptied list.
    std::function<void()> repaintRegister;

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
};
