// Payments through the windows: a bank statement reviewed and applied, the debtors list,
// a deal's payments in its window, the payment order saved for the bank.

#include "data/BankExchange.h"
#include "data/Debtors.h"
#include "data/Overview.h"
#include "data/Format.h"
#include "data/Payments.h"
#include "documents/TfrmDolg.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmPlatezhi.h"
#include "documents/TfrmSchet.h"
#include "documents/TfrmVypiska.h"
#include "platform/DbGrid.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "report/PreviewWindow.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

const QString FirmAccount = QStringLiteral("KZ12 3456 7890 1234 5678");

// money as the screens show it, thousands apart by a space that never breaks
QString money(const char *text)
{
    static const QRegularExpression thousands(QStringLiteral("(?<=\\d) (?=\\d)"));
    return QString::fromUtf8(text).replace(thousands, QString(QChar(0x00A0)));
}

class PaymentWindows : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 4, 20)};
    TestDir files;

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set IIK = '%1', BINIIN = '850101300123', NAMEORG = 'ИП Сейткали'").arg(FirmAccount));
        deal(1, "ТОО Ромашка", "111111111111", 12, "05.03.2026", 120000);
        deal(2, "ИП Береке", "222222222222", 14, "11.03.2026", 30000);
        deal(3, "ИП Береке", "222222222222", 15, "12.03.2026", 30000);
        m.commitAndRefresh();
    }

    void deal(int kod, const char *org, const char *bin, int numsch, const char *date, double total)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, NUMSCH, DATASCH, STREALIZSUM, TIPOPL) "
                               "values (%1, 0, '%2', '%3', %4, '%5', %6, 1)")
                    .arg(kod)
                    .arg(QString::fromUtf8(org), QString::fromLatin1(bin))
                    .arg(numsch)
                    .arg(QString::fromLatin1(date))
                    .arg(total));
    }

    QString statementFile(const QString &name = QStringLiteral("vypiska.txt"))
    {
        const QString text = QStringLiteral(
            "1CClientBankExchange\r\nКодировка=Windows\r\n"
            "СекцияДокумент=Платежное поручение\r\nНомер=45\r\nДата=16.03.2026\r\nСумма=100000.00\r\n"
            "ПлательщикНаименование=ТОО Ромашка\r\nПлательщикБИН_ИИН=111111111111\r\nПолучательИИК=%1\r\n"
            "НазначениеПлатежа=Оплата по счету №12 от 05.03.2026\r\nКонецДокумента\r\n"
            "СекцияДокумент=Платежное поручение\r\nНомер=46\r\nДата=17.03.2026\r\nСумма=30000.00\r\n"
            "ПлательщикНаименование=ИП Береке\r\nПлательщикБИН_ИИН=222222222222\r\nПолучательИИК=%1\r\n"
            "НазначениеПлатежа=Оплата за услуги\r\nКонецДокумента\r\n"
            "СекцияДокумент=Платежное поручение\r\nНомер=7\r\nДата=18.03.2026\r\nСумма=5000.00\r\n"
            "ПлательщикИИК=%1\r\nПолучательНаименование=ТОО Поставщик\r\nПолучательИИК=KZ77\r\n"
            "НазначениеПлатежа=За товар\r\nКонецДокумента\r\nКонецФайла\r\n")
                                 .arg(FirmAccount);
        return files.write(name, text.toUtf8());
    }

    QVariant stored(const QString &sql)
    {
        TestDb::Reader other(db.dir());
        return other.scalar(sql);
    }
};

} // namespace

