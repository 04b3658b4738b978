// Counterparties: tabs, search, person filter, sorting, the card, deleting, choose modes.

#include "data/CreateDatabase.h"
#include "data/Import.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "reference/AccountsBox.h"
#include "reference/TfrmAddClient.h"
#include "reference/TfrmOrg.h"
#include "reference/TfrmOsnovanie.h"
#include "report/PreviewWindow.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

class Counterparties : public ::testing::Test {
protected:
    TestDb db;
    // The reference is initialised from db, which is declared above it; members are built in
    // declaration order, so moving m above db would bind it to a database not yet constructed.
    DataModule &m = db.dm();
    // Stands in for the message boxes. A test sets the answers to confirmations in script.answers,
    // the answers to save questions in script.saves and the file dialog results in
    // script.fileNames, then reads back what was shown through script.texts(kind).
    ScopedMessages boxes;

    // Seeds seven clients. Six have TIP 0 and so appear on the first tab, which is why the tests
    // expect six rows there; one has TIP 2. The rows include lower-case "тоо", "тоо" inside a BIN,
    // a NULL TIPLICA and a quote. commitAndRefresh is needed so the datasets see the inserted
    // rows.
    void SetUp() override
    {
        client(0, 0, "ТОО «Альфа»", "111111111111");
        client(0, 1, "Иванов Иван", "900101300111");
        client(0, 0, "Бета тоо", "222222222222");
        client(0, -1, "Без типа", "333");
        client(0, 0, "Гамма", "451234тоо");
        client(2, 0, "АО Поставщик", "555");
        client(0, 0, "ТОО 'Кавычка'", "666");
        m.commitAndRefresh();
    }

    // Inserts one client and returns its KOD. A negative tiplica stores NULL. Single quotes in the
    // name are doubled: "ТОО 'Кавычка'" is written as 'ТОО ''Кавычка'''. The escaped name is also
    // reused for ADRES and VLICE, so ADRES becomes "Адрес <name>" and VLICE becomes "в лице
    // <name>". The BIN is not escaped, and nothing is committed here.
    int client(int tip, int tiplica, const char *name, const char *bin)
    {
        // The key is taken from the generator before the insert so the same value can go into the
        // row and be returned to the caller.
        const int kod = db.scalar(QStringLiteral("select gen_id(CLIENTS_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, TIPLICA, NAMEORG, BINIIN, ADRES, VLICE, DIRECTOR, NAOSN, KBE) values "
                               "(%1, %2, %3, '%4', '%5', 'Адрес %4', 'в лице %4', 'Директор', 'Устава', '17')")
                    .arg(kod)
                    .arg(tip)
                    .arg(tiplica < 0 ? QStringLiteral("NULL") : QString::number(tiplica))
                    .arg(QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''")))
                    .arg(QString::fromUtf8(bin)));
        return kod;
    }

    // Walks DSetClients from first to eof and leaves the cursor past the last row. Tests that need
    // a particular current row call locate after this.
    QStringList names()
    {
        QStringList out;
        Dataset *c = m.DSetClients;
        for (c->first(); !c->eof(); c->next())
            out << c->str(QStringLiteral("NAMEORG"));
        return out;
    }

    // OrgMode is set before the window is built and shown. The mode tests check the button texts
    // right after open, so the mode must already be in place at that point.
    std::unique_ptr<TfrmOrg> open(int mode)
    {
        m.OrgMode = mode;
        auto w = std::make_unique<TfrmOrg>();
        w->show();
        return w;
    }
};

} // namespace

TEST_F(Counterparties, SearchFindsNamesInAnyCaseAndBins)
{
    auto w = open(0);
    EXPECT_EQ(names().size(), 6);
    // Four rows match: "Бета тоо" by lower case, "Гамма" through its BIN "451234тоо", and the two
    // names starting with "ТОО". "АО Поставщик" is on another tab, so it cannot appear.
    typeText(w->edSearch, QStringLiteral("тоо"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Бета тоо"), QStringLiteral("Гамма"), QStringLiteral("ТОО 'Кавычка'"),
                                    QStringLiteral("ТОО «Альфа»")}));
    w->edSearch->clear();
    // clear() is a programmatic change, and QLineEdit emits textEdited only for user edits. The
    // signal is emitted by hand so the search runs again with empty text.
    emit w->edSearch->textEdited(QString());
    EXPECT_EQ(names().size(), 6);
    // a quote in the search never breaks the statement
    typeText(w->edSearch, QStringLiteral("'кав"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("ТОО 'Кавычка'")});
    // Any SQL error from the quoted search would have been shown as an "error" box, so an empty
    // list means the statement ran.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

