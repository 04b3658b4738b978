// Payment codes and the bases of a counterparty: search, choosing, adding.

#include "platform/Messages.h"
#include "reference/TfrmKNP.h"
#include "reference/TfrmOsnovanie.h"
#include "report/PreviewWindow.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test gets a new database with five payment codes and one document whose NAMEORG is "ТОО
// Поставщик". The bases tests look that name up among the clients. DSetDocs is given a plain
// SELECT so choosing writes into that document.
class Knp : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void SetUp() override
    {
        // The descriptions mix the case of "товар", and one contains a quote, for the search
        // tests. The quote is doubled when the row is inserted.
        const char *rows[][2] = {{"710", "Оплата за Товары"}, {"311", "Аванс за товар"}, {"859", "Оплата услуг"},
                                 {"123", "ТОВАРНЫЕ операции"}, {"999", "Код 'особый'"}};
        for (const auto &r : rows)
            db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '%1', '%2')")
                        .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]).replace(QLatin1Char('\''), QStringLiteral("''"))));
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG) values (gen_id(DOCS_KOD_GEN, 1), 0, 'ТОО Поставщик')"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS"));
        m.commitAndRefresh();
    }

    // Walks DSetKNP to eof in its current order and returns the KNP codes. The cursor is left past
    // the end.
    QStringList codes()
    {
        QStringList out;
        for (m.DSetKNP->first(); !m.DSetKNP->eof(); m.DSetKNP->next())
            out << m.DSetKNP->str(QStringLiteral("KNP"));
        return out;
    }
};

} // namespace

TEST_F(Knp, SearchLooksInDescriptionsInAnyCase)
{
    m.KnpMode = 0;
    TfrmKNP w;
    w.show();
    EXPECT_EQ(w.btnChoose->text(), QStringLiteral("ЗАКРЫТЬ"));
    typeText(w.edSearch, QStringLiteral("товар"));
    // Three descriptions contain "товар" in some case. Ordered by description, "Аванс…" comes
    // before "Оплата…", which comes before "ТОВАРНЫЕ…", giving 311, 710, 123.
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("311"), QStringLiteral("710"), QStringLiteral("123")}))
        << "ordered by description; the code 123 is not searched as text";
    w.edSearch->clear();
    typeText(w.edSearch, QStringLiteral("71"));
    // Only descriptions are searched, so "71" finds nothing even though code 710 contains it.
    EXPECT_TRUE(codes().isEmpty()) << "codes are not searched";
    w.edSearch->clear();
    typeText(w.edSearch, QStringLiteral("'особ"));
    EXPECT_EQ(codes(), QStringList{QStringLiteral("999")});
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    w.btnReset->click();
    EXPECT_EQ(codes().size(), 5);
    // sorting alternates direction with each click
    w.titleClick(QStringLiteral("KNP"));
    EXPECT_EQ(codes().first(), QStringLiteral("123"));
    w.titleClick(QStringLiteral("KNP"));
    EXPECT_EQ(codes().first(), QStringLiteral("999"));
}

TEST_F(Knp, EnterRightAfterTypingChoosesTheCode)
{
    m.KnpMode = 1;
    TfrmKNP w;
    w.show();
    EXPECT_EQ(w.btnChoose->text(), QStringLiteral("ВЫБРАТЬ"));
    typeText(w.edSearch, QStringLiteral("услуг"));
    // In mode 1, Enter right after typing chooses the only match, 859. It writes the code into the
    // document and leaves the document in Edit.
    QTest::keyClick(w.edSearch, Qt::Key_Return);
    EXPECT_TRUE(w.chosen());
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("KNP")), QStringLiteral("859"));
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Edit);
    m.KnpMode = 0;
}

TEST_F(Knp, AddDeleteAndPrint)
{
    m.KnpMode = 0;
    TfrmKNP w;
    w.show();
    w.btnAddClick();
    // The empty row from ДОБАВИТЬ is not stored until something is typed into it.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP")).toInt(), 5) << "an empty new row is not stored";
    m.DSetKNP->setValue(QStringLiteral("KNP"), QStringLiteral("911"));
    // Leaving the row through reset after typing a code stores it, so the count becomes 6.
    w.btnReset->click(); // the row is left with something typed
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP")).toInt(), 6);
    ASSERT_TRUE(m.DSetKNP->locate(QStringLiteral("KNP"), QStringLiteral("911")));
    // The true answers the delete confirmation.
    boxes.script.answers = {true};
    w.btnDelClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP")).toInt(), 5);
    report::PreparedReport printed;
    report::setPreviewHook([&](const report::PreparedReport &r) { printed = r; });
    w.btnPrintClick();
    report::setPreviewHook({});
    EXPECT_TRUE(printed.pageText(0).contains(QStringLiteral("Количество строк: 5")));
    EXPECT_TRUE(printed.pageText(0).contains(QStringLiteral("(кодов назначения платежей)")));
}

