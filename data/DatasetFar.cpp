// Far locate of a large list: the record is shown with the rows around it at once, read
// by statements of their own from the record on and backwards before it; the rows before
// those are learned afterwards, in idle time, and put in front when they are known.

#include "data/Dataset.h"
#include "data/StatementOrder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

// Rows shown before the located record and read after it at once: a screenful each.
constexpr int Around = 64;
// Idle time taken at a time to learn the rows before.
constexpr int LearnSliceMs = 12;
constexpr int LearnAfterMs = 40;

// Whether a list orders the rows of one value of its first key by their key, the same way.
bool tiedByKey(const sqlorder::Ordered &order)
{
    return order.keys.size() >= 2 && order.keys[1].column.compare(QLatin1String("KOD"), Qt::CaseInsensitive) == 0
           && order.keys[1].desc == order.keys[0].desc;
}

bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

QString Dataset::orderedSql() const
{
    if (!m_farLocate || fieldIndex(QStringLiteral("KOD")) < 0)
        return m_sql;
    const sqlorder::Ordered order = sqlorder::parse(m_sql);
    if (!order.valid || order.keys.isEmpty() || order.keys.back().column.compare(QLatin1String("KOD"), Qt::CaseInsensitive) == 0)
        return m_sql;
    return m_sql.trimmed() + QStringLiteral(", KOD") + (order.keys.back().desc ? QStringLiteral(" DESC") : QString());
}

