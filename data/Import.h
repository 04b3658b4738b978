#pragma once
// Counterparties and goods taken over from another database file: "ИМПОРТ" reads a file
// of the older 1.2 layout, "ПЕРЕНОС" one of the current layout. The chosen file is read
// from a copy, so that not a byte of it changes; a run appends all its rows or none.

#include "data/Failure.h"

#include <QString>

#include <functional>

class DataModule;

namespace importing {

enum class Table { Counterparties, Goods };
enum class Layout { Old, Current }; // 1.2 ("ИМПОРТ"), 1.5 ("ПЕРЕНОС")

// A run that could not read the file, or could not append its rows: nothing was appended.
using Error = Failure;

// The message of the button when a run fails.
QString failureText(Layout layout);

struct Result {
    int appended = 0;
    bool cancelled = false;
};

// Appends every row of the file's table through the shared dataset (DSetClients or
// DSetNomenkl), their record defaults first. progress(done, total) is asked as rows go in;
// false cancels the run, and then nothing is appended. Throws Error.
Result run(DataModule &dm, Table table, Layout layout, const QString &file,
           const std::function<bool(int done, int total)> &progress = {});

} // namespace importing
