// Income and expenses: the periods, the filters, the expense editor, receipts into the
// stock, copies and deletions, the three printouts.

#include "data/Periods.h"
#include "documents/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "stock/Balance.h"
#include "stock/TfrmAddRasx.h"
#include "stock/TfrmBalans.h"
#include "stock/TfrmKolvo.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

class Balance : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 5, 14)};
    int item = 0;

    void SetUp() override
    {
        deal("ТОО Альфа", 1, "10.03.2026", 1000);
        deal("ТОО альфа-Строй", 2, "15.04.2026", 2500.5);
        deal("ИП O'Brien 100%_", 3, "20.04.2026", 300);
        deal("ТОО Без счета-фактуры", 0, "20.04.2026", 99999);
        expense("ТОО Поставщик", "01.04.2026", 700, "15");
        expense("ИП Сидоров", "02.05.2026", 4000, "16");
        item = db.scalar(QStringLiteral("select gen_id(NOMENKLOTURA_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (%1, 0, 'Бумага', 'пачка', 100, 5)")
                    .arg(item));
        db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, DATA, PRIXOD, RASXOD, OSTATOK, POST_POKU) values "
                               "(gen_id(JURN_KOD_GEN, 1), %1, 1, '01.05.2026', 5, 0, 5, 'Склад')")
                    .arg(item));
        m.commitAndRefresh();
        m.DSetRasx->open();
        m.DSetDetRasx->open();
    }

    void deal(const char *name, int numschf, const char *date, double sum)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCH, DATASCH, NUMSCHF, DATASCHF, STREALIZSUM, OSNOVANIE) "
                               "values (gen_id(DOCS_KOD_GEN, 1), 0, '%1', 1, '%2', %3, '%2', %4, 'Договор')")
                    .arg(QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''")), QString::fromLatin1(date))
                    .arg(numschf)
                    .arg(sum));
    }

    void expense(const char *name, const char *date, double sum, const char *num)
    {
        db.exec(QStringLiteral("insert into RASX (KOD, DATA, NAMEORG, SUMMA, NUMDOC, OSNOVANIE) values (gen_id(RASX_KOD_GEN, 1), '%1', "
                               "'%2', %3, '%4', 'Счет')")
                    .arg(QString::fromLatin1(date), QString::fromUtf8(name))
                    .arg(sum)
                    .arg(QString::fromLatin1(num)));
    }

    QStringList names(Dataset *ds)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->str(QStringLiteral("NAMEORG"));
        return out;
    }

    // Adds a line to the current expense as the grid would.
    void line(const char *name, double kolvo, double price)
    {
        Dataset *l = m.DSetDetRasx;
        l->append();
        l->setValue(QStringLiteral("NAME"), QString::fromUtf8(name));
        l->setValue(QStringLiteral("KOLVO"), kolvo);
        l->setValue(QStringLiteral("CENA"), price);
        l->post();
    }

    int count(const QString &sql) { return db.scalar(sql).toInt(); }
};

} // namespace

