#pragma once
// The bank accounts of the firm or of a counterparty: an editable list with "ПО УМОЛЧАНИЮ",
// "ДОБАВИТЬ" and "УДАЛИТЬ", and a title click that sorts.

#include "platform/DbGrid.h"
#include "platform/DoubtfulValues.h"

#include <QGroupBox>
#include <QSet>

#include <functional>

class QPushButton;

class AccountsBox : public QGroupBox {
    Q_OBJECT
public:
    // accounts: the list; owner: the record whose default account "ПО УМОЛЧАНИЮ" sets;
    // sortStatement: the statement a title click completes with the column's name.
    AccountsBox(const QString &title, Dataset *accounts, Dataset *owner, std::vector<GridColumn> columns,
                const QString &sortStatement, const QString &defaultHint, QWidget *parent);

    DbGrid *grid = nullptr;
    QPushButton *btnDefault = nullptr, *btnAdd = nullptr, *btnDelete = nullptr;
    // Runs before an account is added (a new counterparty is saved first).
    std::function<void()> beforeAdd;

    void defaultClick();
    void addClick();
    void deleteClick();
    void titleClick(const QString &field);
    // Accounts edited while the window is shown whose ИИК or БИК fails its check.
    std::vector<DoubtfulValue> doubtful() const;

private:
    QSet<int> m_edited;     // keys of the accounts the user changed here
    Dataset *m_accounts;
    Dataset *m_owner;
    QString m_sortStatement;
};
