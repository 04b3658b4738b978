/*
 * Keeps the rows of one select in memory for grids and forms, read lazily through a prepared
 * statement, with a current row and a Browse, Edit or Insert state. Changes go back through
 * insert, update and delete statements built from the table's columns and keyed by KOD. An update
 * writes only the columns that were touched, after it locks the row and checks that nobody else
 * changed them. A list read past 1024 rows keeps only the keys of the rest, and a page of full
 * rows is read around any such row when it is looked at. A master dataset reopens its detail
 * whenever the master's KOD changes. The shared transaction's end closes every open dataset after
 * its pending change is saved.
 */
#include "data/Dataset.h"

#include "data/Schema.h"

#include <QSet>

#include <cmath>

namespace {

// Opening reads one row. Views then read more through fetchMore, and navigation reads more through
// fetchRows.
constexpr int InitialFetch = 1;
// Past this many rows read, a list that is run to its end keeps only the keys of the rest.
constexpr int StandInAfter = 1024;
// Rows read by key at a time when a stand-in is first looked at.
constexpr int PageSize = 128;
// Past this many rows read (a screenful), a record not among them is located far (see
// DatasetFar) in a list that allows it.
constexpr int FarAfter = 64;

// Counts both an invalid QVariant and a valid null one as NULL. Every null test in this file goes
// through here.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Blob counts as text, so it gets the length check, case-insensitive locate and trailing-blank
// comparison too.
bool isTextType(fb::Type t)
{
    return t == fb::Type::Text || t == fb::Type::Char || t == fb::Type::Blob;
}

} // namespace

// ---------------------------------------------------------------- Record

QVariant Record::value(const QString &field) const
{
    // An unknown field, or an index past the end of a short row, gives an invalid QVariant instead
    // of failing.
    const int i = m_ds.fieldIndex(field);
    return i >= 0 && i < m_row.size() ? m_row[i] : QVariant();
}

bool Record::isNull(const QString &field) const
{
    return isNullValue(value(field));
}

void Record::set(const QString &field, const QVariant &v)
{
    // Coerces through the dataset's field type, so a calculator stores values in the same form as
    // edited ones. An unknown field is ignored.
    const int i = m_ds.fieldIndex(field);
    if (i >= 0 && i < m_row.size())
        m_row[i] = m_ds.coerce(i, v);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(const QString &name, fb::Transaction &tr, QObject *parent)
    : QObject(parent), m_name(name), m_tr(tr)
{
    setObjectName(name);
    // The handle is kept so the destructor can detach the listener. After that the transaction
    // never calls into a destroyed dataset.
    m_trListener = m_tr.addEndListener([this] { transactionEnding(); });
}

Dataset::~Dataset()
{
    m_tr.removeEndListener(m_trListener);
}

void Dataset::fail(const QString &message) const
{
    throw fb::Error(m_name + QStringLiteral(": ") + message);
}

void Dataset::setTable(const schema::TableDef &table)
{
    // The field list defaults to every table column. The insert, update, refresh and page
    // statements are all built from m_tableColumns. Only lengths above zero are recorded, for
    // checkLengths and setCopied; other columns get no length check.
    m_table = table.name;
    m_tableColumns = table.columnNames();
    m_fieldNames = m_tableColumns;
    for (const auto &c : table.columns)
        if (c.length > 0)
            m_fieldLength.insert(c.name, c.length);
}

void Dataset::setFieldNames(const QStringList &names)
{
    // Stored in upper case because bindFields and fieldIndex look names up in upper case. This
    // replaces the table's default list; an empty list means every column of the select.
    m_fieldNames.clear();
    for (const auto &n : names)
        m_fieldNames << n.toUpper();
}

void Dataset::setFieldLength(const QString &name, int chars)
{
    m_fieldLength.insert(name.toUpper(), chars);
}

void Dataset::setSql(const QString &sql)
{
    // Identical text changes nothing, so the prepared select and the far statements survive.
    if (sql == m_sql)
        return;
    m_sql = sql;
    // A statement with an open cursor is kept, so new text takes effect only once the statement is
    // dropped. That is why replaceSql closes first.
    if (m_select && !m_select->cursorOpen())
        m_select.reset();
    if (!m_far && !m_learn)
        m_farPrepared.clear(); // the far statements were those of the list as it was
}

void Dataset::replaceSql(const QString &sql)
{
    // Closing first lets setSql drop the prepared statement. Clearing m_sql stops setSql from
    // skipping identical text, so the statement is always prepared again and the list read anew.
    close();
    m_sql.clear();
    setSql(sql);
    open();
}

void Dataset::setMaster(Dataset *master)
{
    // Breaks the connections to the old master, so it no longer reopens this dataset.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (master) {
        // Three triggers follow: the master's current row moves, the master is reread, or the
        // master's current row changes in place. masterMoved itself ignores any of them that
        // leaves the KOD as it was.
        connect(master, &Dataset::currentChanged, this, [this] { masterMoved(); });
        connect(master, &Dataset::reset, this, [this] { masterMoved(); });
        connect(master, &Dataset::rowChanged, this, [this](int row) {
            if (row == m_master->recNo())
                masterMoved();
        });
    }
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // Stored under the upper-case name. open binds it to the select parameter of that name.
    m_params.insert(name.toUpper(), value);
}

void Dataset::setDeclaredDefault(const QString &field, const QVariant &value)
{
    // post applies these only to an inserted row, and only to fields still NULL at that point.
    // Values from onNewRecord or the user always win.
    m_defaults.insert(field.toUpper(), value);
}

void Dataset::addFieldRule(const QStringList &fields, Handler rule)
{
    QStringList up;
    for (const auto &f : fields)
        up << f.toUpper();
    // The rule runs after setValueAt sets any of its fields. The names are upper-cased to match
    // Field::name.
    m_rules.emplace_back(up, std::move(rule));
}

void Dataset::addCalculatedField(const QString &name, fb::Type type)
{
    // Takes effect at the next bindFields, that is the next open, which appends it after the
    // select's fields.
    m_calcDefs.emplace_back(name, type);
}

// ---------------------------------------------------------------- update statements

