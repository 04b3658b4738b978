// The print step: which lines, which number, which template; the preview gets the pages.

#include "data/Computations.h"
#include "documents/PrintStep.h"
#include "documents/TfrmMain.h"
#include "platform/Messages.h"
#include "report/PreviewWindow.h"
#include "stock/TfrmJurn.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

namespace {

// Each case starts from one current deal. Its detail rows point at it with KODDOCS 1, so the deal
// must take the first key from DOCS_KOD_GEN. It has six lines with different TIP and USLUGA marks,
// so each document kind can be told apart by the lines it keeps.
class Printing : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    // Message boxes raised during a case are captured in boxes.script. There the cases read the
    // shown texts by kind ("error", "info", "confirm") and preset the answers and file names the
    // boxes return.
    ScopedMessages boxes;

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Продавец', BINIIN='111', ADRES='Алматы, ул. 1', STNDS=12"));
        // The deal carries two numbers with their dates: NUMSCH 5 of 03.02.2026 and NUMSCHPRED 7
        // of 01.02.2026. The invoice cases expect the first on the plain and proposal variants and
        // the second on the advance variant.
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, ADRES, NUMSCH, DATASCH, NUMSCHPRED, DATASCHPRED, "
                               "NUMNAKL, STNDS, TIPSCHPRNT, TIPDOG, TIPUL) values (gen_id(DOCS_KOD_GEN, 1), 0, 'Покупатель', '222', "
                               "'Астана', 5, '03.02.2026', 7, '01.02.2026', 3, 12, 0, 0, 0)"));
        // Columns are NUM, NAME, KOLVO, CENASHT, STREALIZ, SUMNDS, CENASUMBEZNDS, TIP, USLUGA,
        // with gross sums VAT-inclusive at the record's 12%: 200*12/112 = 21.43 VAT and 200-21.43
        // = 178.57 net. The four TIP 0 lines cover USLUGA 0, 1, 2 and NULL, TIP 1 is the advance
        // and TIP 3 the proposal.
        const char *lines[] = {"(1, 'Товар', 2, 100, 200, 21.43, 178.57, 0, 0)", "(2, 'Услуга', 1, 50, 50, 5.36, 44.64, 0, 1)",
                               "(3, 'Прочее', 1, 10, 10, 1.07, 8.93, 0, 2)",      "(4, 'Без отметки', 1, 5, 5, 0.54, 4.46, 0, NULL)",
                               "(1, 'Аванс', 1, 60, 60, 6.43, 53.57, 1, 0)",      "(1, 'Предложение', 3, 30, 90, 9.64, 80.36, 3, 0)"};
        for (const char *l : lines)
            db.exec(QStringLiteral("insert into DETAILDOCS (NUM, NAME, KOLVO, CENASHT, STREALIZ, SUMNDS, CENASUMBEZNDS, TIP, USLUGA, "
                                   "KOD, KODDOCS) values %1")
                        .arg(QString::fromUtf8(l).replace(QLatin1String(")"), QStringLiteral(", gen_id(DETAILDOCS_KOD_GEN, 1), 1)"))));
        // Only current deals (KODARCHIV=0) are queried. The rows above went straight to the
        // database, so the module is refreshed before any case reads it.
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        m.commitAndRefresh();
    }

    // prepareDocument leaves the detail dataset narrowed to the kind's lines. The helper walks it
    // from the first row and returns the line names in dataset order.
    QStringList linesOf(DocKind kind)
    {
        prepareDocument(m, kind);
        QStringList out;
        for (m.DSetDetail->first(); !m.DSetDetail->eof(); m.DSetDetail->next())
            out << m.DSetDetail->str(QStringLiteral("NAME"));
        return out;
    }
};

} // namespace

