#include "app/Startup.h"
#include "documents/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    // A firm that works on a Firebird server names its database here ("host:/path");
    // otherwise the file of the working directory is opened by the embedded engine.
    const QString serverPath = qEnvironmentVariable("TALLYVO_DATABASE");
    auto program = startProgram(QDir::currentPath(), serverPath);
    if (!program)
        return 1;
    // the whole screen from the start, also where no window manager maximizes it
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        program->mainWindow->setGeometry(screen->availableGeometry());
    program->mainWindow->showMaximized();
    const int rc = app.exec();
    program.reset();
    return rc;
}
