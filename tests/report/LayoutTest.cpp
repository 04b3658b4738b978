// The layout of templates into pages: positions of boxes, growth, page breaks.

#include "report/Expression.h"
#include "report/Layout.h"
#include "tests/report/ReportFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace report;

namespace {

// Returns the first box of the page, in the order of p.boxes, whose text equals text exactly, or
// nullptr when none does.
const TextBox *boxWith(const Page &p, const QString &text)
{
    for (const TextBox &b : p.boxes)
        if (b.text == text)
            return &b;
    return nullptr;
}

// Like boxWith but matches a substring, for texts too long to spell out; the first match in
// p.boxes wins.
const TextBox *boxContaining(const Page &p, const QString &text)
{
    for (const TextBox &b : p.boxes)
        if (b.text.contains(text))
            return &b;
    return nullptr;
}

// Parses the template text and lays it out over the datasets that rows registered under their
// names; the result holds every page with its boxes.
PreparedReport run(const QString &tpl, Rows &rows)
{
    return prepare(parseTemplate(tpl), rows.data);
}

// One growing title band on A4 with 10 mm margins: a fit cell at 0,0, a cell beside it and one
// under it at y 8, then at y 20 two row cells and a fixed cell at x 40, which the left margin
// moves to 40 + 10 = 50 mm.
const QString GrowTemplate = QStringLiteral(R"(
template t
page A4 portrait
margins left=10 top=10 bottom=10
band title height=30 grows
  cell 0 0 40 6 grow=fit
    "[DSetDocs."LONG"]"
  cell 50 0 30 6
    "beside"
  cell 0 8 40 6
    "below"
  cell 0 20 20 5 grow=row
    "[DSetDocs."A"]"
  cell 20 20 20 5 grow=row
    "b"
  cell 40 20 20 5 grow=fixed
    "[DSetDocs."LONG"]"
)");

} // namespace

TEST(Layout, FitAndRowCellsGrowAndPushTheCellsBelow)
{
    Rows rows;
    // Forty words joined by blanks, far wider than the 40 mm cell, so the fit cell must wrap over
    // several lines.
    const QString longText = QStringLiteral("слово ").repeated(40).trimmed();
    rows.docs.setRows({{{"LONG", longText}, {"A", QStringLiteral("one two three four five six seven eight nine ten")}}});
    const PreparedReport r = run(GrowTemplate, rows);
    ASSERT_EQ(r.pages.size(), 1u);
    const Page &p = r.pages[0];
    // The fit cell and the fixed cell both hold this text; the first in p.boxes is taken, and the
    // checks below expect it to be the fit cell at left 10.
    const TextBox *grown = boxContaining(p, QStringLiteral("слово слово"));
    ASSERT_NE(grown, nullptr);
    EXPECT_GT(grown->lines.size(), 3u);
    EXPECT_DOUBLE_EQ(grown->rect.left(), 10.0) << "left is measured from the left margin";
    // The band is the first on the page, so the cell's top 0 lands on the 10 mm top margin.
    EXPECT_DOUBLE_EQ(grown->rect.top(), 10.0);
    // Growth is the height beyond the declared 6 mm; more than 5 mm means at least one more line.
    const double growth = grown->rect.height() - 6;
    EXPECT_GT(growth, 5);
    // the cell beside keeps its place; the cells below move down by the growth
    EXPECT_DOUBLE_EQ(boxWith(p, QStringLiteral("beside"))->rect.top(), 10.0);
    // "below" is declared at y 8, so 8 + 10 margin = 18 before the growth is added.
    EXPECT_NEAR(boxWith(p, QStringLiteral("below"))->rect.top(), 18 + growth, 1e-9);
    // row cells share the height of the tallest; a fixed cell keeps its box and cuts its text
    const TextBox *a = boxContaining(p, QStringLiteral("one two"));
    const TextBox *b = boxWith(p, QStringLiteral("b"));
    // Ten words do not fit one line of 20 mm, so the row cell grows past its 5 mm, and its
    // neighbour "b" must match it.
    EXPECT_GT(a->rect.height(), 5);
    EXPECT_DOUBLE_EQ(a->rect.height(), b->rect.height());
    EXPECT_DOUBLE_EQ(a->rect.top(), b->rect.top());
    // The fixed cell is found by x 50 and its first word, since "beside" also sits at x 50; the
    // last match is kept.
    const TextBox *fixed = nullptr;
    for (const TextBox &x : p.boxes)
        if (x.rect.left() == 50 && x.text.startsWith(QStringLiteral("слово")))
            fixed = &x;
    ASSERT_NE(fixed, nullptr);
    EXPECT_DOUBLE_EQ(fixed->rect.height(), 5.0);
    // The text is cut rather than the box grown: each line kept starts above the box's bottom.
    for (const TextLine &l : fixed->lines)
        EXPECT_LT(l.top, fixed->rect.bottom());
}

