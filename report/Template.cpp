/*
 * Turns .tpl form text from Qt resources into Template objects. The text first goes through
 * preprocess, which applies set variables and include lines, then parseTemplate reads it line by
 * line: keyword lines set page and margins, open bands, or add cells and pictures to the band last
 * opened, and quoted lines give text to the cell or picture on the keyword line just above. Cell
 * options start from the defaults in force and apply in order. Errors are thrown as TemplateError,
 * most naming the file and line. loadTemplate caches parsed templates by name.
 */
#include "report/Template.h"

#include <QFile>
#include <QHash>

// Outside any namespace, as the resource compiler's registration function is.
static void initFormsResource()
{
    Q_INIT_RESOURCE(forms);
}

namespace report {

// First band of the kind, or nullptr; the pointer is into bands and holds only while that vector
// is unchanged.
const Band *Template::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

namespace {

struct Token {
    QString key;   // "bold" or "size" of "size=14"
    QString value; // empty for flags
    // Tells "key=" with an empty value apart from a bare "key".
    bool hasValue = false;
};

// Words separated by blanks; key="value with blanks" keeps its blanks.
std::vector<Token> tokenize(const QString &line, int lineNo, const QString &file)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        // '#' starts a comment only where a word would begin, so "a#b" stays one word; "bold
        // size=12 # note" gives bold and size=12.
        if (i >= n || line[i] == QLatin1Char('#'))
            break;
        int j = i;
        // The key runs up to a blank or '='.
        while (j < n && !line[j].isSpace() && line[j] != QLatin1Char('='))
            ++j;
        Token t;
        t.key = line.mid(i, j - i);
        if (j < n && line[j] == QLatin1Char('=')) {
            t.hasValue = true;
            ++j;
            // A quoted value runs to the next quote, with no escapes; the token ends at the
            // closing quote even if no blank follows.
            if (j < n && line[j] == QLatin1Char('"')) {
                const int close = line.indexOf(QLatin1Char('"'), j + 1);
                if (close < 0)
                    throw TemplateError(QStringLiteral("%1:%2: unterminated quote").arg(file).arg(lineNo));
                t.value = line.mid(j + 1, close - j - 1);
                j = close + 1;
            } else {
                int k = j;
                while (k < n && !line[k].isSpace())
                    ++k;
                t.value = line.mid(j, k - j);
                j = k;
            }
        }
        out.push_back(t);
        i = j;
    }
    return out;
}

double number(const QString &s, int lineNo, const QString &file)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        throw TemplateError(QStringLiteral("%1:%2: '%3' is not a number").arg(file).arg(lineNo).arg(s));
    return v;
}

// Options apply in order, so later ones win: "bold regular" leaves bold off. Flag options ignore
// any value; the others read t.value.
void applyCellOption(Cell &c, const Token &t, int lineNo, const QString &file)
{
    const QString &k = t.key;
    if (k == QLatin1String("bold"))
        c.font.bold = true;
    else if (k == QLatin1String("regular"))
        c.font.bold = c.font.italic = c.font.underline = false;
    else if (k == QLatin1String("italic"))
        c.font.italic = true;
    else if (k == QLatin1String("underline"))
        c.font.underline = true;
    else if (k == QLatin1String("font"))
        c.font.family = t.value;
    else if (k == QLatin1String("size"))
        c.font.size = number(t.value, lineNo, file);
    else if (k == QLatin1String("align")) {
        if (t.value == QLatin1String("left"))
            c.halign = HAlign::Left;
        else if (t.value == QLatin1String("center") || t.value == QLatin1String("centre"))
            c.halign = HAlign::Center;
        else if (t.value == QLatin1String("right"))
            c.halign = HAlign::Right;
        else if (t.value == QLatin1String("justify"))
            c.halign = HAlign::Justify;
        else
            throw TemplateError(QStringLiteral("%1:%2: align=%3").arg(file).arg(lineNo).arg(t.value));
    } else if (k == QLatin1String("valign")) {
        if (t.value == QLatin1String("top"))
            c.valign = VAlign::Top;
        else if (t.value == QLatin1String("middle"))
            c.valign = VAlign::Middle;
        else if (t.value == QLatin1String("bottom"))
            c.valign = VAlign::Bottom;
        else
            throw TemplateError(QStringLiteral("%1:%2: valign=%3").arg(file).arg(lineNo).arg(t.value));
    } else if (k == QLatin1String("frame")) {
        // All four sides are cleared first, so "frame=top" replaces a box from the defaults
        // instead of adding to it; "box" sets all, "none" none, anything else is a comma list of
        // sides.
        c.frame.left = c.frame.top = c.frame.right = c.frame.bottom = false;
        if (t.value == QLatin1String("box")) {
            c.frame.left = c.frame.top = c.frame.right = c.frame.bottom = true;
        } else if (t.value != QLatin1String("none")) {
            for (const QString &side : t.value.split(QLatin1Char(','))) {
                if (side == QLatin1String("left"))
                    c.frame.left = true;
                else if (side == QLatin1String("top"))
                    c.frame.top = true;
                else if (side == QLatin1String("right"))
                    c.frame.right = true;
                else if (side == QLatin1String("bottom"))
                    c.frame.bottom = true;
                else
                    throw TemplateError(QStringLiteral("%1:%2: frame side %3").arg(file).arg(lineNo).arg(side));
            }
        }
    } else if (k == QLatin1String("dotted"))
        c.frame.dotted = true;
    else if (k == QLatin1String("solid"))
        c.frame.dotted = false;
    else if (k == QLatin1String("linewidth"))
        c.frame.width = number(t.value, lineNo, file);
    else if (k == QLatin1String("grow")) {
        if (t.value == QLatin1String("fixed"))
            c.growth = Growth::Fixed;
        else if (t.value == QLatin1String("fit"))
            c.growth = Growth::Fit;
        else if (t.value == QLatin1String("row"))
            c.growth = Growth::Row;
        else
            throw TemplateError(QStringLiteral("%1:%2: grow=%3").arg(file).arg(lineNo).arg(t.value));
    } else if (k == QLatin1String("format"))
        c.format = t.value == QLatin1String("plain") ? QString() : t.value;
    else if (k == QLatin1String("row"))
        c.row = int(number(t.value, lineNo, file));
    else if (k == QLatin1String("rich"))
        c.rich = true;
    else if (k == QLatin1String("nowrap"))
        c.wordWrap = false;
    else if (k == QLatin1String("shrink"))
        c.shrink = true;
    else
        throw TemplateError(QStringLiteral("%1:%2: unknown cell option '%3'").arg(file).arg(lineNo).arg(k));
}

} // namespace

