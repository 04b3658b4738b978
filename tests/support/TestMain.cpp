#include <gtest/gtest.h>

#include "app/Startup.h"
#include "data/fb/fb.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // the engine's lock folder as the program makes it: the account's own
    fb::useOwnLockFolder();
    QApplication app(argc, argv);
    setUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
