// Exports and the preview window, all from the same prepared pages.

#include "platform/Messages.h"
#include "report/Export.h"
#include "report/PreviewWindow.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QSet>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <map>

using namespace report;

namespace {

// Builds a prepared report from the "repSchet" template with one `firm()` row, one `deal()` row
// and `lines` detail rows. Each name holds a semicolon and guillemets, so the CSV export has to
// quote it, as the expected row "1;\"Товар; «1»\";…" shows.
PreparedReport sample(int lines)
{
    Rows r;
    r.rekvizity.setRows({firm()});
    r.docs.setRows({deal()});
    QList<QVariantMap> rows;
    for (int i = 1; i <= lines; ++i)
        rows << invoiceLine(i, QStringLiteral("Товар; «%1»").arg(i), i, 100.5);
    r.detail.setRows(rows);
    return prepare(loadTemplate(QStringLiteral("repSchet")), r.data);
}

// Returns at most the first n bytes. If the file can't be opened, `read` gives an empty array, so
// any non-empty prefix comparison fails instead of throwing.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.read(n);
}

} // namespace

// Sixty lines make two pages. Each extension in the table is resolved by `formatForFile` and
// exported to the same directory. The raster formats write one file per page and the rest write a
// single file.
TEST(Export, EveryFormatWritesItsFiles)
{
    TestDir dir;
    const PreparedReport r = sample(60); // two pages
    ASSERT_EQ(r.pages.size(), 2u);
    // `file` is the target name whose extension picks the format. `files` is how many paths
    // `exportReport` must return. `magic` is the prefix that every returned file must start with.
    struct Case {
        const char *file;
        int files;
        QByteArray magic;
    } cases[] = {
        {"a.pdf", 1, "%PDF"},
        {"a.png", 2, "\x89PNG"},
        {"a.jpg", 2, "\xFF\xD8\xFF"},
        {"a.bmp", 2, "BM"},
        {"a.tiff", 2, ""},
        {"a.html", 1, "<!DOCTYPE html>"},
        {"a.txt", 1, "\xEF\xBB\xBF"},
        {"a.csv", 1, "\xEF\xBB\xBF"},
        {"a.xlsx", 1, "PK"},
    };
    for (const auto &c : cases) {
        ExportFormat f;
        ASSERT_TRUE(formatForFile(QString::fromUtf8(c.file), &f)) << c.file;
        // `exportReport` returns the paths it wrote, so the count below equals the page count for
        // the per-page formats.
        const QStringList files = exportReport(r, f, dir.file(QString::fromUtf8(c.file)));
        EXPECT_EQ(files.size(), c.files) << c.file;
        for (const QString &file : files) {
            // More than 100 bytes rules out an empty file or one holding only a header.
            EXPECT_GT(QFileInfo(file).size(), 100) << file.toStdString();
            EXPECT_TRUE(head(file, c.magic.size()) == c.magic) << file.toStdString();
        }
    }
    // The per-page formats put "-N" before the extension, counting pages from 1, so "a.png"
    // becomes "a-1.png" and "a-2.png".
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("a-2.png"))));
    // A page 210 mm wide at 150 dots an inch: 210 / 25.4 × 150 = 1240.16, which rounds to 1240
    // pixels.
    EXPECT_EQ(QImage(dir.file(QStringLiteral("a-1.tiff"))).width(), qRound(210 / 25.4 * 150));
    // a TIFF page is packed: uncompressed, an A4 page at 150 dots an inch is some 8 MB
    EXPECT_LT(QFileInfo(dir.file(QStringLiteral("a-1.tiff"))).size(), 1024 * 1024);
    ExportFormat f;
    // An extension missing from the table is refused with false.
    EXPECT_FALSE(formatForFile(QStringLiteral("a.doc"), &f));
}

