#pragma once
// Makes a new database file with the current layout, for the command-line tool, the
// set-up scripts and the tests.

#include <QString>

namespace fb {
class Transaction;
}

// Makes "KVORA1.5.GDB" in dir with every table, generator and index, the single row of
// the firm's requisites and the picture folder "img". Refuses to overwrite an existing
// file (throws fb::Error with a Russian message). With demo, fills a sample firm.
void createDatabase(const QString &dir, bool demo = false);

// Fills an empty database of the current layout with the sample firm and its deals.
void fillDemoData(fb::Transaction &tr, const QString &dir);
