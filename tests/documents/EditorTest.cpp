// The document editor: opening modes, tabs and views, OK, ОТМЕНА, the close step.

#include "stock/TfrmKolvo.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <QTabBar>

namespace {

class Editor : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 5, 14)};

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set ADRES='Караганда, ул. Ерубаева, 1', STNDS=12"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        m.commitAndRefresh();
    }

    // Adds a line of the current view with a quantity and a price, as typed into the grid.
    void typeLine(const QString &name, double kolvo, double price)
    {
        Dataset *lines = m.DSetDetail;
        lines->append();
        lines->setValue(QStringLiteral("NAME"), name);
        lines->setValue(QStringLiteral("STNDS"), 12);
        lines->setValue(QStringLiteral("KOLVO"), kolvo);
        lines->setValue(QStringLiteral("CENASHT"), price);
        lines->post();
    }

    int count(const QString &sql) { return db.scalar(sql).toInt(); }

    std::unique_ptr<TfrmSchet> open(int mode)
    {
        m.SchetMode = mode;
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        return e;
    }
};

} // namespace

TEST_F(Editor, NewRecordCancelledLeavesNothing)
{
    auto e = open(1);
    const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
    typeLine(QStringLiteral("Товар"), 1, 100);
    e->pgctrlSchet->setCurrentIndex(1);
    typeLine(QStringLiteral("Аванс"), 1, 30);
    e->pgCtrl->setCurrentIndex(8);
    typeLine(QStringLiteral("Предложение"), 2, 50);
    e->pgCtrl->setCurrentIndex(2);
    typeLine(QStringLiteral("Работа"), 1, 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=%1").arg(kod)), 4);
    e->btnCancelClick();
    EXPECT_EQ(e->result(), QDialog::Rejected);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOCS where KOD=%1").arg(kod)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=%1").arg(kod)), 0);
    EXPECT_EQ(m.CurTip, 0);
}

// The close box asks what becomes of a new deal: ДА stores it as ОК would (the typed date
// too), НЕТ drops it as ОТМЕНА would, ОТМЕНА goes back to the window; until then nothing of
// it is durable.
TEST_F(Editor, CloseBoxAsksWhetherToStoreTheDeal)
{
    using Save = MessageService::Save;
    const struct {
        const char *what;
        Save answer;
        int stored;   // deals another connection reads
        bool stays;   // the window is still open
    } cases[] = {{"ДА", Save::Yes, 1, false}, {"НЕТ", Save::No, 0, false}, {"ОТМЕНА", Save::Back, 0, true}};
    for (const auto &c : cases) {
        auto e = open(1);
        const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
        e->pickers.value(QStringLiteral("dateSchet"))->setDate(QDate(2026, 12, 1));
        typeLine(QStringLiteral("Товар"), 1, 100);
        boxes.script.saves = {c.answer};
        e->close();
        EXPECT_EQ(boxes.script.texts(QStringLiteral("ask")).last(), QStringLiteral("СОХРАНИТЬ ИЗМЕНЕНИЯ СДЕЛКИ?")) << c.what;
        EXPECT_EQ(e->isVisible(), c.stays) << c.what;
        TestDb::Reader other(db.dir());
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS where KOD=%1").arg(kod)).toInt(), c.stored) << c.what;
        if (c.stored)
            EXPECT_EQ(other.scalar(QStringLiteral("select DATASCH from DOCS where KOD=%1").arg(kod)).toDate(), QDate(2026, 12, 1))
                << c.what;
        if (c.stays)
            e->btnCancelClick();
        EXPECT_EQ(count(QStringLiteral("select count(*) from DOCS where KOD=%1").arg(kod)), c.stored) << c.what;
        if (m.DSetDocs->inEditMode())
            m.DSetDocs->post();
        m.SchetMode = 0;
        m.commitAndRefresh();
    }
}