// From the fixture, the act keeps only the USLUGA 1 line and the waybill keeps USLUGA 0 and 2 but
// not the NULL mark. The invoice-facture keeps all four TIP 0 lines, and the proposal keeps only
// TIP 3 and leaves CurTip at 3.
TEST_F(Printing, EachDocumentPrintsItsLines)
{
    EXPECT_EQ(linesOf(DocKind::Act), QStringList{QStringLiteral("Услуга")});
    EXPECT_EQ(linesOf(DocKind::Waybill), (QStringList{QStringLiteral("Товар"), QStringLiteral("Прочее")}))
        << "a line with an empty mark is on neither";
    EXPECT_EQ(linesOf(DocKind::InvoiceFacture).size(), 4);
    EXPECT_EQ(linesOf(DocKind::Proposal), QStringList{QStringLiteral("Предложение")});
    EXPECT_EQ(m.CurTip, 3);
    // resetAfterPrint is expected to return both CurTip and the detail query to their defaults.
    resetAfterPrint(m);
    EXPECT_EQ(m.CurTip, 0);
    EXPECT_EQ(m.DSetDetail->sql(), DataModule::DetailSql);
}

// With every line marked as goods the act has no rows, and its totals must come out as zero rather
// than as the deal's stored figures.
TEST_F(Printing, ActOfAGoodsOnlyDealHasZeroTotals)
{
    db.exec(QStringLiteral("update DETAILDOCS set USLUGA=0"));
    m.commitAndRefresh();
    m.CurTip = 0;
    const computations::PrintValues v = prepareDocument(m, DocKind::Act);
    EXPECT_EQ(m.DSetDetail->recordCount(), 0);
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("STREALIZSUM")).toDouble(), 0);
    EXPECT_EQ(v.value(QStringLiteral("SUMTOV")).toInt(), 0);
}

// Debts, the overview and the payments read the deal's stored totals, so a print (or a bank
// file) must not move them: the proposal's lines printed as the invoice, the payment order's
// own VAT, the waybill's goods only. Nothing is left in edit, nothing reaches the database.
TEST_F(Printing, APrintLeavesTheDealAsItsWindowStoredIt)
{
    // The stored totals get values of their own and the consignor and consignee are left NULL. A
    // print that wrote its own figures, or filled either party, would therefore change the guarded
    // string.
    db.exec(QStringLiteral("update DOCS set STREALIZSUM=325, VTNDS=34.83, SUMBEZNDS=290.17, SUMTOV=4, STNDS=12, "
                           "SUMPROPIS='Триста двадцать пять тенге 00 тиын', GRUZOT=NULL, GRUZOPOL=NULL, TIPSCHPRNT=3"));
    m.commitAndRefresh();
    // All guarded fields are joined into one string. coalesce keeps the NULL consignor and
    // consignee visible as '-', because concatenating a NULL would make the whole result NULL.
    const QString stored = QStringLiteral("select STREALIZSUM || '|' || VTNDS || '|' || SUMBEZNDS || '|' || SUMTOV || '|' || STNDS "
                                          "|| '|' || SUMPROPIS || '|' || coalesce(GRUZOT, '-') || coalesce(GRUZOPOL, '-') from DOCS");
    const QString before = db.scalar(stored).toString();
    for (DocKind kind : {DocKind::Invoice, DocKind::PaymentOrder, DocKind::Waybill, DocKind::InvoiceFacture, DocKind::Attorney}) {
        // The preview callback does nothing; only the state of the deal is checked after each
        // kind.
        printDocument(m, kind, {}, [](report::PreparedReport &) {});
        EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse) << docKindName(kind).toStdString();
        EXPECT_EQ(db.scalar(stored).toString(), before) << docKindName(kind).toStdString();
    }
    // After an explicit commit, a separate reader on the firm's folder still sees the original
    // string, so nothing was left pending to be written later.
    m.commit();
    EXPECT_EQ(TestDb::Reader(db.dir()).scalar(stored).toString(), before);
}