TEST_F(Counterparties, PersonFilterFollowsTheTabDigit)
{
    auto w = open(0);
    // Index 2 is expected to filter TIPLICA=1. The SQL fragment is checked literally, including
    // the missing space before AND, so any change to how the filter text is assembled breaks this
    // line.
    w->cbPerson->setCurrentIndex(2);
    w->search();
    EXPECT_TRUE(m.DSetClients->sql().contains(QStringLiteral("tip=0AND TIPLICA=1 "))) << m.DSetClients->sql().toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Иванов Иван")});
    w->cbPerson->setCurrentIndex(1);
    w->search();
    // Index 1 filters on a TIPLICA value, so the NULL-TIPLICA row drops out. Reset brings it back
    // and returns the combo to 0.
    EXPECT_FALSE(names().contains(QStringLiteral("Без типа")));
    w->btnResetClick();
    EXPECT_TRUE(names().contains(QStringLiteral("Без типа")));
    EXPECT_EQ(w->cbPerson->currentIndex(), 0);
}

TEST_F(Counterparties, TitleClickAfterASearchSortsTheWholeTab)
{
    auto w = open(0);
    typeText(w->edSearch, QStringLiteral("тоо"));
    // Sorting drops the search, so all six rows come back. In ascending BIN order "111111111111"
    // sorts before "222…", "333" and "900101300111", so Альфа is first.
    w->titleClick(QStringLiteral("BINIIN"));
    EXPECT_EQ(names().size(), 6);
    EXPECT_EQ(names().first(), QStringLiteral("ТОО «Альфа»"));
    // The direction toggles on every click, even when the column changes. Descending by name puts
    // "Без типа" last, because "Без" sorts before "Бета".
    w->titleClick(QStringLiteral("NAMEORG"));
    EXPECT_EQ(names().first(), QStringLiteral("ТОО «Альфа»")) << "the second click sorts descending";
    EXPECT_EQ(names().last(), QStringLiteral("Без типа"));
    // A third click on BINIIN sorts ascending again: "111…" (Альфа) comes first and "900101300111"
    // (Иванов) comes last.
    w->titleClick(QStringLiteral("BINIIN"));
    EXPECT_EQ(names().first(), QStringLiteral("ТОО «Альфа»"));
    EXPECT_EQ(names().last(), QStringLiteral("Иванов Иван")) << "and the third ascending again";
}