TEST(Periods, MonthQuarterAndYearAroundADay)
{
    struct Case {
        QDate today;
        int item;
        QDate first, last;
    } cases[] = {
        {QDate(2024, 2, 10), 0, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2026, 2, 10), 0, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {QDate(2026, 2, 10), 1, QDate(2026, 1, 1), QDate(2026, 3, 31)},
        {QDate(2026, 5, 14), 1, QDate(2026, 4, 1), QDate(2026, 6, 30)},
        {QDate(2026, 12, 31), 1, QDate(2026, 10, 1), QDate(2026, 12, 31)},
        {QDate(2026, 12, 31), 2, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    for (const auto &c : cases) {
        const auto [first, last] = periods::around(c.item, c.today);
        EXPECT_EQ(first, c.first) << c.today.toString().toStdString() << " " << c.item;
        EXPECT_EQ(last, c.last) << c.today.toString().toStdString() << " " << c.item;
    }
}

TEST_F(Balance, WindowOpensWithAllIncomeAndAllExpenses)
{
    TfrmBalans w;
    EXPECT_EQ(names(m.DSetDocs), (QStringList{QStringLiteral("ТОО Альфа"), QStringLiteral("ТОО альфа-Строй"), QStringLiteral("ИП O'Brien 100%_")}))
        << "a deal without an invoice-facture is no income";
    EXPECT_EQ(names(m.DSetRasx), (QStringList{QStringLiteral("ТОО Поставщик"), QStringLiteral("ИП Сидоров")}));
    EXPECT_EQ(w.dateD1->date(), QDate(2026, 3, 10));
    EXPECT_EQ(w.dateD2->date(), QDate(2026, 5, 14)) << "today, later than the last income";
    EXPECT_EQ(w.dateR1->date(), QDate(2026, 4, 1));
    EXPECT_EQ(w.rgPeriodD->itemIndex(), 3);

    // the month group of each side: May 2026
    w.rgPeriodD->button(0)->click();
    EXPECT_EQ(w.dateD1->date(), QDate(2026, 5, 1));
    EXPECT_EQ(w.dateD2->date(), QDate(2026, 5, 31));
    EXPECT_TRUE(names(m.DSetDocs).isEmpty());
    w.rgPeriodR->button(1)->click();
    EXPECT_EQ(names(m.DSetRasx), (QStringList{QStringLiteral("ТОО Поставщик"), QStringLiteral("ИП Сидоров")}));
    w.rgPeriodR->button(0)->click();
    EXPECT_EQ(names(m.DSetRasx), QStringList{QStringLiteral("ИП Сидоров")});
    w.rgPeriodD->button(3)->click();
    EXPECT_EQ(names(m.DSetDocs).size(), 3);
}

// The typed text is a value of the statement: quotes, per cents and underscores are just
// letters, the case counts, a text longer than any name finds nothing.
TEST_F(Balance, NameFiltersTakeAnyText)
{
    TfrmBalans w;
    w.dateD1->setDate(QDate(2026, 1, 1));
    w.dateD2->setDate(QDate(2026, 12, 31));
    struct Case {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("Альфа"), {QStringLiteral("ТОО Альфа")}},
        {QStringLiteral("альфа"), {QStringLiteral("ТОО альфа-Строй")}},
        {QStringLiteral("O'Brien"), {QStringLiteral("ИП O'Brien 100%_")}},
        {QStringLiteral("100%_"), {QStringLiteral("ИП O'Brien 100%_")}},
        {QStringLiteral("%"), {QStringLiteral("ИП O'Brien 100%_")}},
        {QStringLiteral("_"), {QStringLiteral("ИП O'Brien 100%_")}},
        {QStringLiteral("' or ''='"), {}},
        {QString(3000, QChar(0x044F)), {}},
        {QStringLiteral("Гамма"), {}},
    };
    for (const auto &c : cases) {
        w.edOrg->setText(c.text);
        w.btnZapD->click();
        EXPECT_EQ(names(m.DSetDocs), c.found) << c.text.left(20).toStdString();
    }
    w.dateR1->setDate(QDate(2026, 1, 1));
    w.dateR2->setDate(QDate(2026, 12, 31));
    w.edPostav->setText(QStringLiteral("Сидоров"));
    w.btnZapR->click();
    EXPECT_EQ(names(m.DSetRasx), QStringList{QStringLiteral("ИП Сидоров")});
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty()) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
}

