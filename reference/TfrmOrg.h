#pragma once
// "СПИСОК КЛИЕНТОВ, ПАРТНЕРОВ, ПОСТАВЩИКОВ, СОТРУДНИКОВ": the counterparties on four tabs,
// searched, sorted, printed, edited in their card, and chosen for a caller by OrgMode.

#include "reference/ListWindow.h"

#include <functional>

class DataModule;
class DbGrid;
class PictureBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;

// Writes the current counterparty into the caller's record as a choose mode says (1, 3, 6,
// 10, 11 write into records; 2, 4, 5, 7, 8 and 9 give the name to nameSink).
void chooseCounterparty(DataModule &dm, int orgMode, const std::function<void(const QString &)> &nameSink);

// Shows the counterparty list in a choose mode over a window; a chosen name goes to
// nameSink. Returns whether something was chosen. OrgMode is 0 again afterwards.
bool chooseCounterpartyIn(QWidget *parent, int orgMode, const std::function<void(const QString &)> &nameSink = {});

class TfrmOrg : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmOrg(QWidget *parent = nullptr);

    // Receives the chosen name in the modes that fill a box of the caller.
    std::function<void(const QString &)> nameSink;

    void loadTab();
    void search();
    void btnResetClick();
    void titleClick(const QString &field);
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void btnOsnovClick();
    void btnPrintClick();
    void btnChooseClick(bool doubleClick = false);
    void btnCancelClick();
    QString personFilter() const;

    QTabBar *tabs = nullptr;
    QComboBox *cbPerson = nullptr;
    DbGrid *dbgrOrg = nullptr;
    PictureBox *picture = nullptr;
    QPushButton *btnAdd, *btnDel, *btnEdit, *btnOsnov, *btnPrint, *btnImport, *btnMove;

    // The bases window, until it is built, and the card, replaceable in tests.
    std::function<void()> openBases;
    std::function<bool()> openCard;

protected:
    void showEvent(QShowEvent *e) override;
    void runSearch() override { search(); }
    void resetSearch() override { btnResetClick(); }
    void choose(bool doubleClick) override { btnChooseClick(doubleClick); }
    void postPending() override;
    void reloadAfterImport() override { loadTab(); }

private:
    void openCardAndFollow();
    bool m_shownOnce = false;
};