// All three text exports come from the same two-line report, so they should show the same rows,
// totals and headings.
TEST(Export, TextExportsReadTheSamePages)
{
    const PreparedReport r = sample(2);
    const QString csv = toCsv(r);
    // One detail row: fields are separated by semicolons, a field that holds the separator is
    // quoted, decimals use a comma and the row ends in CRLF.
    EXPECT_TRUE(csv.contains(QStringLiteral("1;\"Товар; «1»\";1;шт.;100,5;100,5\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Всего к оплате: Три тысячи тенге 00 тиын")));
    const QString text = toText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("Счет на оплату № 12 от 05.12.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Товар; «2»")));
    const QString html = toHtml(r);
    EXPECT_TRUE(html.contains(QStringLiteral("Образец платежного поручения")));
    // Passes when the HTML has an escaped "<" or holds no "<script" at all.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;") ) || !html.contains(QStringLiteral("<script")));
}

// The progress callback takes two ints and returns whether to go on. Returning false on its first
// call must end the export.
TEST(Export, CancelStopsTheExport)
{
    TestDir dir;
    const PreparedReport r = sample(200);
    int calls = 0;
    const QStringList files = exportReport(r, ExportFormat::Png, dir.file(QStringLiteral("p.png")), [&](int, int) {
        ++calls;
        return false;
    });
    // The callback ran once, so the export asked nothing more after the first refusal.
    EXPECT_EQ(calls, 1);
    // The 200-line PNG export still lists one file rather than none or every page.
    EXPECT_EQ(files.size(), 1);
    exportReport(r, ExportFormat::Pdf, dir.file(QStringLiteral("p.pdf")), [](int, int) { return false; });
    // The PDF export, cancelled the same way, leaves nothing at its target path.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("p.pdf")))) << "a cancelled PDF leaves no half file";
}

TEST(Preview, StartsAtFullSizeNavigatesFindsAndExports)
{
    TestDir dir;
    // `boxes.script` scripts the dialogs for this scope. Its `fileNames` queue answers file
    // dialogs, and `texts("error")` collects error messages.
    ScopedMessages boxes;
    PreviewWindow w(sample(120));
    w.resize(1000, 800);
    w.show();
    // The window opens at 100 % on the first page, whatever its size.
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
    EXPECT_EQ(w.currentPage(), 0);
    w.goToPage(2);
    EXPECT_EQ(w.currentPage(), 2);
    // A page past the end clamps to the last page instead of failing.
    w.goToPage(99);
    EXPECT_EQ(w.currentPage(), int(w.report().pages.size()) - 1);
    w.goToPage(0);
    ASSERT_TRUE(w.find(QStringLiteral("товар; «100»"))); // page 1 holds 38 lines, the next ones 55
    EXPECT_EQ(w.currentPage(), 2);
    // Text that appears nowhere makes `find` return false.
    EXPECT_FALSE(w.find(QStringLiteral("нет такого текста")));
    w.zoomToPageWidth();
    // Fitting the page to a 1000-pixel-wide window must give more than half size.
    EXPECT_GT(w.zoom(), 0.5);

    // The scripted dialog answers "out" with no extension, and the export adds ".pdf" itself.
    boxes.script.fileNames.push_back(dir.file(QStringLiteral("out")));
    w.exportTo(ExportFormat::Pdf);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("out.pdf"))));
    boxes.script.fileNames.clear();
    // With the queue empty the file dialog counts as cancelled.
    w.exportTo(ExportFormat::Csv); // cancelled dialog: nothing happens
    // A cancelled dialog shows no error message.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

