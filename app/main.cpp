#include "app/AutoBackup.h"
#include "app/ExitOnSignal.h"
#include "app/FirstRun.h"
#include "app/Startup.h"
#include "data/FirmList.h"
#include "data/fb/fb.h"
#include "documents/TfrmAbout.h"
#include "documents/TfrmFirms.h"
#include "documents/TfrmMain.h"
#include "platform/Messages.h"
#include "platform/Restart.h"

#include <QApplication>
#include <QDir>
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
    firms::Firm firm;
    const auto choose = [](firms::Firm *chosen) {
        TfrmFirms w;
        if (w.exec() != QDialog::Accepted)
            return false;
        *chosen = w.chosen();
        return true;
    };
    // A firm that works on a Firebird server names its database in TALLYVO_DATABASE; started
    // from the desktop menu, the program opens the firm of last time.
    if (!startingFirm(app.arguments(), QDir::currentPath(), QDir::homePath(), qEnvironmentVariable("TALLYVO_DATABASE"), &firm,
                      choose))
        return 0;
    int rc = 0;
    for (;;) {
        bool left = false;
        auto program = openFirm(firm, true, &left);
        if (!program)
            return left || endedBySignal() ? 0 : 1;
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
        rc = app.exec();
        if (endedBySignal()) {
            // The main window's exit step has committed: everything is on disk. After a signal
            // the embedded engine's detach can wait for ever on its lock file, so the process
            // ends here, as it would after a power cut past the commit.
            program->about.reset();
            program->mainWindow.reset();
            std::_Exit(0);
        }
        closeFirm(program);
        // another firm chosen ("ФИРМЫ", a firm restored from a copy): it opens in this run
        if (restartRequested().isEmpty())
            break;
        firm = firms::Firm{restartRequested(), restartDatabase(), {}, {}, {}};
        requestRestart({});
    }
    return rc;
}