// The user reviews the statement, gives the payment the program could not place a deal,
// and applies; Escape the first time leaves nothing behind.
TEST_F(PaymentWindows, AStatementIsReviewedThenAppliedWhole)
{
    TfrmMain w;
    w.show();
    const QString file = statementFile();

    boxes.script.fileNames = {file};
    int shown = 0;
    w.showStatement = [&](TfrmVypiska &v) {
        ++shown;
        v.show();
        QTest::keyClick(&v, Qt::Key_Escape);
    };
    w.btnVypiska->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), 1);

    boxes.script.fileNames = {file};
    w.showStatement = [&](TfrmVypiska &v) {
        v.show();
        ASSERT_EQ(v.grid->rowCount(), 3);
        EXPECT_TRUE(v.grid->item(0, TfrmVypiska::ColHow)->text().startsWith(money("ПО НОМЕРУ СЧЕТА, ОСТАТОК 20 000,00")))
            << v.grid->item(0, TfrmVypiska::ColHow)->text().toStdString();
        EXPECT_EQ(v.grid->item(1, TfrmVypiska::ColHow)->text(), QStringLiteral("СДЕЛКА НЕ НАЙДЕНА")) << "two deals of 30 000: the amount cannot tell";
        EXPECT_EQ(v.grid->item(2, TfrmVypiska::ColHow)->text(), QStringLiteral("РАСХОД, ПРОПУЩЕН"));
        // the payer's own deals are offered first; the user takes the later invoice
        v.grid->selectRow(1);
        v.chooseDeal = [](const std::vector<payments::Deal> &deals) {
            EXPECT_EQ(deals.front().bin, QStringLiteral("222222222222"));
            for (size_t i = 0; i < deals.size(); ++i)
                if (deals[i].kod == 3)
                    return int(i);
            return -1;
        };
        v.btnDeal->click();
        EXPECT_TRUE(v.grid->item(1, TfrmVypiska::ColDeal)->text().startsWith(QStringLiteral("Счет № 15"))) << v.grid->item(1, TfrmVypiska::ColDeal)->text().toStdString();
        EXPECT_TRUE(v.lblSummary->text().contains(money("БУДЕТ ПРИМЕНЕНО: 2 НА СУММУ 130 000,00")));
        // a skipped row cannot be given a deal
        v.grid->selectRow(2);
        v.btnDeal->click();
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().contains(QStringLiteral("НЕ ПОСТУПИЛ НА СЧЕТ ФИРМЫ")));
        v.btnApply->click();
    };
    w.btnVypiska->click();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).contains(QStringLiteral("ЗАПИСАНО ПЛАТЕЖЕЙ: 2.")));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), 2);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select SUMOPL from DOCS where KOD = 1")).toDouble(), 100000);
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 3")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 2")).toInt(), 1);
    // the register shows the new marks at once
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 3));
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("TIPOPL")), 3);

    // the same statement again: every row was loaded before, nothing to apply
    boxes.script.fileNames = {file};
    w.showStatement = [&](TfrmVypiska &v) {
        EXPECT_EQ(v.grid->item(0, TfrmVypiska::ColHow)->text(), QStringLiteral("УЖЕ ЗАГРУЖЕН"));
        EXPECT_EQ(v.grid->item(1, TfrmVypiska::ColHow)->text(), QStringLiteral("УЖЕ ЗАГРУЖЕН"));
        EXPECT_FALSE(v.btnApply->isEnabled());
        v.reject();
    };
    w.btnVypiska->click();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 2);
}

TEST_F(PaymentWindows, ADamagedStatementIsToldAndNothingIsShownOrStored)
{
    TfrmMain w;
    boxes.script.fileNames = {files.write(QStringLiteral("cut.txt"),
                                          QByteArray("1CClientBankExchange\r\nСекцияДокумент=Платежное поручение\r\nНомер=1\r\n"))};
    bool shown = false;
    w.showStatement = [&](TfrmVypiska &) { shown = true; };
    w.btnVypiska->click();
    EXPECT_FALSE(shown);
    const QStringList errors = boxes.script.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("ВЫПИСКА «cut.txt» НЕ ПРОЧИТАНА: ФАЙЛ ОБОРВАН ПОСЛЕ СТРОКИ 3")))
        << errors[0].toStdString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
}

// The debtors list with subtotals; a double click opens the deal in the deal window.
TEST_F(PaymentWindows, DebtorsListOpensTheDealOfARow)
{
    db.exec(QStringLiteral("update DOCS set SUMOPL = 100000, TIPOPL = 2 where KOD = 1"));
    m.commitAndRefresh();
    TfrmMain w;
    int openedMode = -1, openedDeal = 0;
    w.openEditor = [&](int mode) {
        openedMode = mode;
        openedDeal = m.DSetDocs->integer(QStringLiteral("KOD"));
        return false;
    };
    w.showDebtors = [&](TfrmDolg &d) {
        const auto cell = [&d](int row, int column) { return d.grid->model()->index(row, column).data().toString(); };
        // by payer: ИП Береке's two deals and their subtotal, then ТОО Ромашка's
        ASSERT_EQ(d.grid->model()->rowCount(), 5);
        EXPECT_EQ(cell(0, 2), QStringLiteral("Счет № 14 от 11.03.2026"));
        EXPECT_EQ(cell(2, 0), QStringLiteral("ИТОГО: ИП Береке"));
        EXPECT_TRUE(d.grid->model()->index(2, 0).data(Qt::FontRole).value<QFont>().bold()) << "a subtotal in bold";
        EXPECT_EQ(cell(2, 6), money("60 000,00"));
        EXPECT_EQ(cell(3, 6), money("20 000,00"));
        EXPECT_EQ(cell(3, 7), QStringLiteral("46")) << "days since 05.03.2026";
        EXPECT_EQ(cell(3, 9), money("20 000,00")) << "31–60 days";
        EXPECT_TRUE(d.lblTotal->text().startsWith(money("ВСЕГО НЕ ОПЛАЧЕНО: 80 000,00")));
        // a subtotal opens nothing; a deal's row opens that deal
        d.gridDblClick(2);
        EXPECT_EQ(openedMode, -1);
        d.gridDblClick(3);
    };
    w.btnDolg->click();
    EXPECT_EQ(openedMode, 2);
    EXPECT_EQ(openedDeal, 1);
}

