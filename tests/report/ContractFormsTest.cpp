// The four contracts and the commercial proposal: the preambles and signatures of each
// kind, the page footer, paragraphs kept whole across pages, the proposal's pictures.

#include "report/Layout.h"
#include "tests/report/ReportFixture.h"

#include <set>
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

using namespace report;

namespace {

QVariantMap contractFirm()
{
    // VLICE and NAOSN fill "в лице … действующей на основании …" in the seller's part of the
    // preamble, and RUK fills the seller's signature.
    QVariantMap f = firm();
    f.insert(QStringLiteral("VLICE"), QStringLiteral("директора Сейткали А. Б."));
    f.insert(QStringLiteral("NAOSN"), QStringLiteral("Устава"));
    f.insert(QStringLiteral("RUK"), QStringLiteral("Сейткали А. Б."));
    return f;
}

QVariantMap contractDeal(const QString &subject = QStringLiteral("офисную технику"))
{
    QVariantMap d = deal();
    // subject fills TEXZD, so passing a longer text lengthens the contract. CITY carries a
    // trailing blank.
    const QVariantMap more = {{"NUMDOG", 4}, {"CITY", QStringLiteral("Алматы ")}, {"DATADOG", QDate(2026, 11, 2)},
                              {"TEXZD", subject}, {"SUM1", 100000}, {"PREDSUM", 30}, {"sumpred", 30000}, {"ostprocpred", 70},
                              {"sumostpred", 70000}, {"SROK", 10}, {"SROK2", 12}, {"DIRECTOR2", QStringLiteral("Омарова Е. С.")},
                              {"NAOSN", QStringLiteral("Устава")}, {"PASPVYD", QStringLiteral("№ 041234567 МВД РК")},
                              {"DT1", QDate(2026, 11, 3)}, {"DT2", QDate(2026, 11, 30)}};
    for (auto it = more.begin(); it != more.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// Like cashForm, but the firm can be replaced, and workingDir is the folder against which relative
// picture paths such as .\img\7item.png are resolved.
PreparedReport print(const QString &name, const QVariantMap &d, const QList<QVariantMap> &lines = {},
                     const QVariantMap &f = contractFirm(), const QString &workingDir = {})
{
    Rows r;
    r.rekvizity.setRows({f});
    r.docs.setRows({d});
    r.detail.setRows(lines);
    r.data.workingDir = workingDir;
    return prepare(loadTemplate(name), r.data);
}

// Returns the first box, in page order, whose text starts with the prefix, or nullptr. Matching on
// prefixes lets long texts be found by their opening words.
const TextBox *starting(const PreparedReport &r, const QString &start)
{
    for (const Page &p : r.pages)
        for (const TextBox &b : p.boxes)
            if (b.text.startsWith(start))
                return &b;
    return nullptr;
}

} // namespace

TEST(Contracts, PreamblesAndSignaturesOfEachKind)
{
    // The seller's opening words and the closing words are the same in all four contracts. Only
    // the buyer's part between them differs: a firm acting through its director, or a person with
    // a passport.
    const QString tail = QStringLiteral(", с другой стороны, совместно именуемые «Стороны» заключили настоящий Договор о нижеследующем: ");
    const QString head = QStringLiteral("ТОО «Алтын Дала Трейд» в лице директора Сейткали А. Б., действующей на основании Устава, "
                                        "именуемое в дальнейшем ");
    struct Case {
        const char *name, *title, *preamble, *buyerFirst, *buyerLast, *buyerSign;
    } cases[] = {
        {"repDogTU", "Договор купли-продажи № 4",
         "«Продавец», с одной стороны и ТОО «Жетысу Строй Сервис», в лице Омарова Е. С., действующего на основании Устава, "
         "именуемый в дальнейшем «Покупатель»",
         "ТОО «Жетысу Строй Сервис»\nБИН(ИИН): 150340021478", "Юридический адрес: Алматы, ул. Толе би, д. 286",
         "ЗАКАЗЧИК\nДиректор\nОмарова Е. С.\n\n____________________________________\n                           М.П."},
        {"repDogUU", "Договор на оказание услуг№ 4",
         "«Исполнитель», с одной стороны и ТОО «Жетысу Строй Сервис», в лице Омарова Е. С., действующего на основании Устава, "
         "именуемый в дальнейшем «Заказчик»",
         "ТОО «Жетысу Строй Сервис»\nБИН(ИИН): 150340021478", "Юридический адрес: Алматы, ул. Толе би, д. 286",
         "ЗАКАЗЧИК\nДиректор\nОмарова Е. С.\n\n____________________________________\n                           М.П."},
        {"repDogTF", "Договор купли-продажи № 4",
         "«Продавец», с одной стороны и ТОО «Жетысу Строй Сервис», паспорт № 041234567 МВД РК, именуемый в дальнейшем «Покупатель»",
         "ТОО «Жетысу Строй Сервис»\nПаспорт: № 041234567 МВД РК\nИИН: 150340021478",
         "Адрес регистрации: Алматы, ул. Толе би, д. 286",
         "ЗАКАЗЧИК\nТОО «Жетысу Строй Сервис»\n\n____________________________________\n                           "},
        {"repDogUF", "Договор на оказание услуг№ 4",
         "«Исполнитель», с одной стороны и ТОО «Жетысу Строй Сервис», паспорт  № 041234567 МВД РК, именуемый в дальнейшем «Заказчик»",
         "ТОО «Жетысу Строй Сервис»\nПаспорт: № 041234567 МВД РК\nИИН: 150340021478",
         "Юридический адрес: Алматы, ул. Толе би, д. 286",
         "ЗАКАЗЧИК\nТОО «Жетысу Строй Сервис»\n\n____________________________________\n                           "},
    };
    for (const auto &c : cases) {
        const PreparedReport r = print(QString::fromLatin1(c.name), contractDeal());
        ASSERT_NE(starting(r, QString::fromUtf8(c.title)), nullptr) << c.name;
        // The title is compared exactly, so its box holds the title and nothing more.
        EXPECT_EQ(starting(r, QString::fromUtf8(c.title))->text, QString::fromUtf8(c.title)) << c.name;
        const TextBox *pre = starting(r, head);
        ASSERT_NE(pre, nullptr) << c.name;
        EXPECT_EQ(pre->text, head + QString::fromUtf8(c.preamble) + tail) << c.name;
        const TextBox *buyer = starting(r, QString::fromUtf8(c.buyerFirst));
        ASSERT_NE(buyer, nullptr) << c.name;
        // The buyer's requisites end with the legal address or with the registration address,
        // depending on the kind.
        EXPECT_TRUE(buyer->text.endsWith(QString::fromUtf8(c.buyerLast))) << c.name << buyer->text.toStdString();
        EXPECT_NE(starting(r, QString::fromUtf8(c.buyerSign)), nullptr) << c.name;
        // The seller's signature cell is the same in all four kinds.
        const TextBox *seller = starting(r, QStringLiteral("ИСПОЛНИТЕЛЬ\nДиректор\nСейткали А. Б.\n\n_____________________________________\n"
                                                           "                        М.П."));
        ASSERT_NE(seller, nullptr) << c.name;
        // the two signature cells of the table row line up
        EXPECT_DOUBLE_EQ(seller->rect.bottom(), starting(r, QString::fromUtf8(c.buyerSign))->rect.bottom()) << c.name;
        EXPECT_EQ(seller->font.family, QStringLiteral("Times New Roman"));
        EXPECT_EQ(seller->font.size, 11);
    }
}

// A contract runs on over its pages: the footer line on every page but the last, no
// paragraph line cut by a page edge, every word inside the page.
TEST(Contracts, PagesEndWithTheFooterLineExceptTheLast)
{
    QString subject;
    // Sixty positions make the subject long enough to add pages. Both subjects tried must still
    // give at least two pages.
    for (int i = 1; i <= 60; ++i)
        subject += QStringLiteral("позицию %1 технической спецификации, ").arg(i);
    // The footer is one text: the executor's signature line, 59 blanks, then the customer's.
    const QString footer = QStringLiteral("Исполнитель: _____________________") + QString(59, QLatin1Char(' '))
                           + QStringLiteral("Заказчик: ______________________");
    for (const char *name : {"repDogTU", "repDogTF", "repDogUU", "repDogUF"}) {
        for (const QString &s : {QStringLiteral("офисную технику"), subject}) {
            const PreparedReport r = print(QString::fromLatin1(name), contractDeal(s));
            ASSERT_GE(r.pages.size(), 2u) << name;
            for (std::size_t i = 0; i < r.pages.size(); ++i) {
                const Page &p = r.pages[i];
                int footers = 0;
                for (const TextBox &b : p.boxes) {
                    if (b.text == footer) {
                        ++footers;
                        EXPECT_NEAR(b.rect.left(), 9 + 5.0, 1e-6);
                        // The footer stands at 9 + 5 mm from the left and at 297 − 7 − 10 + 4 =
                        // 284 mm from the top.
                        EXPECT_NEAR(b.rect.top(), 297 - 7 - 10 + 4.0, 1e-6);
                        continue;
                    }
                    for (const TextLine &l : b.lines) {
                        EXPECT_GE(l.top, 7 - 1e-6) << name;
                        // Text lines must lie between the 7 mm top margin and 290 mm on the last
                        // page, or 280 mm on other pages, which leaves 10 mm for the footer band.
                        EXPECT_LE(l.top + l.height, 297 - 7 - (i + 1 < r.pages.size() ? 10 : 0) + 1e-6)
                            << name << " page " << i + 1 << ": " << l.text().toStdString();
                    }
                }
                // Exactly one footer on every page except the last, which has none.
                EXPECT_EQ(footers, i + 1 < r.pages.size() ? 1 : 0) << name << " page " << i + 1;
            }
            expectEveryWordReadable(r, name);
        }
    }
}

// The requisites of both sides with their signatures and М.П. stay together on one page,
// moved whole to the next page when the rest of the page cannot hold them; the subject's
// length moves the page's end over every part of the block.
TEST(Contracts, TheSignatureBlockNeverPartsOverTwoPages)
{
    for (const char *name : {"repDogTU", "repDogTF", "repDogUU", "repDogUF"}) {
        int moved = 0;
        QString subject = QStringLiteral("офисную технику");
        // Lengthening the subject by one position at a time, up to 200, moves the page end across
        // every part of the requisites block.
        for (int k = 0; k < 200; ++k) {
            subject += QStringLiteral(" и позицию %1 спецификации").arg(k);
            const PreparedReport r = print(QString::fromLatin1(name), contractDeal(subject));
            std::set<std::size_t> pages;
            int parts = 0;
            for (std::size_t i = 0; i < r.pages.size(); ++i)
                for (const TextBox &b : r.pages[i].boxes)
                    if (b.text == QStringLiteral("10. РЕКВИЗИТЫ СТОРОН") || b.text.startsWith(QStringLiteral("ИСПОЛНИТЕЛЬ"))
                        || b.text.startsWith(QStringLiteral("ЗАКАЗЧИК")) || b.text.contains(QStringLiteral("Юридический адрес"))
                        || b.text.contains(QStringLiteral("Адрес регистрации"))) {
                        pages.insert(i);
                        ++parts;
                        EXPECT_TRUE(b.topEdge && b.bottomEdge) << name << " " << k << ": " << b.text.toStdString();
                    }
            EXPECT_EQ(parts, 7) << name << " " << k;
            ASSERT_EQ(pages.size(), 1u) << name << " with " << k << " more positions: the block parts";
            // the block opens a page when the rest of the one before could not hold it
            for (const TextBox &b : r.pages[*pages.begin()].boxes)
                if (b.text == QStringLiteral("10. РЕКВИЗИТЫ СТОРОН") && *pages.begin() > 0 && b.rect.top() < 20)
                    ++moved;
        }
        EXPECT_GT(moved, 0) << name << ": the subjects tried never pushed the block over";
    }
}

// Justified paragraphs reach both edges on every line but the last of a clause.
TEST(Contracts, ParagraphsAreJustified)
{
    const PreparedReport r = print(QStringLiteral("repDogTU"), contractDeal());
    const TextBox *body = starting(r, QStringLiteral("6.1. За неисполнение"));
    ASSERT_NE(body, nullptr);
    ASSERT_GE(body->lines.size(), 4u);
    // InsetX is the text's inset from the box edges. Every line starts at the left inset, and a
    // line whose end is within 0.05 mm of the right inset counts as full.
    const double left = body->rect.left() + InsetX, right = body->rect.right() - InsetX;
    int full = 0;
    for (const TextLine &l : body->lines) {
        EXPECT_NEAR(l.left(), left, 0.01);
        if (std::fabs(l.right() - right) < 0.05)
            ++full;
    }
    EXPECT_GE(full, 3);
    // The last line of each clause stays unstretched, so not every line may be full.
    EXPECT_LT(full, int(body->lines.size())) << "the last line of each clause stays at the left";
}

TEST(Contracts, FormattedSubjectKeepsItsStylesInsideTheClause)
{
    // The subject comes as HTML. The clause must show the plain words, with the bold word kept as
    // a bold run.
    const PreparedReport r = print(QStringLiteral("repDogTU"), contractDeal(QStringLiteral("<p>офисную <b>технику</b></p>")));
    const TextBox *body = starting(r, QStringLiteral("1.1. Продавец обязуется передать офисную технику (далее - \"Товар\")"));
    ASSERT_NE(body, nullptr);
    bool boldWord = false;
    // If the word appears in several runs, the last one found decides the result.
    for (const TextLine &l : body->lines)
        for (const report::Run &run : l.runs)
            if (run.text.trimmed() == QStringLiteral("технику"))
                boldWord = run.bold;
    EXPECT_TRUE(boldWord);
    EXPECT_FALSE(body->text.contains(QLatin1Char('<')));
}

TEST(Proposal, LinesWithTheirPicturesTotalAndStamp)
{
    TestDir dir;
    // The picture is saved as img/7item.png in the temporary folder, and the line's ROOT refers to
    // it relatively, through workingDir.
    QDir(dir.path()).mkdir(QStringLiteral("img"));
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("img/7item.png"))));
    QVariantMap d = deal();
    d.insert(QStringLiteral("SPEC"), QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"));
    d.insert(QStringLiteral("ITOG"), QStringLiteral("НАСТОЯЩЕЕ ПРЕДЛОЖЕНИЕ ДЕЙСТВИТЕЛЬНО В ТЕЧЕНИЕ 7 ДНЕЙ"));
    d.insert(QStringLiteral("NUMPREDL"), 5);
    d.insert(QStringLiteral("STREALIZSUM"), 4500.0);
    QVariantMap withPicture = invoiceLine(1, QStringLiteral("Ноутбук"), 1, 1500);
    withPicture.insert(QStringLiteral("ROOT"), QStringLiteral(".\\img\\7item.png"));
    const QVariantMap without = invoiceLine(2, QStringLiteral("Бумага"), 2, 1500);
    const PreparedReport r = print(QStringLiteral("repPredl"), d, {withPicture, without}, contractFirm(), dir.path());
    ASSERT_EQ(r.pages.size(), 1u);
    const Page &p = r.pages[0];
    std::vector<const PictureItem *> lines;
    for (const PictureItem &pi : p.pictures)
        if (std::fabs(pi.rect.left() - 179.6) < 1e-6)
            lines.push_back(&pi);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0]->path.endsWith(QStringLiteral("7item.png")));
    // A line without ROOT still gets a picture box, with an empty path or a path to no file.
    EXPECT_TRUE(lines[1]->path.isEmpty() || !QFileInfo::exists(lines[1]->path)) << "a line without a picture: an empty box";
    for (const PictureItem *pi : lines) {
        EXPECT_DOUBLE_EQ(pi->rect.width(), 20.0);
        EXPECT_DOUBLE_EQ(pi->rect.height(), 20.0);
        EXPECT_FALSE(pi->whiteTransparent);
    }
    // Rows are 21 mm apart, one more than the 20 mm picture, so the picture fits in its row.
    EXPECT_NEAR(lines[1]->rect.top() - lines[0]->rect.top(), 21.0, 1e-6) << "rows 21 mm high, the picture fits";
    const TextBox *name = starting(r, QStringLiteral(" Ноутбук"));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->rect.top(), lines[0]->rect.top(), 1e-6);
    EXPECT_NEAR(name->rect.height(), 20.0, 1e-6);
    EXPECT_NE(starting(r, QStringLiteral("4500,00")), nullptr) << "the total with two decimals";
    EXPECT_NE(starting(r, QStringLiteral("1500,00")), nullptr);
    int stamps = 0, letterheads = 0;
    for (const PictureItem &pi : p.pictures) {
        // The stamp is the 45 mm picture drawn with white made transparent. The letterhead is the
        // one of 190 by 38 mm.
        stamps += pi.whiteTransparent && std::fabs(pi.rect.width() - 45) < 1e-6;
        letterheads += std::fabs(pi.rect.width() - 190) < 1e-6 && std::fabs(pi.rect.height() - 38) < 1e-6;
    }
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(letterheads, 1);

    // Without lines the proposal keeps its title but drops the table, the total and the closing.
    // The stamp goes with them, leaving only the letterhead.
    const PreparedReport empty = print(QStringLiteral("repPredl"), d, {}, contractFirm(), dir.path());
    EXPECT_NE(starting(empty, QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ")), nullptr);
    for (const char *absent : {"НАИМЕНОВАНИЕ", "ИТОГО СУММА", "С УВАЖЕНИЕМ"})
        EXPECT_EQ(starting(empty, QString::fromUtf8(absent)), nullptr) << absent;
    EXPECT_EQ(empty.pages[0].pictures.size(), 1u) << "only the letterhead";
}
