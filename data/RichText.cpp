/*
 * Converts stored formatted text (compact HTML, older RTF or plain text) into HTML, and a text
 * document back into compact HTML. All output goes through Writer, which tracks bold, italic and
 * underline so that tags open and close only where the style changes and always nest. toHtml picks
 * a reader by the opening characters. inlineHtml and compactHtml walk a document's blocks and
 * fragments, and rtfToHtml scans RTF with a state for each brace group.
 */
#include "data/RichText.h"

#include "data/CodePage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace richtext {

namespace {


// Only the three markup characters are escaped. QChar::LineSeparator, which a text document puts
// in a fragment for a break inside a paragraph, becomes <br>.
QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QChar::LineSeparator)
            out += QStringLiteral("<br>");
        else
            out += c;
    }
    return out;
}

struct Style {
    bool b = false, i = false, u = false;
    bool operator==(const Style &o) const { return b == o.b && i == o.i && u == o.u; }
};

// Appends text in a style, closing and opening tags only where the style changes.
class Writer {
public:
    void text(const QString &t, Style s)
    {
        if (t.isEmpty())
            return;
        // Empty text writes nothing, so no empty tag pair appears. A change closes every open tag
        // and reopens the new set as b, i, u, and close() ends them as u, i, b: bold x then bold
        // italic y gives <b>x</b><b><i>y</i></b>.
        if (!(s == m_cur)) {
            close();
            if (s.b)
                m_out += QStringLiteral("<b>");
            if (s.i)
                m_out += QStringLiteral("<i>");
            if (s.u)
                m_out += QStringLiteral("<u>");
            m_cur = s;
        }
        m_out += escape(t);
    }
    void paragraph()
    {
        // Tags cannot run across a paragraph end; the next text reopens them.
        close();
        m_out += QStringLiteral("</p><p>");
    }
    void lineBreak()
    {
        m_out += QStringLiteral("<br>");
    }
    QString fragment()
    {
        close();
        return m_out;
    }
    QString result()
    {
        close();
        QString html = QStringLiteral("<p>") + m_out + QStringLiteral("</p>");
        // Each empty paragraph becomes <p><br></p>, the form compactHtml tests for an empty
        // document and rtfToHtml trims from the end. Bold a and an empty block give
        // <p><b>a</b></p><p><br></p>.
        html.replace(QStringLiteral("<p></p>"), QStringLiteral("<p><br></p>"));
        return html;
    }

private:
    void close()
    {
        if (m_cur.u)
            m_out += QStringLiteral("</u>");
        if (m_cur.i)
            m_out += QStringLiteral("</i>");
        if (m_cur.b)
            m_out += QStringLiteral("</b>");
        m_cur = Style{};
    }
    QString m_out;
    Style m_cur;
};

} // namespace

QString plainToHtml(const QString &plain)
{
    QString html = escape(plain);
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

QString inlineHtml(const QString &stored)
{
    QTextDocument doc;
    // RTF and plain text pass through toHtml and a document first, so all forms flatten alike.
    doc.setHtml(toHtml(stored));
    Writer w;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Later blocks open with <br>, not a paragraph, so paragraphs become lines of one
        // fragment.
        if (block != doc.begin())
            w.lineBreak();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid()) {
                const QTextCharFormat f = frag.charFormat();
                w.text(frag.text(), {f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline()});
            }
        }
    }
    return w.fragment();
}

QString toHtml(const QString &stored)
{
    const QString t = stored.trimmed();
    // Only the test uses the trimmed text; HTML and plain text are passed on untrimmed.
    if (t.startsWith(QLatin1String("{\\rtf")))
        return rtfToHtml(t);
    if (t.startsWith(QLatin1Char('<')))
        return stored;
    return plainToHtml(stored);
}

QString compactHtml(const QTextDocument *doc)
{
    Writer w;
    bool firstBlock = true;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (!firstBlock)
            w.paragraph();
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            w.text(frag.text(), {f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline()});
        }
    }
    QString html = w.result();
    // A document with nothing in it comes out as one empty paragraph and is returned as an empty
    // string.
    if (html == QLatin1String("<p><br></p>"))
        return {};
    return html;
}

