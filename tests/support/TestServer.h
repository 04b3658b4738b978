#pragma once
// A Firebird 3 server of its own for one test: on a free loopback port, with its own
// configuration, security database and lock files in a temporary folder. It knows SYSDBA
// with the given password and stops with the object (or with the test process).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TestServer {
public:
    explicit TestServer(const QString &sysdbaPassword = QStringLiteral("quillbark"));
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Empty when the server runs; else what went wrong.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The address of a database file on this server, "127.0.0.1/PORT:/path".
    QString address(const QString &path) const;

private:
    bool start(const QString &password);
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QString m_error;
};

// A port on the loopback interface that nothing listens on.
int unusedLoopbackPort();
