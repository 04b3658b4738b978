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

// The C library's conversions between numbers and text follow the process locale, which
// the toolkit takes from the desktop: on a Russian or Kazakh one they write and expect a
// decimal comma. The embedded database engine and the spreadsheet writer run inside the
// program and use them, so the program keeps them neutral (a decimal point) from its start;
// the program's own texts never depend on it. Called right after the application is made.
void keepLibraryNumbersNeutral();

} // namespace fmt