// A new expense exists while its editor is open; OK writes the date and the total rounded
// after each line; ОТМЕНА of a new one takes it away with its lines.
TEST_F(Balance, ExpenseEditorNewOkAndCancel)
{
    TfrmBalans w;
    const int before = count(QStringLiteral("select count(*) from RASX"));
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), before + 1) << "stored from the start";
        e.edPostav->setFocus();
        typeText(e.edPostav, QStringLiteral("ТОО Новый"));
        e.dateRasx->setDate(QDate(2026, 5, 10));
        line("Ручка", 3, 0.335);
        line("Папка", 1, 0.335);
        EXPECT_EQ(e.btnOk->text(), QStringLiteral("ОК")) << "Cyrillic, as in the deal window";
        e.btnOk->click();
    };
    w.btnAdd->click();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMMA from RASX where NAMEORG='ТОО Новый'")).toDouble(), 1.35)
        << "1,01 and 0,34, rounded line by line";
    EXPECT_EQ(db.scalar(QStringLiteral("select extract(day from DATA) from RASX where NAMEORG='ТОО Новый'")).toInt(), 10);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX d join RASX r on r.KOD=d.KODRASX where r.NAMEORG='ТОО Новый'")), 2);

    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        line("Ручка", 1, 10);
        QTest::keyClick(&e, Qt::Key_Escape);
    };
    w.btnAdd->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), before + 1) << "ОТМЕНА of a new expense";
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where NAME='Ручка'")), 1);

    // an expense without lines gets the total 0
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        e.btnOk->click();
    };
    w.btnAdd->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX where SUMMA=0")), 1);
}

// ОТМЕНА in an edited expense takes back what the window did (a line added) and keeps the
// expense with the lines it had.
TEST_F(Balance, CancelInAnEditedExpenseKeepsItsLines)
{
    TfrmBalans w;
    m.DSetRasx->first();
    const int kod = m.DSetRasx->integer(QStringLiteral("KOD"));
    const int lines = count(QStringLiteral("select count(*) from DETRASX where KODRASX=%1").arg(kod));
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        EXPECT_EQ(e.mode(), TfrmAddRasx::Edit);
        line("Краска", 2, 50);
        e.btnCancel->click();
    };
    w.btnEdit->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX where KOD=%1").arg(kod)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where KODRASX=%1").arg(kod)), lines);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where NAME='Краска'")), 0);
}

// ПРИХОД puts the line's goods on the item's card; a second time asks first; an expense
// dated before the card's last row recalculates the card.
TEST_F(Balance, ReceivingLinesIntoTheStock)
{
    TfrmBalans w;
    m.DSetRasx->first(); // 01.04.2026, before the card's row of 01.05
    QStringList said;
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        line("Бумага", 3, 100);
        e.btnPrixod->click();
        boxes.script.answers = {false};
        e.btnPrixod->click();
        boxes.script.answers = {true};
        e.btnPrixod->click();
        line("Скрепки", 1, 5);
        e.btnPrixod->click();
        said = boxes.script.texts();
        e.btnOk->click();
    };
    w.btnEdit->click();
    const QString done = QStringLiteral("ЗАПИСЬ О ПРИХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ");
    const QString again = QStringLiteral("ТОВАР УЖЕ ИМЕЕТ ОТМЕТКУ О ПРИЕМЕ НА СКЛАД, ПРОДОЛЖИТЬ В ЛЮБОМ СЛУЧАЕ?");
    EXPECT_EQ(said, (QStringList{done + QStringLiteral("8"), again, again, done + QStringLiteral("11"),
                                 QStringLiteral("ТОВАР ПО НАИМЕНОВАНИЮ НА СКЛАДЕ НЕ НАЙДЕН. СКОРРЕКТИРУЙТЕ КАРТОЧКУ ВРУЧНУЮ.")}));
    EXPECT_EQ(db.scalar(QStringLiteral("select list(cast(OSTATOK as integer), ' ') from (select OSTATOK from JURN where KODNOM=%1 "
                                       "order by DATA, KOD)")
                            .arg(item))
                  .toString(),
              QStringLiteral("3 6 11")) << "the rows of 01.04 come first, the row of 01.05 counts them";
    EXPECT_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item)).toInt(), 11);
    EXPECT_EQ(db.scalar(QStringLiteral("select first 1 POST_POKU from JURN where KODNOM=%1 order by DATA").arg(item)).toString(),
              QStringLiteral("ТОО Поставщик (№ ДОК.15 от 01.04.2026)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where NAME='Бумага' and OPRIXOD=1")), 1);
}

