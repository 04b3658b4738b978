// Line sums, calculated fields and the print values of a deal.

#include "data/Computations.h"
#include "data/Vat.h"
#include "data/DataModule.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace computations;

// Halves go to the even neighbour, judged on the double as stored. 0.125 is exact in binary, so r2
// gives 0.12. 0.375 gives 0.38, and r0 takes 2.5 to 2 and 3.5 to 4. 1.005 is stored just below
// 1.005, so it gives 1.0. 0.625 ties to 0.62 at two places, but r0 gives 1 because 0.625 lies
// above the half.
TEST(Rounding, HalvesGoToTheEvenNeighbourOfTheStoredValue)
{
    struct Case {
        double x, r2, r0;
    } cases[] = {
        {0.125, 0.12, 0},  {0.375, 0.38, 0},  {2.5, 2.5, 2},       {3.5, 3.5, 4},       {0.999, 1.0, 1},
        {502.5, 502.5, 502}, {-0.125, -0.12, -0}, {1.005, 1.0, 1},  {1234567.885, 1234567.89, 1234568}, {0.625, 0.62, 1},
    };
    for (const auto &c : cases) {
        // EXPECT_EQ compares exactly, so r2 must return the very double the literal makes. -0
        // equals 0 under ==, so r0(-0.125) passes as either zero.
        EXPECT_EQ(r2(c.x), c.r2) << c.x;
        EXPECT_EQ(r0(c.x), c.r0) << c.x;
    }
}

// In variant 0 VAT is inside the price: 2 × 560 = 1120, VAT 1120 × 12 / 112 = 120, net 1000. In
// variant 1 VAT is added: 3 × 100 = 300 net, plus 36 gives 336. Variant 2 gives the same as
// variant 1 for a nonzero rate. The rows fit rounding the total first: 3 × 0.333 = 0.999 gives
// 1.00, VAT 0.107 gives 0.11, net 0.89. Likewise 16 % on 1160 gives 160 and 10 % on 1100 gives
// 100.
TEST(LineSums, ThreeVatVariants)
{
    struct Case {
        int variant;
        double kolvo, price, rate;
        double net, vat, total;
    } cases[] = {
        {0, 2, 560, 12, 1000.00, 120.00, 1120.00},
        {1, 3, 100, 12, 300.00, 36.00, 336.00},
        {2, 3, 100, 12, 300.00, 36.00, 336.00}, // without VAT the rate still counts unless it is 0
        {0, 5, 99.99, 0, 499.95, 0, 499.95},
        {1, 5, 99.99, 0, 499.95, 0, 499.95},
        {2, 5, 99.99, 0, 499.95, 0, 499.95},
        {0, 3, 0.333, 12, 0.89, 0.11, 1.00},
        {1, 1.5, 1234.57, 12, 1851.86, 222.22, 2074.08},
        // an exempt line has no VAT under any variant
        {0, 1, 300, vat::Exempt, 300.00, 0, 300.00},
        {1, 2, 150, vat::Exempt, 300.00, 0, 300.00},
        {0, 2, 580, 16, 1000.00, 160.00, 1160.00},
        {1, 3, 100, 16, 300.00, 48.00, 348.00},
        {0, 1, 1100, 10, 1000.00, 100.00, 1100.00},
    };
    for (const auto &c : cases) {
        const LineSums s = lineSums(c.variant, c.kolvo, c.price, c.rate);
        EXPECT_DOUBLE_EQ(s.cenaSumBezNds, c.net) << c.variant << " " << c.kolvo << "×" << c.price;
        EXPECT_DOUBLE_EQ(s.sumNds, c.vat) << c.variant << " " << c.kolvo << "×" << c.price;
        EXPECT_DOUBLE_EQ(s.strealiz, c.total) << c.variant << " " << c.kolvo << "×" << c.price;
    }
}

// Only the whole part is written in words, so 2.5 reads "Два". Units take the masculine form, but
// thousands are feminine: "Одна тысяча", "Двадцать одна тысяча". Zero gives "Ноль", and a negative
// quantity gives an empty string.
TEST(QuantityInWords, Kolpropis)
{
    struct Case {
        double q;
        const char *text;
    } cases[] = {
        {1, "Один"}, {2, "Два"}, {21, "Двадцать один"}, {22, "Двадцать два"}, {2.5, "Два"},
        {1000, "Одна тысяча"}, {21000, "Двадцать одна тысяча"}, {3, "Три"}, {0, "Ноль"}, {102, "Сто два"},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kolpropis(c.q), QString::fromUtf8(c.text)) << c.q;
}

