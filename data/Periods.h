#pragma once
// The periods of the "МЕСЯЦ", "КВАРТАЛ", "ГОД" groups of the register and the balance.

#include <QDate>

#include <utility>

namespace periods {

// The month (0), quarter (1) or year (2) around a day, first and last day.
std::pair<QDate, QDate> around(int item, const QDate &today);

} // namespace periods
