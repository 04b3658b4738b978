// A list statement taken apart by its order, to read it from any record or backwards.

#include "data/StatementOrder.h"

#include <gtest/gtest.h>

TEST(StatementOrder, OrderAndConditionsOfPlainListStatements)
{
    struct Case {
        const char *sql;
        const char *keys;      // "COL" or "COL desc", comma-joined; empty when not valid
        const char *from;      // the statement with "X = 1" added, in its order
        const char *backwards; // without a condition, reversed
    };
    const Case cases[] = {
        {"Select * from DOCS where KODARCHIV=0 order by DATASCH", "DATASCH",
         "Select * from DOCS where (KODARCHIV=0) and (X = 1) order by DATASCH",
         "Select * from DOCS where KODARCHIV=0 order by DATASCH desc"},
        {"select * from DOCS where A=1 or B=2 order by STREALIZSUM DESC, KOD", "STREALIZSUM desc,KOD",
         "select * from DOCS where (A=1 or B=2) and (X = 1) order by STREALIZSUM desc, KOD",
         "select * from DOCS where A=1 or B=2 order by STREALIZSUM, KOD desc"},
        {"Select * from CLIENTS order by NAMEORG", "NAMEORG", "Select * from CLIENTS where X = 1 order by NAMEORG",
         "Select * from CLIENTS order by NAMEORG desc"},
        // words inside quotes and brackets are not the statement's own
        {"select * from DOCS where NAMEORG = 'order by x where' and KOD in (select KOD from T where Y=1 order by Y) "
         "order by NUMSCH asc",
         "NUMSCH",
         "select * from DOCS where (NAMEORG = 'order by x where' and KOD in (select KOD from T where Y=1 order by Y)) and "
         "(X = 1) order by NUMSCH",
         "select * from DOCS where NAMEORG = 'order by x where' and KOD in (select KOD from T where Y=1 order by Y) order "
         "by NUMSCH desc"},
        {"select * from DOCS", "", "", ""},
        {"select * from DOCS order by upper(NAMEORG)", "", "", ""},
        {"select NAMEORG, count(*) from DOCS group by NAMEORG order by NAMEORG", "", "", ""},
        {"select first 10 * from DOCS order by DATASCH", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const sqlorder::Ordered o = sqlorder::parse(QString::fromUtf8(c.sql));
        QStringList keys;
        for (const auto &k : o.keys)
            keys << (k.desc ? k.column + QStringLiteral(" desc") : k.column);
        EXPECT_EQ(o.valid, *c.keys != 0);
        if (!o.valid)
            continue;
        EXPECT_EQ(keys.join(QLatin1Char(',')).toStdString(), c.keys);
        EXPECT_EQ(o.select(QStringLiteral("X = 1"), false).toStdString(), c.from);
        EXPECT_EQ(o.select(QString(), true).toStdString(), c.backwards);
    }
}
