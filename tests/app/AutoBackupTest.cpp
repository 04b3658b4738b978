// The backup at exit: made after a run that stored something, skipped otherwise, and a
// failure told without stopping the exit.

#include "app/AutoBackup.h"
#include "data/Backup.h"
#include "documents/TfrmAbout.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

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
    EXPECT_EQ(QDir(backup::folder(db.dir())).entryList(QDir::Files).size(), 2) << "the copy and its checksum";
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

// The second folder named in the about window takes every copy with its pictures; when it
// is not there (a USB disk taken away) the copy beside the database is made all the same
// and the user is told once, at the exit.
TEST(AutoBackup, SecondFolderTakesEachCopyAndItsAbsenceIsToldOnce)
{
    TestDb db(true);
    ScopedMessages boxes;
    TestDir usb;
    const QString second = usb.file(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(second));
    {
        TfrmAbout about;
        about.show();
        boxes.script.fileNames = {second};
        about.btnSecondFolder->click();
        EXPECT_EQ(backup::secondFolder(db.dir()), second);
        EXPECT_TRUE(about.lblBackup->text().contains(QDir::toNativeSeparators(second)));
    }
    boxes.script.shown.clear();
    storeSomething(db.dm());
    backUpOnExit(db.dm());
    const QStringList beside = QDir(backup::folder(db.dir())).entryList({QStringLiteral("KVORA-*")}, QDir::Files);
    ASSERT_EQ(beside.size(), 4) << beside.join(QLatin1Char(' ')).toStdString() << ": the copy and its pictures, with their checksums";
    EXPECT_EQ(QDir(second).entryList(QDir::Files), beside);
    EXPECT_TRUE(boxes.script.shown.empty());

    // the disk is taken away
    QDir(second).removeRecursively();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    backUpOnExit(db.dm());
    EXPECT_GE(backup::lastGood(db.dir()), before) << "the copy beside the database is made all the same";
    ASSERT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).first().startsWith(QStringLiteral("ВТОРАЯ ПАПКА ДЛЯ КОПИЙ")));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());

    // ОТМЕНА in the folder dialog of a set folder asks, and Yes stops the second copies
    TfrmAbout about;
    about.show();
    boxes.script.fileNames = {QString()};
    boxes.script.answers = {true};
    about.btnSecondFolder->click();
    EXPECT_TRUE(backup::secondFolder(db.dir()).isEmpty());
}