TEST_F(Counterparties, AddingAnEmployeeOpensThePersonCard)
{
    auto w = open(0);
    w->tabs->setCurrentIndex(3);
    bool checked = false;
    // openCard is replaced with a lambda that builds the card in place and returns whether it was
    // accepted. This lets the test drive the card without a modal loop.
    w->openCard = [&] {
        TfrmAddClient card(w.get());
        card.show();
        // Adding from tab 3 preselects a person (index 1), and the labels switch to the person
        // captions checked below.
        EXPECT_EQ(card.rgrTipLica->itemIndex(), 1);
        for (const auto &[col, text] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"NAMEORG", "ФИО:"}, {"BINIIN", "ИИН:"}, {"ADRES", "АДРЕС РЕГИСТРАЦИИ:"}, {"ADRES2", "АДРЕС ПРОЖИВАНИЯ:"},
                 {"DIRECTOR", "ДОЛЖНОСТЬ:"}, {"VLICE", "ДАТА РОЖДЕНИЯ:"}, {"NAOSN", "ПАСПОРТ:"}})
            EXPECT_EQ(card.labels.value(QString::fromLatin1(col))->text(), QString::fromUtf8(text)) << col;
        typeText(card.edits.value(QStringLiteral("NAMEORG")), QStringLiteral("Сотрудник Новый"));
        card.btnOkClick();
        checked = true;
        return true;
    };
    w->btnAddClick();
    EXPECT_TRUE(checked);
    // The tab index becomes TIP, 3 here, and the radio index becomes TIPLICA, 1 here.
    EXPECT_EQ(db.scalar(QStringLiteral("select TIP from CLIENTS where NAMEORG='Сотрудник Новый'")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select TIPLICA from CLIENTS where NAMEORG='Сотрудник Новый'")).toInt(), 1);
    // switching the card to a firm changes the labels back
    TfrmAddClient card(w.get());
    card.show();
    // Clicking button 0 on a fresh card must switch the captions back to the firm wording.
    card.rgrTipLica->button(0)->click();
    EXPECT_EQ(card.labels.value(QStringLiteral("NAMEORG"))->text(), QStringLiteral("НАИМЕНОВАНИЕ:"));
    EXPECT_EQ(card.labels.value(QStringLiteral("BINIIN"))->text(), QStringLiteral("БИН:"));
    card.btnCancelClick();
}

TEST_F(Counterparties, ChangingTheTypeMovesTheCounterpartyToItsTab)
{
    auto w = open(0);
    m.DSetClients->locate(QStringLiteral("NAMEORG"), QStringLiteral("Гамма"));
    w->openCard = [&] {
        TfrmAddClient card(w.get());
        card.show();
        // Button 2 of the type group is expected to store TIP 2. After OK the list follows the row
        // to tab 2 and keeps Гамма current.
        card.rgrTip->button(2)->click();
        card.btnOkClick();
        return true;
    };
    w->btnEditClick();
    EXPECT_EQ(w->tabs->currentIndex(), 2);
    EXPECT_EQ(m.DSetClients->str(QStringLiteral("NAMEORG")), QStringLiteral("Гамма"));
    // Tab 2 then holds the seeded supplier and the moved row, in name order.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("АО Поставщик"), QStringLiteral("Гамма")}));
}

TEST_F(Counterparties, DeletingTakesAccountsBasesAndPicture)
{
    // Builds one client with one account, two bases and a picture file. A second account with
    // KODORG 0 is added so the test can check that deletion is limited to this client's rows.
    const int kod = client(0, 0, "Удаляемая", "777");
    db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK) values (gen_id(RASSCHET_KOD_GEN, 1), %1, 'KZ1')").arg(kod));
    db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK) values (gen_id(RASSCHET_KOD_GEN, 1), 0, 'СВОЙ')"));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), %1, 'Договор')").arg(kod));
    db.exec(QStringLiteral("insert into OSNOVANIE (KOD, KODORG, OSNOVANIE) values (gen_id(OSNOVANIE_KOD_GEN, 1), %1, 'Акт')").arg(kod));
    QDir(db.dir()).mkpath(QStringLiteral("img"));
    QFile pic(QDir(db.dir()).filePath(QStringLiteral("img/%1logo.png").arg(kod)));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.write("x");
    pic.close();
    // ROOT is written as a path with backslashes and the KOD in the file name. Deletion is
    // expected to remove the file created above at img/<kod>logo.png.
    db.exec(QStringLiteral("update CLIENTS set ROOT='.\\\\img\\%1logo.png' where KOD=%1").arg(kod));
    m.commitAndRefresh();
    auto w = open(0);
    m.DSetClients->locate(QStringLiteral("KOD"), kod);
    {
        // the bases window closed with a search still typed in it
        TfrmOsnovanie bases;
        bases.show();
        typeText(bases.edSearch, QStringLiteral("дог"));
        EXPECT_EQ(m.DSetOsnovanie->recordCount(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    }
    // The single true answers the delete confirmation; without it the delete would not proceed.
    boxes.script.answers = {true};
    w->btnDelClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CLIENTS where KOD=%1").arg(kod)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RASSCHET where KODORG=%1").arg(kod)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from OSNOVANIE where KODORG=%1").arg(kod)).toInt(), 0);
    EXPECT_FALSE(pic.exists());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RASSCHET where KODORG=0")).toInt(), 1) << "the firm's own account stays";
}

