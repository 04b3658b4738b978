// The four invoice templates: boxes, growth, pages and number formats.

#include "report/Export.h"
#include "report/Layout.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace report;

namespace {

// Returns the first box whose whole text equals `text` exactly, as a pointer into `p`, or nullptr
// if there is none.
const TextBox *find(const Page &p, const QString &text)
{
    for (const TextBox &b : p.boxes)
        if (b.text == text)
            return &b;
    return nullptr;
}

PreparedReport invoice(const QString &name, int lines, const QString &longName = {})
{
    Rows r;
    r.rekvizity.setRows({firm()});
    r.docs.setRows({deal()});
    QList<QVariantMap> rows;
    for (int i = 1; i <= lines; ++i)
        rows << invoiceLine(i, i == 2 && !longName.isEmpty() ? longName : QStringLiteral("Бумага офисная"), 2, 1500);
    r.detail.setRows(rows);
    return prepare(loadTemplate(name), r.data);
}

} // namespace

TEST(Invoice, TitleAndHeaderBoxesStandWhereTheFormPutsThem)
{
    const PreparedReport r = invoice(QStringLiteral("repSchet"), 1);
    const Page &p = r.pages[0];
    struct Case {
        const char *text;
        double left, top, width, height;
    } cases[] = {
        {"Образец платежного поручения", 13.0, 10 + 3.3, 185.0, 6.0},
        {"ИИК\nKZ86601A861001725631", 111.0, 10 + 9.3, 44.0, 10.0},
        {"Код назначения платежа\n710", 155.0, 10 + 19.3, 43.0, 10.0},
        {"Счет на оплату № 12 от 05.12.2026", 13.0, 45.3 + 3.1, 185.0, 9.0},
        {"Поставщик (Исполнитель):", 13.0, 45.3 + 15.0, 29.0, 9.0},
        {"  №", 13.0, 45.3 + 43.9, 10.0, 5.0},
        {"Сумма", 158.0, 45.3 + 43.9, 40.0, 5.0},
    };
    for (const auto &c : cases) {
        const TextBox *b = find(p, QString::fromUtf8(c.text));
        ASSERT_NE(b, nullptr) << c.text;
        // A tolerance of 1e-6 means positions must be exact, not approximate.
        EXPECT_NEAR(b->rect.left(), c.left, 1e-6) << c.text;
        EXPECT_NEAR(b->rect.top(), c.top, 1e-6) << c.text;
        EXPECT_NEAR(b->rect.width(), c.width, 1e-6) << c.text;
        EXPECT_NEAR(b->rect.height(), c.height, 1e-6) << c.text;
    }
    // the two-column captions wrap within their 29 mm boxes
    EXPECT_EQ(find(p, QStringLiteral("Поставщик (Исполнитель):"))->lines.size(), 2u);
    // the line band starts under the header: 10 + 35.3 + 49
    EXPECT_NEAR(find(p, QStringLiteral("1"))->rect.top(), 94.3, 1e-6);
}

TEST(Invoice, ThreeLineNameMakesTheWholeRowThreeLinesHigh)
{
    const QString longName = QStringLiteral("Очень длинное наименование товара, которое не помещается в одну строку "
                                            "колонки наименования и переносится");
    const PreparedReport r = invoice(QStringLiteral("repSchet"), 3, longName);
    const Page &p = r.pages[0];
    const TextBox *name = find(p, longName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->lines.size(), 3u);
    int cells = 0;
    // Cells of one row are recognised by an equal top. Each must be as high as the three-line name
    // and framed on all four sides.
    for (const TextBox &b : p.boxes)
        if (std::fabs(b.rect.top() - name->rect.top()) < 1e-6) {
            ++cells;
            EXPECT_DOUBLE_EQ(b.rect.height(), name->rect.height()) << b.text.toStdString();
            EXPECT_TRUE(b.frame.left && b.frame.right && b.frame.top && b.frame.bottom);
        }
    // An invoice line has six cells.
    EXPECT_EQ(cells, 6);
    // the next row starts right under the grown one
    const TextBox *third = nullptr;
    // Row 3 is found by its number "3" in the column starting at 13 mm, which keeps a "3"
    // elsewhere from matching.
    for (const TextBox &b : p.boxes)
        if (b.text == QLatin1String("3") && b.rect.left() == 13.0)
            third = &b;
    ASSERT_NE(third, nullptr);
    // The row below starts exactly at the grown row's bottom, with no gap or overlap.
    EXPECT_NEAR(third->rect.top(), name->rect.bottom(), 1e-6);
}

