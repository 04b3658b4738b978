/*
 * Turns a template and its data into laid-out pages, in millimetres measured on a fixed 720 dpi
 * device. prepare first totals every SUM over the line dataset. paginate then feeds a Paginator
 * with the title bands, the header, one line band per record and the footer. Each band is laid out
 * by layoutBand, which expands the placeholders, sets the text with layoutText, shrinks or grows
 * cells and pushes items below a grown cell down. The Paginator places each band under the last
 * one and splits any band taller than a page. Page footers go on last, once the page count is
 * known. A footer shown only on several pages gets a first pass without its room, which is thrown
 * away when the result runs past one page.
 */
#include "report/Layout.h"

#include "data/Pictures.h"
#include "data/RichText.h"
#include "report/Expression.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>

namespace report {

namespace {

// Text is measured on a device of 720 dots per inch, without hinting, so that the
// layout is the same on every machine and every output.
constexpr double MeasureDpi = 720.0;
// Divides a length at the measuring resolution down to millimetres: 720 / 25.4 ≈ 28.35 dots per
// mm.
constexpr double PxPerMm = MeasureDpi / 25.4;
// Tolerance in mm for position comparisons, so rounding alone never moves a band or a line to the
// next page.
constexpr double Eps = 0.01;

QPaintDevice *measureDevice()
{
    // Made once. 720 dpi is about 28346 dots per metre, and every font and metric bound to this
    // image measures at that resolution.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(MeasureDpi / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

struct Segment {
    QString text;
    bool bold = false, italic = false, underline = false;
};
using Paragraph = std::vector<Segment>;

// Plain text gives one single-style paragraph per '\n'. Rich text gives one paragraph per text
// block and per soft line break, with each fragment's style combined with the cell's own, so a
// bold cell stays bold throughout.
std::vector<Paragraph> paragraphs(const QString &text, bool rich, const FontSpec &font)
{
    std::vector<Paragraph> out;
    if (!rich) {
        for (const QString &p : text.split(QLatin1Char('\n')))
            out.push_back({Segment{p, font.bold, font.italic, font.underline}});
        return out;
    }
    QTextDocument doc;
    doc.setHtml(richtext::toHtml(text));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QTextCharFormat cf = f.charFormat();
            QString t = f.text();
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            // a line break inside a paragraph starts a new one here
            const QStringList parts = t.split(QLatin1Char('\n'));
            for (int i = 0; i < parts.size(); ++i) {
                if (i > 0) {
                    out.push_back(p);
                    p.clear();
                }
                p.push_back({parts[i], font.bold || cf.fontWeight() >= QFont::DemiBold, font.italic || cf.fontItalic(),
                             font.underline || cf.fontUnderline()});
            }
        }
        // The block's last paragraph is stored even when empty, so an empty block still takes a
        // line.
        out.push_back(p);
    }
    return out;
}

QFont styled(const FontSpec &font, bool bold, bool italic, bool underline)
{
    FontSpec s = font;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    return makeFont(s);
}

} // namespace