TEST_F(Counterparties, BuyerModeFillsTheDocument)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV) values (gen_id(DOCS_KOD_GEN, 1), 0)"));
    m.DSetDocs->setSql(QStringLiteral("Select * from DOCS"));
    m.commitAndRefresh();
    // Mode 1 is the buyer chooser: the button reads ВЫБРАТЬ and the cancel button is visible.
    auto w = open(1);
    EXPECT_EQ(w->btnChoose->text(), QStringLiteral("ВЫБРАТЬ"));
    EXPECT_FALSE(w->btnCancel->isHidden());
    m.DSetClients->locate(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Альфа»"));
    w->btnChooseClick();
    Dataset *d = m.DSetDocs;
    // Choosing copies client fields into the current document and leaves it in Edit, unposted.
    // ADRES goes to ADRES2, VLICE to DIRECTOR2, NAMEORG to KOMU, NAOSN to PASPVYD and TIPLICA to
    // TIPUL.
    EXPECT_EQ(d->state(), Dataset::State::Edit);
    EXPECT_EQ(d->str(QStringLiteral("NAMEORG")), QStringLiteral("ТОО «Альфа»"));
    EXPECT_EQ(d->str(QStringLiteral("ADRES2")), QStringLiteral("Адрес ТОО «Альфа»"));
    EXPECT_EQ(d->str(QStringLiteral("DIRECTOR2")), QStringLiteral("в лице ТОО «Альфа»"));
    EXPECT_EQ(d->str(QStringLiteral("KOMU")), QStringLiteral("ТОО «Альфа»"));
    EXPECT_EQ(d->str(QStringLiteral("PASPVYD")), QStringLiteral("Устава"));
    EXPECT_EQ(d->integer(QStringLiteral("TIPUL")), 0);
    EXPECT_EQ(d->str(QStringLiteral("BINIIN")), QStringLiteral("111111111111"));

    // the waybill receiver: a person's name, a firm's representative
    m.DSetClients->locate(QStringLiteral("NAMEORG"), QStringLiteral("Иванов Иван"));
    // With 11 the chooser fills PODOVER. For a TIPLICA 1 row it takes NAMEORG; for a TIPLICA 0 row
    // it takes DIRECTOR, which the fixture sets to "Директор".
    chooseCounterparty(m, 11, {});
    EXPECT_EQ(d->str(QStringLiteral("PODOVER")), QStringLiteral("Иванов Иван"));
    m.DSetClients->locate(QStringLiteral("NAMEORG"), QStringLiteral("Гамма"));
    chooseCounterparty(m, 11, {});
    EXPECT_EQ(d->str(QStringLiteral("PODOVER")), QStringLiteral("Директор"));

    // a passport or basis text longer than the document's column is cut, so the document saves
    const QString passport = QStringLiteral("Удостоверение личности № 012345678 выдано МВД РК ").repeated(3).left(128);
    db.exec(QStringLiteral("update CLIENTS set NAOSN='%1' where NAMEORG='Гамма'").arg(passport));
    m.commitAndRefresh();
    m.DSetClients->locate(QStringLiteral("NAMEORG"), QStringLiteral("Гамма"));
    chooseCounterparty(m, 1, {});
    d->post();
    // The document's NAOSN is expected to keep only the first 64 characters while PASPVYD keeps
    // all 128. Without the cut, post() would fail.
    EXPECT_EQ(db.scalar(QStringLiteral("select NAOSN from DOCS")).toString(), passport.left(64));
    EXPECT_EQ(db.scalar(QStringLiteral("select PASPVYD from DOCS")).toString(), passport);
}

TEST_F(Counterparties, EnterInTheSearchChoosesAndBrowseModeOnlyCloses)
{
    QString chosen;
    auto w = open(2);
    // Mode 2 hands the chosen name to nameSink instead of writing a document.
    w->nameSink = [&](const QString &n) { chosen = n; };
    typeText(w->edSearch, QStringLiteral("гам"));
    // After "гам" only Гамма is left, so Enter chooses that row.
    QTest::keyClick(w->edSearch, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringLiteral("Гамма"));
    EXPECT_TRUE(w->chosen());

    auto browse = open(0);
    // Mode 0 only browses: the button reads ЗАКРЫТЬ, cancel is hidden, and pressing it closes
    // without marking a choice.
    EXPECT_EQ(browse->btnChoose->text(), QStringLiteral("ЗАКРЫТЬ"));
    EXPECT_TRUE(browse->btnCancel->isHidden());
    browse->btnChooseClick();
    EXPECT_FALSE(browse->chosen());
}

