/*
 * Wraps the Firebird C client API for the rest of the program: status vectors become fb::Error,
 * Connection owns a database handle, and Transaction owns a transaction handle and tells
 * registered listeners before it ends. Statement turns :name parameters into positional ones,
 * prepares against the transaction (starting it if needed), binds QVariant values by converting
 * them to types the engine accepts, and reads rows back as QVariants out of buffers it owns.
 * Savepoint gives a guard that undoes a step unless released. The rest prepares the process
 * environment for the embedded engine, runs backup and restore through the service manager, and
 * converts timestamps.
 */
#include "data/fb/fb.h"

#include "data/CodePage.h"
#include "data/FileProblem.h"

#include <QDir>
#include <QSaveFile>
#include <QRegularExpression>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace fb {

namespace {

// Character set number sent with text parameters, matching the UNICODE_FSS case in bytesPerChar.
constexpr short CharsetUnicodeFss = 3;

QString interpret(const ISC_STATUS *status)
{
    QStringList parts;
    char buf[1024];
    const ISC_STATUS *p = status;
    // fb_interpret advances p through the status vector, each call giving one message; the
    // messages are joined one per line.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        parts << QString::fromUtf8(buf);
    return parts.join(QLatin1Char('\n'));
}

// Text of a column. A column without a character set (files of older versions) holds
// whatever its program wrote: UTF-8 when it is valid UTF-8, else Windows-1251.
QString decodeText(const char *p, int len, short charset)
{
    // Only the low byte of the subtype is looked at; any character set there at all makes the text
    // read as UTF-8.
    if ((charset & 0xFF) != 0)
        return QString::fromUtf8(p, len);
    // A stateless decoder checked once after one call tells whether the whole buffer was valid
    // UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(p, len));
    if (!utf8.hasError())
        return text;
    return cp1251::decode(QByteArray(p, len));
}

int bytesPerChar(short charset)
{
    // sqllen counts bytes; dividing by this gives characters, so a CHAR(128) UNICODE_FSS column
    // with sqllen 384 reports 128.
    switch (charset & 0xFF) {
    case 3: return 3;  // UNICODE_FSS
    case 4: return 4;  // UTF8
    default: return 1;
    }
}

QByteArray dpbString(char tag, const QByteArray &value)
{
    // Tag, one length byte, then the bytes themselves.
    QByteArray out;
    out.append(tag);
    out.append(char(value.size()));
    out.append(value);
    return out;
}

std::size_t align(std::size_t offset, std::size_t to)
{
    // Rounds up to a multiple of to: align(13, 8) is 16, align(16, 8) stays 16.
    return (offset + to - 1) / to * to;
}

XSQLDA *allocSqlda(std::vector<char> &buf, int n)
{
    // At least one entry is allocated so the descriptor is never empty.
    if (n < 1)
        n = 1;
    // The descriptor lives inside buf and is zeroed; assigning to buf again replaces it, so the
    // returned pointer must be taken afresh each time.
    buf.assign(XSQLDA_LENGTH(n), 0);
    auto *da = reinterpret_cast<XSQLDA *>(buf.data());
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

} // namespace

Error::Error(const QString &message, long gdsCode, int sqlCode, int systemError)
    : std::runtime_error(message.toStdString()), m_message(message), m_gds(gdsCode), m_sql(sqlCode), m_system(systemError)
{
}

bool Error::isConflict() const
{
    // Judged by the error code or, where the code differs, by the engine's English wording.
    return m_gds == isc_lock_conflict || m_gds == isc_deadlock || m_gds == isc_update_conflict
           || m_message.contains(QLatin1String("update conflicts with concurrent update"))
           || m_message.contains(QLatin1String("lock conflict on no wait transaction"));
}

bool Error::isDiskFull() const
{
    // The system's error number decides first; failing that, the message is searched for the
    // phrases different layers use for a full disk.
    if (m_system == ENOSPC)
        return true;
    // the system's own words for it follow the desktop's language ("На устройстве не осталось
    // свободного места" on a Russian desktop)
    return m_message.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive)
           || m_message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), Qt::CaseInsensitive)
           || m_message.contains(systemProblem(ENOSPC))
           || m_message.contains(QLatin1String("disk full"), Qt::CaseInsensitive)
           || m_message.contains(QLatin1String("disk space exhausted"), Qt::CaseInsensitive);
}

namespace {

// The system's error number among the status vector's arguments, whatever language the
// engine and the system speak.
int systemErrorOf(const ISC_STATUS *status)
{
    // Arguments come as type and value; a counted string takes two slots, length and pointer, and
    // every other type one. The number carried by isc_arg_unix is the system's error.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS type = *p++;
        if (type == isc_arg_cstring) {
            p += 2; // length and text
            continue;
        }
        const ISC_STATUS value = *p++;
        if (type == isc_arg_unix)
            return int(value);
    }
    return 0;
}

} // namespace

void check(const ISC_STATUS *status)
{
    // A status vector signals an error when its first slot is 1 and its second non-zero.
    if (status[0] == 1 && status[1] != 0) {
        const long gds = status[1];
        const int sqlCode = isc_sqlcode(status);
        throw Error(interpret(status), gds, sqlCode, systemErrorOf(status));
    }
}

