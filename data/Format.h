#pragma once
// Values as the program shows and prints them: dates DD.MM.YYYY, numbers with the
// decimal comma.

#include <QString>
#include <QVariant>

namespace fmt {

// Plain number text: no grouping, no trailing zeros, at most 15 significant digits.
QString plainNumber(double x);
// Two decimals with the decimal comma ("%2.2f").
QString fixed2(double x);
// A date as DD.MM.YYYY; a date-time with a time of day other than midnight keeps the time.
QString date(const QVariant &v);
// Any value of a field for display; NULL is empty.
QString display(const QVariant &v);
// Money with groups of thousands and two decimals: 1 234 567,89 (for screens, not forms).
QString money(double x);

} // namespace fmt
