// The stock card: entries, corrections, deletions, the narrowed card and the printed card.
// After every action the user confirms, each row holds the running balance in the order
// DATA, KOD, and the item's balance is the last row's.

#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "stock/StockCard.h"
#include "stock/TfrmJurn.h"
#include "stock/TfrmVvod.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>

#include <cmath>

namespace {

const QString NotLast = QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
const QString NotLastIssue =
    QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ В ТАБЛИЦЕ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
const QString Negative = QStringLiteral(
    "ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННОЕ В РАСХОДЕ КОЛИЧЕСТВО.");
const QString NegativeCorrection =
    QStringLiteral("ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННОЕ КОЛИЧЕСТВО.");
const QString FirstIsIssue =
    QStringLiteral("ПЕРВАЯ ЗАПИСЬ В КАРТОЧКЕ НЕ МОЖЕТ БЫТЬ РАСХОДНОЙ ОПЕРАЦИЕЙ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННУЮ ДАТУ.");

// What a user does in the entry dialog: the boxes to fill, then ОК (as often as listed
// answers allow) and, when the dialog stays open, ОТМЕНА.
struct Entry {
    Entry(const QDate &d, const QString &q, const QString &p) : date(d), quantity(q), party(p) {}
    QDate date;
    QString quantity;       // empty: leave the box as it is
    QString party;          // empty: leave it
    bool cancelAfterOk = true;
    int oks = 1;            // ОК presses before ОТМЕНА (a second ОК after a corrected date)
    QDate secondDate;       // the date typed before the second ОК
    const char *secondQuantity = nullptr; // the quantity typed before the second ОК
    bool escape = false;    // Escape instead of the ОТМЕНА button
};

class Card : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    int kod = 0;
    std::unique_ptr<TfrmJurn> w;

    void SetUp() override
    {
        kod = db.scalar(QStringLiteral("select gen_id(NOMENKLOTURA_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (%1, 0, 'Бумага А4', 'пачка', "
                               "2150, 0)")
                    .arg(kod));
        m.DSetNomenkl->replaceSql(QStringLiteral("select * from NOMENKLOTURA where TIP=0 order by NAME"));
        m.DSetNomenkl->locate(QStringLiteral("KOD"), kod);
    }

