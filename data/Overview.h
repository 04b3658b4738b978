#pragma once
// The firm's year at a glance: sales, money in and out by month, debtors by age and the
// largest customers. The overview window, its printout and tallyvo-cli share these figures.

#include "data/Debtors.h"

#include <QDate>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace fb {
class Transaction;
}

namespace overview {

using Months = std::array<double, 12>;
using Named = std::vector<std::pair<QString, double>>; // a name and its sum, largest first

struct Year {
    int year = 0;
    Months sales{}, salesBefore{};   // the deals' totals by their invoice month; the year before
    Months income{}, expenses{};     // the income and expense book's figures by month
    QDate debtorsOn;                 // the last day of the year, or today in the current year
    std::array<double, debtors::Buckets> byAge{};
    std::array<Named, debtors::Buckets> largestByAge; // the largest debtors of each age, at most three
    Named customers;                 // the ten largest customers of the year by sales

    double balance(int month) const { return income[month] - expenses[month]; }
};

// The figures of a year; `today` decides the day the debtors are counted on.
Year figures(fb::Transaction &tr, int year, const QDate &today);

// The title of a month: "ЯНВ" … "ДЕК".
QString monthTitle(int month);

} // namespace overview