namespace {

// A form NAME lives at :/forms/NAME.tpl and is read as UTF-8; a missing one is an error naming it.
QString readForm(const QString &name)
{
    QFile f(QStringLiteral(":/forms/%1.tpl").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("ШАБЛОН %1 НЕ НАЙДЕН.").arg(name));
    return QString::fromUtf8(f.readAll());
}

// "set NAME value" lines define ${NAME}; "include NAME" takes in the lines of another
// form file. Variants of one printed form share their common part this way.
QString preprocess(const QString &text, QHash<QString, QString> &vars, int depth)
{
    // depth counts include levels, so a form that includes itself stops with an error after 8
    // nested levels instead of recursing without end.
    if (depth > 8)
        throw TemplateError(QStringLiteral("forms include one another too deeply"));
    QStringList out;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        // Directives are found on the trimmed line, but other lines are expanded from the raw
        // text, keeping their indentation.
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("set "))) {
            const QString rest = line.mid(4).trimmed();
            const int sp = rest.indexOf(QLatin1Char(' '));
            // "set NAME" alone gives an empty value; quotes round the value are dropped only when
            // they stand at both ends.
            const QString name = sp < 0 ? rest : rest.left(sp);
            QString value = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            // vars is shared with included forms, so a set inside an included form holds for the
            // lines after the include, and a later set replaces an earlier one.
            vars.insert(name, value);
            // An empty line takes the set line's place, so the lines of this form keep their
            // count.
            out << QString();
            continue;
        }
        if (line.startsWith(QLatin1String("include "))) {
            // The included text replaces the include line, so line numbers in later errors count
            // lines of the expanded text.
            out << preprocess(readForm(line.mid(8).trimmed()), vars, depth + 1);
            continue;
        }
        QString expanded = raw;
        // Substitution happens as each line is read, so a ${NAME} used before its set line is left
        // as written.
        for (auto it = vars.constBegin(); it != vars.constEnd(); ++it)
            expanded.replace(QStringLiteral("${") + it.key() + QLatin1Char('}'), it.value());
        out << expanded;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