namespace {

// Builds a one-line box 6 mm high. Its text line sits 1 mm below the box top, is 4 mm high and has
// its baseline at top + 4. Its single run starts 1 mm in and is 2 mm narrower than the box, so
// box(40, 10, 40, …) gives a run at x = 41, 38 mm wide.
TextBox box(double left, double top, double width, const QString &text)
{
    TextBox b;
    b.rect = QRectF(left, top, width, 6);
    b.text = text;
    TextLine l;
    l.top = top + 1;
    l.height = 4;
    l.baseline = top + 4;
    l.runs.push_back({text, left + 1, width - 2});
    b.lines.push_back(l);
    return b;
}

// Runs `unzip -p`, which writes one archive member to standard output, and waits up to 20 s. A
// missing tool, archive or member gives an empty array, which the callers then assert against.
QByteArray unzippedBytes(const QString &zip, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

// The XML parts of the workbook are read as UTF-8.
QString unzipped(const QString &zip, const QString &member)
{
    return QString::fromUtf8(unzippedBytes(zip, member));
}

// Columns of a cell range such as "B2:D2" (one row per range here).
std::pair<int, int> columnsOf(const QString &ref)
{
    // Reads the leading letters as a base-26 number with no zero digit, so "B" → 2 and "AA" → 1 ×
    // 26 + 1 = 27. It stops at the first non-letter, so the row digits are ignored.
    auto col = [](const QString &cell) {
        int c = 0;
        for (QChar ch : cell) {
            if (!ch.isLetter())
                break;
            c = c * 26 + (ch.unicode() - 'A' + 1);
        }
        return c;
    };
    // Text before and after the colon gives the first and last column: "B2:D2" → {2, 4}. A
    // reference with no colon yields an empty second part and column 0.
    return {col(ref.section(QLatin1Char(':'), 0, 0)), col(ref.section(QLatin1Char(':'), 1, 1))};
}

// No two merged ranges of a sheet share a cell (a spreadsheet program calls such a file damaged).
void expectNoMergesOverlap(const QString &sheet)
{
    // Captures, in order, the start column letters, start row, end column letters and end row of
    // each `mergeCell` reference.
    static const QRegularExpression merge(QStringLiteral("<mergeCell ref=\"([A-Z]+)(\\d+):([A-Z]+)(\\d+)\""));
    struct Range {
        std::pair<int, int> cols;
        int top, bottom;
    };
    std::vector<Range> ranges;
    for (auto it = merge.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        // The column letters are joined back as "B:D" so `columnsOf` can read both ends. The rows
        // are kept as integers.
        ranges.push_back({columnsOf(m.captured(1) + QLatin1Char(':') + m.captured(3)), m.captured(2).toInt(), m.captured(4).toInt()});
    }
    for (std::size_t a = 0; a < ranges.size(); ++a)
        for (std::size_t b = a + 1; b < ranges.size(); ++b) {
            const Range &x = ranges[a], &y = ranges[b];
            // Two closed intervals meet when each starts no later than the other ends. Rows 2–2
            // and 2–3 meet, while rows 2–2 and 3–3 don't.
            const bool rowsMeet = x.top <= y.bottom && y.top <= x.bottom;
            const bool colsMeet = x.cols.first <= y.cols.second && y.cols.first <= x.cols.second;
            // Ranges share a cell only when both their rows and their columns meet. Each pair is
            // checked once.
            EXPECT_FALSE(rowsMeet && colsMeet) << "rows " << x.top << "–" << x.bottom << " and " << y.top << "–" << y.bottom;
        }
}

} // namespace

// A spreadsheet program must open the file: merged ranges never overlap, amounts are numbers
// with their printed decimals, pictures are in the sheet, and the page is set as the report's.
TEST(Export, SpreadsheetIsWellFormedAndKeepsFormatsPicturesAndPage)
{
    TestDir dir;
    // A white 40×40 square with a blue stroke along row 20 from x = 10 to 29. The corners stay
    // white and (15, 20) lies on the ink.
    QImage stamp(40, 40, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    for (int x = 10; x < 30; ++x)
        stamp.setPixel(x, 20, qRgb(0, 0, 255));
    ASSERT_TRUE(stamp.save(dir.file(QStringLiteral("stamp.png"))));
    // The report is built by hand without a template: one landscape page of 297 × 210 mm with left
    // and top margins of 10 and 15 mm.
    PreparedReport r;
    r.marginLeft = 10;
    r.marginTop = 15;
    Page p;
    p.width = 297;
    p.height = 210;
    // boxes of one row whose spans meet, as a header over two columns does
    p.boxes.push_back(box(10, 10, 60, QStringLiteral("Всего наименований 3, на сумму")));
    // This box spans 40–80 mm and starts inside the previous one (10–70 mm), so its column range
    // overlaps that of the header above.
    p.boxes.push_back(box(40, 10, 40, QStringLiteral("2150,00")));
    // The leading zeros only survive if this is stored as a string.
    p.boxes.push_back(box(80, 10, 30, QStringLiteral("0012")));
    p.boxes.push_back(box(10, 20, 30, QStringLiteral("7")));
    p.boxes.push_back(box(40, 20, 40, QStringLiteral("KZ86601A861001725631")));
    p.pictures.push_back({QRectF(20, 30, 40, 40), dir.file(QStringLiteral("stamp.png")), true});
    r.pages.push_back(p);
    const QString out = dir.file(QStringLiteral("s.xlsx"));
    ASSERT_EQ(exportReport(r, ExportFormat::Xlsx, out).size(), 1);

    const QString sheet = unzipped(out, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    expectNoMergesOverlap(sheet);
    const QString styles = unzipped(out, QStringLiteral("xl/styles.xml"));
    // "2150,00", with a decimal comma and two decimals, must become the number 2150 with a
    // two-decimal number format.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.00\""))) << "2150,00 keeps two decimals";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>2150</v>"))) << "an amount is a number";
    const QString strings = unzipped(out, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("0012"))) << "a code stays text";
    EXPECT_TRUE(strings.contains(QStringLiteral("KZ86601A861001725631")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Всего наименований 3, на сумму")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("orientation=\"landscape\"")));
    // A 10 mm margin in inches: 10 / 25.4 = 0.3937…, so the attribute starts "0.39".
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageMargins left=\"0.39")));
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-l"), out});
    list.waitForFinished(20000);
    // `unzip -l` lists the archive members, and the stamp must be stored among them as a PNG in
    // the media folder.
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral("xl/media/image1.png")));
    // the stamp keeps its see-through white, as on the printed page: the total in words
    // under it stays readable
    const QImage back = QImage::fromData(unzippedBytes(out, QStringLiteral("xl/media/image1.png")));
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(back.hasAlphaChannel());
    // Pixel (0, 0) was white in the source and must come back fully transparent.
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0) << "white is see-through";
    // Pixel (15, 20) is on the blue stroke and must stay fully opaque.
    EXPECT_EQ(qAlpha(back.pixel(15, 20)), 255) << "the ink is not";
}

