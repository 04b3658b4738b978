// The mini-stock: tabs, search, sorting, deleting, choosing lines, the quantity dialog.

#include "stock/TfrmKolvo.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Fixture: a fresh database with four TIP 0 goods, one TIP 1 service and one TIP 2 item, plus one
// document in DOCS that DSetDocs is set to. Message boxes are caught by boxes, so a test can read
// their texts and script the answers.
class Goods : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void SetUp() override
    {
        // The VAT rate 12 set here is what a chosen line's STNDS must carry, as the numbering test
        // checks.
        db.exec(QStringLiteral("update REKVIZITY set STNDS=12, VARRASCHET=0"));
        // Stocks of 120, 0, -3 and NULL across the four goods give the zero filter exactly one
        // item to keep.
        item(0, "Бумага А4", "пачка", 2150, 120);
        item(0, "Картридж HP", "шт.", 18500, 0);
        item(0, "Кабель UTP", "м", 210, -3);
        item(0, "Бумага цветная", "пачка", 900, QVariant());
        item(1, "Монтаж сети", "точка", 12000, QVariant());
        item(2, "Упаковка", "шт.", 150, 10);
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCHF, DATASCHF) values "
                               "(gen_id(DOCS_KOD_GEN, 1), 0, 'ТОО Покупатель', 12, '05.12.2026')"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS"));
        m.commitAndRefresh();
    }

    // Inserts one NOMENKLOTURA row with a key drawn from the generator and returns that key. An
    // invalid stock QVariant becomes SQL NULL. Name and unit are pasted into the literal as they
    // are, so fixture names hold no quote.
    int item(int tip, const char *name, const char *unit, double price, const QVariant &stock)
    {
        const int kod = db.scalar(QStringLiteral("select gen_id(NOMENKLOTURA_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (%1, %2, '%3', '%4', %5, %6)")
                    .arg(kod)
                    .arg(tip)
                    .arg(QString::fromUtf8(name), QString::fromUtf8(unit))
                    .arg(price)
                    .arg(stock.isValid() ? QString::number(stock.toDouble()) : QStringLiteral("NULL")));
        return kod;
    }

    // Walks DSetNomenkl from first to eof and collects NAME, so the result follows the current
    // tab, search and sort. It leaves the dataset's cursor at eof.
    QStringList names()
    {
        QStringList out;
        for (m.DSetNomenkl->first(); !m.DSetNomenkl->eof(); m.DSetNomenkl->next())
            out << m.DSetNomenkl->str(QStringLiteral("NAME"));
        return out;
    }

    // NomenklMode is set before the window is constructed. In these tests mode 0 only browses, 1
    // adds a document line, 2 replaces the current line, 3 writes DOCS.TEXZD and 4 adds an expense
    // line.
    std::unique_ptr<TfrmNomenkl> open(int mode)
    {
        m.NomenklMode = mode;
        auto w = std::make_unique<TfrmNomenkl>();
        w->show();
        return w;
    }
};

} // namespace