sqlorder::Ordered Dataset::farOrder()
{
    sqlorder::Ordered order = sqlorder::parse(orderedSql());
    if (!m_farLocate || !order.valid || order.keys.size() != 2 || !tiedByKey(order) || m_table.isEmpty())
        return order;
    if (!m_keyedIndexes) {
        QHash<QString, std::pair<QString, QString>> found;
        fb::Statement s(m_tr);
        s.prepare(QStringLiteral("select trim(i.RDB$INDEX_NAME), coalesce(i.RDB$INDEX_TYPE, 0), trim(s.RDB$FIELD_NAME) "
                                 "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                 "where i.RDB$RELATION_NAME = :T and coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 "
                                 "order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
        s.setParameter(QStringLiteral("T"), m_table.toUpper());
        s.execute();
        QHash<QString, QStringList> segments;
        QHash<QString, bool> descending;
        while (s.fetch()) {
            segments[s.value(0).toString()] << s.value(2).toString();
            descending[s.value(0).toString()] = s.value(1).toInt() == 1;
        }
        s.closeCursor();
        for (auto it = segments.begin(); it != segments.end(); ++it) {
            if (it.value().size() != 2 || it.value()[1] != QLatin1String("KOD"))
                continue;
            auto &pair = found[it.value()[0]];
            (descending[it.key()] ? pair.second : pair.first) = it.key();
        }
        m_keyedIndexes = found;
    }
    const auto it = m_keyedIndexes->constFind(order.keys[0].column.toUpper());
    if (it != m_keyedIndexes->constEnd() && !it->first.isEmpty() && !it->second.isEmpty()) {
        const bool desc = order.keys[0].desc;
        order.forwardIndex = desc ? it->second : it->first;
        order.backwardIndex = desc ? it->first : it->second;
    }
    return order;
}

Row Dataset::readRow(const fb::Statement &stmt) const
{
    const int nFields = int(m_fields.size());
    Row r(nFields);
    for (int i = 0; i < nFields; ++i)
        if (!m_fields[i].calculated)
            r[i] = stmt.value(m_fields[i].column);
    calcRow(r);
    return r;
}

fb::Statement *Dataset::runFar(const QString &sql)
{
    // prepared once for this statement of the list: on a server each preparing is a round trip
    std::unique_ptr<fb::Statement> &s = m_farPrepared[sql];
    if (!s) {
        s = std::make_unique<fb::Statement>(m_tr);
        s->prepare(sql);
    } else if (s->cursorOpen()) {
        s->closeCursor();
    }
    s->clearParameters();
    for (const auto &p : s->parameterNames())
        s->setParameter(p, m_farParams.contains(p) ? m_farParams.value(p) : selectParameter(p));
    s->execute();
    return s.get();
}

namespace {

// A row of the list by its key and the values it is ordered by; shown as a stand-in and
// read whole by key when looked at.
Row standInOf(const fb::Statement &s)
{
    Row r(1);
    r[0] = s.value(0);
    return r;
}

bool sameOrderValues(const fb::Statement &s, const std::vector<QVariant> &values)
{
    for (int c = 0; c < int(values.size()); ++c)
        if (s.value(c + 1) != values[c])
            return false;
    return true;
}

std::vector<QVariant> orderValues(const fb::Statement &s)
{
    std::vector<QVariant> v;
    for (int c = 1; c < s.columnCount(); ++c)
        v.push_back(s.value(c));
    return v;
}

} // namespace

std::vector<Row> Dataset::readBackwards(const QStringList &conditions, int count, bool *all)
{
    const sqlorder::Ordered order = farOrder();
    // Rows of equal keys come in the list's own order whichever way the list is read, so
    // the rows are taken in whole groups of equal keys and the groups turned round.
    std::vector<std::vector<Row>> groups;
    std::vector<QVariant> groupValues;
    int read = 0;
    *all = true;
    // The server reads no more than a few screenfuls; a group of equal keys cut by that
    // limit is left to the rows learned later, unless it is all there is to show.
    int limit = 3 * count;
    for (int pass = 0; pass < int(conditions.size()); ++pass) {
        const QString &cond = conditions[pass];
        auto s = runFar(order.selectKeys(cond, true, limit));
        int fromThis = 0;
        while (s->fetch()) {
            ++fromThis;
            if (groups.empty() || !sameOrderValues(*s, groupValues)) {
                if (read >= count) {
                    *all = false;
                    break;
                }
                groups.emplace_back();
                groupValues = orderValues(*s);
            }
            std::vector<Row> &group = groups.back();
            if (int(group.size()) >= count) {
                // a long run of equal keys: only its end lies next to the rows that follow
                group.erase(group.begin());
                *all = false;
            }
            group.push_back(standInOf(*s));
            ++read;
        }
        s->closeCursor();
        if (limit > 0 && fromThis == limit) {
            // the last group may be cut by the limit
            if (groups.size() == 1) {
                // one run of equal keys longer than the limit: read whole, its end kept
                groups.clear();
                read = 0;
                limit = 0;
                *all = true;
                --pass;
                continue;
            }
            groups.pop_back();
            *all = false;
        }
        if (!*all)
            break;
    }
    std::vector<Row> rows;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (Row &r : *g)
            rows.push_back(std::move(r));
    return rows;
}

void Dataset::showWindow(std::vector<Row> &&rows, int current, bool gap)
{
    emit aboutToReset();
    if (m_select)
        m_select->closeCursor();
    m_rows = std::move(rows);
    m_cur = current;
    m_bof = m_eof = false;
    m_gap = gap;
    emit reset();
    emit currentChanged(m_cur);
    if (m_gap) {
        // the rows before are learned from every key of the list, in its order, once the rows
        // found are on the screen: the user never waits for it
        m_learned.clear();
        const int generation = m_farGeneration;
        QTimer::singleShot(LearnAfterMs, this, [this, generation] {
            if (generation == m_farGeneration)
                learnSome(LearnSliceMs);
        });
    }
}

Dataset::Shown Dataset::shown() const
{
    Shown s;
    if (!isOpen())
        return s;
    for (const Row &r : m_rows) {
        if (isStandIn(r))
            break;
        s.rows.push_back(r);
    }
    s.current = m_cur < int(s.rows.size()) ? m_cur : -1;
    return s;
}

void Dataset::showAgain(const Shown &shown)
{
    if (shown.rows.empty() || isOpen())
        return;
    forgetFar();
    emit aboutToReset();
    m_rows = shown.rows;
    m_allFetched = true;
    m_gap = false;
    m_cur = shown.current;
    m_bof = m_eof = m_rows.empty();
    m_modified = false;
    m_changed.clear();
    m_state = State::Browse;
    emit reset();
    emit stateChanged();
    emit currentChanged(m_cur);
}

namespace {

// Whether the list's order can be followed by the fields it reads.
bool followable(const sqlorder::Ordered &order, const Dataset &ds)
{
    if (!order.valid)
        return false;
    for (const auto &k : order.keys)
        if (ds.fieldIndex(k.column) < 0)
            return false;
    return true;
}

} // namespace

bool Dataset::showFrom(const QStringList &from, const QStringList &before, const QVariant &kod)
{
    const sqlorder::Ordered order = farOrder();
    // from the record on, in the list's own order, up to a screenful past it
    m_far = runFar(order.selectKeys(from.value(0), false));
    m_farNext.clear();
    for (int i = 1; i < int(from.size()); ++i)
        m_farNext << order.selectKeys(from[i], false);
    m_allFetched = false;
    const qlonglong wanted = kod.toLongLong();
    std::vector<Row> rows;
    bool all = true;
    int current = -1;
    int past = 0;
    while (past < Around) {
        if (!m_far->fetch()) {
            if (current < 0)
                break; // not where its values put it
            if (!m_farNext.isEmpty()) {
                m_far = runFar(m_farNext.takeFirst());
                continue;
            }
            m_far->closeCursor();
            m_far = nullptr;
            m_allFetched = true;
            break;
        }
        rows.push_back(standInOf(*m_far));
        if (current >= 0) {
            ++past;
        } else if (rows.back()[0].toLongLong() == wanted) {
            current = int(rows.size()) - 1;
        } else if (int(rows.size()) > 2 * Around) {
            // many equal keys before the record: only the screenful next to it is kept,
            // and what lies before becomes rows to learn
            rows.erase(rows.begin(), rows.end() - Around);
            all = false;
        }
    }
    if (current < 0) {
        forgetFar();
        return false;
    }
    if (all) {
        // a screenful before it, read backwards
        std::vector<Row> earlier = readBackwards(before, Around, &all);
        current += int(earlier.size());
        rows.insert(rows.begin(), std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()));
    }
    if (m_allFetched && m_select)
        m_select->closeCursor();
    showWindow(std::move(rows), current, !all);
    return true;
}

namespace {

// The conditions of the rows from a record on and of those before it, read one after another,
// in a list ordered by the column c first, whose record has the value val. Where the list
// orders the rows of one value by their key, the key finds the record within its value, so
// that a long run of equal values (a sum every deal has) is never read to reach it.
struct Chains {
    QStringList from, before;
};

Chains chainsFor(const sqlorder::Ordered &order, const QString &val, bool empty)
{
    const sqlorder::Key &first = order.keys.front();
    const QString &c = first.column;
    const bool byKey = tiedByKey(order);
    const QString same = empty ? c + QStringLiteral(" is null") : c + QStringLiteral(" = ") + val;
    const QString isNull = c + QStringLiteral(" is null"), notNull = c + QStringLiteral(" is not null");
    // empty values open an ascending list and close a descending one
    if (!first.desc) {
        if (empty)
            return {{same + QStringLiteral(" and KOD >= :FAR_K"), notNull}, {same + QStringLiteral(" and KOD < :FAR_K")}};
        if (!byKey)
            return {{c + QStringLiteral(" >= ") + val}, {c + QStringLiteral(" < ") + val, isNull}};
        return {{same + QStringLiteral(" and KOD >= :FAR_K"), c + QStringLiteral(" > ") + val},
                {same + QStringLiteral(" and KOD < :FAR_K"), c + QStringLiteral(" < ") + val, isNull}};
    }
    if (empty)
        return byKey ? Chains{{same + QStringLiteral(" and KOD <= :FAR_K")}, {same + QStringLiteral(" and KOD > :FAR_K"), notNull}}
                     : Chains{{isNull}, {notNull}};
    if (!byKey)
        return {{c + QStringLiteral(" <= ") + val, isNull}, {c + QStringLiteral(" > ") + val}};
    return {{same + QStringLiteral(" and KOD <= :FAR_K"), c + QStringLiteral(" < ") + val, isNull},
            {same + QStringLiteral(" and KOD > :FAR_K"), c + QStringLiteral(" > ") + val}};
}

} // namespace

Dataset::Far Dataset::locateFar(const QVariant &kod)
{
    const sqlorder::Ordered order = farOrder();
    if (!m_farLocate || !followable(order, *this) || !canStandIn())
        return Far::NotTried;
    const sqlorder::Key &first = order.keys.front();
    const QString c = first.column;
    forgetFar();
    m_farParams.clear();
    m_farParams.insert(QStringLiteral("FAR_K"), kod);
    // The record's own value is read by the engine inside both statements: on a server
    // that spares a statement. A record with an empty value, or none, is looked up first.
    if (order.base.contains(QStringLiteral("from ") + m_table, Qt::CaseInsensitive)) {
        const QString value = QStringLiteral("(select FAR_T.%1 from %2 FAR_T where FAR_T.KOD = :FAR_K)").arg(c, m_table);
        const Chains chains = chainsFor(order, value, false);
        if (showFrom(chains.from, chains.before, kod))
            return Far::Found;
    }
    QVariant v;
    {
        // the record by its key: by the key's own index, in no order's plan
        sqlorder::Ordered byKey = order;
        byKey.forwardIndex.clear();
        byKey.backwardIndex.clear();
        auto s = runFar(byKey.selectKeys(QStringLiteral("KOD = :FAR_K"), false));
        const bool found = s->fetch();
        if (found)
            v = s->value(1);
        s->closeCursor();
        if (!found)
            return Far::Missing;
    }
    m_farParams.insert(QStringLiteral("FAR_V"), v);
    const bool empty = isEmptyValue(v);
    // the empty values open an ascending list: without the key to find the record among
    // them, the list is read from the start
    if (!first.desc && empty && !tiedByKey(order))
        return Far::NotTried;
    const Chains chains = chainsFor(order, QStringLiteral(":FAR_V"), empty);
    // not where its values put it (changed meanwhile): the list is read from the start
    return showFrom(chains.from, chains.before, kod) ? Far::Found : Far::NotTried;
}

bool Dataset::lastFar()
{
    const sqlorder::Ordered order = farOrder();
    if (!m_farLocate || !followable(order, *this) || !canStandIn())
        return false;
    forgetFar();
    m_farParams.clear();
    bool all = false;
    const sqlorder::Key &first = order.keys.front();
    // read backwards, the empty values of an ascending list come last
    std::vector<Row> rows = first.desc ? readBackwards({QStringLiteral("")}, Around, &all)
                                       : readBackwards({first.column + QStringLiteral(" is not null"),
                                                        first.column + QStringLiteral(" is null")},
                                                       Around, &all);
    m_allFetched = true;
    const int current = int(rows.size()) - 1;
    showWindow(std::move(rows), current, !all);
    return true;
}

void Dataset::learnSome(int budgetMs)
{
    if (!m_gap)
        return;
    if (budgetMs >= 0 && inEditMode()) {
        // the record being edited keeps its place until it is stored or given up
        const int generation = m_farGeneration;
        QTimer::singleShot(200, this, [this, generation] {
            if (generation == m_farGeneration)
                learnSome(LearnSliceMs);
        });
        return;
    }
    if (!m_learn) {
        // started in idle time, so that showing the record waits for nothing
        m_learn = std::make_unique<fb::Statement>(m_tr);
        m_learn->prepare(QStringLiteral("select KOD from (") + orderedSql() + QStringLiteral("\n)"));
        for (const auto &p : m_learn->parameterNames())
            m_learn->setParameter(p, selectParameter(p));
        m_tr.startIfInactive();
        m_learn->execute();
    }
    QElapsedTimer spent;
    spent.start();
    int n = 0;
    while (m_learn->fetch()) {
        m_learned.push_back(m_learn->value(0));
        if (budgetMs >= 0 && (++n & 255) == 0 && spent.elapsed() >= budgetMs) {
            const int generation = m_farGeneration;
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == m_farGeneration)
                    learnSome(LearnSliceMs);
            });
            return;
        }
    }
    m_learn->closeCursor();
    m_learn.reset();
    applyLearned();
}