// Payments of a deal are listed in its window; one loaded by mistake is removed there,
// and the deal's paid sum and mark are worked out again: kept by ОК, and taken back with
// the rest of the window's work by ОТМЕНА.
TEST_F(PaymentWindows, APaymentRemovedInTheDealWindowLeavesTheDealRight)
{
    const QString file = statementFile();
    for (const bool ok : {true, false}) {
        // ОК works the total out from the lines, which this deal has none of
        db.exec(QStringLiteral("update DOCS set STREALIZSUM = 120000 where KOD = 1"));
        payments::Statement st(m.transaction(), bank::read(file));
        EXPECT_EQ(st.apply(), 1);
        m.commitAndRefresh();
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1));
        m.SchetMode = 2;
        TfrmSchet editor;
        editor.show();
        EXPECT_EQ(editor.lblOplata->text(),
                  money("СУММА 120 000,00, ОПЛАЧЕНО 100 000,00\nОСТАТОК 20 000,00, ПОСЛЕДНИЙ ПЛАТЕЖ 16.03.2026"));
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<TfrmPlatezhi *>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->grid->rowCount(), 1);
            EXPECT_EQ(list->grid->item(0, 3)->text(), money("100 000,00"));
            list->btnDel->click();
            EXPECT_EQ(list->grid->rowCount(), 0);
            list->btnClose->click();
        });
        editor.btnPlatezhi->click();
        EXPECT_EQ(editor.lblOplata->text(), money("СУММА 120 000,00, ОПЛАЧЕНО 0,00\nОСТАТОК 120 000,00"));
        (ok ? editor.btnOk : editor.btnCancel)->click();
        if (ok)
            m.DSetDocs->post();
        else
            m.DSetDocs->cancel();
        m.SchetMode = 0;
        m.commitAndRefresh();
        EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS where KODDOCS = 1")).toInt(), ok ? 0 : 1) << ok;
        EXPECT_EQ(stored(QStringLiteral("select SUMOPL from DOCS where KOD = 1")), ok ? QVariant() : QVariant(100000.0)) << ok;
        EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), ok ? 1 : 2) << ok;
        db.exec(QStringLiteral("delete from PAYMENTS"));
        m.commitAndRefresh();
    }
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).first().startsWith(QStringLiteral("УДАЛИТЬ ПЛАТЕЖ № 45 ОТ 16.03.2026")));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty()) << boxes.script.texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
}

