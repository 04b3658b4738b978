#pragma once
// Amounts in Russian words as the sales documents print them:
// "Одна тысяча двести тридцать четыре тенге 56 тиын".

#include <QString>

#include <stdexcept>

// An amount that cannot be written in words (negative, too large or not a number).
class AmountWordsError : public std::runtime_error {
public:
    explicit AmountWordsError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The number of at most 12 decimal digits in lower-case words, each word followed by a
// blank; "ноль " for zero. Digits above the twelfth position give no words.
QString NumberWords(const QString &digits);

// The whole tenge in words with a capital letter, "тенге", a blank, the two tiyn digits
// and " тиын". The amount is first written with two decimals, an exact half of the stored
// value going away from zero. Throws AmountWordsError for a negative amount or one of
// 1 000 000 000 000 tenge and more.
QString AmountInWords(double value);

// The amount written with exactly two decimals as step one of AmountInWords does it: by
// the stored value, an exact half away from zero, a point as separator.
QString twoDecimals(double value);
