/*
 * Starts a private database server process for one test and tears it down with the object. The
 * two-argument constructor checks the optional other account and calls start(). start() fills a
 * temporary folder with a lock subfolder, links to the installed engine's files and a
 * configuration for a free loopback port. It then creates the security database with isql under
 * that configuration, launches the server and polls the port until it accepts connections. Every
 * failure leaves a message in m_error and makes start() return false. Once the server runs,
 * letInUser() prepares a database on it and stores this process's sign-in for later connections.
 */
#include "tests/support/TestServer.h"

#include "data/ServerLogin.h"
#include "data/ServerSetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/prctl.h>

namespace {

// The installed engine's files that start() links into each private folder, so that a server whose
// FIREBIRD variable points at that folder still finds them.
const QString EngineHome = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString ServerProgram = QStringLiteral("/usr/sbin/firebird");

// True only when the file opens and every byte is written, so a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

const QString TestServer::AdministratorsPassword = QStringLiteral("server-admin-1");
const QString TestServer::UserName = QStringLiteral("ANNA");
const QString TestServer::UsersPassword = QStringLiteral("anna-pass-1");

// Port 0 lets the system pick a free port, which is read back before the probe closes and gives it
// up again; a failed listen gives 0.
int unusedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

TestServer::TestServer(const QString &sysdbaPassword) : TestServer(sysdbaPassword, QString())
{
}

// Plain new, because std::make_unique cannot reach the private constructor; the administrators'
// password becomes SYSDBA's on this server.
std::unique_ptr<TestServer> TestServer::asAnotherUser(const QString &user)
{
    return std::unique_ptr<TestServer>(new TestServer(AdministratorsPassword, user));
}

void TestServer::giveToServer(const QString &path) const
{
    // A server under this process's own account already owns what this account makes, so ownership
    // changes only for another account; the chown result is not checked.
    if (!m_runAs.isEmpty()) {
        [[maybe_unused]] const int r = ::chown(QFile::encodeName(path).constData(), m_uid, m_gid);
    }
}

void TestServer::letInUser(const QString &address) const
{
    // The order matters: the database is set up with SYSDBA's password before the user is added,
    // and only then are the user's name and password remembered for this process's later
    // connections.
    serversetup::init(address, m_sysdbaPassword);
    serversetup::addUser(address, m_sysdbaPassword, UserName, UsersPassword);
    serverlogin::remember(address, {UserName, UsersPassword});
}

TestServer::TestServer(const QString &sysdbaPassword, const QString &runAs) : m_runAs(runAs), m_sysdbaPassword(sysdbaPassword)
{
    // Another account needs effective uid 0 and an existing passwd entry; otherwise the error is
    // set here and start() returns at its first check.
    if (!runAs.isEmpty()) {
        const passwd *pw = ::getpwnam(runAs.toLocal8Bit().constData());
        if (::geteuid() != 0 || !pw) {
            m_error = QStringLiteral("a server as %1 needs the root account and that user").arg(runAs);
            return;
        }
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
    }
    // A start that failed after the process was launched must not leave a server running, so a
    // live process is killed here; a successful start skips this.
    if (!start(sysdbaPassword) && m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
}

TestServer::~TestServer()
{
    // Terminate gives the server up to 5 s to stop on its own before it is killed.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
}

QString TestServer::address(const QString &path) const
{
    // For example, port 40123 and path /srv/a.fdb give the loopback host, a slash, 40123, a colon
    // and /srv/a.fdb.
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path);
}

bool TestServer::start(const QString &password)
{
    // Each failure stores its message through the comma expression and returns false, so error()
    // reports the first step that failed.
    if (!m_error.isEmpty())
        return false;
    if (!m_dir.isValid())
        return m_error = QStringLiteral("no temporary folder"), false;
    if (!QFile::exists(ServerProgram))
        return m_error = ServerProgram + QStringLiteral(" is missing (package firebird3.0-server)"), false;
    const QDir home(m_dir.path());
    home.mkdir(QStringLiteral("lock"));
    // Parts absent from the installed engine are skipped, and a failed link is not checked; the
    // server is left to report what it lacks.
    for (const char *part : {"plugins", "intl", "firebird.msg", "plugins.conf"}) {
        const QString from = EngineHome + QLatin1Char('/') + QLatin1String(part);
        if (QFile::exists(from))
            QFile::link(from, home.filePath(QLatin1String(part)));
    }
    // The port is picked before the configuration is written because RemoteServicePort and IpcName
    // both depend on it.
    m_port = unusedLoopbackPort();
    const QString security = home.filePath(QStringLiteral("security3.fdb"));
    // IpcName carries the port, so two test servers running at once get different local IPC names
    // as well as different ports.
    const QByteArray conf = QStringLiteral("RemoteServicePort = %1\n"
                                           "RemoteBindAddress = 127.0.0.1\n"
                                           "SecurityDatabase = %2\n"
                                           "ServerMode = Super\n"
                                           "AuthServer = Srp\n"
                                           "UserManager = Srp\n"
                                           "IpcName = tallyvo_test_%1\n")
                                .arg(m_port)
                                .arg(security)
                                .toUtf8();
    if (!writeFile(home.filePath(QStringLiteral("firebird.conf")), conf))
        return m_error = QStringLiteral("cannot write firebird.conf"), false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD and FIREBIRD_LOCK point the engine at the private folder and its lock subfolder;
    // ISC_USER and ISC_PASSWORD are removed so a caller's defaults cannot stand in for SYSDBA.
    env.insert(QStringLiteral("FIREBIRD"), home.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), home.filePath(QStringLiteral("lock")));
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));

    // The security database is made by the embedded engine under this configuration.
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    // The script creates the database, creates SYSDBA with the given password and commits; closing
    // the write channel ends isql's input so that it exits. Success needs exit code 0 within 30 s
    // and the file on disk.
    isql.write(QStringLiteral("create database '%1' user SYSDBA;\ncreate user SYSDBA password '%2';\ncommit;\nexit;\n")
                   .arg(security, password)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0 || !QFile::exists(security))
        return m_error = QStringLiteral("security database: ") + QString::fromUtf8(isql.readAllStandardError()), false;

    m_server.setProcessEnvironment(env);
    // Merged channels let the final error message show what the server wrote to either stream.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // the server never outlives the test that started it
    if (!m_runAs.isEmpty()) {
        // the server's account owns its folder and everything the embedded engine made in it
        for (const QString &f : {home.path(), home.filePath(QStringLiteral("lock")), security, home.filePath(QStringLiteral("firebird.conf"))})
            giveToServer(f);
        // The embedded isql run may leave files in the lock folder; each one goes to the server's
        // account so the server can reopen it after it has switched accounts.
        for (const QString &f : QDir(home.filePath(QStringLiteral("lock"))).entryList(QDir::Files | QDir::Hidden))
            giveToServer(home.filePath(QStringLiteral("lock/") + f));
    }
    // Runs in the child between fork and exec. The death signal kills the server with the test
    // process. Groups and gid are set before uid, because after setuid the child can no longer
    // change them; any failure exits with 126.
    m_server.setChildProcessModifier([uid = m_uid, gid = m_gid, other = !m_runAs.isEmpty()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (other && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
    });
    m_server.start(ServerProgram, {});
    if (!m_server.waitForStarted(10000))
        return m_error = QStringLiteral("the server did not start: ") + m_server.errorString(), false;
    // The port is tried for up to 15 s, with 200 ms per connection attempt and 50 ms pauses; the
    // loop stops early when the server process has exited.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(200))
            return true;
        if (m_server.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the server does not listen: ") + QString::fromUtf8(m_server.readAll());
    return false;
}