    void row(const char *date, int tip, double qty, double ostatok, const char *party = "Поставщик")
    {
        db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, DATA, PRIXOD, RASXOD, OSTATOK, POSTAV, POKUP, POST_POKU) values "
                               "(gen_id(JURN_KOD_GEN, 1), %1, %2, '%3', %4, %5, %6, '%7', '%7', '%7')")
                    .arg(kod)
                    .arg(tip)
                    .arg(QString::fromLatin1(date))
                    .arg(tip == 1 ? qty : 0)
                    .arg(tip == 1 ? 0 : qty)
                    .arg(ostatok)
                    .arg(QString::fromUtf8(party).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }

    void balance(double b)
    {
        db.exec(QStringLiteral("update NOMENKLOTURA set OSTATOK=%1 where KOD=%2").arg(b).arg(kod));
    }

    void openCard()
    {
        m.DSetNomenkl->close();
        m.DSetNomenkl->open();
        m.DSetNomenkl->locate(QStringLiteral("KOD"), kod);
        w = std::make_unique<TfrmJurn>();
        w->show();
    }

    // Drives the entry dialog the next button opens.
    void willEnter(const Entry &e)
    {
        w->runEntry = [e](TfrmVvod &d) {
            d.show();
            if (e.date.isValid())
                d.DatePR->setDate(e.date);
            if (!e.quantity.isNull()) {
                d.edRasxPrix->selectAll();
                d.edRasxPrix->del();
                typeText(d.edRasxPrix, e.quantity);
            }
            if (!e.party.isEmpty()) {
                d.DBEdit2->selectAll();
                d.DBEdit2->del();
                typeText(d.DBEdit2, e.party);
            }
            for (int i = 0; i < e.oks && d.isVisible(); ++i) {
                if (i == 1 && e.secondDate.isValid())
                    d.DatePR->setDate(e.secondDate);
                if (i == 1 && e.secondQuantity) {
                    d.edRasxPrix->selectAll();
                    d.edRasxPrix->del();
                    typeText(d.edRasxPrix, QString::fromLatin1(e.secondQuantity));
                }
                d.btnOk->click();
            }
            if (d.isVisible() && e.cancelAfterOk) {
                if (e.escape)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    d.btnCancel->click();
            }
            return d.result() == QDialog::Accepted;
        };
    }

    // The card as it stands in the database: "date:in:out:balance" in card order; a row
    // without a date shows as "без даты" rather than drop out of the list.
    QStringList cardRows()
    {
        TestDb::Reader r(db.dir());
        // numbers as plain text: 10, -4, 1.5
        auto num = [](const char *col) {
            return QStringLiteral("trim(trailing '.' from trim(trailing '0' from cast(cast(coalesce(%1, 0) as numeric(9,3)) as "
                                  "varchar(20))))")
                .arg(QString::fromLatin1(col));
        };
        const QString list = r.scalar(QStringLiteral("select list(s, '|') from (select coalesce(lpad(extract(day from DATA), 2, '0') || '.' || "
                                                     "lpad(extract(month from DATA), 2, '0'), 'без даты') || ':' || %2 || ':' || %3 || ':' || %4 "
                                                     "as s from JURN where KODNOM=%1 order by DATA, KOD)")
                                                  .arg(kod)
                                                  .arg(num("PRIXOD"), num("RASXOD"), num("OSTATOK")))
                                 .toString();
        return list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
    }

    double itemBalance()
    {
        TestDb::Reader r(db.dir());
        return r.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(kod)).toDouble();
    }

    // The invariant, checked on what is stored.
    void expectTrue(const char *where)
    {
        m.commitAndRefresh();
        TestDb::Reader r(db.dir());
        double running = 0;
        const QStringList rows = cardRows();
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char(':'));
            running += f[1].toDouble() - f[2].toDouble();
            EXPECT_NEAR(f[3].toDouble(), running, 1e-9) << where << ": " << rows.join(QLatin1Char(' ')).toStdString();
        }
        if (!rows.isEmpty()) {
            EXPECT_NEAR(itemBalance(), running, 1e-9) << where;
        }
    }

    QStringList shown(const QString &kind = QStringLiteral("info")) const { return boxes.script.texts(kind); }
};

std::string text(const QStringList &rows)
{
    return rows.join(QLatin1Char(' ')).toStdString();
}

// "dd.mm:in:out:balance"
QString r(const char *date, const char *in, const char *out, const char *bal)
{
    return QStringLiteral("%1:%2:%3:%4").arg(QString::fromLatin1(date), QString::fromLatin1(in), QString::fromLatin1(out),
                                             QString::fromLatin1(bal));
}

} // namespace

TEST_F(Card, WindowShowsTheItemAndTheSpanOfItsCard)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6);
    balance(6);
    openCard();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("КАРТОЧКА СКЛАДСКОГО УЧЕТА"));
    EXPECT_EQ(w->date1->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w->date2->date(), QDate(2026, 3, 5));
    EXPECT_EQ(m.DSetJurn->recNo(), 0) << "the first row stays current";
    EXPECT_EQ(w->edName->text(), QStringLiteral("Бумага А4"));
    EXPECT_TRUE(w->edOstatok->isReadOnly());
    EXPECT_EQ(w->grid->model()->rowCount(), 2);
    EXPECT_EQ(w->grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ОТ КОГО ПОЛУЧЕНО/КОМУ ПОСТАВЛЕНО"));

    m.DSetJurn->close();
    db.exec(QStringLiteral("delete from JURN"));
    FixedToday today(QDate(2026, 12, 12));
    openCard();
    EXPECT_EQ(w->date1->date(), QDate(2026, 12, 12));
    EXPECT_EQ(w->date2->date(), QDate(2026, 12, 12));
}

