#pragma once
// The deal's payment order as a file for the bank's client-bank system ("В БАНК"): the
// same values the printed payment order shows, the firm as the payer.

#include "data/BankExchange.h"

#include <QStringList>

class DataModule;

namespace paymentorder {

// The payment order of the current register record, its print values prepared as for
// printing (the record is left in edit with them, as a print leaves it).
bank::Document of(DataModule &dm);

// The required fields the order lacks, by their captions; empty when it can go to the bank.
QStringList missing(const bank::Document &order);

// Writes the current record's payment order to path. Throws Failure naming the missing
// fields (no file is written then) or a file that cannot be written.
void write(DataModule &dm, const QString &path);

} // namespace paymentorder
