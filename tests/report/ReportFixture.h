/*
 * Builds report data and checks for the report tests: Rows owns three row sources and a ReportData
 * that takes their addresses under the dataset names the templates read, so tests fill the sources
 * through Rows and hand its data to prepare. firm, deal and invoiceLine supply sample field maps
 * for the supplier, the document and one line. boxesWithText finds boxes by exact text over all
 * pages, and expectEveryWordReadable checks a prepared report for cut, lost, broken or overlapping
 * text.
 */
#pragma once
// Report data for tests: plain rows under the names the templates read.

#include "report/Layout.h"
#include "report/ReportData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <memory>

struct Rows {
    report::RowsSource rekvizity, docs, detail;
    report::ReportData data;
    // Each name matches the dataset prefix used in templates, as in DSetDocs."N".
    Rows()
    {
        data.add(QStringLiteral("DSetRekvizity"), &rekvizity);
        data.add(QStringLiteral("DSetDocs"), &docs);
        data.add(QStringLiteral("DSetDetail"), &detail);
    }
};

// Supplier requisites keyed by the field names the sales forms read.
inline QVariantMap firm()
{
    return {{"NAMEORG", QStringLiteral("ТОО «Алтын Дала Трейд»")}, {"BINIIN", QStringLiteral("180440012345")},
            {"ADRES", QStringLiteral("Алматы, пр. Абая, д. 150, офис 12")}, {"TEL", QStringLiteral("+7 (727) 355-12-40")},
            {"IIK", QStringLiteral("KZ86601A861001725631")}, {"KBE", QStringLiteral("17")},
            {"BANK", QStringLiteral("АО «Народный Банк Казахстана»")}, {"BIK", QStringLiteral("HSBKKZKX")}};
}

// Document fields; STREALIZSUM 3000 matches one line of 2 × 1500, and ndssumma is given as ready
// text.
inline QVariantMap deal()
{
    return {{"KNP", QStringLiteral("710")}, {"NAMEORG", QStringLiteral("ТОО «Жетысу Строй Сервис»")},
            {"BINIIN", QStringLiteral("150340021478")}, {"ADRES", QStringLiteral("Алматы, ул. Толе би, д. 286")},
            {"TEL", QStringLiteral("+7 (727) 244-10-10")}, {"OSNOVANIE", QStringLiteral("Договор № 1 от 01.11.2026")},
            {"numprntsch", 12}, {"dataprntsch", QStringLiteral("05.12.2026")}, {"STREALIZSUM", 3000.0},
            {"VTNDS", 321.43}, {"ndslabel", QStringLiteral("В том числе НДС:")}, {"ndssumma", QStringLiteral("321,43")}, {"SUMTOV", 1}, {"SUMPROPIS", QStringLiteral("Три тысячи тенге 00 тиын")}};
}

// STREALIZ is the line sum, e.g. 2 × 1500 = 3000.
inline QVariantMap invoiceLine(int num, const QString &name, double kolvo, double price)
{
    return {{"NUM", num}, {"NAME", name}, {"KOLVO", kolvo}, {"EDIZM", QStringLiteral("шт.")}, {"CENASHT", price},
            {"STREALIZ", kolvo * price}};
}

// Every box of every page whose text is exactly text.
inline std::vector<const report::TextBox *> boxesWithText(const report::PreparedReport &r, const QString &text)
{
    std::vector<const report::TextBox *> out;
    for (const report::Page &p : r.pages)
        for (const report::TextBox &b : p.boxes)
            if (b.text == text)
                out.push_back(&b);
    return out;
}

// Every word of every cell is printed inside its box, and no two cells' texts overlap. A
// cell split over pages shows all its words on its pages together.
inline void expectEveryWordReadable(const report::PreparedReport &r, const std::string &what)
{
    // lines break at blanks and after hyphens: compare without the blanks
    const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))).toStdString(); };
    // Boxes cut by a page break, keyed by their full text; each value gathers the shown lines of
    // all pieces in page order for the check at the end.
    QHash<QString, QString> split;
    for (const report::Page &p : r.pages) {
        std::vector<std::pair<QRectF, const report::TextBox *>> printed;
        for (const report::TextBox &b : p.boxes) {
            QStringList shown;
            for (const report::TextLine &l : b.lines) {
                shown << l.text();
                // 0.3 mm vertical and 0.01 mm horizontal slack allow for rounding.
                EXPECT_LE(l.top + l.height, b.rect.bottom() + 0.3) << what << ": cut " << b.text.toStdString();
                EXPECT_GE(l.top, b.rect.top() - 0.3) << what << ": cut " << b.text.toStdString();
                EXPECT_LE(l.right(), b.rect.right() + 0.01) << what << ": too wide " << b.text.toStdString();
                // Blank lines take no part in the overlap check; each rectangle shrinks by 0.1 mm
                // at the sides and 0.3 mm at top and bottom so that lines which merely touch do
                // not count.
                if (!l.text().trimmed().isEmpty())
                    printed.push_back({QRectF(l.left(), l.top, l.right() - l.left(), l.height).adjusted(0.1, 0.3, -0.1, -0.3), &b});
            }
            // A piece lacking either frame edge holds only part of the text, so its words are
            // judged together with the other pieces at the end.
            if (!(b.topEdge && b.bottomEdge)) {
                split[b.text] += shown.join(QString());
                continue;
            }
            EXPECT_EQ(letters(shown.join(QString())), letters(b.text)) << what << ": words lost in " << b.text.toStdString();
            // a number is read whole on one line: "999999999999,9" over "9" is a wrong price
            static const QRegularExpression number(QStringLiteral("\\d[\\d.,]*\\d"));
            for (auto m = number.globalMatch(b.text); m.hasNext();) {
                const QString n = m.next().captured();
                EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &l) { return l.contains(n); }))
                    << what << ": the number " << n.toStdString() << " is broken over lines in " << b.text.toStdString();
            }
        }
        // Only lines of different boxes are compared with each other.
        for (std::size_t i = 0; i < printed.size(); ++i)
            for (std::size_t j = i + 1; j < printed.size(); ++j)
                if (printed[i].second != printed[j].second) {
                    EXPECT_FALSE(printed[i].first.intersects(printed[j].first))
                        << what << ": " << printed[i].second->text.toStdString() << " runs into " << printed[j].second->text.toStdString();
                }
    }
    // The pieces joined over the pages must hold every letter of the cell.
    for (auto it = split.constBegin(); it != split.constEnd(); ++it)
        EXPECT_EQ(letters(it.value()), letters(it.key())) << what << ": words lost over the pages in " << it.key().toStdString();
}