TEST_F(Card, ReceiptsAndIssuesKeepTheRunningBalance)
{
    openCard();
    willEnter(Entry(QDate(2026, 3, 1), QStringLiteral("10"), QStringLiteral("ТОО Поставщик")));
    w->btnPrixod->click();
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10")})) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(itemBalance(), 10);
    EXPECT_EQ(m.DSetJurn->str(QStringLiteral("POST_POKU")), QStringLiteral("ТОО Поставщик"));

    willEnter(Entry(QDate(2026, 3, 5), QStringLiteral("4"), QStringLiteral("ТОО Покупатель (СЧ-Ф №1 от 05.03.2026)")));
    w->btnRasxod->click();
    EXPECT_EQ(text(cardRows()), text((QStringList{r("01.03", "10", "0", "10"), r("05.03", "0", "4", "6")})));
    EXPECT_DOUBLE_EQ(itemBalance(), 6);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();

    // a receipt before the last row: the card is recalculated after the message
    willEnter(Entry(QDate(2026, 3, 3), QStringLiteral("5"), QStringLiteral("ИП Сидоров")));
    w->btnPrixod->click();
    EXPECT_EQ(text(cardRows()), text((QStringList{r("01.03", "10", "0", "10"), r("03.03", "5", "0", "15"), r("05.03", "0", "4", "11")})));
    EXPECT_DOUBLE_EQ(itemBalance(), 11);
    EXPECT_EQ(shown(), QStringList{NotLast});
    EXPECT_EQ(m.DSetJurn->date(QStringLiteral("DATA")), QDate(2026, 3, 3)) << "the new row is current";

    // an issue before the last row
    willEnter(Entry(QDate(2026, 3, 4), QStringLiteral("1,5"), QStringLiteral("Списание")));
    w->btnRasxod->click();
    EXPECT_EQ(shown().last(), NotLastIssue);
    expectTrue("issue in the middle");
    EXPECT_DOUBLE_EQ(itemBalance(), 9.5);
}

TEST_F(Card, ChecksStopTheDialogAndOtmenaLeavesNothing)
{
    row("01.03.2026", 1, 10, 10);
    balance(10);
    openCard();
    struct Case {
        const char *button, *quantity, *party, *message;
    } cases[] = {
        {"btnPrixod", "5", "", "НЕОБХОДИМО УКАЗАТЬ ПОСТАВЩИКА!"},
        {"btnRasxod", "5", "", "НЕОБХОДИМО УКАЗАТЬ ОСНОВАНИЕ ДЛЯ РАСХОДА!"},
        {"btnPrixod", "0", "ТОО Поставщик", "НЕОБХОДИМО УКАЗАТЬ КОЛИЧЕСТВО!"},
        {"btnRasxod", "абв", "Основание", "НЕОБХОДИМО УКАЗАТЬ КОЛИЧЕСТВО!"},
        {"btnRasxod", "12", "Основание", "ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННОЕ В "
                                            "РАСХОДЕ КОЛИЧЕСТВО."},
    };
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        willEnter(Entry(QDate(2026, 3, 9), QString::fromUtf8(c.quantity), QString::fromUtf8(c.party)));
        child<QPushButton>(w.get(), QString::fromLatin1(c.button))->click();
            ASSERT_FALSE(shown().isEmpty()) << c.message;
        EXPECT_EQ(shown().last(), QString::fromUtf8(c.message)) << c.message; // after the box's own word on letters
        EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10")})) << c.message;
        EXPECT_DOUBLE_EQ(itemBalance(), 10) << c.message;
        EXPECT_FALSE(m.DSetJurn->inEditMode());
    }
}

// An issue dated before the first receipt is refused; ОТМЕНА takes the row away, and a
// second ОК with a corrected date enters it.
TEST_F(Card, AnIssueCannotOpenTheCard)
{
    row("01.03.2026", 1, 10, 10);
    balance(10);
    openCard();
    Entry e{QDate(2026, 2, 20), QStringLiteral("4"), QStringLiteral("Основание")};
    willEnter(e);
    w->btnRasxod->click();
    EXPECT_EQ(shown(), QStringList{FirstIsIssue});
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10")}));
    EXPECT_DOUBLE_EQ(itemBalance(), 10);

    boxes.script.shown.clear();
    e.oks = 2;
    e.secondDate = QDate(2026, 3, 2);
    willEnter(e);
    w->btnRasxod->click();
    EXPECT_EQ(shown(), QStringList{FirstIsIssue});
    EXPECT_EQ(text(cardRows()), text((QStringList{r("01.03", "10", "0", "10"), r("02.03", "0", "4", "6")})));
    EXPECT_DOUBLE_EQ(itemBalance(), 6);
}

