// DOCSUMS, the narrow copy of the deals' figures that the overview reads: kept by the
// database through every change of DOCS, whoever makes it, and gone with a rolled-back one.

#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Steps.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// The copied columns of every row of a table, in the order of the key.
QStringList rowsOf(DataModule &m, const QString &table)
{
    m.transaction().startIfInactive();
    fb::Statement s(m.transaction());
    s.prepare(QStringLiteral("select %1 from %2 order by KOD").arg(schema::table(schema::DealSums).columnNames().join(QStringLiteral(", ")), table));
    s.execute();
    QStringList rows;
    while (s.fetch()) {
        QStringList r;
        for (int i = 0; i < s.columnCount(); ++i)
            r << (s.value(i).isNull() ? QStringLiteral("NULL") : s.value(i).toString());
        rows << r.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

TEST(DealSums, TheCopyFollowsEveryChangeOfTheDeals)
{
    TestDb db;
    DataModule &m = db.dm();
    ASSERT_TRUE(schema::dealSumsKept(m.transaction())) << "a new file keeps the copy from the first start";
    const struct {
        const char *step;
        const char *sql;
    } steps[] = {
        {"a new deal", "insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, NUMSCHF, STREALIZSUM, TIPOPL, TIPDOG, TIPSCHPRNT) "
                       "values (1, 0, 'ТОО Альфа', '01.02.2026', 0, 1000, 0, 0, 0)"},
        {"another", "insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, NUMSCHF, STREALIZSUM, TIPOPL, TIPDOG, TIPSCHPRNT) "
                    "values (2, 0, 'ТОО Бета', '03.02.2026', 0, 500, 0, 0, 0)"},
        {"its total", "update DOCS set STREALIZSUM = 1250.5 where KOD = 1"},
        {"its invoice-facture", "update DOCS set NUMSCHF = 7, DATASCHF = '05.02.2026' where KOD = 1"},
        {"paid in part", "update DOCS set TIPOPL = 2, SUMOPL = 300 where KOD = 2"},
        {"archived", "update DOCS set KODARCHIV = 1 where KOD = 2"},
        {"another counterparty", "update DOCS set NAMEORG = 'ТОО Гамма' where KOD = 2"},
        {"another invoice date", "update DOCS set DATASCH = '31.01.2026' where KOD = 1"},
        {"a column the copy does not take", "update DOCS set NOTE = 'примечание' where KOD = 1"},
        {"emptied", "update DOCS set DATASCHF = NULL, SUMOPL = NULL, NAMEORG = NULL where KOD = 1"},
        {"a new key", "update DOCS set KOD = 3 where KOD = 2"},
        {"deleted", "delete from DOCS where KOD = 1"},
    };
    for (const auto &st : steps) {
        db.exec(QString::fromUtf8(st.sql));
        EXPECT_EQ(rowsOf(m, QStringLiteral("DOCSUMS")), rowsOf(m, QStringLiteral("DOCS"))) << st.step;
    }
    EXPECT_EQ(rowsOf(m, QStringLiteral("DOCSUMS")).size(), 1);

    // a change rolled back leaves the copy as it was
    const QStringList before = rowsOf(m, QStringLiteral("DOCSUMS"));
    fb::executeSql(m.transaction(), QStringLiteral("update DOCS set STREALIZSUM = 1 where KOD = 3"));
    fb::executeSql(m.transaction(), QStringLiteral("delete from DOCS where KOD = 3"));
    m.transaction().rollback();
    EXPECT_EQ(rowsOf(m, QStringLiteral("DOCSUMS")), before);
}

// A start killed after the trigger was made and before the copy was filled leaves the copy
// empty, or a copy otherwise out of step with the deals: the next start sees it (the number
// of rows, the greatest key, the sums) and makes the copy again, and a copy in step is left
// as it is.
TEST(DealSums, ACopyOutOfStepIsMadeAgainAtTheNextStart)
{
    TestDir dir;
    createDatabase(dir.path(), true);
    const struct {
        const char *what;
        const char *sql; // what a killed start, or a hand, left in the copy
        bool remade;
    } cases[] = {
        {"in step", nullptr, false},
        {"left empty", "delete from DOCSUMS", true},
        {"a deal's total changed", "update DOCSUMS set STREALIZSUM = STREALIZSUM + 1 where KOD = 1", true},
        {"a deal missing", "delete from DOCSUMS where KOD = 2", true},
        {"a payment mark changed", "update DOCSUMS set TIPOPL = 0 where KOD = 1", true},
    };
    for (const auto &c : cases) {
        if (c.sql)
            execIn(dir.path(), {QString::fromLatin1(c.sql)});
        DataModule m;
        QStringList told;
        listenToSteps([&](const QString &step) { told << step; });
        m.start(dir.path());
        listenToSteps({});
        EXPECT_TRUE(schema::dealSumsKept(m.transaction())) << c.what;
        EXPECT_EQ(rowsOf(m, QStringLiteral("DOCSUMS")), rowsOf(m, QStringLiteral("DOCS"))) << c.what;
        EXPECT_FALSE(rowsOf(m, QStringLiteral("DOCS")).isEmpty());
        EXPECT_EQ(told.contains(QStringLiteral("КОПИЯ ПОКАЗАТЕЛЕЙ СДЕЛОК ДЛЯ СВОДКИ…")), c.remade) << c.what;
    }
}
