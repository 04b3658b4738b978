#include "tests/support/TestDb.h"

#include "data/CreateDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

TestDir::TestDir()
{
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

QString TestDir::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
    return path;
}

TestDb::TestDb(bool demo)
{
    createDatabase(m_dir.path(), demo);
    m_dm = std::make_unique<DataModule>();
    m_dm->connectTo(m_dir.path());
}

TestDb::~TestDb()
{
    m_dm.reset();
}

void TestDb::exec(const QString &sql)
{
    fb::executeSql(m_dm->transaction(), sql);
    m_dm->transaction().commit();
}

QVariant TestDb::scalar(const QString &sql)
{
    fb::Statement s(m_dm->transaction());
    s.prepare(sql);
    s.execute();
    QVariant v;
    if (s.fetch())
        v = s.value(0);
    s.closeCursor();
    return v;
}

QString cliPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tallyvo-cli"));
}

TestDb::Reader::Reader(const QString &dir)
{
    m_conn.attach(DataModule::databasePathFor(dir), DatabaseUser, DatabasePassword);
}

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