// A fraction is written with feminine counts and the denominator set by its decimals: 1.5 gives
// "Одна целая пять десятых", 2.25 gives "… двадцать пять сотых". 3.01 keeps its leading zero as
// "одна сотая". A whole number reads as in kolpropis ("Один", "Три"). A negative number gives an
// empty string.
TEST(QuantityInWords, Sumtovpropis)
{
    struct Case {
        double q;
        const char *text;
    } cases[] = {
        {1.5, "Одна целая пять десятых"},
        {2.25, "Две целых двадцать пять сотых"},
        {3.01, "Три целых одна сотая"},
        {3.21, "Три целых двадцать одна сотая"},
        {3, "Три"},
        {1, "Один"},
        {22, "Двадцать два"},
        {21.1, "Двадцать одна целая одна десятая"},
        {0.75, "Ноль целых семьдесят пять сотых"},
        {1000.5, "Одна тысяча целых пять десятых"},
        {-2.5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sumtovpropis(c.q), QString::fromUtf8(c.text)) << c.q;
}

namespace {

class Print : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Продавец', BINIIN='111', ADRES='Алматы, ул. 1', STNDS=12, VARRASCHET=0"));
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, ADRES, NUMSCH, DATASCH, NUMSCHPRED, DATASCHPRED, "
                               "NUMNAKL, STNDS, SUM1, PREDSUM) values (1, 0, 'ТОО Покупатель', '222', 'Астана, ул. 2', 5, '03.02.2026', "
                               "7, '01.02.2026', 3, 16, 1005, 50)"));
        // DSetDocs is limited to non-archived records. commitAndRefresh then makes the datasets
        // see the rows inserted straight into the database.
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        m.commitAndRefresh();
    }

    // This inserts a line of record 1, using kod as both KOD and NUM. The sums are given as stored
    // values, not worked out, and the line's own rate is always 12.
    void line(int kod, int tip, double kolvo, double price, double strealiz, double nds, double net)
    {
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STREALIZ, SUMNDS, CENASUMBEZNDS, TIP, STNDS) "
                               "values (%1, 1, %1, 'Строка', %2, %3, %4, %5, %6, %7, 12)")
                    .arg(kod).arg(kolvo).arg(price).arg(strealiz).arg(nds).arg(net).arg(tip));
    }
};

} // namespace

TEST_F(Print, LineRulesAndCalculatedFields)
{
    // Filling rate, quantity and price on the edited line works its sums out in place under
    // variant 0. cenashtbeznds is net per unit, 1000 / 2 = 500. The beznds field shows the line's
    // rate as "12".
    m.DSetDetail->insert();
    m.DSetDetail->setValue(QStringLiteral("STNDS"), 12);
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 2);
    m.DSetDetail->setValue(QStringLiteral("CENASHT"), 560);
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STREALIZ")), 1120);
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("SUMNDS")), 120);
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("CENASUMBEZNDS")), 1000);
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("cenashtbeznds")), 500);
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("kolpropis")), QStringLiteral("Два"));
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("beznds")), QStringLiteral("12"));
    // With quantity 0 the net unit price is null, so it is never a division by zero.
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 0);
    EXPECT_TRUE(m.DSetDetail->isNull(QStringLiteral("cenashtbeznds")));
    // cancel drops the inserted line, so the next insert starts from an empty row.
    m.DSetDetail->cancel();

    // the firm's variant decides: VAT on top, and "без НДС" for a firm without VAT
    m.DSetRekvizity->edit();
    m.DSetRekvizity->setValue(QStringLiteral("VARRASCHET"), 1);
    m.DSetRekvizity->post();
    m.DSetDetail->insert();
    m.DSetDetail->setValue(QStringLiteral("STNDS"), 12);
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 3);
    m.DSetDetail->setValue(QStringLiteral("CENASHT"), 100);
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STREALIZ")), 336);
    m.DSetRekvizity->edit();
    m.DSetRekvizity->setValue(QStringLiteral("VARRASCHET"), 2);
    m.DSetRekvizity->post();
    m.DSetDetail->recalc();
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("beznds")), QStringLiteral("без НДС"));
}