// Text exports keep a cell's text as it is, and a long line in the text file never runs
// into the next column.
TEST(Export, TextKeepsBlanksAndColumns)
{
    PreparedReport r;
    Page p;
    // The text has doubled spaces and a line break. Its lines are then replaced by two built by
    // hand, with baselines 14 and 19 (14 + index × 5) and runs at x = 11, 38 mm wide.
    TextBox wrapped = box(10, 10, 40, QStringLiteral("ООО  «Два  пробела»\nвторая строка"));
    wrapped.lines.clear();
    for (const QString &l : {QStringLiteral("ООО  «Два  пробела»"), QStringLiteral("вторая строка")}) {
        TextLine line;
        line.baseline = 14 + wrapped.lines.size() * 5;
        line.runs.push_back({l, 11, 38});
        wrapped.lines.push_back(line);
    }
    p.boxes.push_back(wrapped);
    // "Б" sits at 50 mm, right beside the 10–50 mm box, so both fall in one row.
    p.boxes.push_back(box(50, 10, 20, QStringLiteral("Б")));
    // A name far longer than its 20 mm box, with the neighbour box starting right where it ends,
    // at 30 mm.
    TextBox longLine = box(10, 40, 20, QStringLiteral("Очень длинное наименование товара"));
    p.boxes.push_back(longLine);
    p.boxes.push_back(box(30, 40, 20, QStringLiteral("СОСЕД")));
    r.pages.push_back(p);
    const QString csv = toCsv(r);
    // The CSV field keeps both doubled spaces and the line break inside quotes, with "Б" as the
    // next field in the same row.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"ООО  «Два  пробела»\nвторая строка\";Б"))) << csv.toStdString();
    const QStringList text = toText(r).split(QLatin1Char('\n'));
    int neighbour = -1;
    // If several lines held the neighbour, the last one would decide.
    for (const QString &line : text)
        if (line.contains(QStringLiteral("СОСЕД")))
            neighbour = int(line.indexOf(QStringLiteral("СОСЕД")));
    EXPECT_EQ(neighbour, 16) << "the neighbour keeps its column (31 mm at 2 mm a character): " << toText(r).toStdString();
    // the long text goes on below in its own column, word by word, nothing of it lost
    QStringList column;
    bool below = false;
    // Everything from the neighbour's line down is taken, the neighbour itself removed and blanks
    // trimmed. Lines that end up empty are dropped next.
    for (const QString &line : text) {
        below = below || line.contains(QStringLiteral("СОСЕД"));
        if (below)
            column << QString(line).remove(QStringLiteral("СОСЕД")).trimmed();
    }
    column.removeAll(QString());
    // The long name continues below, one word per line. A word wider than the column, such as
    // "наименование", still stays whole.
    EXPECT_EQ(column, (QStringList{QStringLiteral("Очень"), QStringLiteral("длинное"), QStringLiteral("наименование"),
                                   QStringLiteral("товара")}))
        << toText(r).toStdString();
}