// The attorney's date and the payment order's value date are two dates: neither overwrites
// the other.
TEST_F(Editor, OkCopiesTheDatePickersTheAttorneyAndTheValueDateEachItsOwn)
{
    auto e = open(1);
    const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
    e->pickers.value(QStringLiteral("dateAct"))->setDate(QDate(2026, 6, 1));
    e->pickers.value(QStringLiteral("dateDover"))->setDate(QDate(2026, 6, 3));
    e->pickers.value(QStringLiteral("datevalut_dov"))->setDate(QDate(2026, 7, 9));
    EXPECT_EQ(e->pickers.value(QStringLiteral("dateDover"))->date(), QDate(2026, 6, 3));
    EXPECT_EQ(e->pickers.value(QStringLiteral("dateDeistv"))->date(), QDate(2026, 5, 24));
    e->btnOkClick();
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(db.scalar(QStringLiteral("select DATAACT from DOCS where KOD=%1").arg(kod)).toDateTime().date(), QDate(2026, 6, 1));
    EXPECT_EQ(db.scalar(QStringLiteral("select DATADOV from DOCS where KOD=%1").arg(kod)).toDateTime().date(), QDate(2026, 6, 3));
    EXPECT_EQ(db.scalar(QStringLiteral("select DATAVAL from DOCS where KOD=%1").arg(kod)).toDateTime().date(), QDate(2026, 7, 9));
    EXPECT_EQ(db.scalar(QStringLiteral("select DT2 from DOCS where KOD=%1").arg(kod)).toDateTime().date(), QDate(2026, 5, 24));
}

// An impossible date typed over the invoice date and ОК pressed with Enter: the window says
// "НЕВЕРНАЯ ДАТА", stays open with the text, and stores nothing until it is put right.
TEST_F(Editor, AnImpossibleDateStopsOk)
{
    auto e = open(1);
    QApplication::setActiveWindow(e.get());
    const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
    DateBox *box = e->pickers.value(QStringLiteral("dateSchet"));
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("31.02.2026"));
    e->btnOkClick();
    EXPECT_NE(e->result(), QDialog::Accepted);
    EXPECT_TRUE(e->isVisible());
    ASSERT_FALSE(boxes.script.texts(QStringLiteral("info")).isEmpty());
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().startsWith(QStringLiteral("НЕВЕРНАЯ ДАТА: «31.02.2026»")));
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("31.02.2026"));
    EXPECT_EQ(QApplication::focusWidget(), box->lineEdit());
    // put right, the deal is stored with it
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("28.02.2026"));
    e->btnOk->setFocus();
    e->btnOkClick();
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(db.scalar(QStringLiteral("select DATASCH from DOCS where KOD=%1").arg(kod)).toDateTime().date(), QDate(2026, 2, 28));
}

// ИЗМЕНИТЬ is one unit of work: ОТМЕНА or Escape after a tab change and a line added takes
// back the name typed and the line, and the deal keeps the totals of the lines it keeps;
// nothing of the window's work was durable meanwhile.
TEST_F(Editor, EditCancelTakesBackEverythingSinceTheWindowOpened)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, CITY, STREALIZSUM) values (1, 0, 'Было', "
                           "'01.05.2026', 'Алматы, ', 1000)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STNDS, STREALIZ, TIP, USLUGA) "
                           "values (1, 1, 1, 'Было', 1, 1000, 12, 1000, 0, 0)"));
    m.commitAndRefresh();
    for (const bool escape : {false, true}) {
        auto e = open(2);
        DbEdit *name = e->edits.value(QStringLiteral("edNAMEORG_0"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        typeText(name, QStringLiteral("Стало"));
        e->pgCtrl->setCurrentIndex(1); // the tab change posts the record
        e->pgCtrl->setCurrentIndex(0);
        typeLine(QStringLiteral("Новая"), 1, 9000);
        TestDb::Reader other(db.dir());
        EXPECT_EQ(other.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=1")).toString(), QStringLiteral("Было"));
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DETAILDOCS")).toInt(), 1);
        if (escape)
            QTest::keyClick(e.get(), Qt::Key_Escape);
        else
            e->btnCancelClick();
        EXPECT_EQ(e->result(), QDialog::Rejected);
        e.reset();
        m.DSetDocs->cancel();
        m.SchetMode = 0;
        m.commitAndRefresh();
        EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=1")).toString(), QStringLiteral("Было")) << escape;
        EXPECT_EQ(count(QStringLiteral("select count(*) from DETAILDOCS")), 1) << escape;
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=1")).toDouble(), 1000) << escape;
    }
}

TEST_F(Editor, WaybillAndActViewsFollowTheServiceMark)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, CITY) values (1, 0, 'А', '01.05.2026', 'x')"));
    const char *marks[] = {"0", "1", "2", "NULL"};
    for (int i = 0; i < 4; ++i)
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP, USLUGA) values (%1, 1, %1, 'L%2', 0, %2)")
                    .arg(i + 1)
                    .arg(QString::fromLatin1(marks[i])));
    m.commitAndRefresh();
    auto e = open(2);
    auto names = [&] {
        QStringList out;
        for (m.DSetDetail->first(); !m.DSetDetail->eof(); m.DSetDetail->next())
            out << m.DSetDetail->str(QStringLiteral("NAME"));
        return out;
    };
    EXPECT_EQ(names().size(), 4);
    e->pgCtrl->setCurrentIndex(3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("L0"), QStringLiteral("L2")}));
    e->pgCtrl->setCurrentIndex(2);
    EXPECT_EQ(names(), QStringList{QStringLiteral("L1")});
    EXPECT_EQ(m.CurUsluga, 1);
    // a line typed on the act tab is a service
    typeLine(QStringLiteral("Новая работа"), 1, 5);
    EXPECT_EQ(db.scalar(QStringLiteral("select USLUGA from DETAILDOCS where NAME='Новая работа'")).toInt(), 1);
    e->pgCtrl->setCurrentIndex(5);
    EXPECT_EQ(names().size(), 5);
    EXPECT_EQ(m.CurUsluga, 0);
    e->btnOkClick();
}

