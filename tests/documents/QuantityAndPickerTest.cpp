// The quantity dialog (issue from and receipt onto the stock) and the document picker.

#include "stock/TfrmKolvo.h"
#include "documents/TfrmSpisok.h"
#include "platform/Clock.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include "platform/DateBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each case has one stock item Бумага priced 100 with 5 on hand, and a deal line for it. The deal
// carries invoice-facture 12 of 05.12.2026, and expense document 458 has a line for Бумага priced
// 80.
class Quantity : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void SetUp() override
    {
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, CENA, OSTATOK) values (gen_id(NOMENKLOTURA_KOD_GEN, 1), 0, 'Бумага', 100, 5)"));
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCHF, DATASCHF) values (gen_id(DOCS_KOD_GEN, 1), 0, 'ТОО Покупатель', 12, '05.12.2026')"));
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, TIP, NAME, CENASHT) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 1, 0, 'Бумага', 100)"));
        db.exec(QStringLiteral("insert into RASX (KOD, NAMEORG, NUMDOC, DATA) values (gen_id(RASX_KOD_GEN, 1), 'АО Поставщик', '458', '01.11.2026')"));
        db.exec(QStringLiteral("insert into DETRASX (KOD, KODRASX, NUM, NAME, CENA) values (gen_id(DETRASX_KOD_GEN, 1), 1, 1, 'Бумага', 80)"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS"));
        m.commitAndRefresh();
        // The expense datasets are opened for the receipt case, whose price and supplier come from
        // them.
        m.DSetRasx->open();
        m.DSetDetRasx->open();
    }

    // NomenklMode is set before the dialog is built; the cases use 1 to issue from the stock and 4
    // to receive an expense line. The quantity field is focused and fully selected, so the typed
    // text replaces whatever the dialog put there.
    std::unique_ptr<TfrmKolvo> dialog(int mode, const QString &quantity)
    {
        m.NomenklMode = mode;
        auto d = std::make_unique<TfrmKolvo>();
        d->show();
        d->edKolvo->setFocus();
        d->edKolvo->selectAll();
        typeText(d->edKolvo, quantity);
        return d;
    }
    void TearDown() override { m.NomenklMode = 0; }
};

} // namespace

// Issuing 3 of 5 leaves 2. The stock item, the deal line (KOLVO 3, SPISAN 1) and one JURN issue
// row (TIP 2, RASXOD 3, OSTATOK 2, CENA 100) must all agree.
TEST_F(Quantity, EnterIssuesTheGoodsFromTheStock)
{
    auto d = dialog(1, QStringLiteral("3"));
    EXPECT_EQ(d->btnOk->text(), QStringLiteral("ОТГРУЗКА СО СКЛАДА"));
    // one size, and it ends only through its buttons: no button in its title bar at all
    for (const Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(d->windowFlags().testFlag(hint)) << hint;
    EXPECT_TRUE(d->label1->text().startsWith(QStringLiteral("НАЖМИТЕ \"ПРОСТО ДОКУМЕНТЫ\" ЕСЛИ ТОВАР ЕЩЕ НЕ БЫЛ ОТГРУЖЕН")));
    QTest::keyClick(d->edKolvo, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select KOLVO from DETAILDOCS")).toDouble(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select SPISAN from DETAILDOCS")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select TIP from JURN")).toInt(), 2);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select RASXOD from JURN")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from JURN")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select CENA from JURN")).toDouble(), 100);
    // The buyer text is built from the deal as "NAMEORG (СЧ-Ф №NUMSCHF от DATASCHF)". The JURN row
    // is dated by DATASCHF, and its KODDOCS stays NULL.
    EXPECT_EQ(db.scalar(QStringLiteral("select POKUP from JURN")).toString(), QStringLiteral("ТОО Покупатель (СЧ-Ф №12 от 05.12.2026)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select POST_POKU from JURN")).toString(), QStringLiteral("ТОО Покупатель (СЧ-Ф №12 от 05.12.2026)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select DATA from JURN")).toDateTime().date(), QDate(2026, 12, 5));
    EXPECT_EQ(db.scalar(QStringLiteral("select KODNOM from JURN")).toInt(), 1);
    EXPECT_TRUE(db.scalar(QStringLiteral("select KODDOCS from JURN")).isNull());
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).last(),
              QStringLiteral("ЗАПИСЬ О РАСХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: 2"));
}

