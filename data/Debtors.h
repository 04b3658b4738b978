#pragma once
// Who still owes: every current deal with an unpaid rest on a date, with its age. The
// debtors window, its printout and tallyvo-cli share these figures.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace fb {
class Transaction;
}

namespace debtors {

// The ages of a rest: 0–30, 31–60, 61–90 and over 90 days since the invoice.
constexpr int Buckets = 4;
int bucketOf(int days);
QString bucketTitle(int bucket);

struct Debt {
    int deal = 0;
    QString org, bin, document; // "Счет № 12 от 05.03.2026"
    QDate date;                 // the invoice's
    double sum = 0, paid = 0, rest = 0;
    int days = 0;
};

struct List {
    QDate on;
    std::vector<Debt> debts; // by counterparty, then by date
    std::array<double, Buckets> byAge{};
    double total = 0;
};

// Paid by the one rule of payments (payments::paidSql); payments dated after the day do not count.
List on(fb::Transaction &tr, const QDate &day);

} // namespace debtors