TEST(Invoice, NoLinesPrintsOnlyTheBankTable)
{
    // The stamp variant with no lines drops every part after the bank table, and its picture with
    // them.
    const PreparedReport r = invoice(QStringLiteral("repSchet_spechat"), 0);
    ASSERT_EQ(r.pages.size(), 1u);
    const QString text = r.pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Образец платежного поручения")));
    for (const char *absent : {"Счет на оплату", "Наименование", "Итого:", "Исполнитель:", "Всего к оплате"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_TRUE(r.pages[0].pictures.empty());
}

// `price` and `itogo` are the expected texts of price and total. `vatLine` is the text the VAT
// line must show. `picture` says whether the page carries a picture.
TEST(Invoice, NumberFormatsOfTheVariants)
{
    struct Case {
        const char *name;
        const char *price, *itogo, *vatLine;
        bool picture;
    } cases[] = {
        {"repSchet_beznds", "1500,00", "3000,00", "Без НДС", false},
        {"repSchet_beznds_spechat", "1500,00", "3000,00", "Без НДС", true},
        {"repSchet", "1500", "3000", "321,43", false},
        {"repSchet_spechat", "1500,00", "3000,00", "321,43", true},
    };
    for (const auto &c : cases) {
        const PreparedReport r = invoice(QString::fromUtf8(c.name), 1);
        const Page &p = r.pages[0];
        EXPECT_NE(find(p, QString::fromUtf8(c.price)), nullptr) << c.name;
        int itogo = 0;
        for (const TextBox &b : p.boxes)
            if (b.text == QString::fromUtf8(c.itogo) && b.font.bold)
                ++itogo;
        EXPECT_EQ(itogo, 1) << c.name << ": the bold total";
        EXPECT_NE(find(p, QString::fromUtf8(c.vatLine)), nullptr) << c.name;
        // The count line keeps the whole amount "3000" in all four variants.
        EXPECT_NE(find(p, QStringLiteral("Всего наименований 1, на сумму 3000 KZT")), nullptr) << c.name << ": plain after на сумму";
        EXPECT_EQ(!p.pictures.empty(), c.picture) << c.name;
    }
    const PreparedReport vat = invoice(QStringLiteral("repSchet"), 1);
    EXPECT_NE(find(vat.pages[0], QStringLiteral("В том числе НДС:")), nullptr);
    const PreparedReport stamp = invoice(QStringLiteral("repSchet_spechat"), 1);
    const Page &withStamp = stamp.pages[0];
    ASSERT_EQ(withStamp.pictures.size(), 1u);
    // The stamp is 45 mm wide and placed 43.7 mm from the left edge.
    EXPECT_DOUBLE_EQ(withStamp.pictures[0].rect.width(), 45.0);
    EXPECT_NEAR(withStamp.pictures[0].rect.left(), 43.7, 1e-6);
}

TEST(Invoice, ManyLinesRunOnAndTheFooterMovesWhole)
{
    struct Case {
        int lines;
        int pages;
    } cases[] = {
        // 277 mm a page: title and header take 84.3 mm, a line 5 mm, the footer 61 mm
        {1, 1}, {26, 1}, {27, 2}, {30, 2}, {38, 2}, {200, 5},
    };
    for (const auto &c : cases) {
        const PreparedReport r = invoice(QStringLiteral("repSchet"), c.lines);
        EXPECT_EQ(int(r.pages.size()), c.pages) << c.lines << " lines";
        // the footer is whole on the last page
        const Page &last = r.pages.back();
        const TextBox *sign = find(last, QStringLiteral("Исполнитель:"));
        const TextBox *total = find(last, QStringLiteral("Итого:"));
        ASSERT_NE(sign, nullptr) << c.lines;
        ASSERT_NE(total, nullptr) << c.lines;
        // The signature stays 44 mm below "Итого:", so the footer was not split.
        EXPECT_NEAR(sign->rect.top() - total->rect.top(), 44.0, 1e-6);
        for (const Page &p : r.pages)
            for (const TextBox &b : p.boxes)
                EXPECT_LE(b.rect.bottom(), 287 + 1e-6);
    }
}

TEST(Invoice, PdfTextsStandAtTheirBoxes)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The check needs pdftotext and is skipped where it isn't installed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TestDir dir;
    const QString pdf = dir.file(QStringLiteral("invoice.pdf"));
    exportReport(invoice(QStringLiteral("repSchet_beznds"), 2), ExportFormat::Pdf, pdf);
    QProcess p;
    // `-bbox` writes each word as a `<word>` element with its box in points, sent to standard
    // output because of "-".
    p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // words with their boxes in points; the first word of a text starts at the cell's left + 0.5 mm
    auto wordBox = [&](const QString &word) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1</word>")
                                        .arg(QRegularExpression::escape(word)));
        const auto m = re.match(html);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    // Millimetres per point, used to convert the word boxes.
    const double pt = 25.4 / 72;
    struct Case {
        const char *word;
        double left;  // mm
        double top;   // mm, the top of the cell's first line
    } cases[] = {
        {"Образец", 13.5, 13.55},
        {"Поставщик", 13.5, 60.55},
        {"Бенефициар:", 13.5, 19.55},
    };
    for (const auto &c : cases) {
        const QRectF b = wordBox(QString::fromUtf8(c.word));
        ASSERT_FALSE(b.isNull()) << c.word;
        // A tolerance of half a millimetre allows for font metrics, since pdftotext boxes the
        // glyphs and not the cell.
        EXPECT_NEAR(b.left() * pt, c.left, 0.5) << c.word;
        EXPECT_NEAR(b.top() * pt, c.top, 0.5) << c.word;
    }
    // The total must come out as a single word, not split at its comma.
    EXPECT_FALSE(wordBox(QStringLiteral("3000,00")).isNull());
}

