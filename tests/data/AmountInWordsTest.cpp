// Amounts in words: the table of the printed forms and the corners of the algorithm.

#include "data/AmountInWords.h"

#include <gtest/gtest.h>

namespace {

// One row of a table: the amount passed in and the exact UTF-8 text expected back for it.
struct Case {
    double value;
    const char *text;
};

// Checks each row from begin up to, but not including, end. EXPECT_EQ lets the loop go on after a
// mismatch, so one run reports every failing row. The streamed value, printed in fixed notation,
// names the amount that failed, so 999999999999.99 does not show in scientific form.
void check(const Case *begin, const Case *end)
{
    for (const Case *c = begin; c != end; ++c)
        EXPECT_EQ(AmountInWords(c->value), QString::fromUtf8(c->text)) << std::fixed << c->value;
}

} // namespace

// The expected forms use the feminine одна/две for units and thousands, but the masculine один/два
// for millions and billions. Tiyn are always two digits.
TEST(AmountInWords, TableOfTheForms)
{
    const Case cases[] = {
        {0, "Ноль тенге 00 тиын"},
        {0.5, "Ноль тенге 50 тиын"},
        {1, "Одна тенге 00 тиын"},
        {2, "Две тенге 00 тиын"},
        {10, "Десять тенге 00 тиын"},
        {11, "Одиннадцать тенге 00 тиын"},
        {12, "Двенадцать тенге 00 тиын"},
        {19, "Девятнадцать тенге 00 тиын"},
        {21, "Двадцать одна тенге 00 тиын"},
        {22, "Двадцать две тенге 00 тиын"},
        {101, "Сто одна тенге 00 тиын"},
        {111, "Сто одиннадцать тенге 00 тиын"},
        {1000, "Одна тысяча тенге 00 тиын"},
        {2002, "Две тысячи две тенге 00 тиын"},
        {5000, "Пять тысяч тенге 00 тиын"},
        {11000, "Одиннадцать тысяч тенге 00 тиын"},
        {21000, "Двадцать одна тысяча тенге 00 тиын"},
        {100000, "Сто тысяч тенге 00 тиын"},
        {1000000, "Один миллион тенге 00 тиын"},
        {1100000, "Один миллион сто тысяч тенге 00 тиын"},
        {2000000, "Два миллиона тенге 00 тиын"},
        {5000000, "Пять миллионов тенге 00 тиын"},
        {21000000, "Двадцать один миллион тенге 00 тиын"},
        {1000000000, "Один миллиард тенге 00 тиын"},
        {1234.56, "Одна тысяча двести тридцать четыре тенге 56 тиын"},
        {999999999999.99, "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот "
                          "девяносто девять тысяч девятьсот девяносто девять тенге 99 тиын"},
    };
    // std::begin and std::end take the array's bounds, so a row can be added without changing any
    // count.
    check(std::begin(cases), std::end(cases));
}

