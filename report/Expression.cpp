/*
 * Replaces bracketed placeholders in cell texts with values. expand scans the text for each [ … ]
 * pair and hands the inside to evaluate. evaluate reads one term, then any number of "+" or "-"
 * terms, through parseTerm and parseField, and looks each one up with termValue in the
 * EvalContext: the data sources, the precomputed sums, and the line and page counters. Anything
 * that does not parse is printed exactly as written. valueText turns a value into cell text.
 * sumKeys collects the SUM keys of a template in the same upper-case "DATASET.FIELD" form that
 * termValue looks up, so the totals can be computed before any band prints.
 */
#include "report/Expression.h"

#include "data/Format.h"
#include "data/RichText.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace report {

namespace {

// Parses dataset."field" or <dataset."field"> at pos; advances pos.
bool parseField(const QString &s, int &pos, QString &dataset, QString &field)
{
    // pos is written only on success, so a failed parse leaves the caller's position where it was
    // and the next kind of term can be tried from it.
    int i = pos;
    while (i < s.size() && s[i].isSpace())
        ++i;
    const bool angle = i < s.size() && s[i] == QLatin1Char('<');
    if (angle)
        ++i;
    int j = i;
    // A dataset name is letters, digits and underscores; an empty name, or one not followed by a
    // dot, is not a field. For example, DSetDocs."SUMMA" gives the dataset DSetDocs and the field
    // SUMMA.
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
        ++j;
    if (j == i || j >= s.size() || s[j] != QLatin1Char('.'))
        return false;
    dataset = s.mid(i, j - i);
    ++j;
    if (j >= s.size() || s[j] != QLatin1Char('"'))
        return false;
    // The field runs to the next quote, so it may hold blanks or dots but never a quote.
    const int close = s.indexOf(QLatin1Char('"'), j + 1);
    if (close < 0)
        return false;
    field = s.mid(j + 1, close - j - 1);
    j = close + 1;
    // An opening angle bracket must be closed right after the field's closing quote, otherwise the
    // whole field is rejected.
    if (angle) {
        if (j >= s.size() || s[j] != QLatin1Char('>'))
            return false;
        ++j;
    }
    pos = j;
    return true;
}

// One operand of an expression; which members are filled depends on kind.
struct Term {
    enum Kind { Field, Sum, Number, Word } kind;
    QString dataset, field, word;
    double number = 0;
};

std::optional<Term> parseTerm(const QString &s, int &pos)
{
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    // The text between the field and the next ')' is skipped, so the band name in
    // SUM(<D."F">,MasterData1) plays no part in the value.
    if (s.mid(pos, 4).compare(QLatin1String("SUM("), Qt::CaseInsensitive) == 0) {
        int i = pos + 4;
        Term t{Term::Sum, {}, {}, {}, 0};
        if (!parseField(s, i, t.dataset, t.field))
            return std::nullopt;
        const int close = s.indexOf(QLatin1Char(')'), i);
        if (close < 0)
            return std::nullopt;
        pos = close + 1;
        return t;
    }
    {
        // A field is tried before a number or a word because a dataset name would otherwise match
        // as a Word and leave ."FIELD" unparsed.
        int i = pos;
        Term t{Term::Field, {}, {}, {}, 0};
        if (parseField(s, i, t.dataset, t.field)) {
            pos = i;
            return t;
        }
    }
    // No sign is accepted here, so "-5" alone is not an expression and prints as written; a minus
    // only works as an operator between terms.
    static const QRegularExpression num(QStringLiteral("^\\d+(\\.\\d+)?"));
    const auto m = num.match(s.mid(pos));
    if (m.hasMatch()) {
        pos += int(m.capturedLength());
        return Term{Term::Number, {}, {}, {}, m.captured().toDouble()};
    }
    static const QRegularExpression word(QStringLiteral("^[A-Za-z]+#?"));
    const auto w = word.match(s.mid(pos));
    if (w.hasMatch()) {
        pos += int(w.capturedLength());
        return Term{Term::Word, {}, {}, w.captured(), 0};
    }
    return std::nullopt;
}

// Only an unknown word gives nothing. A missing dataset gives an invalid QVariant, which prints as
// empty text rather than as the bracket.
std::optional<QVariant> termValue(const Term &t, const EvalContext &ctx)
{
    switch (t.kind) {
    case Term::Field: {
        Source *src = ctx.data ? ctx.data->source(t.dataset) : nullptr;
        return src ? src->value(t.field) : QVariant();
    }
    case Term::Sum:
        // A key absent from the table, or no table at all, counts as 0.
        return QVariant(ctx.sums ? ctx.sums->value(t.dataset.toUpper() + QLatin1Char('.') + t.field.toUpper()) : 0.0);
    case Term::Number:
        return QVariant(t.number);
    case Term::Word:
        if (t.word.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return QVariant(ctx.line);
        if (t.word.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return QVariant(ctx.lineAll);
        if (t.word.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0
            || t.word.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
            return QVariant(ctx.page);
        if (t.word.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0
            || t.word.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            return QVariant(ctx.totalPages);
        return std::nullopt;
    }
    return std::nullopt;
}

// The value of one bracketed expression, or nothing when it is not an expression.
std::optional<QVariant> evaluate(const QString &expr, const EvalContext &ctx)
{
    int pos = 0;
    auto first = parseTerm(expr, pos);
    if (!first)
        return std::nullopt;
    auto v = termValue(*first, ctx);
    if (!v)
        return std::nullopt;
    QVariant result = *v;
    bool arithmetic = false;
    double acc = result.toDouble();
    for (;;) {
        while (pos < expr.size() && expr[pos].isSpace())
            ++pos;
        if (pos >= expr.size())
            break;
        const QChar op = expr[pos];
        // Any other character between terms, as in [a b], makes the whole bracket literal text.
        if (op != QLatin1Char('+') && op != QLatin1Char('-'))
            return std::nullopt;
        ++pos;
        auto t = parseTerm(expr, pos);
        if (!t)
            return std::nullopt;
        auto tv = termValue(*t, ctx);
        if (!tv)
            return std::nullopt;
        acc = op == QLatin1Char('+') ? acc + tv->toDouble() : acc - tv->toDouble();
        arithmetic = true;
    }
    if (arithmetic)
        return QVariant(acc);
    return result;
}

} // namespace

QString valueText(const QVariant &v, const QString &format)
{
    // An invalid or null value prints as nothing.
    if (!v.isValid() || v.isNull())
        return {};
    const int mt = v.metaType().id();
    const bool numeric = mt == QMetaType::Double || mt == QMetaType::Float || mt == QMetaType::Int
                         || mt == QMetaType::LongLong || mt == QMetaType::UInt || mt == QMetaType::Short;
    if (numeric) {
        // Only this exact format string is recognised; any other cell format is ignored.
        if (format == QLatin1String("%2.2f"))
            return fmt::fixed2(v.toDouble());
        // The integer types print as whole numbers; every other numeric type goes through
        // plainNumber.
        if (mt == QMetaType::Int || mt == QMetaType::LongLong || mt == QMetaType::Short)
            return QString::number(v.toLongLong());
        return fmt::plainNumber(v.toDouble());
    }
    if (mt == QMetaType::QDate || mt == QMetaType::QDateTime)
        return fmt::date(v);
    return v.toString();
}

QString expand(const QString &text, const EvalContext &ctx)
{
    // in a formatted cell the words of the template are plain text and a value may be
    // formatted itself (the subject of a contract); blanks are kept as typed
    const auto literal = [&](const QString &t) { return ctx.rich ? richtext::plainToHtml(t) : t; };
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += literal(text.mid(i));
            break;
        }
        out += literal(text.mid(i, open - i));
        // The first ']' closes the bracket. In "[a [b] c]" the inside is "a [b", which is not an
        // expression, so it prints as written, followed by " c]".
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        // An unclosed '[' and everything after it are kept as literal text.
        if (close < 0) {
            out += literal(text.mid(open));
            break;
        }
        const QString expr = text.mid(open + 1, close - open - 1);
        const auto v = evaluate(expr, ctx);
        if (v)
            out += ctx.rich ? richtext::inlineHtml(valueText(*v, ctx.format)) : valueText(*v, ctx.format);
        else
            out += literal(text.mid(open, close - open + 1)); // not an expression: printed as written
        i = close + 1;
    }
    // A rich result is wrapped in one paragraph with pre-wrap so the blanks stay as typed.
    if (ctx.rich)
        out = QStringLiteral("<p style=\"white-space:pre-wrap\">") + out + QStringLiteral("</p>");
    return out;
}

QStringList sumKeys(const Template &t)
{
    QStringList keys;
    // Matches a SUM with or without angle brackets and in any case. Each key is added once, in the
    // order it first appears across bands and cells.
    static const QRegularExpression sum(QStringLiteral("SUM\\(\\s*<?(\\w+)\\.\"([^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const Band &b : t.bands)
        for (const Cell &c : b.cells) {
            auto it = sum.globalMatch(c.text);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString key = m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2).toUpper();
                if (!keys.contains(key))
                    keys << key;
            }
        }
    return keys;
}

bool usesPage(const QString &text)
{
    // Only the prefix is checked, so [Page#] and [TotalPages#] count too, even inside text that
    // would not evaluate.
    return text.contains(QLatin1String("[Page"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("[TotalPages"), Qt::CaseInsensitive);
}

} // namespace report