// TIPSCHPRNT picks the lines and the number the invoice shows. 0 gives the goods with NUMSCH 5 of
// 03.02.2026, 1 gives the advance with NUMSCHPRED 7 of 01.02.2026, and 3 gives the proposal's line
// under NUMSCH again.
TEST_F(Printing, InvoiceByThePrintVariant)
{
    struct Case {
        int tipschprnt;
        const char *line;
        int number;
        const char *date;
    } cases[] = {{0, "Товар", 5, "03.02.2026"}, {1, "Аванс", 7, "01.02.2026"}, {3, "Предложение", 5, "03.02.2026"}};
    for (const auto &c : cases) {
        m.commitAndRefresh(); // the record printed before is saved first
        db.exec(QStringLiteral("update DOCS set TIPSCHPRNT=%1").arg(c.tipschprnt));
        m.commitAndRefresh();
        QString text;
        printDocument(m, DocKind::Invoice, {}, [&](report::PreparedReport &r) { text = r.pageText(0); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << c.tipschprnt << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Счет на оплату № %1 от %2").arg(c.number).arg(QString::fromUtf8(c.date))))
            << text.toStdString();
        EXPECT_EQ(m.CurTip, 0);
    }
}

TEST_F(Printing, PaymentOrderVatComesFromTheRecordsRate)
{
    // The inserted 112 is the only TIP 0 line left. At the record's 12% the payment order must
    // show 112*12/112 = 12.00 VAT and 112-12 = 100.00 net.
    db.exec(QStringLiteral("delete from DETAILDOCS where TIP=0"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, STREALIZ, TIP) values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 1, 'X', 112, 0)"));
    m.commitAndRefresh();
    const computations::PrintValues v = prepareDocument(m, DocKind::PaymentOrder);
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("VTNDS")).toDouble(), 12.00);
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("SUMBEZNDS")).toDouble(), 100.00);
}

// Through the print step: the payment order with the record's own rate and its own value
// date, the power of attorney with the goods alone (assets are received, services are not),
// each line's quantity in words and their total.
TEST_F(Printing, PaymentOrderAndAttorneyThroughThePrintStep)
{
    // Товар is left as the only TIP 0 goods line and becomes 3.5 units worth 1120, which at 12%
    // holds 1120*12/112 = 120 VAT. A zero-valued service line Монтаж is added so the attorney can
    // be seen to skip services.
    db.exec(QStringLiteral("delete from DETAILDOCS where TIP=0 and NAME<>'Товар'"));
    db.exec(QStringLiteral("update DETAILDOCS set STREALIZ=1120, KOLVO=3.5 where NAME='Товар'"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, STREALIZ, TIP, USLUGA) "
                           "values (gen_id(DETAILDOCS_KOD_GEN, 1), 1, 2, 'Монтаж', 1, 0, 0, 1)"));
    // DATAVAL is expected only on the payment order and DATADOV only on the attorney.
    db.exec(QStringLiteral("update DOCS set DATAVAL='14.11.2026', DATADOV='01.11.2026'"));
    m.commitAndRefresh();
    QString text;
    printDocument(m, DocKind::PaymentOrder, {}, [&](report::PreparedReport &r) { text = r.pageText(0); });
    // The first page is expected to hold each of the sum, the VAT phrase and the value date
    // exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("1120,00")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("В т.ч. НДС(12%) - 120")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("14.11.2026")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("01.11.2026"))) << "the attorney's date is not the value date";
    printDocument(m, DocKind::Attorney, {}, [&](report::PreparedReport &r) { text = r.pageText(0); });
    // "Три целых пять десятых" is the quantity 3.5 in words.
    for (const char *words : {"Товар", "Три", "Три целых пять десятых", "01.11.2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Монтаж"))) << text.toStdString();
}

// A deal of services alone has nothing to ship or to receive: the waybill and the attorney
// say so and print nothing; the act prints.
TEST_F(Printing, AServicesOnlyDealPrintsNoWaybillAndNoAttorney)
{
    db.exec(QStringLiteral("update DETAILDOCS set USLUGA=1"));
    m.commitAndRefresh();
    for (DocKind kind : {DocKind::Waybill, DocKind::Attorney}) {
        bool shown = false;
        try {
            // PrintError must leave printDocument before the preview callback runs, so shown stays
            // false, and CurTip still returns to 0 on that path.
            printDocument(m, kind, {}, [&](report::PreparedReport &) { shown = true; });
            ADD_FAILURE() << docKindName(kind).toStdString() << " printed";
        } catch (const computations::PrintError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("НЕТ ТОВАРОВ"))) << e.message().toStdString();
        }
        EXPECT_FALSE(shown);
        EXPECT_EQ(m.CurTip, 0);
    }
    bool act = false;
    printDocument(m, DocKind::Act, {}, [&](report::PreparedReport &) { act = true; });
    EXPECT_TRUE(act);
}

