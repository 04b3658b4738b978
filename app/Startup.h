#pragma once
// Start-up of the program: splash, data module with the upgrade, main window.

#include "data/FirmList.h"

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

// Opens a firm as a start does: a copy restored in its folder put in place, a first database
// offered for an empty folder, the program started on it (signed in on a server), and the
// firm remembered at the head of the account's list with its name. Nothing when it cannot
// be opened or the user leaves (*left is then true); the reason has been shown.
std::unique_ptr<Program> openFirm(const firms::Firm &firm, bool showSplash = true, bool *left = nullptr);
// Ends a firm as ВЫХОД does: its windows closed (everything confirmed is stored), its
// backup made when the run stored something, its database let go.
void closeFirm(std::unique_ptr<Program> &program);

// What `tallyvo --version` and `tallyvo --help` print.
QString versionText();
QString commandLineHelp();

// Sets the program's locale and title, whatever the desktop's.
void setUpApplication();
// Registers the pictures and report templates built into the program.
void initResources();
