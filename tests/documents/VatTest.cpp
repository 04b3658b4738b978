// VAT by item and by date: the rate a line takes and keeps, its sums, the print by rate,
// the question to a firm still on 12 %, and an older file taking the item rate column.

#include "data/Computations.h"
#include "data/Vat.h"
#include "documents/CopyDeal.h"
#include "documents/LineTools.h"
#include "documents/PrintStep.h"
#include "documents/TfrmSchet.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DatasetModel.h"
#include "platform/Messages.h"
#include "stock/TfrmNomenkl.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

// The exact confirmation text about the rate change. Every test that checks for the question
// compares the recorded confirm texts against it, so the wording here must match the program's.
const QString Question = QStringLiteral("С 01.01.2026 СТАВКА НДС 16 %. ЗАПИСАТЬ 16 % В РЕКВИЗИТЫ ФИРМЫ?");

// Each test gets a fresh TestDb, and m is bound to db's data module, so db must stay declared
// before m. boxes records the texts of shown boxes by kind and gives confirmations the answers put
// in boxes.script.answers. today fixes the current date at 10.03.2026 unless a test declares its
// own FixedToday.
class Vat : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    FixedToday today{QDate(2026, 3, 10)};

    // Puts the firm on 16 % with variant 0 and orders the deals set by DATASCH over unarchived
    // deals; deal() relies on that order.
    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Продавец', BINIIN='111', STNDS=16, VARRASCHET=0"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        m.commitAndRefresh();
    }

    // The rate is pasted into the SQL as text, so NULL and -1 can be given as well as numbers. The
    // first test uses NULL for an item on the firm's rate and -1 for one it expects to end as
    // vat::Exempt. tip goes to TIP; there the TIP 1 items are the ones the act totals.
    void item(const char *name, int tip, double price, const QString &rate)
    {
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, STNDS) values "
                               "(gen_id(NOMENKLOTURA_KOD_GEN, 1), %1, '%2', 'шт', %3, %4)")
                    .arg(tip)
                    .arg(QString::fromUtf8(name))
                    .arg(price)
                    .arg(rate));
    }

    // Returns the KOD of the last row in DATASCH order. That is the inserted deal only while no
    // deal in the set is dated later, so tests adding several deals add them in date order.
    int deal(const QString &date)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, NUMSCH, DATASCH, NUMNAKL, NUMACT, NUMPLAT, "
                               "TIPSCHPRNT, TIPDOG, TIPUL) values (gen_id(DOCS_KOD_GEN, 1), 0, 'Покупатель', '222', 5, '%1', 3, "
                               "4, 6, 0, 0, 0)")
                    .arg(date));
        // The insert went around the dataset, so it must be committed and the set refreshed before
        // last() can see the new row.
        m.commitAndRefresh();
        m.DSetDocs->last();
        return m.DSetDocs->integer(QStringLiteral("KOD"));
    }

    // A line chosen in the goods window, with the quantity the user gives it.
    void choose(const char *name, double kolvo)
    {
        // An ASSERT in a helper returns from choose only: a missing item adds no line, and the
        // calling test goes on to fail on its own checks.
        ASSERT_TRUE(m.DSetNomenkl->locate(QStringLiteral("NAME"), QString::fromUtf8(name))) << name;
        chooseGoods(m, 1);
        // The quantity is set after chooseGoods has added the line. The expected totals, such as
        // Бумага 2 × 580 = 1160, show that post works the line's sums out again from it.
        m.DSetDetail->edit();
        m.DSetDetail->setValue(QStringLiteral("KOLVO"), kolvo);
        m.DSetDetail->post();
    }

    // A new deal's window as ДОБАВИТЬ opens it.
    std::unique_ptr<TfrmSchet> openNewDeal()
    {
        // SchetMode 1 is the mode ДОБАВИТЬ opens the window in; TearDown puts it back to 0 so a
        // failing test leaves no new-deal mode behind.
        m.SchetMode = 1;
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        // Lets the shown window's queued work run, including any question about the rate, before
        // the caller checks the recorded boxes.
        QApplication::processEvents();
        return e;
    }

    // Runs even after a failed assertion, so a mode left by openNewDeal or by a test cannot leak
    // into the next test.
    void TearDown() override { m.SchetMode = 0; }

    report::PreparedReport print(DocKind kind)
    {
        report::PreparedReport out;
        // printDocument hands the prepared report to the callback, which copies it out so the
        // caller can read its pages.
        printDocument(m, kind, PrintToggles{}, [&](report::PreparedReport &r) { out = r; });
        return out;
    }
};

} // namespace

