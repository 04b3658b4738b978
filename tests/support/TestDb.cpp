/*
 * Support for tests that need a throwaway database. TestDir holds a temporary directory and throws
 * if it cannot be made. TestDb creates a database file in that directory and connects a DataModule
 * to it; exec commits each statement it runs, and scalar reads the first column of the first row.
 * execIn and Reader attach their own connections to a database directory, and makeOlderLayout
 * reshapes a database through execIn. offscreenScreen gives a screen configuration for the
 * offscreen platform, and cliPath gives the path of the command-line program.
 */
#include "tests/support/TestDb.h"

#include "data/CreateDatabase.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

TestDir::TestDir()
{
    // A directory that could not be created throws at once, before any test touches it.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary directory");
}

QString TestDir::dbPath() const
{
    return DataModule::databasePathFor(m_dir.path());
}

QString TestDir::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// Writes a fixture file and returns its full path; a failed open or a short write throws.
QString TestDir::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
    return path;
}

// The module connects only after createDatabase has made the file; demo is passed on to
// createDatabase.
TestDb::TestDb(bool demo)
{
    createDatabase(m_dir.path(), demo);
    m_dm = std::make_unique<DataModule>();
    m_dm->connectTo(m_dir.path());
}

TestDb::~TestDb()
{
    // The module, and with it its connection, is released in the body, before any member is
    // destroyed.
    m_dm.reset();
}

void TestDb::exec(const QString &sql)
{
    fb::executeSql(m_dm->transaction(), sql);
    // Each statement is committed at once, so later reads and refreshes see it.
    m_dm->transaction().commit();
}

QVariant TestDb::scalar(const QString &sql)
{
    fb::Statement s(m_dm->transaction());
    s.prepare(sql);
    s.execute();
    QVariant v;
    // With no row the result is an invalid QVariant; only the first column of the first row is
    // read.
    if (s.fetch())
        v = s.value(0);
    s.closeCursor();
    return v;
}

void execIn(const QString &dir, const QStringList &statements)
{
    fb::Connection c;
    c.attach(DataModule::databasePathFor(dir), DatabaseUser, DatabasePassword);
    fb::Transaction tr(c);
    // The one transaction is started and committed around each statement, so every DDL step is
    // committed before the next one uses it, as the V12 column moves need.
    for (const QString &sql : statements) {
        tr.start();
        fb::executeSql(tr, sql);
        tr.commit();
    }
}

void makeOlderLayout(const QString &dir, OlderLayout layout)
{
    // Files of older versions have no indexes, no payments and no copy of the deals' figures.
    QStringList ddl;
    // Indexes are taken from the current schema and dropped before the tables and columns below.
    for (const auto &ix : schema::indexes())
        ddl << QStringLiteral("DROP INDEX ") + ix.name;
    ddl << QStringLiteral("DROP TRIGGER DOCS_DOCSUMS") << QStringLiteral("DROP TABLE DOCSUMS")
        << QStringLiteral("DROP TABLE PAYMENTS") << QStringLiteral("DROP GENERATOR PAYMENTS_KOD_GEN")
        << QStringLiteral("ALTER TABLE NOMENKLOTURA DROP STNDS") << QStringLiteral("ALTER TABLE REKVIZITY DROP NDSVOPROS")
        << QStringLiteral("ALTER TABLE DOCS DROP DATAVAL, DROP ESFDATA")
        << QStringLiteral("ALTER TABLE NOMENKLOTURA DROP EDKOD, DROP PRIZNAK") << QStringLiteral("ALTER TABLE CLIENTS DROP EMAIL2");
    if (layout == OlderLayout::V12) {
        ddl << QStringLiteral("ALTER TABLE DETAILDOCS DROP USLUGA")
            << QStringLiteral("ALTER TABLE DOCS DROP TIPOPL, DROP DATAOPL, DROP SUMOPL")
            << QStringLiteral("ALTER TABLE DOCS DROP NUMSCHPRED, DROP NUMSCHOKON, DROP DATASCHPRED, DROP DATASCHOKON")
            << QStringLiteral("ALTER TABLE DOCS DROP DVRSCHF")
            // the five text columns, long and at the end of the table, with their values
            << QStringLiteral("ALTER TABLE DOCS ADD OKBE VARCHAR(512), ADD OBINIIN VARCHAR(512), ADD OIIK VARCHAR(512), "
                              "ADD OBIK VARCHAR(512), ADD OKNP VARCHAR(512)")
            << QStringLiteral("UPDATE DOCS SET OKBE=KBE, OBINIIN=BINIIN, OIIK=IIK, OBIK=BIK, OKNP=KNP")
            << QStringLiteral("ALTER TABLE DOCS DROP KBE, DROP BINIIN, DROP IIK, DROP BIK, DROP KNP")
            << QStringLiteral("ALTER TABLE DOCS ALTER OKBE TO KBE, ALTER OBINIIN TO BINIIN, ALTER OIIK TO IIK, "
                              "ALTER OBIK TO BIK, ALTER OKNP TO KNP");
    }
    execIn(dir, ddl);
}

QString offscreenScreen(const QSize &size)
{
    // There is one file per screen size in the temp directory, shared by all test runs.
    const QString path = QDir::temp().filePath(QStringLiteral("tallyvo-screen-%1x%2.json").arg(size.width()).arg(size.height()));
    // written whole or not at all: tests start side by side
    QSaveFile f(path);
    // QSaveFile writes to a side file and commit puts the whole file in place. A file that already
    // exists is left untouched.
    if (!QFileInfo::exists(path) && f.open(QIODevice::WriteOnly)) {
        f.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                               "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
        f.commit();
    }
    return QStringLiteral("offscreen:configfile=") + path;
}

QString cliPath()
{
    // The command-line program is looked for one directory above the test executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tallyvo-cli"));
}

TestDb::Reader::Reader(const QString &dir)
{
    m_conn.attach(DataModule::databasePathFor(dir), DatabaseUser, DatabasePassword);
}

// This reads through the reader's own connection, apart from any DataModule, and returns an
// invalid QVariant when there is no row.
QVariant TestDb::Reader::scalar(const QString &sql)
{
    fb::Statement s(m_tr);
    s.prepare(sql);
    s.execute();
    QVariant v;
    if (s.fetch())
        v = s.value(0);
    s.closeCursor();
    return v;
}
