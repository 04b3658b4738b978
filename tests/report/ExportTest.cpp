// Exports and the preview window, all from the same prepared pages.

#include "platform/Messages.h"
#include "report/Export.h"
#include "report/PreviewWindow.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace report;

namespace {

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

QByteArray head(const QString &path, int n)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.read(n);
}

} // namespace

TEST(Export, EveryFormatWritesItsFiles)
{
    TestDir dir;
    const PreparedReport r = sample(60); // two pages
    ASSERT_EQ(r.pages.size(), 2u);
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
        const QStringList files = exportReport(r, f, dir.file(QString::fromUtf8(c.file)));
        EXPECT_EQ(files.size(), c.files) << c.file;
        for (const QString &file : files) {
            EXPECT_GT(QFileInfo(file).size(), 100) << file.toStdString();
            EXPECT_TRUE(head(file, c.magic.size()) == c.magic) << file.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("a-2.png"))));
    EXPECT_EQ(QImage(dir.file(QStringLiteral("a-1.tiff"))).width(), qRound(210 / 25.4 * 150));
    ExportFormat f;
    EXPECT_FALSE(formatForFile(QStringLiteral("a.doc"), &f));
}

TEST(Export, TextExportsReadTheSamePages)
{
    const PreparedReport r = sample(2);
    const QString csv = toCsv(r);
    EXPECT_TRUE(csv.contains(QStringLiteral("1;\"Товар; «1»\";1;шт.;100,5;100,5\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Всего к оплате: Три тысячи тенге 00 тиын")));
    const QString text = toText(r);
    EXPECT_TRUE(text.contains(QStringLiteral("Счет на оплату № 12 от 05.12.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Товар; «2»")));
    const QString html = toHtml(r);
    EXPECT_TRUE(html.contains(QStringLiteral("Образец платежного поручения")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;") ) || !html.contains(QStringLiteral("<script")));
}

TEST(Export, CancelStopsTheExport)
{
    TestDir dir;
    const PreparedReport r = sample(200);
    int calls = 0;
    const QStringList files = exportReport(r, ExportFormat::Png, dir.file(QStringLiteral("p.png")), [&](int, int) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(files.size(), 1);
    exportReport(r, ExportFormat::Pdf, dir.file(QStringLiteral("p.pdf")), [](int, int) { return false; });
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("p.pdf")))) << "a cancelled PDF leaves no half file";
}

TEST(Preview, StartsAtFullSizeNavigatesFindsAndExports)
{
    TestDir dir;
    ScopedMessages boxes;
    PreviewWindow w(sample(120));
    w.resize(1000, 800);
    w.show();
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
    EXPECT_EQ(w.currentPage(), 0);
    w.goToPage(2);
    EXPECT_EQ(w.currentPage(), 2);
    w.goToPage(99);
    EXPECT_EQ(w.currentPage(), int(w.report().pages.size()) - 1);
    w.goToPage(0);
    ASSERT_TRUE(w.find(QStringLiteral("товар; «100»"))); // page 1 holds 38 lines, the next ones 55
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_FALSE(w.find(QStringLiteral("нет такого текста")));
    w.zoomToPageWidth();
    EXPECT_GT(w.zoom(), 0.5);

    boxes.script.fileNames.push_back(dir.file(QStringLiteral("out")));
    w.exportTo(ExportFormat::Pdf);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("out.pdf"))));
    boxes.script.fileNames.clear();
    w.exportTo(ExportFormat::Csv); // cancelled dialog: nothing happens
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}