// Each line worked out with its own rate, the deal's VAT the sum of its lines', and every
// document printing the VAT of each rate it holds.
TEST_F(Vat, LinesOfSeveralRatesAndTheirPrint)
{
    item("Бумага", 0, 580, QStringLiteral("NULL"));        // the firm's rate
    item("Книга", 0, 1100, QStringLiteral("10"));
    item("Станок на экспорт", 0, 500, QStringLiteral("0"));
    item("Обучение", 1, 300, QStringLiteral("-1"));        // exempt
    item("Монтаж", 1, 1160, QStringLiteral("16"));
    // Reopens the goods set so the items inserted through SQL are there for locate in choose.
    m.DSetNomenkl->replaceSql(QStringLiteral("select * from NOMENKLOTURA order by NAME"));
    const int kod = deal(QStringLiteral("10.03.2026"));
    choose("Бумага", 2);
    choose("Книга", 1);
    choose("Станок на экспорт", 3);
    choose("Обучение", 1);
    choose("Монтаж", 1);
    // a line typed by hand takes the firm's rate on the deal's date
    m.DSetDetail->append();
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("Доставка"));
    // NUM 6 places the hand-typed line after the five chosen ones, matching the order of the
    // expected rates below.
    m.DSetDetail->setValue(QStringLiteral("NUM"), 6);
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 1);
    m.DSetDetail->setValue(QStringLiteral("CENASHT"), 232);
    m.DSetDetail->post();
    m.commitAndRefresh();

    struct Line {
        const char *name;
        double rate, total, vat, net;
        const char *printed;
    } expected[] = {
        {"Бумага", 16, 1160, 160, 1000, "16"},          {"Книга", 10, 1100, 100, 1000, "10"},
        {"Станок на экспорт", 0, 1500, 0, 1500, "0"},   {"Обучение", vat::Exempt, 300, 0, 300, "Без НДС"},
        {"Монтаж", 16, 1160, 160, 1000, "16"},          {"Доставка", 16, 232, 32, 200, "16"},
    };
    // Prices include VAT, so a line's VAT is total × rate / (100 + rate). For example, Доставка
    // gives 232 × 16 / 116 = 32 and 200 net, Бумага 1160 × 16 / 116 = 160, Книга 1100 × 10 / 110 =
    // 100. The 0 % and exempt lines keep their whole total as net.
    for (const Line &l : expected) {
        const QString where = QStringLiteral(" from DETAILDOCS where KODDOCS=%1 and NAME='%2'").arg(kod).arg(QString::fromUtf8(l.name));
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS") + where).toDouble(), l.rate) << l.name;
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STREALIZ") + where).toDouble(), l.total) << l.name;
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMNDS") + where).toDouble(), l.vat) << l.name;
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select CENASUMBEZNDS") + where).toDouble(), l.net) << l.name;
    }

    const QString invoice = print(DocKind::Invoice).pageText(0);
    const computations::PrintValues printed = prepareDocument(m, DocKind::Invoice);
    resetAfterPrint(m);
    // 5452 is 1160 + 1100 + 1500 + 300 + 1160 + 232, and 452 is 160 + 100 + 0 + 0 + 160 + 32.
    EXPECT_DOUBLE_EQ(printed.value(QStringLiteral("STREALIZSUM")).toDouble(), 5452);
    EXPECT_DOUBLE_EQ(printed.value(QStringLiteral("VTNDS")).toDouble(), 452) << "the sum of the lines' VAT";
    // The invoice prints the labels as one block and the sums as another, in the order 16, 10, 0,
    // exempt. 352 is 160 + 160 + 32 at 16 %, and the exempt line shows its total of 300.
    for (const char *t : {"В том числе НДС 16 %:\nВ том числе НДС 10 %:\nВ том числе НДС 0 %:\nБез НДС:", "352\n100\n0\n300"})
        EXPECT_TRUE(invoice.contains(QString::fromUtf8(t))) << t << "\n" << invoice.toStdString();

    // The act totals only the TIP 1 lines, Обучение and Монтаж, so it prints the exempt 300 and
    // 160 at 16 %. The waybill totals the rest: its 16 % is Бумага's 160 plus the hand-typed
    // Доставка's 32, which is 192.
    const QString act = print(DocKind::Act).pageText(0);
    EXPECT_TRUE(act.contains(QStringLiteral("Без НДС: 300,00\nВ том числе НДС 16 %: 160,00"))) << act.toStdString();
    const QString waybill = print(DocKind::Waybill).pageText(0);
    EXPECT_TRUE(waybill.contains(QStringLiteral("В том числе НДС 16 %: 192,00\nВ том числе НДС 10 %: 100,00\nВ том числе НДС 0 %: 0,00")))
        << waybill.toStdString();

    // the invoice-facture prints each line's rate, "Без НДС" for the exempt one
    print(DocKind::InvoiceFacture);
    // The beznds texts are read after prepareDocument and before resetAfterPrint, while the detail
    // set holds the prepared values. The expected list follows the lines' NUM order.
    prepareDocument(m, DocKind::InvoiceFacture);
    QStringList rates;
    for (m.DSetDetail->first(); !m.DSetDetail->eof(); m.DSetDetail->next())
        rates << m.DSetDetail->str(QStringLiteral("beznds"));
    resetAfterPrint(m);
    EXPECT_EQ(rates, (QStringList{QStringLiteral("16"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("Без НДС"),
                                  QStringLiteral("16"), QStringLiteral("16")}));
}