TEST_F(Editor, TotalsAreStoredForTheVariantSelectedAtClosing)
{
    auto e = open(1);
    const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
    typeLine(QStringLiteral("Основной"), 2, 560);
    typeLine(QStringLiteral("Основной 2"), 1, 0.1);
    e->pgctrlSchet->setCurrentIndex(1);
    EXPECT_EQ(m.CurTip, 1);
    typeLine(QStringLiteral("Аванс"), 1, 336);
    // closing on the advance variant stores the advance totals
    e->btnOkClick();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=%1").arg(kod)).toDouble(), 336);
    EXPECT_EQ(db.scalar(QStringLiteral("select SUMTOV from DOCS where KOD=%1").arg(kod)).toInt(), 1);
    EXPECT_EQ(m.CurTip, 0);
    EXPECT_EQ(m.DSetDetail->sql(), DataModule::DetailSql);

    // closing on the main variant; the VAT rate typed on the payment order tab gives way
    m.commitAndRefresh();
    m.DSetDocs->locate(QStringLiteral("KOD"), kod);
    auto e2 = open(2);
    e2->pgCtrl->setCurrentIndex(6);
    m.DSetDocs->setValue(QStringLiteral("STNDS"), 16);
    e2->pgCtrl->setCurrentIndex(0);
    e2->btnOkClick();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=%1").arg(kod)).toDouble(), 1120.1);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select VTNDS from DOCS where KOD=%1").arg(kod)).toDouble(), 120.01);
    EXPECT_EQ(db.scalar(QStringLiteral("select SUMTOV from DOCS where KOD=%1").arg(kod)).toInt(), 2);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from DOCS where KOD=%1").arg(kod)).toDouble(), 12);

    // closing on the proposal tab keeps the totals of the invoice, which has lines
    m.DSetDocs->locate(QStringLiteral("KOD"), kod);
    auto e3 = open(2);
    e3->pgCtrl->setCurrentIndex(8);
    EXPECT_EQ(m.CurTip, 3);
    typeLine(QStringLiteral("Предложение"), 3, 10);
    e3->btnOkClick();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=%1").arg(kod)).toDouble(), 1120.1);
}

TEST_F(Editor, NumberButtonsAndDeleteMessages)
{
    auto e = open(1);
    e->btnNumSchClick(1);
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("NUMSCH")), 1);
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse) << "the button saves the record";
    e->btnDelClick();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).last(), QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
    typeLine(QStringLiteral("Строка"), 1, 1);
    boxes.script.answers = {false};
    e->btnDelClick();
    EXPECT_FALSE(m.DSetDetail->isEmpty());
    boxes.script.answers = {true};
    e->btnDelClick();
    EXPECT_TRUE(m.DSetDetail->isEmpty());
    e->btnOkClick();
}

