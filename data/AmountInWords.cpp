/*
 * Writes amounts in Russian words. twoDecimals rounds the double to a two-decimal string using its
 * exact decimal expansion. AmountInWords rejects non-numbers, negatives and overly large amounts,
 * then splits the string into whole tenge and tiyn. NumberWords spells the whole part digit by
 * digit from the left, carrying state between positions in flags: teen for a tens digit of one,
 * and thousands, millions and billions for a group that still owes its group word.
 */
#include "data/AmountInWords.h"

#include <charconv>
#include <cmath>

namespace {

// The array is indexed by digit value. Most entries lack their ending, which the caller appends,
// e.g. "пят" + "ьдесят " or "пят" + "надцать ".
const char16_t *const Stems[10] = {u"ноль ", u"один", u"две", u"три", u"четыр", u"пят", u"шест", u"сем", u"восем", u"девят"};

QString stem(int d)
{
    return QString::fromUtf16(Stems[d]);
}

} // namespace

QString NumberWords(const QString &digits)
{
    // Only an empty string or exactly "0" take this branch; any other all-zero input goes through
    // the loop.
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QStringLiteral("ноль ");
    bool teen = false, thousands = false, millions = false, billions = false;
    QString result;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // p is the position counted from the right, with 1 for units; "1234" gives p = 4, 3, 2, 1.
        const int p = n - i;
        const int d = digits[i].digitValue();
        if (d < 0)
            throw AmountWordsError(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ ЧИСЛОМ").arg(digits));
        QString piece;
        // A non-zero tens or hundreds digit marks its group, so a zero unit digit still gets the
        // plural word. For "20000", p=5 sets thousands, and p=4 with d=0 then writes "тысяч ",
        // giving "двадцать тысяч ".
        if (d != 0) {
            if (p == 11 || p == 12)
                billions = true;
            else if (p == 8 || p == 9)
                millions = true;
            else if (p == 5 || p == 6)
                thousands = true;
        }
        // The previous tens digit was 1, so this unit digit gives 10 to 19, which always takes the
        // plural group word. For "15000" this gives "пятнадцать тысяч ".
        if (teen) {
            if (d == 0)
                piece = QStringLiteral("десять ");
            else if (d == 2)
                piece = QStringLiteral("двенадцать ");
            else
                piece = stem(d) + QStringLiteral("надцать ");
            if (p == 4)
                piece += QStringLiteral("тысяч ");
            else if (p == 7)
                piece += QStringLiteral("миллионов ");
            else if (p == 10)
                piece += QStringLiteral("миллиардов ");
            teen = thousands = millions = billions = false;
            result += piece;
            continue;
        }
        switch (p) {
        case 2: case 5: case 8: case 11:
            switch (d) {
            case 1: teen = true; break;
            case 2: piece = QStringLiteral("двадцать "); break;
            case 3: piece = stem(3) + QStringLiteral("дцать "); break;
            case 4: piece = QStringLiteral("сорок "); break;
            case 5: case 6: case 7: case 8: piece = stem(d) + QStringLiteral("ьдесят "); break;
            case 9: piece = QStringLiteral("девяносто "); break;
            default: break;
            }
            break;
        case 3: case 6: case 9: case 12:
            switch (d) {
            case 1: piece = QStringLiteral("сто "); break;
            case 2: piece = QStringLiteral("двести "); break;
            case 3: piece = QStringLiteral("триста "); break;
            case 4: piece = QStringLiteral("четыреста "); break;
            case 0: break;
            default: piece = stem(d) + QStringLiteral("ьсот "); break;
            }
            break;
        // Units come out in feminine form ("одна", "две"); for millions and billions, groupWord
        // replaces 1 and 2 with the masculine phrase.
        case 1: case 4: case 7: case 10:
            switch (d) {
            case 1: piece = QStringLiteral("одна "); break;
            case 2: case 3: piece = stem(d) + QStringLiteral(" "); break;
            case 4: piece = QStringLiteral("четыре "); break;
            case 0: break;
            default: piece = stem(d) + QStringLiteral("ь "); break;
            }
            break;
        default:
            break; // above the twelfth position
        }
        // For 1 and 2 the whole phrase replaces the unit piece, for 3 to 9 the group word is
        // appended, and for 0 the plural is written only if the group had another non-zero digit.
        auto groupWord = [&](bool &flag, const QString &one, const QString &two, const QString &few, const QString &many) {
            switch (d) {
            case 0: piece = flag ? many : QString(); break;
            case 1: piece = one; break;
            case 2: piece = two; break;
            case 3: case 4: piece += few; break;
            default: piece += many; break;
            }
            flag = false;
        };
        if (p == 4)
            groupWord(thousands, QStringLiteral("одна тысяча "), QStringLiteral("две тысячи "), QStringLiteral("тысячи "),
                      QStringLiteral("тысяч "));
        else if (p == 7)
            groupWord(millions, QStringLiteral("один миллион "), QStringLiteral("два миллиона "), QStringLiteral("миллиона "),
                      QStringLiteral("миллионов "));
        else if (p == 10)
            groupWord(billions, QStringLiteral("один миллиард "), QStringLiteral("два миллиарда "), QStringLiteral("миллиарда "),
                      QStringLiteral("миллиардов "));
        result += piece;
    }
    return result;
}

