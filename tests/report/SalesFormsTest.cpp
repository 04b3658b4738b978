// The invoice-facture, the act of works and the waybill in both layouts: boxes, lines,
// number formats, growth and pages.

#include "report/Layout.h"
#include "tests/report/ReportFixture.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// The supplier of firm() plus a tax registration line and the two names the signature rows print.
QVariantMap salesFirm()
{
    QVariantMap f = firm();
    f.insert(QStringLiteral("RNN"), QStringLiteral("Серия 60001 № 1234567 от 15.03.2019"));
    f.insert(QStringLiteral("RUK"), QStringLiteral("Сейткали А. Б."));
    f.insert(QStringLiteral("GLBUX"), QStringLiteral("Ахметова Г. К."));
    return f;
}

// Extra document fields; QVariantMap::insert replaces existing keys, so IIK, BANK and BIK here
// override those of deal().
QVariantMap salesDeal()
{
    QVariantMap d = deal();
    const QVariantMap more = {{"NUMSCHF", 7}, {"DATASCHF", QStringLiteral("10.11.2026")}, {"NUMACT", 8},
                              {"DATAACT", QStringLiteral("11.11.2026")}, {"NUMNAKL", 9}, {"DATANAKL", QStringLiteral("12.11.2026")},
                              {"SUMBEZNDS", 2678.57}, {"sumtovpropis", QStringLiteral("Два")}, {"NUMDVRX", 4},
                              {"DATERXDV", QStringLiteral("09.11.2026")}, {"PODOVER", QStringLiteral("Омаров Е. С.")},
                              {"IIK", QStringLiteral("KZ18722S000012345678")}, {"BANK", QStringLiteral("АО «Kaspi Bank»")},
                              {"BIK", QStringLiteral("CASPKZKA")}};
    for (auto it = more.begin(); it != more.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// VAT inside the sum at 12/112, rounded to cents: 2 × 1500 = 3000 gives SUMNDS 321.43,
// CENASUMBEZNDS 2678.57 and cenashtbeznds 1339.29.
QVariantMap salesLine(int num, const QString &name, double kolvo, double price)
{
    QVariantMap l = invoiceLine(num, name, kolvo, price);
    const double sum = kolvo * price;
    l.insert(QStringLiteral("SUMNDS"), std::round(sum * 12 / 112 * 100) / 100);
    l.insert(QStringLiteral("CENASUMBEZNDS"), sum - l.value(QStringLiteral("SUMNDS")).toDouble());
    l.insert(QStringLiteral("cenashtbeznds"), std::round(price * 100 / 112 * 100) / 100);
    l.insert(QStringLiteral("beznds"), QStringLiteral("12"));
    return l;
}

// Each call builds fresh data: firmChanges override the supplier fields, and every line is 2 ×
// 1500, named by its number unless lineName is given.
PreparedReport form(const QString &name, int lines, const QVariantMap &firmChanges = {}, const QString &lineName = {})
{
    Rows r;
    QVariantMap f = salesFirm();
    for (auto it = firmChanges.begin(); it != firmChanges.end(); ++it)
        f.insert(it.key(), it.value());
    r.rekvizity.setRows({f});
    r.docs.setRows({salesDeal()});
    QList<QVariantMap> rows;
    for (int i = 1; i <= lines; ++i)
        rows << salesLine(i, lineName.isEmpty() ? QStringLiteral("Строка %1").arg(i) : lineName, 2, 1500);
    r.detail.setRows(rows);
    return prepare(loadTemplate(name), r.data);
}

std::vector<const TextBox *> all(const PreparedReport &r, const QString &text)
{
    return boxesWithText(r, text);
}

// The first box with that exact text in page order, or nullptr.
const TextBox *first(const PreparedReport &r, const QString &text)
{
    const auto found = all(r, text);
    return found.empty() ? nullptr : found.front();
}

// Matches by address, so box must point into r itself; returns -1 when it does not.
int pageOf(const PreparedReport &r, const TextBox *box)
{
    for (int i = 0; i < int(r.pages.size()); ++i)
        for (const TextBox &b : r.pages[i].boxes)
            if (&b == box)
                return i;
    return -1;
}

// The five sales forms, loaded by template name.
const char *const Forms[] = {"repSchF", "repActAlb", "repActKn", "repNaklAlb", "repNaklKn"};

} // namespace

TEST(SalesForms, KeyBoxesStandWhereTheFormsPutThem)
{
    struct Case {
        const char *form, *text;
        double left, top, width, height; // top from the paper's edge
    } cases[] = {
        {"repSchF", "Счет-фактура №", 45.0, 10 + 1.6, 41.0, 6.0},
        {"repSchF", "7 от 10.11.2026", 86.0, 10 + 1.6, 109.0, 6.0},
        {"repSchF", "Поставщик: ТОО «Алтын Дала Трейд»", 15.0, 10 + 12.1, 183.0, 3.6},
        {"repSchF", "Грузополучатель: ", 15.0, 10 + 55.9, 183.0, 3.6},
        {"repSchF", "ИИК получателя: KZ18722S000012345678 АО «Kaspi Bank», БИК CASPKZKA", 15.0, 10 + 68.7, 183.0, 3.6},
        {"repSchF", "№ п/п", 15.0, 10 + 74 + 3.0, 10.0, 14.0},
        {"repSchF", "НДС", 125.0, 10 + 74 + 3.0, 26.0, 7.0},
        {"repSchF", "Всего стоимость реализации", 151.0, 10 + 74 + 3.0, 22.0, 14.0},
        {"repSchF", "Всего по счету", 15.0, 10 + 74 + 17 + 4.5, 90.0, 4.5},
        {"repSchF", "МП", 109.0, 10 + 74 + 17 + 4.5 + 19.0, 21.0, 9.0},
        {"repActAlb", "Номер по порядку", 10.0, 5 + 79 + 3.0, 10.0, 13.0},
        {"repActAlb", "Выполнено работ (оказано услуг)", 150.1, 5 + 79 + 3.0, 52.9, 5.0},
        {"repActAlb", "Стоимость", 180.8, 5 + 79 + 8.0, 22.3, 8.0},
        {"repActAlb", "ТОО «Жетысу Строй Сервис», Алматы, ул. Толе би, д. 286, +7 (727) 244-10-10", 34.0, 5 + 20.0, 132.2, 28.0},
        {"repActAlb", "Номер документа", 146.0, 5 + 66.0, 18.0, 8.0},
        {"repActKn", "Номер по порядку", 10.0, 5 + 79 + 3.0, 12.0, 13.0},
        {"repActKn", "Единица измерения", 191.0, 5 + 79 + 3.0, 21.8, 13.0},
        {"repActKn", "Цена за единицу", 239.0, 5 + 79 + 8.0, 23.1, 8.0},
        {"repActKn", "Дата составления", 236.9, 5 + 66.0, 22.1, 8.0},
        {"repNaklAlb", "ТОО «Алтын Дала Трейд»", 10.0, 5 + 21.4, 138.0, 5.0},
        {"repNaklAlb", "Сумма НДС, в тенге", 173.4, 5 + 65 + 3.0, 26.6, 11.0},
        {"repNaklAlb", "подлежит отпуску", 84.4, 5 + 65 + 9.0, 18.6, 5.0},
        {"repNaklKn", "ТОО «Алтын Дала Трейд»", 96.0, 5 + 0.5, 140.0, 26.0},
        {"repNaklKn", "Сумма с НДС, в тенге", 212.0, 5 + 65 + 3.0, 38.0, 11.0},
        {"repNaklKn", "отпущено", 144.0, 5 + 65 + 9.0, 30.0, 5.0},
    };
    // Each case loads its form anew with one line; left, top, width and height must match within
    // 0.05 mm, e.g. 10 + 74 + 3.0 = 87 mm for the first table caption.
    for (const auto &c : cases) {
        // a short supplier address, so that no box grows
        const PreparedReport r = form(QString::fromLatin1(c.form), 1, {{"ADRES", QStringLiteral("Алматы")}});
        const TextBox *b = first(r, QString::fromUtf8(c.text));
        ASSERT_NE(b, nullptr) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.left(), c.left, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.top(), c.top, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.width(), c.width, 0.05) << c.form << ": " << c.text;
        EXPECT_NEAR(b->rect.height(), c.height, 0.05) << c.form << ": " << c.text;
    }
    // The Kn forms lay out on paper 297 mm wide, the Alb forms on 210 mm.
    EXPECT_EQ(form(QStringLiteral("repActKn"), 1).pages[0].width, 297);
    EXPECT_EQ(form(QStringLiteral("repActAlb"), 1).pages[0].width, 210);
    EXPECT_EQ(form(QStringLiteral("repNaklKn"), 1).pages[0].width, 297);
    EXPECT_EQ(form(QStringLiteral("repNaklAlb"), 1).pages[0].width, 210);
}

