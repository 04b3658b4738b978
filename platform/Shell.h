#pragma once
// Shell operations (open a file or web address, start a mail, show a file in the file
// manager) go through one service; tests replace it and read what was asked.

#include <QString>
#include <QStringList>

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens a file or a web or mailto: address with its associated application.
    virtual bool open(const QString &target) = 0;
    // Opens the file manager with the file selected (its folder when the file is missing).
    virtual bool showInFolder(const QString &path) = 0;
};

ShellService &shell();
ShellService *setShellService(ShellService *service);

class QWidget;
// The same, saying in Russian, with the file or address, when the desktop cannot do it
// (no program for such files, no xdg-utils): a button never does nothing silently.
bool openOrTell(QWidget *parent, const QString &target);
bool showInFolderOrTell(QWidget *parent, const QString &path);

// The desktop's own handlers.
class DesktopShell : public ShellService {
public:
    bool open(const QString &target) override;
    bool showInFolder(const QString &path) override;
};

class RecordingShell : public ShellService {
public:
    QStringList opened, shown;
    bool refuse = false; // a desktop that cannot open anything
    bool open(const QString &target) override
    {
        opened << target;
        return !refuse;
    }
    bool showInFolder(const QString &path) override
    {
        shown << path;
        return !refuse;
    }
};

class ScopedShell {
public:
    ScopedShell() : m_previous(setShellService(&recorder)) {}
    ~ScopedShell() { setShellService(m_previous); }
    RecordingShell recorder;

private:
    ShellService *m_previous;
};
