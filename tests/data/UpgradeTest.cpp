// Start-up of the data module on files of older layouts: the upgrade in place.

#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "data/Overview.h"
#include "data/Schema.h"
#include "data/Steps.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// A database of the current layout turned into an older one by DDL, then filled.
class OldFile {
public:
    explicit OldFile(const QStringList &ddl, const QStringList &fill = {})
    {
        createDatabase(dir.path());
        fb::Connection c;
        c.attach(dir.dbPath(), DatabaseUser, DatabasePassword);
        fb::Transaction tr(c);
        // Files of older versions have no indexes, and no copy of the deals' figures.
        QStringList all;
        if (!ddl.isEmpty()) {
            for (const auto &ix : schema::indexes())
                all << QStringLiteral("DROP INDEX ") + ix.name;
            all << QStringLiteral("DROP TRIGGER DOCS_DOCSUMS") << QStringLiteral("DROP TABLE DOCSUMS")
                << QStringLiteral("ALTER TABLE DOCS DROP DATAVAL, DROP ESFDATA") // nor the payment order's value date
                << QStringLiteral("ALTER TABLE NOMENKLOTURA DROP EDKOD, DROP PRIZNAK") // nor the electronic invoices' marks
                << QStringLiteral("ALTER TABLE CLIENTS DROP EMAIL2"); // nor the accounts department's e-mail
        }
        for (const QString &sql : all + ddl + fill) {
            tr.start();
            fb::executeSql(tr, sql);
            tr.commit();
        }
    }

    // Starts a data module on the file the way the program does; returns the errors shown.
    QStringList start()
    {
        QStringList errors;
        module = std::make_unique<DataModule>();
        module->start(dir.path(), QString(), [&](const QString &e) { errors << e; });
        return errors;
    }

    QList<QVariantList> rows(const QString &sql)
    {
        fb::Statement s(module->transaction());
        s.prepare(sql);
        s.execute();
        QList<QVariantList> out;
        while (s.fetch()) {
            QVariantList r;
            for (int i = 0; i < s.columnCount(); ++i)
                r << s.value(i);
            out << r;
        }
        module->transaction().commit();
        return out;
    }

    // Columns of a table in order, with type code and character length.
    QStringList columns(const QString &table)
    {
        QStringList out;
        for (const auto &r : rows(QStringLiteral("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, coalesce(f.RDB$CHARACTER_LENGTH, 0) "
                                                 "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                 "where rf.RDB$RELATION_NAME = '%1' order by rf.RDB$FIELD_POSITION")
                                      .arg(table)))
            out << QStringLiteral("%1:%2:%3").arg(r[0].toString()).arg(r[1].toInt()).arg(r[2].toInt());
        return out;
    }

    int format(const QString &table)
    {
        return rows(QStringLiteral("select RDB$FORMAT from RDB$RELATIONS where RDB$RELATION_NAME='%1'").arg(table))[0][0].toInt();
    }

    TestDir dir;
    std::unique_ptr<DataModule> module;
};

const QString DropPaymentColumns = QStringLiteral("ALTER TABLE DOCS DROP TIPOPL, DROP DATAOPL, DROP SUMOPL");
const QString DropInvoiceVariants = QStringLiteral("ALTER TABLE DOCS DROP NUMSCHPRED, DROP NUMSCHOKON, DROP DATASCHPRED, DROP DATASCHOKON");
const QString DropDvr = QStringLiteral("ALTER TABLE DOCS DROP DVRSCHF");
// The older form of the five text columns: long texts at the end of the table.
const QStringList OldTextColumns = {
    QStringLiteral("ALTER TABLE DOCS DROP KBE, DROP BINIIN, DROP IIK, DROP BIK, DROP KNP"),
    QStringLiteral("ALTER TABLE DOCS ADD KBE VARCHAR(512), ADD BINIIN VARCHAR(512), ADD IIK VARCHAR(512), "
                   "ADD BIK VARCHAR(512), ADD KNP VARCHAR(512)"),
};

} // namespace