// ---------------------------------------------------------------- Connection

Connection::~Connection()
{
    try {
        // Errors on detaching are swallowed because a destructor must not throw.
        detach();
    } catch (...) {
    }
}

void Connection::attach(const QString &path, const QString &user, const QString &password,
                        const QString &charset, const QString &role)
{
    // Any database already attached is let go first, so one Connection holds at most one handle.
    detach();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(dpbString(isc_dpb_user_name, user.toUtf8()));
    dpb.append(dpbString(isc_dpb_password, password.toUtf8()));
    if (!role.isEmpty())
        dpb.append(dpbString(isc_dpb_sql_role_name, role.toUtf8()));
    dpb.append(dpbString(isc_dpb_lc_ctype, charset.toUtf8()));
    // The dialect entry is tag, one length byte of 1, then the value.
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(1));
    dpb.append(char(Dialect));
    ISC_STATUS_ARRAY st;
    const QByteArray file = QFile::encodeName(path);
    isc_attach_database(st, short(file.size()), file.constData(), &m_db, short(dpb.size()),
                        dpb.constData());
    // The handle is cleared before throwing, so a failed attach leaves the object detached and
    // m_path unchanged.
    if (st[0] == 1 && st[1]) {
        m_db = 0;
        check(st);
    }
    m_path = path;
}

void Connection::drop()
{
    if (!m_db)
        return;
    ISC_STATUS_ARRAY st;
    isc_drop_database(st, &m_db);
    // If dropping fails, check throws before the handle is cleared, so the connection stays
    // attached.
    check(st);
    m_db = 0;
}

void Connection::detach()
{
    if (!m_db)
        return;
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &m_db);
    // The handle is cleared before the check, so even a failed detach leaves the object detached.
    m_db = 0;
    check(st);
}

void Connection::create(const QString &path, const QString &user, const QString &password,
                        const QString &charset, int pageSize)
{
    detach();
    // Single quotes inside a value are doubled, so a path containing ' reaches the engine as ''.
    auto quoted = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET %5")
                            .arg(quoted(path), quoted(user), quoted(password))
                            .arg(pageSize)
                            .arg(charset);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs with empty handles and fills db with a connection to the new file; that
    // connection is closed at once and attach opens it again with the character set and dialect
    // options.
    isc_dsql_execute_immediate(st, &db, &tr, 0, text.constData(), Dialect, nullptr);
    check(st);
    isc_detach_database(st, &db);
    check(st);
    attach(path, user, password, charset);
}

// ---------------------------------------------------------------- Transaction

Transaction::~Transaction()
{
    if (m_tr) {
        // A transaction still active at destruction is committed: nothing rolls back.
        try {
            commit();
        } catch (...) {
        }
    }
}

void Transaction::start()
{
    if (m_tr)
        return;
    // Read committed with record versions and no wait: a locked row fails the statement at once
    // instead of waiting, which is what Error::isConflict recognises.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, &m_tr, 1, m_conn.handle(), short(sizeof tpb), tpb);
    // On failure the handle is cleared before throwing, so active() stays false.
    if (st[0] == 1 && st[1]) {
        m_tr = 0;
        check(st);
    }
}

void Transaction::notifyEnd()
{
    // The listeners are copied first, so a listener may remove itself or others while the list is
    // walked.
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        l.second();
}

void Transaction::commit()
{
    if (!m_tr)
        return;
    // Listeners run while the transaction is still open; if the commit then fails, check throws
    // before the handle is cleared and the transaction stays active.
    notifyEnd();
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &m_tr);
    check(st);
    m_tr = 0;
}

void Transaction::commitRetaining()
{
    if (!m_tr)
        return;
    // The handle stays open and no listener is told, because the transaction goes on after the
    // commit.
    ISC_STATUS_ARRAY st;
    isc_commit_retaining(st, &m_tr);
    check(st);
}

void Transaction::rollback()
{
    if (!m_tr)
        return;
    notifyEnd();
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_tr);
    // Unlike commit, the handle is cleared before checking, so a failed rollback still ends the
    // transaction on this side.
    m_tr = 0;
    check(st);
}

int Transaction::addEndListener(std::function<void()> f)
{
    // Ids only grow, so an id removed earlier is never handed out again; removing an unknown id
    // does nothing.
    const int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(f));
    return id;
}

