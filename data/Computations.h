#pragma once
// Line sums, calculated fields of lines and records, and the print values of a deal.

#include <QString>
#include <QVariantMap>

#include <stdexcept>

#include "data/Vat.h"

class DataModule;
class Dataset;

namespace computations {

// R2: to two decimals and R0: to a whole number, by the stored binary value, an exact
// half going to the even neighbour.
double r2(double x);
double r0(double x);

struct LineSums {
    double cenaSumBezNds = 0; // line value without VAT
    double sumNds = 0;        // VAT of the line
    double strealiz = 0;      // line value that enters the total
};

// The sums of a line from its quantity, price and VAT rate under the firm's VAT variant
// (0 VAT in the price, 1 VAT on top, 2 without VAT).
LineSums lineSums(int varRaschet, double kolvo, double cenaSht, double stNds);

// A quantity in words: the whole part, masculine where the words end in one or two
// ("Один", "Двадцать два", "Одна тысяча"); empty when it cannot be written.
QString kolpropis(double kolvo);
// A total quantity in words with its tenths or hundredths ("Две целых двадцать пять сотых").
QString sumtovpropis(double q);
// The VAT column text of a line: "без НДС" for a firm without VAT, "Без НДС" for an exempt
// line, else the rate written plainly.
QString bezNds(int varRaschet, double rate);

// The totals of a document's lines, each rounded after every addition, with the VAT by rate.
struct LineTotals {
    double total = 0, vat = 0, net = 0, quantity = 0;
    int count = 0;
    vat::RateTotals rates;
};
LineTotals totalsOf(Dataset &lines, Dataset &rek);

// The rate of a line: its own, or the firm's for a line stored without one.
double lineRate(Dataset &line, Dataset &rek);
// The rate a record's totals carry: its lines' one rate, else the firm's rate on the
// invoice's date (several rates, or none).
double recordRate(const vat::RateTotals &rates, double firmRate, const QDate &invoiceDate);

// A print that cannot go on; nothing has been changed when this is thrown.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The values a printed form shows over the register record, keys upper case. They are
// worked out for the print and never stored: the deal's totals are those its window stored.
using PrintValues = QVariantMap;

// The print values of the current register record from the selected lines: consignor
// and consignee, totals rounded after every addition, the total and the quantity in
// words, the number and date of the invoice by CurTip. The record itself is not changed.
// Throws PrintError when the total cannot be written in words.
PrintValues preparePrint(DataModule &dm, bool paymentOrder, Dataset &lines);

// Wires the field-change rules and calculated fields into the shared datasets.
void install(DataModule &dm);

} // namespace computations
