#pragma once
// Start-up of the program: splash, data module with the upgrade, main window.

#include <QString>

#include <memory>

class DataModule;
class TfrmMain;
class TfrmAbout;

extern const QString ConnectionFailureText;

struct Program {
    std::unique_ptr<DataModule> dataModule;
    std::unique_ptr<TfrmMain> mainWindow;
    std::unique_ptr<TfrmAbout> about;
    ~Program();
};

// Runs the start-up sequence in the working directory. Returns nothing when the
// database cannot be opened; the error box has been shown by then.
std::unique_ptr<Program> startProgram(const QString &workingDir, const QString &databasePath = QString(),
                                      bool showSplash = true);

// What `tallyvo --version` and `tallyvo --help` print.
QString versionText();
QString commandLineHelp();

// Sets the program's locale and title, whatever the desktop's.
void setUpApplication();
// Registers the pictures and report templates built into the program.
void initResources();
