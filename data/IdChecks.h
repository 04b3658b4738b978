#pragma once
// Check digits of Kazakh identification and bank numbers: a БИН/ИИН or ИИК with one
// wrong digit is rejected by the bank or the tax office days later, so the program
// catches most typos where they are typed. Nothing here changes a value.

#include <QString>

namespace idcheck {

enum class Kind { None, BinIin, Iik, Bik };

// The check a column of the firm, a counterparty, an account or a document carries.
Kind kindOfColumn(const QString &column);

// БИН/ИИН: 12 digits, the 12th the control digit of the first 11.
bool binIinValid(const QString &value);
// ИИК: "KZ", 2 check digits, 3-digit bank code, 13 characters; the IBAN check modulo 97.
// Lower case and blanks are allowed.
bool iikValid(const QString &value);
// БИК: 8 or 11 Latin letters and digits (the SWIFT form); blanks are allowed.
bool bikValid(const QString &value);

// An empty value passes: only what was typed is judged.
bool valid(Kind kind, const QString &value);

// What the user is told about a value that fails its check.
QString problem(Kind kind);

} // namespace idcheck
