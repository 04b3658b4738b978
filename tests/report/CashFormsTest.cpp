// The cash receipt order, the power of attorney and the payment order: boxes, the two
// copies of the payment order, number formats, long texts.

#include "report/Layout.h"
#include "tests/report/ReportFixture.h"

#include "data/Format.h"
#include "data/Vat.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace report;

namespace {

QVariantMap cashFirm()
{
    // Adds the head's and chief accountant's names to the fixture firm; the power of attorney
    // prints both when it has lines.
    QVariantMap f = firm();
    f.insert(QStringLiteral("RUK"), QStringLiteral("Сейткали А. Б."));
    f.insert(QStringLiteral("GLBUX"), QStringLiteral("Ахметова Г. К."));
    return f;
}

// Builds one deal holding every field the three cash forms read. total, rate and vat vary from
// test to test, while the rest stays fixed.
QVariantMap cashDeal(double total, double rate, double vat)
{
    QVariantMap d = deal();
    const QVariantMap more = {{"NUMPRIX", 15}, {"DATAPRIX", QDate(2026, 11, 12)}, {"NUMPLAT", 21}, {"DATAPLAT", QDate(2026, 11, 13)},
                              {"DATADOV", QDate(2026, 11, 14)}, {"DATAVAL", QDate(2026, 11, 16)}, {"NUMDOV", 3}, {"DEISTVDO", QDate(2026, 11, 30)},
                              {"KOMU", QStringLiteral("Омарову Ерлану Серикулы")}, {"PASPVYD", QStringLiteral("МВД РК 12.04.2018")},
                              {"IIK", QStringLiteral("KZ18722S000012345678")}, {"KBE", QStringLiteral("17")},
                              {"BANK", QStringLiteral("АО «Kaspi Bank»")}, {"BIK", QStringLiteral("CASPKZKA")},
                              {"NAZNPLAT", QStringLiteral("Оплата по счету № 12")}, {"KBK", QString()},
                              {"STREALIZSUM", total}, {"STNDS", rate}, {"VTNDS", vat},
                              {"SUMPROPIS", QStringLiteral("Одна тысяча сто двадцать тенге 00 тиын")},
                              {"sumtovpropis", QStringLiteral("Три")}};
    // Each key here overwrites the same key in the base deal, so these values win over those that
    // deal() provides.
    for (auto it = more.begin(); it != more.end(); ++it)
        d.insert(it.key(), it.value());
    // the payment order's VAT sentence as the print step writes it for a deal of one rate
    double stated = 0;
    // Only the total and the rate are passed, not vat. The expected sentences in the purpose test
    // match VAT contained in the total: 1120 at 12% gives 120, and 1234.5 × 12 / 112 ≈ 132.27.
    // plainNumber writes 120 without decimals.
    d.insert(QStringLiteral("ndsplat"), vat::RateTotals().orderSentence(total, rate, &fmt::plainNumber, &stated));
    return d;
}

// Fills the firm, deal and detail sources with one firm row, one deal row and the given lines,
// then lays out the named template against them.
PreparedReport cashForm(const QString &name, const QVariantMap &deal, const QList<QVariantMap> &lines = {})
{
    Rows r;
    r.rekvizity.setRows({cashFirm()});
    r.docs.setRows({deal});
    r.detail.setRows(lines);
    return prepare(loadTemplate(name), r.data);
}

std::vector<const TextBox *> boxes(const PreparedReport &r, const QString &text)
{
    return boxesWithText(r, text);
}

// One detail row for the power of attorney: its number, name, a fixed unit and the quantity in
// words.
QVariantMap attorneyLine(int num, const QString &name, const QString &words)
{
    return {{"NUM", num}, {"NAME", name}, {"EDIZM", QStringLiteral("шт.")}, {"kolpropis", words}};
}

} // namespace