// Every form a button can choose is built into the program and reads.
TEST_F(Printing, EveryChosenFormExists)
{
    // The nine kinds are looked up under VARRASCHET 0/2, TIPDOG 0/1, TIPUL 0/1 and all three
    // toggles off/on: 2*2*2*2 = 16 setups, or 144 lookups. Each name must exist and load under
    // that name, and the lookups together give 17 distinct templates.
    const DocKind kinds[] = {DocKind::Invoice, DocKind::InvoiceFacture, DocKind::Act, DocKind::Waybill, DocKind::CashOrder,
                             DocKind::Attorney, DocKind::PaymentOrder, DocKind::Contract, DocKind::Proposal};
    QStringList seen;
    for (int varraschet : {0, 2})
        for (int tipdog : {0, 1})
            for (int tipul : {0, 1}) {
                db.exec(QStringLiteral("update REKVIZITY set VARRASCHET=%1").arg(varraschet));
                db.exec(QStringLiteral("update DOCS set TIPUL=%1, TIPDOG=%2").arg(tipul).arg(tipdog));
                m.commitAndRefresh();
                for (bool flag : {false, true}) {
                    PrintToggles t;
                    t.stamp = t.actPortrait = t.waybillPortrait = flag;
                    for (DocKind k : kinds) {
                        const QString name = templateFor(k, m, t);
                        ASSERT_TRUE(report::hasTemplate(name)) << name.toStdString();
                        EXPECT_EQ(report::loadTemplate(name).name, name);
                        if (!seen.contains(name))
                            seen << name;
                    }
                }
            }
    EXPECT_EQ(seen.size(), 17);
}

// The contract's clauses with the record's values: the prepayment and the rest as whole
// numbers, and the services contract with a physical buyer.
TEST_F(Printing, ContractClausesAndTheBuyerKind)
{
    // SUM1 100000 with PREDSUM 30 gives a prepayment of 30000 and a remaining 70 % of 70000,
    // printed without decimals. TEXZD is HTML and is expected in the text as plain words.
    db.exec(QStringLiteral("update DOCS set SUM1=100000, PREDSUM=30, TIPDOG=0, TIPUL=0, NUMDOG=4, DIRECTOR2='Омарова Е. С.', "
                           "PASPVYD='№ 041234567 МВД РК', TEXZD='<p>офисную <b>технику</b></p>'"));
    m.commitAndRefresh();
    // Joins the text of every page, refreshes the module after the print, and collapses whitespace
    // with simplified so that clauses broken across lines still match.
    auto contract = [&] {
        QString text;
        printDocument(m, DocKind::Contract, {}, [&](report::PreparedReport &r) {
            for (int i = 0; i < int(r.pages.size()); ++i)
                text += r.pageText(i) + QLatin1Char('\n');
        });
        m.commitAndRefresh();
        return text.simplified();
    };
    const QString goods = contract();
    for (const char *clause : {"Договор купли-продажи № 4", "3.1. Общая стоимость Товара составляет 100000 тенге.",
                               "оплачивает Продавцу 30 % от стоимости Товара, что составляет 30000 тенге.",
                               "3.3. Оставшиеся 70 % от стоимости Товара, что составляет 70000 тенге,",
                               "1.1. Продавец обязуется передать офисную технику (далее - \"Товар\") в собственность",
                               "в лице Омарова Е. С., действующего на основании", "Директор Омарова Е. С."})
        EXPECT_TRUE(goods.contains(QString::fromUtf8(clause))) << clause << "\n" << goods.toStdString();

    // PREDSUM 25 gives 25000 and a remaining 75 % of 75000. TIPUL 1 makes the buyer a physical
    // person, who is expected to get a passport line, to sign without Директор and to have no
    // stamp.
    db.exec(QStringLiteral("update DOCS set TIPDOG=1, TIPUL=1, PREDSUM=25"));
    m.commitAndRefresh();
    const QString services = contract();
    for (const char *clause : {"Договор на оказание услуг№ 4", "именуемое в дальнейшем «Исполнитель»",
                               "Заказчик в течение 5 (пяти) дней после получения счета оплачивает Исполнителю 25 % от стоимости "
                               "Услуг, что составляет 25000 тенге.",
                               "3.3. Оставшиеся 75 % от стоимости Услуг, что составляет 75000 тенге,",
                               "Паспорт: № 041234567 МВД РК"})
        EXPECT_TRUE(services.contains(QString::fromUtf8(clause))) << clause << "\n" << services.toStdString();
    EXPECT_FALSE(services.contains(QStringLiteral("Директор Омарова"))) << "a physical buyer signs without Директор";
    EXPECT_EQ(services.count(QStringLiteral("М.П.")), 1) << "only the seller's stamp";
}