void Transaction::removeEndListener(int id)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->first == id) {
            m_listeners.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------- parameters

QString parseNamedParameters(const QString &sql, QStringList *names)
{
    // A procedural block uses :name for its own variables.
    if (sql.trimmed().startsWith(QLatin1String("execute block"), Qt::CaseInsensitive))
        return sql;
    // Copies the text, replacing each :name outside literals and comments with ? and collecting
    // the names upper-cased in order; a name used twice is listed twice. "where A = :kod and B =
    // :Kod" becomes "where A = ? and B = ?" with names KOD, KOD.
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // a literal, with doubled quotes inside
            int j = i + 1;
            // A doubled quote inside a literal is skipped as one character; a literal never closed
            // runs to the end and is copied whole.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Transaction &tr) : m_tr(tr) {}

Statement::~Statement()
{
    freeHandle();
}

void Statement::freeHandle()
{
    if (m_stmt) {
        ISC_STATUS_ARRAY st;
        // DSQL_drop frees the statement handle itself; its status is not checked.
        isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        m_stmt = 0;
    }
    m_cursorOpen = false;
}

void Statement::prepare(const QString &sql)
{
    // Preparing again starts from scratch: the old handle, names and column list go before
    // anything new is built.
    freeHandle();
    m_sql = sql;
    m_paramNames.clear();
    m_columns.clear();
    const QByteArray text = parseNamedParameters(sql, &m_paramNames).toUtf8();

    Connection &conn = m_tr.connection();
    // Preparing needs a transaction handle, so one is started when none is active.
    m_tr.startIfInactive();
    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, conn.handle(), &m_stmt);
    check(st);

    // A descriptor for 20 columns is tried first and enlarged below only when the statement has
    // more.
    m_out = allocSqlda(m_outBuf, 20);
    isc_dsql_prepare(st, m_tr.handle(), &m_stmt, 0, text.constData(), Dialect, m_out);
    // On failure the new handle is dropped before throwing, so the Statement is left unprepared.
    if (st[0] == 1 && st[1]) {
        ISC_STATUS_ARRAY st2;
        isc_dsql_free_statement(st2, &m_stmt, DSQL_drop);
        m_stmt = 0;
        check(st);
    }
    // sqld gives the real column count; when it exceeds the room, a larger descriptor is described
    // again.
    if (m_out->sqld > m_out->sqln) {
        m_out = allocSqlda(m_outBuf, m_out->sqld);
        isc_dsql_describe(st, &m_stmt, Dialect, m_out);
        check(st);
    }

    // statement type
    char item = isc_info_sql_stmt_type;
    char info[16];
    isc_dsql_sql_info(st, &m_stmt, 1, &item, sizeof info, info);
    check(st);
    int type = 0;
    // The answer is the item tag, a two-byte length, then the value of that length.
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        type = int(isc_vax_integer(info + 3, len));
    }
    m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;

    // output buffers
    const int nOut = m_out->sqld;
    std::size_t size = 0;
    std::vector<std::size_t> offsets(nOut);
    // Each column gets its own slot at an 8-byte aligned offset in one shared buffer; a VARYING
    // column needs 2 more bytes for its length prefix.
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR &v = m_out->sqlvar[i];
        std::size_t len = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            len += 2;
        size = align(size, 8);
        offsets[i] = size;
        size += len;
    }
    m_outNull.assign(std::max(nOut, 1), 0);
    // m_data must not be reassigned after this point until the next prepare, since every sqldata
    // points into it.
    m_data.assign(std::max<std::size_t>(size, 1), 0);
    m_columns.reserve(nOut);
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR &v = m_out->sqlvar[i];
        v.sqldata = m_data.data() + offsets[i];
        v.sqlind = &m_outNull[i];
        Column c;
        c.name = QString::fromUtf8(v.aliasname, v.aliasname_length).toUpper();
        c.relation = QString::fromUtf8(v.relname, v.relname_length);
        // The low bit of sqltype marks a column that may be NULL.
        c.nullable = v.sqltype & 1;
        c.scale = v.sqlscale;
        switch (v.sqltype & ~1) {
        // A scaled integer column (such as NUMERIC with two decimals, stored as INT64 with scale
        // -2) is reported as Double, since readVar returns it as a double.
        case SQL_SHORT: c.type = v.sqlscale ? Type::Double : Type::SmallInt; break;
        case SQL_LONG: c.type = v.sqlscale ? Type::Double : Type::Integer; break;
        case SQL_INT64: c.type = v.sqlscale ? Type::Double : Type::BigInt; break;
        case SQL_FLOAT: c.type = Type::Float; break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: c.type = Type::Double; break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE: c.type = Type::Date; break;
        case SQL_TEXT:
            c.type = Type::Char;
            c.charLength = v.sqllen / bytesPerChar(v.sqlsubtype);
            break;
        case SQL_VARYING:
            c.type = Type::Text;
            c.charLength = v.sqllen / bytesPerChar(v.sqlsubtype);
            break;
        case SQL_BLOB: c.type = Type::Blob; break;
        default: c.type = Type::Text; break;
        }
        m_columns.push_back(c);
    }

    // input descriptors
    m_in = allocSqlda(m_inBuf, 10);
    isc_dsql_describe_bind(st, &m_stmt, Dialect, m_in);
    check(st);
    if (m_in->sqld > m_in->sqln) {
        m_in = allocSqlda(m_inBuf, m_in->sqld);
        isc_dsql_describe_bind(st, &m_stmt, Dialect, m_in);
        check(st);
    }
    // The described types are kept apart because bindInput overwrites the descriptor's fields on
    // every execute.
    m_described.clear();
    for (int i = 0; i < m_in->sqld; ++i)
        m_described.push_back({short(m_in->sqlvar[i].sqltype & ~1), m_in->sqlvar[i].sqlscale,
                               m_in->sqlvar[i].sqlsubtype, m_in->sqlvar[i].sqllen});
    // All parameters start as NULL after each prepare.
    m_params.assign(m_in->sqld, QVariant());
    m_inNull.assign(std::max<int>(m_in->sqld, 1), 0);
    m_paramData.assign(m_in->sqld, QByteArray());
}

