#pragma once
// Printing a document of the current register record: the lines of the document, the
// print values, the template by button and switches, the preview.

#include "data/Computations.h"
#include "report/Pages.h"

#include <QString>

#include <functional>

class DataModule;

enum class DocKind { Invoice, InvoiceFacture, Act, Waybill, CashOrder, Attorney, PaymentOrder, Contract, Proposal };

// The states of the main window's toggle pairs.
struct PrintToggles {
    bool stamp = false;            // invoice with the signature and stamp
    bool actPortrait = false;      // repActAlb instead of repActKn
    bool waybillPortrait = false;  // repNaklAlb instead of repNaklKn
};

// Russian name of a document kind, for messages.
QString docKindName(DocKind kind);
// The template the record prints with; empty when nothing is shown (a contract of another type).
QString templateFor(DocKind kind, const DataModule &dm, const PrintToggles &toggles);

// Steps one to six of the print step on the current record: the line kind (CurTip), the
// lines view of the document and the print values, which the record does not take.
computations::PrintValues prepareDocument(DataModule &dm, DocKind kind);
// Steps seven and eight: CurTip back to 0, the lines view back to the main invoice lines.
void resetAfterPrint(DataModule &dm);

// Runs the print step on the current record of DSetDocs and hands the prepared report to
// show (the preview, or an export). Throws computations::PrintError for a document that
// cannot be printed (no record, form not in the program yet, a total that cannot be
// written in words); database errors as fb::Error. Printing reads and never writes: the
// deal's stored totals stay as its window stored them; CurTip and the lines view are reset
// afterwards.
void printDocument(DataModule &dm, DocKind kind, const PrintToggles &toggles,
                   const std::function<void(report::PreparedReport &)> &show);
