#pragma once
// Document numbers: the next number of a kind among the records in force, or the firm's
// starting number. The three invoice variants share one sequence.

#include <QStringList>

class DataModule;

// Document kinds 1 to 9: invoice, invoice-facture, act, waybill, cash order, attorney,
// payment order, contract, proposal. For kind 1 DataModule::NumSchKind says the variant
// (10 main, 11 advance, 12 final, 13 proposal: nothing is written).
// Writes the number into the current register record and leaves it in edit.
void NextDocNumber(DataModule &dm, int kind);

// The number button of the editor: sets NumSchKind (10 + the invoice variant for kind 1,
// else 0), takes the next number and saves the record.
void numberButtonClick(DataModule &dm, int kind, int invoiceVariant);

// At OK of the editor, the numbers the buttons gave are checked once more against the deals
// other users stored meanwhile, under a lock that lasts until the deal is committed; a
// number already taken is taken again. Returns what to tell the user about it.
QStringList secureTakenNumbers(DataModule &dm);
