// VAT rates by date: the rate a line takes, and when a firm on the old rate is asked.

#include "data/Vat.h"

#include <gtest/gtest.h>

using namespace vat;

// Each case gives the item's own rate (null when it has none), the firm's rate, the variant and
// the document date. The item's rate wins over the firm's, except when the firm's rate is 0: in
// the last case the item's 10 gives way to 0.
TEST(VatRates, TheRateOfANewLine)
{
    const QVariant none;
    struct Case {
        QVariant item;
        double firm;
        // Going by the second test's cases, variant 1 is VAT on top and variant 2 is the variant
        // without VAT.
        int variant;
        QDate date;
        double rate;
        const char *why;
    } cases[] = {
        {none, 16, 0, QDate(2026, 3, 1), 16, "the firm's rate, the law's of the day"},
        {none, 16, 0, QDate(2025, 12, 20), 12, "a deal dated before the change takes the rate then in force"},
        {none, 12, 0, QDate(2026, 3, 1), 12, "a firm that kept 12 % keeps it"},
        {none, 12, 1, QDate(2025, 12, 31), 12, "the last day of 12 %"},
        {none, 16, 0, QDate(2026, 1, 1), 16, "the first day of 16 %"},
        {none, 0, 0, QDate(2026, 3, 1), 0, "a firm without VAT"},
        {none, 16, 0, QDate(), 16, "no date: today's law"},
        {QVariant(10.0), 16, 0, QDate(2026, 3, 1), 10, "the item's own rate"},
        {QVariant(0.0), 16, 1, QDate(2026, 3, 1), 0, "an export item"},
        {QVariant(Exempt), 16, 0, QDate(2026, 3, 1), Exempt, "an exempt item"},
        {QVariant(10.0), 0, 2, QDate(2026, 3, 1), 0, "a firm without VAT gives its own rate to every line"},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(lineRate(c.item, c.firm, c.variant, c.date), c.rate) << c.why;
}

// A null asked date means the firm was never asked. An asked date before the change counts only
// for an earlier change, while one on or after it stops the question. In these cases only a firm
// rate of 12, with variant 0 or 1 and a dated document on or after the change, is asked.
TEST(VatRates, AFirmOnTheOldRateIsAskedOnceForADocumentAfterTheChange)
{
    struct Case {
        double firm;
        int variant;
        QDate asked, document;
        bool ask;
        const char *why;
    } cases[] = {
        {12, 0, QDate(), QDate(2026, 1, 1), true, "a document of the first day"},
        {12, 1, QDate(), QDate(2026, 12, 13), true, "VAT on top"},
        {12, 0, QDate(), QDate(2025, 12, 31), false, "a document before the change"},
        {12, 0, QDate(2026, 1, 1), QDate(2026, 5, 1), false, "asked about this change already"},
        {12, 0, QDate(2020, 1, 1), QDate(2026, 5, 1), true, "asked about an earlier one only"},
        {16, 0, QDate(), QDate(2026, 5, 1), false, "already on the new rate"},
        {0, 0, QDate(), QDate(2026, 5, 1), false, "a firm without VAT"},
        {12, 2, QDate(), QDate(2026, 5, 1), false, "the variant without VAT"},
        {10, 0, QDate(), QDate(2026, 5, 1), false, "a rate of the firm's own"},
        {12, 0, QDate(), QDate(), false, "no date"},
    };
    for (const auto &c : cases) {
        const auto change = changeToAsk(c.firm, c.variant, c.asked, c.document);
        EXPECT_EQ(change.has_value(), c.ask) << c.why;
        if (change) {
            // Every question found names the same change, from 12 to 16, starting on the first day
            // of 16 %.
            EXPECT_EQ(change->from, QDate(2026, 1, 1));
            EXPECT_DOUBLE_EQ(change->before, 12);
            EXPECT_DOUBLE_EQ(change->after, 16);
        }
    }
}

TEST(VatRates, TotalsByRateInTheOrderMet)
{
    RateTotals t;
    EXPECT_TRUE(t.single());
    // One rate seen still counts as single; a second distinct rate ends that.
    t.add(16, 160, 1160);
    EXPECT_TRUE(t.single());
    t.add(10, 100, 1100);
    // A repeated rate adds into its first entry, so 16 keeps first place with 160 + 32 = 192 and
    // four rates remain.
    t.add(16, 32, 232);
    t.add(Exempt, 0, 300);
    t.add(0, 0, 1500);
    ASSERT_EQ(t.rates().size(), 4u);
    EXPECT_FALSE(t.single());
    // Labels follow the order each rate first appeared, and Exempt is shown as the no-VAT label
    // rather than as a percentage.
    EXPECT_EQ(t.labels(), QStringLiteral("В том числе НДС 16 %:\nВ том числе НДС 10 %:\nБез НДС:\nВ том числе НДС 0 %:"));
    EXPECT_EQ(t.lines([](double x) { return QString::number(x, 'f', 2); }),
              QStringLiteral("В том числе НДС 16 %: 192.00\nВ том числе НДС 10 %: 100.00\nБез НДС: 300.00\nВ том числе НДС 0 %: 0.00"));
}