// Escape rejects the dialog, yet the typed 4 still reaches the deal line; only the stock movement
// and the SPISAN mark are skipped.
TEST_F(Quantity, EscapeKeepsTheQuantityAndMovesNothing)
{
    auto d = dialog(1, QStringLiteral("4"));
    QTest::keyClick(d->edKolvo, Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select KOLVO from DETAILDOCS")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA")).toDouble(), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from JURN")).toInt(), 0);
    EXPECT_FALSE(db.scalar(QStringLiteral("select SPISAN from DETAILDOCS")).toInt() == 1);
}

// Asking for 7 of 5 triggers a question. The first "no" keeps the dialog open with nothing moved;
// the next click, answered "yes", issues anyway, so the stock falls to 5-7 = -2.
TEST_F(Quantity, MoreThanTheStockAsksFirst)
{
    {
        auto d = dialog(1, QStringLiteral("7"));
        boxes.script.answers = {false};
        d->btnOkClick();
        EXPECT_TRUE(d->isVisible()) << "the dialog stays for another try";
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA")).toDouble(), 5);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from JURN")).toInt(), 0);
        EXPECT_NE(db.scalar(QStringLiteral("select SPISAN from DETAILDOCS")).toInt(), 1);
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).last().startsWith(QStringLiteral("КОЛИЧЕСТВО ПРЕВЫШАЕТ ОСТАТОК")));
        boxes.script.answers = {true};
        d->btnOkClick();
    }
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA")).toDouble(), -2);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from JURN")).toDouble(), -2);
    EXPECT_EQ(db.scalar(QStringLiteral("select SPISAN from DETAILDOCS")).toInt(), 1);
}

// Receiving 10 of the expense line priced 80 raises the stock to 5+10 = 15 and writes a JURN
// receipt of TIP 1. The supplier reads "NAMEORG (№ ДОК.NUMDOC от DATA)", and the expense line's
// SUMMA becomes 10*80 = 800 without an OPRIXOD mark. No confirmation is asked.
TEST_F(Quantity, ReceiptOfAnExpenseLineAsksNothing)
{
    auto d = dialog(4, QStringLiteral("10"));
    EXPECT_TRUE(d->receipt());
    EXPECT_EQ(d->btnCancel->text(), QStringLiteral("БЕЗ ОФОРМЛЕНИЯ"));
    d->btnOkClick();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty());
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA")).toDouble(), 15);
    EXPECT_EQ(db.scalar(QStringLiteral("select TIP from JURN")).toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select PRIXOD from JURN")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select CENA from JURN")).toDouble(), 80);
    EXPECT_EQ(db.scalar(QStringLiteral("select POSTAV from JURN")).toString(), QStringLiteral("АО Поставщик (№ ДОК.458 от 01.11.2026)"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMMA from DETRASX")).toDouble(), 800);
    EXPECT_TRUE(db.scalar(QStringLiteral("select OPRIXOD from DETRASX")).toInt() != 1) << "the expense line gets no mark";
}

namespace {

// There are five deals: three current in 2026 (Альфа, Бета without an invoice-facture, 'Кавычка'),
// one current in 2025 (Альфа плюс) and one archived. Today is fixed at 14.05.2026, so the date
// defaults are predictable.
class Picker : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 5, 14)};

    void SetUp() override
    {
        // numschf and dataschf go into the SQL unquoted, so callers pass a quoted date or NULL.
        // Apostrophes in the name are doubled for the SQL literal.
        auto deal = [&](const char *name, const char *date, int archived, const char *numschf, const char *dataschf) {
            db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, NUMSCHF, DATASCHF) values "
                                   "(gen_id(DOCS_KOD_GEN, 1), %1, '%2', '%3', %4, %5)")
                        .arg(archived)
                        .arg(QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''")))
                        .arg(QString::fromUtf8(date))
                        .arg(QString::fromUtf8(numschf))
                        .arg(QString::fromUtf8(dataschf)));
        };
        deal("ТОО Альфа", "10.02.2026", 0, "3", "'11.02.2026'");
        deal("ТОО Альфа плюс", "20.03.2025", 0, "4", "'21.03.2025'");
        deal("ТОО Бета", "15.04.2026", 0, "NULL", "NULL");
        deal("ТОО Альфа архив", "01.03.2026", 1, "5", "'02.03.2026'");
        deal("ТОО 'Кавычка'", "01.04.2026", 0, "6", "'01.04.2026'");
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME) values (1, 0, 'Бумага')"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS"));
        m.commitAndRefresh();
        // The picker writes the chosen deal into this row's POKUP.
        m.DSetJurn->append(); // the stock card row being entered
        m.DSetJurn->setValue(QStringLiteral("TIP"), 2);
    }

    QStringList names()
    {
        QStringList out;
        for (m.DSetDocs->first(); !m.DSetDocs->eof(); m.DSetDocs->next())
            out << m.DSetDocs->str(QStringLiteral("NAMEORG"));
        out.sort();
        return out;
    }
};

} // namespace