TEST(SalesForms, FixedWordsAreExact)
{
    // The act's footnotes must print word for word, three paragraphs joined by newlines in one
    // box.
    const PreparedReport act = form(QStringLiteral("repActKn"), 1);
    const QString notes = QStringLiteral(
        "*Применяется для приемки-передачи выполненных работ (оказанных услуг), за исключением строительно-монтажных работ.\n"
        "**Заполняется в случае, если даты выполненных работ (оказанных услуг) приходятся на различные периоды, а также в "
        "случае, если даты выполнения работ (оказания услуг) и даты подписания (принятия) работ (услуг) различны.\n"
        "***Заполняется в случае наличия отчета о научных исследованиях, маркетинговых, консультационных и прочих услугах.");
    EXPECT_NE(first(act, notes), nullptr);
    // The heading block is one box with blank lines between its parts.
    EXPECT_NE(first(act, QStringLiteral("Приложение\nк приказу Министра финансов\nРеспублики Казахстан\nот 27 октября 2014 года № 458\n\n"
                                        "Приложение 50\nк приказу Министра финансов\nРеспублики Казахстан\nот 20 декабря 2012 года "
                                        "№ 562\n\nФорма Р-1")),
              nullptr);
    EXPECT_NE(first(act, QStringLiteral("ТОО «Алтын Дала Трейд» , Алматы, пр. Абая, д. 150, офис 12, +7 (727) 355-12-40")), nullptr)
        << "the contractor keeps the blank before its first comma";
    const PreparedReport nakl = form(QStringLiteral("repNaklAlb"), 1);
    EXPECT_NE(first(nakl, QStringLiteral("Приложение 26\nк приказу Министра финансов\nРеспублики Казахстан\nот 20 декабря 2012 года № 562\n\n"
                                         "Форма 3-2")),
              nullptr);
    // NUMDVRX, DATERXDV and PODOVER from salesDeal print together in one box.
    EXPECT_NE(first(nakl, QStringLiteral("№ 4 от 09.11.2026 Омаров Е. С.")), nullptr);
    EXPECT_NE(first(nakl, QStringLiteral("Х")), nullptr) << "the Cyrillic letter";
}