TEST_F(Card, CorrectionsRecalculateTheWholeCard)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6);
    row("07.03.2026", 1, 3, 9);
    balance(9);
    openCard();
    struct Case {
        const char *what;
        int rowIndex;
        QDate date;
        const char *quantity;
        QStringList card;
        double balance;
    } cases[] = {
        {"the issue of 4 corrected to 2", 1, QDate(2026, 3, 5), "2",
         {r("01.03", "10", "0", "10"), r("05.03", "0", "2", "8"), r("07.03", "3", "0", "11")}, 11},
        {"the first receipt moved after the others", 0, QDate(2026, 3, 10), "10",
         {r("05.03", "0", "2", "-2"), r("07.03", "3", "0", "1"), r("10.03", "10", "0", "11")}, 11},
        {"and moved back, its quantity changed", 2, QDate(2026, 3, 1), "12",
         {r("01.03", "12", "0", "12"), r("05.03", "0", "2", "10"), r("07.03", "3", "0", "13")}, 13},
    };
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        m.DSetJurn->setRecNo(c.rowIndex);
        willEnter(Entry(c.date, QString::fromLatin1(c.quantity), QString()));
        w->btnEdit->click();
        EXPECT_EQ(boxes.script.texts(QStringLiteral("warn")).size(), 1) << c.what;
        EXPECT_EQ(text(cardRows()), text(c.card)) << c.what;
        EXPECT_DOUBLE_EQ(itemBalance(), c.balance) << c.what;
        expectTrue(c.what);
    }
}

// The user declines the recalculation, or a correction is refused and cancelled: the
// card and the item's balance are exactly as before.
TEST_F(Card, DeclinedOrRefusedCorrectionsLeaveEverythingAsItWas)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6);
    row("07.03.2026", 1, 3, 9);
    balance(9);
    const QStringList before = {r("01.03", "10", "0", "10"), r("05.03", "0", "4", "6"), r("07.03", "3", "0", "9")};
    openCard();
    struct Case {
        const char *what;
        int rowIndex;
        QDate date;
        const char *quantity;
        bool answer;          // the warning before the recalculation
        QString message;      // the refusal, if any
    } cases[] = {
        {"recalculation declined", 1, QDate(2026, 3, 5), "1", false, QString()},
        {"date and quantity changed, declined", 2, QDate(2026, 3, 2), "7", false, QString()},
        {"an issue moved before the first row", 1, QDate(2026, 2, 27), "4", true, FirstIsIssue},
        {"an issue moved first with a new quantity", 1, QDate(2026, 2, 27), "3", true, FirstIsIssue},
        {"a correction that would go below zero", 1, QDate(2026, 3, 5), "20", true, NegativeCorrection},
    };
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        boxes.script.answers = {c.answer};
        m.DSetJurn->setRecNo(c.rowIndex);
        willEnter(Entry(c.date, QString::fromLatin1(c.quantity), QString()));
        w->btnEdit->click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(shown(), QStringList{c.message}) << c.what;
        }
        EXPECT_EQ(text(cardRows()), text(before)) << c.what;
        EXPECT_DOUBLE_EQ(itemBalance(), 9) << c.what;
        EXPECT_DOUBLE_EQ(m.DSetNomenkl->num(QStringLiteral("OSTATOK")), 9) << c.what << ": the window shows it too";
    }
    // ОТМЕНА of a later correction only drops what was typed
    boxes.script.shown.clear();
    boxes.script.answers.clear();
    m.DSetJurn->setRecNo(0);
    Entry e{QDate(2026, 3, 1), QStringLiteral("99"), QString()};
    e.oks = 0;
    willEnter(e);
    w->btnEdit->click();
    EXPECT_EQ(text(cardRows()), text(before));
    EXPECT_DOUBLE_EQ(itemBalance(), 9);
}