QString twoDecimals(double value)
{
    // The exact decimal expansion of the stored value, then a half away from zero. The
    // expansion is written by std::to_chars, which no desktop locale can give a decimal comma.
    char buf[512];
    // With 70 fixed digits the expansion is exact, so rounding follows the stored value: 1.005 is
    // stored just below that and becomes "1.00", while 0.125 is exact and becomes "0.13".
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 70);
    QString s = QString::fromLatin1(buf, int(written.ptr - buf));
    const int point = s.indexOf(QLatin1Char('.'));
    QString whole = s.left(point);
    QString frac = s.mid(point + 1, 2);
    const bool up = s.size() > point + 3 && s[point + 3] >= QLatin1Char('5');
    if (up) {
        // add one hundredth to the digit string
        QString digits = whole + frac;
        int i = int(digits.size()) - 1;
        // The carry runs leftward over the nines. "99.995" gives digits "9999", which become
        // "0000"; with i < 0 a 1 is prepended, giving "100.00".
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        whole = digits.left(digits.size() - 2);
        frac = digits.right(2);
    }
    // The sign is taken from value, so -0.004 yields "-0.00".
    return (value < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + frac;
}

QString AmountInWords(double value)
{
    if (std::isnan(value) || std::isinf(value))
        throw AmountWordsError(QStringLiteral("СУММУ НЕВОЗМОЖНО ЗАПИСАТЬ ПРОПИСЬЮ: ЭТО НЕ ЧИСЛО."));
    const QString s = twoDecimals(value);
    // A negative amount that rounds to zero is accepted as zero; the message writes the amount
    // with a decimal comma.
    if (s.startsWith(QLatin1Char('-')) && s != QLatin1String("-0.00"))
        throw AmountWordsError(QStringLiteral("СУММУ НЕВОЗМОЖНО ЗАПИСАТЬ ПРОПИСЬЮ: ОНА ОТРИЦАТЕЛЬНАЯ (%1).")
                                   .arg(QString(s).replace(QLatin1Char('.'), QLatin1Char(','))));
    const QString plain = s.startsWith(QLatin1Char('-')) ? s.mid(1) : s;
    const QString whole = plain.left(plain.size() - 3);
    const QString tiyn = plain.right(2);
    // Thirteen or more whole digits means one trillion or more; 999999999999.995 rounds up to 13
    // digits and is rejected.
    if (whole.size() > 12)
        throw AmountWordsError(QStringLiteral("СУММУ НЕВОЗМОЖНО ЗАПИСАТЬ ПРОПИСЬЮ: ОНА НЕ МЕНЬШЕ ТРИЛЛИОНА ТЕНГЕ."));
    QString w = NumberWords(whole);
    // NumberWords ends with a blank, so "тенге" follows directly: 2000.5 gives "Две тысячи тенге
    // 50 тиын".
    w[0] = w[0].toUpper();
    return w + QStringLiteral("тенге") + QLatin1Char(' ') + tiyn + QStringLiteral(" тиын");
}
