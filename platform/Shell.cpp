#include "platform/Shell.h"

#include "platform/Messages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace {

ShellService *g_shell = nullptr;

// Whether the desktop names a program for a file of this kind (xdg-mime); where it cannot be
// asked, the open is tried as it is.
bool hasProgramFor(const QString &file)
{
    const QString kind = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess ask;
    ask.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kind});
    if (!ask.waitForFinished(5000) || ask.exitStatus() != QProcess::NormalExit) {
        ask.kill();
        return true;
    }
    return ask.exitCode() != 0 || !ask.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

ShellService &shell()
{
    static DesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

ShellService *setShellService(ShellService *service)
{
    ShellService *old = g_shell;
    g_shell = service;
    return old;
}

bool DesktopShell::open(const QString &target)
{
    // a file that exists opens with its program; "www.firm.kz" or "mailto:…" as addresses
    QUrl url;
    if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("mailto:")))
        url = QUrl(target);
    else if (QFileInfo::exists(target))
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    else
        url = QUrl::fromUserInput(target);
    // xdg-open starts, and counts as done, even where no program opens such a file: the
    // desktop is asked first whether one does
    if (url.isLocalFile())
        return hasProgramFor(url.toLocalFile()) && QProcess::startDetached(QStringLiteral("xdg-open"), {url.toLocalFile()});
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::showInFolder(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists()) {
        // The freedesktop file manager call selects the file; without a file manager on
        // the bus, the folder opens in whatever handles folders.
        const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString();
        if (QProcess::execute(QStringLiteral("dbus-send"),
                              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                               QStringLiteral("array:string:") + uri, QStringLiteral("string:")})
            == 0)
            return true;
    }
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool openOrTell(QWidget *parent, const QString &target)
{
    if (shell().open(target))
        return true;
    messages().error(parent, QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ «%1»: НА КОМПЬЮТЕРЕ НЕТ ПРОГРАММЫ, КОТОРАЯ ЕГО ОТКРЫВАЕТ. "
                                            "УСТАНОВИТЕ ПАКЕТ xdg-utils И ПРОГРАММУ ДЛЯ ТАКИХ ФАЙЛОВ ИЛИ ОТКРОЙТЕ ЕГО САМИ.")
                                 .arg(target));
    return false;
}

bool showInFolderOrTell(QWidget *parent, const QString &path)
{
    if (shell().showInFolder(path))
        return true;
    messages().error(parent, QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ ПАПКУ С ФАЙЛОМ «%1»: НА КОМПЬЮТЕРЕ НЕТ ФАЙЛОВОГО МЕНЕДЖЕРА. "
                                            "УСТАНОВИТЕ ПАКЕТ xdg-utils ИЛИ ОТКРОЙТЕ ПАПКУ САМИ.")
                                 .arg(path));
    return false;
}
