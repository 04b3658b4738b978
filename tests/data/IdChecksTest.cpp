// Check digits of БИН/ИИН and ИИК, and the form of БИК.

#include "data/IdChecks.h"

#include <gtest/gtest.h>

namespace {

// One row of a table-driven check: the input text, the verdict expected from the checker, and a
// label that is streamed into the failure message together with the value.
struct Case {
    const char *value;
    bool valid;
    const char *what;
};

} // namespace

TEST(IdChecks, BinIin)
{
    // Only strings of exactly twelve digits are expected to pass; 11 or 13 digits, a letter or an
    // inner blank fail. The all-zero row is expected to pass.
    const Case cases[] = {
        {"180440012349", true, "a correct БИН"},
        {"850712401241", true, "a correct ИИН"},
        {"120940013355", true, "the control digit from the second pass of weights"},
        {"180440012345", false, "the control digit changed"},
        {"180440013349", false, "one digit changed"},
        {"184040012349", false, "two digits swapped"},
        {"18044001234", false, "11 digits"},
        {"1804400123490", false, "13 digits"},
        {"18044001234A", false, "a letter"},
        {"180440 012349", false, "a blank inside counts against the length"},
        {"000000000000", true, "all zeros add up"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idcheck::binIinValid(QString::fromUtf8(c.value)), c.valid) << c.what << ": " << c.value;
    // a number whose both passes give 10 has no valid control digit at all
    int both10 = 0;
    // Walks up to 20000 eleven-digit beginnings and stops at the first one found. Each is n*7919 +
    // 10000000000, zero-padded to width 11 and cut to its last 11 characters, so n=0 gives
    // "10000000000" and n=1 gives "10000007919".
    for (int n = 0; n < 20000 && both10 == 0; ++n) {
        const QString first = QStringLiteral("%1").arg(n * 7919 + 10000000000LL, 11, 10, QLatin1Char('0')).right(11);
        bool any = false;
        // Tries all ten control digits; `any` stays false only if none of the ten twelve-digit
        // strings passes the check.
        for (int d = 0; d < 10; ++d)
            any = any || idcheck::binIinValid(first + QString::number(d));
        if (!any)
            ++both10;
    }
    // Fails if every one of the tried beginnings accepts at least one control digit.
    EXPECT_GT(both10, 0) << "some 11-digit beginnings admit no control digit";
}

TEST(IdChecks, Iik)
{
    // Lower case and blanks are expected to be accepted. After blanks are taken out, the length
    // must be exactly 20 and the prefix must be KZ.
    const Case cases[] = {
        {"KZ86601A861001725631", true, "a correct ИИК"},
        {"KZ896010111000077788", true, "digits only after the bank code"},
        {"kz86 601a 8610 0172 5631", true, "lower case and blanks"},
        {"KZ86601A861001725632", false, "the last digit changed"},
        {"KZ87601A861001725631", false, "a check digit changed"},
        {"KZ86601A860101725631", false, "two digits swapped"},
        {"KZ86601A86100172563", false, "19 characters"},
        {"KZ86601A8610017256311", false, "21 characters"},
        {"RU86601A861001725631", false, "another country"},
        {"KZ8660AA861001725631", false, "a letter in the bank code"},
        {"KZ86601A86100172563Ж", false, "a Cyrillic letter"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idcheck::iikValid(QString::fromUtf8(c.value)), c.valid) << c.what << ": " << c.value;
}

TEST(IdChecks, BikAndEmptyValues)
{
    // Expects 8 or 11 characters after blanks are dropped, in any case: 7 and 9 characters fail,
    // and so does a hyphen.
    EXPECT_TRUE(idcheck::bikValid(QStringLiteral("HSBKKZKX")));
    EXPECT_TRUE(idcheck::bikValid(QStringLiteral("hsbk kzkx 001")));
    EXPECT_FALSE(idcheck::bikValid(QStringLiteral("HSBKKZK")));
    EXPECT_FALSE(idcheck::bikValid(QStringLiteral("HSBKKZKX0")));
    EXPECT_FALSE(idcheck::bikValid(QStringLiteral("HSBK-ZKX")));
    // empty values are not judged; other columns carry no check
    for (auto kind : {idcheck::Kind::BinIin, idcheck::Kind::Iik, idcheck::Kind::Bik})
        EXPECT_TRUE(idcheck::valid(kind, QStringLiteral("  ")));
    // The lower-case column name is expected to map to the same kind as the upper-case one, and a
    // column with no check maps to None.
    EXPECT_EQ(idcheck::kindOfColumn(QStringLiteral("biniin")), idcheck::Kind::BinIin);
    EXPECT_EQ(idcheck::kindOfColumn(QStringLiteral("KBE")), idcheck::Kind::None);
}
