// "ИМПОРТ" and "ПЕРЕНОС": rows of another database file appended, all or none, and the
// chosen file left exactly as it was.

#include "data/CreateDatabase.h"
#include "data/Import.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

namespace {

// A file of the 1.2 layout, made from its DDL: no character set, Cyrillic in Windows-1251.
QString oldFile(const QString &dir, const QStringList &clientRows, const QStringList &goodsRows, bool textPrice = false)
{
    const QString path = dir + QStringLiteral("/KVORA1.2.GDB");
    fb::Connection c;
    // Creates the file with character set NONE, so the Cyrillic inserted below as a hex literal
    // stays as raw Windows-1251 bytes.
    c.create(path, DatabaseUser, DatabasePassword, QStringLiteral("NONE"));
    fb::Transaction tr(c);
    tr.start();
    fb::executeSql(tr, QStringLiteral("create table CLIENTS (KOD integer not null primary key, TIP smallint, NAMEORG varchar(200), "
                                      "KBE varchar(20), RNN varchar(40), BINIIN varchar(40), ADRES varchar(200), IIK varchar(60), "
                                      "BANK varchar(200), BIK varchar(40), TEL varchar(60))"));
    fb::executeSql(tr, QStringLiteral("create table NOMENKLOTURA (KOD integer not null primary key, TIP smallint, NAME varchar(200), "
                                      "EDIZM varchar(20), CENA %1, OSTATOK double precision)")
                           .arg(textPrice ? QStringLiteral("varchar(20)") : QStringLiteral("double precision")));
    // The tables are committed before the inserts run in a new transaction on the same object.
    tr.commit();
    tr.start();
    // One counter numbers both tables, so with two clients the goods rows get KOD 3, 4 and so on.
    int kod = 0;
    for (const QString &r : clientRows)
        fb::executeSql(tr, QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG, KBE, BINIIN, TEL) values (%1, %2)").arg(++kod).arg(r));
    for (const QString &r : goodsRows)
        fb::executeSql(tr, QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (%1, %2)").arg(++kod).arg(r));
    tr.commit();
    // Detached before returning, so the import and the hash both see the finished file.
    c.detach();
    return path;
}

// "ТОО Ромашка" in Windows-1251
const QString Romashka = QStringLiteral("x'D2CECE20D0EEECE0F8EAE0'");

// SHA-256 of the whole file content, taken before and after an import to show the source file is
// unchanged.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class Import : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    TestDir source;

    void SetUp() override
    {
        // Both datasets are reordered by name before each test runs.
        m.DSetClients->replaceSql(QStringLiteral("select * from CLIENTS order by NAMEORG"));
        m.DSetNomenkl->replaceSql(QStringLiteral("select * from NOMENKLOTURA order by NAME"));
    }
    int count(const QString &sql) { return db.scalar(sql).toInt(); }
};

} // namespace

