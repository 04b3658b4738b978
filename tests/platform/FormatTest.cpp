// Numbers, dates and formatted text as the program shows and keeps them.

#include "platform/DbControls.h"
#include "data/Format.h"
#include "data/Pictures.h"
#include "data/RichText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTextDocument>

TEST(Format, NumbersAndDates)
{
    // Each number's plain text and its text with two decimals, both with a comma for the decimal
    // point.
    struct Case {
        double x;
        const char *plain;
        const char *fixed;
    } cases[] = {
        {0, "0", "0,00"},           {12, "12", "12,00"},         {12.5, "12,5", "12,50"},
        {0.1 + 0.2, "0,3", "0,30"}, {1234567.89, "1234567,89", "1234567,89"}, {-3.005, "-3,005", "-3,00"},
        {1.0 / 3, "0,333333333333333", "0,33"},
    };
    for (const auto &c : cases) {
        // 1/3 shows fifteen digits, so plain text stops at that precision; this is why 0.1 + 0.2
        // reads 0,3.
        EXPECT_EQ(fmt::plainNumber(c.x), QString::fromUtf8(c.plain)) << c.x;
        // The double nearest -3.005 lies just short of it in size, so two decimals give -3,00
        // rather than -3,01.
        EXPECT_EQ(fmt::fixed2(c.x), QString::fromUtf8(c.fixed)) << c.x;
    }
    EXPECT_EQ(fmt::date(QDateTime(QDate(2026, 3, 8), QTime(0, 0), Qt::UTC)), QStringLiteral("08.03.2026"));
    EXPECT_EQ(fmt::date(QVariant()), QString());
    // Money groups thousands with no-break spaces (U+00A0) and always keeps two decimals.
    EXPECT_EQ(fmt::money(1234567.5), QStringLiteral("1\u00A0234\u00A0567,50"));
}

TEST(Pictures, StoredNamesReferencesAndResolution)
{
    // The stored name is the number followed by the bare file name, whether the path uses
    // backslashes or slashes.
    EXPECT_EQ(pictures::storedName(1, QStringLiteral("C:\\Pictures\\stamp.png")), QStringLiteral("1stamp.png"));
    EXPECT_EQ(pictures::storedName(25, QStringLiteral("/home/u/scans/logo.jpg")), QStringLiteral("25logo.jpg"));
    const QString ref = pictures::reference(QStringLiteral("1stamp.png"));
    // As text, the reference is a dot, two backslashes, img, one backslash, then the stored name.
    EXPECT_EQ(ref, QStringLiteral(".\\\\img\\1stamp.png"));
    EXPECT_EQ(ref.left(7).size(), 7);
    // resolve accepts either separator and puts the given folder in place of the leading dot; an
    // empty reference gives an empty path.
    EXPECT_EQ(pictures::resolve(QStringLiteral("/work/firm"), ref), QStringLiteral("/work/firm/img/1stamp.png"));
    EXPECT_EQ(pictures::resolve(QStringLiteral("/work/firm"), QStringLiteral("./img/2.png")), QStringLiteral("/work/firm/img/2.png"));
    EXPECT_EQ(pictures::resolve(QStringLiteral("/work/firm"), QString()), QString());
}

TEST(RichText, CompactHtmlKeepsOnlyWhatTheFormsPrint)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p style='color:red'>Поставка <b>товара</b> и <i>услуг</i></p><p><u>Срок</u> 10 дней</p>"));
    // Only paragraphs with bold, italic and underline survive; the paragraph's colour style is
    // dropped.
    const QString html = richtext::compactHtml(&doc);
    EXPECT_EQ(html, QStringLiteral("<p>Поставка <b>товара</b> и <i>услуг</i></p><p><u>Срок</u> 10 дней</p>"));
    QTextDocument again;
    again.setHtml(richtext::toHtml(html));
    // Reading the compact HTML back and compacting it again yields the same text.
    EXPECT_EQ(richtext::compactHtml(&again), html);
    QTextDocument empty;
    EXPECT_EQ(richtext::compactHtml(&empty), QString());
}

TEST(RichText, RtfOfOlderFilesIsRead)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'cf\\'ee\\'f1\\'f2\\'e0\\'e2\\'EA\\'e0 \\b \\'f2\\'ee\\'e2\\'e0\\'f0\\'e0\\b0\\par "
        "\\u1057?\\u1088?\\u1086?\\u1082? \\i 10\\i0  \\'e4\\'ed\\'e5\\'e9\\par\n}");
    EXPECT_EQ(richtext::rtfToHtml(rtf), QStringLiteral("<p>Поставка <b>товара</b></p><p>Срок <i>10</i> дней</p>"));
    // toHtml of plain text turns a newline into <br> and escapes angle brackets.
    EXPECT_EQ(richtext::toHtml(QStringLiteral("строка 1\nстрока <2>")), QStringLiteral("строка 1<br>строка &lt;2&gt;"));
}
