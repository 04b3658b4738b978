// tallyvo-cli create-db: a new database in a directory, never over an existing one.

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

struct CliRun {
    int exitCode;
    QString out, err;
};

CliRun cli(const QStringList &args, const QString &cwd = {})
{
    QProcess p;
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(cliPath(), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(CliCreateDb, MakesTheFileInTheGivenOrCurrentDirectory)
{
    TestDir given, current;
    const CliRun r1 = cli({QStringLiteral("create-db"), given.path()});
    EXPECT_EQ(r1.exitCode, 0) << r1.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(given.dbPath()));
    EXPECT_TRUE(QFileInfo(given.file(QStringLiteral("img"))).isDir());

    const CliRun r2 = cli({QStringLiteral("create-db"), QStringLiteral("--demo")}, current.path());
    EXPECT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    TestDb::Reader reader(current.path());
    EXPECT_GT(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 0);
}

TEST(CliCreateDb, RefusesAnExistingFileAndBadArguments)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path()}).exitCode, 0);
    const qint64 size = QFileInfo(dir.dbPath()).size();
    const CliRun again = cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("УЖЕ СУЩЕСТВУЕТ"))) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(dir.dbPath()).size(), size);
    EXPECT_NE(cli({QStringLiteral("create-db"), QStringLiteral("--bogus")}).exitCode, 0);
    EXPECT_NE(cli({QStringLiteral("no-such-command")}).exitCode, 0);
}