// "В БАНК" saves the payment order as the bank takes it, or names what it lacks.
TEST_F(PaymentWindows, PaymentOrderGoesToTheBankOrNamesWhatItLacks)
{
    // numbers whose check digits the bank verifies
    db.exec(QStringLiteral("update REKVIZITY set IIK = 'KZ86601A861001725631', BINIIN = '180440012349'"));
    db.exec(QStringLiteral("update DOCS set NUMPLAT = 5, DATAPLAT = '19.04.2026', IIK = 'KZ89 6010 1110 0007 7788', KNP = '710', "
                           "BINIIN = '990240004569', NAZNPLAT = 'Оплата по счету 14', STNDS = 12 where KOD = 2"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STREALIZ, TIP) values "
                           "(gen_id(DETAILDOCS_KOD_GEN, 1), 2, 1, 'Услуга', 1, 1120, 1120, 0)"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STREALIZ, TIP) values "
                           "(gen_id(DETAILDOCS_KOD_GEN, 1), 3, 1, 'Услуга', 1, 1120, 1120, 0)"));
    m.commitAndRefresh();
    TfrmMain w;
    const QString out = files.file(QStringLiteral("pp5.txt"));
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 2));
    boxes.script.fileNames = {out};
    w.btnPlatBank->click();
    ASSERT_TRUE(QFileInfo::exists(out)) << boxes.script.texts(QStringLiteral("error")).join(QLatin1Char('\n')).toStdString();
    const bank::File f = bank::read(out);
    ASSERT_EQ(f.documents.size(), 1u);
    const bank::Document &o = f.documents[0];
    EXPECT_EQ(o.number, QStringLiteral("5"));
    EXPECT_EQ(o.date, QDate(2026, 4, 19));
    EXPECT_DOUBLE_EQ(o.amount, 1120);
    EXPECT_EQ(o.payerBin, QStringLiteral("180440012349"));
    EXPECT_EQ(o.payerAccount, QStringLiteral("KZ86601A861001725631"));
    EXPECT_EQ(o.receiverName, QStringLiteral("ИП Береке"));
    EXPECT_EQ(o.receiverBin, QStringLiteral("990240004569"));
    EXPECT_EQ(o.receiverAccount, QStringLiteral("KZ896010111000077788"));
    EXPECT_EQ(o.knp, QStringLiteral("710"));
    EXPECT_EQ(o.purpose, QStringLiteral("Оплата по счету 14. В т.ч. НДС(12%) - 120"));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().contains(QStringLiteral("ЗАГРУЗИТЕ ЕГО В КЛИЕНТ-БАНК")));

    // deal 3 has no account, no КНП: nothing is written
    const QString none = files.file(QStringLiteral("pp-none.txt"));
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 3));
    boxes.script.fileNames = {none};
    w.btnPlatBank->click();
    EXPECT_FALSE(QFileInfo::exists(none));
    ASSERT_FALSE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    for (const QString &says : {QStringLiteral("НЕ ЗАПОЛНЕН ИИК ПОЛУЧАТЕЛЯ"), QStringLiteral("НЕ ЗАПОЛНЕН КНП")})
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).last().contains(says))
            << boxes.script.texts(QStringLiteral("error")).last().toStdString();
}

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every cell a model paints in a colour of its own names its text colour too, and one that can
// be read on it; returns how many such cells there were.
int checkColouredCells(const QAbstractItemModel *model, const char *what)
{
    int coloured = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            const QVariant back = i.data(Qt::BackgroundRole);
            if (!back.isValid())
                continue;
            ++coloured;
            const QVariant fore = i.data(Qt::ForegroundRole);
            EXPECT_TRUE(fore.isValid()) << what << " row " << r << " column " << c << ": no text colour with its background";
            const QColor bg = back.canConvert<QBrush>() ? back.value<QBrush>().color() : back.value<QColor>();
            const QColor fg = fore.canConvert<QBrush>() ? fore.value<QBrush>().color() : fore.value<QColor>();
            EXPECT_GE(contrast(fg, bg), 4.5) << what << " row " << r << " column " << c;
        }
    return coloured;
}

// A dark desktop theme: light text on dark ground, unless a cell says otherwise.
struct DarkPalette {
    QPalette before = QApplication::palette();
    DarkPalette()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(50, 50, 50));
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(before); }
};

} // namespace

// Under a dark theme the payment marks of the register, the debtors' subtotals and the rows
// of a statement keep their text readable.
TEST_F(PaymentWindows, ColouredCellsStayReadableUnderADarkTheme)
{
    DarkPalette dark;
    db.exec(QStringLiteral("update DOCS set TIPOPL = 2, SUMOPL = 10000 where KOD = 2"));
    db.exec(QStringLiteral("update DOCS set TIPOPL = 3, SUMOPL = 30000 where KOD = 3"));
    db.exec(QStringLiteral("update DOCS set TIPOPL = 1 where KOD = 1"));
    m.commitAndRefresh();
    TfrmMain w;
    w.show();
    m.commitAndRefresh();
    EXPECT_GE(checkColouredCells(w.dbgrSchets->model(), "register"), 3);

    w.showDebtors = [&](TfrmDolg &d) { EXPECT_GE(checkColouredCells(d.grid->model(), "debtors"), 1); };
    w.btnDolg->click();

    boxes.script.fileNames = {statementFile()};
    w.showStatement = [&](TfrmVypiska &v) { EXPECT_EQ(checkColouredCells(v.grid->model(), "statement"), 3 * v.grid->columnCount()); };
    w.btnVypiska->click();
}

