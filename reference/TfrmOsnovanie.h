#pragma once
// "РАБОТА С КЛИЕНТОМ ОСУЩЕТСВЛЯЕТСЯ НА ОСНОВАНИИ": the bases of one counterparty, browsed
// from the counterparty list or chosen into a document (mode 1) or an expense (mode 2).

#include "reference/ListWindow.h"

class TfrmOsnovanie : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmOsnovanie(QWidget *parent = nullptr);
    ~TfrmOsnovanie() override;

    void btnAddClick();
    void btnDelClick();
    void search();
    // Whether a counterparty stands behind the list (in choose mode: one of the caller's name).
    bool hasCounterparty() const { return m_hasCounterparty; }

    DbGrid *DBGrid1 = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void runSearch() override { search(); }
    void choose(bool doubleClick) override;
    void postPending() override;

private:
    bool m_shownOnce = false;
    bool m_hasCounterparty = true;
};
