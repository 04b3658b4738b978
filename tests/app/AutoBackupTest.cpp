// The backup at exit: made after a run that stored something, skipped otherwise, and a
// failure told without stopping the exit.

#include "app/AutoBackup.h"
#include "data/Backup.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

void storeSomething(DataModule &dm)
{
    Dataset *knp = dm.DSetKNP;
    knp->open();
    knp->append();
    knp->setValue(QStringLiteral("KNP"), QStringLiteral("999"));
    knp->post();
}

} // namespace

TEST(AutoBackup, AfterARunThatStoredSomething)
{
    TestDb db;
    ScopedMessages boxes;
    backUpOnExit(db.dm());
    EXPECT_FALSE(QDir(backup::folder(db.dir())).exists()) << "nothing stored, nothing copied";
    storeSomething(db.dm());
    backUpOnExit(db.dm());
    EXPECT_EQ(QDir(backup::folder(db.dir())).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(boxes.script.shown.empty());
}

TEST(AutoBackup, AFailureIsToldAndTheExitGoesOn)
{
    TestDb db;
    ScopedMessages boxes;
    QFile blocker(backup::folder(db.dir()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    storeSomething(db.dm());
    backUpOnExit(db.dm());
    ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).first().startsWith(QStringLiteral("АВТОМАТИЧЕСКАЯ РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP where KNP='999'")).toInt(), 1) << "the books are as they were";
}
