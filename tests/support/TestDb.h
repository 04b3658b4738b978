#pragma once
// A fresh working directory with its own database for one test.

#include "data/DataModule.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestDir {
public:
    TestDir();
    QString path() const { return m_dir.path(); }
    QString dbPath() const;
    QString file(const QString &name) const;
    // Writes a file of the directory (fixtures); returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// A working directory, a database made by the same code as "tallyvo-cli create-db",
// and a data module connected to it.
class TestDb {
public:
    // An independent connection to a database of a working directory, for checks.
    class Reader {
    public:
        explicit Reader(const QString &dir);
        QVariant scalar(const QString &sql);

    private:
        fb::Connection m_conn;
        fb::Transaction m_tr{m_conn};
    };

    explicit TestDb(bool demo = false);
    ~TestDb();
    DataModule &dm() { return *m_dm; }
    QString dir() const { return m_dir.path(); }
    // Runs a statement directly (fixtures); commits.
    void exec(const QString &sql);
    // First column of the first row of a query, in a transaction of its own connection.
    QVariant scalar(const QString &sql);

private:
    TestDir m_dir;
    std::unique_ptr<DataModule> m_dm;
};

// Runs statements on the database of a working directory, each in a transaction of its own.
void execIn(const QString &dir, const QStringList &statements);

// The layouts of the older versions a firm brings to this one: 1.2 (lines without the service
// mark, the register's five text columns in their old form, none of the later column groups)
// and 1.5 before the payments, the items' VAT rates and the overview.
enum class OlderLayout { V12, V15 };
// Turns the database of a working directory into one of an older layout; rows keep what
// the older layout has room for (a deal keeps its paid sum and mark, its payment rows go).
void makeOlderLayout(const QString &dir, OlderLayout layout);

// QT_QPA_PLATFORM for an offscreen screen whose available part is `size` (the screen less
// the desktop's panels), with window frames.
QString offscreenScreen(const QSize &size);

// Path of the built command-line tool.
QString cliPath();