QString Dataset::insertSql() const
{
    // Every table column becomes a parameter of its own name, and bindRow fills them. For example,
    // a table T with KOD and NAME gives insert into T (KOD, NAME) values (:KOD, :NAME).
    QStringList params;
    for (const auto &c : m_tableColumns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(m_table, m_tableColumns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString Dataset::modifySql() const
{
    return modifySql(m_tableColumns);
}

// The row is found by :OLD_KOD, the key as it was read, so an edited KOD still updates the right
// row. For example, columns NAME and SUMMA give update T set NAME = :NAME, SUMMA = :SUMMA where
// KOD = :OLD_KOD.
QString Dataset::modifySql(const QStringList &columns) const
{
    QStringList sets;
    for (const auto &c : columns)
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update %1 set %2 where KOD = :OLD_KOD").arg(m_table, sets.join(QStringLiteral(", ")));
}

QString Dataset::deleteSql() const
{
    return QStringLiteral("delete from %1 where KOD = :OLD_KOD").arg(m_table);
}

QString Dataset::refreshSql() const
{
    return QStringLiteral("select %1 from %2 where KOD = :KOD").arg(m_tableColumns.join(QStringLiteral(", ")), m_table);
}

void Dataset::ensureUpdateStatement(std::unique_ptr<fb::Statement> &stmt, const QString &sql)
{
    // The statement is prepared once and cached. The pointer is stored only after prepare
    // succeeds, so a failed prepare leaves it empty and the next call tries again.
    if (!stmt) {
        auto s = std::make_unique<fb::Statement>(m_tr);
        s->prepare(sql);
        stmt = std::move(s);
    }
}

void Dataset::bindRow(fb::Statement &stmt, const Row &row, const QVariant &oldKod)
{
    // A table column that is not among the fields gets NULL. OLD_KOD is passed separately because
    // the row's own KOD may have been edited.
    stmt.clearParameters();
    for (const auto &c : m_tableColumns) {
        const int i = fieldIndex(c);
        stmt.setParameter(c, i >= 0 && i < row.size() ? row[i] : QVariant());
    }
    stmt.setParameter(QStringLiteral("OLD_KOD"), oldKod);
}

// ---------------------------------------------------------------- open and close

void Dataset::open()
{
    if (isOpen())
        return;
    // An empty statement fails before any transaction is started.
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("SQL statement is empty"));
    m_tr.startIfInactive();
    try {
        // The prepared select is reused from one open to the next and dropped only by setSql,
        // unprepare or a failed open.
        if (!m_select) {
            auto s = std::make_unique<fb::Statement>(m_tr);
            s->prepare(orderedSql());
            m_select = std::move(s);
        }
        // Bound on every open, so the field list always follows the columns the statement now
        // returns.
        bindFields(*m_select);
    } catch (...) {
        // a failed open must not keep a statement prepared on an older layout
        m_select.reset();
        throw;
    }
    m_select->clearParameters();
    // The master's key is captured here. selectParameter binds it, and masterMoved compares
    // against it to decide whether to reopen.
    m_boundMasterKod = m_master && m_master->isOpen() ? m_master->value(QStringLiteral("KOD")) : QVariant();
    for (const auto &p : m_select->parameterNames())
        m_select->setParameter(p, selectParameter(p));
    forgetFar();
    m_select->execute();
    // Nothing is cleared before execute succeeds, so a failing execute leaves the old rows and
    // state on screen.
    emit aboutToReset();
    m_rows.clear();
    m_allFetched = false;
    m_cur = -1;
    m_state = State::Browse;
    m_modified = false;
    fetchRows(InitialFetch);
    // The first row becomes current when there is one. bof is set, and eof only when the list is
    // empty.
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    if (m_cur >= 0)
        calcRow(m_rows[0]);
    // The order is reset, then stateChanged, then currentChanged, so views rebuild before they
    // follow the current row.
    emit reset();
    emit stateChanged();
    emit currentChanged(m_cur);
}

QVariant Dataset::selectParameter(const QString &name) const
{
    // A detail's :KOD is the master's key as captured at open, passed through m_masterKeyMap when
    // one is set. Any other parameter comes from setParam, and an unset one binds an invalid
    // QVariant.
    if (m_master && name == QLatin1String("KOD"))
        return m_masterKeyMap ? m_masterKeyMap(m_boundMasterKod) : m_boundMasterKod;
    return m_params.value(name);
}

void Dataset::bindFields(const fb::Statement &stmt)
{
    // Only the first column of a given name is kept, so a select that repeats a column name binds
    // fields to its first occurrence.
    const auto &cols = stmt.columns();
    QHash<QString, int> byName;
    for (int i = 0; i < int(cols.size()); ++i)
        if (!byName.contains(cols[i].name))
            byName.insert(cols[i].name, i);
    std::vector<Field> fields;
    // With no declared names, every column of the select becomes a field, in select order.
    const QStringList names = m_fieldNames.isEmpty() ? [&] {
        QStringList all;
        for (const auto &c : cols)
            all << c.name;
        return all;
    }() : m_fieldNames;
    for (const auto &n : names) {
        const auto it = byName.find(n.toUpper());
        // A declared field missing from the select fails the open with the dataset's name in the
        // message.
        if (it == byName.end())
            fail(QStringLiteral("Field '%1' not found").arg(n));
        Field f;
        f.name = n.toUpper();
        f.column = it.value();
        f.type = cols[it.value()].type;
        // A length declared through setTable or setFieldLength overrides the length the statement
        // reports.
        f.charLength = m_fieldLength.value(f.name, cols[it.value()].charLength);
        fields.push_back(f);
    }
    // Calculated fields come after the real ones and have no column. Only the calculator and
    // setValueAt fill them.
    for (const auto &c : m_calcDefs) {
        Field f;
        f.name = c.first;
        f.type = c.second;
        f.calculated = true;
        fields.push_back(f);
    }
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    emit aboutToReset();
    // Only the cursor is closed. The prepared statement stays for the next open.
    if (m_select)
        m_select->closeCursor();
    forgetFar();
    m_rows.clear();
    // With m_allFetched set, fetchRows reads nothing from a closed dataset. m_changed is cleared
    // without posting, which is why transactionEnding saves pending changes first.
    m_allFetched = true;
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_changed.clear();
    m_state = State::Inactive;
    emit reset();
    emit stateChanged();
    emit currentChanged(-1);
}

void Dataset::unprepare()
{
    // Every prepared statement is dropped, so the next open and the next write prepare them anew,
    // for example against a changed table layout.
    close();
    forgetFar();
    m_farPrepared.clear();
    m_select.reset();
    m_insertStmt.reset();
    m_modifyStmts.clear();
    m_deleteStmt.reset();
    m_refreshStmt.reset();
    m_genStmt.reset();
    m_pageStmt.reset();
    m_keyedIndexes.reset();
}

// Called whenever the shared transaction commits or rolls back. A modified row is posted, an
// untouched edit is cancelled, and then the dataset closes.
void Dataset::transactionEnding()
{
    if (!isOpen())
        return;
    // Ending the transaction closes the dataset; a pending change is saved first.
    checkBrowseMode();
    close();
}

// Reads up to count rows through forward() and returns true when at least one was appended. A
// count of zero or less reads nothing and returns false.
bool Dataset::fetchRows(int count)
{
    if (m_allFetched || !forward())
        return false;
    std::vector<Row> got;
    got.reserve(std::max(count, 0));
    while (int(got.size()) < count) {
        if (!forward()->fetch()) {
            // When a far cursor runs dry, the next statement queued in m_farNext takes over and
            // reading goes on.
            if (m_far && !m_farNext.isEmpty()) {
                m_far = runFar(m_farNext.takeFirst());
                continue;
            }
            m_allFetched = true;
            break;
        }
        // past a far-located record the list goes on by keys, read whole when looked at
        got.push_back(m_far ? Row{m_far->value(0)} : readRow(*forward()));
    }
    if (got.empty())
        return false;
    // The append range is inclusive. For example, with 3 rows held and 2 read, aboutToAppend(3, 4)
    // is emitted.
    const int first = int(m_rows.size());
    emit aboutToAppend(first, first + int(got.size()) - 1);
    for (auto &r : got)
        m_rows.push_back(std::move(r));
    emit appended();
    return true;
}

void Dataset::fetchAll()
{
    learnRowsBefore();
    while (!m_allFetched) {
        // Once 1024 rows are held, the keys of the rest are read in one pass. When that pass
        // fails, m_allFetched stays false and reading goes on in batches of 256. For example, open
        // reads 1 row and four batches bring 1025; the remaining rows then come as keys only.
        if (int(m_rows.size()) >= StandInAfter && canStandIn()) {
            readKeysOfTheRest();
            if (m_allFetched)
                return;
        }
        if (!fetchRows(256))
            return;
    }
}

bool Dataset::canStandIn() const
{
    return editable() && m_select && m_fields.size() > 1 && fieldIndex(QStringLiteral("KOD")) >= 0;
}

void Dataset::readKeysOfTheRest()
{
    if (m_allFetched || !canStandIn())
        return;
    // KOD values are compared as 64-bit integers.
    QSet<qlonglong> known;
    known.reserve(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        known.insert(keyAt(i).toLongLong());
    std::vector<Row> rest;
    try {
        fb::Statement keys(m_tr);
        // The list's own ordered statement, wrapped as a derived table returning only KOD, keeps
        // the same order and parameters.
        keys.prepare(QStringLiteral("select KOD from (") + orderedSql() + QStringLiteral("\n)"));
        for (const auto &p : keys.parameterNames())
            keys.setParameter(p, selectParameter(p));
        keys.execute();
        while (keys.fetch()) {
            const QVariant kod = keys.value(0);
            if (known.contains(kod.toLongLong()))
                continue; // read already, or a row this list has just saved
            Row standIn(1);
            standIn[0] = kod;
            rest.push_back(std::move(standIn));
        }
        keys.closeCursor();
    } catch (const fb::Error &) {
        return; // a statement that cannot be read by keys is read row by row
    }
    // Only after the keys were read does the row cursor close and the whole list count as read.
    m_select->closeCursor();
    forgetFar();
    m_allFetched = true;
    if (rest.empty())
        return;
    const int first = int(m_rows.size());
    emit aboutToAppend(first, first + int(rest.size()) - 1);
    m_rows.reserve(m_rows.size() + rest.size());
    for (auto &r : rest)
        m_rows.push_back(std::move(r));
    emit appended();
}

QVariant Dataset::keyAt(int row) const
{
    const Row &r = m_rows[row];
    return isStandIn(r) ? r.value(0) : r.value(fieldIndex(QStringLiteral("KOD")));
}

Row &Dataset::rowAt(int row) const
{
    if (isStandIn(m_rows[row]))
        readStandInsAround(row);
    return m_rows[row];
}

void Dataset::readStandInsAround(int row) const
{
    const int from = std::max(0, row - PageSize / 4);
    const int to = std::min(int(m_rows.size()), from + PageSize);
    std::vector<int> wanted;
    for (int i = from; i < to; ++i)
        if (isStandIn(m_rows[i]))
            wanted.push_back(i);
    // The statement with 128 key placeholders is prepared once. Placeholders left unused are bound
    // NULL, and an IN test never matches NULL.
    if (!m_pageStmt) {
        QStringList keys;
        for (int k = 0; k < PageSize; ++k)
            keys << QStringLiteral(":K%1").arg(k);
        auto s = std::make_unique<fb::Statement>(m_tr);
        s->prepare(QStringLiteral("select %1 from %2 where KOD in (%3)")
                       .arg(m_tableColumns.join(QStringLiteral(", ")), m_table, keys.join(QStringLiteral(", "))));
        m_pageStmt = std::move(s);
    }
    m_pageStmt->clearParameters();
    for (int k = 0; k < PageSize; ++k)
        m_pageStmt->setParameter(QStringLiteral("K%1").arg(k), k < int(wanted.size()) ? m_rows[wanted[k]].value(0) : QVariant());
    m_tr.startIfInactive();
    m_pageStmt->execute();
    const int nFields = int(m_fields.size());
    const int kodIdx = fieldIndex(QStringLiteral("KOD"));
    std::vector<int> target;
    // Maps each table column to its field index. Fields that are not table columns, from a join
    // for example, stay NULL in rows read this way.
    for (const auto &c : m_tableColumns)
        target.push_back(fieldIndex(c));
    QHash<qlonglong, Row> read;
    while (m_pageStmt->fetch()) {
        Row r(nFields);
        for (int c = 0; c < int(target.size()); ++c)
            if (target[c] >= 0)
                r[target[c]] = m_pageStmt->value(c);
        // Results are collected by key, since the database returns them in no particular order.
        read.insert(r[kodIdx].toLongLong(), std::move(r));
    }
    m_pageStmt->closeCursor();
    for (int i : wanted) {
        const QVariant kod = m_rows[i].value(0);
        Row r = read.value(kod.toLongLong());
        if (r.size() != nFields) {
            // deleted since the keys were read: the row keeps its key and nothing else
            r = Row(nFields);
            r[kodIdx] = kod;
        }
        calcRow(r);
        m_rows[i] = std::move(r);
    }
}

void Dataset::fetchMore(int count)
{
    fetchRows(count);
}

// ---------------------------------------------------------------- navigation

bool Dataset::isEmpty()
{
    // When no row is held yet, one is read, so a list with unread rows is not reported empty.
    if (m_rows.empty() && !m_allFetched)
        fetchRows(1);
    return m_rows.empty();
}

void Dataset::moveTo(int row)
{
    // Does nothing when the row is already current. cancel and remove set m_cur to -2 so that the
    // signal is still emitted.
    if (row == m_cur)
        return;
    m_cur = row;
    if (m_cur >= 0 && m_cur < int(m_rows.size()))
        calcRow(rowAt(m_cur));
    emit currentChanged(m_cur);
}

void Dataset::first()
{
    if (!isOpen())
        return;
    // A pending edit is posted when modified, and dropped otherwise, before the move.
    checkBrowseMode();
    if (m_gap) {
        // the list is read from its start again, as when it opens
        close();
        open();
    }
    moveTo(isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    // m_eof is set even on an empty list, where bof is set too.
    if (!isOpen())
        return;
    checkBrowseMode();
    // a long list shows its end at once, read backwards
    if (m_allFetched || !lastFar())
        fetchAll();
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    if (!isOpen())
        return;
    checkBrowseMode();
    // The next row is one already held or one read now. At the end eof is set and the current row
    // stays.
    if (m_cur + 1 < int(m_rows.size()) || fetchRows(1)) {
        moveTo(m_cur + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void Dataset::prior()
{
    if (!isOpen())
        return;
    checkBrowseMode();
    if (m_cur == 0 && m_gap)
        learnRowsBefore();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = false;
}

void Dataset::setRecNo(int row)
{
    if (!isOpen() || row < 0)
        return;
    // Reads in batches of at least 64 until the row exists. For example, with 10 rows held, asking
    // for row 200 reads 191 at once. A row past the end of the list leaves the position unchanged.
    while (row >= int(m_rows.size()) && fetchRows(std::max(64, row + 1 - int(m_rows.size())))) {
    }
    if (row >= int(m_rows.size()))
        return;
    if (row != m_cur)
        checkBrowseMode();
    // the row index may have shifted when a cancelled insert was removed
    if (row >= int(m_rows.size()))
        row = int(m_rows.size()) - 1;
    moveTo(row);
    m_bof = m_eof = false;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive, bool partial)
{
    if (!isOpen())
        return false;
    const int fi = fieldIndex(fieldName);
    if (fi < 0)
        fail(QStringLiteral("Field '%1' not found").arg(fieldName));
    checkBrowseMode();
    // The sought value is coerced to the field's type, so text such as a date typed as dd.MM.yyyy
    // compares like a stored one.
    const QVariant want = isNullValue(value) ? QVariant() : coerce(fi, value);
    const bool text = isTextType(m_fields[fi].type);
    auto matches = [&](const QVariant &have) {
        // NULL matches only NULL. Text compares whole or by prefix, with the case flag. Dates
        // compare as date-times, and everything else as double.
        if (isNullValue(want) || isNullValue(have))
            return isNullValue(want) && isNullValue(have);
        if (text) {
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString h = have.toString(), w = want.toString();
            return partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
        }
        if (m_fields[fi].type == fb::Type::Date)
            return have.toDateTime() == want.toDateTime();
        return have.toDouble() == want.toDouble();
    };
    const bool byKey = m_fields[fi].name == QLatin1String("KOD");
    for (int i = 0;; ++i) {
        if (i >= int(m_rows.size())) {
            // a record far down a long list is shown with its neighbours without reading
            // every row before it
            if (byKey && !isNullValue(want) && !m_allFetched && (m_gap || int(m_rows.size()) >= FarAfter)) {
                const Far far = locateFar(want);
                if (far != Far::NotTried)
                    return far == Far::Found;
            }
            if (m_gap)
                learnRowsBefore();
            // For example, a key search with 10 rows held and m_farLocate reads 54 more. The next
            // pass, at row 64, can then try far location.
            if (int(m_rows.size()) >= StandInAfter && canStandIn())
                readKeysOfTheRest();
            else if (byKey && m_farLocate)
                fetchRows(std::max(1, FarAfter - int(m_rows.size()))); // the first screenful, then far
            else
                fetchRows(256);
            // Nothing more could be read, so the value is not in the list.
            if (i >= int(m_rows.size()))
                return false;
        }
        if (matches(byKey ? keyAt(i) : rowAt(i)[fi])) {
            moveTo(i);
            m_bof = m_eof = false;
            return true;
        }
    }
}

int Dataset::recordCount()
{
    if (!isOpen())
        return 0;
    // Every row, or at least every key, is read before counting. A closed dataset counts 0.
    fetchAll();
    return int(m_rows.size());
}

// ---------------------------------------------------------------- editing

void Dataset::setState(State s)
{
    // stateChanged is emitted only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::edit()
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (inEditMode())
        return;
    if (!editable())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    // An empty dataset starts a new record instead.
    if (isEmpty()) {
        insert();
        return;
    }
    if (m_cur < 0)
        moveTo(0);
    // m_saved is the row as read. cancel restores it, post takes the key from it, and the conflict
    // check compares against it.
    m_saved = rowAt(m_cur);
    m_changed.clear();
    m_modified = false;
    setState(State::Edit);
}

QVariant Dataset::generatorValue()
{
    if (m_generator.isEmpty())
        return QVariant();
    // In Firebird, gen_id with step 1 increments the generator and returns the new value. A
    // dataset without a generator gets an invalid key and leaves KOD as onNewRecord or the user
    // sets it.
    ensureUpdateStatement(m_genStmt, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(m_generator));
    m_tr.startIfInactive();
    m_genStmt->execute();
    QVariant v;
    if (m_genStmt->fetch())
        v = m_genStmt->value(0);
    m_genStmt->closeCursor();
    return QVariant(int(v.toLongLong()));
}

void Dataset::createRecord(int at)
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!editable())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    // The key is taken now, so a cancelled record leaves a gap in the sequence.
    const QVariant kod = generatorValue();
    // For example, -1 inserts at the top and any position past the end appends.
    at = std::clamp(at, 0, int(m_rows.size()));
    emit aboutToInsertRow(at);
    m_rows.insert(m_rows.begin() + at, Row(int(m_fields.size())));
    emit rowInserted(at);
    m_cur = at;
    m_saved.clear();
    m_changed.clear();
    setState(State::Insert);
    const int kodIdx = fieldIndex(QStringLiteral("KOD"));
    if (kodIdx >= 0 && kod.isValid())
        m_rows[at][kodIdx] = kod;
    // The hook runs with the state already Insert and KOD filled in, so it can read the key and
    // set other values.
    if (m_onNewRecord)
        m_onNewRecord(*this);
    calcRow(m_rows[at]);
    // Cleared after the hook, so values it set do not count as user input. checkBrowseMode then
    // cancels a new record that nobody touched.
    m_modified = false;
    m_eof = m_bof = false;
    emit rowChanged(at);
    emit currentChanged(at);
}

void Dataset::insert()
{
    if (isOpen())
        checkBrowseMode();
    // The new row goes before the current one, or at the top when there is none.
    createRecord(std::max(m_cur, 0));
}

void Dataset::append()
{
    if (isOpen()) {
        checkBrowseMode();
        // Every row is read first, so the new row really is the last.
        fetchAll();
    }
    createRecord(int(m_rows.size()));
}

bool Dataset::fieldChanged(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0 || !inEditMode())
        return false;
    // During an insert any non-null field counts as changed. During an edit only fields set
    // through setValueAt count. Outside editing nothing does.
    if (m_state == State::Insert)
        return !isNullValue(rowAt(m_cur)[i]);
    return m_changed.contains(i);
}

void Dataset::checkLengths(const Row &row) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const Field &f = m_fields[i];
        if (f.calculated || !isTextType(f.type) || f.charLength <= 0)
            continue;
        if (m_state == State::Edit && !m_changed.contains(i))
            continue; // a value the user did not touch is kept as the file has it
        const QString s = row[i].toString();
        // For example, 12 characters in a field of length 10 stop the post with a message naming
        // 12 and 10.
        if (s.size() > f.charLength)
            throw fb::Error(QStringLiteral("ЗНАЧЕНИЕ ПОЛЯ %1 СЛИШКОМ ДЛИННОЕ: %2 СИМВ. ПРИ НАИБОЛЬШЕЙ ДЛИНЕ %3.\n"
                                           "arithmetic exception, numeric overflow, or string truncation\n"
                                           "-string right truncation")
                                .arg(f.name)
                                .arg(s.size())
                                .arg(f.charLength));
    }
}

void Dataset::post()
{
    if (!inEditMode())
        return;
    // Lets bound editors push their text into the row before it is written.
    emit updateRecord();
    Row &row = rowAt(m_cur);
    if (m_state == State::Insert) {
        for (auto it = m_defaults.begin(); it != m_defaults.end(); ++it) {
            const int i = fieldIndex(it.key());
            if (i >= 0 && isNullValue(row[i]))
                row[i] = coerce(i, it.value());
        }
    }
    // Lengths are checked before the transaction is started. Any error before the end of post
    // leaves the state and the typed values as they were, so OK can be pressed again.
    checkLengths(row);
    m_tr.startIfInactive();
    if (m_state == State::Insert) {
        ensureUpdateStatement(m_insertStmt, insertSql());
        bindRow(*m_insertStmt, row, QVariant());
        m_insertStmt->execute();
    } else {
        // Only the columns changed here are written, after checking that nobody else has
        // changed them since they were read: two users never overwrite each other unseen.
        QStringList columns;
        QList<int> fields;
        for (const auto &c : m_tableColumns) {
            const int i = fieldIndex(c);
            if (i >= 0 && m_changed.contains(i)) {
                columns << c;
                fields << i;
            }
        }
        // The key is taken from the row as read, so the update finds the row even when KOD itself
        // was edited.
        const QVariant kod = m_saved.value(fieldIndex(QStringLiteral("KOD")));
        // When no table column changed, nothing is written, but the state still returns to Browse.
        if (!columns.isEmpty()) {
            checkNotChangedElsewhere(columns, fields, kod);
            // One prepared update is kept per set of changed columns, keyed by their names joined
            // with commas, for example NAME,SUMMA.
            std::unique_ptr<fb::Statement> &stmt = m_modifyStmts[columns.join(QLatin1Char(','))];
            ensureUpdateStatement(stmt, modifySql(columns));
            bindRow(*stmt, row, kod);
            try {
                stmt->execute();
            } catch (const fb::Error &e) {
                failOnConflict(e, QStringLiteral("ВАШИ ИЗМЕНЕНИЯ НЕ ЗАПИСАНЫ И ОСТАЛИСЬ В ОКНЕ: ПОДОЖДИТЕ, ПОКА ОН "
                                                 "СОХРАНИТ СВОИ, И НАЖМИТЕ ОК ЕЩЕ РАЗ."));
            }
        }
    }
    m_saved.clear();
    m_changed.clear();
    m_modified = false;
    setState(State::Browse);
    emit rowChanged(m_cur);
    emit posted();
}

namespace {

// Whether two values of a field are the same stored value: numbers to the precision a
// column keeps, text without the padding of fixed-length columns.
bool sameStoredValue(fb::Type type, const QVariant &a, const QVariant &b)
{
    // Empty text counts as NULL, so clearing a text field is not reported as a difference.
    const bool na = isNullValue(a) || (isTextType(type) && a.toString().isEmpty());
    const bool nb = isNullValue(b) || (isTextType(type) && b.toString().isEmpty());
    if (na || nb)
        return na == nb;
    switch (type) {
    case fb::Type::Integer:
    case fb::Type::SmallInt:
    case fb::Type::BigInt:
    case fb::Type::Float:
    case fb::Type::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // The tolerance is relative, with a floor of 1. For example, 0.5 and 0.5000005 are equal,
        // since their difference of 5e-7 is within 1e-6.
        return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    case fb::Type::Date:
        return a.toDateTime() == b.toDateTime();
    default: {
        QString x = a.toString(), y = b.toString();
        // Trailing blanks are dropped, because fixed-length columns come back padded.
        while (x.endsWith(QLatin1Char(' ')))
            x.chop(1);
        while (y.endsWith(QLatin1Char(' ')))
            y.chop(1);
        return x == y;
    }
    }
}

QString shownValue(const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    // Dates show as dd.MM.yyyy. Other values have their whitespace collapsed, and anything over 60
    // characters is cut to 57 plus "...".
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    QString t = v.toString().simplified();
    if (t.size() > 60)
        t = t.left(57) + QStringLiteral("...");
    return t;
}

} // namespace

QString Dataset::recordTitle() const
{
    const Row *row = currentRowPtr();
    auto field = [&](const char *name) {
        const int i = fieldIndex(QString::fromLatin1(name));
        // While editing, values come from m_saved, so the message names the record as stored
        // rather than the unsaved input.
        return row && i >= 0 ? shownValue(m_saved.isEmpty() ? (*row)[i] : m_saved.value(i)) : QString();
    };
    if (m_table == QLatin1String("DOCS"))
        return QStringLiteral("СДЕЛКУ «%1» (СЧЕТ № %2)").arg(field("NAMEORG"), field("NUMSCH"));
    if (m_table == QLatin1String("CLIENTS"))
        return QStringLiteral("КОНТРАГЕНТА «%1»").arg(field("NAMEORG"));
    if (m_table == QLatin1String("NOMENKLOTURA"))
        return QStringLiteral("ТОВАР (УСЛУГУ) «%1»").arg(field("NAME"));
    if (m_table == QLatin1String("REKVIZITY"))
        return QStringLiteral("РЕКВИЗИТЫ ФИРМЫ");
    if (m_table == QLatin1String("RASSCHET"))
        return QStringLiteral("РАСЧЕТНЫЙ СЧЕТ «%1»").arg(field("IIK"));
    if (m_table == QLatin1String("DETAILDOCS") || m_table == QLatin1String("DETRASX"))
        return QStringLiteral("СТРОКУ «%1»").arg(field("NAME"));
    if (m_table == QLatin1String("JURN"))
        return QStringLiteral("СТРОКУ КАРТОЧКИ «%1»").arg(field("POST_POKU"));
    if (m_table == QLatin1String("RASX"))
        return QStringLiteral("РАСХОД «%1»").arg(field("NAMEORG"));
    if (m_table == QLatin1String("KNP"))
        return QStringLiteral("КОД НАЗНАЧЕНИЯ ПЛАТЕЖА «%1»").arg(field("KNP"));
    if (m_table == QLatin1String("OSNOVANIE"))
        return QStringLiteral("ОСНОВАНИЕ «%1»").arg(field("OSNOVANIE"));
    // A table not listed above is named by its table name.
    return QStringLiteral("ЗАПИСЬ ТАБЛИЦЫ %1").arg(m_table);
}

void Dataset::failOnConflict(const fb::Error &e, const QString &what) const
{
    // A bare throw rethrows the exception being handled, so this must be called only from inside a
    // catch block. A conflict becomes a message naming the record that keeps the original error
    // codes.
    if (!e.isConflict())
        throw;
    throw fb::Error(QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ИЗМЕНЯЕТ %1. %2").arg(recordTitle(), what), e.gdsCode(),
                    e.sqlCode());
}

void Dataset::checkNotChangedElsewhere(const QStringList &columns, const QList<int> &fields, const QVariant &kod)
{
    // Locks the row and reads what is stored now; another user's uncommitted change
    // makes the lock fail at once.
    fb::Statement now(m_tr);
    now.prepare(QStringLiteral("select %1 from %2 where KOD = :KOD with lock").arg(columns.join(QStringLiteral(", ")), m_table));
    now.setParameter(QStringLiteral("KOD"), kod);
    try {
        now.execute();
        // A missing row raises its message inside the try, so it passes through failOnConflict as
        // well.
        if (!now.fetch())
            throw fb::Error(QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ УДАЛИЛ %1. ВАШИ ИЗМЕНЕНИЯ ЗАПИСАТЬ НЕКУДА: ЗАКРОЙТЕ ОКНО "
                                           "КНОПКОЙ ОТМЕНА, И СПИСОК ПОКАЖЕТ, ЧТО ОСТАЛОСЬ.")
                                .arg(recordTitle()));
    } catch (const fb::Error &e) {
        failOnConflict(e, QStringLiteral("ВАШИ ИЗМЕНЕНИЯ НЕ ЗАПИСАНЫ И ОСТАЛИСЬ В ОКНЕ: ПОДОЖДИТЕ, ПОКА ОН СОХРАНИТ "
                                         "СВОИ, И НАЖМИТЕ ОК ЕЩЕ РАЗ."));
    }
    QStringList differences;
    for (int c = 0; c < columns.size(); ++c) {
        const int i = fields[c];
        const QVariant stored = now.value(c);
        // Each changed column is compared as stored now against what was read before the edit, not
        // against the user's new value.
        if (!sameStoredValue(m_fields[i].type, m_saved.value(i), stored)) {
            differences << QStringLiteral("«%1» ВМЕСТО «%2»").arg(shownValue(stored), shownValue(m_saved.value(i)));
            // a second OK writes over it knowingly
            m_saved[i] = stored;
        }
    }
    now.closeCursor();
    // Differences stop the post. The row lock taken by the select stays with the transaction until
    // it ends.
    if (!differences.isEmpty())
        throw fb::Error(QStringLiteral("ПОКА ОКНО БЫЛО ОТКРЫТО, ДРУГОЙ ПОЛЬЗОВАТЕЛЬ ИЗМЕНИЛ %1: ТЕПЕРЬ ТАМ %2.\n"
                                       "ВАШИ ИЗМЕНЕНИЯ НЕ ЗАПИСАНЫ И ОСТАЛИСЬ В ОКНЕ. НАЖМИТЕ ОК ЕЩЕ РАЗ, ЧТОБЫ ЗАПИСАТЬ "
                                       "СВОИ ЗНАЧЕНИЯ ПОВЕРХ, ИЛИ ОТМЕНА, ЧТОБЫ ОСТАВИТЬ ЕГО.")
                            .arg(recordTitle(), differences.join(QStringLiteral(", "))));
}

void Dataset::cancel()
{
    if (m_state == State::Edit) {
        // Restores the row to what was read when the edit began.
        m_rows[m_cur] = m_saved;
        m_saved.clear();
        m_changed.clear();
        m_modified = false;
        setState(State::Browse);
        emit rowChanged(m_cur);
        emit currentChanged(m_cur);
    } else if (m_state == State::Insert) {
        // The row is out of the edit before anyone hears of its removal: a grid that moves
        // its current row then would otherwise post the very row being thrown away.
        const int at = m_cur;
        m_changed.clear();
        m_modified = false;
        m_cur = -1;
        m_state = State::Browse;
        emit aboutToRemoveRow(at);
        m_rows.erase(m_rows.begin() + at);
        emit rowRemoved(at);
        emit stateChanged();
        m_cur = -2; // force the notification below
        // The row now at that position becomes current, or the new last row when the cancelled one
        // was last.
        moveTo(m_rows.empty() ? -1 : std::min(at, int(m_rows.size()) - 1));
        m_eof = m_bof = m_rows.empty();
    }
}

void Dataset::checkBrowseMode()
{
    if (!inEditMode())
        return;
    // Editors push their values first. A modified row is posted, and an untouched one is
    // cancelled, which also removes an untouched new record.
    emit updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::remove()
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A record not yet inserted is only dropped, and nothing is deleted from the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (isEmpty())
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!editable())
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    m_tr.startIfInactive();
    ensureUpdateStatement(m_deleteStmt, deleteSql());
    bindRow(*m_deleteStmt, Row(), keyAt(m_cur));
    try {
        m_deleteStmt->execute();
    } catch (const fb::Error &e) {
        failOnConflict(e, QStringLiteral("УДАЛИТЬ ЕЕ МОЖНО, КОГДА ОН СОХРАНИТ СВОИ ИЗМЕНЕНИЯ."));
    }
    const int at = m_cur;
    emit aboutToRemoveRow(at);
    m_rows.erase(m_rows.begin() + at);
    emit rowRemoved(at);
    // When the last row held was removed, one more is read so that a following row can become
    // current.
    if (at >= int(m_rows.size()))
        fetchRows(1);
    m_cur = -2;
    moveTo(m_rows.empty() ? -1 : std::min(at, int(m_rows.size()) - 1));
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    emit posted();
}

