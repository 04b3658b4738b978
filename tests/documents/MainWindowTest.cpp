// The main window: filter, sorting, column chooser, archive, delete, payment colours.

#include "documents/ColumnChooser.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include "platform/DateBox.h"
#include <QLineEdit>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

// Exercises TfrmMain, the deal register, against a test database with the clock fixed. It checks
// the grid's columns and their stored settings, the date filter and view switches, title-click
// sorting, archiving, deleting and the payment marks with their colours. deal() inserts DOCS rows
// directly, and names() walks DSetDocs in grid order and puts the cursor back. Many checks read
// through TestDb::Reader, a second connection, so they see only what the window has committed.
// Questions are answered from boxes.script.answers in the order they are asked.
class MainWindow : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    // The month, quarter, year and reset dates in the period tests are all taken from this fixed
    // day.
    FixedToday today{QDate(2026, 5, 14)};

    // Writes STREALIZSUM as kod × 100, so deals 1, 2 and 3 sort by sum as 100, 200, 300.
    // Apostrophes in the name are doubled for the SQL literal. A null date or a zero number
    // becomes NULL. tipopl is inserted as raw SQL text, so "NULL" leaves the mark unset.
    void deal(int kod, const char *name, const char *datasch, int archived = 0, const char *tipopl = "0", int numsch = 0)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, TIPOPL, NUMSCH, STREALIZSUM) values "
                               "(%1, %2, '%3', %4, %5, %6, %7)")
                    .arg(kod)
                    .arg(archived)
                    .arg(QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''")))
                    .arg(datasch ? QStringLiteral("'%1'").arg(QString::fromUtf8(datasch)) : QStringLiteral("NULL"))
                    .arg(QString::fromUtf8(tipopl))
                    .arg(numsch ? QString::number(numsch) : QStringLiteral("NULL"))
                    .arg(kod * 100));
    }

    QStringList names()
    {
        QStringList out;
        Dataset *d = m.DSetDocs;
        // The cursor row is saved and restored so that callers keep the current deal.
        const int row = d->recNo();
        for (d->first(); !d->eof(); d->next())
            out << d->str(QStringLiteral("NAMEORG"));
        d->setRecNo(row);
        return out;
    }
};

} // namespace

TEST_F(MainWindow, FirstStartWithoutSettingsThenTheColumnReset)
{
    db.exec(QStringLiteral("delete from TABLNASTR"));
    TfrmMain w;
    // Without any stored settings, all 22 grid columns start hidden.
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE(w.dbgrSchets->isColumnHidden(i)) << i;
    // Item 22 of the chooser is the reset item, not a column.
    w.CheckListBox1->setTicked(22, true);
    w.chooserItemChanged(22);
    EXPECT_FALSE(w.CheckListBox1->isTicked(22)) << "the reset item is never left ticked";
    // The 13 columns the reset shows; column 9 stays hidden and column 8 gets a width of 200.
    const int shown[] = {0, 1, 2, 3, 8, 10, 11, 12, 13, 14, 15, 20, 21};
    for (int i : shown) {
        EXPECT_FALSE(w.dbgrSchets->isColumnHidden(i)) << i;
        EXPECT_TRUE(w.CheckListBox1->isTicked(i)) << i;
    }
    EXPECT_TRUE(w.dbgrSchets->isColumnHidden(9));
    EXPECT_EQ(w.dbgrSchets->columnWidth(8), 200);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from TABLNASTR where TIP=1")).toInt(), 13);
    // The reset stores one TIP 1 row for each shown column, with KOD values 1 to 13.
    EXPECT_EQ(db.scalar(QStringLiteral("select list(KOD) from (select KOD from TABLNASTR order by KOD)")).toString(),
              QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13"));
}

TEST_F(MainWindow, ChosenColumnsAreSavedAtExit)
{
    {
        // The window is destroyed at the end of this block, and that is when the choice is saved.
        TfrmMain w;
        w.CheckListBox1->setTicked(9, true); // ИИН(БИН), no saved width
        w.chooserItemChanged(9);
        EXPECT_FALSE(w.dbgrSchets->isColumnHidden(9));
        EXPECT_GT(w.dbgrSchets->columnWidth(9), 40) << "a width that fits its title";
        w.CheckListBox1->setTicked(20, false);
        w.chooserItemChanged(20);
        EXPECT_TRUE(w.dbgrSchets->isColumnHidden(20));
        w.dbgrSchets->setColumnWidth(8, 260);
    }
    // In TABLNASTR, A is the column index and B its width. Ticking column 9 and unticking column
    // 20 keeps the count at 13.
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from TABLNASTR")).toInt(), 13);
    EXPECT_EQ(other.scalar(QStringLiteral("select B from TABLNASTR where A=8")).toInt(), 260);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from TABLNASTR where A=20")).toInt(), 0);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from TABLNASTR where A=9")).toInt(), 1);
}