TEST(Layout, TextInsetsAlignmentAndLineSpacing)
{
    Rows rows;
    const QString tpl = QStringLiteral(R"(
template t
band title height=40
  cell 10 0 60 20
    "first"
    "second"
  cell 10 20 60 10 align=right valign=bottom
    "right"
  cell 10 30 60 10 align=center valign=middle
    "mid"
)");
    // The template names no paper and no margins, so the positions below are the cell coordinates
    // plus the text insets.
    const PreparedReport r = run(tpl, rows);
    const Page &p = r.pages[0];
    const TextBox *two = boxWith(p, QStringLiteral("first\nsecond"));
    ASSERT_EQ(two->lines.size(), 2u);
    // Left 10 plus a 0.5 mm inset gives 10.5; the first line starts 0.25 mm under the cell's top
    // at 0.
    EXPECT_NEAR(two->lines[0].left(), 10.5, 0.01);
    EXPECT_NEAR(two->lines[0].top, 0.25, 0.01);
    // Two lines are one line height plus 0.5 mm apart.
    EXPECT_NEAR(two->lines[1].top - two->lines[0].top, two->lines[0].height + 0.5, 0.01);
    const TextBox *right = boxWith(p, QStringLiteral("right"));
    EXPECT_NEAR(right->lines[0].right(), 70 - 0.5, 0.05);
    EXPECT_NEAR(right->lines[0].top + right->lines[0].height, 30 - 0.25, 0.01);
    const TextBox *mid = boxWith(p, QStringLiteral("mid"));
    // Centring puts the line's middle at x 10 + 60 / 2 = 40 and y 30 + 10 / 2 = 35.
    EXPECT_NEAR((mid->lines[0].left() + mid->lines[0].right()) / 2, 40, 0.05);
    EXPECT_NEAR(mid->lines[0].top + mid->lines[0].height / 2, 35, 0.01);
}

TEST(Layout, ValuesPrintAsTheFormsWantThem)
{
    Rows rows;
    rows.docs.setRows({{{"Summa", 1500.0}, {"Frac", 1234.5}, {"DATA", QDateTime(QDate(2026, 3, 8), QTime(0, 0), Qt::UTC)},
                        {"STAMP", QDateTime(QDate(2026, 3, 8), QTime(14, 5), Qt::UTC)}, {"EMPTY", QVariant()}, {"N", 7}}});
    rows.detail.setRows({{{"KOLVO", 1.5}, {"SUMMA", 10.0}}, {{"KOLVO", 2.25}, {"SUMMA", 5.5}}});
    // The template spells field names in other cases than the rows do (SUMMA, frac), so the
    // expected text shows that lookup ignores case.
    const QString tpl = QStringLiteral(R"(
template t
band title height=60
  cell 0 0 100 5
    "[DSetDocs."SUMMA"]|[DSetDocs."frac"]|[DSetDocs."data"]|[DSetDocs."stamp"]|[DSetDocs."empty"]|[<DSetDocs."N">]"
  cell 0 5 100 5 format=%2.2f
    "[DSetDocs."summa"]|[DSetDocs."frac"]|[DSetDocs."N"]"
  cell 0 10 100 5
    "[SUM(<DSetDetail."KOLVO">,MasterData1)]|[SUM(<DSetDetail."SUMMA">,MasterData1)-SUM(<DSetDetail."KOLVO">,MasterData1)]"
  cell 0 15 100 5
    "[Page] [Unknown thing] [DSetNone."X"]"
)");
    const PreparedReport r = run(tpl, rows);
    const Page &p = r.pages[0];
    // Whole money prints without decimals, fractions with a comma, a midnight value as the date
    // alone, other times with seconds, a null as nothing; [<...>] reads the field as [...] does.
    EXPECT_NE(boxWith(p, QStringLiteral("1500|1234,5|08.03.2026|08.03.2026 14:05:00||7")), nullptr);
    // format=%2.2f gives two decimals with a comma, the integer 7 included.
    EXPECT_NE(boxWith(p, QStringLiteral("1500,00|1234,50|7,00")), nullptr);
    // 1.5 + 2.25 = 3.75; 10 + 5.5 = 15.5, and 15.5 − 3.75 = 11.75: SUM adds the detail rows and
    // its results take arithmetic.
    EXPECT_NE(boxWith(p, QStringLiteral("3,75|11,75")), nullptr);
    // [Page] is 1 on the first page, an unknown bracket stays as written and a field of an
    // unregistered dataset prints empty.
    EXPECT_NE(boxWith(p, QStringLiteral("1 [Unknown thing] ")), nullptr);
}

