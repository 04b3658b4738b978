/*
 * Gives the first and last day of the month, quarter or year that holds a given day.
 */
#include "data/Periods.h"

namespace periods {

std::pair<QDate, QDate> around(int item, const QDate &today)
{
    switch (item) {
    case 0:
        return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())};
    case 1: {
        // For May, (5 - 1) / 3 * 3 + 1 = 4, so the quarter runs from April 1 to June 30.
        const int firstMonth = (today.month() - 1) / 3 * 3 + 1;
        const QDate last(today.year(), firstMonth + 2, 1);
        return {QDate(today.year(), firstMonth, 1), QDate(today.year(), firstMonth + 2, last.daysInMonth())};
    }
    default:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
}

} // namespace periods