// A group of zeros gives no words: 1000500 skips the thousands, while 3004005 reads every group.
// Teens inside a group take one word, as in 19019.
TEST(AmountInWords, GroupsTeensAndEmptyGroups)
{
    const Case cases[] = {
        {1000500, "Один миллион пятьсот тенге 00 тиын"},
        {20000, "Двадцать тысяч тенге 00 тиын"},
        {300000, "Триста тысяч тенге 00 тиын"},
        {10000, "Десять тысяч тенге 00 тиын"},
        {12000, "Двенадцать тысяч тенге 00 тиын"},
        {19019, "Девятнадцать тысяч девятнадцать тенге 00 тиын"},
        {13000000, "Тринадцать миллионов тенге 00 тиын"},
        {10000000, "Десять миллионов тенге 00 тиын"},
        {14000000000, "Четырнадцать миллиардов тенге 00 тиын"},
        {111111111111, "Сто одиннадцать миллиардов сто одиннадцать миллионов сто одиннадцать тысяч сто одиннадцать тенге 00 тиын"},
        {2000000000, "Два миллиарда тенге 00 тиын"},
        {3004005, "Три миллиона четыре тысячи пять тенге 00 тиын"},
        {1000001000, "Один миллиард одна тысяча тенге 00 тиын"},
        {40000000, "Сорок миллионов тенге 00 тиын"},
        {500000000, "Пятьсот миллионов тенге 00 тиын"},
        {1001, "Одна тысяча одна тенге 00 тиын"},
        {3333, "Три тысячи триста тридцать три тенге 00 тиын"},
        {4444, "Четыре тысячи четыреста сорок четыре тенге 00 тиын"},
        {7777, "Семь тысяч семьсот семьдесят семь тенге 00 тиын"},
        {8888, "Восемь тысяч восемьсот восемьдесят восемь тенге 00 тиын"},
        {6060, "Шесть тысяч шестьдесят тенге 00 тиын"},
        {90, "Девяносто тенге 00 тиын"},
        {15, "Пятнадцать тенге 00 тиын"},
        {14, "Четырнадцать тенге 00 тиын"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(AmountInWords, TiynAreTwoDigitsOfTheStoredValue)
{
    // Tiyn come from the amount rounded to two decimals after it is held as a double. So 0.999
    // carries into a whole tenge, and 99.995 carries into a hundred.
    const Case cases[] = {
        {0.05, "Ноль тенге 05 тиын"},
        {999.99, "Девятьсот девяносто девять тенге 99 тиын"},
        {0.125, "Ноль тенге 13 тиын"},          // an exact half goes away from zero
        {2.675, "Две тенге 67 тиын"},          // stored just below the half
        {0.995, "Ноль тенге 99 тиын"},         // stored just below the half
        {0.999, "Одна тенге 00 тиын"},
        {99.995, "Сто тенге 00 тиын"},             // stored just above the half
        {1234567.891, "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь тенге 89 тиын"},
    };
    check(std::begin(cases), std::end(cases));
}

// Accepted values run from zero up to the largest value that still rounds below 1e12. Anything
// negative at two decimals, anything at or past that bound, and NaN throw AmountWordsError.
TEST(AmountInWords, ValuesOutsideTheWordsAreRefused)
{
    EXPECT_THROW(AmountInWords(-0.01), AmountWordsError);
    EXPECT_THROW(AmountInWords(-1000), AmountWordsError);
    EXPECT_THROW(AmountInWords(1e12), AmountWordsError);
    EXPECT_THROW(AmountInWords(999999999999.996), AmountWordsError); // becomes a trillion at two decimals
    EXPECT_THROW(AmountInWords(std::nan("")), AmountWordsError);
    // -0.001 rounds to zero at two decimals, so it is read as zero rather than refused.
    EXPECT_EQ(AmountInWords(-0.001), QStringLiteral("Ноль тенге 00 тиын"));
}

// NumberWords takes a string of digits and returns lowercase words with a trailing space. An empty
// string and "0" both give the word for zero.
TEST(NumberWords, DigitStrings)
{
    EXPECT_EQ(NumberWords(QString()), QStringLiteral("ноль "));
    EXPECT_EQ(NumberWords(QStringLiteral("0")), QStringLiteral("ноль "));
    EXPECT_EQ(NumberWords(QStringLiteral("21")), QStringLiteral("двадцать одна "));
    // digits above the twelfth position give no words
    EXPECT_EQ(NumberWords(QStringLiteral("5000000000007")), QStringLiteral("семь "));
    // twoDecimals always shows two places, padding 1234.5 to 1234.50. 0.375 is an exact half in
    // binary and goes up to 0.38, while 9.995 is held just below the half and goes down to 9.99.
    EXPECT_EQ(twoDecimals(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(twoDecimals(9.995), QStringLiteral("9.99"));
    EXPECT_EQ(twoDecimals(0.375), QStringLiteral("0.38"));
}