// A copy carries the received marks of its lines but writes no stock rows; ОТМЕНА takes
// the copy away. A copy of an empty list is an empty expense dated today.
TEST_F(Balance, CopiesAndDeletions)
{
    TfrmBalans w;
    m.DSetRasx->first();
    const int source = m.DSetRasx->integer(QStringLiteral("KOD"));
    line("Бумага", 2, 100);
    m.DSetDetRasx->setValue(QStringLiteral("OPRIXOD"), 1);
    m.DSetDetRasx->post();
    const int rows = count(QStringLiteral("select count(*) from JURN"));
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        EXPECT_EQ(e.mode(), TfrmAddRasx::Copy);
        EXPECT_EQ(e.dateRasx->date(), QDate(2026, 5, 14));
        e.btnOk->click();
    };
    w.btnCopy->click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(), QStringLiteral("СКОПИРОВАТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ?"));
    const int copy = m.DSetRasx->integer(QStringLiteral("KOD"));
    EXPECT_NE(copy, source);
    EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG || '|' || NUMDOC || '|' || cast(SUMMA as integer) from RASX where KOD=%1")
                            .arg(copy))
                  .toString(),
              QStringLiteral("ТОО Поставщик|15|200"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where KODRASX=%1 and OPRIXOD=1").arg(copy)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JURN")), rows) << "no stock rows";

    // ОТМЕНА of a copy removes it
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        e.btnCancel->click();
    };
    const int expenses = count(QStringLiteral("select count(*) from RASX"));
    w.btnCopy->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), expenses);
    boxes.script.answers = {false};
    w.btnCopy->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), expenses) << "No copies nothing";

    // УДАЛИТЬ: the lines, then the expense; received stock stays
    m.DSetRasx->locate(QStringLiteral("KOD"), copy);
    w.btnDel->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX where KOD=%1").arg(copy)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where KODRASX=%1").arg(copy)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JURN")), rows);

    // an empty list: УДАЛИТЬ does nothing, КОПИРОВАТЬ makes an empty expense of today
    db.exec(QStringLiteral("delete from DETRASX"));
    db.exec(QStringLiteral("delete from RASX"));
    m.commitAndRefresh();
    m.DSetRasx->open();
    m.DSetDetRasx->open();
    TfrmBalans empty;
    boxes.script.shown.clear();
    empty.btnDel->click();
    EXPECT_TRUE(boxes.script.shown.empty());
    empty.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        EXPECT_TRUE(e.edPostav->text().isEmpty());
        e.btnCancel->click();
    };
    empty.btnCopy->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), 0);
}

TEST_F(Balance, PrintoutsWithTotalsAndTheBalance)
{
    TfrmBalans w;
    const report::PreparedReport income = balance::incomeReport(m);
    const QString incomeText = income.pageText(0);
    for (const char *words : {"Отчет о доходах предприятия", "Плательщик", "№ Сч-Ф 2", "Итого:", "3800,5"})
        EXPECT_TRUE(incomeText.contains(QString::fromUtf8(words))) << words;
    EXPECT_EQ(income.pages[0].width, 297);
    const QString expenses = balance::expenseReport(m).pageText(0);
    for (const char *words : {"Отчет о расходах предприятия", "Плательщик", "16", "4700"})
        EXPECT_TRUE(expenses.contains(QString::fromUtf8(words))) << words;
    const report::PreparedReport both = balance::combinedReport(m);
    QString all;
    for (int p = 0; p < int(both.pages.size()); ++p)
        all += both.pageText(p) + QLatin1Char('\n');
    for (const char *words : {"ДОХОДЫ И РАСХОДЫ ПРЕДПРИЯТИЯ", "Доходы за выбранный период:", "Раходы за выбранный период:",
                              "За выбранный период поступило всего:\n3800,5", "За выбранный период израсходовано всего:\n4700",
                              "БАЛАНС:\n-899,5"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(words))) << words << "\n" << all.toStdString();
    EXPECT_EQ(both.pages.size(), 1u) << "the expenses go on under the income";
    // an empty side still ends with the totals and the balance
    w.edOrg->setText(QStringLiteral("Гамма"));
    w.btnZapD->click();
    QString noIncome;
    const report::PreparedReport only = balance::combinedReport(m);
    for (int p = 0; p < int(only.pages.size()); ++p)
        noIncome += only.pageText(p);
    EXPECT_TRUE(noIncome.contains(QStringLiteral("БАЛАНС:\n-4700"))) << noIncome.toStdString();
}

