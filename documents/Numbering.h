#pragma once
// Document numbers: the next number of a kind among the records in force, or the firm's
// starting number. The three invoice variants share one sequence.

class DataModule;

// Document kinds 1 to 9: invoice, invoice-facture, act, waybill, cash order, attorney,
// payment order, contract, proposal. For kind 1 DataModule::NumSchKind says the variant
// (10 main, 11 advance, 12 final, 13 proposal: nothing is written).
// Writes the number into the current register record and leaves it in edit.
void NextDocNumber(DataModule &dm, int kind);

// The number button of the editor: sets NumSchKind (10 + the invoice variant for kind 1,
// else 0), takes the next number and saves the record.
void numberButtonClick(DataModule &dm, int kind, int invoiceVariant);