bool Statement::hasParameter(const QString &name) const
{
    return m_paramNames.contains(name.toUpper());
}

void Statement::setParameter(const QString &name, const QVariant &value)
{
    const QString up = name.toUpper();
    // Every position carrying the name is set, so a name used twice in the statement gets the
    // value at both places.
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames[i] == up)
            setParameter(i, value);
}

void Statement::setParameter(int index, const QVariant &value)
{
    // An index outside the parameters is ignored without error.
    if (index >= 0 && index < int(m_params.size()))
        m_params[index] = value;
}

void Statement::clearParameters()
{
    for (auto &p : m_params)
        p = QVariant();
}

namespace {

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

template <typename T> QByteArray rawBytes(T v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

} // namespace

void Statement::bindInput()
{
    // Each parameter's descriptor is rebuilt on every execute from its described type and the
    // variant's own type; the engine then converts from whatever type is sent to the column's.
    for (int i = 0; i < m_in->sqld; ++i) {
        XSQLVAR &v = m_in->sqlvar[i];
        const Described &d = m_described[i];
        const QVariant &val = m_params[i];
        QByteArray &data = m_paramData[i];
        v.sqlind = &m_inNull[i];
        v.sqltype = short(d.type | 1);
        v.sqllen = d.len;
        v.sqlscale = d.scale;
        v.sqlsubtype = d.subtype;
        if (isNullValue(val)) {
            // NULL is sent as indicator -1 with a zeroed buffer of at least 10 bytes.
            m_inNull[i] = -1;
            v.sqltype = short(d.type | 1);
            data = QByteArray(std::max<int>(v.sqllen, 8) + 2, '\0');
            v.sqldata = data.data();
            continue;
        }
        m_inNull[i] = 0;
        const int mt = val.metaType().id();
        const bool isText = mt == QMetaType::QString || mt == QMetaType::QByteArray || mt == QMetaType::QChar;
        const bool isDate = mt == QMetaType::QDate || mt == QMetaType::QDateTime;
        // Sends the bytes as CHAR in UNICODE_FSS, leaving conversion to the engine; reserve gives
        // even empty text a buffer of its own for sqldata.
        auto asText = [&](const QByteArray &bytes) {
            data = bytes;
            if (data.isEmpty())
                data.reserve(1);
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = short(std::min<qsizetype>(bytes.size(), 32767));
            v.sqlsubtype = CharsetUnicodeFss;
            v.sqlscale = 0;
            v.sqldata = data.data();
        };
        switch (d.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Integer targets: text goes as text for the engine to parse, integral variants as
            // INT64, and doubles or scaled columns as DOUBLE.
            if (isText) {
                asText(val.toString().trimmed().toUtf8());
            } else if (d.scale == 0 && mt != QMetaType::Double && mt != QMetaType::Float) {
                data = rawBytes<ISC_INT64>(val.toLongLong());
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = sizeof(ISC_INT64);
                v.sqlscale = 0;
                v.sqldata = data.data();
            } else {
                double x = val.toDouble();
                // For a column without scale the double is rounded in the current mode, by default
                // to the nearest even: 2.5 gives 2, 3.5 gives 4.
                if (d.scale == 0)
                    x = std::nearbyint(x);
                data = rawBytes<double>(x);
                v.sqltype = SQL_DOUBLE | 1;
                    v.sqllen = sizeof(double);
                v.sqlscale = 0;
                v.sqldata = data.data();
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            if (isText) {
                bool ok = false;
                // A decimal comma is accepted: "12,5" is sent as 12.5.
                const double x = val.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (ok) {
                    data = rawBytes<double>(x);
                    v.sqltype = SQL_DOUBLE | 1;
                    v.sqllen = sizeof(double);
                    v.sqldata = data.data();
                } else {
                    asText(val.toString().toUtf8()); // the database reports the conversion error
                }
            } else {
                data = rawBytes<double>(val.toDouble());
                v.sqltype = SQL_DOUBLE | 1;
                    v.sqllen = sizeof(double);
                v.sqlscale = 0;
                v.sqldata = data.data();
            }
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
            if (isDate) {
                // A QDate is sent as midnight of that day.
                const QDateTime dt = mt == QMetaType::QDate ? QDateTime(val.toDate(), QTime(0, 0), Qt::UTC)
                                                            : val.toDateTime();
                data = rawBytes<ISC_TIMESTAMP>(toTimestamp(dt));
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = sizeof(ISC_TIMESTAMP);
                v.sqldata = data.data();
            } else {
                asText(val.toString().toUtf8());
            }
            break;
        // Any other target (text columns among them) gets text: dates as dd.MM.yyyy, doubles with
        // 15 significant digits.
        default: {
            QString s;
            if (isDate)
                s = mt == QMetaType::QDate ? val.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                           : val.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            else if (mt == QMetaType::Double || mt == QMetaType::Float)
                s = QString::number(val.toDouble(), 'g', 15);
            else
                s = val.toString();
            // the database's character set holds the basic plane only: a character beyond it
            // (an emoji) would be stored altered, so the text is refused, naming its field
            for (qsizetype k = 0; k < s.size(); ++k)
                if (s.at(k).isSurrogate()) {
                    // A surrogate pair is combined into its code point; a lone surrogate is
                    // reported by its own value. The throw happens before anything is sent.
                    const char32_t code = k + 1 < s.size() && s.at(k).isHighSurrogate()
                                              ? QChar::surrogateToUcs4(s.at(k), s.at(k + 1))
                                              : s.at(k).unicode();
                    throw Error(QStringLiteral("ТЕКСТ ПОЛЯ %1 СОДЕРЖИТ ЗНАК «%2» (U+%3), КОТОРЫЙ БАЗА ДАННЫХ НЕ ХРАНИТ: ОН БЫЛ БЫ "
                                               "ЗАПИСАН ИСКАЖЕННЫМ. УБЕРИТЕ ЕГО (ЭТО ЭМОДЗИ ИЛИ РЕДКИЙ ЗНАК) И ПОВТОРИТЕ. НИЧЕГО НЕ ЗАПИСАНО.")
                                    .arg(i < m_paramNames.size() ? m_paramNames[i] : QString::number(i + 1),
                                         QString::fromUcs4(&code, 1), QString::number(uint(code), 16).toUpper()));
                }
            asText(s.toUtf8());
            break;
        }
        }
    }
}

void Statement::execute()
{
    // Executing before a successful prepare is refused with an Error.
    if (!m_stmt)
        throw Error(QStringLiteral("Statement is not prepared"));
    // A cursor still open from the previous execute is closed first, so results of two runs never
    // mix.
    closeCursor();
    m_tr.startIfInactive();
    bindInput();
    ISC_STATUS_ARRAY st;
    XSQLDA *in = m_in->sqld ? m_in : nullptr;
    // A SELECT opens a cursor for fetch; another statement with output columns gets its single row
    // at once; anything else returns nothing.
    if (m_isSelect) {
        isc_dsql_execute(st, m_tr.handle(), &m_stmt, SQLDA_VERSION1, in);
        check(st);
        m_cursorOpen = true;
    } else if (m_out->sqld > 0) {
        // procedures and statements with RETURNING give one row at once
        isc_dsql_execute2(st, m_tr.handle(), &m_stmt, SQLDA_VERSION1, in, m_out);
        check(st);
        m_singletonReady = true;
    } else {
        isc_dsql_execute(st, m_tr.handle(), &m_stmt, SQLDA_VERSION1, in);
        check(st);
    }
}

bool Statement::fetch()
{
    // A singleton result counts as one row for the first fetch and none after.
    if (m_singletonReady) {
        m_singletonReady = false;
        return true;
    }
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = isc_dsql_fetch(st, &m_stmt, SQLDA_VERSION1, m_out);
    // Status 100 means the cursor has no more rows; it is closed so later fetches return false.
    if (rc == 100) {
        closeCursor();
        return false;
    }
    if (st[0] == 1 && st[1]) {
        // On an error the cursor is closed before throwing.
        closeCursor();
        check(st);
    }
    return true;
}

void Statement::closeCursor()
{
    // Any pending singleton row is dropped as well.
    m_singletonReady = false;
    if (!m_cursorOpen)
        return;
    m_cursorOpen = false;
    ISC_STATUS_ARRAY st;
    // After the transaction ended the cursor is gone already; that is not an error.
    isc_dsql_free_statement(st, &m_stmt, DSQL_close);
}

QVariant Statement::value(int i) const
{
    // An index outside the columns gives an invalid QVariant; the values are those of the last
    // fetched row and change with the next fetch.
    if (i < 0 || i >= m_out->sqld)
        return QVariant();
    return readVar(m_out->sqlvar[i]);
}

QVariant Statement::readVar(const XSQLVAR &v) const
{
    // NULL only where the column may hold it and its indicator is negative.
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return QVariant();
    const char *p = v.sqldata;
    // Raw integer times ten to the scale: 12345 with scale -2 reads 123.45.
    auto scaled = [&](double raw) { return raw * std::pow(10.0, v.sqlscale); };
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, p, sizeof x);
        return v.sqlscale ? QVariant(scaled(x)) : QVariant(int(x));
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, p, sizeof x);
        return v.sqlscale ? QVariant(scaled(x)) : QVariant(int(x));
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        return v.sqlscale ? QVariant(scaled(double(x))) : QVariant(qlonglong(x));
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        // A single-precision value read as the shortest decimal that gives it back, so
        // that 0.1 stored as float reads 0.1 and not 0.100000001490116.
        return QVariant(QString::number(x, 'g', 7).toDouble());
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        return QVariant(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QVariant(fromTimestamp(ts));
    }
    case SQL_TYPE_DATE: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts.timestamp_date, p, sizeof ts.timestamp_date);
        // A DATE column has only the day, so the time part is set to zero.
        ts.timestamp_time = 0;
        return QVariant(fromTimestamp(ts));
    }
    case SQL_TEXT: {
        // CHAR columns come padded with blanks; the padding is not part of the value
        int len = v.sqllen;
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QVariant(decodeText(p, len, v.sqlsubtype));
    }
    case SQL_VARYING: {
        unsigned short len;
        // VARYING data starts with a 2-byte length, and the text follows it.
        std::memcpy(&len, p, sizeof len);
        return QVariant(decodeText(p + 2, len, v.sqlsubtype));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // A blob is read whole and returned as text.
        return QVariant(blobText(id));
    }
    default:
        return QVariant();
    }
}

