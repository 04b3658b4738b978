#pragma once
// The printout of the debtors list: one row per unpaid deal, a subtotal row under each
// counterparty, the rests by age and the grand total.

#include "data/Debtors.h"
#include "report/Pages.h"

#include <QList>
#include <QVariantMap>

class DataModule;

namespace debtorsreport {

// The rows as the list shows and prints them (amounts as text, tenge with spaced
// thousands); a subtotal row has no deal (DEAL 0).
QList<QVariantMap> rows(const debtors::List &list);

report::PreparedReport prepare(DataModule &dm, const debtors::List &list);

} // namespace debtorsreport