// A form whose document has no lines of its kind prints its title band alone.
TEST(SalesForms, NoLinesPrintOnlyTheTitleBand)
{
    struct Case {
        const char *form, *title, *absent;
    } cases[] = {
        {"repSchF", "Счет-фактура №", "Всего по счету"},
        {"repActAlb", "АКТ ВЫПОЛНЕННЫХ РАБОТ (ОКАЗАННЫХ УСЛУГ)*", "Сдал (Исполнитель)"},
        {"repActKn", "АКТ ВЫПОЛНЕННЫХ РАБОТ (ОКАЗАННЫХ УСЛУГ)*", "Итого"},
        {"repNaklAlb", "НАКЛАДНАЯ НА ОТПУСК ЗАПАСОВ НА СТОРОНУ", "Отпуск разрешил:"},
        {"repNaklKn", "НАКЛАДНАЯ НА ОТПУСК ЗАПАСОВ НА СТОРОНУ", "Номер по порядку"},
    };
    for (const auto &c : cases) {
        // With zero detail rows the form must fit one page, showing the title while a text from
        // after the lines is absent.
        const PreparedReport r = form(QString::fromLatin1(c.form), 0);
        ASSERT_EQ(r.pages.size(), 1u) << c.form;
        EXPECT_NE(first(r, QString::fromUtf8(c.title)), nullptr) << c.form;
        EXPECT_EQ(first(r, QString::fromUtf8(c.absent)), nullptr) << c.form;
    }
}