QString Statement::blobText(const ISC_QUAD &idIn) const
{
    ISC_QUAD id = idIn;
    isc_blob_handle blob = 0;
    ISC_STATUS_ARRAY st;
    // The transaction handle is needed through a const method, hence the cast.
    isc_open_blob2(st, m_tr.connection().handle(), const_cast<Transaction &>(m_tr).handle(), &blob, &id, 0, nullptr);
    check(st);
    QByteArray bytes;
    char seg[4096];
    unsigned short got = 0;
    for (;;) {
        const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof seg, seg);
        // isc_segment means the buffer took only part of a longer segment; that part is kept and
        // reading goes on. Any other status ends the loop, end of blob included.
        if (rc == 0 || st[1] == isc_segment) {
            bytes.append(seg, got);
            continue;
        }
        break;
    }
    isc_close_blob(st, &blob);
    // The bytes are decoded as UTF-8 whatever the blob's subtype.
    return QString::fromUtf8(bytes);
}

// ---------------------------------------------------------------- helpers

void executeSql(Transaction &tr, const QString &sql, const QVariantMap &params)
{
    // A one-off statement, freed when it goes out of scope; parameters are set by name and no rows
    // are read.
    Statement s(tr);
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParameter(it.key(), it.value());
    s.execute();
}