void Dataset::learnRowsBefore()
{
    if (m_gap)
        learnSome(-1);
}

void Dataset::applyLearned()
{
    std::vector<QVariant> keys = std::move(m_learned);
    m_learned.clear();
    m_gap = false;
    // The rows shown must be one run of the list in its order; then what comes before them
    // is put in front and what comes after them at the end, each by its key.
    QHash<qlonglong, int> at;
    at.reserve(int(keys.size()));
    for (int i = 0; i < int(keys.size()); ++i)
        at.insert(keys[i].toLongLong(), i);
    const int start = m_rows.empty() ? 0 : at.value(keyAt(0).toLongLong(), -1);
    bool run = start >= 0;
    for (int i = 0; run && i < int(m_rows.size()); ++i)
        run = start + i < int(keys.size()) && keys[start + i].toLongLong() == keyAt(i).toLongLong();
    if (m_far)
        m_far->closeCursor();
    m_far = nullptr;
    m_farNext.clear();
    m_allFetched = true;
    auto standIn = [](const QVariant &kod) {
        Row r(1);
        r[0] = kod;
        return r;
    };
    if (!run) {
        // the list changed under the rows shown: shown again whole, in its order
        QHash<qlonglong, Row> known;
        for (int i = 0; i < int(m_rows.size()); ++i)
            known.insert(keyAt(i).toLongLong(), m_rows[i]);
        const QVariant current = m_cur >= 0 && m_cur < int(m_rows.size()) ? keyAt(m_cur) : QVariant();
        emit aboutToReset();
        m_rows.clear();
        m_cur = -1;
        for (const QVariant &k : keys) {
            const auto it = known.constFind(k.toLongLong());
            m_rows.push_back(it != known.cend() ? *it : standIn(k));
            if (current.isValid() && k.toLongLong() == current.toLongLong())
                m_cur = int(m_rows.size()) - 1;
        }
        if (m_cur < 0 && !m_rows.empty())
            m_cur = 0;
        emit reset();
        emit currentChanged(m_cur);
        return;
    }
    if (start > 0) {
        std::vector<Row> front;
        front.reserve(start);
        for (int i = 0; i < start; ++i)
            front.push_back(standIn(keys[i]));
        emit aboutToInsertRows(0, start - 1);
        m_rows.insert(m_rows.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
        m_cur += start;
        emit rowsInserted();
        emit currentChanged(m_cur);
    }
    const int shown = int(m_rows.size());
    if (shown < int(keys.size())) {
        const int first = int(m_rows.size());
        emit aboutToAppend(first, first + int(keys.size()) - shown - 1);
        for (int i = shown; i < int(keys.size()); ++i)
            m_rows.push_back(standIn(keys[i]));
        emit appended();
    }
}

void Dataset::forgetFar()
{
    ++m_farGeneration;
    if (m_far)
        m_far->closeCursor();
    m_far = nullptr;
    m_farNext.clear();
    if (m_learn)
        m_learn->closeCursor();
    m_learn.reset();
    m_learned.clear();
    m_gap = false;
}