TEST(SalesForms, NumberFormatsAndTheWaybillsTwoQuantities)
{
    // three lines of 2 × 1500: the waybill writes money with two decimals, quantities plain
    for (const char *name : {"repNaklAlb", "repNaklKn"}) {
        const PreparedReport r = form(QString::fromLatin1(name), 3);
        // Each of three lines shows 2 in both quantity columns, 3 × 2 = 6 boxes, plus two more
        // boxes reading 2.
        EXPECT_EQ(all(r, QStringLiteral("2")).size(), 3u * 2 + 2) << name << ": both quantity columns, the row and the column number";
        // Price 1500 and line sum 3000 appear once per line with two decimals.
        EXPECT_EQ(all(r, QStringLiteral("1500,00")).size(), 3u) << name;
        EXPECT_EQ(all(r, QStringLiteral("3000,00")).size(), 3u) << name;
        // The total 3 × 2 = 6 under both quantity columns plus one further box reading 6.
        EXPECT_EQ(all(r, QStringLiteral("6")).size(), 2u + 1) << name << ": the total quantity under both columns";
        // 3 × 3000 = 9000; the VAT total is 3 × 321.43 = 964.29.
        EXPECT_EQ(all(r, QStringLiteral("9000,00")).size(), 1u) << name;
        EXPECT_EQ(all(r, QStringLiteral("964,29")).size(), 1u) << name << ": the VAT total";
    }
    for (const char *name : {"repActAlb", "repActKn"}) {
        const PreparedReport r = form(QString::fromLatin1(name), 3);
        // The acts print money plain: 1500 once a line, 9000 once, never 1500,00.
        EXPECT_EQ(all(r, QStringLiteral("1500")).size(), 3u) << name;
        EXPECT_EQ(all(r, QStringLiteral("9000")).size(), 1u) << name;
        EXPECT_EQ(all(r, QStringLiteral("1500,00")).size(), 0u) << name;
        // Each running number shows in at least two boxes.
        for (const char *n : {"1", "2", "3"})
            EXPECT_GE(all(r, QString::fromLatin1(n)).size(), 2u) << name << ": the running number " << n;
    }
    const PreparedReport f = form(QStringLiteral("repSchF"), 1);
    EXPECT_NE(first(f, QStringLiteral("3000")), nullptr);
    // 2678.57 is SUMBEZNDS from salesDeal, printed with a comma.
    EXPECT_NE(first(f, QStringLiteral("2678,57")), nullptr);
    EXPECT_NE(first(f, QStringLiteral("12")), nullptr) << "the line's VAT rate";
}

// A long supplier address wraps inside its 183 mm line and pushes the lines under it down;
// nothing overlaps.
TEST(SalesForms, LongSupplierAddressPushesTheRequisitesDown)
{
    const QString address = QStringLiteral("Республика Казахстан, Алматинская область, Карасайский район, село Каскелен, "
                                           "улица Абылай хана, дом 152, корпус 3, офис 14, бизнес-центр «Береке», второй этаж, "
                                           "вход со двора, напротив центрального рынка");
    const PreparedReport shortOne = form(QStringLiteral("repSchF"), 1);
    const PreparedReport longOne = form(QStringLiteral("repSchF"), 1, {{"ADRES", address}});
    // The expected text joins the label, the supplier's number from firm() and the long address in
    // one box.
    const QString label = QStringLiteral("БИН (ИИН) и адрес места нахождения поставщика: 180440012345, ") + address;
    const TextBox *addr = first(longOne, label);
    ASSERT_NE(addr, nullptr);
    EXPECT_GE(addr->lines.size(), 2u);
    EXPECT_NEAR(addr->rect.width(), 183.0, 1e-6);
    const QString next = QStringLiteral("Свидетельство о постановке на учет по НДС: Серия 60001 № 1234567 от 15.03.2019");
    // How far the next requisite moved between the short and the long address; it must equal the
    // address box's growth beyond its 3.6 mm.
    const double moved = first(longOne, next)->rect.top() - first(shortOne, next)->rect.top();
    EXPECT_NEAR(moved, addr->rect.height() - 3.6, 1e-6);
    // the fifteen lines stand one under the other
    std::vector<const TextBox *> requisites;
    // Requisite lines are the boxes at x 15 with width 183; there must be exactly 15.
    for (const TextBox &b : longOne.pages[0].boxes)
        if (std::fabs(b.rect.left() - 15.0) < 1e-6 && std::fabs(b.rect.width() - 183.0) < 1e-6)
            requisites.push_back(&b);
    ASSERT_EQ(requisites.size(), 15u);
    // Each starts no higher than the previous one ends.
    for (std::size_t i = 1; i < requisites.size(); ++i)
        EXPECT_GE(requisites[i]->rect.top(), requisites[i - 1]->rect.bottom() - 1e-6) << i;
    // The table's first caption moves down by the same amount.
    EXPECT_NEAR(first(longOne, QStringLiteral("№ п/п"))->rect.top() - first(shortOne, QStringLiteral("№ п/п"))->rect.top(), moved, 1e-6);
}