TEST_F(Knp, BasesOfTheDocumentsCounterpartyOnAnyTab)
{
    // Generators start fresh, so ТОО Клиент gets KOD 1 and ТОО Поставщик gets KOD 2; the bases use
    // those keys. The supplier is on the TIP 2 tab and is still found by the document's name.
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 0, 'ТОО Клиент')"));
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 2, 'ТОО Поставщик')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 1, 'Чужой договор')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 2, 'Договор № 5')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 2, 'Счет ''срочный''')"));
    m.commitAndRefresh();
    m.OsnovanieMode = 1;
    TfrmOsnovanie w;
    w.show();
    EXPECT_TRUE(w.hasCounterparty());
    // Only the two bases of KOD 2 are listed; "Чужой договор" belongs to KOD 1 and is not shown.
    EXPECT_EQ(m.DSetOsnovanie->recordCount(), 2);
    typeText(w.edSearch, QStringLiteral("'сроч"));
    EXPECT_EQ(m.DSetOsnovanie->recordCount(), 1);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    w.btnReset->click();
    w.btnAddClick();
    m.DSetOsnovanie->setValue(QStringLiteral("OSNOVANIE"), QStringLiteral("Договор № 6"));
    m.DSetOsnovanie->locate(QStringLiteral("OSNOVANIE"), QStringLiteral("Договор № 5")); // the new row is left
    // The new basis goes to the counterparty being shown, so KOD 2 now has three bases.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from OSNOVANIE where KODORG=2")).toInt(), 3) << "added to that counterparty";
    // Enter chooses the current row, Договор № 5, and writes it to the document's OSNOVANIE.
    QTest::keyClick(w.edSearch, Qt::Key_Return);
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("OSNOVANIE")), QStringLiteral("Договор № 5"));
    m.OsnovanieMode = 0;
}

TEST_F(Knp, NoCounterpartyOfTheNameShowsNothingAndAddsNothing)
{
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 0, 'ТОО Другой Поставщик')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 1, 'Не его договор')"));
    m.commitAndRefresh();
    m.OsnovanieMode = 1;
    {
        TfrmOsnovanie w;
        w.show();
        // No client matches "ТОО Поставщик", so the list is empty, ДОБАВИТЬ is disabled, and
        // calling its handler directly must still add nothing.
        EXPECT_FALSE(w.hasCounterparty());
        EXPECT_TRUE(m.DSetOsnovanie->isEmpty());
        EXPECT_FALSE(w.btnAdd->isEnabled());
        EXPECT_TRUE(w.lblInfo->text().contains(QStringLiteral("НЕ НАЙДЕН")));
        w.btnAddClick();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from OSNOVANIE")).toInt(), 1);
    }
    m.OsnovanieMode = 0;
    // After the window is destroyed, the dataset must again hold the parameterised statement keyed
    // on KODORG for the next window.
    EXPECT_EQ(m.DSetOsnovanie->sql(), QStringLiteral("Select * from OSNOVANIE where KODORG=:KOD order by osnovanie"))
        << "the next window finds the bases statement again";
}