// Compares the rectangles of key boxes with the forms' layout, in millimetres, within 0.05. Sums
// such as 5 + 109 + 2 add the band offsets that lead down to the box.
TEST(CashForms, KeyBoxesStandWhereTheFormsPutThem)
{
    struct Case {
        const char *form, *text;
        double left, top, width, height;
    } cases[] = {
        {"repPrix", "ТОО «Алтын Дала Трейд»", 15.0, 0.0, 126.0, 20.0},
        {"repPrix", "Кредит", 31.0, 51.0, 51.0, 6.0},
        {"repPrix", "Код целевого назначения", 114.0, 51.0, 27.0, 12.0},
        {"repPrix", "1120", 82.0, 63.0, 32.0, 6.0},
        {"repPrix", "КВИТАНЦИЯ\nк приходному кассовому ордеру\n№ 15", 146.0, 37.0, 59.0, 19.1},
        {"repDov", "Наименование активов", 36.0, 5 + 109 + 2.0, 86.0, 8.0},
        {"repDov", "Количество (прописью)", 143.0, 5 + 109 + 2.0, 57.0, 8.0},
        {"repDov", "М.П.", 20.0, 5 + 109 + 14 + 5 + 24.0, 12.0, 9.0},
        {"repPlat", "1120,00", 164.0, 30.0, 31.0, 56.5},
        {"repPlat", "БИК\nCASPKZKA", 108.0, 64.5, 56.0, 9.5},
        {"repPlat", "Поступило в банк-получатель  \"____\"______________20___г.\nВремя приема: ______________________________________",
         15.0, 8.5, 97.0, 8.5},
        {"repPlat", "Дата валютирования", 135.0, 112.5, 35.0, 9.0},
    };
    for (const auto &c : cases) {
        // Every case passes one detail line, because the power of attorney prints its table header
        // only when it has lines.
        const PreparedReport r = cashForm(QString::fromLatin1(c.form), cashDeal(1120, 12, 120),
                                          {attorneyLine(1, QStringLiteral("Бумага"), QStringLiteral("Три"))});
        const auto found = boxes(r, QString::fromUtf8(c.text));
        // found.front() is the first box with that exact text, so a case whose text appears twice
        // checks its first occurrence.
        ASSERT_FALSE(found.empty()) << c.form << ": " << c.text;
        const TextBox *b = found.front();
        EXPECT_NEAR(b->rect.left(), c.left, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.top(), c.top, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.width(), c.width, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.height(), c.height, 0.05) << c.form << ": " << c.text;
    }
}

TEST(CashForms, CashOrderAndReceiptWordsAndTheCutLine)
{
    const PreparedReport r = cashForm(QStringLiteral("repPrix"), cashDeal(1120, 12, 120));
    ASSERT_EQ(r.pages.size(), 1u);
    // The order and the receipt print the payer differently, without and with a blank after the
    // colon, so each exact string matches exactly one box.
    EXPECT_EQ(boxes(r, QStringLiteral("Принято от:ТОО «Жетысу Строй Сервис»")).size(), 1u) << "the order: no blank after the colon";
    EXPECT_EQ(boxes(r, QStringLiteral("Принято от: ТОО «Жетысу Строй Сервис»")).size(), 1u) << "the receipt: a blank";
    const auto sums = boxes(r, QStringLiteral("Сумма: 1120 (Одна тысяча сто двадцать тенге 00 тиын), В т.ч. НДС 120"));
    // The sum sentence appears once on the order and once on the receipt, both in bold italic.
    ASSERT_EQ(sums.size(), 2u);
    for (const TextBox *b : sums)
        EXPECT_TRUE(b->font.bold && b->font.italic);
    EXPECT_EQ(boxes(r, QStringLiteral("12.11.2026")).size(), 2u) << "the date on the order and on the receipt";
    // two parallel rules from 5 to 130 mm
    int rules = 0;
    for (const TextBox &b : r.pages[0].boxes)
        if (b.frame.right && !b.frame.left && !b.frame.top && !b.frame.bottom) {
            ++rules;
            EXPECT_NEAR(b.rect.top(), 5.0, 1e-6);
            EXPECT_NEAR(b.rect.bottom(), 130.0, 1e-6);
            EXPECT_TRUE(std::fabs(b.rect.right() - 143) < 1e-6 || std::fabs(b.rect.right() - 144) < 1e-6) << b.rect.right();
        }
    EXPECT_EQ(rules, 2);
}