// 1, 40 and 300 lines: every line once, rows inside the page, the footer whole on the
// last page, and no cell of any form loses a word.
TEST(SalesForms, ManyLinesRunOnAndNothingIsCut)
{
    for (const char *name : Forms)
        for (int lines : {1, 40, 300}) {
            const PreparedReport r = form(QString::fromLatin1(name), lines);
            // The check below adds 5, so no box may end lower than 5 mm above the paper's edge:
            // 297 − 5 = 292 on portrait A4.
            const double bottom = r.pages[0].height - 10 + 1e-6; // the smallest bottom margin is 5 mm
            for (int i = 1; i <= lines; i += 37)
                EXPECT_EQ(all(r, QStringLiteral("Строка %1").arg(i)).size(), 1u) << name << " " << lines;
            EXPECT_EQ(all(r, QStringLiteral("Строка %1").arg(lines)).size(), 1u) << name << " " << lines;
            for (const Page &p : r.pages)
                for (const TextBox &b : p.boxes)
                    EXPECT_LE(b.rect.bottom(), bottom + 5) << name << " " << lines << ": " << b.text.toStdString();
            expectEveryWordReadable(r, name);
            // the footer's first and last rows on one page, the last one
            const bool act = QString::fromLatin1(name).startsWith(QLatin1String("repAct"));
            const bool nakl = QString::fromLatin1(name).startsWith(QLatin1String("repNakl"));
            // The footer's first and last rows differ by form family: acts and waybills start it
            // with «Итого», the invoice-facture with its total line.
            const TextBox *top = first(r, act || nakl ? QStringLiteral("Итого") : QStringLiteral("Всего по счету"));
            const TextBox *end = first(r, act ? QStringLiteral("М.П.") : nakl ? QStringLiteral("Запасы получил:")
                                                                               : QStringLiteral("Главный бухгалтер организации Ахметова Г. К."));
            ASSERT_TRUE(top && end) << name;
            // Both must be on the last page, so the footer moved whole and was not split.
            EXPECT_EQ(pageOf(r, top), int(r.pages.size()) - 1) << name << " " << lines;
            EXPECT_EQ(pageOf(r, end), int(r.pages.size()) - 1) << name << " " << lines;
        }
}

// A long name makes every cell of its row as high as the name, frames lined up.
TEST(SalesForms, LongNameGrowsTheWholeRow)
{
    const QString name = QStringLiteral("Кабель медный многожильный в двойной изоляции для прокладки в земле, "
                                        "сечение 4 × 2,5 мм², бухта 100 метров");
    for (const char *f : Forms) {
        const PreparedReport r = form(QString::fromLatin1(f), 2, {}, name);
        // Two lines with the same name, so two name cells.
        const auto cells = all(r, name);
        ASSERT_EQ(cells.size(), 2u) << f;
        const TextBox *cell = cells[0];
        EXPECT_GE(cell->lines.size(), 2u) << f;
        int row = 0;
        // Boxes on the first page with the same top as the first name cell form its row; each must
        // be as tall as it, and at least 8 must be found.
        for (const TextBox &b : r.pages[0].boxes)
            if (std::fabs(b.rect.top() - cell->rect.top()) < 1e-6) {
                ++row;
                EXPECT_DOUBLE_EQ(b.rect.height(), cell->rect.height()) << f << ": " << b.text.toStdString();
            }
        EXPECT_GE(row, 8) << f;
        // The second row starts where the first ends.
        EXPECT_NEAR(cells[1]->rect.top(), cell->rect.bottom(), 1e-6) << f;
    }
}