// ОТМЕНА while the payments are written stores none of them and leaves the window open;
// ПРИМЕНИТЬ then stores them all.
TEST_F(PaymentWindows, StoppingTheWritingOfAStatementStoresNothing)
{
    TfrmMain w;
    w.show();
    boxes.script.fileNames = {statementFile()};
    bool stayed = false;
    w.showStatement = [&](TfrmVypiska &v) {
        v.show();
        v.stopApplying = [](int) { return true; };
        v.btnApply->click();
        stayed = v.isVisible() && v.result() != QDialog::Accepted;
        EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
        EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), 1);
        v.stopApplying = [](int) { return false; };
        v.btnApply->click();
    };
    w.btnVypiska->click();
    EXPECT_TRUE(stayed) << "the window stays after ОТМЕНА";
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).contains(QStringLiteral("ЗАПИСЬ ПЛАТЕЖЕЙ ОСТАНОВЛЕНА: НИЧЕГО НЕ ЗАПИСАНО.")));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select SUMOPL from DOCS where KOD = 1")).toDouble(), 100000);
}

// ДОЛЖНИКИ: a date typed into НА ДАТУ and ended with Enter shows that day's debtors at once.
TEST_F(PaymentWindows, ADateTypedIntoTheDebtorsWindowShowsItsDay)
{
    TfrmMain w;
    w.showDebtors = [&](TfrmDolg &d) {
        d.show();
        EXPECT_GT(d.grid->model()->rowCount(), 0) << "today's debtors";
        QLineEdit *edit = d.dateOn->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("01.03.2026"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(d.dateOn->date(), QDate(2026, 3, 1));
        EXPECT_EQ(d.grid->model()->rowCount(), 0) << "no invoice was out on 01.03.2026";
        EXPECT_EQ(d.lblTotal->text(), QStringLiteral("НЕТ ДОЛЖНИКОВ"));
        EXPECT_TRUE(d.isVisible()) << "Enter shows, and neither prints nor closes";
        d.reject();
    };
    int previews = 0;
    report::setPreviewHook([&](const report::PreparedReport &) { ++previews; });
    w.btnDolg->click();
    report::setPreviewHook({});
    EXPECT_EQ(previews, 0);
}

// The disk refuses the commit of a statement: told, the window stays; ПРИМЕНИТЬ again once
// there is room stores nothing twice and tells what was stored.
TEST_F(PaymentWindows, ApplyingAgainAfterAFullDiskTellsWhatWasStored)
{
    db.exec(QStringLiteral("create table FULLDISK (X integer)"));
    db.exec(QStringLiteral("create exception E_DISK_FULL 'I/O error during \"write\" operation for file \"KVORA1.5.GDB\" "
                           "-Error while trying to write to file -No space left on device'"));
    db.exec(QStringLiteral("create trigger DISK_FULL on transaction commit as begin if (exists(select * from FULLDISK) and "
                           "exists(select * from PAYMENTS)) then exception E_DISK_FULL; end"));
    db.exec(QStringLiteral("insert into FULLDISK values (1)"));
    TfrmMain w;
    w.show();
    boxes.script.fileNames = {statementFile()};
    bool stayed = false;
    w.showStatement = [&](TfrmVypiska &v) {
        v.show();
        v.btnApply->click();
        stayed = v.isVisible() && v.result() != QDialog::Accepted;
        EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
        execIn(db.dir(), {QStringLiteral("delete from FULLDISK")});
        v.btnApply->click();
    };
    w.btnVypiska->click();
    EXPECT_TRUE(stayed) << "the window stays while the disk is full";
    EXPECT_FALSE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).contains(QStringLiteral("ЗАПИСАНО ПЛАТЕЖЕЙ: 1.")))
        << boxes.script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 1);
}

