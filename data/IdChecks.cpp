/*
 * Validates Kazakh identification and bank numbers typed into columns. kindOfColumn chooses a
 * check by column name, valid runs it with empty input passing, and problem gives the message
 * shown for a failing kind.
 */
#include "data/IdChecks.h"

namespace idcheck {

namespace {

// Blanks are how people group these numbers on paper; they carry nothing.
QString compact(const QString &value)
{
    // Letters are upper-cased as well, so a lower-case "kz" still passes the prefix check.
    QString s;
    for (QChar c : value)
        if (!c.isSpace())
            s += c.toUpper();
    return s;
}

// Only ASCII digits and Latin capitals count, so Cyrillic letters or other Unicode digits fail.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

} // namespace

Kind kindOfColumn(const QString &column)
{
    const QString c = column.toUpper();
    if (c == QLatin1String("BINIIN"))
        return Kind::BinIin;
    if (c == QLatin1String("IIK"))
        return Kind::Iik;
    if (c == QLatin1String("BIK"))
        return Kind::Bik;
    return Kind::None;
}

bool binIinValid(const QString &value)
{
    // The BIN/IIN is only trimmed, so a blank inside its twelve digits fails, unlike an ИИК or a
    // БИК.
    const QString s = value.trimmed();
    if (s.size() != 12)
        return false;
    int d[12];
    for (int i = 0; i < 12; ++i) {
        if (!isAsciiDigit(s[i]))
            return false;
        d[i] = s[i].unicode() - '0';
    }
    int sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += d[i] * (i + 1);
    // Example: for the digits 1234567890 1 the first weighted sum is 296, remainder 10. The second
    // pass then gives 377, remainder 3, so only 123456789013 passes.
    int control = sum % 11;
    if (control == 10) {
        // the second pass weighs 3, 4, … 11, 1, 2
        sum = 0;
        for (int i = 0; i < 11; ++i)
            sum += d[i] * ((i + 2) % 11 + 1);
        control = sum % 11;
        // A second remainder of 10 cannot equal any digit, so such a number is rejected.
        if (control == 10)
            return false;
    }
    return control == d[11];
}

bool iikValid(const QString &value)
{
    const QString s = compact(value);
    if (s.size() != 20 || !s.startsWith(QLatin1String("KZ")))
        return false;
    // The check digits and the bank code, at positions 2 to 6, must be digits; the last 13
    // characters may be digits or letters.
    for (int i = 2; i < 7; ++i)
        if (!isAsciiDigit(s[i]))
            return false;
    for (int i = 7; i < 20; ++i)
        if (!isAsciiDigit(s[i]) && !isAsciiLetter(s[i]))
            return false;
    // the first four characters go to the end; letters count as 10 … 35
    const QString moved = s.mid(4) + s.left(4);
    int rest = 0;
    for (QChar c : moved) {
        const int v = isAsciiDigit(c) ? c.unicode() - '0' : c.unicode() - 'A' + 10;
        // The remainder stays below 97 as it goes, so no large number is built. A two-digit letter
        // value shifts by 100 and a digit by 10, as if the letter's digits were written out.
        rest = (v >= 10 ? rest * 100 + v : rest * 10 + v) % 97;
    }
    // The IBAN rule: the rearranged number modulo 97 must be 1.
    return rest == 1;
}

bool bikValid(const QString &value)
{
    const QString s = compact(value);
    if (s.size() != 8 && s.size() != 11)
        return false;
    for (QChar c : s)
        if (!isAsciiDigit(c) && !isAsciiLetter(c))
            return false;
    return true;
}

bool valid(Kind kind, const QString &value)
{
    // Input of blanks only counts as empty and passes for every kind.
    if (value.trimmed().isEmpty())
        return true;
    switch (kind) {
    case Kind::BinIin:
        return binIinValid(value);
    case Kind::Iik:
        return iikValid(value);
    case Kind::Bik:
        return bikValid(value);
    case Kind::None:
        break;
    }
    // Kind::None and any other value pass.
    return true;
}

QString problem(Kind kind)
{
    switch (kind) {
    case Kind::BinIin:
        return QStringLiteral("БИН/ИИН ДОЛЖЕН СОСТОЯТЬ ИЗ 12 ЦИФР С ВЕРНОЙ КОНТРОЛЬНОЙ ЦИФРОЙ");
    case Kind::Iik:
        return QStringLiteral("ИИК ДОЛЖЕН СОСТОЯТЬ ИЗ 20 ЗНАКОВ (KZ, 2 КОНТРОЛЬНЫЕ ЦИФРЫ, КОД БАНКА, СЧЕТ) С ВЕРНЫМИ КОНТРОЛЬНЫМИ ЦИФРАМИ");
    case Kind::Bik:
        return QStringLiteral("БИК ДОЛЖЕН СОСТОЯТЬ ИЗ 8 ИЛИ 11 ЛАТИНСКИХ БУКВ И ЦИФР");
    case Kind::None:
        break;
    }
    return {};
}

} // namespace idcheck