TEST(Layout, BandsMoveWholeToANewPageAndHeadersRepeat)
{
    Rows rows;
    QList<QVariantMap> lines;
    // One hundred detail rows; [Line] prints the running number, so row N reads "row N of N".
    for (int i = 1; i <= 100; ++i)
        lines << QVariantMap{{"N", i}};
    rows.detail.setRows(lines);
    const QString tpl = QStringLiteral(R"(
template t
margins top=10 bottom=10
band title height=20
  cell 0 0 100 20
    "title"
band header height=8 repeated
  cell 0 0 100 8
    "head"
band line height=6
  cell 0 0 100 6
    "row [DSetDetail."N"] of [Line]"
band footer height=50
  cell 0 0 100 50
    "footer [Line#]"
band pagefooter height=6 not-on-last-page
  cell 0 0 100 6
    "page [Page]"
)");
    // The template names no paper, so the expected sizes assume the 297 mm A4 height.
    const PreparedReport r = run(tpl, rows);
    // 297 - 20 margins - 6 page footer = 271 mm a page: 20 + 8 + 40 rows, then 8 + 43 rows, then the rest
    ASSERT_EQ(r.pages.size(), 3u);
    // Page 1 holds 20 + 8 + 40 × 6 = 268 ≤ 271 mm, while a 41st row would need 274.
    EXPECT_NE(boxWith(r.pages[0], QStringLiteral("row 40 of 40")), nullptr);
    EXPECT_EQ(boxWith(r.pages[0], QStringLiteral("row 41 of 41")), nullptr);
    EXPECT_DOUBLE_EQ(boxWith(r.pages[1], QStringLiteral("head"))->rect.top(), 10.0) << "the header repeats on top";
    // The repeated 8 mm header under the 10 mm margin leaves the first row at 18.
    EXPECT_DOUBLE_EQ(boxWith(r.pages[1], QStringLiteral("row 41 of 41"))->rect.top(), 18.0);
    EXPECT_EQ(boxWith(r.pages[0], QStringLiteral("title")) != nullptr, true);
    EXPECT_EQ(boxWith(r.pages[1], QStringLiteral("title")), nullptr);
    // the footer needs 50 mm: it moves whole to the last page
    const TextBox *footer = boxWith(r.pages[2], QStringLiteral("footer 100"));
    ASSERT_NE(footer, nullptr);
    EXPECT_DOUBLE_EQ(footer->rect.height(), 50.0);
    // page footers at the bottom of every page but the last
    EXPECT_DOUBLE_EQ(boxWith(r.pages[0], QStringLiteral("page 1"))->rect.top(), 297 - 10 - 6);
    EXPECT_NE(boxWith(r.pages[1], QStringLiteral("page 2")), nullptr);
    // not-on-last-page drops the page footer from the third page.
    EXPECT_EQ(boxContaining(r.pages[2], QStringLiteral("page ")), nullptr);
}