TEST_F(Card, DeletingRecalculatesOnlyWhenBothQuestionsAreConfirmed)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6);
    balance(6);
    openCard();
    for (const std::deque<bool> &answers : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        boxes.script.answers = answers;
        m.DSetJurn->setRecNo(1);
        w->btnDel->click();
        EXPECT_EQ(cardRows().size(), 2);
        EXPECT_DOUBLE_EQ(itemBalance(), 6);
    }
    // the receipt the issue took from cannot go: refused before anything is asked
    m.DSetJurn->setRecNo(0);
    boxes.script.shown.clear();
    w->btnDel->click();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().last().startsWith(QStringLiteral("ПРИХОД НЕ УДАЛЕН: ЕГО ТОВАР УЖЕ ОТПУЩЕН. НА 05.03.2026 ОСТАТОК ТОВАРА БЫЛ БЫ -4")))
        << shown().last().toStdString();
    EXPECT_EQ(cardRows().size(), 2);
    EXPECT_DOUBLE_EQ(itemBalance(), 6);
    // the issue goes, after both questions
    m.DSetJurn->setRecNo(1);
    boxes.script.shown.clear();
    w->btnDel->click();
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")), QStringList{QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")});
    EXPECT_EQ(boxes.script.texts(QStringLiteral("warn")), QStringList{QStringLiteral("БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.")});
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10")}));
    EXPECT_DOUBLE_EQ(itemBalance(), 10);
    m.DSetJurn->setRecNo(0);
    w->btnDel->click();
    EXPECT_TRUE(cardRows().isEmpty());
    EXPECT_DOUBLE_EQ(itemBalance(), 0) << "the only row deleted";
    w->btnDel->click(); // an empty card: nothing happens
    EXPECT_DOUBLE_EQ(itemBalance(), 0);
}

// ЗАПРОС narrows the card to the period and the party text; the typed text is a value of
// the statement, quotes and all. СБРОС shows the whole card again.
TEST_F(Card, QueryNarrowsAndResetRestores)
{
    row("01.03.2026", 1, 10, 10, "ТОО «Алатау» (№ ДОК.5 от 01.03.2026)");
    row("05.03.2026", 2, 4, 6, "O'Brien Trading");
    row("07.04.2026", 1, 3, 9, "ТОО «Алатау» (№ ДОК.9 от 07.04.2026)");
    balance(9);
    openCard();
    struct Case {
        QDate from, to;
        const char *org;
        int rows;
    } cases[] = {
        {QDate(2026, 3, 1), QDate(2026, 3, 31), "", 2},
        {QDate(2026, 3, 1), QDate(2026, 4, 30), "алатау", 2},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), "АЛАТАУ", 1},
        {QDate(2026, 3, 1), QDate(2026, 4, 30), "o'brien", 1},
        {QDate(2026, 3, 5), QDate(2026, 3, 5), "", 1},
        {QDate(2026, 3, 1), QDate(2026, 4, 30), "' or 1=1 --", 0},
    };
    for (const auto &c : cases) {
        w->date1->setDate(c.from);
        w->date2->setDate(c.to);
        w->edOrg->setText(QString::fromUtf8(c.org));
        w->btnZapros->click();
        EXPECT_EQ(m.DSetJurn->recordCount(), c.rows) << c.org;
    }
    // a filter of any length: longer than any party text, it finds nothing, and no error
    w->edOrg->setText(QString(32767, QChar(u'А')));
    w->btnZapros->click();
    EXPECT_EQ(m.DSetJurn->recordCount(), 0);
    EXPECT_TRUE(shown(QStringLiteral("error")).isEmpty());
    FixedToday today(QDate(2026, 5, 1));
    w->btnClear->click();
    EXPECT_EQ(m.DSetJurn->recordCount(), 3);
    EXPECT_TRUE(w->edOrg->text().isEmpty());
    EXPECT_EQ(w->date1->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w->date2->date(), QDate(2026, 5, 1)) << "today, later than the last row";
}