TEST_F(Goods, TabsSearchZeroFilterAndSorting)
{
    auto w = open(0);
    // Mode 0 has nothing to choose, so the button only closes.
    EXPECT_EQ(w->btnChoose->text(), QStringLiteral("ЗАКРЫТЬ"));
    // Tab 0 lists only the four TIP 0 goods; the service and the TIP 2 item are not on it.
    EXPECT_EQ(names().size(), 4);
    w->tabs->setCurrentIndex(1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Монтаж сети")});
    w->tabs->setCurrentIndex(0);
    // The search ignores letter case: upper-case "БУМАГА" finds both paper items.
    typeText(w->edSearch, QStringLiteral("БУМАГА"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Бумага А4"), QStringLiteral("Бумага цветная")}));
    w->edSearch->clear();
    // A quote typed into the search must reach the query as data, so no error box may appear.
    typeText(w->edSearch, QStringLiteral("a'4"));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty()) << "a quote never breaks the statement";
    w->btnReset->click();
    EXPECT_EQ(names().size(), 4);
    // Of the stocks 120, 0, -3 and NULL only 120 is above zero, so only Бумага А4 stays.
    w->cbZero->click();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Бумага А4")}) << "zero, negative and empty balances are hidden";
    w->cbZero->click();
    // The first click sorts ascending and puts the largest balance, 120, last; the second click
    // reverses the order.
    w->titleClick(QStringLiteral("OSTATOK"));
    EXPECT_EQ(names().last(), QStringLiteral("Бумага А4"));
    w->titleClick(QStringLiteral("OSTATOK"));
    EXPECT_EQ(names().first(), QStringLiteral("Бумага А4"));
    // By NAME ascending, Бумага А4 comes first and Картридж HP comes last.
    w->titleClick(QStringLiteral("NAME"));
    EXPECT_EQ(names().first(), QStringLiteral("Бумага А4"));
    EXPECT_EQ(names().last(), QStringLiteral("Картридж HP"));
}

TEST_F(Goods, NewItemTakesTheTabAndDeleteTakesCardAndPicture)
{
    auto w = open(0);
    // Adding on tab 2 must give the new row TIP 2, which the query below reads back from the
    // table.
    w->tabs->setCurrentIndex(2);
    w->btnAddClick();
    const int kod = m.DSetNomenkl->integer(QStringLiteral("KOD"));
    m.DSetNomenkl->setValue(QStringLiteral("NAME"), QStringLiteral("Стул"));
    m.DSetNomenkl->checkBrowseMode(); // the new row is left with a name typed
    EXPECT_EQ(db.scalar(QStringLiteral("select TIP from NOMENKLOTURA where KOD=%1").arg(kod)).toInt(), 2);
    // Two journal rows belong to the new item and one to item KOD 1; deleting must remove only the
    // first two.
    db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, PRIXOD, OSTATOK) values (gen_id(JURN_KOD_GEN, 1), %1, 1, 5, 5)").arg(kod));
    db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, RASXOD, OSTATOK) values (gen_id(JURN_KOD_GEN, 1), %1, 2, 1, 4)").arg(kod));
    db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, PRIXOD, OSTATOK) values (gen_id(JURN_KOD_GEN, 1), 1, 1, 1, 1)"));
    // The picture file is named after the item's key, and ROOT below points to it by a relative
    // path under img, so deleting the item must remove this file too.
    QDir(db.dir()).mkpath(QStringLiteral("img"));
    QFile pic(QDir(db.dir()).filePath(QStringLiteral("img/%1chair.jpg").arg(kod)));
    pic.open(QIODevice::WriteOnly);
    pic.write("x");
    pic.close();
    db.exec(QStringLiteral("update NOMENKLOTURA set ROOT='.\\\\img\\%1chair.jpg' where KOD=%1").arg(kod));
    m.commitAndRefresh();
    // The tab is reloaded after the commit so the item is listed with its ROOT, then made current
    // for deletion.
    w->loadTab();
    m.DSetNomenkl->locate(QStringLiteral("KOD"), kod);
    // One scripted yes answers the delete confirmation.
    boxes.script.answers = {true};
    w->btnDelClick();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(),
              QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОИТЕ УДАЛИТЬ ЗАПИСЬ И КАРТОЧКУ СКЛАДСКОГО УЧЕТА?"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from NOMENKLOTURA where KOD=%1").arg(kod)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from JURN where KODNOM=%1").arg(kod)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from JURN")).toInt(), 1) << "another item's card stays";
    EXPECT_FALSE(pic.exists());
}

TEST_F(Goods, NewDocumentLinesAreNumberedAfterTheHighestOfTheirKind)
{
    // Document 1 has TIP 0 lines numbered 1, 2 and 5 and a TIP 1 line numbered 9. With CurTip 0
    // the new line gets 5 + 1 = 6, and the 9 of the other kind is ignored.
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 1, 0)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 2, 0)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 5, 0)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 9, 1)"));
    m.commitAndRefresh();
    auto w = open(1);
    w->tabs->setCurrentIndex(1);
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Монтаж сети"));
    int quantityDialogs = 0;
    // The quantity dialog is replaced by a counter, so nothing modal runs.
    w->openQuantity = [&] { ++quantityDialogs; };
    w->btnChooseClick();
    EXPECT_EQ(quantityDialogs, 0) << "a service needs no quantity dialog";
    Dataset *line = m.DSetDetail;
    EXPECT_EQ(line->integer(QStringLiteral("NUM")), 6);
    EXPECT_EQ(line->integer(QStringLiteral("USLUGA")), 1);
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("STNDS")), 12);
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("CENASHT")), 12000);
    EXPECT_EQ(line->str(QStringLiteral("EDIZM")), QStringLiteral("точка"));
    // The new line is posted, not left in edit.
    EXPECT_EQ(line->state(), Dataset::State::Browse);

    // the first line of another kind is number 1; goods go through the quantity dialog
    m.CurTip = 3;
    // With CurTip 3 no line of that kind exists yet, so the new line is NUM 1. CurTip is set back
    // to 0 at the end.
    auto w2 = open(1);
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Бумага А4"));
    w2->openQuantity = [&] { ++quantityDialogs; };
    w2->btnChooseClick();
    EXPECT_EQ(quantityDialogs, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NUM from DETAILDOCS where TIP=3")).toInt(), 1);
    m.CurTip = 0;
}