TEST_F(Editor, AddingAServiceAndIssuingGoodsFromTheEditor)
{
    db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (gen_id(NOMENKLOTURA_KOD_GEN, 1), 1, 'Монтаж', 'точка', 12000, NULL)"));
    db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (gen_id(NOMENKLOTURA_KOD_GEN, 1), 0, 'Кабель', 'м', 210, 300)"));
    m.commitAndRefresh();
    boxes.script.answers.push_back(false); // the firm keeps its 12 % when asked about 16 %
    auto e = open(1);
    // the goods window as the editor opens it, driven here instead of by a person
    e->openGoods = [&](int mode) {
        m.NomenklMode = mode;
        TfrmNomenkl w(e.get());
        w.openQuantity = [&] {
            TfrmKolvo q(&w);
            q.show();
            q.edKolvo->selectAll();
            typeText(q.edKolvo, QStringLiteral("150"));
            q.btnOkClick();
        };
        w.show();
        w.tabs->setCurrentIndex(mode == 1 && m.DSetDetail->isEmpty() ? 1 : 0);
        w.btnChooseClick();
        m.NomenklMode = 0;
        return w.chosen();
    };
    e->btnAddClick();
    Dataset *line = m.DSetDetail;
    EXPECT_EQ(line->str(QStringLiteral("NAME")), QStringLiteral("Монтаж"));
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("STNDS")), 12);
    line->setValue(QStringLiteral("KOLVO"), 2); // typed into the grid
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("STREALIZ")), 24000) << "the sums appear at once";
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("SUMNDS")), 2571.43);
    e->btnAddClick();
    EXPECT_EQ(line->str(QStringLiteral("NAME")), QStringLiteral("Кабель"));
    EXPECT_EQ(line->integer(QStringLiteral("NUM")), 2);
    EXPECT_DOUBLE_EQ(line->num(QStringLiteral("STREALIZ")), 31500);
    e->btnOkClick();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where NAME='Кабель'")).toDouble(), 150);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select RASXOD from JURN")).toDouble(), 150);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS")).toDouble(), 55500);
}

// A visit to the proposal tab lends it the proposal variant; back on the invoice the
// variant selected before returns, so OK stores the invoice's totals.
TEST_F(Editor, VisitingTheProposalLeavesTheInvoiceTotals)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, CITY) values (1, 0, 'А', '01.05.2026', 'x')"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP, KOLVO, CENASHT, STREALIZ) values (1, 1, 1, 'Счет', 0, 1, 840, 840)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP, KOLVO, CENASHT, STREALIZ) values (2, 1, 2, 'Аванс', 1, 1, 300, 300)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP, KOLVO, CENASHT, STREALIZ) values (3, 1, 1, 'Предл', 3, 1, 578000, 578000)"));
    m.commitAndRefresh();
    const struct {
        int variantBefore;
        double stored;
    } cases[] = {{0, 840}, {1, 300}};
    for (const auto &c : cases) {
        m.DSetDocs->locate(QStringLiteral("KOD"), 1);
        auto e = open(2);
        e->pgctrlSchet->setCurrentIndex(c.variantBefore);
        e->pgCtrl->setCurrentIndex(8);
        EXPECT_EQ(m.CurTip, 3);
        e->pgCtrl->setCurrentIndex(0);
        EXPECT_EQ(e->pgctrlSchet->currentIndex(), c.variantBefore);
        EXPECT_EQ(m.CurTip, c.variantBefore);
        e->btnOkClick();
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=1")).toDouble(), c.stored);
        m.commitAndRefresh();
    }
    // closing on the proposal tab stores the invoice's totals while the invoice has lines,
    // the proposal's only when it has none; ОТМЕНА there keeps the totals the deal had
    struct Closing {
        const char *what;
        bool invoiceLines;
        bool ok;
        double stored;
    } closings[] = {
        {"ОК with invoice lines", true, true, 840},
        {"ОТМЕНА with invoice lines", true, false, 840},
        {"ОК without invoice lines", false, true, 578000},
    };
    for (const auto &c : closings) {
        if (!c.invoiceLines)
            db.exec(QStringLiteral("delete from DETAILDOCS where TIP=0"));
        db.exec(QStringLiteral("update DOCS set STREALIZSUM=840 where KOD=1"));
        m.commitAndRefresh();
        m.DSetDocs->locate(QStringLiteral("KOD"), 1);
        auto e = open(2);
        e->pgCtrl->setCurrentIndex(8);
        if (c.ok)
            e->btnOkClick();
        else
            e->btnCancelClick();
        m.DSetDocs->cancel();
        m.commitAndRefresh();
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=1")).toDouble(), c.stored) << c.what;
    }
}

