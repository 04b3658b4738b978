#pragma once
// The deal's payment order as a file for the bank's client-bank system ("В БАНК"): the
// same values the printed payment order shows, the firm as the payer.

#include "data/BankExchange.h"

#include <QStringList>

class DataModule;

namespace paymentorder {

// The payment order of the current register record, with the values its print shows; the
// record is not changed. The file is dated the day it is made.
bank::Document of(DataModule &dm);

// What the bank would refuse the order for, one phrase a field (empty, or a number whose
// check digits are wrong); empty when it can go to the bank.
QStringList problems(const bank::Document &order);

// The current record's order when the bank can take it; otherwise throws Failure naming
// every field to put right, before any file is asked for.
bank::Document checked(DataModule &dm);

// Writes an order whole or not at all; Failure when the file cannot be written.
void write(const bank::Document &order, const QString &path);
// The two together: the current record's order checked, then written.
void write(DataModule &dm, const QString &path);

} // namespace paymentorder
