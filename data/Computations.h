#pragma once
// Line sums, calculated fields of lines and records, and the print values of a deal.

class DataModule;

namespace computations {

// Wires the field-change rules and calculated fields into the shared datasets.
void install(DataModule &dm);

} // namespace computations