QString rtfToHtml(const QString &rtf)
{
    Writer w;
    struct State {
        Style style;
        bool skip = false;
        int uc = 1;
    };
    // Each '{' copies the current state, so a group inherits style, skipping and uc; '}' never
    // pops the outer state, so an extra closing brace cannot empty the stack.
    std::vector<State> stack{State{}};
    QString pending;
    // Pending text is flushed before any brace or style change, so it keeps the style it was read
    // in.
    auto flushText = [&] {
        w.text(pending, stack.back().style);
        pending.clear();
    };
    int skipChars = 0;
    const int n = int(rtf.size());
    for (int i = 0; i < n;) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            flushText();
            stack.push_back(stack.back());
            ++i;
        } else if (c == QLatin1Char('}')) {
            flushText();
            if (stack.size() > 1)
                stack.pop_back();
            ++i;
        } else if (c == QLatin1Char('\\')) {
            ++i;
            if (i >= n)
                break;
            const QChar d = rtf[i];
            if (d == QLatin1Char('\'')) {
                // a byte of code page 1251
                const unsigned char byte = uchar(rtf.mid(i + 1, 2).toInt(nullptr, 16));
                i += 3;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                if (!stack.back().skip)
                    pending += cp1251::character(byte);
                continue;
            }
            // A control symbol: \* marks a destination to skip, \\, \{ and \} are literal, \~ is a
            // non-breaking space, and any other symbol is dropped.
            if (!d.isLetter()) {
                if (d == QLatin1Char('*'))
                    stack.back().skip = true;
                else if (!stack.back().skip && (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')))
                    pending += d;
                else if (!stack.back().skip && d == QLatin1Char('~'))
                    pending += QChar(0x00A0);
                ++i;
                continue;
            }
            int j = i;
            while (j < n && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i, j - i);
            int k = j;
            // The parameter is an optional minus and digits, and one following space is consumed
            // as a delimiter: \b0 x reads word b, number 0, then text x.
            if (k < n && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
                ++k;
                while (k < n && rtf[k].isDigit())
                    ++k;
            }
            const QString numText = rtf.mid(j, k - j);
            const bool hasNum = !numText.isEmpty();
            const int num = numText.toInt();
            i = k;
            if (i < n && rtf[i] == QLatin1Char(' '))
                ++i;
            State &st = stack.back();
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") || word == QLatin1String("stylesheet")
                || word == QLatin1String("info") || word == QLatin1String("pict") || word == QLatin1String("header")
                || word == QLatin1String("footer")) {
                // Skip is set on the current group only, so the group's closing brace ends it.
                st.skip = true;
            } else if (st.skip) {
                continue;
            } else if (word == QLatin1String("par")) {
                flushText();
                w.paragraph();
            } else if (word == QLatin1String("line")) {
                flushText();
                w.lineBreak();
            } else if (word == QLatin1String("tab")) {
                pending += QLatin1Char('\t');
            } else if (word == QLatin1String("b") || word == QLatin1String("i") || word == QLatin1String("ul")
                       || word == QLatin1String("ulnone") || word == QLatin1String("plain")) {
                flushText();
                const bool on = !hasNum || num != 0;
                if (word == QLatin1String("b"))
                    st.style.b = on;
                else if (word == QLatin1String("i"))
                    st.style.i = on;
                else if (word == QLatin1String("ul"))
                    st.style.u = on;
                else
                    st.style = word == QLatin1String("plain") ? Style{} : Style{st.style.b, st.style.i, false};
            } else if (word == QLatin1String("uc")) {
                st.uc = num;
            } else if (word == QLatin1String("u")) {
                pending += QChar(char16_t(num < 0 ? num + 65536 : num));
                skipChars = st.uc;
            }
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Raw line ends in RTF are not text; paragraphs come only from \par.
            ++i;
        } else {
            if (skipChars > 0) {
                --skipChars;
            } else if (!stack.back().skip) {
                pending += c;
            }
            ++i;
        }
    }
    flushText();
    // {\rtf1 a\par} gives <p>a</p><p><br></p> here, and the loop below trims it to <p>a</p>.
    QString html = w.result();
    // RTF ends with a paragraph mark of its own
    while (html.endsWith(QLatin1String("<p><br></p>")))
        html.chop(11);
    return html;
}

} // namespace richtext
