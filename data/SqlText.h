#pragma once
// Text a user typed, placed into a statement: it never breaks or changes the statement.

#include <QString>

namespace sqltext {

// The text between single quotes, its own quotes doubled.
QString quoted(const QString &text);
// The longest text a search box is matched with: the longest searched column.
constexpr int MaxSearchChars = 2048;
// A substring match as the lists write it: COLUMN like "%" || 'text' || "%", where % and _
// in the text stand for themselves.
QString contains(const QString &column, const QString &text);

} // namespace sqltext