TEST_F(Goods, ReplacingKeepsNumberAndQuantityAndTheContractTakesTheName)
{
    // This TIP 0 line, with NUM 4 and quantity 7, is the one to be replaced.
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP, NAME, KOLVO) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 4, 0, 'Старое', 7)"));
    m.commitAndRefresh();
    // Mode 2 puts a new item on the current line but keeps its NUM and KOLVO.
    auto w = open(2);
    w->openQuantity = [] {};
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Картридж HP"));
    w->btnChooseClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select NAME from DETAILDOCS")).toString(), QStringLiteral("Картридж HP"));
    EXPECT_EQ(db.scalar(QStringLiteral("select NUM from DETAILDOCS")).toInt(), 4);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select KOLVO from DETAILDOCS")).toDouble(), 7);
    // Картридж HP is TIP 0, so the line's USLUGA is 0.
    EXPECT_EQ(db.scalar(QStringLiteral("select USLUGA from DETAILDOCS")).toInt(), 0);
    // 18500 × 7 = 129500: the new price times the quantity that was kept.
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STREALIZ")), 129500) << "the sums follow the new price";

    // Mode 3 writes the chosen name into the document's TEXZD.
    auto w3 = open(3);
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Кабель UTP"));
    w3->btnChooseClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select TEXZD from DOCS")).toString(), QStringLiteral("Кабель UTP"));
}

TEST_F(Goods, ExpenseLinesAreNumberedToo)
{
    db.exec(QStringLiteral("insert into RASX (KOD, NAMEORG, NUMDOC, DATA) values (gen_id(RASX_KOD_GEN, 1), 'АО Поставщик', '458', '01.11.2026')"));
    m.commitAndRefresh();
    // Both expense datasets are opened so that mode 4 has a current expense document to add lines
    // to.
    m.DSetRasx->open();
    m.DSetDetRasx->open();
    auto w = open(4);
    w->openQuantity = [] {};
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Бумага А4"));
    w->btnChooseClick();
    auto w2 = open(4);
    w2->openQuantity = [] {};
    m.DSetNomenkl->locate(QStringLiteral("NAME"), QStringLiteral("Кабель UTP"));
    w2->btnChooseClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select list(NUM || ':' || NAME) from (select * from DETRASX order by NUM)")).toString(),
              QStringLiteral("1:Бумага А4,2:Кабель UTP"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select CENA from DETRASX where NUM=2")).toDouble(), 210);
}

TEST_F(Goods, ChoosingFromAnEmptyListSaysSo)
{
    auto w = open(1);
    w->tabs->setCurrentIndex(1);
    // A search that matches nothing leaves tab 1 empty. Choosing then shows one info box, marks
    // nothing as chosen and adds no line.
    typeText(w->edSearch, QStringLiteral("нет такого"));
    w->btnChooseClick();
    EXPECT_FALSE(w->chosen());
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DETAILDOCS")).toInt(), 0);
}

// ДОБАВИТЬ in МИНИ-СКЛАД stores an item only when something is typed into it: an empty new
// row left by Escape or the close box leaves nothing.
TEST_F(Goods, AnEmptyNewItemIsNeverStored)
{
    const int before = db.scalar(QStringLiteral("select count(*) from NOMENKLOTURA")).toInt();
    for (const bool escape : {true, false}) {
        {
            auto w = open(0);
            w->btnAddClick();
            if (escape)
                QTest::keyClick(w.get(), Qt::Key_Escape);
            else
                w->close();
        }
        m.NomenklMode = 0;
        // commitAndRefresh commits whatever the window left behind, so an empty row, had it been
        // stored, would show in the count.
        m.commitAndRefresh();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from NOMENKLOTURA")).toInt(), before) << escape;
    }
}