// ОТМЕНА never changes a deal's totals, on whatever tab or variant it is pressed.
TEST_F(Editor, CancelKeepsTheTotals)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, CITY, STREALIZSUM, VTNDS, SUMTOV) values "
                           "(1, 0, 'А', '01.05.2026', 'x', 197000, 21107.14, 2)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP, KOLVO, CENASHT, STREALIZ) values (1, 1, 1, 'Счет', 0, 1, 197000, 197000)"));
    m.commitAndRefresh();
    const struct {
        const char *what;
        int tab, variant;
    } cases[] = {{"the proposal", 8, 0}, {"the advance invoice", 0, 1}, {"the act", 2, 0}};
    for (const auto &c : cases) {
        m.DSetDocs->locate(QStringLiteral("KOD"), 1);
        auto e = open(2);
        e->pgctrlSchet->setCurrentIndex(c.variant);
        e->pgCtrl->setCurrentIndex(c.tab);
        QTest::keyClick(e.get(), Qt::Key_Escape);
        m.DSetDocs->cancel();
        m.commitAndRefresh();
        TestDb::Reader rd(db.dir());
        EXPECT_DOUBLE_EQ(rd.scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD=1")).toDouble(), 197000) << c.what;
        EXPECT_DOUBLE_EQ(rd.scalar(QStringLiteral("select VTNDS from DOCS where KOD=1")).toDouble(), 21107.14) << c.what;
        EXPECT_EQ(rd.scalar(QStringLiteral("select SUMTOV from DOCS where KOD=1")).toInt(), 2) << c.what;
    }
}

// Enter in the lines grid, also the Enter that ends a cell edit, stays in the grid; a new
// line stands where the line order puts it at once.
TEST_F(Editor, EnterInTheLinesGridKeepsTheEditorAndNewLinesTakeTheirPlace)
{
    db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA) values (gen_id(NOMENKLOTURA_KOD_GEN, 1), 1, 'Монтаж', 'точка', 100)"));
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, CITY) values (1, 0, 'А', '01.05.2026', 'x')"));
    for (int n = 1; n <= 3; ++n)
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, %1, 'Строка %1', 0)").arg(n));
    m.commitAndRefresh();
    m.DSetDocs->locate(QStringLiteral("KOD"), 1);
    auto e = open(2);
    QApplication::setActiveWindow(e.get());
    DbGrid *grid = e->DBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(e->isVisible()) << "Enter on a row";
    EXPECT_EQ(m.DSetDetail->recNo(), 1) << "goes to the next row";
    // typing starts a cell edit; its Enter ends the edit and nothing else
    auto cellEditorOpen = [&] {
        QWidget *f = QApplication::focusWidget();
        return f && f != grid && grid->isAncestorOf(f);
    };
    QTest::keyClicks(grid, QStringLiteral("X"));
    ASSERT_TRUE(cellEditorOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(e->isVisible()) << "Enter that ends a cell edit";
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("X"));
    // a double click runs ИЗМЕНИТЬ and never starts a cell edit
    std::vector<int> goodsModes;
    e->openGoods = [&](int mode) {
        goodsModes.push_back(mode);
        if (mode != 1)
            return false;
        m.NomenklMode = mode;
        TfrmNomenkl w(e.get());
        w.show();
        w.tabs->setCurrentIndex(1);
        w.btnChooseClick();
        m.NomenklMode = 0;
        return w.chosen();
    };
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(cellEditorOpen());
    EXPECT_EQ(goodsModes, std::vector<int>{2});

    // a line added while the first row is current comes after the older lines
    m.DSetDetail->first();
    e->btnAddClick();
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("Монтаж"));
    EXPECT_EQ(m.DSetDetail->integer(QStringLiteral("NUM")), 4);
    EXPECT_EQ(m.DSetDetail->recNo(), 3) << "at its place in the order";
    EXPECT_EQ(grid->currentIndex().row(), 3);
    e->btnOkClick();
}

// An emptied date is stored as empty and stays empty through the next opening and save.
TEST_F(Editor, EmptiedDateStaysEmpty)
{
    db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, DATADOG, CITY) values (1, 0, 'А', '01.05.2026', '03.05.2026', 'x')"));
    m.commitAndRefresh();
    for (int round = 0; round < 2; ++round) {
        m.DSetDocs->locate(QStringLiteral("KOD"), 1);
        auto e = open(2);
        QApplication::setActiveWindow(e.get());
        DateBox *dog = e->pickers.value(QStringLiteral("dateDog"));
        if (round == 0) {
            EXPECT_EQ(dog->date(), QDate(2026, 5, 3));
            e->pgCtrl->setCurrentIndex(7);
            dog->setFocus();
            QTest::keyClick(dog->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dog->lineEdit(), Qt::Key_Delete);
            e->btnOk->setFocus();
        } else {
            EXPECT_EQ(dog->date(), DateBox::emptyDate()) << "shown empty, not the invoice date";
        }
        e->btnOkClick();
        EXPECT_TRUE(db.scalar(QStringLiteral("select DATADOG from DOCS where KOD=1")).isNull()) << "round " << round;
        m.commitAndRefresh();
    }
}