Savepoint::Savepoint(Transaction &tr, const QString &name) : m_tr(tr), m_name(name)
{
    // A savepoint needs an open transaction, so one is started first.
    m_tr.startIfInactive();
    executeSql(m_tr, QStringLiteral("savepoint ") + m_name);
}

Savepoint::~Savepoint()
{
    try {
        // A savepoint neither released nor rolled back is undone here; an error because the
        // transaction has ended is swallowed.
        rollback();
    } catch (const Error &) {
        // the transaction already ended: there is nothing left to undo
    }
}

void Savepoint::release()
{
    if (!m_open)
        return;
    // Marked closed before trying, so a failed release is never followed by a rollback from the
    // destructor.
    m_open = false;
    try {
        if (m_tr.active())
            executeSql(m_tr, QStringLiteral("release savepoint ") + m_name);
    } catch (const Error &) {
        // a commit in between already made the step durable and let the point go
    }
}

void Savepoint::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    // Once closed or released this does nothing; with no active transaction there is nothing to
    // send.
    if (m_tr.active())
        executeSql(m_tr, QStringLiteral("rollback to savepoint ") + m_name);
}

namespace {

// Name of the file that marks a home folder made by keepEachFileToOneProcess; it holds the system
// home's path.
const char *const OwnHomeMark = "tallyvo-engine-home";

// The engine's home the system installed (its configuration, messages, plugins): FIREBIRD
// when it names one, else where the distribution puts it.
QString systemEngineHome()
{
    const QString set = qEnvironmentVariable("FIREBIRD");
    // FIREBIRD is honoured only when it holds a firebird.conf; otherwise the listed folders are
    // tried in turn, and an empty result means none was found.
    if (!set.isEmpty() && QFileInfo::exists(set + QStringLiteral("/firebird.conf")))
        return set;
    for (const char *home : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                             "/usr/lib/firebird/3.0", "/opt/firebird"})
        if (QFileInfo::exists(QString::fromLatin1(home) + QStringLiteral("/firebird.conf")))
            return QString::fromLatin1(home);
    return {};
}

