// The payment order's file for the client-bank: checked before a file is asked for, every
// field the bank would refuse named at once, the VAT its lines carry, the value date of its
// own, the sender's and the beneficiary's codes under their own names.

#include "data/BankExchange.h"
#include "data/CodePage.h"
#include "data/Failure.h"
#include "documents/PaymentOrderFile.h"
#include "documents/TfrmMain.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>

namespace {

// Each test gets its own database with one unarchived invoice that the bank accepts.
class OrderFile : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void SetUp() override
    {
        // Invoice 5 at 16 % VAT. The DOCS query then limits the set to records in force, so this
        // invoice is the current one.
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NUMSCH, DATASCH, STNDS, TIPSCHPRNT) values "
                               "(gen_id(DOCS_KOD_GEN, 1), 0, 5, '01.03.2026', 16, 0)"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        good();
    }

    // An order the bank takes: 16 % and an exempt service, VAT 160 of 1 460, worked by hand.
    void good()
    {
        // The lines are replaced rather than added to, so the order can be reset after any case
        // that broke it.
        db.exec(QStringLiteral("delete from DETAILDOCS"));
        // Each line is 1160 at 16 % (1000 net plus 160 VAT) or 300 exempt (STNDS -1). The closing
        // bracket is widened to fill TIP, USLUGA, KOD and KODDOCS, and KODDOCS 1 ties the lines to
        // the deal with KOD 1.
        for (const char *l : {"(1, 'Бумага', 1, 1160, 1160, 160, 1000, 16)", "(2, 'Обучение', 1, 300, 300, 0, 300, -1)"})
            db.exec(QStringLiteral("insert into DETAILDOCS (NUM, NAME, KOLVO, CENASHT, STREALIZ, SUMNDS, CENASUMBEZNDS, STNDS, TIP, "
                                   "USLUGA, KOD, KODDOCS) values %1")
                        .arg(QString::fromUtf8(l).replace(QLatin1String(")"),
                                                          QStringLiteral(", 0, 0, gen_id(DETAILDOCS_KOD_GEN, 1), 1)"))));
        // The firm's KBE of 17 must appear in the file as the sender's code. The buyer's 19 must
        // appear as the beneficiary's.
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Продавец', BINIIN='180440012349', IIK='KZ86601A861001725631', "
                               "BIK='HSBKKZKX', KBE='17'"));
        // DATADOV differs from DATAVAL, so a value date taken from the wrong field would show.
        db.exec(QStringLiteral("update DOCS set NAMEORG='АО КазТехСнаб', BINIIN='990240004569', IIK='KZ896010111000077788', "
                               "BIK='HSBKKZKX', KBE='19', KNP='710', NUMPLAT=7, DATAPLAT='10.03.2026', DATAVAL='11.03.2026', "
                               "DATADOV='01.02.2026', NAZNPLAT='Оплата по счету № 5.'"));
        m.commitAndRefresh();
    }
};

} // namespace

