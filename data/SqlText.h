#pragma once
// Text a user typed, placed into a statement: it never breaks or changes the statement.

#include <QString>

namespace sqltext {

// The text between single quotes, its own quotes doubled.
QString quoted(const QString &text);
// A substring match as the lists write it: COLUMN like "%" || 'text' || "%".
QString contains(const QString &column, const QString &text);

} // namespace sqltext
