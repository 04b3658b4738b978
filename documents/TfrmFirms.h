#pragma once
// "ФИРМЫ": the firms this account keeps the books of, each in its own folder or on a server.
// One is chosen to open (the program then ends the current firm as by ВЫХОД and opens it),
// a new one made, an existing folder, database file or server database added, or one taken
// off the list (its files stay where they are).

#include "data/FirmList.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

class TfrmFirms : public QDialog {
    Q_OBJECT
public:
    // current: the firm open now, marked in the list; none at start.
    explicit TfrmFirms(const firms::Firm &current = {}, QWidget *parent = nullptr);

    QTableWidget *grid = nullptr;
    QPushButton *btnOpen = nullptr, *btnNew = nullptr, *btnAdd = nullptr, *btnRemove = nullptr, *btnClose = nullptr;

    void btnOpenClick();
    void btnNewClick();
    void addFolder();
    void addFile();
    void addServer();
    void btnRemoveClick();

    // The firm chosen by ОТКРЫТЬ (the dialog accepted).
    firms::Firm chosen() const { return m_chosen; }

private:
    void showFirms(const firms::Firm &select = {});
    // adds a firm to the list, its name read from its requisites when it can be
    void addFirm(firms::Firm firm);
    const firms::Firm *selected();

    firms::Firm m_current;
    QList<firms::Firm> m_firms;
    firms::Firm m_chosen;
};
