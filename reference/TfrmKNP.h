#pragma once
// "СПРАВОЧНИК КНП (КОДОВ НАЗНАЧЕНИЯ ПЛАТЕЖЕЙ)": payment purpose codes, browsed, printed
// and chosen into the document (KnpMode 1).

#include "reference/ListWindow.h"

class TfrmKNP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmKNP(QWidget *parent = nullptr);

    void btnAddClick();
    void btnDelClick();
    void btnPrintClick();
    void titleClick(const QString &field);
    void search();

    DbGrid *DBGrid1 = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnPrint = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void runSearch() override { search(); }
    void choose(bool doubleClick) override;
    void postPending() override;

private:
    bool m_shownOnce = false;
};