Template parseTemplate(const QString &source, const QString &fileName)
{
    QHash<QString, QString> vars;
    const QString text = preprocess(source, vars, 0);
    Template t;
    const QString file = fileName.isEmpty() ? QStringLiteral("template") : fileName;
    Cell templateDefaults;
    Cell bandDefaults;
    Band *band = nullptr;
    Cell *cell = nullptr;
    Picture *picture = nullptr;
    double shiftDown = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int li = 0; li < lines.size(); ++li) {
        const int lineNo = li + 1;
        QString line = lines[li];
        // Drops a carriage return so files with CRLF line ends parse the same.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // Text lines belong to the last cell or picture line; blank and comment lines in between
        // are skipped without breaking that link, while any keyword line breaks it.
        if (trimmed.startsWith(QLatin1Char('"'))) {
            // a text line of the cell or picture above: everything between the outer quotes
            if (trimmed.size() < 2 || !trimmed.endsWith(QLatin1Char('"')))
                throw TemplateError(QStringLiteral("%1:%2: a text line must end with a quote").arg(file).arg(lineNo));
            const QString content = trimmed.mid(1, trimmed.size() - 2);
            if (cell) {
                // Later lines are joined with newlines: "a" then "b" give "a\nb". The cell's text
                // stays null until its first text line.
                cell->text = cell->text.isNull() ? content : cell->text + QLatin1Char('\n') + content;
            } else if (picture) {
                // A picture keeps only its last text line as its source.
                picture->source = content;
            } else {
                throw TemplateError(QStringLiteral("%1:%2: text outside a cell").arg(file).arg(lineNo));
            }
            continue;
        }
        const std::vector<Token> tokens = tokenize(trimmed, lineNo, file);
        if (tokens.empty())
            continue;
        const QString &word = tokens[0].key;
        // Every keyword line ends the cell or picture that text lines are added to.
        cell = nullptr;
        picture = nullptr;
        if (word == QLatin1String("template")) {
            if (tokens.size() < 2)
                throw TemplateError(QStringLiteral("%1:%2: template needs a name").arg(file).arg(lineNo));
            t.name = tokens[1].key;
            // The title is everything between the first and last quote of the line: template list
            // "Sales by month" gives the name list and the title Sales by month.
            const int q = trimmed.indexOf(QLatin1Char('"'));
            if (q >= 0)
                t.title = trimmed.mid(q + 1, trimmed.lastIndexOf(QLatin1Char('"')) - q - 1);
        } else if (word == QLatin1String("datasets")) {
            for (std::size_t i = 1; i < tokens.size(); ++i)
                t.datasets << tokens[i].key;
        } else if (word == QLatin1String("lines")) {
            if (tokens.size() > 1)
                t.lineDataset = tokens[1].key;
        } else if (word == QLatin1String("page")) {
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                const QString &k = tokens[i].key;
                if (k == QLatin1String("A4")) {
                    t.page.width = 210;
                    t.page.height = 297;
                } else if (k == QLatin1String("portrait")) {
                    t.page.landscape = false;
                } else if (k == QLatin1String("landscape")) {
                    t.page.landscape = true;
                } else {
                    throw TemplateError(QStringLiteral("%1:%2: page %3").arg(file).arg(lineNo).arg(k));
                }
            }
            // Swaps after all words are read, so "page landscape A4" also gives 297 × 210.
            if (t.page.landscape)
                std::swap(t.page.width, t.page.height);
        } else if (word == QLatin1String("margins")) {
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                // Each margin must be key=value; a bare word fails as not a number before its key
                // is checked.
                const double v = number(tokens[i].value, lineNo, file);
                const QString &k = tokens[i].key;
                if (k == QLatin1String("left"))
                    t.page.marginLeft = v;
                else if (k == QLatin1String("right"))
                    t.page.marginRight = v;
                else if (k == QLatin1String("top"))
                    t.page.marginTop = v;
                else if (k == QLatin1String("bottom"))
                    t.page.marginBottom = v;
                else
                    throw TemplateError(QStringLiteral("%1:%2: margin %3").arg(file).arg(lineNo).arg(k));
            }
        } else if (word == QLatin1String("default")) {
            // Before the first band the defaults apply to the whole template and are copied into
            // bandDefaults; inside a band they change only that band's defaults.
            Cell &d = band ? bandDefaults : templateDefaults;
            for (std::size_t i = 1; i < tokens.size(); ++i)
                applyCellOption(d, tokens[i], lineNo, file);
            if (!band)
                bandDefaults = templateDefaults;
        } else if (word == QLatin1String("band")) {
            if (tokens.size() < 2)
                throw TemplateError(QStringLiteral("%1:%2: band needs a kind").arg(file).arg(lineNo));
            Band b;
            const QString &kind = tokens[1].key;
            if (kind == QLatin1String("title"))
                b.kind = BandKind::Title;
            else if (kind == QLatin1String("header"))
                b.kind = BandKind::Header;
            else if (kind == QLatin1String("line")) {
                b.kind = BandKind::Line;
                // Line bands get this name unless a name= option follows.
                b.name = QStringLiteral("MasterData1");
            } else if (kind == QLatin1String("footer"))
                b.kind = BandKind::Footer;
            else if (kind == QLatin1String("pagefooter"))
                b.kind = BandKind::PageFooter;
            else
                throw TemplateError(QStringLiteral("%1:%2: band kind %3").arg(file).arg(lineNo).arg(kind));
            for (std::size_t i = 2; i < tokens.size(); ++i) {
                const QString &k = tokens[i].key;
                if (k == QLatin1String("height"))
                    b.height = number(tokens[i].value, lineNo, file);
                else if (k == QLatin1String("grows"))
                    b.grows = true;
                else if (k == QLatin1String("repeated"))
                    b.repeated = true;
                else if (k == QLatin1String("repeat-from")) {
                    // repeat-from also marks the band repeated.
                    b.repeated = true;
                    b.repeatFrom = number(tokens[i].value, lineNo, file);
                } else if (k == QLatin1String("not-on-last-page"))
                    b.notOnLastPage = true;
                else if (k == QLatin1String("several-pages"))
                    b.severalPages = true;
                else if (k == QLatin1String("name"))
                    b.name = tokens[i].value;
                else
                    throw TemplateError(QStringLiteral("%1:%2: band option %3").arg(file).arg(lineNo).arg(k));
            }
            t.bands.push_back(b);
            // Only this push adds to bands, and band is repointed right after it, so band never
            // refers to a moved element.
            band = &t.bands.back();
            // Band defaults and the shift start over with each band, so neither carries into the
            // next one.
            bandDefaults = templateDefaults;
            shiftDown = 0;
        } else if (word == QLatin1String("shift")) {
            // the cells that follow stand this much lower: a second copy of a form on one sheet
            if (tokens.size() < 2)
                throw TemplateError(QStringLiteral("%1:%2: shift needs a distance").arg(file).arg(lineNo));
            // Read from the word itself: "shift 148" moves the later cells of this band 148 down,
            // so a top of 10 becomes 158.
            shiftDown = number(tokens[1].key, lineNo, file);
        } else if (word == QLatin1String("cell") || word == QLatin1String("picture")) {
            if (!band)
                throw TemplateError(QStringLiteral("%1:%2: %3 outside a band").arg(file).arg(lineNo).arg(word));
            if (tokens.size() < 5)
                throw TemplateError(QStringLiteral("%1:%2: %3 needs left, top, width and height").arg(file).arg(lineNo).arg(word));
            // Left, top, width and height from the four words after the keyword, with the shift
            // added to top.
            const QRectF box(number(tokens[1].key, lineNo, file), number(tokens[2].key, lineNo, file) + shiftDown,
                             number(tokens[3].key, lineNo, file), number(tokens[4].key, lineNo, file));
            if (word == QLatin1String("cell")) {
                Cell c = bandDefaults;
                c.box = box;
                // Null text marks the cell as having no text line yet, for the joining of text
                // lines below it.
                c.text = QString();
                for (std::size_t i = 5; i < tokens.size(); ++i)
                    applyCellOption(c, tokens[i], lineNo, file);
                band->cells.push_back(c);
                // Points into the band's cells and is used only until the next keyword line.
                cell = &band->cells.back();
            } else {
                Picture p;
                p.box = box;
                for (std::size_t i = 5; i < tokens.size(); ++i) {
                    // white-transparent is the only picture option; anything else is an error.
                    if (tokens[i].key == QLatin1String("white-transparent"))
                        p.whiteTransparent = true;
                    else
                        throw TemplateError(QStringLiteral("%1:%2: picture option %3").arg(file).arg(lineNo).arg(tokens[i].key));
                }
                band->pictures.push_back(p);
                picture = &band->pictures.back();
            }
        } else {
            throw TemplateError(QStringLiteral("%1:%2: unknown word '%3'").arg(file).arg(lineNo).arg(word));
        }
    }
    // A template line is required; a file without one fails here.
    if (t.name.isEmpty())
        throw TemplateError(QStringLiteral("%1: no template line").arg(file));
    return t;
}

bool hasTemplate(const QString &name)
{
    // Checks the resource exists without reading or parsing it.
    return QFile::exists(QStringLiteral(":/forms/%1.tpl").arg(name));
}

Template loadTemplate(const QString &name)
{
    // Parsed templates by name; callers get copies. A parse error throws before the insert, so a
    // failing form is parsed again on each call.
    static QHash<QString, Template> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return it.value();
    // name.tpl is the file name shown in error messages.
    Template t = parseTemplate(readForm(name), name + QStringLiteral(".tpl"));
    cache.insert(name, t);
    return t;
}

void initResources()
{
    // The static initialiser runs initFormsResource on the first call only.
    static const bool done = (initFormsResource(), true);
    Q_UNUSED(done);
}

} // namespace report
