// The user manual: README.PDF built from docs/manual.md with pictures of the real windows.

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QString builtManual()
{
    return QFileInfo(cliPath()).dir().filePath(QStringLiteral("README.PDF"));
}

} // namespace

TEST(Manual, BuiltWithEverySectionAndItsPictures)
{
    ASSERT_TRUE(QFileInfo::exists(builtManual()));
    const QString text = run(QStringLiteral("pdftotext"), {builtManual(), QStringLiteral("-")}).simplified();
    for (const char *section : {"Первый запуск", "Реестр сделок", "Сделка от начала до печати", "Справочники",
                                "Карточка складского учета", "Доходы и расходы", "Акт сверки",
                                "Печать и сохранение в файл", "Резервные копии", "Работа на сервере", "Если что-то не так"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
    // every paragraph of the text reaches the pages, the last one too
    EXPECT_TRUE(text.contains(QStringLiteral("позже командой tallyvo-cli backup.")));
    // the server is set up from the manual itself, not from a file the package does not ship
    EXPECT_TRUE(text.contains(QStringLiteral("dpkg-reconfigure firebird3.0-server")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ctrl+Home и Ctrl+End")));

    QFile source(QStringLiteral(TALLYVO_SOURCE_DIR "/docs/manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const int named = int(QString::fromUtf8(source.readAll()).count(QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\("))));
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), builtManual()})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2); // two heading lines
    // a picture at the foot of a page may be listed on both pages: one object, one picture
    QSet<QString> objects;
    for (const QString &line : images)
        if (line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image"))
            objects.insert(line.simplified().section(QLatin1Char(' '), 10, 10));
    const int pictures = int(objects.size());
    EXPECT_GE(named, 10);
    EXPECT_EQ(pictures, named);
}

TEST(Manual, MissingPictureIsNamedAndNothingIsWritten)
{
    TestDir dir;
    const QString md = dir.write(QStringLiteral("m.md"), "# Раздел\n\nТекст.\n\n![Окно](screens/none.png)\n");
    int rc = 0;
    const QString out = run(cliPath(), {QStringLiteral("manual"), QStringLiteral("--from"), md, QStringLiteral("--out"),
                                        dir.file(QStringLiteral("R.PDF"))},
                            &rc);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("В РУКОВОДСТВЕ НЕТ РИСУНКОВ: screens/none.png"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("R.PDF"))));
}

namespace {

// the text of one page of a PDF
QString pageText(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
        .simplified();
}

} // namespace

// A bookkeeper follows a step from its first word to its last without turning the page,
// and a heading never stands alone at the foot of a page.
TEST(Manual, NoStepOrHeadingIsCutByAPage)
{
    TestDir dir;
    QString md;
    int step = 0;
    for (int section = 1; section <= 6; ++section) {
        md += QStringLiteral("## Раздел%1 начало\n\nЧтобы сделать это:\n\n").arg(section);
        for (int i = 0; i < 8; ++i) {
            ++step;
            md += QStringLiteral("%1. Шаг%1 открывает окно. ").arg(step)
                  + QStringLiteral("Пользователь выбирает строку списка, проверяет сумму и дату документа. ").repeated(4)
                  + QStringLiteral("Конец%1.\n").arg(step);
        }
        md += QLatin1Char('\n');
    }
    const QString source = dir.write(QStringLiteral("m.md"), md.toUtf8());
    const QString pdf = dir.file(QStringLiteral("R.PDF"));
    int rc = 1;
    run(cliPath(), {QStringLiteral("manual"), QStringLiteral("--from"), source, QStringLiteral("--out"), pdf}, &rc);
    ASSERT_EQ(rc, 0);
    static const QRegularExpression count(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pageCount = count.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
    QStringList pages;
    for (int p = 1; p <= pageCount; ++p)
        pages << pageText(pdf, p);
    ASSERT_GE(pages.size(), 3) << "the text must run over several pages to show anything";
    const auto pageOf = [&](const QString &word) {
        for (int p = 0; p < pages.size(); ++p)
            if (pages[p].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word), QRegularExpression::UseUnicodePropertiesOption)))
                return p;
        return -1;
    };
    for (int s = 1; s <= step; ++s) {
        const int first = pageOf(QStringLiteral("Шаг%1").arg(s));
        EXPECT_NE(first, -1) << s;
        EXPECT_EQ(first, pageOf(QStringLiteral("Конец%1").arg(s))) << "step " << s;
    }
    for (int section = 1; section <= 6; ++section) {
        const int heading = pageOf(QStringLiteral("Раздел%1").arg(section));
        const int firstStep = pageOf(QStringLiteral("Шаг%1").arg((section - 1) * 8 + 1));
        EXPECT_EQ(heading, firstStep) << "section " << section << " and its first step";
    }
}

