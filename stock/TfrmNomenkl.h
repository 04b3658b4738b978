#pragma once
// "МИНИ-СКЛАД": goods, services and other items on three tabs; a reference book in browse
// mode, a chooser of document lines, expense lines and the contract subject by NomenklMode.

#include "reference/ListWindow.h"

class DataModule;
class PictureBox;
class QCheckBox;
class QTabBar;

// Writes the current item into the caller's record as NomenklMode says (1 add a document
// line, 2 replace it, 3 contract subject, 4 add an expense line, 5 replace it). Returns
// whether the quantity dialog follows (goods into a line).
bool chooseGoods(DataModule &dm, int nomenklMode);

class TfrmNomenkl : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmNomenkl(QWidget *parent = nullptr);

    void loadTab(bool byCheckBox = false);
    void search();
    void titleClick(const QString &field);
    void btnAddClick();
    void btnDelClick();
    void btnJurnClick();
    void btnPrintClick();
    void btnChooseClick(bool doubleClick = false);

    QTabBar *tabs = nullptr;
    QCheckBox *cbZero = nullptr;
    DbGrid *DBGrid1 = nullptr;
    PictureBox *picture = nullptr;
    QPushButton *btnAdd, *BitBtn2, *btnJurn, *btnPrint, *btnImport, *btnMove;

    // The quantity dialog and the stock card, replaceable in tests.
    std::function<void()> openQuantity;
    std::function<void()> openCard;

protected:
    void showEvent(QShowEvent *e) override;
    void runSearch() override { search(); }
    void choose(bool doubleClick) override { btnChooseClick(doubleClick); }
    void postPending() override;
    void reloadAfterImport() override { loadTab(); }

private:
    QString zeroFilter() const;
    bool m_shownOnce = false;
};