void Dataset::refreshRecord()
{
    // Works only on an open, editable dataset with a current row. A pending edit is saved first.
    if (!isOpen() || m_cur < 0 || !editable())
        return;
    checkBrowseMode();
    ensureUpdateStatement(m_refreshStmt, refreshSql());
    m_refreshStmt->clearParameters();
    m_refreshStmt->setParameter(QStringLiteral("KOD"), value(QStringLiteral("KOD")));
    m_refreshStmt->execute();
    // Table columns are matched to fields by name. When the row no longer exists, nothing changes.
    if (m_refreshStmt->fetch()) {
        Row &row = rowAt(m_cur);
        for (int c = 0; c < m_refreshStmt->columnCount(); ++c) {
            const int i = fieldIndex(m_refreshStmt->columns()[c].name);
            if (i >= 0)
                row[i] = m_refreshStmt->value(c);
        }
        calcRow(row);
        emit rowChanged(m_cur);
    }
    m_refreshStmt->closeCursor();
}

// ---------------------------------------------------------------- fields

int Dataset::fieldIndex(const QString &name) const
{
    // The lookup ignores case, and an unknown name gives -1.
    return m_fieldIndex.value(name.toUpper(), -1);
}

Row &Dataset::currentRow()
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_cur < 0 || m_cur >= int(m_rows.size()))
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    return rowAt(m_cur);
}