QFont makeFont(const FontSpec &font)
{
    // The listed families are matched in any case and replaced by the Liberation family of the
    // same kind; other names pass through unchanged.
    QString family = font.family;
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Sans");
    else if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Serif");
    else if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("Liberation Mono");
    QFont f(family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // No hinting, outline glyphs and no kerning keep the measured widths independent of the output
    // device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    f.setKerning(false);
    return f;
}

QString TextLine::text() const
{
    QString s;
    for (const Run &r : runs)
        s += r.text;
    return s;
}

QString PreparedReport::pageText(int page) const
{
    // An out-of-range page gives empty text. Each line is its runs joined without separators, and
    // lines are joined by newlines in box order.
    if (page < 0 || page >= int(pages.size()))
        return {};
    QStringList out;
    for (const TextBox &b : pages[page].boxes)
        for (const TextLine &l : b.lines)
            out << l.text();
    return out.join(QLatin1Char('\n'));
}

LaidText layoutText(const QString &text, bool rich, const FontSpec &font, double width, bool wrap, HAlign align)
{
    LaidText out;
    // An empty text has no lines and a height of 0; the cell box keeps its own height in
    // layoutBand.
    if (text.isEmpty())
        return out;
    const QFont base(makeFont(font), measureDevice());
    const QFontMetricsF fm(base, measureDevice());
    // A line is ascent plus descent, with no leading. LineGap is added between lines, so n lines
    // take n·lineH + (n−1)·LineGap.
    const double lineH = (fm.ascent() + fm.descent()) / PxPerMm;
    const double ascent = fm.ascent() / PxPerMm;
    double y = 0;
    bool firstLine = true;
    for (const Paragraph &para : paragraphs(text, rich, font)) {
        // Only a single blank is ever swapped for a single no-break space, so both strings keep
        // the same length and indices into ptext also index printed.
        QString ptext, printed; // as laid out, and as the words are exported
        QList<QTextLayout::FormatRange> formats;
        // a number keeps its per cent sign on its line ("16 %"): the blank between them does
        // not break, and prints as the blank it is
        static const QRegularExpression percent(QStringLiteral("(?<=\\d) (?=%)"));
        // Each segment gets its own format range, so bold or italic words are measured at their
        // real width.
        for (const Segment &s0 : para) {
            Segment s = s0;
            printed += s0.text;
            s.text.replace(percent, QString(QChar::Nbsp));
            QTextLayout::FormatRange r;
            r.start = int(ptext.size());
            r.length = int(s.text.size());
            r.format.setFont(QFont(styled(font, s.bold, s.italic, s.underline), measureDevice()));
            formats << r;
            ptext += s.text;
        }
        QTextLayout layout(ptext, base, measureDevice());
        QTextOption opt;
        opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(opt);
        layout.setFormats(formats);
        layout.beginLayout();
        std::vector<QTextLine> qlines;
        for (;;) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            // The width is converted to device dots and kept at least 1. A line that does not wrap
            // gets a width so large that it never breaks.
            l.setLineWidth(wrap ? std::max(1.0, width * PxPerMm) : 1e7);
            qlines.push_back(l);
        }
        layout.endLayout();
        if (qlines.empty()) {
            // an empty paragraph still takes its line
            if (!firstLine)
                y += LineGap;
            TextLine tl;
            tl.top = y;
            tl.height = lineH;
            tl.baseline = y + ascent;
            out.lines.push_back(tl);
            y += lineH;
            firstLine = false;
            continue;
        }
        for (const QTextLine &ql : qlines) {
            if (!firstLine)
                y += LineGap;
            firstLine = false;
            TextLine tl;
            tl.top = y;
            tl.height = lineH;
            tl.baseline = y + ascent;
            const int start = ql.textStart();
            // Trailing blanks are left out, so centred and right-aligned text lines up on its last
            // visible character.
            int end = start + ql.textLength();
            // trailing blanks of a wrapped line do not count for its alignment
            while (end > start && ptext[end - 1].isSpace())
                --end;
            // a justified line, but the last of its paragraph, spreads its words to both edges:
            // its runs are cut word by word, each word keeping the blanks after it
            const bool justify = align == HAlign::Justify && &ql != &qlines.back();
            int segStart = 0;
            for (const Segment &s : para) {
                // [a, b) is the part of this segment that falls on this line, so a run never
                // crosses a segment and always has a single style.
                const int a = std::max(start, segStart);
                const int b = std::min(end, segStart + int(s.text.size()));
                segStart += int(s.text.size());
                // Without justification a segment gives one run per line. With it, each word and
                // its following blanks form a run: "ab  cd" gives "ab  " and "cd".
                for (int i = a; i < b;) {
                    int j = b;
                    if (justify) {
                        j = i;
                        while (j < b && !ptext[j].isSpace())
                            ++j;
                        while (j < b && ptext[j].isSpace())
                            ++j;
                    }
                    Run r;
                    // The text comes from printed, so exports show the ordinary blank in "16 %",
                    // while positions come from the laid-out text.
                    r.text = printed.mid(i, j - i);
                    r.x = ql.cursorToX(i) / PxPerMm;
                    r.width = (ql.cursorToX(j) - ql.cursorToX(i)) / PxPerMm;
                    r.bold = s.bold;
                    r.italic = s.italic;
                    r.underline = s.underline;
                    tl.runs.push_back(r);
                    i = j;
                }
            }
            if (!tl.runs.empty()) {
                const double used = tl.right() - tl.left();
                // Moves the first run to x = 0, then adds the slack for the alignment. With width
                // 50 and used 30, a centred line moves by 10 and a right-aligned one by 20.
                double shift = -tl.left();
                if (align == HAlign::Center)
                    shift += (width - used) / 2;
                else if (align == HAlign::Right)
                    shift += width - used;
                // Only runs ending in a blank, the last run excluded, are gaps. With width 50,
                // used 44 and 3 gaps, each gap widens by 2, so the fourth word moves 6.
                int gaps = 0;
                if (justify)
                    for (std::size_t k = 0; k + 1 < tl.runs.size(); ++k)
                        gaps += tl.runs[k].text.back().isSpace() ? 1 : 0;
                const double spread = gaps ? (width - used) / gaps : 0;
                int gapsBefore = 0;
                for (Run &r : tl.runs) {
                    r.x += shift + spread * gapsBefore;
                    if (justify && r.text.back().isSpace())
                        ++gapsBefore;
                }
            }
            out.lines.push_back(tl);
            y += lineH;
        }
    }
    // The height counts lines and gaps only; the cell insets are added by the caller.
    out.height = y;
    return out;
}