TEST_F(MainWindow, ResetListsUndatedDealsAndTheQueryDoesNot)
{
    deal(1, "Альфа", "10.05.2026");
    deal(2, "Бета", nullptr);
    deal(3, "Гамма", "02.03.2026");
    deal(4, "Архив", "01.05.2026", 1);
    TfrmMain w;
    // On opening, the register lists the three current deals, including the undated one; the
    // archived deal is left out.
    EXPECT_EQ(names().size(), 3);
    EXPECT_TRUE(names().contains(QStringLiteral("Бета")));
    // date1 is the earliest dated deal. date2 is today, because the latest deal is earlier than
    // the fixed day.
    EXPECT_EQ(w.date1->date(), QDate(2026, 3, 2));
    EXPECT_EQ(w.date2->date(), QDate(2026, 5, 14)) << "today is later than the last deal";
    // The query applies the date range, which drops the undated deal.
    w.btnZaprosClick();
    EXPECT_FALSE(names().contains(QStringLiteral("Бета")));
    EXPECT_EQ(names().size(), 2);
    // every record with the type "ВСЕ ЗАПИСИ"; adding is hidden there
    w.rgrTipDocs->setItemIndex(2);
    // View 2 shows every dated record in the period, archived and current alike.
    EXPECT_EQ(names().size(), 3) << "archived and current, dated";
    EXPECT_TRUE(names().contains(QStringLiteral("Архив")));
    EXPECT_TRUE(w.btnAdd->isHidden());
    EXPECT_FALSE(w.btnEdit->isHidden());
    EXPECT_TRUE(w.btnVArchiv->isHidden());
    // View 1 is the archive only: editing is hidden there and returning is offered.
    w.rgrTipDocs->setItemIndex(1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Архив")});
    EXPECT_TRUE(w.btnEdit->isHidden());
    EXPECT_FALSE(w.btnVernut->isHidden());
}

TEST_F(MainWindow, PeriodButtonsSetTheDatesByTheClock)
{
    TfrmMain w;
    struct Case {
        int item;
        QDate from, to;
    } cases[] = {
        {0, QDate(2026, 5, 1), QDate(2026, 5, 31)},
        {1, QDate(2026, 4, 1), QDate(2026, 6, 30)},
        {2, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    // With today in May: item 0 gives the month, item 1 the quarter April–June, and item 2 the
    // year. The dates appear in the SQL as dd.MM.yyyy in double quotes.
    for (const auto &c : cases) {
        w.rgrPeriod->setItemIndex(c.item);
        EXPECT_EQ(w.date1->date(), c.from) << c.item;
        EXPECT_EQ(w.date2->date(), c.to) << c.item;
        EXPECT_TRUE(m.DSetDocs->sql().contains(QStringLiteral("datasch between \"%1\" and \"%2\"")
                                                   .arg(c.from.toString(QStringLiteral("dd.MM.yyyy")),
                                                        c.to.toString(QStringLiteral("dd.MM.yyyy")))));
    }
    // an empty register after a reset: both dates are today
    w.rgrPeriod->setItemIndex(3);
    // The register holds no deals here, so the reset falls back to today for both dates and
    // restores the default query.
    EXPECT_EQ(w.date1->date(), QDate(2026, 5, 14));
    EXPECT_EQ(w.date2->date(), QDate(2026, 5, 14));
    EXPECT_EQ(m.DSetDocs->sql(), QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
}

TEST_F(MainWindow, ArchiveAndReturn)
{
    deal(1, "Альфа", "10.05.2026");
    deal(2, "Бета", "11.05.2026");
    TfrmMain w;
    m.DSetDocs->locate(QStringLiteral("KOD"), 2);
    // Answering No to the archive question leaves KODARCHIV at 0.
    boxes.script.answers = {false};
    w.btnVArchivClick();
    EXPECT_EQ(db.scalar(QStringLiteral("select KODARCHIV from DOCS where KOD=2")).toInt(), 0) << "No changes nothing";
    boxes.script.answers = {true};
    w.btnVArchivClick();
    // After archiving, the view switches to the archive and the cursor stays on deal 2.
    EXPECT_EQ(w.rgrTipDocs->itemIndex(), 1);
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("KOD")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select KODARCHIV from DOCS where KOD=2")).toInt(), 1);
    boxes.script.answers = {true};
    w.btnVernutClick();
    // Returning the deal switches back to the current view, again keeping deal 2 current.
    EXPECT_EQ(w.rgrTipDocs->itemIndex(), 0);
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("KOD")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select KODARCHIV from DOCS where KOD=2")).toInt(), 0);
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(),
              QStringLiteral("ВЫ УВЕРЕНЫ, ЧТО ХОТИТЕ ВЕРНУТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ В ТЕКУЩИЕ ЗАПИСИ?"));
}

TEST_F(MainWindow, TitleClicksShareOneSortDirection)
{
    deal(1, "Альфа", "12.05.2026");
    deal(2, "Бета", "10.05.2026");
    deal(3, "Гамма", "11.05.2026");
    TfrmMain w;
    // Clearing the one direction shared by all columns makes the first click sort ascending.
    m.SortDirection.clear();
    w.dbgrSchetsTitleClick(QStringLiteral("STREALIZSUM"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета"), QStringLiteral("Гамма")}));
    w.dbgrSchetsTitleClick(QStringLiteral("STREALIZSUM"));
    // Each title click flips the shared direction, whichever column is clicked. Sums 100, 200, 300
    // therefore go ascending and then descending, and the third click sorts dates ascending,
    // leaving " DESC" for the next click.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Гамма"), QStringLiteral("Бета"), QStringLiteral("Альфа")}));
    w.dbgrSchetsTitleClick(QStringLiteral("DATASCH"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Бета"), QStringLiteral("Гамма"), QStringLiteral("Альфа")}));
    EXPECT_TRUE(m.DSetDocs->sql().startsWith(QStringLiteral("select * from DOCS where KODARCHIV=0 and  datasch between")));
    EXPECT_EQ(m.SortDirection, QStringLiteral(" DESC"));
}

TEST_F(MainWindow, DeleteRemovesTheDealWithAllItsLines)
{
    deal(1, "Альфа", "10.05.2026");
    deal(2, "Бета", "11.05.2026");
    // Deal 1 gets lines of all four kinds, TIP 0 to 3; deal 2 gets one line that must survive.
    for (int tip = 0; tip <= 3; ++tip)
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (%1, 1, 1, %2)").arg(10 + tip).arg(tip));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP) values (20, 2, 1, 0)"));
    TfrmMain w;
    m.DSetDocs->locate(QStringLiteral("KOD"), 1);
    boxes.script.answers = {true};
    w.btnDelClick();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(), QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?"));
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 1);
    // The lines of all four kinds go with the deal, and the result is committed, since a second
    // connection sees it.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=1")).toInt(), 0);
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=2")).toInt(), 1);
    // After the delete the detail query is reset to DetailSql.
    EXPECT_EQ(m.DSetDetail->sql(), DataModule::DetailSql);
}

// A deal's payments go with it, and the question names them; "Нет" keeps both.
TEST_F(MainWindow, DeleteTakesTheDealsPaymentsWithIt)
{
    deal(1, "Альфа", "10.05.2026");
    deal(2, "Бета", "11.05.2026");
    // Deal 1 has payments of 100000 and 19000; deal 2 has one payment of 500.
    for (const char *row : {"1, 1, '12.05.2026', 100000, 'A'", "2, 1, '13.05.2026', 19000, 'B'", "3, 2, '13.05.2026', 500, 'C'"})
        db.exec(QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, SUMMA, FINGERPRINT) values (%1)").arg(QString::fromLatin1(row)));
    m.commitAndRefresh();
    TfrmMain w;
    // No comes first, so the same deal is still there for the Yes pass.
    for (bool yes : {false, true}) {
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1));
        boxes.script.answers = {yes};
        w.btnDelClick();
        const QString asked = boxes.script.texts(QStringLiteral("confirm")).last();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")));
        // The question counts deal 1's payments (2) and their total, 100000 + 19000 = 119 000,00,
        // grouped with a no-break space.
        EXPECT_TRUE(asked.contains(QStringLiteral("У СДЕЛКИ 2 ПЛАТЕЖА НА 119") + QChar(0x00A0) + QStringLiteral("000,00: ОНИ БУДУТ УДАЛЕНЫ ВМЕСТЕ С НЕЙ.")))
            << asked.toStdString();
        TestDb::Reader other(db.dir());
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS where KOD=1")).toInt(), yes ? 0 : 1);
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from PAYMENTS where KODDOCS=1")).toInt(), yes ? 0 : 2);
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from PAYMENTS where KODDOCS=2")).toInt(), 1) << "another deal's stay";
    }
}

TEST_F(MainWindow, EmptyRegisterDisablesTheRecordButtonsAndDoubleClickAdds)
{
    TfrmMain w;
    // On an empty register every button that needs a current record is disabled; only adding stays
    // available.
    for (QPushButton *b : {w.btnEdit, w.btnUse, w.btnDel, w.btnVArchiv, w.btnVernut, w.btnSch1, w.btnSchFac, w.btnActVyp,
                           w.btnRasxNakl, w.btnPrixKas, w.btnDov, w.btnPlat, w.btnDogovor, w.btnPredl})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.btnAdd->isEnabled());
    int opened = -1;
    // Replaces the editor: the stub records the mode, inserts a deal, and reports acceptance.
    w.openEditor = [&](int mode) {
        opened = mode;
        m.DSetDocs->insert();
        m.DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("Новая"));
        return true;
    };
    // Double-clicking an empty register opens the editor in mode 1 (adding); SchetMode is 0 again
    // afterwards.
    w.dbgrSchetsDblClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(m.SchetMode, 0);
    EXPECT_TRUE(w.btnEdit->isEnabled());
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("Новая"));
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 1) << "adding commits";
    // archived view: a double click does nothing
    w.rgrTipDocs->setItemIndex(1);
    opened = -1;
    w.dbgrSchetsDblClick();
    EXPECT_EQ(opened, -1);
}

