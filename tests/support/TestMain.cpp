#include <gtest/gtest.h>

#include "app/Startup.h"
#include "data/fb/fb.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen is 800×600 unless told: windows are tested on a desktop's screen,
    // and on a laptop's where a test asks for one (see offscreenScreen).
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", offscreenScreen(QSize(1920, 1160)).toUtf8());
    // the engine's lock folder as the program makes it: the account's own
    fb::useOwnLockFolder();
    QApplication app(argc, argv);
    // what the program keeps per account (the last server user) goes to a folder of the tests'
    QStandardPaths::setTestModeEnabled(true);
    setUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