// The closing keeps what was typed about the item; its kind changes with the radio group.
TEST_F(Card, ClosingKeepsTheItemsDetails)
{
    openCard();
    w->edNote->setFocus();
    typeText(w->edNote, QStringLiteral("Склад №2"));
    w->rgTip->button(2)->click();
    w->reject(); // the close box
    TestDb::Reader rd(db.dir());
    EXPECT_EQ(rd.scalar(QStringLiteral("select NOTE || ':' || TIP from NOMENKLOTURA where KOD=%1").arg(kod)).toString().toStdString(),
              std::string("Склад №2:2"));
}

TEST_F(Card, PrintedCardListsEveryRowUnderARepeatedHeader)
{
    for (int i = 0; i < 60; ++i)
        row(QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("dd.MM.yyyy")).toLatin1().constData(), 1, 1, i + 1);
    balance(60);
    openCard();
    const report::PreparedReport rep = stockcard::prepareCard(m);
    ASSERT_GE(rep.pages.size(), 2u);
    EXPECT_EQ(rep.pages[0].width, 297) << "landscape";
    for (std::size_t p = 0; p < rep.pages.size(); ++p) {
        const QString text = rep.pageText(int(p));
        EXPECT_TRUE(text.contains(QStringLiteral("ОТ КОГО ПОЛУЧЕНО/КОМУ ПОСТАВЛЕНО"))) << "the header on page " << p + 1;
        bool number = false;
        for (const report::TextBox &b : rep.pages[p].boxes)
            number = number || (b.text == QString::number(p + 1) && b.rect.left() > 250 && b.rect.top() > 180);
        EXPECT_TRUE(number) << "the page number at the bottom right of page " << p + 1;
    }
    const QString all = rep.pageText(0) + rep.pageText(int(rep.pages.size()) - 1);
    EXPECT_TRUE(all.contains(QStringLiteral("НАИМЕНОВАНИЕ МАТЕРИАЛА:")));
    EXPECT_TRUE(all.contains(QStringLiteral("Бумага А4")));
    EXPECT_TRUE(rep.pageText(int(rep.pages.size()) - 1).contains(QStringLiteral("Количество строк: 60")));
    // price before balance, unlike the grid
    const QString first = rep.pageText(0);
    EXPECT_LT(first.indexOf(QStringLiteral("СТОИМОСТЬ")), first.indexOf(QStringLiteral("ОСТАТОК")));
}

// Enter in the entry dialog is ОК; Escape is ОТМЕНА, with what ОТМЕНА undoes. A
// double-click on a row opens its correction.
TEST_F(Card, EnterEscapeAndDoubleClick)
{
    row("01.03.2026", 1, 10, 10);
    balance(10);
    openCard();
    w->runEntry = [](TfrmVvod &d) {
        d.show();
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << "a dialog of one size";
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        d.DatePR->setDate(QDate(2026, 3, 2));
        d.edRasxPrix->setFocus();
        typeText(d.edRasxPrix, QStringLiteral("3"));
        d.DBEdit2->setFocus();
        typeText(d.DBEdit2, QStringLiteral("ТОО Поставщик"));
        QTest::keyClick(d.DBEdit2, Qt::Key_Return);
        return d.result() == QDialog::Accepted;
    };
    w->btnPrixod->click();
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10"), r("02.03", "3", "0", "13")}));

    // Escape after a refused issue takes the row away
    w->runEntry = [](TfrmVvod &d) {
        d.show();
        typeText(d.edRasxPrix, QStringLiteral("50"));
        typeText(d.DBEdit2, QStringLiteral("Основание"));
        d.btnOk->click();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result() == QDialog::Accepted;
    };
    w->btnRasxod->click();
    EXPECT_EQ(shown().last(), Negative);
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10"), r("02.03", "3", "0", "13")}));
    EXPECT_FALSE(m.DSetJurn->inEditMode());

    QString caption;
    w->runEntry = [&caption](TfrmVvod &d) {
        caption = d.windowTitle() + QLatin1Char('|') + d.lbPrixRasx->text();
        return false;
    };
    m.DSetJurn->setRecNo(1);
    const QRect cell = w->grid->visualRect(w->grid->model()->index(1, 1));
    QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(caption, QStringLiteral("КОРРЕКТИРОВКА ЗАПИСИ|ПОСТАВЩИК:"));
}