// БАЛАНС of the main window: the register comes back as it was filtered.
TEST_F(Balance, MainWindowGetsItsRegisterBack)
{
    m.DSetRasx->close();
    m.DSetDetRasx->close();
    TfrmMain main;
    const int shown = m.DSetDocs->recordCount();
    bool opened = false;
    main.openBalance = [&] {
        TfrmBalans w;
        opened = true;
        EXPECT_TRUE(m.DSetRasx->isOpen());
        EXPECT_EQ(m.DSetDocs->recordCount(), 3);
    };
    main.BitBtn2->click();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(m.DSetRasx->isOpen());
    EXPECT_EQ(m.DSetDocs->recordCount(), shown);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
}

namespace {

// Acts on the next modal window of the kind T as soon as its own event loop runs.
template <typename T> void onModal(std::function<void(T &)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            act(*w);
    });
}

} // namespace

// Every stock card row an expense writes takes the date the user sees in the window, in the
// row and in its party text: through the goods window's quantity dialog and through ПРИХОД.
TEST_F(Balance, StockRowsOfAnExpenseTakeTheDateOnScreen)
{
    TfrmBalans w;
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        e.edPostav->setFocus();
        typeText(e.edPostav, QStringLiteral("ТОО Новый"));
        e.dateRasx->setDate(QDate(2026, 5, 9));
        onModal<TfrmNomenkl>([&](TfrmNomenkl &goods) {
            m.DSetNomenkl->locate(QStringLiteral("KOD"), item);
            onModal<TfrmKolvo>([](TfrmKolvo &q) {
                q.edKolvo->selectAll();
                typeText(q.edKolvo, QStringLiteral("2"));
                q.btnOk->click();
            });
            goods.btnChoose->click();
        });
        e.btnAdd->click();
        e.btnPrixod->click();
        e.btnOk->click();
    };
    w.btnAdd->click();
    EXPECT_EQ(db.scalar(QStringLiteral("select list(extract(day from DATA) || '|' || POST_POKU, '; ') from JURN where KODNOM=%1 and "
                                       "DATA <> '01.05.2026'")
                            .arg(item))
                  .toString(),
              QStringLiteral("9|ТОО Новый (№ ДОК. от 09.05.2026); 9|ТОО Новый (№ ДОК. от 09.05.2026)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from JURN where KODNOM=%1").arg(item)).toInt(), 3)
        << boxes.script.texts().join(QLatin1Char('\n')).toStdString()
        << db.scalar(QStringLiteral("select list(extract(day from DATA) || '|' || POST_POKU, '; ') from JURN")).toString().toStdString();
}

// ПРИХОД while another user holds the item: the busy message, and neither the line's mark
// nor a card row is stored; once the other user is done, it goes through.
TEST_F(Balance, ReceiptWaitsForTheItemBeforeMarkingTheLine)
{
    fb::Connection otherConn;
    otherConn.attach(m.databasePath(), DatabaseUser, DatabasePassword);
    fb::Transaction other(otherConn);
    other.start();
    fb::executeSql(other, QStringLiteral("update NOMENKLOTURA set NOTE='занят' where KOD=%1").arg(item));
    TfrmBalans w;
    m.DSetRasx->first();
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        line("Бумага", 3, 100);
        e.btnPrixod->click();
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).join(QString()).contains(QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ")))
            << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(m.DSetDetRasx->integer(QStringLiteral("OPRIXOD")), 0) << "the window shows no mark";
        other.commit();
        e.btnPrixod->click();
        e.btnOk->click();
    };
    w.btnEdit->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from JURN where KODNOM=%1").arg(item)), 2) << "one receipt, not two";
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETRASX where NAME='Бумага' and OPRIXOD=1")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item)).toInt(), 8);
}