// Sums wider than the narrow columns of the invoice-facture keep their digits on one line
// in a smaller size instead of breaking between digits.
TEST(SalesForms, WideSumsShrinkInsteadOfBreaking)
{
    Rows r;
    r.rekvizity.setRows({salesFirm()});
    QVariantMap d = salesDeal();
    // Values too wide for the narrow sum columns.
    d.insert(QStringLiteral("VTNDS"), 102788.24);
    d.insert(QStringLiteral("STREALIZSUM"), 987654321098.75);
    r.docs.setRows({d});
    QVariantMap line = salesLine(1, QStringLiteral("Сервер"), 1, 1500);
    line.insert(QStringLiteral("SUMNDS"), 1234567.89);
    r.detail.setRows({line});
    const PreparedReport rep = prepare(loadTemplate(QStringLiteral("repSchF")), r.data);
    for (const char *text : {"102788,24", "987654321098,75", "1234567,89"}) {
        const TextBox *b = first(rep, QString::fromLatin1(text));
        ASSERT_NE(b, nullptr) << text;
        ASSERT_EQ(b->lines.size(), 1u) << text;
        // The font shrinks below 8 and the single line stays inside the box.
        EXPECT_LT(b->font.size, 8) << text;
        EXPECT_LE(b->lines[0].right(), b->rect.right()) << text;
    }
    // A text that fits keeps the size of 8.
    EXPECT_EQ(first(rep, QStringLiteral("Всего по счету"))->font.size, 8) << "what fits keeps its size";
}

// The largest amount the program takes, in every money cell of the sales forms and the
// invoice: each number is read whole on one line (a price of «999999999999,9» over «9» is
// a different price), shrinking as the sum cells do.
TEST(SalesForms, TheLargestAmountIsNeverBrokenOverLines)
{
    // most is the largest amount; it fills every money field of the document and the line.
    const double most = 999999999999.99;
    Rows r;
    r.rekvizity.setRows({salesFirm()});
    QVariantMap d = salesDeal();
    for (const char *f : {"STREALIZSUM", "VTNDS", "SUMBEZNDS"})
        d.insert(QString::fromLatin1(f), most);
    d.insert(QStringLiteral("ndssumma"), QStringLiteral("137931034482,76"));
    r.docs.setRows({d});
    QVariantMap line = salesLine(1, QStringLiteral("Сервер"), 1, most);
    // The line's VAT fields are set directly, replacing what salesLine computed from most.
    line.insert(QStringLiteral("SUMNDS"), 137931034482.76);
    line.insert(QStringLiteral("CENASUMBEZNDS"), 862068965517.23);
    line.insert(QStringLiteral("cenashtbeznds"), 862068965517.23);
    // Two equal lines, so line cells and the sums over them both carry large numbers.
    r.detail.setRows({line, line});
    std::vector<const char *> forms(std::begin(Forms), std::end(Forms));
    // Besides the five forms, three more templates are checked.
    forms.insert(forms.end(), {"repSchet", "repSchet_spechat", "repSchet_beznds"});
    for (const char *name : forms) {
        const PreparedReport rep = prepare(loadTemplate(QString::fromLatin1(name)), r.data);
        expectEveryWordReadable(rep, name);
    }
}

// A table of many pages starts every page of lines with the columns' captions and numbers its
// pages «Лист N из M»; a one-page document carries no page number.
TEST(SalesForms, LongTablesRepeatTheirCaptionsAndNumberThePages)
{
    const struct {
        const char *form, *caption;
    } cases[] = {{"repSchF", "№ п/п"},          {"repActAlb", "Номер по порядку"}, {"repActKn", "Номер по порядку"},
                 {"repNaklAlb", "Номер по порядку"}, {"repNaklKn", "Номер по порядку"}, {"repSchet", "Наименование"},
                 {"repDov", "Наименование активов"}};
    for (const auto &c : cases) {
        // One line gives one page and no «Лист » text.
        const PreparedReport one = form(QString::fromLatin1(c.form), 1);
        ASSERT_EQ(one.pages.size(), 1u) << c.form;
        EXPECT_FALSE(one.pageText(0).contains(QStringLiteral("Лист "))) << c.form;

        // 300 lines must give more than two pages.
        const PreparedReport r = form(QString::fromLatin1(c.form), 300);
        const int pages = int(r.pages.size());
        ASSERT_GT(pages, 2) << c.form;
        for (int p = 0; p < pages; ++p) {
            const QString text = r.pageText(p);
            // simplified folds line breaks into blanks, so a caption wrapped in its cell still
            // matches.
            if (text.contains(QStringLiteral("Строка "))) // a page of lines, not the footer's alone
                EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(c.caption))) << c.form << " page " << p + 1;
            // Every page, the footer's alone included, reads «Лист p из N» with N the page count.
            EXPECT_TRUE(text.contains(QStringLiteral("Лист %1 из %2").arg(p + 1).arg(pages))) << c.form << " page " << p + 1;
        }
        // The many-page report must also keep every word whole, inside its box and clear of other
        // cells.
        expectEveryWordReadable(r, c.form);
    }
}