TEST_F(Vat, ARateChosenInTheGridWorksTheLineOutAgain)
{
    deal(QStringLiteral("10.03.2026"));
    m.DSetDetail->append();
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("Товар"));
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 1);
    m.DSetDetail->setValue(QStringLiteral("CENASHT"), 1160);
    m.DSetDetail->post();
    // 1160 at the firm's 16 % with VAT included gives 1160 × 16 / 116 = 160.
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("SUMNDS")), 160);
    // The STNDS column edits through the list from vat::lineChoices, shown as text: a number for a
    // rate, or the choice's own text for exempt.
    DatasetModel grid(m.DSetDetail, {{QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ")},
                                     {QStringLiteral("STNDS"), QStringLiteral("СТ. НДС"), 70, false, -1, true, gridChoices(vat::lineChoices())}});
    grid.setReadOnly(false);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("16"));
    struct Case {
        const char *chosen;
        double rate, vat;
    } cases[] = {{"БЕЗ НДС", vat::Exempt, 0}, {"10", 10, 105.45}, {"0", 0, 0}, {"12", 12, 124.29}};
    for (const auto &c : cases) {
        // setData writes into the current detail record; post then lets the line be worked out
        // again before the checks.
        ASSERT_TRUE(grid.setData(grid.index(0, 1), QString::fromUtf8(c.chosen), Qt::EditRole)) << c.chosen;
        m.DSetDetail->post();
        EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STNDS")), c.rate) << c.chosen;
        EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("SUMNDS")), c.vat) << c.chosen;
        EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STREALIZ")), 1160) << c.chosen;
        EXPECT_EQ(grid.text(0, 1), QString::fromUtf8(c.chosen));
    }
}

