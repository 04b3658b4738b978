// The database that create-db makes: its layout read back from the catalogue.

#include "data/CreateDatabase.h"
#include "data/Schema.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

struct CatalogColumn {
    QString name;
    int position;
    int type;       // RDB$FIELD_TYPE
    int charLength;
    // True only when the catalogue's null flag is 1; a missing flag is coalesced to 0 and reads as
    // nullable.
    bool notNull;
    // Holds the column's own default text, or the domain's default when the column has none,
    // because of the coalesce order in the query.
    QString defaultSource;
};

// Reads one table's columns from the system catalogue in field-position order. A table the
// catalogue does not know gives an empty list, not an error.
QList<CatalogColumn> catalogColumns(TestDb &db, const QString &table)
{
    fb::Statement s(db.dm().transaction());
    s.prepare(QStringLiteral(
        "select trim(rf.RDB$FIELD_NAME), rf.RDB$FIELD_POSITION, f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
        "coalesce(rf.RDB$NULL_FLAG, 0), coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = :T order by rf.RDB$FIELD_POSITION"));
    // The name is compared as given, with no case folding, so callers pass it as the catalogue
    // stores it.
    s.setParameter(QStringLiteral("T"), table);
    s.execute();
    QList<CatalogColumn> out;
    // Non-text columns have no character length; their null value reads as 0 through toInt.
    while (s.fetch())
        out.push_back({s.value(0).toString(), s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt(),
                       s.value(4).toInt() == 1, s.value(5).toString()});
    return out;
}

} // namespace

TEST(Schema, TablesHaveTheirColumnsInOrder)
{
    // Column counts and a few columns of each table, as the layout states them.
    struct Case {
        const char *table;
        int columns;
        // Catalogue positions count from 0, so the check below expects position - 1. For example,
        // {"DOCS", 80, 80, "ESFDATA"} reads cols[79] and expects catalogue position 79.
        int position; // 1-based
        const char *column;
    } cases[] = {
        {"REKVIZITY", 26, 24, "ADRES2"}, {"REKVIZITY", 26, 25, "NDSVOPROS"}, {"REKVIZITY", 26, 26, "NDSPAYER"}, {"CLIENTS", 21, 15, "TIPLICA"}, {"CLIENTS", 21, 21, "EMAIL2"},
        {"RASSCHET", 5, 2, "KODORG"},   {"KNP", 3, 3, "NAME"},            {"OSNOVANIE", 3, 3, "OSNOVANIE"},
        {"NOMENKLOTURA", 11, 6, "OSTATOK"}, {"NOMENKLOTURA", 11, 9, "STNDS"}, {"NOMENKLOTURA", 11, 11, "PRIZNAK"},
        {"DOCS", 80, 4, "KBE"},         {"DOCS", 80, 12, "KNP"},          {"DOCS", 80, 53, "DIRECTOR2"},
        {"DOCS", 80, 78, "SUMOPL"},     {"DOCS", 80, 79, "DATAVAL"}, {"DOCS", 80, 80, "ESFDATA"},      {"DETAILDOCS", 21, 21, "USLUGA"}, {"JURN", 12, 12, "KODDOCS"},
        {"RASX", 6, 6, "OSNOVANIE"},    {"DETRASX", 9, 9, "OPRIXOD"},     {"TABLNASTR", 4, 4, "B"},
        {"AKTSVERKI", 4, 4, "KRED"},      {"PAYMENTS", 11, 11, "FINGERPRINT"},
    };
    TestDb db;
    for (const auto &c : cases) {
        const auto cols = catalogColumns(db, QString::fromLatin1(c.table));
        // ASSERT ends the test here, so a shorter list is never indexed past its end below.
        ASSERT_EQ(cols.size(), c.columns) << c.table;
        EXPECT_EQ(cols[c.position - 1].name, QString::fromLatin1(c.column)) << c.table;
        EXPECT_EQ(cols[c.position - 1].position, c.position - 1) << c.table;
    }
}

TEST(Schema, CatalogueMatchesTheLayoutColumnByColumn)
{
    TestDb db;
    for (const auto &t : schema::tables()) {
        const auto cols = catalogColumns(db, t.name);
        // Size is checked first so that t.columns[i] and cols[i] stay in range for every i.
        ASSERT_EQ(cols.size(), qsizetype(t.columns.size())) << t.name.toStdString();
        for (int i = 0; i < cols.size(); ++i) {
            const auto &want = t.columns[i];
            const auto &have = cols[i];
            const std::string where = (t.name + QLatin1Char('.') + want.name).toStdString();
            EXPECT_EQ(have.name, want.name) << where;
            EXPECT_EQ(have.notNull, want.required) << where;
            switch (want.type) {
            // Each layout type maps to the catalogue type code that create-db must have stored for
            // it.
            case schema::ColType::Integer: EXPECT_EQ(have.type, 8) << where; break;
            case schema::ColType::SmallInt: EXPECT_EQ(have.type, 7) << where; break;
            // Float and Double are expected to share one stored type code.
            case schema::ColType::Float:
            case schema::ColType::Double: EXPECT_EQ(have.type, 27) << where; break;
            case schema::ColType::Date: EXPECT_EQ(have.type, 35) << where; break;
            // Only Text and Char columns have their character length compared with the layout.
            case schema::ColType::Text:
                EXPECT_EQ(have.type, 37) << where;
                EXPECT_EQ(have.charLength, want.length) << where;
                break;
            case schema::ColType::Char:
                EXPECT_EQ(have.type, 14) << where;
                EXPECT_EQ(have.charLength, want.length) << where;
                break;
            }
        }
    }
}