// The review says what the user needs: an overpayment as ПЕРЕПЛАТА in its row and in the
// totals, a payment taken off its deal as taken off, and ПРИМЕНИТЬ asks before it stores.
TEST_F(PaymentWindows, TheReviewSaysOverpaymentsAndAsksBeforeStoring)
{
    TfrmMain w;
    w.show();
    const QString text = QStringLiteral(
        "1CClientBankExchange\r\nКодировка=Windows\r\n"
        "СекцияДокумент=Платежное поручение\r\nНомер=45\r\nДата=16.03.2026\r\nСумма=178000.00\r\n"
        "ПлательщикНаименование=ТОО Ромашка\r\nПлательщикБИН_ИИН=111111111111\r\nПолучательИИК=%1\r\n"
        "НазначениеПлатежа=Оплата по счету №12 от 05.03.2026\r\nКонецДокумента\r\n"
        "СекцияДокумент=Платежное поручение\r\nНомер=46\r\nДата=17.03.2026\r\nСумма=30000.00\r\n"
        "ПлательщикНаименование=ИП Береке\r\nПлательщикБИН_ИИН=222222222222\r\nПолучательИИК=%1\r\n"
        "НазначениеПлатежа=Оплата по счету 14\r\nКонецДокумента\r\nКонецФайла\r\n")
                             .arg(FirmAccount);
    boxes.script.fileNames = {files.write(QStringLiteral("over.txt"), text.toUtf8())};
    w.showStatement = [&](TfrmVypiska &v) {
        v.show();
        EXPECT_TRUE(v.grid->item(0, TfrmVypiska::ColHow)->text().endsWith(money("ПЕРЕПЛАТА 58 000,00"))) << v.grid->item(0, TfrmVypiska::ColHow)->text().toStdString();
        EXPECT_TRUE(v.lblSummary->text().endsWith(money("ПЕРЕПЛАТА: 58 000,00"))) << v.lblSummary->text().toStdString();
        v.grid->selectRow(1);
        v.btnClearDeal->click();
        EXPECT_EQ(v.grid->item(1, TfrmVypiska::ColHow)->text(), QStringLiteral("СДЕЛКА УБРАНА, НЕ ПРИМЕНЯЕТСЯ"));
        // "Нет" stores nothing and the window stays; "Да" stores the one payment left
        boxes.script.answers = {false};
        v.btnApply->click();
        EXPECT_TRUE(v.isVisible());
        EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(), money("ЗАПИСАТЬ 1 ПЛАТЕЖ НА 178 000,00?"));
        EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
        boxes.script.answers = {true};
        v.btnApply->click();
    };
    w.btnVypiska->click();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select SUMOPL from DOCS where KOD = 1")).toDouble(), 178000);
}