const Row *Dataset::currentRowPtr() const
{
    if (m_cur < 0 || m_cur >= int(m_rows.size()))
        return nullptr;
    return &rowAt(m_cur);
}

QVariant Dataset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        // Before the first open no fields are known, so an unknown name on a closed dataset gives
        // an invalid QVariant. On an open dataset it fails.
        if (!isOpen())
            return QVariant();
        fail(QStringLiteral("Field '%1' not found").arg(name));
    }
    const Row *r = currentRowPtr();
    return r ? (*r)[i] : QVariant();
}

QDate Dataset::date(const QString &name) const
{
    const QVariant v = value(name);
    // The date part of a stored date-time. NULL gives an invalid QDate.
    return isNullValue(v) ? QDate() : v.toDateTime().date();
}

bool Dataset::isNull(const QString &name) const
{
    return isNullValue(value(name));
}

QVariant Dataset::valueAt(int row, int fieldIdx) const
{
    if (row < 0 || row >= int(m_rows.size()) || fieldIdx < 0 || fieldIdx >= int(m_fields.size()))
        return QVariant();
    return rowAt(row)[fieldIdx];
}

QVariant Dataset::coerce(int fieldIdx, const QVariant &v) const
{
    if (isNullValue(v))
        return QVariant();
    const Field &f = m_fields[fieldIdx];
    const int mt = v.metaType().id();
    const bool isString = mt == QMetaType::QString;
    switch (f.type) {
    case fb::Type::Integer:
    case fb::Type::SmallInt:
    case fb::Type::BigInt: {
        if (isString) {
            // Text that is blank after trimming becomes NULL.
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const qlonglong n = s.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ ЦЕЛЫМ ЧИСЛОМ (ПОЛЕ %2)").arg(s, f.name));
            // a number the column cannot hold is refused, never wrapped round
            const qlonglong limit = f.type == fb::Type::SmallInt ? 32767 : f.type == fb::Type::Integer ? 2147483647LL : -1;
            if (limit > 0 && (n > limit || n < -limit - 1))
                fail(QStringLiteral("«%1» СЛИШКОМ БОЛЬШОЕ ЧИСЛО (ПОЛЕ %2)").arg(s, f.name));
            if (f.type == fb::Type::BigInt)
                return QVariant(n);
            return QVariant(int(n));
        }
        if (mt == QMetaType::Double || mt == QMetaType::Float) {
            // A double is rounded to the nearest integer in the current rounding mode, where ties
            // go to the even neighbour, so 2.5 becomes 2.
            const double d = std::nearbyint(v.toDouble());
            return f.type == fb::Type::BigInt ? QVariant(qlonglong(d)) : QVariant(int(d));
        }
        return f.type == fb::Type::BigInt ? QVariant(v.toLongLong()) : QVariant(v.toInt());
    }
    case fb::Type::Float:
    case fb::Type::Double: {
        if (isString) {
            QString s = v.toString().trimmed();
            // Spaces and no-break spaces are removed and a comma becomes a point. For example, "1
            // 234,50" becomes 1234.5.
            s.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ ЧИСЛОМ (ПОЛЕ %2)").arg(v.toString(), f.name));
            return QVariant(d);
        }
        return QVariant(v.toDouble());
    }
    case fb::Type::Date: {
        // A date becomes midnight UTC. A date-time keeps its date and time but is labelled UTC, so
        // comparisons with stored values match.
        if (mt == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
        if (mt == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC));
        }
        if (isString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                fail(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ ДАТОЙ (ПОЛЕ %2)").arg(s, f.name));
            return QVariant(QDateTime(d, QTime(0, 0), Qt::UTC));
        }
        // Any other type is returned as given.
        return v;
    }
    default:
        if (mt == QMetaType::Double || mt == QMetaType::Float)
            return QVariant(QString::number(v.toDouble(), 'g', 15));
        return QVariant(v.toString());
    }
}