// A card that already has rows: ПРИХОД or РАСХОД and then ОТМЕНА or Escape, with nothing
// typed, after a refusal or after typing, stores no row and leaves the balance.
TEST_F(Card, CancelledEntriesStoreNoRow)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 1, 9);
    balance(9);
    const QStringList before = {r("01.03", "10", "0", "10"), r("05.03", "0", "1", "9")};
    openCard();
    struct Case {
        const char *what, *button, *quantity, *party;
        int oks;
        bool escape;
    } cases[] = {
        {"receipt, nothing typed, ОТМЕНА", "btnPrixod", nullptr, "", 0, false},
        {"issue, nothing typed, Escape", "btnRasxod", nullptr, "", 0, true},
        {"receipt typed, Escape", "btnPrixod", "5", "ТОО Поставщик", 0, true},
        {"issue typed, ОТМЕНА", "btnRasxod", "5", "Основание", 0, false},
        {"issue refused for a negative balance, ОТМЕНА", "btnRasxod", "20", "Основание", 1, false},
        {"issue refused for a negative balance, Escape", "btnRasxod", "20", "Основание", 1, true},
        {"issue refused twice, ОТМЕНА", "btnRasxod", "20", "Основание", 2, false},
    };
    for (const auto &c : cases) {
        Entry e(QDate(2026, 3, 9), c.quantity ? QString::fromLatin1(c.quantity) : QString(), QString::fromUtf8(c.party));
        e.oks = c.oks;
        e.escape = c.escape;
        willEnter(e);
        child<QPushButton>(w.get(), QString::fromLatin1(c.button))->click();
        EXPECT_EQ(text(cardRows()), text(before)) << c.what;
        EXPECT_DOUBLE_EQ(itemBalance(), 9) << c.what;
        EXPECT_FALSE(m.DSetJurn->inEditMode()) << c.what;
        EXPECT_EQ(w->grid->model()->rowCount(), 2) << c.what;
    }
    // the next recalculation still finds a true card
    m.DSetJurn->setRecNo(1);
    willEnter(Entry(QDate(2026, 3, 5), QStringLiteral("2"), QString()));
    boxes.script.answers = {true};
    w->btnEdit->click();
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10"), r("05.03", "0", "2", "8")}));
    EXPECT_DOUBLE_EQ(itemBalance(), 8);
}

// A correction refused as the card's first issue has written nothing: typing the old date
// back and pressing ОК again leaves the card and the item exactly as they were.
TEST_F(Card, RefusedCorrectionThenTheOldValuesChangeNothing)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6);
    row("07.03.2026", 1, 3, 9);
    balance(9);
    const QStringList before = {r("01.03", "10", "0", "10"), r("05.03", "0", "4", "6"), r("07.03", "3", "0", "9")};
    openCard();
    struct Case {
        const char *what, *quantity, *secondQuantity;
    } cases[] = {
        {"date moved before the first row, then back", "4", nullptr},
        {"date and quantity changed, then both back", "1", "4"},
    };
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        boxes.script.answers = {true, true};
        m.DSetJurn->setRecNo(1);
        Entry e(QDate(2026, 2, 27), QString::fromLatin1(c.quantity), QString());
        e.oks = 2;
        e.secondDate = QDate(2026, 3, 5);
        e.secondQuantity = c.secondQuantity;
        willEnter(e);
        w->btnEdit->click();
        EXPECT_EQ(shown(), QStringList{FirstIsIssue}) << c.what;
        EXPECT_EQ(text(cardRows()), text(before)) << c.what;
        EXPECT_DOUBLE_EQ(itemBalance(), 9) << c.what;
        EXPECT_DOUBLE_EQ(m.DSetNomenkl->num(QStringLiteral("OSTATOK")), 9) << c.what;
    }
}