TEST(Schema, RequiredColumnsAndDeclaredDefaults)
{
    TestDb db;
    // A missing column gives a value-initialized CatalogColumn: empty name, notNull false and an
    // empty default. Every notNull or default check on it therefore fails.
    auto find = [&](const char *table, const char *col) {
        // Each lookup queries the catalogue again; nothing is cached between calls.
        for (const auto &c : catalogColumns(db, QString::fromLatin1(table)))
            if (c.name == QLatin1String(col))
                return c;
        return CatalogColumn{};
    };
    // The default is compared as the stored source text, keyword included.
    EXPECT_EQ(find("DOCS", "TIPDOG").defaultSource, QStringLiteral("DEFAULT 0"));
    EXPECT_EQ(find("DOCS", "TIPSCHPRNT").defaultSource, QStringLiteral("DEFAULT 0"));
    EXPECT_EQ(find("DOCS", "TIPOPL").defaultSource, QStringLiteral("DEFAULT 0"));
    EXPECT_EQ(find("DETAILDOCS", "POMESH").defaultSource, QStringLiteral("DEFAULT ' '"));
    EXPECT_EQ(find("DETRASX", "OPRIXOD").defaultSource, QStringLiteral("DEFAULT 0"));
    for (const char *t : {"RASSCHET", "OSNOVANIE"})
        EXPECT_TRUE(find(t, "KODORG").notNull) << t;
    EXPECT_TRUE(find("DETAILDOCS", "KODDOCS").notNull);
    EXPECT_TRUE(find("DETRASX", "KODRASX").notNull);
    // KODNOM in JURN must stay nullable.
    EXPECT_FALSE(find("JURN", "KODNOM").notNull);
    // Every layout table needs a not-null KOD column; a table without one fails through find's
    // empty result.
    for (const auto &t : schema::tables())
        EXPECT_TRUE(find(t.name.toLatin1().constData(), "KOD").notNull) << t.name.toStdString();
}

TEST(Schema, GeneratorsDialectCharsetAndTheFirmRow)
{
    TestDb db;
    QStringList gens;
    fb::Statement s(db.dm().transaction());
    // Only user generators are listed, because a missing system flag counts as 0. Sorting by name
    // makes the list comparison below order-sensitive.
    s.prepare(QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG,0)=0 order by 1"));
    s.execute();
    while (s.fetch())
        gens << s.value(0).toString();
    EXPECT_EQ(gens, (QStringList{"CLIENTS_KOD_GEN", "DETAILDOCS_KOD_GEN", "DETRASX_KOD_GEN", "DOCS_KOD_GEN", "JURN_KOD_GEN",
                                 "KNP_KOD_GEN", "NOMENKLOTURA_KOD_GEN", "OSNOVANIE_KOD_GEN", "PAYMENTS_KOD_GEN", "RASSCHET_KOD_GEN",
                                 "RASX_KOD_GEN", "REKVIZITY_KOD_GEN"}));
    EXPECT_EQ(db.scalar(QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE")).toString(),
              QStringLiteral("UNICODE_FSS"));
    EXPECT_EQ(db.scalar(QStringLiteral("select MON$SQL_DIALECT from MON$DATABASE")).toInt(), 1);
    // create-db leaves exactly one firm row, so the single-value reads that follow are
    // unambiguous.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from REKVIZITY")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NUMSTART from REKVIZITY")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select VARRASCHET from REKVIZITY")).toInt(), 0);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from REKVIZITY")).toDouble(), 16.0) << "the rate in force in 2026";
    // create-db also makes an img directory beside the database.
    EXPECT_TRUE(QFileInfo(QDir(db.dir()).filePath(QStringLiteral("img"))).isDir());
}

TEST(Schema, CreateRefusesToOverwrite)
{
    TestDb db;
    // The size is taken before the second create, so the check at the end shows the file was not
    // rewritten.
    const auto before = QFileInfo(db.dm().databasePath()).size();
    try {
        createDatabase(db.dir());
        // Reached only if createDatabase returns instead of throwing.
        FAIL() << "overwrote an existing database";
    } catch (const fb::Error &e) {
        // The refusal is recognized by a substring of its message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("УЖЕ СУЩЕСТВУЕТ")));
    }
    EXPECT_EQ(QFileInfo(db.dm().databasePath()).size(), before);
}
