// The firm folder and the first start in a folder without a database.

#include "app/FirstRun.h"
#include "data/CreateDatabase.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TEST(FirstRun, FirmFolderIsTheNamedOneOrTheCurrentWithADatabaseOrTallyvoAtHome)
{
    TestDir current, home;
    const QStringList program = {QStringLiteral("tallyvo")};
    EXPECT_EQ(firmFolder(program, current.path(), home.path()), QDir(home.path()).filePath(QStringLiteral("Tallyvo")));
    EXPECT_EQ(firmFolder(program + QStringList{QStringLiteral("firm")}, current.path(), home.path()),
              QDir(current.path()).filePath(QStringLiteral("firm")));
    EXPECT_EQ(firmFolder(program + QStringList{QStringLiteral("/srv/firm")}, current.path(), home.path()),
              QStringLiteral("/srv/firm"));
    // a workstation of a firm on a server: the folder it was started in holds its pictures
    EXPECT_EQ(firmFolder(program, current.path(), home.path(), true), current.path());
    createDatabase(current.path());
    // started in a folder that holds the database: that folder, as always
    EXPECT_EQ(firmFolder(program, current.path(), home.path()), current.path());
}

namespace {

// Presses a button of the first-run dialog once it is shown, as the user would.
void pressWhenShown(QPushButton *TfrmFirstRun::*button)
{
    QTimer::singleShot(0, [button] {
        auto *dialog = qobject_cast<TfrmFirstRun *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->lblText->text().contains(QStringLiteral("ЕЩЕ НЕТ БАЗЫ ДАННЫХ")));
        (dialog->*button)->click();
    });
}

} // namespace

TEST(FirstRun, TheDialogsChoicesMakeAnEmptyOrASampleDatabaseOrNothing)
{
    struct Case {
        const char *what;
        QPushButton *TfrmFirstRun::*button;
        bool made;
        bool deals;
    };
    const Case cases[] = {{"empty", &TfrmFirstRun::btnEmpty, true, false},
                          {"sample", &TfrmFirstRun::btnSample, true, true},
                          {"leave", &TfrmFirstRun::btnExit, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("Tallyvo"));
        ScopedMessages boxes;
        pressWhenShown(c.button);
        EXPECT_EQ(prepareFirmFolder(folder), c.made);
        EXPECT_TRUE(boxes.script.shown.empty());
        EXPECT_EQ(QFileInfo::exists(DataModule::databasePathFor(folder)), c.made);
        if (c.made) {
            TestDb::Reader reader(folder);
            EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt() > 0, c.deals);
        }
    }
}

TEST(FirstRun, AFolderWithADatabaseAsksNothing)
{
    TestDir dir;
    createDatabase(dir.path(), true);
    EXPECT_TRUE(prepareFirmFolder(dir.path()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
