#pragma once
// What the register and the document picker share: the columns of the register grid and
// the statements of its filter.

#include "platform/DatasetModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class DataModule;

namespace registerview {

// The 21 register columns in their fixed order (the index is used by the column settings).
extern const QStringList Fields;
extern const QStringList Titles;
std::vector<GridColumn> columns(const std::function<int(int)> &defaultWidth);

extern const QString ResetStatement; // "Select * from DOCS where KODARCHIV=0 order by DATASCH"

// Parts of the query: the document type (0 current, 1 archived, 2 all, 3 current with an
// invoice-facture not yet in the electronic invoices' system), the organisation
// text (quotes doubled) and the invoice date period.
QString typeCondition(int type);
QString orgCondition(const QString &org, bool trailingBlank);
QString dateCondition(const QDate &from, const QDate &to);
QString queryStatement(int type, const QString &org, const QDate &from, const QDate &to);

// The dates of the reset: the first and the last invoice date of the deals in force (the
// earliest dated one when some have no date), today for an empty register, and never a
// last date before today.
std::pair<QDate, QDate> resetDates(const std::pair<QDate, QDate> &span, const QDate &today);

// Reopens the register on the reset statement and gives the dates its pickers take.
std::pair<QDate, QDate> reopenForReset(DataModule &dm, const QDate &today);


} // namespace registerview