// "Всего наименований N, на сумму AMOUNT KZT" reads in order and whole, whatever the
// count (an invoice of a hundred lines and more) and the amount.
TEST(Invoice, CountAndAmountLineKeepsEveryWord)
{
    // 4 templates × 5 counts × 2 amounts give 40 reports, from one item to 9999 and up to a
    // twelve-digit amount.
    for (const char *name : {"repSchet", "repSchet_spechat", "repSchet_beznds", "repSchet_beznds_spechat"}) {
        for (int count : {1, 12, 100, 999, 9999}) {
            for (double amount : {3000.0, 987654321098.76}) {
                Rows r;
                r.rekvizity.setRows({firm()});
                QVariantMap d = deal();
                // `SUMTOV` sets the count in the line and `STREALIZSUM` sets the amount, while the
                // detail keeps a single line.
                d.insert(QStringLiteral("SUMTOV"), count);
                d.insert(QStringLiteral("STREALIZSUM"), amount);
                r.docs.setRows({d});
                r.detail.setRows({invoiceLine(1, QStringLiteral("Бумага офисная"), 2, 1500)});
                const PreparedReport rep = prepare(loadTemplate(QString::fromLatin1(name)), r.data);
                const TextBox *label = nullptr, *total = nullptr;
                for (const Page &p : rep.pages)
                    for (const TextBox &b : p.boxes) {
                        if (b.text.startsWith(QStringLiteral("Всего наименований")))
                            label = &b;
                        else if (b.text.startsWith(QStringLiteral("Всего к оплате")))
                            total = &b;
                    }
                ASSERT_TRUE(label && total) << name;
                const std::string what = std::string(name) + " " + std::to_string(count);
                EXPECT_TRUE(label->text.startsWith(QStringLiteral("Всего наименований %1, на сумму ").arg(count))) << what;
                EXPECT_TRUE(label->text.endsWith(QStringLiteral(" KZT"))) << what;
                QStringList printed;
                for (const TextLine &l : label->lines) {
                    printed << l.text();
                    // No line of the label may reach more than 0.01 mm below its box.
                    EXPECT_LE(l.top + l.height, label->rect.bottom() + 0.01) << what << ": a line cut off";
                }
                EXPECT_EQ(printed.size(), 1) << what << ": one line, read in order";
                // After whitespace is normalised, the printed line must read exactly like the box
                // text, with nothing lost or reordered.
                EXPECT_EQ(printed.join(QLatin1Char(' ')).simplified(), label->text.simplified()) << what;
                // The "Всего к оплате" box starts at or below the label's bottom, so a longer
                // label moves it down.
                EXPECT_GE(total->rect.top(), label->rect.bottom() - 0.01) << "the next line moves down";
            }
        }
    }
}
