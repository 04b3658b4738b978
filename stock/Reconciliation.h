#pragma once
// The reconciliation act with one counterparty for a period: its sales (deals with an
// invoice, act or waybill) as debit, the payments (an invoice-facture) as credit, and the
// balance before and after. The rows live in AKTSVERKI only while an act is printed.

#include "report/Pages.h"

#include <QDate>
#include <QString>

class DataModule;

namespace reconciliation {

struct Act {
    double opening = 0;  // sld1: payments minus sales before the period
    double debit = 0;    // debsum
    double credit = 0;   // kredsum
    double closing = 0;  // sld2 = credit − debit + opening
    int rows = 0;
};

// Builds the act's rows for the counterparty of exactly this name; rows of an act that
// never finished are cleared first. Throws Failure for a name that is neither a
// counterparty of the reference book nor the party of a deal.
Act build(DataModule &dm, const QString &counterparty, const QDate &from, const QDate &to);
// The printed act (repAktSverki) of the rows built.
report::PreparedReport prepare(DataModule &dm, const QString &counterparty, const QDate &from, const QDate &to, const Act &act);
// Empties AKTSVERKI again.
void clear(DataModule &dm);

} // namespace reconciliation