// Period, dates and organisation narrow the list to ТОО Альфа: Альфа плюс is dated 2025 and Альфа
// архив is archived. Only columns 0 and 8 of the 21 stay visible.
TEST_F(Picker, TakesOverTheRegistersFilterAndColumns)
{
    RegisterState state;
    state.period = 2;
    state.type = 0;
    state.date1 = QDate(2026, 1, 1);
    state.date2 = QDate(2026, 12, 31);
    state.org = QStringLiteral("Альфа");
    state.shownColumns.assign(21, false);
    state.shownColumns[0] = state.shownColumns[8] = true;
    TfrmSpisok w(state);
    w.show();
    EXPECT_EQ(names(), QStringList{QStringLiteral("ТОО Альфа")}) << "current, dated this year, named";
    EXPECT_FALSE(w.dbgrSchets->isColumnHidden(8));
    EXPECT_TRUE(w.dbgrSchets->isColumnHidden(9));
    EXPECT_EQ(w.dbgrSchets->columnWidth(8), 200) << "the saved width of the column";
    w.btnCloseClick();
    // Closing takes the current deal and writes it as "NAMEORG (СЧ-Ф №NUMSCHF от DATASCHF)".
    EXPECT_EQ(m.DSetJurn->str(QStringLiteral("POKUP")), QStringLiteral("ТОО Альфа (СЧ-Ф №3 от 11.02.2026)"));
}

TEST_F(Picker, DealWithoutInvoiceFactureAndAnEmptyList)
{
    RegisterState state;
    state.period = 3;
    state.date1 = QDate(2026, 1, 1);
    state.date2 = QDate(2026, 12, 31);
    state.org = QStringLiteral("Бета");
    TfrmSpisok w(state);
    w.show();
    w.btnCloseClick();
    // The NULL invoice-facture fields leave their places in the text empty.
    EXPECT_EQ(m.DSetJurn->str(QStringLiteral("POKUP")), QStringLiteral("ТОО Бета (СЧ-Ф № от )"));

    TfrmSpisok empty(state);
    empty.show();
    empty.edOrg->setText(QStringLiteral("нет такой"));
    // With no matching deal the picker still closes and writes the text with every part empty.
    empty.btnZaprosClick();
    empty.btnCloseClick();
    EXPECT_EQ(m.DSetJurn->str(QStringLiteral("POKUP")), QStringLiteral(" (СЧ-Ф № от )"));
}

TEST_F(Picker, ResetAndAQuoteInTheOrganisation)
{
    RegisterState state;
    state.period = 0;
    state.date1 = QDate(2026, 5, 1);
    state.date2 = QDate(2026, 5, 31);
    TfrmSpisok w(state);
    w.show();
    // Clearing sets the range from the earliest current DATASCH, 20.03.2025, to today. Today is
    // used because the latest current invoice-facture date, 01.04.2026, lies before 14.05.2026.
    // All four current deals are listed.
    w.btnClearClick();
    EXPECT_EQ(w.date1->date(), QDate(2025, 3, 20));
    EXPECT_EQ(w.date2->date(), QDate(2026, 5, 14)) << "the last invoice date lies in the past";
    EXPECT_EQ(names().size(), 4);
    // The leading apostrophe must reach the query as a literal: no error box appears and only ТОО
    // 'Кавычка' matches.
    w.edOrg->setText(QStringLiteral("'Кав"));
    w.btnZaprosClick();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("ТОО 'Кавычка'")});
}
