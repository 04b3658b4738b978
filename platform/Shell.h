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

// The desktop's own handlers.
class DesktopShell : public ShellService {
public:
    bool open(const QString &target) override;
    bool showInFolder(const QString &path) override;
};

class RecordingShell : public ShellService {
public:
    QStringList opened, shown;
    bool open(const QString &target) override
    {
        opened << target;
        return true;
    }
    bool showInFolder(const QString &path) override
    {
        shown << path;
        return true;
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