TEST_F(Printing, TemplateChoice)
{
    // Default toggles are all off. The stamp toggle appends _spechat to the invoice name, and
    // VARRASCHET 2 inserts _beznds before it.
    PrintToggles t;
    EXPECT_EQ(templateFor(DocKind::Invoice, m, t), QStringLiteral("repSchet"));
    t.stamp = true;
    EXPECT_EQ(templateFor(DocKind::Invoice, m, t), QStringLiteral("repSchet_spechat"));
    db.exec(QStringLiteral("update REKVIZITY set VARRASCHET=2"));
    m.commitAndRefresh();
    EXPECT_EQ(templateFor(DocKind::Invoice, m, t), QStringLiteral("repSchet_beznds_spechat"));
    t.stamp = false;
    EXPECT_EQ(templateFor(DocKind::Invoice, m, t), QStringLiteral("repSchet_beznds"));
    EXPECT_EQ(templateFor(DocKind::Act, m, t), QStringLiteral("repActKn"));
    t.actPortrait = t.waybillPortrait = true;
    EXPECT_EQ(templateFor(DocKind::Act, m, t), QStringLiteral("repActAlb"));
    EXPECT_EQ(templateFor(DocKind::Waybill, m, t), QStringLiteral("repNaklAlb"));
    struct Case {
        int tipul, tipdog;
        const char *name;
    } contracts[] = {{0, 0, "repDogTU"}, {0, 1, "repDogUU"}, {1, 0, "repDogTF"}, {2, 1, "repDogUF"}, {0, 2, ""}, {1, 5, ""}};
    for (const auto &c : contracts) {
        db.exec(QStringLiteral("update DOCS set TIPUL=%1, TIPDOG=%2").arg(c.tipul).arg(c.tipdog));
        m.commitAndRefresh();
        EXPECT_EQ(templateFor(DocKind::Contract, m, t), QString::fromUtf8(c.name)) << c.tipul << "/" << c.tipdog;
    }
}