// The embedded engine runs in Super mode whatever the system's firebird.conf says: in that
// mode it holds the database file for its one process, so that two processes (two accounts,
// each with its own lock folder) never write one file unawares; Classic or SuperClassic in
// the system file would let them. The engine is given a home of the account's own that is
// the system's in everything but that one setting.
void keepEachFileToOneProcess(const QString &base)
{
    const QString current = qEnvironmentVariable("FIREBIRD");
    // A home already carrying the mark, typically inherited through the environment, is used as it
    // is.
    if (!current.isEmpty() && QFileInfo::exists(current + QLatin1Char('/') + QLatin1String(OwnHomeMark)))
        return; // made by the program that started this one
    const QString system = systemEngineHome();
    if (system.isEmpty())
        return;
    // The folder's name carries the first 8 hex digits of an MD5 of the system home's path, so
    // each system home gets its own copy.
    const QString home = base + QStringLiteral("/tallyvo-firebird-home-")
                         + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(system), QCryptographicHash::Md5).toHex().left(8));
    if (!QDir().mkpath(home))
        return;
    for (const QFileInfo &entry : QDir(system).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf"))
            continue;
        const QString link = home + QLatin1Char('/') + entry.fileName();
        // A link already present, even one pointing nowhere, is left as it is.
        if (!QFileInfo(link).isSymLink() && !QFileInfo::exists(link))
            QFile::link(entry.absoluteFilePath(), link);
    }
    QFile systemConf(system + QStringLiteral("/firebird.conf"));
    if (!systemConf.open(QIODevice::ReadOnly))
        return;
    QString conf = QString::fromUtf8(systemConf.readAll());
    static const QRegularExpression mode(QStringLiteral("^(\\s*ServerMode\\s*=)"), QRegularExpression::MultilineOption);
    // Every ServerMode line is commented out by prefixing '#', and one ServerMode = Super is
    // appended at the end.
    conf.replace(mode, QStringLiteral("#\\1"));
    conf += QStringLiteral("\n# the program's own engine: one process a file\nServerMode = Super\n");
    // written only when the system's file changed: every start of every process reads it
    const auto writeIfChanged = [](const QString &path, const QByteArray &bytes) {
        QFile now(path);
        if (now.open(QIODevice::ReadOnly) && now.readAll() == bytes)
            return true;
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    // FIREBIRD is changed only after both files are in place; any failure before leaves the
    // environment as it was.
    if (!writeIfChanged(home + QStringLiteral("/firebird.conf"), conf.toUtf8())
        || !writeIfChanged(home + QLatin1Char('/') + QLatin1String(OwnHomeMark), QFile::encodeName(system) + '\n'))
        return;
    // Affects this process and every process it starts afterwards.
    qputenv("FIREBIRD", QFile::encodeName(home));
}

} // namespace

QString useOwnLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR when it is a writable folder, otherwise ~/.cache.
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable()
                             ? runtime
                             : QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(base);
    keepEachFileToOneProcess(base);
    // A lock folder already set in the environment is kept; the engine home above is still
    // arranged.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return {};
    const QString folder = base + QStringLiteral("/tallyvo-firebird");
    // Returns empty text on success and the message to show on failure.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return QStringLiteral("ПАПКУ %1 ДЛЯ СЛУЖЕБНЫХ ФАЙЛОВ БАЗЫ ДАННЫХ НЕ УДАЛОСЬ СОЗДАТЬ ИЛИ ОНА ЗАКРЫТА ДЛЯ ЗАПИСИ. "
                              "ПРОВЕРЬТЕ ПРАВА НА ПАПКУ %2 (ОНА ДОЛЖНА ПРИНАДЛЕЖАТЬ ВАШЕЙ УЧЕТНОЙ ЗАПИСИ).")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(base));
    // The folder is made readable, writable and enterable by its owner only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    return {};
}

bool onServer(const QString &path)
{
    // A colon after at least two characters in a path not starting with '/' means host:path:
    // "srv:/db/a.fdb" is on a server, "C:\a.fdb" and "/data/a:b" are not.
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon > 1 && !path.startsWith(QLatin1Char('/'));
}

namespace {

// "host:/path" runs the service on that host; a local path on the embedded engine.
std::pair<QByteArray, QByteArray> serviceAndPath(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    if (onServer(database))
        return {(database.left(colon) + QStringLiteral(":service_mgr")).toUtf8(), database.mid(colon + 1).toUtf8()};
    return {QByteArrayLiteral("service_mgr"), database.toUtf8()};
}

void appendString2(QByteArray &spb, char tag, const QByteArray &value)
{
    // Tag, two-byte length, low byte first, then the bytes.
    spb.append(tag);
    spb.append(char(value.size() & 0xFF));
    spb.append(char((value.size() >> 8) & 0xFF));
    spb.append(value);
}

void appendInt4(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    // Tag and the value in four bytes, low byte first.
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xFF));
}