// A new expense that was never confirmed leaves nothing, whatever ends the program: while
// its window is open another connection sees no row of it, even after a step that makes the
// books durable (a new counterparty, say), and the next start finds nothing of it;
// confirmed expenses stay.
TEST_F(Balance, NeverConfirmedExpenseLeavesNothing)
{
    const int before = count(QStringLiteral("select count(*) from RASX"));
    TfrmBalans w;
    w.runEditor = [&](TfrmAddRasx &e) {
        e.show();
        e.edPostav->setFocus();
        typeText(e.edPostav, QStringLiteral("ТОО Брошенный"));
        line("Ручка", 1, 10);
        TestDb::Reader other(db.dir());
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from RASX")).toInt(), before) << "nothing durable before ОК";
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DETRASX")).toInt(), 0);
        // a step that makes the books durable while the window is open (a new counterparty, say)
        m.makeDurable();
        e.hide();
    };
    w.btnAdd->click();
    {
        TestDb::Reader other(db.dir());
        ASSERT_EQ(other.scalar(QStringLiteral("select count(*) from RASX")).toInt(), before);
    }
    // the program ends there; the next start cleans the row and its line away
    m.transaction().rollback();
    m.disconnectDatabase();
    m.start(db.dir());
    TestDb::Reader after(db.dir());
    EXPECT_EQ(after.scalar(QStringLiteral("select count(*) from RASX")).toInt(), before);
    EXPECT_EQ(after.scalar(QStringLiteral("select count(*) from DETRASX")).toInt(), 0);
    EXPECT_EQ(after.scalar(QStringLiteral("select count(*) from RASX where NAMEORG='ИП Сидоров'")).toInt(), 1);
}

// A receipt onto the stock made in the expense editor goes with its expense: nothing of it
// is durable while the window is open; ОТМЕНА, and НЕТ at the window manager's close, take
// the receipt and the balance back with the expense; ДА there stores all of it, as ОК.
TEST_F(Balance, AReceiptMadeInTheExpenseEditorGoesWithItsExpense)
{
    using Save = MessageService::Save;
    const struct {
        const char *what;
        bool closeBox;
        Save answer;
        double balance;  // the item's, after
        int cardRows;
    } cases[] = {{"ОТМЕНА", false, Save::No, 5, 1}, {"НЕТ at the close", true, Save::No, 5, 1}, {"ДА at the close", true, Save::Yes, 8, 2}};
    for (const auto &c : cases) {
        const int expenses = count(QStringLiteral("select count(*) from RASX"));
        TfrmBalans w;
        w.runEditor = [&](TfrmAddRasx &e) {
            e.show();
            line("Бумага", 3, 100);
            e.btnPrixod->click();
            {
                TestDb::Reader other(db.dir());
                EXPECT_DOUBLE_EQ(other.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item)).toDouble(), 5)
                    << c.what << ": nothing durable before ОК";
            }
            boxes.script.saves = {c.answer};
            if (c.closeBox)
                e.close();
            else
                e.btnCancel->click();
            EXPECT_FALSE(e.isVisible()) << c.what;
        };
        w.btnAdd->click();
        m.commitAndRefresh();
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item)).toDouble(), c.balance)
            << c.what;
        EXPECT_EQ(count(QStringLiteral("select count(*) from JURN where KODNOM=%1").arg(item)), c.cardRows) << c.what;
        EXPECT_EQ(count(QStringLiteral("select count(*) from RASX")), expenses + (c.answer == Save::Yes ? 1 : 0)) << c.what;
    }
}
