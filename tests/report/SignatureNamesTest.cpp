// The head's and the chief accountant's names under their signature lines are printed
// whole on every form, for ordinary full names and a long one, clear of the stamp's box.

#include "tests/report/ReportFixture.h"

#include "report/Template.h"

using namespace report;

// Each of the eight forms is prepared twice, and every text box holding either name is checked
// line by line. The first pass uses two ordinary names and the second puts the long name in both
// places.
TEST(SignatureNames, EveryFormPrintsTheWholeName)
{
    const QString head = QStringLiteral("Сейткали Аслан Бекетович");
    const QString accountant = QStringLiteral("Ахметова Гульнара Кайратовна");
    const QString longName = QStringLiteral("Абдуллаева-Нурмаганбетова Айгерим Жанатовна"); // 43 characters
    const char *forms[] = {"repNaklAlb", "repNaklKn", "repDov", "repPrix", "repSchF", "repPlat", "repDogTF", "repDogUU"};
    // The second pair puts the long name under both signatures, so both boxes must hold it whole
    // at once.
    for (const auto &[ruk, glbux] : {std::pair{head, accountant}, std::pair{longName, longName}}) {
        for (const char *form : forms) {
            Rows r;
            QVariantMap f = firm();
            f.insert(QStringLiteral("RUK"), ruk);
            f.insert(QStringLiteral("GLBUX"), glbux);
            r.rekvizity.setRows({f});
            r.docs.setRows({deal()});
            r.detail.setRows({invoiceLine(1, QStringLiteral("Бумага офисная А4"), 10, 2150)});
            const PreparedReport rep = prepare(loadTemplate(QString::fromLatin1(form)), r.data);
            // Labels each failure with the form and the head's name, so a failure with the long
            // name can be told apart from one with the ordinary names.
            const std::string what = std::string(form) + " / " + ruk.toStdString();
            int named = 0;
            for (const Page &p : rep.pages)
                for (const TextBox &b : p.boxes) {
                    // A box counts when its text holds either name; boxes with other text are not
                    // checked at all.
                    if (!b.text.contains(ruk) && !b.text.contains(glbux))
                        continue;
                    ++named;
                    QString shown;
                    for (const TextLine &l : b.lines) {
                        shown += l.text();
                        // A line may overhang the box's top or bottom by up to 0.3 before it
                        // counts as cut. Its right edge is allowed only 0.01.
                        EXPECT_LE(l.top + l.height, b.rect.bottom() + 0.3) << what << ": cut " << b.text.toStdString();
                        EXPECT_GE(l.top, b.rect.top() - 0.3) << what << ": cut " << b.text.toStdString();
                        EXPECT_LE(l.right(), b.rect.right() + 0.01) << what << ": too wide " << b.text.toStdString();
                        // nor through the stamp's box beside it
                        const QRectF printed(l.left(), l.top, l.right() - l.left(), l.height);
                        for (const TextBox &stamp : p.boxes)
                            if (stamp.text == QStringLiteral("МП") || stamp.text == QStringLiteral("М.П."))
                                EXPECT_FALSE(printed.adjusted(0.1, 0.3, -0.1, -0.3).intersects(stamp.rect))
                                    << what << ": " << l.text().toStdString() << " runs through the stamp's box";
                    }
                    // Blanks are removed from both texts because wrapping may drop or move spaces
                    // at line breaks. Only lost characters then make the two texts differ.
                    static const QRegularExpression blanks(QStringLiteral("\\s"));
                    EXPECT_EQ(shown.remove(blanks).toStdString(), QString(b.text).remove(blanks).toStdString())
                        << what << ": words lost";
                    // A name may be shrunk to fit its box, but its font may not go below 4.
                    EXPECT_GE(b.font.size, 4.0) << what;
                }
            // Guards against a pass that checked nothing because no box on any page held either
            // name.
            EXPECT_GT(named, 0) << what << ": the form names them";
        }
    }
}
