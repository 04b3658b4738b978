/*
 * Takes a plain SELECT apart into the statement without its ORDER BY and the list of its order
 * keys, then builds from these statements that read the same rows with an added condition, in
 * reversed direction, or with only the key columns. parse fills an Ordered (base, keys, fromAt,
 * valid); forwardIndex and backwardIndex are left empty by parse and only used when set. select
 * adds the condition to the WHERE, an optional plan naming an index, and the order clause;
 * selectKeys swaps the column list and then goes through select. Every step finds clauses with
 * topLevelWords, so words inside quotes, comments or parentheses never count as clauses.
 */
#include "data/StatementOrder.h"

#include <QRegularExpression>

namespace sqlorder {

namespace {

struct Word {
    QString text; // upper case
    // Offset of the word's first character in the scanned text, used to cut the statement at that
    // word.
    int at;
};

// The words of the statement outside quotes, comments and parentheses.
QList<Word> topLevelWords(const QString &sql)
{
    QList<Word> words;
    int depth = 0;
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        // A quote that is never closed swallows the rest of the text, so nothing after it yields
        // words.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            // A word runs on through digits, '_', '$' and '.', so a qualified name such as T.KOD
            // comes out as one word.
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')
                                      || sql[j] == QLatin1Char('.')))
                ++j;
            // Words inside parentheses are skipped but still consumed, so a subquery's FROM or
            // WHERE is never mistaken for the statement's own.
            if (depth == 0)
                words.push_back({sql.mid(i, j - i).toUpper(), i});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

QString Ordered::orderBy(bool reversed) const
{
    QStringList parts;
    for (const Key &k : keys)
        parts << (k.desc != reversed ? k.column + QStringLiteral(" desc") : k.column);
    return QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

QString Ordered::select(const QString &condition, bool reversed) const
{
    QString sql = base;
    if (!condition.isEmpty()) {
        int where = -1;
        // Only the first top-level WHERE is used; the condition is joined to it rather than
        // appended after the statement.
        for (const Word &w : topLevelWords(base))
            if (w.text == QLatin1String("WHERE")) {
                where = w.at;
                break;
            }
        if (where < 0)
            sql = base + QStringLiteral(" where ") + condition;
        else
            sql = base.left(where) + QStringLiteral("where (") + base.mid(where + 5).trimmed() + QStringLiteral(") and (")
                  + condition + QLatin1Char(')');
    }
    const QString index = reversed ? backwardIndex : forwardIndex;
    if (!index.isEmpty()) {
        // only over one table of no other name: the plan names the table
        const QList<Word> words = topLevelWords(base);
        int from = 0;
        while (from < words.size() && words[from].text != QLatin1String("FROM"))
            ++from;
        // The plan is added only when FROM is followed by exactly one word and then the end or
        // WHERE: "from DOCS where …" gives "plan (DOCS order IDX)", while "from DOCS D" or a
        // second table gives no plan.
        if (from + 1 < words.size() && (from + 2 == words.size() || words[from + 2].text == QLatin1String("WHERE")))
            sql += QStringLiteral(" plan (%1 order %2)").arg(words[from + 1].text, index);
    }
    // ORDER BY comes last, after the WHERE and any plan, as the clause order requires.
    return sql + orderBy(reversed);
}

QString Ordered::selectKeys(const QString &condition, bool reversed, int first) const
{
    // KOD always heads the column list, whatever the order keys are.
    QStringList columns = {QStringLiteral("KOD")};
    // the key again where the order names it, under a name of its own: the order stays plain
    for (const Key &k : keys)
        columns << (k.column.compare(QLatin1String("KOD"), Qt::CaseInsensitive) == 0 ? QStringLiteral("KOD as ORDER_KOD") : k.column);
    // The copy keeps keys and index names; only its base is replaced, and the new base is then
    // treated by select like any other.
    Ordered narrow = *this;
    // The column list replaces everything before FROM: "select first 50 KOD, NAME " followed by
    // the original text from its FROM on.
    narrow.base = QStringLiteral("select ") + (first > 0 ? QStringLiteral("first %1 ").arg(first) : QString())
                  + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') + base.mid(fromAt);
    return narrow.select(condition, reversed);
}

Ordered parse(const QString &sql)
{
    Ordered o;
    const QList<Word> words = topLevelWords(sql);
    int order = -1;
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words[i].text;
        // Any of these words at top level leaves the result not valid, whatever comes before or
        // after it.
        if (w == QLatin1String("GROUP") || w == QLatin1String("HAVING") || w == QLatin1String("UNION")
            || w == QLatin1String("ROWS") || w == QLatin1String("PLAN") || w == QLatin1String("FIRST")
            || w == QLatin1String("SKIP") || w == QLatin1String("DISTINCT") || w == QLatin1String("FOR")
            || w == QLatin1String("WITH") || w == QLatin1String("JOIN"))
            return o;
        // A later ORDER BY replaces an earlier one, while fromAt keeps only the first FROM.
        if (w == QLatin1String("ORDER") && i + 1 < words.size() && words[i + 1].text == QLatin1String("BY"))
            order = i;
        if (w == QLatin1String("FROM") && o.fromAt < 0)
            o.fromAt = words[i].at;
    }
    // Without ORDER BY, without FROM, or not opening with a word beginning SELECT, the result
    // stays not valid with no keys.
    if (order < 0 || o.fromAt < 0 || !words.value(0).text.startsWith(QLatin1String("SELECT")))
        return o;
    // The key list is everything after "BY", that word being two characters long.
    const QString list = sql.mid(words[order + 1].at + 2).trimmed();
    static const QRegularExpression key(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)(\\s+(ASC|DESC|ASCENDING|DESCENDING))?\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Each comma-separated part must be one plain name with an optional direction: "NAME desc,
    // KOD" gives NAME descending and KOD ascending, while "upper(NAME)" or "T.NAME" fails the
    // pattern and leaves the result not valid.
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = key.match(part);
        if (!m.hasMatch())
            return o;
        o.keys.push_back({m.captured(1).toUpper(), m.captured(3).toUpper().startsWith(QLatin1String("DESC"))});
    }
    // The base ends just before the ORDER word, with trailing blanks cut off.
    o.base = sql.left(words[order].at).trimmed();
    o.valid = !o.keys.isEmpty();
    return o;
}

} // namespace sqlorder