// A deal of December 2025 reprints at 12 % after the firm moved to 16 %, and a line added
// to it then still takes 12 %.
TEST_F(Vat, ADealOfTheOldRateReprintsWithItsOwnRate)
{
    const int kod = deal(QStringLiteral("20.12.2025"));
    // A 2025 line stored at 12 %: 1120 × 12 / 112 = 120 of VAT and 1000 net. The reprint must show
    // these stored figures, not 16 %.
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STNDS, STREALIZ, SUMNDS, CENASUMBEZNDS, "
                           "TIP, USLUGA) values (gen_id(DETAILDOCS_KOD_GEN, 1), %1, 1, 'Товар', 1, 1120, 12, 1120, 120, 1000, 0, 0)")
                .arg(kod));
    m.commitAndRefresh();
    // Moves to the only deal in the set, the one just given its line.
    m.DSetDocs->last();
    const QString invoice = print(DocKind::Invoice).pageText(0);
    EXPECT_TRUE(invoice.contains(QStringLiteral("В том числе НДС:"))) << "one rate: one line, as ever";
    const computations::PrintValues printed = prepareDocument(m, DocKind::Invoice);
    resetAfterPrint(m);
    EXPECT_DOUBLE_EQ(printed.value(QStringLiteral("VTNDS")).toDouble(), 120);
    // With a single rate on the deal, the printed STNDS is that rate, 12.
    EXPECT_DOUBLE_EQ(printed.value(QStringLiteral("STNDS")).toDouble(), 12);
    const QString order = print(DocKind::PaymentOrder).pageText(0);
    EXPECT_TRUE(order.contains(QStringLiteral("В т.ч. НДС(12%) - 120"))) << order.toStdString();

    // The appended line takes 12 from the deal's 2025 date rather than the firm's 16; cancel drops
    // it without posting.
    m.DSetDetail->append();
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("Ещё товар"));
    EXPECT_DOUBLE_EQ(m.DSetDetail->num(QStringLiteral("STNDS")), 12);
    m.DSetDetail->cancel();
}

TEST_F(Vat, CopyKeepsEachLinesRateAndTheAdvanceSplitsByRate)
{
    const int kod = deal(QStringLiteral("10.03.2026"));
    db.exec(QStringLiteral("update DOCS set PREDSUM=50 where KOD=%1").arg(kod));
    // Each tuple's closing parenthesis is replaced, so the row also gets TIP 0, USLUGA 0, a new
    // KOD and the deal's KODDOCS, in the insert's column order.
    for (const char *l : {"(1, 'Книга', 1, 1100, 10, 1100, 100, 1000)", "(2, 'Бумага', 1, 1160, 16, 1160, 160, 1000)",
                          "(3, 'Обучение', 1, 300, -1, 300, 0, 300)"})
        db.exec(QStringLiteral("insert into DETAILDOCS (NUM, NAME, KOLVO, CENASHT, STNDS, STREALIZ, SUMNDS, CENASUMBEZNDS, TIP, USLUGA, "
                               "KOD, KODDOCS) values %1")
                    .arg(QString::fromUtf8(l).replace(QLatin1String(")"), QStringLiteral(", 0, 0, gen_id(DETAILDOCS_KOD_GEN, 1), %1)").arg(kod))));
    m.commitAndRefresh();
    m.DSetDocs->last();

    // The returned value is the new deal's KOD. Its line rates are listed in NUM order as one
    // string, so order and value are checked together.
    const QVariant copy = copyCurrentDeal(m, Clock::today());
    m.commitAndRefresh();
    EXPECT_EQ(db.scalar(QStringLiteral("select list(cast(STNDS as integer), ';') from (select STNDS from DETAILDOCS where KODDOCS=%1 order by NUM)")
                            .arg(copy.toInt()))
                  .toString(),
              QStringLiteral("10;16;-1"));

    // Back on the original deal, the detail set is reopened on its TIP 1 lines and CurTip is 1
    // while fillFromMain builds them from the main lines. CurTip is then put back to 0.
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), kod));
    m.CurTip = 1;
    m.DSetDetail->close();
    m.DSetDetail->setSql(QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=1 order by NUM"));
    m.DSetDetail->open();
    linetools::fillFromMain(nullptr, m, 1);
    m.CurTip = 0;
    m.commitAndRefresh();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select sum(SUMNDS) from DETAILDOCS where KODDOCS=%1 and TIP=1").arg(kod)).toDouble(), 130)
        << "half of 100 at 10 % and of 160 at 16 %, none on the exempt line";
    // The exempt main line gives one TIP 1 line that keeps the -1 rate.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=%1 and TIP=1 and STNDS=-1").arg(kod)).toInt(), 1);
}