TEST_F(Printing, MainWindowButtonsAndToggles)
{
    // The window starts with the stamp toggle off, showing btnBezPechat to turn it on and hiding
    // btnSPechat.
    TfrmMain w;
    EXPECT_FALSE(w.printToggles().stamp);
    EXPECT_FALSE(w.btnBezPechat->isHidden());
    EXPECT_TRUE(w.btnSPechat->isHidden());
    EXPECT_FALSE(w.btnActKn->isHidden()) << "the act starts landscape";
    w.btnBezPechat->click();
    EXPECT_TRUE(w.printToggles().stamp);
    w.btnSPechat->click();
    EXPECT_FALSE(w.printToggles().stamp);
    // btnRasxKn switches the waybill layout, so the waybill below prints as repNaklAlb.
    w.btnRasxKn->click();
    EXPECT_TRUE(w.printToggles().waybillPortrait);

    QStringList previews;
    // The hook collects the name of every prepared report that reaches the preview.
    report::setPreviewHook([&](const report::PreparedReport &r) { previews << r.name; });
    w.btnSch1->click();
    EXPECT_EQ(previews, QStringList{QStringLiteral("repSchet")});
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse) << "a print changes nothing of the deal";
    // the other sales forms, the act and the waybill in the layout of their toggles
    m.commitAndRefresh();
    previews.clear();
    // Ten clicks give eight previews, because btnActKn and btnRasxAlb are toggles that print
    // nothing. The act thus goes from repActKn to repActAlb, and the waybill from repNaklAlb back
    // to repNaklKn.
    w.btnSchFac->click();
    w.btnActVyp->click();
    w.btnRasxNakl->click();
    w.btnActKn->click();
    w.btnRasxAlb->click();
    w.btnActVyp->click();
    w.btnRasxNakl->click();
    w.btnPrixKas->click();
    w.btnDov->click();
    w.btnPlat->click();
    EXPECT_EQ(previews, (QStringList{QStringLiteral("repSchF"), QStringLiteral("repActKn"), QStringLiteral("repNaklAlb"),
                                     QStringLiteral("repActAlb"), QStringLiteral("repNaklKn"), QStringLiteral("repPrix"),
                                     QStringLiteral("repDov"), QStringLiteral("repPlat")}));
    report::setPreviewHook({});
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    // the contract and the proposal
    m.commitAndRefresh();
    previews.clear();
    report::setPreviewHook([&](const report::PreparedReport &r) { previews << r.name; });
    // SetUp left TIPUL 0 and TIPDOG 0, which select repDogTU.
    w.btnDogovor->click();
    w.btnPredl->click();
    report::setPreviewHook({});
    EXPECT_EQ(previews, (QStringList{QStringLiteral("repDogTU"), QStringLiteral("repPredl")}));
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    m.commitAndRefresh();
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Browse);
}

TEST_F(Printing, NegativeTotalIsRefusedWithAClearMessage)
{
    // A negative goods line is expected to stop the invoice before any preview, with an error
    // naming the negative sum.
    db.exec(QStringLiteral("update DETAILDOCS set STREALIZ=-500 where NAME='Товар'"));
    m.commitAndRefresh();
    int previews = 0;
    report::setPreviewHook([&](const report::PreparedReport &) { ++previews; });
    TfrmMain w;
    w.btnSch1->click();
    report::setPreviewHook({});
    EXPECT_EQ(previews, 0);
    ASSERT_FALSE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).last().contains(QStringLiteral("ОТРИЦАТЕЛЬНАЯ")));
    // GRUZOT is NULL from SetUp and is still NULL after the refused print.
    EXPECT_TRUE(db.scalar(QStringLiteral("select GRUZOT from DOCS")).isNull());
}

// The stock card names an issue's document from the register the main window shows; while
// a deal is open in the editor the register is not moved, and the basis is typed instead.
TEST_F(Printing, TheRegisterLendsItsDocumentPickerToTheStockCard)
{
    // The stock card's document picker is set only while a main window exists: constructing
    // TfrmMain installs it and destroying it removes it.
    EXPECT_FALSE(TfrmJurn::documentPicker());
    {
        TfrmMain w;
        ASSERT_TRUE(TfrmJurn::documentPicker());
        // With SchetMode 2 the picker returns false and explains itself in an info box. SchetMode
        // goes back to 0 before the message is checked.
        m.SchetMode = 2;
        EXPECT_FALSE(TfrmJurn::documentPicker()(&w));
        m.SchetMode = 0;
        EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).last(),
                  QStringLiteral("ПОКА ОТКРЫТА СДЕЛКА, ДОКУМЕНТ ИЗ РЕЕСТРА НЕ ВЫБИРАЕТСЯ: УКАЖИТЕ ОСНОВАНИЕ ВРУЧНУЮ."));
    }
    EXPECT_FALSE(TfrmJurn::documentPicker()) << "gone with the main window";
}
