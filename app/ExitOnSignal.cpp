#include "app/ExitOnSignal.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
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
QPointer<QWidget> g_mainWindow; // the window of the latest call

extern "C" void onSignal(int)
{
    // only what is safe in a handler: the event loop does the rest
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

// Leaves the innermost window that waits for the user as its Escape would (ОТМЕНА: what
// the user has not confirmed is dropped), then the next; the main window last, whose
// closing commits what was confirmed. A window that stays after Escape (a refusal) is
// closed as its close box would close it, and one that stays even then is hidden.
void closeNext(QPointer<QWidget> mainWindow, QPointer<QWidget> tried = {}, int attempts = 0)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal != tried)
            attempts = 0;
        if (attempts == 0) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &escape);
        } else if (attempts == 1) {
            modal->close();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->hide();
        }
        // its own event loop ends first; the next one is left from the loop below it
        QTimer::singleShot(0, qApp, [mainWindow, modal = QPointer<QWidget>(modal), attempts] {
            closeNext(mainWindow, modal, attempts + 1);
        });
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
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            char buf[16];
            [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
            g_signalled = true;
            closeNext(g_mainWindow);
        });
    }
    g_mainWindow = mainWindow;
    keepSignalHandlers();
}

void keepSignalHandlers()
{
    if (g_pipe[0] < 0)
        return;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}