// A plain-text export keeps every word and number of the printed forms whole, in reading
// order: an account number split over two lines would be copied wrongly.
TEST(Export, TextKeepsEveryWordAndNumberWhole)
{
    // The same data goes through four printed forms. The `RUK`, `IIK` and `NAZNPLAT` fields get
    // multi-word or long values, so wrapping happens inside them.
    for (const char *form : {"repPlat", "repSchet", "repNaklAlb", "repSchF"}) {
        Rows r;
        QVariantMap f = firm();
        f.insert(QStringLiteral("RUK"), QStringLiteral("Сейткали Аслан Бекетович"));
        r.rekvizity.setRows({f});
        QVariantMap d = deal();
        d.insert(QStringLiteral("IIK"), QStringLiteral("KZ18722S000012345678"));
        d.insert(QStringLiteral("NAZNPLAT"), QStringLiteral("Оплата по счету № 12 от 05.12.2026 за офисную технику"));
        r.docs.setRows({d});
        r.detail.setRows({invoiceLine(1, QStringLiteral("Бумага офисная А4, 80 г/м², 500 листов"), 10, 2150)});
        const PreparedReport rep = prepare(loadTemplate(QString::fromLatin1(form)), r.data);
        const QString text = toText(rep);
        QSet<QString> printed;
        // The words of the text export, split on any whitespace and kept as a set.
        for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            printed.insert(w);
        // Every word of every laid-out line must appear whole in the text. A word cut in two by
        // the text export would be missing from the set.
        for (const Page &p : rep.pages)
            for (const TextBox &b : p.boxes)
                for (const TextLine &l : b.lines)
                    for (const QString &w : l.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                        EXPECT_TRUE(printed.contains(w)) << form << ": «" << w.toStdString() << "» broken in the text";
        // Either account number, if the first page shows it, must also appear unbroken in the
        // text.
        for (const char *whole : {"KZ86601A861001725631", "KZ18722S000012345678"})
            if (rep.pageText(0).contains(QString::fromLatin1(whole)))
                EXPECT_TRUE(text.contains(QString::fromLatin1(whole))) << form << " " << whole;
    }
}

// The proposal in a spreadsheet: the sheet prints one page wide in the form's orientation
// and font, and the letterhead stands over empty rows as over blank paper, never over the
// heading or the lines.
TEST(Export, SpreadsheetKeepsTheFormsPageFontAndPictures)
{
    TestDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("img"));
    // A white 760×152 letterhead with a red 200×100 block in its top-left corner, saved under
    // "img" in the test directory.
    QImage head(760, 152, QImage::Format_RGB32);
    head.fill(Qt::white);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            head.setPixel(x, y, qRgb(200, 0, 0));
    ASSERT_TRUE(head.save(dir.file(QStringLiteral("img/1head.png"))));
    Rows r;
    QVariantMap f = firm();
    // The picture path is relative and uses backslashes. Setting `workingDir` to the test
    // directory is what lets `prepare` find it.
    f.insert(QStringLiteral("IMGPREDL"), QStringLiteral(".\\img\\1head.png"));
    r.rekvizity.setRows({f});
    QVariantMap d = deal();
    d.insert(QStringLiteral("SPEC"), QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"));
    d.insert(QStringLiteral("NUMPREDL"), 5);
    r.docs.setRows({d});
    r.detail.setRows({invoiceLine(1, QStringLiteral("Ноутбук"), 1, 1500)});
    r.data.workingDir = dir.path();
    const PreparedReport rep = prepare(loadTemplate(QStringLiteral("repPredl")), r.data);
    ASSERT_FALSE(rep.pages.empty());
    // Without a picture on the page the anchor checks below would have nothing to test.
    ASSERT_FALSE(rep.pages[0].pictures.empty());
    const QString out = dir.file(QStringLiteral("p.xlsx"));
    ASSERT_EQ(exportReport(rep, ExportFormat::Xlsx, out).size(), 1);

    const QString sheet = unzipped(out, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"))) << "fit to the page";
    EXPECT_FALSE(sheet.contains(QStringLiteral("fitToHeight"))) << "one page wide and one page long, as it prints";
    EXPECT_TRUE(sheet.contains(QStringLiteral("orientation=\"portrait\"")));
    const QString styles = unzipped(out, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("<name val=\"Arial\"/>"))) << "the form's font";

    // the rows under the letterhead hold no text
    const QString drawing = unzipped(out, QStringLiteral("xl/drawings/drawing1.xml"));
    // Takes the start and end rows of the first drawing anchor. The lazy patterns, with dot
    // matching newlines, keep the match inside that one anchor.
    static const QRegularExpression anchor(QStringLiteral("<xdr:from>.*?<xdr:row>(\\d+)</xdr:row>.*?</xdr:from><xdr:to>.*?<xdr:row>(\\d+)</xdr:row>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = anchor.match(drawing);
    ASSERT_TRUE(m.hasMatch()) << drawing.left(400).toStdString();
    // Anchor rows count from 0, so anchor row 0 is sheet row 1.
    const int firstRow = m.captured(1).toInt() + 1, lastRow = m.captured(2).toInt() + 1; // sheet rows count from 1
    // Matches only cells that carry a value (`<v>`) or an inline string (`<is>`). Empty styled
    // cells under the picture are allowed.
    static const QRegularExpression cellWithValue(QStringLiteral("<c r=\"[A-Z]+(\\d+)\"[^>]*>(<v>|<is>)"));
    for (auto it = cellWithValue.globalMatch(sheet); it.hasNext();) {
        const int rowOfCell = it.next().captured(1).toInt();
        // Rows from `firstRow` up to but not including `lastRow` must be empty. The row where the
        // picture ends may hold text.
        EXPECT_FALSE(rowOfCell >= firstRow && rowOfCell < lastRow) << "text in row " << rowOfCell << " under the letterhead (rows "
                                                                   << firstRow << "–" << lastRow << ")";
    }
}

// The forms as spreadsheets: each printed page fits one sheet page (the payment order's two
// copies on one, its rows as high as the paper between them), the waybill's reference stands
// beside the firm's name at the top, an amount shrinks in its cell instead of showing ###,
// and amounts are stored as the tiyn they are (8896.55, not 8896.549999999999).
TEST(Export, FormsAsSpreadsheetsKeepTheirPagesAndTheirAmounts)
{
    TestDir dir;
    Rows r;
    QVariantMap f = firm();
    f.insert(QStringLiteral("RUK"), QStringLiteral("Сейткали А. Б."));
    r.rekvizity.setRows({f});
    QVariantMap d = deal();
    // 8896.55 has no exact binary double, which is what the repSchF check for long decimal tails
    // relies on.
    d.insert(QStringLiteral("STREALIZSUM"), 8896.55);
    d.insert(QStringLiteral("NUMNAKL"), 9);
    d.insert(QStringLiteral("NUMPLAT"), 21);
    r.docs.setRows({d});
    // A twelve-digit price with cents, too wide for its column unless the number shrinks.
    QVariantMap line = invoiceLine(1, QStringLiteral("Сервер"), 1, 999999999999.99);
    line.insert(QStringLiteral("CENASUMBEZNDS"), 8896.55);
    r.detail.setRows({line});
    struct Case {
        const char *form;
        // `check` receives the sheet XML, the shared strings and the styles of that form's
        // workbook.
        std::function<void(const QString &sheet, const QString &strings, const QString &styles)> check;
    } cases[] = {
        {"repPlat",
         [](const QString &sheet, const QString &, const QString &) {
             // Adds up every explicit row height, in points.
             static const QRegularExpression height(QStringLiteral("<row [^>]*ht=\"([0-9.]+)\""));
             double points = 0;
             for (auto it = height.globalMatch(sheet); it.hasNext();)
                 points += it.next().captured(1).toDouble();
             // Points to millimetres is × 25.4 / 72, so 800 pt gives about 282 mm, which is under
             // the 320 mm allowed.
             EXPECT_LT(points / 72 * 25.4, 320) << "the sheet is about as long as the paper";
             EXPECT_FALSE(sheet.contains(QStringLiteral("<rowBreaks"))) << "both copies on one page";
             EXPECT_FALSE(sheet.contains(QStringLiteral("fitToHeight")));
         }},
        {"repNaklKn",
         [](const QString &sheet, const QString &strings, const QString &) {
             // Collects each shared string's text in order. A string's position in `texts` is the
             // index that `t="s"` cells store in `<v>`.
             static const QRegularExpression item(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
             QStringList texts;
             for (auto it = item.globalMatch(strings); it.hasNext();)
                 texts << it.next().captured(1);
             // Finds the first string starting with `start` and then the row of the first
             // shared-string cell holding that index. It returns -1 if either is missing.
             auto rowOf = [&](const QString &start) {
                 int k = -1;
                 for (int i = 0; i < int(texts.size()) && k < 0; ++i)
                     k = texts[i].startsWith(start) ? i : -1;
                 const QRegularExpression cell(QStringLiteral("<c r=\"[A-Z]+(\\d+)\"[^>]*t=\"s\"[^>]*><v>%1</v>").arg(k));
                 const auto m = cell.match(sheet);
                 return k < 0 || !m.hasMatch() ? -1 : m.captured(1).toInt();
             };
             const int reference = rowOf(QStringLiteral("Приложение 26")), name = rowOf(QStringLiteral("ТОО «Алтын Дала Трейд»"));
             ASSERT_GT(reference, 0);
             ASSERT_GT(name, 0);
             // The reference must sit on the firm's row or above it.
             EXPECT_LE(reference, name) << "the form's reference is at its top";
         }},
        {"repSchet",
         [](const QString &sheet, const QString &, const QString &styles) {
             EXPECT_TRUE(sheet.contains(QStringLiteral("<v>999999999999.99</v>"))) << "the price as a number";
             EXPECT_TRUE(styles.contains(QStringLiteral("shrinkToFit=\"1\""))) << "a number shrinks, never ###";
         }},
        {"repSchF",
         [](const QString &sheet, const QString &, const QString &) {
             EXPECT_TRUE(sheet.contains(QStringLiteral("<v>8896.55</v>")));
             // Rejects any stored number with six or more decimals.
             EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral("<v>-?\\d+\\.\\d{6,}</v>")))) << "no binary tails";
         }},
    };
    for (const auto &c : cases) {
        const PreparedReport rep = prepare(loadTemplate(QString::fromLatin1(c.form)), r.data);
        const QString out = dir.file(QString::fromLatin1(c.form) + QStringLiteral(".xlsx"));
        ASSERT_EQ(exportReport(rep, ExportFormat::Xlsx, out).size(), 1) << c.form;
        // No "<name>.xlsx.part" file may remain beside the finished workbook.
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part"))) << c.form;
        const QString sheet = unzipped(out, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Overlap is checked for every form before its own check runs.
        expectNoMergesOverlap(sheet);
        // The trace adds the form's name to any failure raised inside `check`.
        SCOPED_TRACE(c.form);
        c.check(sheet, unzipped(out, QStringLiteral("xl/sharedStrings.xml")), unzipped(out, QStringLiteral("xl/styles.xml")));
    }
}