bool isNumberText(const QString &text)
{
    // digits in groups, a decimal part, a sign, a per cent: "1 234 567,89", "-12.5", "16 %"
    static const QRegularExpression number(
        QStringLiteral("^[-+\\x{2212}]?\\d[\\d \\x{00A0}\\x{202F}]*([.,]\\d+)?( ?%)?$"));
    // Accepts "1 234 567,89", "-12.5" and "16 %" after trimming, but not "1.234,5", because only
    // one decimal part is allowed.
    return number.match(text.trimmed()).hasMatch();
}

namespace {

// A band laid out for one record: its boxes relative to the band's top left corner.
struct LaidBand {
    // The band's own height, or a greater one when a growing band's cells pushed its lowest item
    // down.
    double height = 0;
    std::vector<TextBox> boxes;
    std::vector<PictureItem> pictures;
};

// An item's template box, how much its own height grew, and how far it moves down because of items
// above it.
struct Placed {
    QRectF orig;
    double growth = 0;
    double shift = 0;
};

LaidBand layoutBand(const Band &band, const EvalContext &base, const QString &workingDir, double marginLeft)
{
    LaidBand out;
    const int nCells = int(band.cells.size());
    std::vector<LaidText> texts(nCells);
    std::vector<QString> expanded(nCells);
    std::vector<double> heights(nCells);
    std::vector<FontSpec> fonts(nCells);
    for (int i = 0; i < nCells; ++i) {
        const Cell &c = band.cells[i];
        // Each cell gets a copy of the context carrying its own number format and rich flag.
        EvalContext ctx = base;
        ctx.format = c.format;
        ctx.rich = c.rich;
        expanded[i] = expand(c.text, ctx);
        fonts[i] = c.font;
        texts[i] = layoutText(expanded[i], c.rich, c.font, c.box.width() - 2 * InsetX, c.wordWrap, c.halign);
        // a shrinking cell takes a smaller size until its text fits the box: a sum keeps its
        // digits together in a narrow column, a long name stays whole on a one-page form
        while (c.shrink && texts[i].height + 2 * InsetY > c.box.height() + GrowSlack && fonts[i].size > MinShrunkSize) {
            fonts[i].size -= 0.5;
            texts[i] = layoutText(expanded[i], c.rich, fonts[i], c.box.width() - 2 * InsetX, c.wordWrap, c.halign);
        }
        // a number is never broken over two lines (a price read as two): it shrinks like a sum
        // cell, down to the smallest readable size, and past that stays whole on one line
        if (!c.rich && isNumberText(expanded[i])) {
            while (texts[i].lines.size() > 1 && fonts[i].size > MinShrunkSize) {
                fonts[i].size -= 0.5;
                texts[i] = layoutText(expanded[i], false, fonts[i], c.box.width() - 2 * InsetX, c.wordWrap, c.halign);
            }
            // Still broken at the smallest size, the number is set on one unwrapped line, which
            // may run past the box's width.
            if (texts[i].lines.size() > 1)
                texts[i] = layoutText(expanded[i], false, fonts[i], c.box.width() - 2 * InsetX, false, c.halign);
        }
        heights[i] = c.box.height();
        // A text that needs no more than a hair over its box (the insets) keeps the box:
        // otherwise a column of one-line requisites would creep down line by line.
        const double needed = texts[i].height + 2 * InsetY;
        // Without this, the cell keeps its box height even when the text needs more.
        if (band.grows && c.growth != Growth::Fixed && needed > c.box.height() + GrowSlack)
            heights[i] = needed;
    }
    // the row cells of one table row take the height of the tallest
    if (band.grows) {
        std::map<QString, double> rowMax;
        auto rowKey = [&](const Cell &c) {
            // Cells with a row number group by it; the others group by their top rounded to 0.01
            // mm, so a top of 12.34 gives "@1234".
            return c.row ? QStringLiteral("#%1").arg(c.row) : QStringLiteral("@%1").arg(std::lround(c.box.top() * 100));
        };
        for (int i = 0; i < nCells; ++i)
            if (band.cells[i].growth == Growth::Row) {
                double &m = rowMax[rowKey(band.cells[i])];
                m = std::max(m, heights[i]);
            }
        for (int i = 0; i < nCells; ++i)
            if (band.cells[i].growth == Growth::Row)
                heights[i] = rowMax[rowKey(band.cells[i])];
    }
    // cells and pictures below a grown cell move down with it
    std::vector<Placed> items;
    // Cells come first and pictures after them; the indices items[i] and items[nCells + i] below
    // depend on this order.
    for (int i = 0; i < nCells; ++i)
        items.push_back({band.cells[i].box, heights[i] - band.cells[i].box.height(), 0});
    for (const Picture &p : band.pictures)
        items.push_back({p.box, 0, 0});
    std::vector<int> order(items.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    // Items are sorted by top, so every item ending above the current one already has its final
    // shift. Example: A spans 0–5 and grows by 3, B spans 5–10 and C starts at 10; B moves 3, and
    // C moves max(3, 3 + 0) = 3. Items side by side never push each other.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[a].orig.top() < items[b].orig.top(); });
    for (int bi : order) {
        double shift = 0;
        for (int ai : order) {
            if (ai == bi)
                continue;
            if (items[ai].orig.bottom() <= items[bi].orig.top() + Eps)
                shift = std::max(shift, items[ai].shift + items[ai].growth);
        }
        items[bi].shift = shift;
    }
    double origBottom = 0, finalBottom = 0;
    for (const Placed &p : items) {
        origBottom = std::max(origBottom, p.orig.bottom());
        finalBottom = std::max(finalBottom, p.orig.bottom() + p.shift + p.growth);
    }
    // A band that does not grow keeps its template height, whatever its cells hold.
    out.height = band.height;
    if (band.grows)
        out.height = band.height + std::max(0.0, finalBottom - origBottom);

    for (int i = 0; i < nCells; ++i) {
        const Cell &c = band.cells[i];
        TextBox tb;
        // x is on the page, since the margin is added, but y is still relative to the band's top;
        // the Paginator adds the page position.
        tb.rect = QRectF(marginLeft + c.box.left(), c.box.top() + items[i].shift, c.box.width(), heights[i]);
        tb.frame = c.frame;
        tb.font = fonts[i];
        tb.halign = c.halign;
        tb.valign = c.valign;
        tb.text = expanded[i];
        if (c.rich) {
            // exports and searches read the words, not the markup
            QTextDocument doc;
            doc.setHtml(expanded[i]);
            // Soft line breaks become newlines so the plain text keeps the lines of the formatted
            // one.
            tb.text = doc.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
        }
        const LaidText &lt = texts[i];
        const double avail = tb.rect.height() - 2 * InsetY;
        double top = tb.rect.top() + InsetY;
        if (c.valign == VAlign::Middle)
            top += (avail - lt.height) / 2;
        else if (c.valign == VAlign::Bottom)
            top += avail - lt.height;
        for (TextLine l : lt.lines) {
            l.top += top;
            l.baseline += top;
            for (Run &r : l.runs)
                r.x += tb.rect.left() + InsetX;
            // a fixed box cuts off lines that start below it
            if (l.top >= tb.rect.bottom() - Eps && !l.runs.empty())
                continue;
            tb.lines.push_back(l);
        }
        out.boxes.push_back(tb);
    }
    for (int i = 0; i < int(band.pictures.size()); ++i) {
        const Picture &p = band.pictures[i];
        PictureItem pi;
        pi.rect = QRectF(marginLeft + p.box.left(), p.box.top() + items[nCells + i].shift, p.box.width(), p.box.height());
        EvalContext ctx = base;
        // The picture source is expanded like text. A "drawing:" prefix names an entry of the
        // data's drawings; any other text goes with the working directory to pictures::resolve.
        const QString ref = expand(p.source, ctx).trimmed();
        if (ref.startsWith(QLatin1String("drawing:")) && base.data)
            pi.drawing = base.data->drawings.value(ref.mid(8));
        else
            pi.path = pictures::resolve(workingDir, ref);
        pi.whiteTransparent = p.whiteTransparent;
        out.pictures.push_back(pi);
    }
    return out;
}

// Lays bands top to bottom on the pages of result, keeping the current y on the last page and
// holding m_pf free above each page's bottom margin for the page footer. The template it refers to
// must outlive it.
class Paginator {
public:
    Paginator(const Template &t, double pageFooterHeight) : m_t(t), m_pf(pageFooterHeight) { newPage(); }
    // Goes on after the pages of another report, under its last band.
    Paginator(const Template &t, double pageFooterHeight, const PreparedReport &before) : m_t(t), m_pf(pageFooterHeight)
    {
        // A continued report starts under the previous report's content, but never above this
        // template's top margin.
        result = before;
        if (result.pages.empty())
            newPage();
        else
            m_y = std::max(before.contentBottom, m_t.page.marginTop);
    }
    double y() const { return m_y; }

    PreparedReport result;
    // Equals the 1-based number of the page now being filled.
    int pageNumber() const { return int(result.pages.size()); }
    double remaining() const { return bottomLimit() - m_y; }
    double fullPage() const { return bottomLimit() - m_t.page.marginTop; }
    bool atPageTop() const { return m_y <= m_t.page.marginTop + Eps; }

    void newPage()
    {
        Page p;
        p.width = m_t.page.width;
        p.height = m_t.page.height;
        result.pages.push_back(p);
        m_y = m_t.page.marginTop;
    }

    // Places a band; returns whether a new page was started for it.
    bool place(const LaidBand &b, const std::function<LaidBand()> &relayout = {})
    {
        // There are three cases. A band that fits the rest of the page goes there. One that fits a
        // whole page starts a new page and is laid out again. A taller one is cut into slices.
        if (b.height <= remaining() + Eps) {
            put(b, 0, b.height, m_y);
            m_y += b.height;
            return false;
        }
        if (b.height <= fullPage() + Eps) {
            newPage();
            // The relayout's own height is used, and it is not checked against the page again.
            const LaidBand again = relayout ? relayout() : b; // [Page] now has the new number
            put(again, 0, again.height, m_y);
            m_y += again.height;
            return true;
        }
        // taller than a page: fill the rest of this page, then continue on the next ones
        double s = 0;
        bool started = false;
        while (s < b.height - Eps) {
            // A rest under 5 mm is not worth a slice, so a new page is started unless this page is
            // still empty.
            if (remaining() < 5 && !atPageTop()) {
                newPage();
                started = true;
            }
            // The slice ends at the page's limit, or higher at the top of a line that would
            // straddle it. Lines starting at the slice's own top are ignored, so a line taller
            // than the page still gets placed.
            double e = std::min(b.height, s + remaining());
            for (const TextBox &box : b.boxes)
                for (const TextLine &l : box.lines)
                    if (l.top < e - Eps && l.top + l.height > e + Eps && l.top > s + Eps)
                        e = std::min(e, l.top);
            // With no room left to make progress, the cut is forced at the limit; without this the
            // loop would never end.
            if (e <= s + Eps)
                e = std::min(b.height, s + remaining());
            put(b, s, e, m_y);
            m_y += e - s;
            s = e;
            if (s < b.height - Eps) {
                newPage();
                started = true;
            }
        }
        return started;
    }

    void putPageFooter(int pageIndex, const LaidBand &b)
    {
        // The footer's band-relative positions are moved to a fixed place just above the bottom
        // margin, independent of how full the page is.
        const double y = m_t.page.height - m_t.page.marginBottom - b.height;
        Page &p = result.pages[pageIndex];
        for (PictureItem pi : b.pictures) {
            pi.rect.translate(0, y);
            p.pictures.push_back(pi);
        }
        for (TextBox tb : b.boxes) {
            tb.rect.translate(0, y);
            for (TextLine &l : tb.lines) {
                l.top += y;
                l.baseline += y;
            }
            p.boxes.push_back(tb);
        }
    }

private:
    // The lowest y a band may reach, with the footer's room held back.
    double bottomLimit() const { return m_t.page.height - m_t.page.marginBottom - m_pf; }

    // Puts the slice [s, e) of a band at y on the current page.
    void put(const LaidBand &b, double s, double e, double y)
    {
        Page &p = result.pages.back();
        // Maps band coordinate s to page coordinate y.
        const double dy = y - s;
        for (const PictureItem &pi : b.pictures) {
            // Pictures are never cut: each goes whole into the slice holding its top.
            if (pi.rect.top() < s - Eps || pi.rect.top() >= e - Eps)
                continue;
            PictureItem q = pi;
            q.rect.translate(0, dy);
            p.pictures.push_back(q);
        }
        for (const TextBox &tb : b.boxes) {
            if (tb.rect.bottom() <= s + Eps || tb.rect.top() >= e - Eps)
                continue;
            TextBox q = tb;
            const double top = std::max(tb.rect.top(), s), bottom = std::min(tb.rect.bottom(), e);
            q.rect = QRectF(tb.rect.left(), top + dy, tb.rect.width(), bottom - top);
            // The edge flags stay set only where the box's own top or bottom lies inside this
            // slice.
            q.topEdge = tb.topEdge && tb.rect.top() >= s - Eps;
            q.bottomEdge = tb.bottomEdge && tb.rect.bottom() <= e + Eps;
            q.lines.clear();
            for (TextLine l : tb.lines) {
                // A line belongs to the slice its top falls in.
                if (l.top < s - Eps || l.top >= e - Eps)
                    continue;
                l.top += dy;
                l.baseline += dy;
                q.lines.push_back(l);
            }
            p.boxes.push_back(q);
        }
    }

    const Template &m_t;
    double m_pf;
    double m_y = 0;
};

} // namespace

namespace {

// Lays out one report, optionally continuing after another. It returns an empty report when a pass
// without the page-footer room runs past one own page, which tells prepare to lay it out again.
PreparedReport paginate(const Template &t, ReportData &data, const PreparedReport *after, Source *lines, int lineCount,
                        QHash<QString, double> &sums, bool reserveFooter)
{
    const Band *pageFooter = t.band(BandKind::PageFooter);
    // a page footer printed only on a document of several pages takes its room only then
    const double footerRoom = pageFooter && !(pageFooter->severalPages && !reserveFooter) ? pageFooter->height : 0;
    Paginator pg = after ? Paginator(t, footerRoom, *after) : Paginator(t, footerRoom);
    // The index of the page this report starts on: the previous report's last page, or -1 when it
    // has none, hence the max with 0 below.
    const int firstOwnPage = after ? int(after->pages.size()) - 1 : 0;
    if (!after) {
        pg.result.name = t.name;
        pg.result.title = t.title;
    }
    pg.result.marginLeft = t.page.marginLeft;
    pg.result.marginTop = t.page.marginTop;
    pg.result.marginRight = t.page.marginRight;
    pg.result.marginBottom = t.page.marginBottom;
    EvalContext ctx;
    ctx.data = &data;
    ctx.sums = &sums;
    // The page number is read just before layout, so [Page] shows the page the band is expected to
    // land on; relayFor lays the band out again after a page break.
    auto lay = [&](const Band &b) {
        ctx.page = pg.pageNumber();
        return layoutBand(b, ctx, data.workingDir, t.page.marginLeft);
    };
    auto relayFor = [&](const Band &b) { return [&, bp = &b] { return lay(*bp); }; };

    // the title bands one after another: a later one that does not fit the page's rest
    // (a contract's signatures) moves whole to the next page
    for (const Band &title : t.bands)
        if (title.kind == BandKind::Title)
            pg.place(lay(title), relayFor(title));
    if (lineCount > 0) {
        const Band *header = t.band(BandKind::Header);
        const Band *line = t.band(BandKind::Line);
        const Band *footer = t.band(BandKind::Footer);
        // the part of the header a continued page repeats: the columns' captions
        Band repeatedHeader;
        // Keeps the header's items from repeatFrom down, raised to the top. A 30 mm header with
        // repeatFrom 20 gives a 10 mm band of captions.
        if (header && header->repeated) {
            repeatedHeader = *header;
            repeatedHeader.cells.clear();
            repeatedHeader.pictures.clear();
            repeatedHeader.height = header->height - header->repeatFrom;
            for (Cell c : header->cells)
                if (c.box.top() >= header->repeatFrom - Eps) {
                    c.box.translate(0, -header->repeatFrom);
                    repeatedHeader.cells.push_back(c);
                }
            for (Picture p : header->pictures)
                if (p.box.top() >= header->repeatFrom - Eps) {
                    p.box.translate(0, -header->repeatFrom);
                    repeatedHeader.pictures.push_back(p);
                }
        }
        if (header)
            pg.place(lay(*header), relayFor(*header));
        int n = 0;
        if (line) {
            for (lines->first(); !lines->eof(); lines->next()) {
                ++n;
                ctx.line = ctx.lineAll = n;
                const LaidBand row = lay(*line);
                const bool fits = row.height <= pg.remaining() + 0.01;
                // A row that does not fit goes to a new page under the repeated captions and is
                // laid out again for the new page number. A row taller than a whole page falls
                // through to place, which slices it.
                if (!fits && header && header->repeated && row.height <= pg.fullPage()) {
                    pg.newPage();
                    pg.place(lay(repeatedHeader));
                    pg.place(lay(*line));
                } else {
                    pg.place(row, relayFor(*line));
                }
            }
        }
        // The footer sees the final record count as [Line].
        ctx.line = ctx.lineAll = n;
        if (footer)
            pg.place(lay(*footer), relayFor(*footer));
    }

    // Kept so that a following report can continue underneath.
    pg.result.contentBottom = pg.y();
    // Own pages include the shared first page: continuing on page 3 and ending on page 5 makes 5 −
    // 2 = 3 own pages.
    if (pageFooter && pageFooter->severalPages && !reserveFooter && pg.pageNumber() - std::max(firstOwnPage, 0) > 1)
        return {}; // laid out again with the footer's room
    // A several-pages footer is skipped when the report has a single own page; any other footer
    // goes on every own page.
    if (pageFooter && !(pageFooter->severalPages && pg.pageNumber() - std::max(firstOwnPage, 0) <= 1)) {
        const int total = pg.pageNumber();
        // The total counts every page, including those of the report before.
        ctx.totalPages = total;
        for (int p = std::max(firstOwnPage, 0); p < total; ++p) {
            if (pageFooter->notOnLastPage && p == total - 1)
                continue;
            ctx.page = p + 1;
            pg.putPageFooter(p, layoutBand(*pageFooter, ctx, data.workingDir, t.page.marginLeft));
        }
    }
    return std::move(pg.result);
}

} // namespace

// Totals every SUM key over all records first: for each record, each key adds the value its
// dataset gives at that moment. It then lays the report out once or twice.
PreparedReport prepare(const Template &t, ReportData &data, const PreparedReport *after)
{
    Source *lines = data.source(t.lineDataset);
    // sums over the line band are known before any band prints
    QHash<QString, double> sums;
    const QStringList keys = sumKeys(t);
    int lineCount = 0;
    // With no line source, or an empty one, lineCount stays 0 and paginate skips the header, the
    // lines and the footer.
    if (lines && !lines->isEmpty()) {
        for (lines->first(); !lines->eof(); lines->next()) {
            ++lineCount;
            for (const QString &k : keys) {
                Source *src = data.source(k.section(QLatin1Char('.'), 0, 0));
                if (src)
                    sums[k] += src->value(k.section(QLatin1Char('.'), 1)).toDouble();
            }
        }
    }
    const Band *pageFooter = t.band(BandKind::PageFooter);
    // The first pass leaves out the footer's room. Its result is kept unless paginate returned it
    // empty because it ran past one page.
    if (pageFooter && pageFooter->severalPages) {
        PreparedReport one = paginate(t, data, after, lines, lineCount, sums, false);
        if (!one.pages.empty())
            return one;
    }
    return paginate(t, data, after, lines, lineCount, sums, true);
}

} // namespace report