void Dataset::setValue(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    setValueAt(-1, i, v);
}

void Dataset::setCopied(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    const Field &f = m_fields[i];
    // Text longer than the field is cut to its length, where setValue would fail at post. For
    // example, 80 characters into a field of length 50 keep the first 50.
    if (isTextType(f.type) && f.charLength > 0 && !isNullValue(v) && v.toString().size() > f.charLength)
        setValueAt(-1, i, v.toString().left(f.charLength));
    else
        setValueAt(-1, i, v);
}

void Dataset::takeStoredValue(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0 || m_cur < 0)
        return;
    // Sets a value without entering edit mode and without marking the row modified. During an
    // edit, an untouched field's saved value is updated too, so cancel keeps it and the conflict
    // check compares against it.
    const QVariant value = coerce(i, v);
    rowAt(m_cur)[i] = value;
    if (m_state == State::Edit && i < m_saved.size() && !m_changed.contains(i))
        m_saved[i] = value;
    emit rowChanged(m_cur);
}

void Dataset::setValueAt(int row, int i, const QVariant &v)
{
    if (!isOpen())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A row other than the current one is moved to first, which posts or drops any pending edit.
    if (row >= 0 && row != m_cur)
        setRecNo(row);
    // Calculated fields are set directly, without edit mode or rules.
    if (m_fields[i].calculated) {
        currentRow()[i] = coerce(i, v);
        emit rowChanged(m_cur);
        return;
    }
    if (!inEditMode())
        edit();
    Row &r = currentRow();
    r[i] = coerce(i, v);
    m_modified = true;
    // The field is recorded as changed, so post writes it and checkLengths checks it.
    m_changed.insert(i);
    runRules(i);
    calcRow(rowAt(m_cur));
    emit rowChanged(m_cur);
}