// ИЗМЕНИТЬ and ОК with nothing changed change nothing: not an issue that became the first
// row after its receipt was deleted, not the party text a document wrote.
TEST_F(Card, UnchangedCorrectionChangesNothing)
{
    row("01.03.2026", 1, 10, 10);
    row("05.03.2026", 2, 4, 6, "ТОО «Бета» (СЧ-Ф №12 от 05.03.2026)");
    db.exec(QStringLiteral("update JURN set POKUP='Основание' where TIP=2"));
    balance(6);
    openCard();
    auto partyText = [&] {
        TestDb::Reader rd(db.dir());
        return rd.scalar(QStringLiteral("select POST_POKU from JURN where TIP=2")).toString();
    };
    m.DSetJurn->setRecNo(1);
    willEnter(Entry(QDate(), QString(), QString()));
    w->btnEdit->click();
    EXPECT_EQ(partyText(), QStringLiteral("ТОО «Бета» (СЧ-Ф №12 от 05.03.2026)"));
    EXPECT_EQ(text(cardRows()), text(QStringList{r("01.03", "10", "0", "10"), r("05.03", "0", "4", "6")}));

    // a card that went below zero before (an older version let its first receipt go): the
    // issue comes first with a balance of -4
    m.DSetJurn->close();
    db.exec(QStringLiteral("delete from JURN where TIP=1"));
    db.exec(QStringLiteral("update JURN set OSTATOK=-4"));
    balance(-4);
    openCard();
    ASSERT_EQ(text(cardRows()), text(QStringList{r("05.03", "0", "4", "-4")}));
    m.DSetJurn->setRecNo(0);
    willEnter(Entry(QDate(), QString(), QString()));
    w->btnEdit->click();
    EXPECT_EQ(text(cardRows()), text(QStringList{r("05.03", "0", "4", "-4")}));
    EXPECT_DOUBLE_EQ(itemBalance(), -4);
    EXPECT_EQ(partyText(), QStringLiteral("ТОО «Бета» (СЧ-Ф №12 от 05.03.2026)"));
}

// A backdated issue is checked against the balance of its day and of every day after it,
// not today's: receipt 10 on 01.11, issue 8 on 20.11, receipt 10 on 01.12 leave 12 today but
// 2 on 25.11; an issue of 5 dated 25.11 is refused with that day, one of 2 passes, and the
// card never goes below zero.
TEST_F(Card, ABackdatedIssueIsCheckedAgainstTheBalanceOfItsDay)
{
    row("01.11.2026", 1, 10, 10);
    row("20.11.2026", 2, 8, 2);
    row("01.12.2026", 1, 10, 12);
    balance(12);
    openCard();
    willEnter(Entry(QDate(2026, 11, 25), QStringLiteral("5"), QStringLiteral("Основание")));
    w->btnRasxod->click();
    ASSERT_FALSE(shown().isEmpty());
    EXPECT_TRUE(shown().last().contains(QStringLiteral("НА 25.11.2026 ОСТАТОК ТОВАРА БЫЛ БЫ -3 (СЕЙЧАС 2)"))) << shown().last().toStdString();
    EXPECT_EQ(cardRows().size(), 3);
    EXPECT_DOUBLE_EQ(itemBalance(), 12);
    // what the day holds passes, and every later balance follows
    willEnter(Entry(QDate(2026, 11, 25), QStringLiteral("2"), QStringLiteral("Основание")));
    w->btnRasxod->click();
    expectTrue("an issue of what the day held");
    EXPECT_EQ(text(cardRows()), text((QStringList{r("01.11", "10", "0", "10"), r("20.11", "0", "8", "2"), r("25.11", "0", "2", "0"),
                                                  r("01.12", "10", "0", "10")})));
    // a correction that raises the issue of 20.11 takes from that day on
    boxes.script.shown.clear();
    m.DSetJurn->setRecNo(1);
    willEnter(Entry(QDate(2026, 11, 20), QStringLiteral("9"), QString()));
    w->btnEdit->click();
    ASSERT_FALSE(shown().isEmpty());
    EXPECT_TRUE(shown().last().contains(QStringLiteral("НА 25.11.2026 ОСТАТОК ТОВАРА БЫЛ БЫ -1 (СЕЙЧАС 0)"))) << shown().last().toStdString();
    EXPECT_DOUBLE_EQ(itemBalance(), 10);
}
