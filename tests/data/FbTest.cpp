// The Firebird layer: parameters, dialect-1 literals, typed values with NULL, errors.

#include "data/fb/fb.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

// Each ":name" outside quotes and comments becomes "?". Names are collected in upper case, once
// for each time they occur. For example, ":P1" and ":p1" give P1 twice, while ":NOT" inside quotes
// and ":comment" after "--" stay as they are.
TEST(FbParameters, NamedParametersOutsideLiteralsAndComments)
{
    struct Case {
        const char *sql;
        const char *expected;
        QStringList names;
    } cases[] = {
        {"select * from T where KOD=:KOD", "select * from T where KOD=?", {"KOD"}},
        {"update T set A=:a, B=:OLD_KOD where X=':NOT' and Y=\":NOR\"", "update T set A=?, B=? where X=':NOT' and Y=\":NOR\"", {"A", "OLD_KOD"}},
        {"select 'it''s :x' from T -- :comment\n where A=:A", "select 'it''s :x' from T -- :comment\n where A=?", {"A"}},
        {"select /* :c */ a from T where a=:P1 or b=:p1", "select /* :c */ a from T where a=? or b=?", {"P1", "P1"}},
    };
    for (const auto &c : cases) {
        QStringList names;
        EXPECT_EQ(fb::parseNamedParameters(QString::fromUtf8(c.sql), &names), QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

class FbDb : public ::testing::Test {
protected:
    TestDb db;
    fb::Transaction &tr() { return db.dm().transaction(); }
};

// In dialect 1, text in double quotes is a string, not an identifier, both in values and in LIKE
// patterns.
TEST_F(FbDb, DoubleQuotedTextIsAStringInDialectOne)
{
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (1, \"911\", \"Оплата %\")"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP where NAME like \"%\" || 'плата' || \"%\"")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select KNP from KNP where KOD=1")).toString(), QStringLiteral("911"));
    // a DATE of dialect 1 is a timestamp, and a date literal in double quotes works
    db.exec(QStringLiteral("insert into RASX (KOD, DATA) values (1, \"12.05.2024\")"));
    // The value comes back as a timestamp at midnight in UTC.
    EXPECT_EQ(db.scalar(QStringLiteral("select DATA from RASX where DATA between \"01.05.2024\" and \"31.05.2024\"")).toDateTime(),
              QDateTime(QDate(2024, 5, 12), QTime(0, 0), Qt::UTC));
}

TEST_F(FbDb, TypedValuesRoundTripWithNull)
{
    fb::Statement ins(tr());
    ins.prepare(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, KBE, STNDS, DATASCH, SUMOPL, NUMSCH) "
                               "values (:KOD, :KODARCHIV, :NAMEORG, :KBE, :STNDS, :DATASCH, :SUMOPL, :NUMSCH)"));
    ins.setParameter(QStringLiteral("KOD"), 7);
    ins.setParameter(QStringLiteral("KODARCHIV"), 1);
    ins.setParameter(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Ақ Жол» 'кавычки'"));
    ins.setParameter(QStringLiteral("KBE"), QStringLiteral("17"));
    ins.setParameter(QStringLiteral("STNDS"), 12.5);
    ins.setParameter(QStringLiteral("DATASCH"), QDate(2026, 2, 28));
    ins.setParameter(QStringLiteral("SUMOPL"), 1234567.89);
    // An empty QVariant is passed as NULL.
    ins.setParameter(QStringLiteral("NUMSCH"), QVariant());
    ins.execute();

    fb::Statement sel(tr());
    sel.prepare(QStringLiteral("select KOD, KODARCHIV, NAMEORG, KBE, STNDS, DATASCH, SUMOPL, NUMSCH from DOCS where KOD=:K"));
    // The parameter name is matched without regard to case, so "k" binds ":K".
    sel.setParameter(QStringLiteral("k"), 7);
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toInt(), 7);
    EXPECT_EQ(sel.value(1).toInt(), 1);
    EXPECT_EQ(sel.value(2).toString(), QStringLiteral("ТОО «Ақ Жол» 'кавычки'"));
    // The column is CHAR, and the blanks padding it out are removed when the value is read.
    EXPECT_EQ(sel.value(3).toString(), QStringLiteral("17")) << "CHAR padding is not part of the value";
    EXPECT_DOUBLE_EQ(sel.value(4).toDouble(), 12.5);
    EXPECT_EQ(sel.value(5).toDateTime().date(), QDate(2026, 2, 28));
    EXPECT_DOUBLE_EQ(sel.value(6).toDouble(), 1234567.89) << "amounts of millions keep their tiyn";
    EXPECT_TRUE(sel.value(7).isNull());
    EXPECT_FALSE(sel.fetch());

    EXPECT_EQ(sel.columns()[3].type, fb::Type::Char);
    // The column descriptions give each column's type and character length as the statement
    // reports them.
    EXPECT_EQ(sel.columns()[3].charLength, 128);
    EXPECT_EQ(sel.columns()[2].charLength, 512);
}

// The database's character set holds the basic plane only: a text with a character beyond it
// (U+1F600 became U+F600 when stored) is refused, naming its field, and nothing is written;
// Kazakh letters and the blank of a thousands group are stored as typed.
TEST_F(FbDb, ATextTheDatabaseWouldAlterIsRefusedNamingItsField)
{
    const struct {
        QString name;
        bool stored;
    } cases[] = {
        {QStringLiteral("ТОО «Әлем Құрылыс» 1\u00A0000"), true},
        {QStringLiteral("ТОО Улыбка \U0001F600"), false},
        {QStringLiteral("ТОО \U00020BB7 редкий иероглиф"), false},
    };
    int kod = 0;
    for (const auto &c : cases) {
        // Each case uses a new key, so an earlier insert cannot hide a later one.
        ++kod;
        try {
            fb::executeSql(tr(), QStringLiteral("insert into CLIENTS (KOD, NAMEORG) values (:KOD, :NAMEORG)"),
                           {{QStringLiteral("KOD"), kod}, {QStringLiteral("NAMEORG"), c.name}});
            EXPECT_TRUE(c.stored) << c.name.toStdString() << ": stored";
            EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from CLIENTS where KOD=%1").arg(kod)).toString(), c.name);
        } catch (const fb::Error &e) {
            EXPECT_FALSE(c.stored) << e.message().toStdString();
            // The error names the field whose value the database would change.
            EXPECT_TRUE(e.message().contains(QStringLiteral("NAMEORG"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("НЕ ХРАНИТ"))) << e.message().toStdString();
            // A refused text leaves no row behind.
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CLIENTS where KOD=%1").arg(kod)).toInt(), 0);
        }
    }
}

TEST_F(FbDb, ErrorsCarryTheDatabaseText)
{
    try {
        fb::executeSql(tr(), QStringLiteral("select * from NO_SUCH_TABLE"));
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.message().toStdString();
        // The error keeps the engine's own text, including the name of the unknown table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
    }
}

TEST(FbConnection, MissingFileFailsWithTheDatabaseText)
{
    TestDir dir;
    fb::Connection c;
    try {
        c.attach(dir.dbPath(), QStringLiteral("SYSDBA"), QStringLiteral("quillbark"));
        FAIL() << "attached to a missing file";
    } catch (const fb::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
        // A failed attach leaves the connection not attached.
        EXPECT_FALSE(c.attached());
    }
}

// A full disk is known by the system's error number the engine passes on, not by words that
// change with the language of the engine and of the desktop; the number is found after
// arguments of every kind.
TEST(FbConnection, AFullDiskIsKnownByTheSystemsErrorNumber)
{
    static const char path[] = "/srv/tallyvo/KVORA1.5.GDB";
    const struct {
        const char *what;
        std::vector<ISC_STATUS> status;
        int system;
        bool full;
    } cases[] = {
        {"write to a full disk",
         {isc_arg_gds, isc_io_error, isc_arg_string, ISC_STATUS(intptr_t("write")), isc_arg_string, ISC_STATUS(intptr_t(path)),
          isc_arg_gds, isc_io_write_err, isc_arg_unix, ENOSPC, isc_arg_end},
         ENOSPC, true},
        {"after a counted string",
         {isc_arg_gds, isc_io_error, isc_arg_cstring, ISC_STATUS(sizeof path - 1), ISC_STATUS(intptr_t(path)), isc_arg_gds,
          isc_io_write_err, isc_arg_unix, ENOSPC, isc_arg_end},
         ENOSPC, true},
        {"a refused file",
         {isc_arg_gds, isc_io_error, isc_arg_string, ISC_STATUS(intptr_t("open")), isc_arg_string, ISC_STATUS(intptr_t(path)),
          isc_arg_gds, isc_io_open_err, isc_arg_unix, EACCES, isc_arg_end},
         EACCES, false},
        {"no system error", {isc_arg_gds, isc_lock_conflict, isc_arg_end}, 0, false},
    };
    for (const auto &c : cases) {
        try {
            // check raises fb::Error for each of these vectors, because each one starts with an
            // error code.
            fb::check(c.status.data());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const fb::Error &e) {
            // systemError gives the number that follows isc_arg_unix, or 0 when there is none.
            EXPECT_EQ(e.systemError(), c.system) << c.what;
            // Only ENOSPC counts as a full disk. EACCES gives a system error number but not a full
            // disk.
            EXPECT_EQ(e.isDiskFull(), c.full) << c.what << ": " << e.message().toStdString();
        }
    }
}