TEST(Upgrade, CurrentLayoutIsLeftUntouched)
{
    OldFile f({}, {QStringLiteral("insert into DOCS (KOD, NAMEORG, KBE, KNP) values (1, 'ТОО Альфа', '17', '710')"),
                   QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP, USLUGA) values (1, 1, 'Болт', 0, 7)")});
    EXPECT_TRUE(f.start().isEmpty());
    const int docsFormat = f.format(QStringLiteral("DOCS")), detFormat = f.format(QStringLiteral("DETAILDOCS"));
    EXPECT_FALSE(f.module->transaction().active()) << "start-up ends committed";
    EXPECT_EQ(f.rows(QStringLiteral("select NAMEORG, KBE, KNP from DOCS"))[0],
              (QVariantList{QStringLiteral("ТОО Альфа"), QStringLiteral("17"), QStringLiteral("710")}));
    EXPECT_EQ(f.rows(QStringLiteral("select USLUGA from DETAILDOCS"))[0][0].toInt(), 7) << "a set mark is not recomputed";
    // A second start runs no statement: the table formats stay as they are.
    f.module.reset();
    EXPECT_TRUE(f.start().isEmpty());
    EXPECT_EQ(f.format(QStringLiteral("DOCS")), docsFormat);
    EXPECT_EQ(f.format(QStringLiteral("DETAILDOCS")), detFormat);
    for (Dataset *d : f.module->datasets())
        EXPECT_FALSE(d->isOpen()) << d->name().toStdString();
    EXPECT_EQ(f.module->DSetDetail->sql(), DataModule::DetailSql);
}

TEST(Upgrade, MissingServiceMarkIsTakenFromGoodsOfTheExactName)
{
    OldFile f({QStringLiteral("ALTER TABLE DETAILDOCS DROP USLUGA")},
              {QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME) values (1, 0, 'Болт М8')"),
               QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME) values (2, 1, 'Монтаж')"),
               QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME) values (3, 2, 'Доставка')"),
               QStringLiteral("insert into DOCS (KOD) values (1)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (1, 1, 'Болт М8', 0)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (2, 1, 'Монтаж', 0)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (3, 1, 'монтаж', 2)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (4, 1, 'Монтаж ', 3)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (5, 1, 'Доставка', 1)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (6, 1, 'Неизвестно', 0)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (7, 1, NULL, 0)")});
    EXPECT_TRUE(f.start().isEmpty());
    const auto r = f.rows(QStringLiteral("select KOD, USLUGA from DETAILDOCS order by KOD"));
    ASSERT_EQ(r.size(), 7);
    const int expected[] = {0, 1, 0, 0, 2, 0, 0}; // case and blanks count; "other" keeps its group
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r[i][1].toInt(), expected[i]) << "line " << i + 1;
    EXPECT_FALSE(r[0][1].isNull());
    EXPECT_TRUE(f.columns(QStringLiteral("DETAILDOCS")).last().startsWith(QStringLiteral("USLUGA:7")));
    EXPECT_EQ(f.module->DSetDetail->sql(), DataModule::DetailSql);
}

