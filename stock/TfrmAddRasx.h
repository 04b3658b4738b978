#pragma once
// "РАСХОД ПРЕДПРИЯТИЯ": one expense of the firm with its lines; goods of a line can be
// received into the stock from here.

#include "data/DataModule.h"

#include <QDialog>

#include <functional>
#include <memory>

class DateBox;
class DbEdit;
class DbGrid;
class QPushButton;

class TfrmAddRasx : public QDialog {
    Q_OBJECT
public:
    enum Mode { New = 1, Edit = 2, Copy = 3 };
    explicit TfrmAddRasx(Mode mode, QWidget *parent = nullptr);
    ~TfrmAddRasx() override;

    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void btnPrixodClick();
    void btnOkClick();
    void btnCancelClick();
    Mode mode() const { return m_mode; }

    DbEdit *edPostav = nullptr, *edOsnov = nullptr, *edNumDoc = nullptr;
    DateBox *dateRasx = nullptr;
    DbGrid *grid = nullptr;
    QPushButton *btnPostav, *btnOsnov, *btnAdd, *btnDel, *btnPrixod, *btnEdit, *btnOk, *btnCancel;

    // The goods window in a choose mode, the counterparty list in mode 10 and the bases
    // window in mode 2; tests replace them.
    std::function<void(int nomenklMode)> openGoods;
    std::function<void()> openSuppliers;
    std::function<void()> openBases;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void postLine();
    // ОТМЕНА's work: the expense as it was when the window opened
    void takeBack();
    Mode m_mode;
    // lines and receipts onto the stock, kept by ОК and dropped by ОТМЕНА
    std::unique_ptr<DataModule::WindowWork> m_work;
};