// Both copies on one sheet carry the same words at the same places, 142 mm apart.
TEST(CashForms, PaymentOrderPrintsTwoIdenticalCopies)
{
    const PreparedReport r = cashForm(QStringLiteral("repPlat"), cashDeal(1120, 12, 120));
    ASSERT_EQ(r.pages.size(), 1u);
    const Page &p = r.pages[0];
    std::vector<const TextBox *> upper, lower;
    for (const TextBox &b : p.boxes)
        (b.rect.top() < 142 - 1e-6 ? upper : lower).push_back(&b);
    ASSERT_EQ(upper.size(), lower.size());
    // Boxes are paired by index, which relies on both copies being laid out in the same order.
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const TextBox &a = *upper[i], &b = *lower[i];
        // Each lower box must be its upper twin shifted down by exactly 142 mm.
        EXPECT_EQ(b.rect.translated(0, -142), a.rect) << a.text.toStdString();
        EXPECT_EQ(a.font.size, b.font.size);
        // The intermediary bank box is the one text allowed to differ: the copies carry two and
        // one empty lines after it.
        if (!a.text.startsWith(QStringLiteral("Банк-посредник:"))) {
            EXPECT_EQ(a.text, b.text);
        }
    }
    EXPECT_EQ(boxes(r, QStringLiteral("Банк-посредник:\n\n")).size(), 1u) << "two empty lines in the first copy";
    EXPECT_EQ(boxes(r, QStringLiteral("Банк-посредник:\n")).size(), 1u) << "one in the second";
    EXPECT_EQ(boxes(r, QStringLiteral("1120,00")).size(), 2u);
    EXPECT_EQ(boxes(r, QStringLiteral("Сумма прописью:  Одна тысяча сто двадцать тенге 00 тиын")).size(), 2u);
    EXPECT_EQ(boxes(r, QStringLiteral("16.11.2026")).size(), 2u) << "the value date";
    int cuts = 0;
    for (const TextBox &b : p.boxes)
        if (b.frame.top && b.frame.dotted) {
            ++cuts;
            EXPECT_NEAR(b.rect.width(), 180, 1e-6);
            EXPECT_TRUE(std::fabs(b.rect.top() - 141.5) < 1e-6 || std::fabs(b.rect.top() - 283.5) < 1e-6) << b.rect.top();
        }
    EXPECT_EQ(cuts, 2);
    // the bank's "подписи" of each copy stands clear of the cut line under it, and under
    // the last of the bank's signature lines
    const auto signatures = boxes(r, QStringLiteral("подписи"));
    ASSERT_EQ(signatures.size(), 2u);
    for (const TextBox *s : signatures) {
        // Each "подписи" is checked against the cut line of its own copy.
        const double cut = s->rect.top() < 142 ? 141.5 : 283.5;
        ASSERT_FALSE(s->lines.empty());
        // The last text line must end at least 0.8 mm above the cut line.
        EXPECT_LE(s->lines.back().top + s->lines.back().height, cut - 0.8) << "touches the cut line";
        for (const TextBox &b : p.boxes)
            if (b.text.startsWith(QStringLiteral("Проведено банком")) && std::fabs(b.rect.top() + 15.5 - s->rect.top()) < 1)
                EXPECT_LE(b.lines.back().top + b.lines.back().height, s->lines.front().top + 0.01) << "runs into подписи";
    }
}

