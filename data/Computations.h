#pragma once
// Line sums, calculated fields of lines and records, and the print values of a deal.

class DataModule;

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

// Wires the field-change rules and calculated fields into the shared datasets.
void install(DataModule &dm);

} // namespace computations
