#pragma once
// The overview's printout, as ПЕЧАТЬ and `tallyvo-cli report overview` make it: on A4
// landscape pages, each of the four charts under its title, drawn as lines and words, and
// under it the exact figures the window's table shows; the firm's name and the year on top.

#include "data/Overview.h"
#include "report/Pages.h"

class DataModule;

namespace overview {

struct Printout {
    report::PreparedReport report;
};

Printout printout(DataModule &dm, const Year &y);

} // namespace overview