TEST(Upgrade, ColumnGroupsAreAddedNewestFirst)
{
    struct Case {
        const char *name;
        QStringList drops;
        QStringList tail; // last columns of DOCS after the upgrade, in order
    } cases[] = {
        {"payment only", {DropPaymentColumns}, {"DATASCHOKON", "DATAVAL", "ESFDATA", "TIPOPL", "DATAOPL", "SUMOPL"}},
        {"payment and invoice variants", {DropPaymentColumns, DropInvoiceVariants},
         {"DVRSCHF", "DATAVAL", "ESFDATA", "TIPOPL", "DATAOPL", "SUMOPL", "NUMSCHPRED", "NUMSCHOKON", "DATASCHPRED", "DATASCHOKON"}},
        {"all three", {DropPaymentColumns, DropInvoiceVariants, DropDvr},
         {"DATERXDV", "NUMDVRX", "DATAVAL", "ESFDATA", "TIPOPL", "DATAOPL", "SUMOPL", "NUMSCHPRED", "NUMSCHOKON", "DATASCHPRED", "DATASCHOKON",
          "DVRSCHF"}},
    };
    for (const auto &c : cases) {
        OldFile f(c.drops, {QStringLiteral("insert into DOCS (KOD, NAMEORG) values (5, 'ТОО Бета')")});
        EXPECT_TRUE(f.start().isEmpty()) << c.name;
        QStringList names;
        for (const QString &col : f.columns(QStringLiteral("DOCS")))
            names << col.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(names.size(), 80) << c.name;
        EXPECT_EQ(names.mid(names.size() - c.tail.size()), c.tail) << c.name;
        // the register opens with its full field list now
        f.module->DSetDocs->open();
        EXPECT_EQ(f.module->DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Бета")) << c.name;
        // the indexes an older file lacks are made at start-up
        EXPECT_EQ(f.rows(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME='DOCS_DATASCH_K'"))[0][0].toInt(), 1);
    }
}

TEST(Upgrade, TextColumnsAreRebuiltWithEveryValueKept)
{
    const QString longValue = QString(200, QChar(u'Ж'));
    QStringList fill;
    for (int k = 1; k <= 40; ++k)
        fill << QStringLiteral("insert into DOCS (KOD, NAMEORG, KBE, BINIIN, IIK, BIK, KNP) values "
                               "(%1, 'Фирма %1', '1%1', '9900%1', 'KZ%1', 'BIK%1', '8%1')")
                    .arg(k);
    fill << QStringLiteral("insert into DOCS (KOD, NAMEORG, KBE, BINIIN) values (41, 'Пустая', NULL, '')");
    fill << QStringLiteral("insert into DOCS (KOD, NAMEORG, KBE) values (42, 'Длинная', '%1')").arg(longValue);
    OldFile f(OldTextColumns + QStringList{DropPaymentColumns}, fill);
    EXPECT_TRUE(f.start().isEmpty());

    const QStringList cols = f.columns(QStringLiteral("DOCS"));
    ASSERT_EQ(cols.size(), 80);
    EXPECT_EQ(cols[3], QStringLiteral("KBE:14:128"));
    EXPECT_EQ(cols[5], QStringLiteral("BINIIN:14:128"));
    EXPECT_EQ(cols[7], QStringLiteral("IIK:14:128"));
    EXPECT_EQ(cols[8], QStringLiteral("BIK:14:128"));
    EXPECT_EQ(cols[11], QStringLiteral("KNP:14:128"));

    const auto r = f.rows(QStringLiteral("select KOD, NAMEORG, KBE, BINIIN, IIK, BIK, KNP from DOCS order by KOD"));
    ASSERT_EQ(r.size(), 42);
    for (int k = 1; k <= 40; ++k) {
        const auto &row = r[k - 1];
        EXPECT_EQ(row[1].toString(), QStringLiteral("Фирма %1").arg(k));
        EXPECT_EQ(row[2].toString(), QStringLiteral("1%1").arg(k));
        EXPECT_EQ(row[3].toString(), QStringLiteral("9900%1").arg(k));
        EXPECT_EQ(row[4].toString(), QStringLiteral("KZ%1").arg(k));
        EXPECT_EQ(row[5].toString(), QStringLiteral("BIK%1").arg(k));
        EXPECT_EQ(row[6].toString(), QStringLiteral("8%1").arg(k));
    }
    EXPECT_EQ(r[40][2].toString(), QString());
    // NULL stays NULL; an empty text stays empty (CHAR pads it, the program trims it)
    EXPECT_EQ(f.rows(QStringLiteral("select count(*) from DOCS where KOD=41 and KBE is null and IIK is null and BINIIN is not null"))[0][0].toInt(), 1);
    EXPECT_EQ(f.rows(QStringLiteral("select count(*) from DOCS where KOD=42 and BINIIN is null and KNP is null"))[0][0].toInt(), 1);
    // a value longer than the new column keeps its first 128 characters
    EXPECT_EQ(r[41][2].toString(), longValue.left(128));
    EXPECT_FALSE(f.module->transaction().active());
}

TEST(Upgrade, EmptyRegisterIsRebuiltWithNothingToRestore)
{
    OldFile f(OldTextColumns + QStringList{DropPaymentColumns});
    EXPECT_TRUE(f.start().isEmpty());
    EXPECT_EQ(f.columns(QStringLiteral("DOCS"))[3], QStringLiteral("KBE:14:128"));
    EXPECT_EQ(f.rows(QStringLiteral("select count(*) from DOCS"))[0][0].toInt(), 0);
}

TEST(Upgrade, FailingStatementIsShownAndTheRestWaits)
{
    // The register lacks only its oldest group of columns, so the first group's statement
    // itself fails (its columns exist); the later steps do not run in this start-up.
    OldFile f({DropDvr});
    const QStringList errors = f.start();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("TIPOPL"))) << errors[0].toStdString();
    QStringList names;
    for (const QString &col : f.columns(QStringLiteral("DOCS")))
        names << col.section(QLatin1Char(':'), 0, 0);
    EXPECT_FALSE(names.contains(QStringLiteral("DVRSCHF")));
    EXPECT_FALSE(f.module->transaction().active());
}

// Columns a later version gave the goods and the firm come before the steps that read them:
// a 1.2 file, whose lines lack the service mark, gets it from goods that lack their VAT rate.
TEST(Upgrade, LaterColumnsComeBeforeTheStepsThatReadThem)
{
    OldFile f({QStringLiteral("ALTER TABLE DETAILDOCS DROP USLUGA"), QStringLiteral("ALTER TABLE NOMENKLOTURA DROP STNDS"),
               QStringLiteral("ALTER TABLE REKVIZITY DROP NDSVOPROS"), QStringLiteral("ALTER TABLE DETAILDOCS DROP SPISAN"),
               DropPaymentColumns},
              {QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME) values (1, 1, 'Монтаж')"),
               QStringLiteral("insert into DOCS (KOD) values (1)"),
               QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NAME, TIP) values (1, 1, 'Монтаж', 0)")});
    EXPECT_EQ(f.start(), QStringList());
    EXPECT_EQ(f.rows(QStringLiteral("select USLUGA from DETAILDOCS"))[0][0].toInt(), 1);
    for (const char *column : {"NOMENKLOTURA:STNDS", "REKVIZITY:NDSVOPROS", "DETAILDOCS:SPISAN", "DOCS:TIPOPL"}) {
        const QString table = QString::fromLatin1(column).section(QLatin1Char(':'), 0, 0);
        QStringList names;
        for (const QString &col : f.columns(table))
            names << col.section(QLatin1Char(':'), 0, 0);
        EXPECT_TRUE(names.contains(QString::fromLatin1(column).section(QLatin1Char(':'), 1))) << column;
    }
    // the register's columns keep their places: the value date, then the group of payments
    QStringList docs;
    for (const QString &col : f.columns(QStringLiteral("DOCS")))
        docs << col.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(docs.size(), 80);
    EXPECT_EQ(docs.mid(75), (QStringList{QStringLiteral("DATAVAL"), QStringLiteral("ESFDATA"), QStringLiteral("TIPOPL"),
                                          QStringLiteral("DATAOPL"), QStringLiteral("SUMOPL")}));
}

// The first start of an older file says what it is doing (the splash shows it); a current
// file's start says nothing.
TEST(Upgrade, AnOlderFileTellsWhatItIsDoingAndACurrentOneNothing)
{
    QStringList steps;
    listenToSteps([&](const QString &step) { steps << step; });
    {
        OldFile current({});
        EXPECT_TRUE(current.start().isEmpty());
        EXPECT_EQ(steps, QStringList()) << "a current file";
    }
    TestDir dir;
    createDatabase(dir.path(), true);
    makeOlderLayout(dir.path(), OlderLayout::V12);
    DataModule module;
    module.start(dir.path());
    listenToSteps({});
    const QString said = steps.join(QLatin1Char('|'));
    for (const char *step : {"ALTER TABLE DETAILDOCS…", "КОЛОНКА NOMENKLOTURA.STNDS…", "ТАБЛИЦА PAYMENTS…", "ИНДЕКС DOCS_DATASCH_K…",
                             "КОПИЯ ПОКАЗАТЕЛЕЙ СДЕЛОК ДЛЯ СВОДКИ…"})
        EXPECT_TRUE(steps.contains(QString::fromUtf8(step))) << step << " in " << said.toStdString();
}

// The register's former one-column indexes go at start; one that another user's program
// still reads (a server) stays without a word, and goes at a later start.
TEST(Upgrade, AFormerIndexInUseWaitsForALaterStart)
{
    OldFile f({}, {QStringLiteral("CREATE INDEX DOCS_DATASCH ON DOCS (DATASCH)"),
                   QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH) values (1, 0, 'ТОО Альфа', '01.03.2026')")});
    const auto indexThere = [&] {
        TestDb::Reader reader(f.dir.path());
        return reader.scalar(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME='DOCS_DATASCH'")).toInt() == 1;
    };
    {
        // another program reads the register by the former index
        fb::Connection other;
        other.attach(f.dir.dbPath(), DatabaseUser, DatabasePassword);
        fb::Transaction tr(other);
        tr.start();
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select KOD from DOCS plan (DOCS ORDER DOCS_DATASCH) order by DATASCH"));
        s.execute();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(f.start(), QStringList()) << "no message for an index another user holds";
        EXPECT_FALSE(f.module->transaction().active());
        s.closeCursor();
        tr.commit();
        f.module.reset();
    }
    EXPECT_EQ(f.start(), QStringList());
    EXPECT_FALSE(indexThere()) << "gone once nobody reads it";
}

TEST(Upgrade, MissingFileFailsTheConnection)
{
    TestDir dir;
    DataModule module;
    EXPECT_THROW(module.start(dir.path()), fb::Error);
    EXPECT_FALSE(module.connection().attached());
}

TEST(Upgrade, GeneratorsNeverHandOutAKeyInUse)
{
    OldFile f({}, {QStringLiteral("insert into DOCS (KOD, NAMEORG) values (41, 'Внесено другой программой')"),
                   QStringLiteral("insert into KNP (KOD, KNP) values (7, '710')")});
    EXPECT_TRUE(f.start().isEmpty());
    f.module->DSetDocs->open();
    f.module->DSetDocs->insert();
    EXPECT_EQ(f.module->DSetDocs->integer(QStringLiteral("KOD")), 42);
    f.module->DSetKNP->open();
    f.module->DSetKNP->insert();
    EXPECT_EQ(f.module->DSetKNP->integer(QStringLiteral("KOD")), 8);
}

TEST(Upgrade, AnOlderFileGetsTheCopyOfItsDealsFiguresAtStart)
{
    OldFile f({DropPaymentColumns}, {QStringLiteral("insert into DOCS (KOD, NAMEORG, DATASCH, STREALIZSUM) values (5, 'ТОО Бета', '01.03.2026', 100)"),
                          QStringLiteral("insert into DOCS (KOD, NAMEORG, DATASCH, STREALIZSUM, KODARCHIV) values (6, 'ТОО Гамма', '02.03.2026', 250.5, 1)")});
    EXPECT_TRUE(f.start().isEmpty());
    EXPECT_TRUE(schema::dealSumsKept(f.module->transaction()));
    const QString copied = QStringLiteral("select KOD, NAMEORG, STREALIZSUM, KODARCHIV from %1 order by KOD");
    EXPECT_EQ(f.rows(copied.arg(QStringLiteral("DOCSUMS"))), f.rows(copied.arg(QStringLiteral("DOCS"))));
    EXPECT_EQ(f.rows(copied.arg(QStringLiteral("DOCSUMS"))).size(), 2);
    // and from then on follows the deals
    fb::executeSql(f.module->transaction(), QStringLiteral("update DOCS set STREALIZSUM = 300 where KOD = 5"));
    f.module->transaction().commit();
    EXPECT_EQ(f.rows(copied.arg(QStringLiteral("DOCSUMS"))), f.rows(copied.arg(QStringLiteral("DOCS"))));
}

TEST(Upgrade, AFileWhoseDealsShareAKeyKeepsNoCopyAndStartsAsBefore)
{
    // files filled by other tools may hold two deals of one key: the copy cannot be made,
    // nothing is said, and the overview reads the deals themselves
    OldFile f({DropPaymentColumns}, {QStringLiteral("insert into DOCS (KOD, NAMEORG, DATASCH, STREALIZSUM) values (5, 'ТОО Бета', '01.03.2026', 100)"),
                          QStringLiteral("insert into DOCS (KOD, NAMEORG, DATASCH, STREALIZSUM) values (5, 'ТОО Гамма', '02.03.2026', 40)")});
    EXPECT_TRUE(f.start().isEmpty());
    EXPECT_FALSE(schema::dealSumsKept(f.module->transaction()));
    EXPECT_EQ(f.rows(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'DOCS_DOCSUMS'"))[0][0].toInt(), 0);
    const overview::Year y = overview::figures(f.module->transaction(), 2026, QDate(2026, 6, 1));
    EXPECT_DOUBLE_EQ(y.sales[2], 140);
    EXPECT_EQ(y.customers.size(), 2u);
}
