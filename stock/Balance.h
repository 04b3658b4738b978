#pragma once
// Income and expenses of the firm: income is read from the deals with an invoice-facture,
// expenses are the firm's own records with their lines. The balance window, the expense
// editor and tallyvo-cli share these steps.

#include "report/Pages.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DataModule;

namespace balance {

// The first and last date of a list after a reset (today when the list is empty or ends earlier).
struct Span {
    QDate first, last;
};

// All income (deals with an invoice-facture) by invoice-facture date.
Span resetIncome(DataModule &dm, const QDate &today);
// Income of a period whose payer contains the text, letter case counting.
void queryIncome(DataModule &dm, const QDate &from, const QDate &to, const QString &payer);
// All expenses by date.
Span resetExpenses(DataModule &dm, const QDate &today);
// Expenses of a period whose supplier contains the text, letter case counting.
void queryExpenses(DataModule &dm, const QDate &from, const QDate &to, const QString &supplier);

// A new expense dated today with the current one's supplier, sum, number, basis and lines
// (their received marks too, but no stock rows); it becomes the current expense.
void copyExpense(DataModule &dm, const QDate &today);
// Deletes the current expense with its lines; stock received from them stays.
void deleteExpense(DataModule &dm);
// The expense total: its lines' sums, rounded after each line.
double expenseTotal(DataModule &dm);

// The three printouts of the lists as they stand: income, expenses, both with the balance.
report::PreparedReport incomeReport(DataModule &dm);
report::PreparedReport expenseReport(DataModule &dm);
report::PreparedReport combinedReport(DataModule &dm);

} // namespace balance