// A line keeps the rate its sums were worked out with after the firm's rate changes
// (12 % until 2026, 16 % since); a line without a rate of its own shows the firm's.
TEST_F(Print, VatRateTextOfALineIsItsOwn)
{
    db.exec(QStringLiteral("update REKVIZITY set STNDS=16"));
    line(1, 0, 1, 112, 112, 12, 100);
    line(2, 0, 1, 116, 116, 16, 100);
    db.exec(QStringLiteral("update DETAILDOCS set STNDS=NULL where KOD=2"));
    m.commitAndRefresh();
    QStringList rates;
    for (m.DSetDetail->first(); !m.DSetDetail->eof(); m.DSetDetail->next())
        rates << m.DSetDetail->str(QStringLiteral("beznds"));
    EXPECT_EQ(rates, (QStringList{QStringLiteral("12"), QStringLiteral("16")}));
}

TEST_F(Print, ContractFieldsOfTheRecord)
{
    // sumpred is SUM1 × PREDSUM %: 1005 × 50 % = 502.5, which goes to the even 502. ostprocpred is
    // the remaining 100 − 50 = 50 %. sumostpred is 1005 − 502 = 503, so the two parts add up to
    // the sum.
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("sumpred")).toLongLong(), 502);
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("ostprocpred")).toInt(), 50);
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("sumostpred")).toLongLong(), 503);
    m.DSetDocs->setValue(QStringLiteral("PREDSUM"), 30);
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("sumpred")).toLongLong(), 302); // 301.5 goes to the even neighbour
    EXPECT_EQ(m.DSetDocs->value(QStringLiteral("ostprocpred")).toInt(), 70);
}

TEST_F(Print, TotalsWordsConsignorAndInvoiceNumber)
{
    // The stored totals 0.1, 0.2 and 0.3 add in doubles to slightly more than 0.6. Exact equality
    // with 0.6 therefore holds only if the sum is rounded after each addition. The quantities 1.5
    // + 0.75 + 1 = 3.25 give SUMTOV 3 and the words "Три целых двадцать пять сотых".
    line(1, 0, 1.5, 0.1, 0.1, 0.01, 0.09);
    line(2, 0, 0.75, 0.2, 0.2, 0.02, 0.18);
    line(3, 0, 1, 0.3, 0.3, 0.03, 0.27);
    line(4, 1, 99, 1, 999, 0, 0); // another kind is not printed here
    m.commitAndRefresh();
    m.CurTip = 0;
    const PrintValues v = preparePrint(m, false, *m.DSetDetail);
    auto num = [&](const char *f) { return v.value(QString::fromLatin1(f)).toDouble(); };
    auto str = [&](const char *f) { return v.value(QString::fromLatin1(f)).toString(); };
    EXPECT_EQ(num("STREALIZSUM"), 0.6) << "rounded after every addition";
    EXPECT_EQ(num("VTNDS"), 0.06);
    EXPECT_EQ(num("SUMBEZNDS"), 0.54);
    EXPECT_EQ(v.value(QStringLiteral("SUMTOV")).toInt(), 3);
    EXPECT_DOUBLE_EQ(num("STNDS"), 12) << "the firm's rate";
    EXPECT_EQ(str("SUMPROPIS"), QStringLiteral("Ноль тенге 60 тиын"));
    EXPECT_EQ(str("SUMTOVPROPIS"), QStringLiteral("Три целых двадцать пять сотых"));
    EXPECT_EQ(v.value(QStringLiteral("NUMPRNTSCH")).toInt(), 5);
    EXPECT_EQ(str("DATAPRNTSCH"), QStringLiteral("03.02.2026"));
    // The shipper comes from the firm and the consignee from the record. Each is written as name,
    // ", БИН(ИИН) и адрес: ", BIN, ", ", address.
    EXPECT_EQ(str("GRUZOT"), QStringLiteral("ТОО Продавец, БИН(ИИН) и адрес: 111, Алматы, ул. 1"));
    EXPECT_EQ(str("GRUZOPOL"), QStringLiteral("ТОО Покупатель, БИН(ИИН) и адрес: 222, Астана, ул. 2"));
    // the record takes none of it: nothing in edit, nothing in the database
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse);
    EXPECT_TRUE(m.DSetDocs->isNull(QStringLiteral("STREALIZSUM")));
    EXPECT_TRUE(db.scalar(QStringLiteral("select GRUZOT from DOCS")).isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("select STREALIZSUM from DOCS")).isNull());
}