TEST_F(Counterparties, PrintedListHasEveryRowOfTheTab)
{
    auto w = open(0);
    report::PreparedReport printed;
    // The hook captures the prepared report instead of opening a preview. It is cleared right
    // after the print so later tests are not affected.
    report::setPreviewHook([&](const report::PreparedReport &r) { printed = r; });
    w->btnPrintClick();
    report::setPreviewHook({});
    ASSERT_EQ(printed.pages.size(), 1u);
    const QString text = printed.pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Список контрагентов")));
    // "Количество строк: 6" is the row count of the open tab, the six TIP 0 rows.
    EXPECT_TRUE(text.contains(QStringLiteral("Количество строк: 6")));
    EXPECT_TRUE(text.contains(QStringLiteral("ТОО 'Кавычка'")));
    EXPECT_DOUBLE_EQ(printed.pages[0].width, 297.0);
}

// What a card confirms with OK, an account added or a basis typed is in the file at once:
// another connection (a crash and a new start) sees it while the list window is still open.
TEST_F(Counterparties, ConfirmedCardsAreDurableWhileTheListIsOpen)
{
    // A second connection is opened before the window. What it reads shows what has been
    // committed, not what is only visible inside the window's transaction.
    TestDb::Reader other(db.dir());
    auto w = open(0);
    w->openCard = [&] {
        TfrmAddClient card(w.get());
        card.show();
        typeText(card.edits.value(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Надежный"));
        card.accounts->addClick();
        m.DSetSchets->setValue(QStringLiteral("IIK"), QStringLiteral("KZ86601A861001725631"));
        card.btnOkClick();
        return true;
    };
    w->btnAddClick();
    // The client and its account are visible to the other connection as soon as OK returns, with
    // the list window still open.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from CLIENTS where NAMEORG='ТОО Надежный'")).toInt(), 1);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from RASSCHET where IIK='KZ86601A861001725631'")).toInt(), 1);
    // a basis added in the bases window, and a payment code
    {
        TfrmOsnovanie bases;
        bases.show();
        bases.btnAddClick();
        m.DSetOsnovanie->setValue(QStringLiteral("OSNOVANIE"), QStringLiteral("Договор № 77"));
        // Leaving the bases window through its choose button is expected to commit the new basis.
        bases.btnChoose->click();
    }
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from OSNOVANIE where OSNOVANIE='Договор № 77'")).toInt(), 1);
    EXPECT_TRUE(w->isVisible());
    // After the commits the list cursor is still on the new row.
    EXPECT_EQ(m.DSetClients->str(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Надежный")) << "the list keeps its place";
}

// ПЕРЕНОС in the window: the question for a list that is not empty, the file dialog, the
// rows on the list afterwards; a file that is not a database says the button's message.
TEST_F(Counterparties, TransferAsksChoosesAndShowsTheRows)
{
    TestDir other;
    createDatabase(other.path(), true);
    auto w = open(0);
    const int before = int(names().size());
    // Answering no to the "table not empty" question must stop before the file dialog, so no
    // "open" text is recorded.
    boxes.script.answers = {false};
    w->btnMove->click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")),
              QStringList{QStringLiteral("ТЕКУЩАЯ ТАБЛИЦА НЕ ПУСТА В СЛУЧАЕ ПРОДОЛЖЕНИЯ ДАННЫЕ БУДУТ ДОБАВЛЕНЫ К СУЩЕТСВУЮЩИМ ЗАПИСЯМ")});
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("open")).isEmpty()) << "No stops before the file dialog";

    // With yes left as the default answer and a path in the script, the transfer reads the second
    // database into this list.
    boxes.script.fileNames = {DataModule::databasePathFor(other.path())};
    w->btnMove->click();
    EXPECT_GT(int(names().size()), before) << "the clients of the other database are on the list";
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());

    QFile junk(other.file(QStringLiteral("junk.GDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("не база");
    junk.close();
    boxes.script.fileNames = {other.file(QStringLiteral("junk.GDB"))};
    w->btnImport->click();
    // A file that is not a database produces the import failure text for Layout::Old.
    EXPECT_EQ(boxes.script.texts(QStringLiteral("error")), QStringList{importing::failureText(importing::Layout::Old)});
    boxes.script.fileNames = {QString()};
    w->btnImport->click(); // the dialog cancelled: nothing happens
    // An empty file name stands for a cancelled dialog. The error list is cumulative, so its size
    // stays at the one error from the junk file.
    EXPECT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
}

// ДОБАВИТЬ and then ОТМЕНА, Escape or the close box, with or without typing, and even
// after an account was added, keeps no counterparty and no account.
TEST_F(Counterparties, CancelledNewCounterpartyKeepsNoRow)
{
    auto w = open(0);
    const int before = db.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt();
    enum How { Button, Escape, CloseBox };
    struct Case {
        const char *what;
        How how;
        const char *name;
        bool account;
    } cases[] = {
        {"nothing typed, ОТМЕНА", Button, nullptr, false},
        {"nothing typed, Escape", Escape, nullptr, false},
        {"nothing typed, the close box", CloseBox, nullptr, false},
        {"a name typed, ОТМЕНА", Button, "ТОО Новый", false},
        {"a name typed, Escape", Escape, "ТОО Новый", false},
        {"a name and an account, the close box", CloseBox, "ТОО Новый", true},
        {"a name and an account, ОТМЕНА", Button, "ТОО Новый", true},
    };
    for (const auto &c : cases) {
        // The lambda captures the loop variable c by reference and is replaced on every pass, so
        // each card sees its own case.
        w->openCard = [&] {
            TfrmAddClient card(w.get());
            card.show();
            if (c.name) {
                card.edits.value(QStringLiteral("NAMEORG"))->setFocus();
                typeText(card.edits.value(QStringLiteral("NAMEORG")), QString::fromUtf8(c.name));
            }
            if (c.account) {
                card.accounts->addClick();
                // edit() puts the new account row into edit mode before IIK is set. The account is
                // left unposted when the card is cancelled.
                m.DSetSchets->edit();
                m.DSetSchets->setValue(QStringLiteral("IIK"), QStringLiteral("KZ12"));
            }
            switch (c.how) {
            case Button: card.btnCancel->click(); break;
            case Escape: QTest::keyClick(&card, Qt::Key_Escape); break;
            case CloseBox:
                // the close box asks; НЕТ is ОТМЕНА
                boxes.script.saves = {MessageService::Save::No};
                card.close();
                EXPECT_EQ(boxes.script.texts(QStringLiteral("ask")).last(), QStringLiteral("СОХРАНИТЬ ИЗМЕНЕНИЯ КОНТРАГЕНТА?"));
                break;
            }
            return card.result() == QDialog::Accepted;
        };
        w->btnAdd->click();
        // A fresh Reader after commitAndRefresh counts what was committed. The fixture has no
        // accounts, so RASSCHET must stay at 0.
        m.commitAndRefresh();
        TestDb::Reader rd(db.dir());
        EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt(), before) << c.what;
        EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from RASSCHET")).toInt(), 0) << c.what;
    }
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

// A new counterparty with an account is one unit of work: nothing of it is durable while its
// card is open (a kill then leaves nothing), and ДА at the close box stores both, as ОК.
TEST_F(Counterparties, ANewCounterpartyIsDurableOnlyWithItsOk)
{
    auto w = open(0);
    const int before = db.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt();
    w->openCard = [&] {
        TfrmAddClient card(w.get());
        card.show();
        card.edits.value(QStringLiteral("NAMEORG"))->setFocus();
        typeText(card.edits.value(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Новый"));
        card.accounts->addClick();
        m.DSetSchets->edit();
        m.DSetSchets->setValue(QStringLiteral("IIK"), QStringLiteral("KZ12"));
        // Even a posted account is not visible to another connection while its card is open.
        m.DSetSchets->post();
        {
            TestDb::Reader rd(db.dir());
            EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt(), before);
            EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from RASSCHET")).toInt(), 0);
        }
        // Answering Yes at the close box must store both the client and the account, the same as
        // OK.
        boxes.script.saves = {MessageService::Save::Yes};
        card.close();
        return card.result() == QDialog::Accepted;
    };
    w->btnAdd->click();
    TestDb::Reader rd(db.dir());
    EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from CLIENTS where NAMEORG = 'ТОО Новый'")).toInt(), 1);
    EXPECT_EQ(rd.scalar(QStringLiteral("select count(*) from RASSCHET where IIK = 'KZ12'")).toInt(), 1);
}
