#pragma once
// A Firebird 3 server of its own for one test: on a free loopback port, with its own
// configuration, security database and lock files in a temporary folder. It knows SYSDBA
// with the given password (an administrator's own by default) and stops with the object
// (or with the test process).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestServer {
public:
    static const QString AdministratorsPassword;
    static const QString UserName, UsersPassword;

    explicit TestServer(const QString &sysdbaPassword = AdministratorsPassword);
    // A server that runs as another account (the distribution's "firebird"), as servers do,
    // on a folder of its own; error() says so when this account cannot start one that way.
    static std::unique_ptr<TestServer> asAnotherUser(const QString &user = QStringLiteral("firebird"));
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Empty when the server runs; else what went wrong.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The address of a database file on this server, "127.0.0.1/PORT:/path".
    QString address(const QString &path) const;

    // The folder the server owns: databases it opens lie here.
    QString folder() const { return m_dir.path(); }
    // Hands a file made by this account to the server's account.
    void giveToServer(const QString &path) const;
    // Sets up a database on this server as its administrator does (the program's role and
    // one user, UserName) and signs this process in as that user.
    void letInUser(const QString &address) const;
    QString sysdbaPassword() const { return m_sysdbaPassword; }

private:
    TestServer(const QString &sysdbaPassword, const QString &runAs);
    bool start(const QString &password);
    QString m_runAs;
    QString m_sysdbaPassword;
    unsigned m_uid = 0, m_gid = 0;
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_error;
};

// A port on the loopback interface that nothing listens on.
int unusedLoopbackPort();
