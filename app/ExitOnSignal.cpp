#include "app/ExitOnSignal.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_signalled = false;

extern "C" void onSignal(int)
{
    // only what is safe in a handler: the event loop does the rest
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

// Closes the innermost window that waits for the user, then the next, as their close
// boxes would; the main window last.
void closeNext(QPointer<QWidget> mainWindow)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        // its own event loop ends first; the next one is closed from the loop below it
        QTimer::singleShot(0, qApp, [mainWindow] { closeNext(mainWindow); });
        return;
    }
    if (mainWindow)
        mainWindow->close();
    QApplication::quit();
}

} // namespace

bool endedBySignal()
{
    return g_signalled;
}

void exitOnSignals(QWidget *mainWindow)
{
    if (g_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
            return;
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [mainWindow = QPointer<QWidget>(mainWindow)] {
            char buf[16];
            [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
            g_signalled = true;
            closeNext(mainWindow);
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