// Starts a service action and reads its output to the end; the engine's error, if any,
// is thrown as it reports it.
void runService(const QByteArray &service, const QString &user, const QString &password, const QByteArray &request,
                const std::function<void(const QString &)> &progress,
                const std::function<void(const char *, int)> &data = {})
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    spb.append(dpbString(isc_spb_user_name, user.toUtf8()));
    spb.append(dpbString(isc_spb_password, password.toUtf8()));
    ISC_STATUS_ARRAY st;
    isc_svc_handle svc = 0;
    isc_service_attach(st, 0, service.constData(), &svc, static_cast<unsigned short>(spb.size()), spb.constData());
    check(st);
    isc_service_start(st, &svc, nullptr, static_cast<unsigned short>(request.size()), request.constData());
    // If the action cannot start, the service handle is let go before throwing.
    if (st[0] == 1 && st[1]) {
        ISC_STATUS_ARRAY ignored;
        isc_service_detach(ignored, &svc);
        check(st);
    }
    // the output is read in large pieces to its end; each line goes to progress
    const char query[] = {isc_info_svc_to_eof};
    // One byte of the buffer is kept back from the query's room.
    std::vector<char> buffer(64 * 1024);
    QByteArray pending;
    for (;;) {
        isc_service_query(st, &svc, nullptr, 0, nullptr, sizeof query, query, static_cast<unsigned short>(buffer.size() - 1),
                          buffer.data());
        if (st[0] == 1 && st[1]) {
            ISC_STATUS_ARRAY ignored;
            isc_service_detach(ignored, &svc);
            check(st);
        }
        const char *p = buffer.data();
        // An answer not starting with the requested item ends the reading.
        if (*p != isc_info_svc_to_eof)
            break;
        ++p;
        // A two-byte length follows the item, then that many bytes of output.
        const unsigned short len = static_cast<unsigned short>(isc_vax_integer(p, 2));
        p += 2;
        if (data) {
            // the output is the backup itself, not lines
            if (len > 0)
                data(p, len);
            // An empty piece not marked truncated means the output has ended.
            if (len == 0 && p[len] != isc_info_truncated)
                break;
            continue;
        }
        // pending carries a line cut off by one query on to the next.
        pending.append(p, len);
        int nl;
        while ((nl = int(pending.indexOf('\n'))) >= 0) {
            if (progress)
                progress(QString::fromUtf8(pending.left(nl)));
            pending.remove(0, nl + 1);
        }
        const char after = p[len];
        if (len == 0 && after != isc_info_truncated)
            break;
    }
    // A last line without a closing newline is still passed on.
    if (progress && !pending.isEmpty())
        progress(QString::fromUtf8(pending));
    isc_service_detach(st, &svc);
}

} // namespace

void backupDatabase(const QString &database, const QString &backupFile, const QString &user, const QString &password,
                    const std::function<void(const QString &)> &progress)
{
    const auto [service, path] = serviceAndPath(database);
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    appendString2(request, isc_spb_dbname, path);
    // On the local engine the service writes the file itself and its verbose lines go to progress.
    if (!onServer(database)) {
        appendString2(request, isc_spb_bkp_file, backupFile.toUtf8());
        request.append(char(isc_spb_verbose));
        runService(service, user, password, request, progress);
        return;
    }
    // A server streams the backup to this workstation, which writes the file: the server,
    // running as its own user on its own disk, never sees the workstation's path.
    appendString2(request, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
    QFile out(backupFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(backupFile), fileProblem(out, backupFile)));
    qint64 written = 0;
    runService(service, user, password, request, {}, [&](const char *data, int size) {
        if (out.write(data, size) != size)
            throw Error(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(backupFile), fileProblem(out, backupFile)));
        written += size;
        // Progress is told each time the total crosses a multiple of 4 MiB: going from 4,190,000
        // to 4,200,000 bytes crosses 4,194,304 and reports "4 MB".
        if (progress && written / (4 << 20) != (written - size) / (4 << 20))
            progress(QStringLiteral("%1 MB").arg(written >> 20));
    });
    // Data left in the buffer or refused by close makes the backup fail even after every write
    // succeeded.
    if (!out.flush() || (out.close(), out.error() != QFileDevice::NoError))
        throw Error(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(backupFile), fileProblem(out, backupFile)));
}

void restoreDatabase(const QString &backupFile, const QString &database, const QString &user, const QString &password,
                     const std::function<void(const QString &)> &progress, bool forCheck)
{
    const auto [service, path] = serviceAndPath(database);
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    appendString2(request, isc_spb_bkp_file, backupFile.toUtf8());
    appendString2(request, isc_spb_dbname, path);
    // Restores with the create option; forCheck adds deactivation of indexes, so they are not
    // built during the restore.
    appendInt4(request, isc_spb_options, isc_spb_res_create | (forCheck ? isc_spb_res_deactivate_idx : 0));
    request.append(char(isc_spb_verbose));
    runService(service, user, password, request, progress);
}

// Only the date and clock fields are used; the QDateTime's time zone plays no part.
ISC_TIMESTAMP toTimestamp(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    struct tm tmv {};
    tmv.tm_year = d.year() - 1900;
    tmv.tm_mon = d.month() - 1;
    tmv.tm_mday = d.day();
    tmv.tm_hour = t.hour();
    tmv.tm_min = t.minute();
    tmv.tm_sec = t.second();
    ISC_TIMESTAMP ts;
    isc_encode_timestamp(&tmv, &ts);
    // The time unit is a ten-thousandth of a second, so 250 ms adds 2500.
    ts.timestamp_time += ISC_TIME(t.msec() * 10);
    return ts;
}

QDateTime fromTimestamp(const ISC_TIMESTAMP &tsIn)
{
    ISC_TIMESTAMP ts = tsIn;
    struct tm tmv {};
    isc_decode_timestamp(&ts, &tmv);
    // The remainder below a second, in ten-thousandths, becomes milliseconds: 2500 gives 250.
    const int msec = int((ts.timestamp_time % 10000) / 10);
    // Marked UTC so that no zone conversion changes the stored clock time.
    return QDateTime(QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday),
                     QTime(tmv.tm_hour, tmv.tm_min, tmv.tm_sec, msec), Qt::UTC);
}

} // namespace fb
