// The sample database: something for every window and every printed form.

#include "data/IdChecks.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>

// In the sample data, every number column, line kind, counterparty group, item type and payment
// mark must be used at least once.
TEST(DemoData, CoversEveryDocumentLineKindAndCounterpartyGroup)
{
    // A TestDb built with true gives the database with sample data, which every test in this file
    // reads.
    TestDb db(true);
    // The argument is added after "select count(*) from", so it names a table and can carry a
    // where clause.
    auto count = [&](const QString &where) { return db.scalar(QStringLiteral("select count(*) from ") + where).toInt(); };
    for (const char *num : {"NUMSCH", "NUMSCHF", "NUMACT", "NUMNAKL", "NUMPRIX", "NUMDOV", "NUMPLAT", "NUMDOG", "NUMPREDL",
                            "NUMSCHPRED", "NUMSCHOKON"})
        EXPECT_GT(count(QStringLiteral("DOCS where KODARCHIV=0 and %1<>0").arg(QString::fromLatin1(num))), 0) << num;
    for (int kind = 0; kind <= 3; ++kind)
        EXPECT_GT(count(QStringLiteral("DETAILDOCS where TIP=%1").arg(kind)), 0) << "line kind " << kind;
    EXPECT_GT(count(QStringLiteral("DETAILDOCS where USLUGA=1")), 0);
    EXPECT_GT(count(QStringLiteral("DETAILDOCS where USLUGA=0")), 0);
    for (int tip = 0; tip <= 3; ++tip)
        EXPECT_GT(count(QStringLiteral("CLIENTS where TIP=%1").arg(tip)), 0) << "group " << tip;
    EXPECT_GT(count(QStringLiteral("CLIENTS where TIPLICA=1")), 0);
    // Exactly two accounts have KODORG 0, the value DSetSchetORG writes for accounts it saves.
    EXPECT_EQ(count(QStringLiteral("RASSCHET where KODORG=0")), 2);
    EXPECT_GT(count(QStringLiteral("OSNOVANIE")), 0);
    EXPECT_GT(count(QStringLiteral("KNP")), 0);
    for (int tip = 0; tip <= 2; ++tip)
        EXPECT_GT(count(QStringLiteral("NOMENKLOTURA where TIP=%1").arg(tip)), 0);
    EXPECT_GT(count(QStringLiteral("DETRASX")), 0);
    EXPECT_GT(count(QStringLiteral("DOCS where KODARCHIV=1")), 0);
    for (int tipopl = 0; tipopl <= 3; ++tipopl)
        EXPECT_GT(count(QStringLiteral("DOCS where TIPOPL=%1").arg(tipopl)), 0) << "payment mark " << tipopl;
    // The firm details table holds exactly one row.
    EXPECT_EQ(count(QStringLiteral("REKVIZITY")), 1);
}

TEST(DemoData, TotalsAndStockCardsAreConsistent)
{
    TestDb db(true);
    // each deal's total is the sum of its main lines
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS d where abs(coalesce(d.STREALIZSUM,0) - "
                                       "(select coalesce(sum(STREALIZ),0) from DETAILDOCS l where l.KODDOCS=d.KOD and l.TIP=0)) > 0.001"))
                  .toInt(),
              0);
    // the last row of each stock card carries the item's balance
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "select count(*) from NOMENKLOTURA n where exists (select 1 from JURN j where j.KODNOM=n.KOD) and "
                  "n.OSTATOK <> (select first 1 j.OSTATOK from JURN j where j.KODNOM=n.KOD order by j.DATA desc, j.KOD desc)"))
                  .toInt(),
              0);
    // the pictures the firm names are in its picture folder
    const QString stamp = db.scalar(QStringLiteral("select PODPECH from REKVIZITY")).toString();
    // The path is stored in the form compared here, and the file it names must exist under img in
    // the database folder.
    EXPECT_EQ(stamp, QStringLiteral(".\\\\img\\1stamp.png"));
    EXPECT_TRUE(QFileInfo::exists(QDir(db.dir()).filePath(QStringLiteral("img/1stamp.png"))));
}

// A new user never meets a check-digit warning on the sample data.
TEST(DemoData, IdentificationAndAccountNumbersPassTheirChecks)
{
    TestDb db(true);
    DataModule &m = db.dm();
    fb::Statement st(m.transaction());
    for (const char *table : {"REKVIZITY", "CLIENTS", "RASSCHET", "DOCS"}) {
        // Account rows have no BIN/IIN column, so their query and column positions start one
        // column earlier.
        const bool hasBin = QLatin1String(table) != QLatin1String("RASSCHET");
        st.prepare(QStringLiteral("select %1IIK, BIK from %2").arg(hasBin ? QStringLiteral("BINIIN, ") : QString(), QString::fromLatin1(table)));
        st.execute();
        int rows = 0;
        while (st.fetch()) {
            ++rows;
            int c = 0;
            if (hasBin) {
                // c moves past BIN/IIN only when the table has it, so IIK and BIK are read from
                // the right positions in both shapes of query.
                EXPECT_TRUE(idcheck::valid(idcheck::Kind::BinIin, st.value(c++).toString())) << table << " " << st.value(0).toString().toStdString();
            }
            EXPECT_TRUE(idcheck::valid(idcheck::Kind::Iik, st.value(c).toString())) << table << " " << st.value(c).toString().toStdString();
            EXPECT_TRUE(idcheck::valid(idcheck::Kind::Bik, st.value(c + 1).toString())) << table;
        }
        // The cursor is closed before the statement is prepared again for the next table.
        st.closeCursor();
        // Each table must have at least one row, so no check passes just because a table is empty.
        EXPECT_GT(rows, 0) << table;
    }
}