TEST_F(Print, AdvanceInvoiceAndNoWaybill)
{
    // With no waybill number and CurTip 1, the advance invoice's number 7 and date are used, and
    // shipper and consignee become " - ". No line has kind 1, so the in-words total is zero tenge
    // and zero tiyn.
    db.exec(QStringLiteral("update DOCS set NUMNAKL=NULL"));
    m.commitAndRefresh();
    m.CurTip = 1;
    const PrintValues v = preparePrint(m, false, *m.DSetDetail);
    EXPECT_EQ(v.value(QStringLiteral("NUMPRNTSCH")).toInt(), 7);
    EXPECT_EQ(v.value(QStringLiteral("DATAPRNTSCH")).toString(), QStringLiteral("01.02.2026"));
    EXPECT_EQ(v.value(QStringLiteral("GRUZOT")).toString(), QStringLiteral(" - "));
    EXPECT_EQ(v.value(QStringLiteral("GRUZOPOL")).toString(), QStringLiteral(" - "));
    EXPECT_EQ(v.value(QStringLiteral("SUMPROPIS")).toString(), QStringLiteral("Ноль тенге 00 тиын"));
    EXPECT_EQ(v.value(QStringLiteral("SUMTOVPROPIS")).toString(), QStringLiteral("Ноль"));
}

// The payment order states the VAT its lines carry, one amount a rate (one rate: the VAT
// contained in the total, as the order always wrote it), an exempt part by its sum; lines of
// an older file stored without a rate follow the record's rate. Figures worked by hand.
TEST_F(Print, PaymentOrderTakesItsVatFromTheLines)
{
    // rate is pasted into the SQL as written. "NULL" stores no rate, and the "-1" rows are the
    // exempt ones in these cases.
    struct Line {
        const char *rate; // "NULL": stored without one
        double total, vat;
    };
    const struct {
        const char *what;
        std::vector<Line> lines;
        double vat;
        const char *sentence;
    } cases[] = {
        {"one rate of the lines, not the record's 16", {{"12", 1160, 124.29}}, 124.29, "В т.ч. НДС(12%) - 124,29"},
        {"16 % and 10 %", {{"16", 1160, 160}, {"10", 1100, 100}}, 260, "В т.ч. НДС(16%) - 160, НДС(10%) - 100"},
        {"16 % and an exempt service", {{"16", 1160, 160}, {"-1", 300, 0}}, 160, "В т.ч. НДС(16%) - 160, без НДС - 300"},
        {"only exempt", {{"-1", 300, 0}}, 0, "Без НДС"},
        {"an older file's lines without a rate", {{"NULL", 1160, 0}}, 160, "В т.ч. НДС(16%) - 160"},
    };
    for (const auto &c : cases) {
        // Every case starts from no lines, and kod restarts at 1.
        db.exec(QStringLiteral("delete from DETAILDOCS"));
        int kod = 0;
        double total = 0;
        for (const Line &l : c.lines) {
            ++kod;
            total += l.total;
            db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STREALIZ, SUMNDS, CENASUMBEZNDS, TIP, "
                                   "STNDS) values (%1, 1, %1, 'Строка', 1, %2, %2, %3, %4, 0, %5)")
                        .arg(kod)
                        .arg(l.total)
                        .arg(l.vat)
                        .arg(l.total - l.vat)
                        .arg(QString::fromLatin1(l.rate)));
        }
        m.commitAndRefresh();
        // true asks for the payment order's values. These carry the NDSPLAT sentence, a SUMTOV of
        // 0, and the record's 16 % as STNDS.
        const PrintValues v = preparePrint(m, true, *m.DSetDetail);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("STREALIZSUM")).toDouble(), total) << c.what;
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("VTNDS")).toDouble(), c.vat) << c.what;
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("SUMBEZNDS")).toDouble(), total - c.vat) << c.what;
        EXPECT_EQ(v.value(QStringLiteral("NDSPLAT")).toString(), QString::fromUtf8(c.sentence)) << c.what;
        EXPECT_EQ(v.value(QStringLiteral("SUMTOV")).toInt(), 0) << c.what;
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("STNDS")).toDouble(), 16) << c.what << ": the record's rate stays";
    }
}

// A quantity of −2 makes the total −200. preparePrint must throw PrintError with a message about
// the sum in words. Afterwards the record must still be in Browse, with no field set in the
// dataset or the database.
TEST_F(Print, NegativeTotalStopsBeforeAnyChange)
{
    line(1, 0, -2, 100, -200, -21.43, -178.57);
    m.commitAndRefresh();
    try {
        preparePrint(m, false, *m.DSetDetail);
        FAIL() << "printed a negative total";
    } catch (const PrintError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ПРОПИСЬЮ"))) << e.message().toStdString();
    }
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse);
    EXPECT_TRUE(db.scalar(QStringLiteral("select GRUZOT from DOCS")).isNull());
    EXPECT_TRUE(m.DSetDocs->isNull(QStringLiteral("STREALIZSUM")));
}
