#pragma once
// The overview's printout: the four charts on one A4 landscape page with the firm's name
// and the year, as ПЕЧАТЬ and `tallyvo-cli report overview` make it.

#include "data/Overview.h"
#include "report/Pages.h"

#include <QTemporaryDir>

#include <memory>

class DataModule;

namespace overview {

// The page, and the folder holding its chart pictures: keep it while the page is shown
// or written.
struct Printout {
    report::PreparedReport report;
    std::shared_ptr<QTemporaryDir> pictures;
};

Printout printout(DataModule &dm, const Year &y);

} // namespace overview