TEST(Layout, ABandTallerThanAPageRunsOn)
{
    Rows rows;
    // Fifteen hundred repetitions make one cell taller than several pages.
    rows.docs.setRows({{{"T", QStringLiteral("Пункт договора. ").repeated(1500)}}});
    const QString tpl = QStringLiteral(R"(
template t
margins top=10 bottom=10
band title height=20 grows
  cell 10 0 190 10 grow=fit frame=box
    "[DSetDocs."T"]"
  cell 10 12 190 5
    "после текста"
)");
    const PreparedReport r = run(tpl, rows);
    ASSERT_GE(r.pages.size(), 3u);
    int lines = 0;
    for (const Page &p : r.pages)
        for (const TextBox &b : p.boxes) {
            // Every box stays between the top margin at 10 and 297 − 10 = 287.
            EXPECT_GE(b.rect.top(), 10 - 1e-9);
            EXPECT_LE(b.rect.bottom(), 287 + 1e-9);
            for (const TextLine &l : b.lines) {
                EXPECT_LE(l.top + l.height, 287 + 1e-9) << "no line is cut by the page edge";
                ++lines;
            }
        }
    // the box is open at the page breaks and closed at its ends
    EXPECT_TRUE(r.pages[0].boxes[0].topEdge);
    EXPECT_FALSE(r.pages[0].boxes[0].bottomEdge);
    EXPECT_FALSE(r.pages[1].boxes[0].topEdge);
    // The cell laid under the long one follows it onto the last page.
    EXPECT_NE(boxWith(r.pages.back(), QStringLiteral("после текста")), nullptr);
    EXPECT_GT(lines, 100);
}

TEST(Layout, PicturesResolveAgainstTheWorkingDirectory)
{
    Rows rows;
    rows.data.workingDir = QStringLiteral("/firm");
    // The C++ literal holds a leading dot, a doubled backslash and a single one; the test expects
    // both kinds of separator to become '/' under the working directory.
    rows.rekvizity.setRows({{{"PODPECH", QStringLiteral(".\\\\img\\1stamp.png")}}});
    const QString tpl = QStringLiteral(R"(
template t
band title height=50
  picture 5 5 45 45 white-transparent
    "[DSetRekvizity."PODPECH"]"
  picture 60 5 10 10
    "[DSetRekvizity."NOTHING"]"
)");
    const PreparedReport r = run(tpl, rows);
    const Page &p = r.pages[0];
    ASSERT_EQ(p.pictures.size(), 2u);
    EXPECT_EQ(p.pictures[0].path, QStringLiteral("/firm/img/1stamp.png"));
    EXPECT_TRUE(p.pictures[0].whiteTransparent);
    // An empty field still yields a picture, with an empty path.
    EXPECT_EQ(p.pictures[1].path, QString());
}

TEST(Template, ErrorsNameTheLine)
{
    try {
        parseTemplate(QStringLiteral("template t\nband title height=10\n  cell 1 2 3\n"));
        FAIL();
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral(":3:"))) << e.message().toStdString();
    }
    // An unknown grow mode and a template name that cannot be loaded both throw TemplateError.
    EXPECT_THROW(parseTemplate(QStringLiteral("template t\nband title height=10\n  cell 1 2 3 4 grow=sideways\n")), TemplateError);
    EXPECT_THROW(loadTemplate(QStringLiteral("repNoSuchForm")), TemplateError);
}

// A rate keeps its per cent sign on its line whatever the width of the cell, and the blank
// between them is still a blank in the words exported.
TEST(Layout, APerCentSignStaysWithItsNumber)
{
    const QString text = QStringLiteral("В том числе НДС 16 %: 352, НДС 10 %: 100");
    FontSpec font;
    font.size = 8;
    int wrapped = 0;
    // 145 widths from 8 to 80 mm in 0.5 mm steps.
    for (double width = 8; width <= 80; width += 0.5) {
        const LaidText t = layoutText(text, false, font, width, true, HAlign::Left);
        wrapped += t.lines.size() > 1 ? 1 : 0;
        QStringList lines;
        for (const TextLine &l : t.lines)
            lines << l.text();
        // No line may begin with the sign, which would part it from its number.
        for (const QString &l : lines)
            EXPECT_FALSE(l.trimmed().startsWith(QLatin1Char('%'))) << width << ": " << lines.join(QLatin1Char('|')).toStdString();
        // Without blanks the lines join back to the text, so nothing is lost or added beyond
        // blanks.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' '))) << width;
        // The lines carry plain blanks only, no non-breaking space, for the exported words.
        EXPECT_FALSE(lines.join(QString()).contains(QChar::Nbsp)) << width;
    }
    // More than ten widths must wrap, so the check covers breaks and not single lines only.
    EXPECT_GT(wrapped, 10);
}
