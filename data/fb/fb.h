#pragma once
// A thin RAII layer over the Firebird C client API: one connection, one transaction,
// statements with named parameters and typed values. Every statement is prepared in
// SQL dialect 1, where double-quoted text is a string literal and DATE holds a time.

#include <ibase.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {

constexpr unsigned short Dialect = 1;

// A database error with the database's own message text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, long gdsCode = 0, int sqlCode = 0, int systemError = 0);
    QString message() const { return m_message; }
    // The system's error number the engine passed on (ENOSPC, EACCES…), 0 when none.
    int systemError() const { return m_system; }
    long gdsCode() const { return m_gds; }
    int sqlCode() const { return m_sql; }
    // Another transaction holds or has changed the row this statement wanted to change.
    bool isConflict() const;
    // The disk of the database (or of the engine's sort files) has no room left.
    bool isDiskFull() const;

private:
    QString m_message;
    long m_gds;
    int m_sql;
    int m_system;
};

// Whether a database path names a server ("host:/path", "host/port:path") rather than a
// local file (a Windows drive letter, "C:\\", is a local file).
bool onServer(const QString &path);

// Gives the embedded engine a lock folder of this account's own (its runtime folder, else
// ~/.cache), the same for the program and tallyvo-cli, before anything attaches: the
// engine's shared default (/tmp/firebird) belongs to whichever account came first and
// locks every other one out. A FIREBIRD_LOCK already set is kept. Returns a Russian
// message naming the folder when it cannot be used, else an empty string.
QString useOwnLockFolder();

// Throws Error with the interpreted text when the status vector holds an error.
void check(const ISC_STATUS *status);

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens a database by file path, or on a server as "host:/path"; a role, when named,
    // gives the rights granted to it.
    void attach(const QString &path, const QString &user, const QString &password,
                const QString &charset = QStringLiteral("UNICODE_FSS"), const QString &role = {});
    void detach();
    // Deletes the attached database file (a scratch copy).
    void drop();
    bool attached() const { return m_db != 0; }
    isc_db_handle *handle() { return &m_db; }
    QString path() const { return m_path; }

    // Makes a new dialect-1 database file and leaves this connection attached to it.
    void create(const QString &path, const QString &user, const QString &password,
                const QString &charset = QStringLiteral("UNICODE_FSS"), int pageSize = 8192);

private:
    isc_db_handle m_db = 0;
    QString m_path;
};

// The one read-write transaction: read_committed, rec_version, nowait.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_conn(c) {}
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    void startIfInactive() { if (!active()) start(); }
    void commit();
    // Makes what was written durable and goes on in the same transaction, cursors open.
    void commitRetaining();
    void rollback();
    bool active() const { return m_tr != 0; }
    isc_tr_handle *handle() { return &m_tr; }
    Connection &connection() { return m_conn; }

    // Called just before the transaction ends, so that open cursors close cleanly
    // (ending a transaction closes every dataset that reads through it).
    int addEndListener(std::function<void()> f);
    void removeEndListener(int id);

private:
    void notifyEnd();
    Connection &m_conn;
    isc_tr_handle m_tr = 0;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextId = 1;
};

enum class Type { Null, Integer, SmallInt, BigInt, Float, Double, Date, Text, Char, Blob };

struct Column {
    QString name;      // alias as the statement returns it, upper case
    QString relation;  // table name, empty for expressions
    Type type = Type::Null;
    int charLength = 0; // for text: characters allowed
    short scale = 0;
    bool nullable = true;
};

// Replaces :NAME parameters by '?' outside of quoted literals and comments and
// returns the names in order of appearance (upper case).
QString parseNamedParameters(const QString &sql, QStringList *names);

class Statement {
public:
    Statement(Transaction &tr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void prepare(const QString &sql);
    bool prepared() const { return m_stmt != 0; }
    QString sql() const { return m_sql; }

    const QStringList &parameterNames() const { return m_paramNames; }
    bool hasParameter(const QString &name) const;
    // Sets every occurrence of the named parameter. Unknown names are ignored.
    void setParameter(const QString &name, const QVariant &value);
    void setParameter(int index, const QVariant &value);
    void clearParameters();

    // Runs the statement; a select leaves its cursor open for fetch().
    void execute();
    bool fetch();
    void closeCursor();
    bool cursorOpen() const { return m_cursorOpen; }
    bool isSelect() const { return m_isSelect; }

    int columnCount() const { return int(m_columns.size()); }
    const std::vector<Column> &columns() const { return m_columns; }
    QVariant value(int i) const;

    Transaction &transaction() { return m_tr; }

private:
    void freeHandle();
    void bindInput();
    QVariant readVar(const XSQLVAR &v) const;
    QString blobText(const ISC_QUAD &id) const;

    Transaction &m_tr;
    isc_stmt_handle m_stmt = 0;
    QString m_sql;
    QStringList m_paramNames;
    bool m_isSelect = false;
    bool m_cursorOpen = false;
    bool m_singletonReady = false;
    struct Described {
        short type;
        short scale;
        short subtype;
        short len;
    };
    std::vector<Described> m_described;
    std::vector<char> m_data;
    std::vector<char> m_inBuf;
    std::vector<char> m_outBuf;
    XSQLDA *m_in = nullptr;
    XSQLDA *m_out = nullptr;
    std::vector<Column> m_columns;
    std::vector<QVariant> m_params;
    std::vector<short> m_inNull, m_outNull;
    std::vector<QByteArray> m_paramData;
};

// Runs one statement without a result set and returns; for DDL and simple updates.
void executeSql(Transaction &tr, const QString &sql, const QVariantMap &params = {});

// A point of the transaction to go back to: what was written after it is undone unless
// release() is called first (a step of several writes that stands or falls whole).
class Savepoint {
public:
    Savepoint(Transaction &tr, const QString &name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    void release();
    void rollback();

private:
    Transaction &m_tr;
    QString m_name;
    bool m_open = true;
};

// The engine's own backup of a database, and a database made from such a backup, through
// its services (embedded, or a server for "host:/path"). Each output line of the engine
// goes to progress. restoreDatabase never replaces an existing file. Both throw Error.
void backupDatabase(const QString &database, const QString &backupFile, const QString &user, const QString &password,
                    const std::function<void(const QString &line)> &progress = {});
// forCheck: the database is only counted once, so its indexes are left inactive.
void restoreDatabase(const QString &backupFile, const QString &database, const QString &user, const QString &password,
                     const std::function<void(const QString &line)> &progress = {}, bool forCheck = false);

// Helpers for the dialect-1 DATE (a timestamp without zone).
ISC_TIMESTAMP toTimestamp(const QDateTime &dt);
QDateTime fromTimestamp(const ISC_TIMESTAMP &ts);

} // namespace fb