// The question to a firm still on 12 %: asked when a deal of 2026 is made or dated, once;
// Да writes 16 %, Нет keeps 12 %; a firm without VAT is never asked.
TEST_F(Vat, AFirmOnTwelvePercentIsAskedOnce)
{
    struct Case {
        double firm;
        int variant;
        bool answer;
        double after;
    } cases[] = {{12, 0, true, 16}, {12, 1, false, 12}, {0, 0, true, 0}, {12, 2, true, 12}};
    for (const auto &c : cases) {
        db.exec(QStringLiteral("update REKVIZITY set STNDS=%1, VARRASCHET=%2, NDSVOPROS=NULL").arg(c.firm).arg(c.variant));
        m.commitAndRefresh();
        boxes.script.shown.clear();
        boxes.script.answers = {c.answer};
        // Two new-deal windows in turn: any question must come with the first only, and the second
        // finds it answered.
        for (int open = 0; open < 2; ++open)
            openNewDeal()->btnCancelClick();
        // Only a 12 % firm whose variant is not 2 is asked. The 0 % firm and the variant 2 firm
        // keep their rate whatever answer is scripted.
        const bool asks = c.firm == 12 && c.variant != 2;
        EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")), asks ? QStringList{Question} : QStringList{})
            << c.firm << " " << c.variant;
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from REKVIZITY")).toDouble(), c.after);
    }
}

TEST_F(Vat, DatingADealIntoTheNewYearAsks)
{
    // This later FixedToday sets today to 20.12.2025 for this test. The new deal starts in 2025,
    // and the test expects no question on opening.
    FixedToday december(QDate(2025, 12, 20));
    db.exec(QStringLiteral("update REKVIZITY set STNDS=12"));
    m.commitAndRefresh();
    boxes.script.answers = {false};
    const auto e = openNewDeal();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty()) << "a deal of 2025";
    auto *date = e->findChild<DateBox *>(QStringLiteral("dateSchet"));
    ASSERT_NE(date, nullptr);
    // Dating the deal into 2026 raises the question once; the scripted answer is Нет.
    date->setDate(QDate(2026, 1, 5));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")), QStringList{Question});
    date->setDate(QDate(2026, 1, 6));
    EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).size(), 1) << "asked once";
    // The question stores 01.01.2026 in NDSVOPROS. A firm with that date set is not asked again,
    // as the turnover test also shows with a firm left on 12 %.
    EXPECT_EQ(db.scalar(QStringLiteral("select NDSVOPROS from REKVIZITY")).toDate(), QDate(2026, 1, 1));
    e->btnCancelClick();
}