TEST(CashForms, PaymentOrderPurposeWritesTheRateAndVatPlainly)
{
    struct Case {
        double total, rate, vat;
        const char *amount, *vatLine;
    } cases[] = {
        {1120, 12, 120, "1120,00", "В т.ч. НДС(12%) - 120"},
        {1160, 16, 160, "1160,00", "В т.ч. НДС(16%) - 160"},
        {1000, 0, 0, "1000,00", "В т.ч. НДС(0%) - 0"},
        {1234.5, 12, 132.27, "1234,50", "В т.ч. НДС(12%) - 132,27"},
    };
    // Each case checks that the amount, with two decimals, and the purpose block, whose last line
    // is the VAT sentence, both appear in both copies.
    for (const auto &c : cases) {
        const PreparedReport r = cashForm(QStringLiteral("repPlat"), cashDeal(c.total, c.rate, c.vat));
        EXPECT_EQ(boxes(r, QString::fromUtf8(c.amount)).size(), 2u) << c.amount;
        const QString purpose = QStringLiteral("Назначение платежа: Оплата по счету № 12\nОдна тысяча сто двадцать тенге 00 тиын\n")
                                + QString::fromUtf8(c.vatLine);
        EXPECT_EQ(boxes(r, purpose).size(), 2u) << c.vatLine;
    }
}

TEST(CashForms, AttorneyListsEveryLineOrOnlyItsTitle)
{
    // With no lines the power of attorney prints its title but not the table header, the total or
    // the closing words.
    const PreparedReport none = cashForm(QStringLiteral("repDov"), cashDeal(1120, 12, 120));
    ASSERT_EQ(none.pages.size(), 1u);
    EXPECT_FALSE(boxes(none, QStringLiteral("ДОВЕРЕННОСТЬ № 3")).empty());
    for (const char *absent : {"Наименование активов", "Итого", "удостоверяем:"})
        EXPECT_TRUE(boxes(none, QString::fromUtf8(absent)).empty()) << absent;

    const PreparedReport two = cashForm(QStringLiteral("repDov"), cashDeal(1120, 12, 120),
                                        {attorneyLine(1, QStringLiteral("Бумага"), QStringLiteral("Два")),
                                         attorneyLine(2, QStringLiteral("Монтаж"), QStringLiteral("Одна целая пять десятых"))});
    // With two lines, each name, each quantity in words, the total and both signatures appear
    // exactly once.
    for (const char *text : {"Бумага", "Монтаж", "Два", "Одна целая пять десятых", "Итого", "Три", "Сейткали А. Б.", "Ахметова Г. К."})
        EXPECT_EQ(boxes(two, QString::fromUtf8(text)).size(), 1u) << text;
    EXPECT_FALSE(boxes(two, QStringLiteral("Дата выдачи 14.11.2026")).empty());
    EXPECT_FALSE(boxes(two, QStringLiteral("Доверенность действительна по 30.11.2026")).empty());
}

// Long names and texts wrap inside their boxes and never run into their neighbours.
TEST(CashForms, LongTextsWrapWithoutOverlapping)
{
    const QString name = QStringLiteral("Товарищество с ограниченной ответственностью «Жетысуский строительно-монтажный "
                                        "и торгово-сервисный центр Алатау»");
    QVariantMap d = cashDeal(987654321.75, 12, 105819463.04);
    d.insert(QStringLiteral("NAMEORG"), name);
    d.insert(QStringLiteral("OSNOVANIE"), QStringLiteral("Договор поставки № 145/2026-АЛ от 02.11.2026"));
    d.insert(QStringLiteral("SUMPROPIS"), QStringLiteral("Девятьсот восемьдесят семь миллионов шестьсот пятьдесят четыре тысячи "
                                                         "триста двадцать один тенге 75 тиын"));
    d.insert(QStringLiteral("KOMU"), QStringLiteral("Менеджеру по снабжению отдела материально-технического обеспечения "
                                                    "Омарову Ерлану Серикулы"));
    QList<QVariantMap> lines;
    // Forty lines, every fifth with the long name, push the power of attorney's table over more
    // than one page.
    for (int i = 1; i <= 40; ++i)
        lines << attorneyLine(i, i % 5 ? QStringLiteral("Бумага") : name, QStringLiteral("Сто двадцать три целых сорок пять сотых"));
    for (const char *form : {"repPrix", "repDov", "repPlat"}) {
        const PreparedReport r = cashForm(QString::fromLatin1(form), d, lines);
        // The fixture's check that every word is readable is run on each of the three forms.
        expectEveryWordReadable(r, form);
    }
}