void Dataset::runRules(int fieldIdx)
{
    const QString name = m_fields[fieldIdx].name;
    for (int r = 0; r < int(m_rules.size()); ++r) {
        // Every rule that lists the field runs, in the order added. A rule already running is
        // skipped, so a rule that sets its own fields does not recurse.
        if (!m_rules[r].first.contains(name) || m_rulesRunning.contains(r))
            continue;
        m_rulesRunning.insert(r);
        try {
            m_rules[r].second(*this);
        } catch (...) {
            // The running mark is removed even when the rule throws, so the rule can run again
            // later.
            m_rulesRunning.remove(r);
            throw;
        }
        m_rulesRunning.remove(r);
    }
}

void Dataset::calcRow(Row &row) const
{
    // Does nothing without a calculator or without calculated fields.
    if (!m_calculator || m_calcDefs.empty())
        return;
    Record rec(*this, row);
    m_calculator(rec);
}

void Dataset::recalc()
{
    if (m_cur >= 0 && m_cur < int(m_rows.size())) {
        calcRow(rowAt(m_cur));
        emit rowChanged(m_cur);
    }
}

void Dataset::masterMoved()
{
    // Only a detail whose select takes a :KOD parameter follows its master.
    if (!isOpen() || !m_master || !m_select || !m_select->hasParameter(QStringLiteral("KOD")))
        return;
    const QVariant kod = m_master->isOpen() ? m_master->value(QStringLiteral("KOD")) : QVariant();
    // An unchanged key, with the same nullness, keeps the rows as they are.
    if (kod == m_boundMasterKod && (isNullValue(kod) == isNullValue(m_boundMasterKod)))
        return;
    checkBrowseMode();
    if (m_select)
        m_select->closeCursor();
    // Marked inactive so that open, which returns early on an open dataset, reads the rows for the
    // new key.
    m_state = State::Inactive;
    open();
}
