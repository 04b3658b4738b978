#pragma once
// The stock card of an item: its rows in the order DATA, KOD, each with the running
// balance after it, and the item's balance equal to the last row's. These steps keep
// that true; the card window, its entry dialog and tallyvo-cli use them.

#include "report/Pages.h"

#include <QDate>
#include <QString>
#include <QVariant>

class DataModule;
class Dataset;

namespace stockcard {

// The whole card of the current item.
extern const QString CardSql;

// Locks the current item for this transaction (waiting while another user changes its
// balance) and reads it again, so that a balance is always worked out from the stored one.
void lockItem(DataModule &dm);

// What a row adds to the balance: a receipt (TIP 1) its PRIXOD, anything else minus its RASXOD.
double delta(int tip, double prixod, double rasxod);

// Recomputes the running balance of the current item's card from its first row, writes
// the rows whose balance changes and sets the item's balance to the last row's (left as
// it is when the card has no rows). The card is read again, the current row kept.
void recalc(DataModule &dm);

// The first and the last date of the current item's card; invalid dates without rows.
struct Span {
    QDate first, last;
};
Span span(DataModule &dm);

// The whole card again, the current row kept.
void reset(DataModule &dm);
// The card narrowed to a period and, when org is not empty, to the rows whose party text
// contains it (any case); the current row kept when it is still shown.
void narrow(DataModule &dm, const QDate &from, const QDate &to, const QString &org);

// Whether some other row of the current item's card comes before a row of this date in card
// order (a new row, with no key yet, comes after every row of its date).
bool anyRowBefore(DataModule &dm, const QDate &date, const QVariant &rowKod);

// The lowest running balance of the current item's card from a point on, and its day: from
// a row dated `date` placed after every row of its date (rowKod invalid), or from the row
// `rowKod` itself (its own balance and every later one). A card without rows there has the
// balance before the point.
struct Lowest {
    QDate day;
    double balance = 0;
};
Lowest lowestFrom(DataModule &dm, const QDate &date, const QVariant &rowKod = {});
// «НА 25.11.2026 ОСТАТОК ТОВАРА БЫЛ БЫ -3: …» for a movement refused by the balance of a day.
QString negativeOn(const Lowest &lowest, double change);

// Why the current row cannot be deleted, empty when it can: a receipt that later issues took
// from would leave a running balance below zero; said with the day and the balance.
QString removalRefusal(DataModule &dm);
// Deletes the current row and recomputes the card; a row removalRefusal names is refused
// (Failure), nothing deleted.
void removeRow(DataModule &dm);

// The party text of a row a document writes: "NAME (СЧ-Ф №12 от 05.12.2026)" for an issue
// with an invoice-facture, "NAME (№ ДОК.458 от 01.11.2026)" for a receipt with an expense.
QString partyText(const QString &name, const QString &prefix, const QVariant &number, const QVariant &date);

// A receipt (TIP 1) or an issue (TIP 2) of the current item with a document: the item's
// balance moves by the quantity and a row with the new balance joins the card, stored
// together. A row dated before the card's last one recalculates the card after it.
void appendMovement(DataModule &dm, int tip, const QVariant &date, const QString &party, double quantity, const QVariant &price);

// The movement of a document's line: the item is locked first (while another user holds it
// nothing is written), then the line gets its mark (markField = 1, when given) and the card
// its row, both or neither.
void moveLine(DataModule &dm, Dataset *line, const QString &markField, int tip, const QVariant &date, const QString &party,
              double quantity, const QVariant &price);

// The printed card (repJurn) of the current item, as the card window shows it.
report::PreparedReport prepareCard(DataModule &dm);

} // namespace stockcard