TEST_F(OrderFile, TheBankGetsTheLinesVatTheValueDateAndEachSidesCode)
{
    const QString path = db.dir() + QStringLiteral("/pp.txt");
    paymentorder::write(m, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The creation date is the real current date, not a fixed clock.
    const QString made = QStringLiteral("ДатаСоздания=") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (const QString &line : {QStringLiteral("ПлательщикКОд=17"), QStringLiteral("ПолучательКБе=19"), made, QStringLiteral("Номер=7"),
                                QStringLiteral("Дата=10.03.2026"), QStringLiteral("ДатаВалютирования=11.03.2026"),
                                QStringLiteral("Сумма=1460.00")})
        EXPECT_TRUE(bytes.contains(cp1251::encode(line + QStringLiteral("\r\n")))) << line.toStdString();
    // The sender's code never appears under the beneficiary's field name.
    EXPECT_FALSE(bytes.contains(cp1251::encode(QStringLiteral("ПлательщикКБЕ"))));
    const bank::File back = bank::parse(bytes, QStringLiteral("pp.txt"));
    ASSERT_EQ(back.documents.size(), 1u);
    // The VAT clause is built from the lines: 160 at 16 % and 300 without VAT. It is added once
    // after the user's own text.
    EXPECT_EQ(back.documents[0].purpose, QStringLiteral("Оплата по счету № 5. В т.ч. НДС(16%) - 160, без НДС - 300"))
        << "the user's text, then the VAT of the lines once";

    // a value date left empty stays empty: never the attorney's date
    db.exec(QStringLiteral("update DOCS set DATAVAL=NULL"));
    m.commitAndRefresh();
    const bank::Document o = paymentorder::of(m);
    EXPECT_FALSE(o.valueDate.isValid());
    // With no value date, the field is left out of the file entirely.
    EXPECT_FALSE(bank::writePaymentOrder(o).contains(cp1251::encode(QStringLiteral("ДатаВалютирования"))));
}

// Each field the bank checks, broken alone, is named; several broken are named together in
// one message; no file is made and, in the window, no file name is asked for.
TEST_F(OrderFile, WhatTheBankWouldRefuseIsNamedBeforeAnyFile)
{
    // Each case breaks the accepted order in its own way, and lists every message expected for it.
    const struct {
        const char *what;
        QStringList breaks;
        QStringList says;
    } cases[] = {
        {"no number", {QStringLiteral("update DOCS set NUMPLAT=NULL")}, {QStringLiteral("НЕ ЗАПОЛНЕН НОМЕР ПОРУЧЕНИЯ")}},
        {"no date", {QStringLiteral("update DOCS set DATAPLAT=NULL")}, {QStringLiteral("НЕ ЗАПОЛНЕНА ДАТА ПОРУЧЕНИЯ")}},
        {"no purpose", {QStringLiteral("update DOCS set NAZNPLAT=' . '")}, {QStringLiteral("НЕ ЗАПОЛНЕНО НАЗНАЧЕНИЕ ПЛАТЕЖА")}},
        {"no amount", {QStringLiteral("delete from DETAILDOCS")}, {QStringLiteral("НЕТ СУММЫ")}},
        {"no КНП", {QStringLiteral("update DOCS set KNP=NULL")}, {QStringLiteral("НЕ ЗАПОЛНЕН КНП")}},
        {"a КНП of two digits", {QStringLiteral("update DOCS set KNP='71'")}, {QStringLiteral("КНП «71» — ЭТО ТРИ ЦИФРЫ")}},
        {"a short account", {QStringLiteral("update DOCS set IIK='KZ123'")}, {QStringLiteral("ИИК ПОЛУЧАТЕЛЯ «KZ123» НЕВЕРЕН")}},
        {"a БИН with a wrong check digit", {QStringLiteral("update DOCS set BINIIN='990240004568'")},
         {QStringLiteral("БИН/ИИН ПОЛУЧАТЕЛЯ «990240004568» НЕВЕРЕН")}},
        {"no beneficiary's БИН", {QStringLiteral("update DOCS set BINIIN=NULL")}, {QStringLiteral("НЕ ЗАПОЛНЕН БИН/ИИН ПОЛУЧАТЕЛЯ")}},
        {"the firm's account", {QStringLiteral("update REKVIZITY set IIK=NULL")}, {QStringLiteral("НЕ ЗАПОЛНЕН ИИК ФИРМЫ")}},
        {"the firm's БИН", {QStringLiteral("update REKVIZITY set BINIIN='180440012340'")},
         {QStringLiteral("БИН/ИИН ФИРМЫ «180440012340» НЕВЕРЕН")}},
        {"three at once",
         {QStringLiteral("update DOCS set NUMPLAT=NULL, IIK='KZ123'"), QStringLiteral("update REKVIZITY set BINIIN=NULL")},
         {QStringLiteral("НЕ ЗАПОЛНЕН НОМЕР ПОРУЧЕНИЯ"), QStringLiteral("ИИК ПОЛУЧАТЕЛЯ «KZ123» НЕВЕРЕН"),
          QStringLiteral("НЕ ЗАПОЛНЕН БИН/ИИН ФИРМЫ")}},
    };
    const QString path = db.dir() + QStringLiteral("/pp.txt");
    for (const auto &c : cases) {
        for (const QString &sql : c.breaks)
            db.exec(sql);
        m.commitAndRefresh();
        // write must throw a Failure before any file exists. Returning normally fails the case.
        try {
            paymentorder::write(m, path);
            ADD_FAILURE() << c.what << ": written";
        } catch (const Failure &e) {
            for (const QString &s : c.says)
                EXPECT_TRUE(e.message().contains(s)) << c.what << ": " << e.message().toStdString();
            // Each fault opens a new line with a dash. Counting those openings shows that no other
            // fault was reported.
            EXPECT_EQ(e.message().count(QStringLiteral("\n— ")), c.says.size()) << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        {
            // Clearing the shown boxes leaves only this window's messages to check.
            boxes.script.shown.clear();
            TfrmMain w;
            w.btnPlatBank->click();
            EXPECT_TRUE(boxes.script.texts(QStringLiteral("save")).isEmpty()) << c.what << ": a file name was asked for first";
            // The window shows one error box, led by the first fault. It never reaches a save
            // dialog.
            ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1) << c.what;
            EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).front().contains(c.says.front())) << c.what;
        }
        // The breaks are SQL updates that stay in the database. Restoring the order keeps each
        // case's faults from adding to the next one's.
        good();
    }
}