// The answer is stored at once, and nothing of the deal being typed is stored with it: a
// program killed before ОК leaves no half-made deal.
TEST_F(Vat, TheAnswerIsStoredWithoutTheDealBeingTyped)
{
    FixedToday december(QDate(2025, 12, 20));
    db.exec(QStringLiteral("update REKVIZITY set STNDS=12"));
    m.commitAndRefresh();
    boxes.script.answers = {true};
    const auto e = openNewDeal();
    m.DSetDetail->append();
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("Товар"));
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 1);
    m.DSetDetail->setValue(QStringLiteral("CENASHT"), 1120);
    m.DSetDetail->post();
    e->findChild<DateBox *>(QStringLiteral("dateSchet"))->setDate(QDate(2026, 1, 5));
    ASSERT_EQ(boxes.script.texts(QStringLiteral("confirm")), QStringList{Question});
    {
        // other reads the file through a connection of its own. The test expects it to see the
        // firm's new rate already, but neither the typed line nor the new deal before ОК.
        TestDb::Reader other(db.dir());
        EXPECT_DOUBLE_EQ(other.scalar(QStringLiteral("select STNDS from REKVIZITY")).toDouble(), 16) << "Да is stored at once";
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DETAILDOCS")).toInt(), 0) << "the line waits for ОК";
        EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 0) << "the deal waits for ОК";
    }
    // The window's own requisites set must carry 16 too, or later lines in this window would still
    // be worked out at 12.
    EXPECT_DOUBLE_EQ(m.DSetRekvizity->num(QStringLiteral("STNDS")), 16) << "the window's firm knows the new rate";
    e->btnCancelClick();
}

// An older file: the goods and requisites get their new columns, every item takes the firm's
// rate, every stored sum stays as it was.
TEST(VatUpgrade, AnOlderFileKeepsEverySumAndItsItemsTakeTheFirmsRate)
{
    QString dir;
    QVariant before;
    // All sums and the lines' rate list are joined into one string, so one comparison covers every
    // stored value before and after the upgrade.
    auto sums = [](TestDb &db) {
        return db.scalar(QStringLiteral("select sum(STREALIZSUM) || '/' || sum(VTNDS) || '/' || (select sum(SUMNDS) || '/' || "
                                        "sum(STREALIZ) || '/' || list(STNDS) from DETAILDOCS) from DOCS"));
    };
    TestDb db(true);
    before = sums(db);
    const int items = db.scalar(QStringLiteral("select count(*) from NOMENKLOTURA")).toInt();
    ASSERT_GT(items, 0);
    // The data module lets go of the file before the columns are dropped through a separate
    // connection. start then opens the file again and must add the columns back.
    db.dm().disconnectDatabase();
    {
        fb::Connection c;
        c.attach(db.dm().databasePath(), DatabaseUser, DatabasePassword);
        fb::Transaction tr(c);
        tr.start();
        fb::executeSql(tr, QStringLiteral("ALTER TABLE NOMENKLOTURA DROP STNDS"));
        fb::executeSql(tr, QStringLiteral("ALTER TABLE REKVIZITY DROP NDSVOPROS"));
        tr.commit();
        c.detach();
    }
    db.dm().start(db.dir(), db.dm().databasePath());
    EXPECT_EQ(sums(db), before);
    // Every item that existed before the upgrade comes back with STNDS null, which is the firm's
    // rate as the first test uses it.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from NOMENKLOTURA where STNDS is null")).toInt(), items);
    EXPECT_TRUE(db.scalar(QStringLiteral("select NDSVOPROS from REKVIZITY")).isNull());
}