// One rule of "paid": however a deal was paid (by hand before any statement, by the bank, by
// a mark), the register's mark, the deal window, ДОЛЖНИКИ, the overview and the matching tell
// the same rest; a mark that the payments deny is refused, and ОПЛАЧЕН records the rest.
TEST_F(PaymentWindows, EveryWindowTellsTheSameRestOfADeal)
{
    struct Case {
        const char *what;
        const char *before;        // deal 1's columns (total 120 000) before any payment
        std::vector<double> bank;  // then bank rows naming its invoice
        int mark;                  // then a mark clicked in the register, -1 none
        double rest;               // negative: overpaid
        int markAfter;
        int payments;
        bool refused;
    } cases[] = {
        {"paid in part by hand, then a bank row", "SUMOPL = 30000, DATAOPL = '06.03.2026', TIPOPL = 2", {50000}, -1, 40000, 2, 2, false},
        {"marked ОПЛАЧЕН by hand, then a bank row", "TIPOPL = 3", {20000}, -1, -20000, 3, 2, false},
        {"a bank part, then ОПЛАЧЕН records the rest", "TIPOPL = 1", {100000}, 3, 0, 3, 2, false},
        {"a part by hand, then ОПЛАЧЕН records the rest", "SUMOPL = 30000, TIPOPL = 2", {}, 3, 0, 3, 2, false},
        {"ОПЛАЧЕН on a deal paid nothing", "TIPOPL = 1", {}, 3, 0, 3, 1, false},
        {"paid in full by the bank, then ВЫПИСАН", "TIPOPL = 1", {120000}, 0, 0, 3, 1, true},
        {"paid in full by the bank, then ЧАСТИЧНО", "TIPOPL = 1", {120000}, 2, 0, 3, 1, true},
        {"a bank part, then ПЕРЕДАН", "TIPOPL = 1", {50000}, 1, 70000, 2, 1, true},
        {"an older file's sum, then ВЫПИСАН", "SUMOPL = 120000, DATAOPL = '06.03.2026', TIPOPL = 3", {}, 0, 120000, 0, 0, false},
    };
    const QString f = QStringLiteral("dd.MM.yyyy");
    int number = 100;
    for (const auto &c : cases) {
        db.exec(QStringLiteral("delete from PAYMENTS"));
        db.exec(QStringLiteral("update DOCS set SUMOPL = NULL, DATAOPL = NULL where KOD = 1"));
        db.exec(QStringLiteral("update DOCS set %1 where KOD = 1").arg(QString::fromLatin1(c.before)));
        m.commitAndRefresh();
        QString text = QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n");
        for (double amount : c.bank)
            text += QStringLiteral("СекцияДокумент=Платежное поручение\r\nНомер=%1\r\nДата=16.03.2026\r\nСумма=%2\r\n"
                                   "ПлательщикНаименование=ТОО Ромашка\r\nПлательщикБИН_ИИН=111111111111\r\nПолучательИИК=%3\r\n"
                                   "НазначениеПлатежа=Оплата по счету №12 от 05.03.2026\r\nКонецДокумента\r\n")
                        .arg(++number)
                        .arg(amount, 0, 'f', 2)
                        .arg(FirmAccount);
        {
            payments::Statement st(m.transaction(), bank::parse((text + QStringLiteral("КонецФайла\r\n")).toUtf8(), QStringLiteral("v.txt")));
            EXPECT_EQ(st.apply(), int(c.bank.size())) << c.what;
            m.commitAndRefresh();
        }
        TfrmMain w;
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1)) << c.what;
        const int errorsBefore = int(boxes.script.texts(QStringLiteral("error")).size());
        if (c.mark >= 0)
            w.paymentMarkClick(c.mark);
        EXPECT_EQ(int(boxes.script.texts(QStringLiteral("error")).size()) - errorsBefore, c.refused ? 1 : 0) << c.what;

        // the stored figures and the register's colour
        EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), c.markAfter) << c.what;
        EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS where KODDOCS = 1")).toInt(), c.payments) << c.what;
        auto *model = w.dbgrSchets->model();
        EXPECT_EQ(model->data(model->index(m.DSetDocs->recNo(), 0), Qt::BackgroundRole).value<QColor>(),
                  TfrmMain::markColour(c.markAfter))
            << c.what;
        // a recorded rest is dated today and says what it is
        if (c.mark == payments::MarkPaid) {
            const auto last = payments::ofDeal(m.transaction(), 1);
            ASSERT_FALSE(last.empty()) << c.what;
            EXPECT_EQ(last.back().date.toString(f), Clock::today().toString(f)) << c.what;
            EXPECT_EQ(last.back().purpose, payments::PaidByHandPurpose) << c.what;
        }
        // the matching
        payments::Statement none(m.transaction(), bank::parse("1CClientBankExchange\r\nКонецФайла\r\n", QStringLiteral("e.txt")));
        ASSERT_NE(none.deal(1), nullptr);
        EXPECT_NEAR(none.deal(1)->rest(), c.rest, 0.001) << c.what;
        // ДОЛЖНИКИ and the overview: deals 2 and 3 owe 60 000 between them
        const debtors::List list = debtors::on(m.transaction(), Clock::today());
        const auto debt = std::find_if(list.debts.begin(), list.debts.end(), [](const debtors::Debt &d) { return d.deal == 1; });
        EXPECT_NEAR(debt == list.debts.end() ? 0.0 : debt->rest, std::max(c.rest, 0.0), 0.001) << c.what;
        const overview::Year y = overview::figures(m.transaction(), 2026, Clock::today());
        EXPECT_NEAR(std::accumulate(y.byAge.begin(), y.byAge.end(), 0.0), std::max(c.rest, 0.0) + 60000, 0.001) << c.what;
        // the deal window
        m.SchetMode = 2;
        {
            TfrmSchet editor;
            editor.show();
            const QString shown = editor.lblOplata->text();
            const QString rest = c.rest < 0 ? QStringLiteral("ПЕРЕПЛАТА %1").arg(fmt::money(-c.rest))
                                            : QStringLiteral("ОСТАТОК %1").arg(fmt::money(c.rest));
            EXPECT_TRUE(shown.contains(rest)) << c.what << ": " << shown.toStdString();
            editor.btnCancel->click();
        }
        m.SchetMode = 0;
        m.DSetDocs->cancel();
        m.commitAndRefresh();
    }

    // НЕТ to the question of the rest leaves the deal as it was
    db.exec(QStringLiteral("delete from PAYMENTS"));
    db.exec(QStringLiteral("update DOCS set SUMOPL = NULL, DATAOPL = NULL, TIPOPL = 1 where KOD = 2"));
    m.commitAndRefresh();
    TfrmMain w;
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 2));
    boxes.script.answers = {false};
    w.paymentMarkClick(3);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).last().startsWith(money("ЗАПИСАТЬ ОПЛАТУ ОСТАТКА 30 000,00 ДАТОЙ 20.04.2026")))
        << boxes.script.texts(QStringLiteral("confirm")).last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 2")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
}