TEST_F(Import, OldCounterpartiesBecomeClientsWithTheirPersonType)
{
    // The old TIP values 0 and 1 are expected to arrive as TIPLICA 0 and 1, with every imported
    // client on TIP 0.
    const QString file = oldFile(source.path(),
                                 {QStringLiteral("0, %1, '17', '180440012345', '+7 727'").arg(Romashka),
                                  QStringLiteral("1, 'IP Ivanov', '19', '850101300123', NULL")},
                                 {});
    const QByteArray before = hashOf(file);
    // The same file is imported twice and the expected count equals the run number: nothing is
    // deduplicated, so there is one match after the first run and two after the second.
    for (int run = 1; run <= 2; ++run) {
        const importing::Result r = importing::run(m, importing::Table::Counterparties, importing::Layout::Old, file);
        EXPECT_EQ(r.appended, 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CLIENTS where NAMEORG='ТОО Ромашка' and TIP=0 and TIPLICA=0 and KBE='17'")), run)
            << "Windows-1251 read as Cyrillic; importing twice doubles";
        EXPECT_EQ(count(QStringLiteral("select count(*) from CLIENTS where NAMEORG='IP Ivanov' and TIP=0 and TIPLICA=1")), run);
    }
    EXPECT_EQ(hashOf(file), before) << "not a byte of the chosen file changes";
}

TEST_F(Import, TransferFromADatabaseOfTheCurrentLayout)
{
    TestDir other;
    // Builds a second database of the current layout. Its counts and kinds are read through a
    // Reader scoped to the inner block, which closes before the transfer opens the file.
    createDatabase(other.path(), true);
    const QString file = DataModule::databasePathFor(other.path());
    int clients = 0, goods = 0;
    QString kinds;
    {
        TestDb::Reader src(other.path());
        clients = src.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt();
        goods = src.scalar(QStringLiteral("select count(*) from NOMENKLOTURA")).toInt();
        // One comma-joined string of TIP/TIPLICA/DIRECTOR per client, ordered by name, compared as
        // a whole after the transfer.
        kinds = src.scalar(QStringLiteral("select list(TIP || '/' || TIPLICA || '/' || coalesce(DIRECTOR, '-'), ',') from "
                                          "(select * from CLIENTS order by NAMEORG)"))
                    .toString();
    }
    const QByteArray before = hashOf(file);
    EXPECT_EQ(importing::run(m, importing::Table::Counterparties, importing::Layout::Current, file).appended, clients);
    EXPECT_EQ(importing::run(m, importing::Table::Goods, importing::Layout::Current, file).appended, goods);
    EXPECT_EQ(db.scalar(QStringLiteral("select list(TIP || '/' || TIPLICA || '/' || coalesce(DIRECTOR, '-'), ',') from "
                                       "(select * from CLIENTS order by NAMEORG)"))
                  .toString(),
              kinds)
        << "each counterparty keeps its tab and person type";
    // Exactly one transferred goods row is expected to carry a non-null ROOT.
    EXPECT_EQ(count(QStringLiteral("select count(*) from NOMENKLOTURA where ROOT is not null")), 1) << "picture references as text";
    EXPECT_EQ(hashOf(file), before);
}

TEST_F(Import, FailuresAppendNothing)
{
    TestDir junk;
    // A plain text file with a database file name, used as the "not a database" input.
    const QString notes = junk.write(QStringLiteral("notes.GDB"), "это не база данных");
    // textPrice makes CENA a varchar, so 'Paper' with '100' is read before 'Pen' with 'abc'. That
    // pair drives the last case, where a row fails after an earlier one could have been stored.
    const QString old = oldFile(source.path(), {QStringLiteral("0, 'A', '17', '1', NULL")},
                                {QStringLiteral("0, 'Paper', 'pc', '100', 5"), QStringLiteral("0, 'Pen', 'pc', 'abc', 1")}, true);
    TestDir currentDir;
    createDatabase(currentDir.path(), true);
    const QString current = DataModule::databasePathFor(currentDir.path());
    // Expected starts of the message when a file of one layout is given to the other button.
    const QString toImport = QStringLiteral("В ФАЙЛЕ KVORA1.2.GDB БАЗА СТАРОЙ ВЕРСИИ 1.2: ЕЕ ЗАПИСИ ДОБАВЛЯЕТ КНОПКА «ИМПОРТ»");
    const QString toTransfer = QStringLiteral("В ФАЙЛЕ KVORA1.5.GDB БАЗА ТЕКУЩЕЙ ВЕРСИИ 1.5: ЕЕ ЗАПИСИ ПЕРЕНОСИТ КНОПКА «ПЕРЕНОС»");
    struct Case {
        const char *what;
        importing::Table table;
        importing::Layout layout;
        QString file;
        QString said; // empty: the connection failure of the button
    } cases[] = {
        {"not a database", importing::Table::Counterparties, importing::Layout::Old, notes, {}},
        {"no such file", importing::Table::Goods, importing::Layout::Current, junk.file(QStringLiteral("none.GDB")), {}},
        {"an older file for ПЕРЕНОС", importing::Table::Counterparties, importing::Layout::Current, old, toImport},
        {"an older file of goods for ПЕРЕНОС", importing::Table::Goods, importing::Layout::Current, old, toImport},
        {"a current file for ИМПОРТ", importing::Table::Counterparties, importing::Layout::Old, current, toTransfer},
        {"a current file of goods for ИМПОРТ", importing::Table::Goods, importing::Layout::Old, current, toTransfer},
        {"a row that cannot be stored, after one that could", importing::Table::Goods, importing::Layout::Old, old, {}},
    };
    // Counts are taken before each case. Every case must throw importing::Error; an empty `said`
    // demands exactly the layout's failureText, otherwise only the prefix is compared.
    for (const auto &c : cases) {
        const int clients = count(QStringLiteral("select count(*) from CLIENTS"));
        const int goods = count(QStringLiteral("select count(*) from NOMENKLOTURA"));
        try {
            importing::run(m, c.table, c.layout, c.file);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const importing::Error &e) {
            if (c.said.isEmpty())
                EXPECT_EQ(e.message(), importing::failureText(c.layout)) << c.what;
            else
                EXPECT_TRUE(e.message().startsWith(c.said)) << c.what << ": " << e.message().toStdString();
        }
        // After makeDurable the counts must equal those taken before the case, so a run that
        // failed part-way has left no rows behind.
        m.makeDurable();
        EXPECT_EQ(count(QStringLiteral("select count(*) from CLIENTS")), clients) << c.what;
        EXPECT_EQ(count(QStringLiteral("select count(*) from NOMENKLOTURA")), goods) << c.what;
    }
    // The two layouts get different failure texts, and the one for the old layout names
    // KVORA1.2.GDB.
    EXPECT_NE(importing::failureText(importing::Layout::Old), importing::failureText(importing::Layout::Current));
    EXPECT_TRUE(importing::failureText(importing::Layout::Old).contains(QStringLiteral("KVORA1.2.GDB")));
}

TEST_F(Import, CancelledRunAppendsNothing)
{
    QStringList rows;
    for (int i = 0; i < 450; ++i)
        rows << QStringLiteral("0, 'Client %1', '17', '%1', NULL").arg(i);
    const QString file = oldFile(source.path(), rows, {});
    std::vector<int> seen;
    // The callback receives rows done and the total, and returning false stops the run. The
    // expected calls are at 0, 100 and 200; at 200, `done < 200` is false, so the run is cancelled
    // with nothing appended, even though 200 rows were already read.
    const importing::Result r = importing::run(m, importing::Table::Counterparties, importing::Layout::Old, file, [&](int done, int total) {
        EXPECT_EQ(total, 450);
        seen.push_back(done);
        return done < 200;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.appended, 0);
    EXPECT_EQ(seen, (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from CLIENTS where NAMEORG starting with 'Client'")), 0);
}