TEST_F(Knp, BasesChooserFindsTheNameInAnyCaseAndByItsBeginning)
{
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 0, 'ТОО Альфа')"));
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 1, 'ТОО Альфа Плюс')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 1, 'Договор Альфы')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), 2, 'Договор Плюса')"));
    m.commitAndRefresh();
    const struct {
        const char *inDocument;
        const char *basis;
    } cases[] = {
        {"ТОО Альфа", "Договор Альфы"},         // the whole name wins over a longer one that begins with it
        {"тоо альфа", "Договор Альфы"},         // any letter case
        {"тоо альфа п", "Договор Плюса"},       // the beginning of a name
        {"ТОО АЛЬФА ПЛЮС", "Договор Плюса"},
    };
    for (const auto &c : cases) {
        // The document is posted with each name before a new window opens, so each lookup reads
        // that name.
        m.DSetDocs->edit();
        m.DSetDocs->setValue(QStringLiteral("NAMEORG"), QString::fromUtf8(c.inDocument));
        m.DSetDocs->post();
        m.OsnovanieMode = 1;
        TfrmOsnovanie w;
        w.show();
        EXPECT_TRUE(w.hasCounterparty()) << c.inDocument;
        // An exact name match is preferred over a longer name that starts with it. Otherwise,
        // matching is case-insensitive and by the beginning of the name.
        EXPECT_EQ(m.DSetOsnovanie->str(QStringLiteral("OSNOVANIE")), QString::fromUtf8(c.basis)) << c.inDocument;
        EXPECT_EQ(m.DSetOsnovanie->recordCount(), 1) << c.inDocument;
        m.OsnovanieMode = 0;
    }
}

// What is typed into a search box is looked for as it stands: % and _ are characters, a
// quote is a character, and a pasted page of text is no database error.
TEST_F(Knp, SearchTakesPercentUnderscoreQuotesAndLongTextLiterally)
{
    // The rows make % and _ matter. If they were wildcards, "100%" would also match 101, and
    // "код_" would also match "кодX1".
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '100', 'Ставка 100% годовых')"));
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '101', 'Ставка 100 рублей')"));
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '102', 'код_1')"));
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '103', 'кодX1')"));
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '104', 'путь c:\\temp')"));
    m.commitAndRefresh();
    TfrmKNP w;
    w.show();
    const struct {
        QString typed;
        QStringList found;
    } cases[] = {
        {QStringLiteral("100%"), {QStringLiteral("100")}},
        {QStringLiteral("код_"), {QStringLiteral("102")}},
        {QStringLiteral("%"), {QStringLiteral("100")}},
        {QStringLiteral("c:\\t"), {QStringLiteral("104")}},
        {QStringLiteral("'особый'"), {QStringLiteral("999")}},
        {QString(20000, QLatin1Char('%')), {}},
        {QString(70000, QChar(0x0416)), {}},
    };
    for (const auto &c : cases) {
        w.edSearch->setText(c.typed);
        // setText does not emit textEdited, so the signal is emitted by hand to run the search.
        emit w.edSearch->textEdited(c.typed);
        EXPECT_EQ(codes(), c.found) << c.typed.left(20).toStdString();
    }
    // All seven inputs must run without any error box. On failure, every recorded text is printed.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty()) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
}

// ДОБАВИТЬ stores a row only when something is typed into it: an empty new row left by
// Escape, ЗАКРЫТЬ, ОТМЕНА or the close box leaves nothing for the choosers to offer.
TEST_F(Knp, AnEmptyNewRowIsNeverStored)
{
    const int before = db.scalar(QStringLiteral("select count(*) from KNP")).toInt();
    // Each case exits a new, empty row a different way: Escape, ЗАКРЫТЬ in browse mode, ОТМЕНА in
    // choose mode, or the close box.
    enum How { Escape, Close, Cancel, CloseBox };
    const struct {
        const char *what;
        How how;
        int mode; // KnpMode: 0 browsing (ЗАКРЫТЬ), 1 choosing (ОТМЕНА)
    } cases[] = {{"Escape", Escape, 0}, {"ЗАКРЫТЬ", Close, 0}, {"ОТМЕНА", Cancel, 1}, {"the close box", CloseBox, 0}};
    for (const auto &c : cases) {
        m.KnpMode = c.mode;
        {
            TfrmKNP w;
            w.show();
            w.btnAddClick();
            switch (c.how) {
            case Escape: QTest::keyClick(&w, Qt::Key_Escape); break;
            case Close: w.btnChoose->click(); break;
            case Cancel: w.btnCancel->click(); break;
            case CloseBox: w.close(); break;
            }
            // The window is destroyed at the end of the block. The count is taken only after that
            // and after commitAndRefresh, so anything stored on close would be counted.
            EXPECT_FALSE(w.isVisible()) << c.what;
        }
        m.KnpMode = 0;
        m.commitAndRefresh();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP")).toInt(), before) << c.what;
    }
}