// The review says of a row what the user must know before storing: a deal in the archive or
// paid before; ВЫБОР СДЕЛКИ offers rests less what the statement's other rows put on each
// deal; the colours have a legend; the file's line is a tip of the date, not a column.
TEST_F(PaymentWindows, TheReviewNamesArchivedAndPaidDealsAndOffersTheRestsLeft)
{
    db.exec(QStringLiteral("update DOCS set KODARCHIV = 1 where KOD = 2"));
    db.exec(QStringLiteral("update DOCS set TIPOPL = 3 where KOD = 3"));
    m.commitAndRefresh();
    TfrmMain w;
    QString text = QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n");
    const struct {
        const char *number, *payer, *bin, *amount, *purpose;
    } rows[] = {
        {"51", "ИП Береке", "222222222222", "30000.00", "Оплата по счету 14"},
        {"52", "ТОО Ромашка", "111111111111", "10000.00", "Оплата по счету 12"},
        {"53", "ТОО Ромашка", "111111111111", "5000.00", "Аванс"},
        {"54", "ИП Береке", "222222222222", "30000.00", "Оплата по счету 15"},
    };
    for (const auto &r : rows)
        text += QStringLiteral("СекцияДокумент=Платежное поручение\r\nНомер=%1\r\nДата=17.03.2026\r\nСумма=%2\r\n"
                               "ПлательщикНаименование=%3\r\nПлательщикБИН_ИИН=%4\r\nПолучательИИК=%5\r\n"
                               "НазначениеПлатежа=%6\r\nКонецДокумента\r\n")
                    .arg(QString::fromLatin1(r.number), QString::fromLatin1(r.amount), QString::fromUtf8(r.payer),
                         QString::fromLatin1(r.bin), FirmAccount, QString::fromUtf8(r.purpose));
    boxes.script.fileNames = {files.write(QStringLiteral("many.txt"), (text + QStringLiteral("КонецФайла\r\n")).toUtf8())};
    bool shown = false;
    w.showStatement = [&](TfrmVypiska &v) {
        shown = true;
        v.show();
        const auto how = [&v](int r) { return v.grid->item(r, TfrmVypiska::ColHow)->text(); };
        EXPECT_EQ(how(0), money("ПО НОМЕРУ СЧЕТА, СДЕЛКА В АРХИВЕ, ОСТАТОК 0,00"));
        EXPECT_EQ(how(1), money("ПО НОМЕРУ СЧЕТА, ОСТАТОК 110 000,00"));
        EXPECT_EQ(how(2), QStringLiteral("СДЕЛКА НЕ НАЙДЕНА"));
        EXPECT_EQ(how(3), money("ПО НОМЕРУ СЧЕТА, СДЕЛКА УЖЕ ОПЛАЧЕНА, ПЕРЕПЛАТА 30 000,00"));
        // the line of the file is a tip, the columns are the user's
        EXPECT_EQ(v.grid->columnCount(), int(TfrmVypiska::Columns));
        EXPECT_EQ(v.grid->horizontalHeaderItem(TfrmVypiska::ColDate)->text(), QStringLiteral("ДАТА"));
        EXPECT_EQ(v.grid->item(0, TfrmVypiska::ColDate)->toolTip(), QStringLiteral("СТРОКА ФАЙЛА 3"));
        for (const char *word : {"будет записан", "переплата", "сделка не найдена", "пропущен"})
            EXPECT_TRUE(v.lblLegend->text().contains(QString::fromUtf8(word))) << word;
        // the advance: deal 1 is offered with 110 000 left, what row 2 leaves it
        v.grid->selectRow(2);
        double offered = -1;
        v.chooseDeal = [&](const std::vector<payments::Deal> &deals) {
            for (size_t i = 0; i < deals.size(); ++i)
                if (deals[i].kod == 1) {
                    offered = deals[i].rest();
                    return int(i);
                }
            return -1;
        };
        v.btnDeal->click();
        EXPECT_DOUBLE_EQ(offered, 110000);
        EXPECT_EQ(how(2), money("ВЫБРАНА ВРУЧНУЮ, ОСТАТОК 105 000,00"));
        EXPECT_EQ(how(1), money("ПО НОМЕРУ СЧЕТА, ОСТАТОК 110 000,00")) << "the row above keeps its rest";
        v.reject();
    };
    w.btnVypiska->click();
    EXPECT_TRUE(shown);
}

// A deal's mark follows its payments when ОК changes its total: paid in part at 120 000,
// its lines now come to less than it was paid (here none), and it is ОПЛАЧЕН.
TEST_F(PaymentWindows, TheMarkFollowsTheTotalOkGivesTheDeal)
{
    payments::Statement st(m.transaction(), bank::read(statementFile()));
    EXPECT_EQ(st.apply(), 1);
    m.commitAndRefresh();
    ASSERT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), payments::MarkPartly);
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1));
    m.SchetMode = 2;
    {
        TfrmSchet editor;
        editor.show();
        editor.btnOk->click();
    }
    m.DSetDocs->post();
    m.SchetMode = 0;
    m.commitAndRefresh();
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select STREALIZSUM from DOCS where KOD = 1")).toDouble(), 0);
    EXPECT_EQ(stored(QStringLiteral("select TIPOPL from DOCS where KOD = 1")).toInt(), payments::MarkPaid);
}