// A deal typed on 20.12.2025 (its firm-rate lines at 12 %) and re-dated 05.01.2026: the lines
// at the firm's rate take 16 % with their sums, a line of an item with a rate of its own
// keeps it, the user is told; back to 2025 they return to 12 %, and ОТМЕНА takes it all back.
TEST_F(Vat, FirmRateLinesFollowANewDocumentDate)
{
    item("Книга", 0, 1100, QStringLiteral("10"));
    const int kod = deal(QStringLiteral("20.12.2025"));
    // The line is inserted without SUMNDS, so the 160 read after the date change can only come
    // from the editor working the line out again.
    const auto line = [&](int num, const char *name, double rate, double price) {
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STNDS, STREALIZ, TIP, USLUGA) "
                               "values (gen_id(DETAILDOCS_KOD_GEN, 1), %1, %2, '%3', 1, %4, %5, %4, 0, 0)")
                    .arg(kod)
                    .arg(num)
                    .arg(QString::fromUtf8(name))
                    .arg(price)
                    .arg(rate));
    };
    // Бумага stands at 12 as a firm-rate line of 2025; Книга at 10 matches the item added above.
    line(1, "Бумага", 12, 1160);
    line(2, "Книга", 10, 1100);
    m.commitAndRefresh();
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), kod));
    const auto rateOf = [&](const char *name) {
        return db.scalar(QStringLiteral("select STNDS from DETAILDOCS where KODDOCS=%1 and NAME='%2'").arg(kod).arg(QString::fromUtf8(name)))
            .toDouble();
    };
    // SchetMode 2 opens the window on the current deal, located just above.
    m.SchetMode = 2;
    auto e = std::make_unique<TfrmSchet>();
    e->show();
    QApplication::processEvents();
    // The date is set through the window's picker. The checks read the lines with db.scalar, where
    // the new rates show before ОК.
    e->pickers.value(QStringLiteral("dateSchet"))->setDate(QDate(2026, 1, 5));
    EXPECT_DOUBLE_EQ(rateOf("Бумага"), 16);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMNDS from DETAILDOCS where KODDOCS=%1 and NAME='Бумага'").arg(kod)).toDouble(),
                     160)
        << "1 160 at 16 % (included) is 160 of VAT";
    EXPECT_DOUBLE_EQ(rateOf("Книга"), 10);
    ASSERT_FALSE(boxes.script.texts(QStringLiteral("info")).isEmpty());
    EXPECT_EQ(boxes.script.texts(QStringLiteral("info")).last(),
              QStringLiteral("СТАВКА НДС СТРОК ПО СТАВКЕ ФИРМЫ ИЗМЕНЕНА С 12 % НА 16 % ПО ДАТЕ ДОКУМЕНТА 05.01.2026 (СТРОК: 1). "
                             "СТРОКИ СО СВОЕЙ СТАВКОЙ ТОВАРА ОСТАЛИСЬ КАК БЫЛИ."));
    // Dated back into 2025, the firm-rate line returns to 12; Книга is not checked again.
    e->pickers.value(QStringLiteral("dateSchet"))->setDate(QDate(2025, 12, 22));
    EXPECT_DOUBLE_EQ(rateOf("Бумага"), 12);
    e->pickers.value(QStringLiteral("dateSchet"))->setDate(QDate(2026, 1, 5));
    // After ОТМЕНА the window is destroyed and the deals set's edit is cancelled before the
    // refresh. Only then is the stored line expected back at 12.
    e->btnCancelClick();
    e.reset();
    m.DSetDocs->cancel();
    m.SchetMode = 0;
    m.commitAndRefresh();
    EXPECT_DOUBLE_EQ(rateOf("Бумага"), 12) << "ОТМЕНА keeps the deal as it was";
}

