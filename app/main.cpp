#include "app/AutoBackup.h"
#include "app/ExitOnSignal.h"
#include "app/FirstRun.h"
#include "app/Startup.h"
#include "data/fb/fb.h"
#include "documents/TfrmAbout.h"
#include "documents/TfrmMain.h"
#include "platform/Messages.h"
#include "platform/Restart.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    // --help and --version answer on the terminal, with no window and no database
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(commandLineHelp().toUtf8().constData(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::fputs(versionText().toUtf8().constData(), stdout);
            return 0;
        }
    }
    // before anything attaches: the engine's lock files in a folder of this account's own
    const QString lockProblem = fb::useOwnLockFolder();
    QApplication app(argc, argv);
    setUpApplication();
    // a logout or a kill ends the program also while a message of the start-up waits
    exitOnSignals(nullptr);
    if (!lockProblem.isEmpty()) {
        messages().error(nullptr, lockProblem);
        return 1;
    }
    // A firm that works on a Firebird server names its database here ("host:/path");
    // otherwise the file of the working directory is opened by the embedded engine.
    const QString serverPath = qEnvironmentVariable("TALLYVO_DATABASE");
    // Started from the desktop menu, the program works in the firm folder, which gets a
    // database on the first start.
    const QString folder = firmFolder(app.arguments(), QDir::currentPath(), QDir::homePath(), !serverPath.isEmpty());
    // a firm restored from a copy in its own folder takes its place before anything opens it
    if (serverPath.isEmpty() && !finishRestoredFirm(folder))
        return 1;
    if (serverPath.isEmpty() && !prepareFirmFolder(folder))
        return 0;
    QDir::setCurrent(folder);
    auto program = startProgram(folder, serverPath);
    if (!program)
        return endedBySignal() ? 0 : 1;
    if (endedBySignal()) {
        // ended while a message of the start-up waited: the start-up has committed
        program->about.reset();
        program->mainWindow.reset();
        std::_Exit(0);
    }
    // the whole screen from the start, also where no window manager maximizes it
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        program->mainWindow->setGeometry(screen->availableGeometry());
    program->mainWindow->showMaximized();
    exitOnSignals(program->mainWindow.get());
    const int rc = app.exec();
    if (endedBySignal()) {
        // The main window's exit step has committed: everything is on disk. After a signal
        // the embedded engine's detach can wait for ever on its lock file, so the process
        // ends here, as it would after a power cut past the commit.
        program->about.reset();
        program->mainWindow.reset();
        std::_Exit(0);
    }
    // everything is committed when the windows are gone; then the books are backed up
    program->about.reset();
    program->mainWindow.reset();
    if (program->dataModule)
        backUpOnExit(*program->dataModule);
    program.reset();
    // the firm folder a window asked for (a firm restored from a copy), once this one is closed
    if (!restartRequested().isEmpty())
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {restartRequested()});
    return rc;
}