// Pictures in the manual are read at 100 %: none is shrunk below three quarters of the
// window's own size (a picture at its size sits at 96 dots an inch on the page), and a
// printed page below three quarters of its paper.
TEST(Manual, EveryPictureIsReadableAtItsOwnSize)
{
    ASSERT_TRUE(QFileInfo::exists(builtManual()));
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), builtManual()})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2);
    int checked = 0;
    for (const QString &line : images) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 14 || f[2] != QLatin1String("image"))
            continue;
        const double width = f[3].toDouble(), height = f[4].toDouble(), ppi = f[12].toDouble();
        const bool a4Page = std::abs(height / width - 297.0 / 210.0) < 0.01;
        const double ownInches = a4Page ? 210 / 25.4 : width / 96.0;
        EXPECT_GE(width / ppi / ownInches, 0.74) << "picture " << width << "x" << height << " on page "
                                                 << f[0].toStdString() << " is shrunk";
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

// The contents after the title name every section and part with the page it starts on, and
// every picture has its numbered caption under it, in the order of the text.
TEST(Manual, ContentsGiveEachSectionsPageAndPicturesTheirCaptions)
{
    QFile source(QStringLiteral(TALLYVO_SOURCE_DIR "/docs/manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString md = QString::fromUtf8(source.readAll());
    QStringList headings;
    static const QRegularExpression heading(QStringLiteral("^#{2,3} (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = heading.globalMatch(md); it.hasNext();)
        headings << it.next().captured(1).trimmed();
    QStringList captions;
    static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]+)\\]\\("));
    for (auto it = picture.globalMatch(md); it.hasNext();)
        captions << it.next().captured(1);
    ASSERT_GE(headings.size(), 15);

    const QString contents = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                                               QStringLiteral("-l"), QStringLiteral("1"), builtManual(), QStringLiteral("-")});
    ASSERT_TRUE(contents.contains(QStringLiteral("Содержание")));
    static const QRegularExpression entry(QStringLiteral("^[ \\t]*(\\S.*\\S)[ \\t]{2,}(\\d+)[ \\t]*$"), QRegularExpression::MultilineOption);
    QStringList listed;
    for (auto it = entry.globalMatch(contents); it.hasNext();) {
        const auto m = it.next();
        listed << m.captured(1);
        const int page = m.captured(2).toInt();
        ASSERT_GT(page, 1) << m.captured(1).toStdString();
        // the section's heading stands on its page (a long heading may wrap in the text)
        EXPECT_TRUE(pageText(builtManual(), page).contains(m.captured(1).section(QLatin1Char(' '), 0, 2)))
            << m.captured(1).toStdString() << " on page " << page;
    }
    EXPECT_EQ(listed, headings);

    // captions: numbered in order, each with the picture's words
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pageCount = pages.match(run(QStringLiteral("pdfinfo"), {builtManual()})).captured(1).toInt();
    QString all;
    for (int p = 1; p <= pageCount; ++p)
        all += pageText(builtManual(), p) + QLatin1Char(' ');
    int from = 0;
    for (int i = 0; i < captions.size(); ++i) {
        const QString caption = QStringLiteral("Рисунок %1. %2").arg(i + 1).arg(captions[i]).simplified();
        const int at = all.indexOf(caption, from);
        EXPECT_GE(at, 0) << caption.toStdString();
        if (at >= 0)
            from = at;
    }
}