// The turnover decides: an invoice of 28.12.2025 whose invoice-facture is dated 05.01.2026
// gives its firm-rate lines 16 %, and the editor's status says which date decided; a firm
// that chose to stay on 12 % is reminded there, not asked again.
TEST_F(Vat, TheTurnoverDateDecidesTheRateAndTheEditorSaysSo)
{
    const int kod = deal(QStringLiteral("28.12.2025"));
    // The invoice-facture carries the deal's own 2025 date, so the window opens with nothing dated
    // in 2026 and its VAT label hidden.
    db.exec(QStringLiteral("update DOCS set NUMSCHF = 7, DATASCHF = '28.12.2025' where KOD = %1").arg(kod));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STNDS, STREALIZ, TIP, USLUGA) values "
                           "(gen_id(DETAILDOCS_KOD_GEN, 1), %1, 1, 'Бумага', 1, 1160, 12, 1160, 0, 0)")
                .arg(kod));
    m.commitAndRefresh();
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), kod));
    m.SchetMode = 2;
    {
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        QApplication::processEvents();
        EXPECT_FALSE(e->lblVat->isVisibleTo(e.get())) << e->lblVat->text().toStdString();
        // Only the invoice-facture date moves into 2026, yet the line takes 16 %, and the label
        // names that date as the one that decided.
        e->pickers.value(QStringLiteral("dateSchetFac"))->setDate(QDate(2026, 1, 5));
        EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from DETAILDOCS where KODDOCS=%1").arg(kod)).toDouble(), 16);
        EXPECT_TRUE(e->lblVat->isVisibleTo(e.get()));
        EXPECT_EQ(e->lblVat->text(), QStringLiteral("СТАВКА НДС 16 % — ПО ДАТЕ СЧЕТА-ФАКТУРЫ 05.01.2026"));
        e->btnCancelClick();
    }
    m.DSetDocs->cancel();
    m.commitAndRefresh();

    // a firm that answered Нет stays on 12 %: its 2026 deal is reminded in the status
    db.exec(QStringLiteral("update REKVIZITY set STNDS = 12, NDSVOPROS = '01.01.2026'"));
    // deal() returns this deal because 10.03.2026 is the latest date in the set.
    const int later = deal(QStringLiteral("10.03.2026"));
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), later));
    {
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        QApplication::processEvents();
        EXPECT_EQ(e->lblVat->text(), QStringLiteral("ФИРМА РАБОТАЕТ ПО СТАВКЕ 12 %, А НА ЭТУ ДАТУ СТАВКА НДС 16 %: ИЗМЕНИТЬ ЕЕ "
                                                    "МОЖНО В «МОЯ КОМПАНИЯ»"));
        e->btnCancelClick();
    }
    // Neither window asked a question: the first was about a deal already set to a rate, and the
    // second firm has NDSVOPROS set and is only reminded in the label.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty()) << "reminded, not asked";
    m.DSetDocs->cancel();
}

// A firm that pays no VAT («ПЛАТЕЛЬЩИК НДС» unticked, distinct from a zero rate for export)
// charges none: a line of an item with its own 10 % is «Без НДС», the invoice prints no
// VAT of any rate, and the firm is not asked about a change of rate.
TEST_F(Vat, AFirmThatPaysNoVatChargesNone)
{
    item("Книга", 0, 1100, QStringLiteral("10"));
    m.DSetNomenkl->replaceSql(QStringLiteral("select * from NOMENKLOTURA order by NAME"));
    // NDSPAYER = 0 makes vatPayer() false even though a rate of 0 alone is the export rate.
    // NDSVOPROS is cleared, so only the non-payer rule can keep the question away.
    db.exec(QStringLiteral("update REKVIZITY set STNDS = 0, NDSPAYER = 0, NDSVOPROS = NULL"));
    m.commitAndRefresh();
    EXPECT_FALSE(m.vatPayer());
    const int kod = deal(QStringLiteral("10.03.2026"));
    choose("Книга", 1);
    m.commitAndRefresh();
    // The item's own 10 % gives way: the line is stored as exempt with no VAT.
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select STNDS from DETAILDOCS where KODDOCS=%1").arg(kod)).toDouble(), vat::Exempt);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select SUMNDS from DETAILDOCS where KODDOCS=%1").arg(kod)).toDouble(), 0);
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), kod));
    const QString page = print(DocKind::Invoice).pageText(0);
    // No rate text is printed at all; the page only says it is without VAT, in any letter case.
    EXPECT_FALSE(page.contains(QStringLiteral("10 %"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Без НДС"), Qt::CaseInsensitive)) << page.toStdString();
    auto e = openNewDeal();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("confirm")).isEmpty()) << "a firm without VAT is not asked about its rate";
    e->btnCancelClick();
}