TEST_F(MainWindow, PaymentMarksColourTheInvoiceNumber)
{
    deal(1, "Белый", "01.05.2026", 0, "0", 1);
    deal(2, "Красный", "02.05.2026", 0, "1", 2);
    deal(3, "Желтый", "03.05.2026", 0, "2", 3);
    deal(4, "Зеленый", "04.05.2026", 0, "3", 4);
    deal(5, "Старый", "05.05.2026", 0, "NULL", 5);
    TfrmMain w;
    ASSERT_EQ(m.DSetDocs->recordCount(), 5);
    auto *model = w.dbgrSchets->model();
    // Marks 0 to 3 colour the invoice-number cell white, red, yellow and green; an unset mark
    // gives no colour.
    const QColor expected[] = {QColor(255, 255, 255), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0), QColor()};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>(), expected[row]) << row;
        EXPECT_FALSE(model->data(model->index(row, 8), Qt::BackgroundRole).isValid()) << "only the invoice number";
    }
    // Record number 4 is model row 4, the deal with no mark; setting mark 3 on it turns its cell
    // green.
    m.DSetDocs->setRecNo(4);
    w.paymentMarkClick(3);
    EXPECT_EQ(model->data(model->index(4, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
}

TEST_F(MainWindow, QuoteInTheOrganisationFilterFindsTheName)
{
    // deal() doubles the apostrophes, so the name is stored with its quotes.
    deal(1, "ТОО 'Кавычка'", "10.05.2026");
    deal(2, "ТОО Другое", "10.05.2026");
    TfrmMain w;
    // A filter that starts with a quote causes no SQL error and still finds the name.
    w.edOrg->setText(QStringLiteral("'Кав"));
    w.btnZaprosClick();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("ТОО 'Кавычка'")});
    w.edOrg->setText(QStringLiteral("кав")); // the match keeps its case
    w.btnZaprosClick();
    EXPECT_TRUE(names().isEmpty());
    // Sorting by name while the quoted filter is active also runs without an error.
    w.dbgrSchetsTitleClick(QStringLiteral("NAMEORG"));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

TEST_F(MainWindow, TaxCabinetOpensInTheBrowser)
{
    // The scoped shell records what would be opened.
    ScopedShell shellLog;
    TfrmMain w;
    // BitBtn4 hands the tax cabinet's web address to the shell, to be opened in the browser.
    w.BitBtn4->click();
    EXPECT_EQ(shellLog.recorder.opened, QStringList{QStringLiteral("https://cabinet.salyk.kz")});
}

// What the user confirmed is committed at once: another connection reads it right after
// ОК of ИЗМЕНИТЬ and after a payment mark, with no later action of this user.
TEST_F(MainWindow, ConfirmedEditsAndMarksAreCommittedAtOnce)
{
    deal(1, "Было", "01.05.2026", 0, "0", 1);
    m.commitAndRefresh();
    TfrmMain w;
    // Here the real editor runs: the name is retyped and confirmed with ОК, and acceptance is
    // reported from its dialog result.
    w.openEditor = [&](int) {
        TfrmSchet e(&w);
        e.show();
        DbEdit *name = e.edits.value(QStringLiteral("edNAMEORG_0"));
        retypeText(name, QStringLiteral("Стало"));
        e.btnOk->click();
        return e.result() == QDialog::Accepted;
    };
    w.btnEdit->click();
    TestDb::Reader other(db.dir());
    // The second connection already reads the new name, so ОК committed it.
    EXPECT_EQ(other.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=1")).toString(), QStringLiteral("Стало"));
    EXPECT_FALSE(m.DSetDocs->inEditMode());
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("Стало"));

    // Each mark is read back right after it is set; ending on 0 returns the deal to white.
    for (int mark : {1, 2, 3, 0}) {
        w.paymentMarkClick(mark);
        EXPECT_EQ(other.scalar(QStringLiteral("select TIPOPL from DOCS where KOD=1")).toInt(), mark);
    }
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

// The payment marks are offered as buttons of the group "ОПЛАТА" and in the register's
// pop-up menu, each with the colour it gives; a mark set either way is stored at once.
TEST_F(MainWindow, PaymentMarksFromTheGroupAndThePopUpMenu)
{
    deal(1, "Первая", "01.05.2026", 0, "0", 1);
    deal(2, "Вторая", "02.05.2026", 0, "0", 2);
    m.commitAndRefresh();
    TfrmMain w;
    // The window is shown so that the visibility check on the group is meaningful.
    w.show();
    EXPECT_TRUE(w.grpOplata->isVisible());
    TestDb::Reader other(db.dir());
    // Reads a deal's mark through the second connection, so each value is a committed one.
    auto mark = [&](int kod) { return other.scalar(QStringLiteral("select TIPOPL from DOCS where KOD=%1").arg(kod)).toInt(); };
    const struct {
        const char *button;
        int tipopl;
    } buttons[] = {{"btnRed", 1}, {"btnYellow", 2}, {"btnWhite", 0}, {"btnGreen", 3}};
    m.DSetDocs->locate(QStringLiteral("KOD"), 2);
    for (const auto &b : buttons) {
        QPushButton *button = w.grpOplata->findChild<QPushButton *>(QString::fromLatin1(b.button));
        ASSERT_NE(button, nullptr) << b.button;
        EXPECT_FALSE(button->icon().isNull()) << b.button;
        button->click();
        EXPECT_EQ(mark(2), b.tipopl) << b.button;
        // Deal 1 keeps mark 0 because the buttons act on the current deal only.
        EXPECT_EQ(mark(1), 0) << "only the selected deal";
    }
    // the same from the pop-up menu
    QMenu *menu = w.findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction *a : menu->actions()) {
        EXPECT_TRUE(a->isVisible());
        captions << a->text();
    }
    // The captions follow marks 0 to 3, so action 3, ОПЛАЧЕН, stores 3.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("ВЫПИСАН"), QStringLiteral("ПЕРЕДАН"), QStringLiteral("ЧАСТИЧНО"),
                                     QStringLiteral("ОПЛАЧЕН")}));
    m.DSetDocs->locate(QStringLiteral("KOD"), 1);
    menu->actions().at(3)->trigger();
    EXPECT_EQ(mark(1), 3);
    auto *model = w.dbgrSchets->model();
    // The current row's invoice-number cell turns green for mark 3.
    EXPECT_EQ(model->data(model->index(m.DSetDocs->recNo(), 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
}
