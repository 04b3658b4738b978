// The editor's line tools: write-off from the stock, fill of the advance and final
// invoices, the basis and the sum from the contract, the pictures of lines.

#include "data/Pictures.h"
#include "documents/TfrmSchet.h"
#include "platform/DateBox.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the invoice editor TfrmSchet against a test database seeded with one deal, one stock item
// and the item's stock card. The deal has a goods line and a service line. Each test then checks
// what the line tools leave in the tables and in the recorded message boxes. SetUp installs a
// recording shell and TearDown puts the previous one back, so shell calls made by the editor are
// captured rather than run. open() sets the data module's SchetMode to 2 before constructing the
// editor. stock() and marked() read back the stored card, the item's balance and the goods line's
// write-off mark, so checks see what was written rather than what the form shows.
const QString Marked = QStringLiteral("ТОВАР УЖЕ ИМЕЕТ ОТМЕТКУ О СПИСАНИИ СО СКЛАДА, ПРОДОЛЖИТЬ В ЛЮБОМ СЛУЧАЕ?");
const QString Exceeds = QStringLiteral("КОЛИЧЕСТВО ПРЕВЫШАЕТ ОСТАТОК, ЧТО ПРИВЕДЕТ К ОТРИЦАТЕЛЬНОМУ ЗНАЧЕНИЮ ОСТАТКА, В СЛУЧАЕ "
                                       "ПРОДОЛЖЕНИЯ - СКОРРЕКТИРУЙТЕ ЗНАЧЕНИЕ В КАРТОЧКЕ СКЛАДСКОГО УЧЕТА ВРУЧНУЮ.");
// The code appends the item's new balance to this text, so the tests compare against Done followed
// by a number such as 4, 0 or -4.
const QString Done = QStringLiteral("ЗАПИСЬ О РАСХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ");

class LineTools : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;
    RecordingShell shellCalls;
    ShellService *previousShell = nullptr;
    // Keys drawn from the generators in SetUp; the helpers and the queries below filter by them.
    int deal = 0, item = 0;

    void SetUp() override
    {
        previousShell = setShellService(&shellCalls);
        // Sets the firm's VAT rate to 12, which is the same rate the line helper uses to split its
        // sums.
        db.exec(QStringLiteral("update REKVIZITY set STNDS=12, VARRASCHET=0"));
        deal = db.scalar(QStringLiteral("select gen_id(DOCS_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        // PREDSUM 30 is the prepayment percent that the fill test changes; invoice-facture number
        // 12 reappears in the card's buyer text.
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCH, DATASCH, NUMSCHF, DATASCHF, NUMDOG, DATADOG, "
                               "PREDSUM, STNDS) values (%1, 0, 'ТОО Покупатель', 3, '05.03.2026', 12, '05.03.2026', 0, "
                               "'02.03.2026', 30, 12)")
                    .arg(deal));
        // Goods line: 4 pieces at 1000, not a service. It is the line the write-off acts on.
        line(1, "Бумага", 4, 1000, 0);
        // Service line: 1 at 5000, USLUGA 1. Together with the goods line it gives the 8000 total
        // in the contract test.
        line(2, "Монтаж", 1, 5000, 1);
        item = db.scalar(QStringLiteral("select gen_id(NOMENKLOTURA_KOD_GEN, 1) from RDB$DATABASE")).toInt();
        // The item's balance of 8 agrees with the last card row below, so the card and the item
        // start consistent.
        db.exec(QStringLiteral("insert into NOMENKLOTURA (KOD, TIP, NAME, EDIZM, CENA, OSTATOK) values (%1, 0, 'Бумага', 'пачка', 1000, 8)")
                    .arg(item));
        // A receipt of 10 (TIP 1), then an issue of 2 (TIP 2) leaving 8. The deal's
        // invoice-facture date falls between these two rows.
        card("01.03.2026", 1, 10, 10);
        card("07.03.2026", 2, 2, 8);
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
        m.commitAndRefresh();
    }
    void TearDown() override { setShellService(previousShell); }

    // Inserts a main-invoice line (TIP 0, unmarked) whose price includes 12% VAT. For 4 × 1000:
    // STREALIZ is 4000, the net sum is 4000×100/112 ≈ 3571.43, and the VAT is 4000×12/112 ≈
    // 428.57.
    void line(int num, const char *name, double kolvo, double price, int usluga)
    {
        db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, KOLVO, CENASHT, STNDS, CENASUMBEZNDS, SUMNDS, "
                               "STREALIZ, TIP, USLUGA, SPISAN) values (gen_id(DETAILDOCS_KOD_GEN, 1), %1, %2, '%3', 'шт.', %4, %5, 12, "
                               "%6, %7, %8, 0, %9, 0)")
                    .arg(deal)
                    .arg(num)
                    .arg(QString::fromUtf8(name))
                    .arg(kolvo)
                    .arg(price)
                    .arg(kolvo * price * 100 / 112)
                    .arg(kolvo * price * 12 / 112)
                    .arg(kolvo * price)
                    .arg(usluga));
    }

    // Writes one card row for the item. For TIP 1 the quantity goes to PRIXOD, otherwise to
    // RASXOD. The balance is stored as given, not computed.
    void card(const char *date, int tip, double qty, double balance)
    {
        db.exec(QStringLiteral("insert into JURN (KOD, KODNOM, TIP, DATA, PRIXOD, RASXOD, OSTATOK, POST_POKU) values "
                               "(gen_id(JURN_KOD_GEN, 1), %1, %2, '%3', %4, %5, %6, 'Поставщик')")
                    .arg(item)
                    .arg(tip)
                    .arg(QString::fromLatin1(date))
                    .arg(tip == 1 ? qty : 0)
                    .arg(tip == 1 ? 0 : qty)
                    .arg(balance));
    }

    // Mode 2 is the mode used for changing an existing deal (see the last test's cases); it is set
    // before the editor is constructed.
    std::unique_ptr<TfrmSchet> open()
    {
        m.SchetMode = 2;
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        return e;
    }

    // Looks the button up by object name; the result is null if no child has that name.
    QPushButton *button(TfrmSchet &e, const char *name) { return e.findChild<QPushButton *>(QString::fromLatin1(name)); }

    // The stored card, "balance" per row in card order, and the item's balance.
    QString stock()
    {
        // Lists the balances of the card rows ordered by date, then by KOD, so two rows on the
        // same day keep their insertion order. After SetUp this gives "10 8 / 8".
        return db.scalar(QStringLiteral("select list(cast(OSTATOK as integer), ' ') || ' / ' || (select cast(OSTATOK as integer) from "
                                        "NOMENKLOTURA where KOD=%1) from (select OSTATOK from JURN where KODNOM=%1 order by DATA, KOD)")
                             .arg(item))
            .toString();
    }

    // Reads the write-off mark of the goods line on the main invoice (TIP 0).
    int marked() { return db.scalar(QStringLiteral("select SPISAN from DETAILDOCS where NAME='Бумага' and TIP=0")).toInt(); }
};

} // namespace

// РАСХОД: the messages, the answers, and the card true to its order afterwards.
TEST_F(LineTools, WriteOffFromTheStock)
{
    auto e = open();
    ASSERT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("Бумага"));
    // the invoice-facture of 05.03 comes before the card's last row of 07.03
    button(*e, "BitBtn1")->click();
    // There is no earlier mark and no shortage, so no question is asked. The only box reports the
    // item's balance: 8 − 4 = 4.
    EXPECT_EQ(boxes.script.texts(), QStringList{Done + QStringLiteral("4")});
    // The issue of 4 is placed by date between the two rows: 10, then 10 − 4 = 6. The later issue
    // of 2 is then recalculated to 6 − 2 = 4.
    EXPECT_EQ(stock(), QStringLiteral("10 6 4 / 4"));
    EXPECT_EQ(marked(), 1);
    // Only the part before the first '|' is compared: the buyer's name with the invoice-facture
    // number and date.
    EXPECT_EQ(db.scalar(QStringLiteral("select POST_POKU || '|' || RASXOD || '|' || CENA from JURN where TIP=2 and "
                                       "extract(day from DATA)=5"))
                  .toString()
                  .section(QLatin1Char('|'), 0, 0),
              QStringLiteral("ТОО Покупатель (СЧ-Ф №12 от 05.03.2026)"));

    // The cases run one after another on the same editor and data, so each case starts from the
    // card the previous one left.
    struct Case {
        const char *what;
        std::deque<bool> answers;
        QStringList said;
        const char *stock;
    } cases[] = {
        {"a marked line, No", {false}, {Marked}, "10 6 4 / 4"},
        {"Yes: issued a second time", {true}, {Marked, Done + QStringLiteral("0")}, "10 6 2 0 / 0"},
        {"Yes, then the stock would go below zero: No", {true, false}, {Marked, Exceeds}, "10 6 2 0 / 0"},
        {"below zero, confirmed", {true, true}, {Marked, Exceeds, Done + QStringLiteral("-4")}, "10 6 2 -2 -4 / -4"},
    };
    // Worked through: on the second issue the balance is 4 and the quantity is 4, which is not
    // greater, so there is no shortage warning. On the third the balance is 0, the warning shows,
    // and No stops. On the fourth both answers are Yes and the balance falls to −4.
    for (const auto &c : cases) {
        // Clears the recorded boxes so that texts() holds only this click's messages.
        boxes.script.shown.clear();
        boxes.script.answers = c.answers;
        button(*e, "BitBtn1")->click();
        EXPECT_EQ(boxes.script.texts().join(QLatin1Char('|')).toStdString(), c.said.join(QLatin1Char('|')).toStdString()) << c.what;
        EXPECT_EQ(stock().toStdString(), std::string(c.stock)) << c.what;
    }
}

TEST_F(LineTools, WriteOffWithoutALineOrItem)
{
    auto e = open();
    // the name changed in the grid after choosing: no item of that name
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("бумага"));
    button(*e, "BitBtn1")->click();
    EXPECT_EQ(boxes.script.texts(),
              QStringList{QStringLiteral("ТОВАР ПО НАИМЕНОВАНИЮ НА СКЛАДЕ НЕ НАЙДЕН. СКОРРЕКТИРУЙТЕ КАРТОЧКУ ВРУЧНУЮ.")});
    // The card and the item are untouched when no item is found.
    EXPECT_EQ(stock(), QStringLiteral("10 8 / 8"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DETAILDOCS where NAME='бумага' and SPISAN=0")).toInt(), 1)
        << "the line is saved and unmarked";
    // an empty view
    boxes.script.shown.clear();
    // Tab 2 lists the final-invoice lines (TIP 2), and SetUp creates none, so the view is empty.
    e->pgctrlSchet->setCurrentIndex(2);
    button(*e, "BitBtn1")->click();
    EXPECT_EQ(boxes.script.texts(), QStringList{QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО ПРОИЗВЕСТИ СПИСАНИЕ!")});
}

// ЗАПОЛНИТЬ: the prepayment's share of each price, the suffix, twice means twice.
TEST_F(LineTools, FillTheAdvanceAndFinalInvoices)
{
    struct Case {
        double predsum;
        int variant;
        const char *paper, *work;
        double paperPrice, workPrice;
    } cases[] = {
        {30, 1, "Бумага (предоплата 30%)", "Монтаж (предоплата 30%)", 300, 1500},
        {30, 2, "Бумага (окончательный расчет)", "Монтаж (окончательный расчет)", 700, 3500},
        {33.33, 1, "Бумага (предоплата 33,33%)", "Монтаж (предоплата 33,33%)", 330, 1650},
        {33.33, 2, "Бумага (окончательный расчет)", "Монтаж (окончательный расчет)", 670, 3350},
    };
    // Removing the advance and final lines first makes each case copy from the two main lines
    // only.
    for (const auto &c : cases) {
        db.exec(QStringLiteral("delete from DETAILDOCS where TIP<>0"));
        db.exec(QStringLiteral("update DOCS set PREDSUM=%1").arg(c.predsum));
        m.commitAndRefresh();
        auto e = open();
        // The tab index equals the TIP of the lines the fill writes: 1 for the advance invoice, 2
        // for the final invoice.
        e->pgctrlSchet->setCurrentIndex(c.variant);
        // Two presses append the source lines twice, giving four rows.
        for (int press = 0; press < 2; ++press)
            button(*e, "btnZapoln")->click();
        const QString rows = db.scalar(QStringLiteral("select list(NUM || ':' || NAME || ':' || CENASHT || ':' || STREALIZ || ':' || USLUGA "
                                                      "|| ':' || KOLVO, '|') from (select * from DETAILDOCS where TIP=%1 order by KOD)")
                                           .arg(c.variant))
                                 .toString();
        const QStringList got = rows.split(QLatin1Char('|'));
        // Rows come in KOD order and alternate goods, service, goods, service. For 33.33 the
        // prices are 33% of 1000 and 5000 (330 and 1650) and the final ones 670 and 3350, while
        // the name keeps "33,33%".
        ASSERT_EQ(got.size(), 4) << rows.toStdString();
        for (int i = 0; i < 4; ++i) {
            const QStringList f = got[i].split(QLatin1Char(':'));
            const bool paper = i % 2 == 0;
            EXPECT_EQ(f[1], QString::fromUtf8(paper ? c.paper : c.work)) << c.predsum;
            EXPECT_DOUBLE_EQ(f[2].toDouble(), paper ? c.paperPrice : c.workPrice) << c.predsum;
            // STREALIZ follows the new price times the copied quantity; for the goods line at 30%
            // that is 4 × 300 = 1200.
            EXPECT_DOUBLE_EQ(f[3].toDouble(), (paper ? 4 : 1) * (paper ? c.paperPrice : c.workPrice)) << "the line sums follow";
            EXPECT_EQ(f[4].toInt(), paper ? 0 : 1) << "the service mark of the source";
        }
        EXPECT_EQ(boxes.script.texts(QStringLiteral("confirm")).last(), QStringLiteral("СПИСОК ТОВАРОВ/УСЛУГ БУДЕТ ДОБАВЛЕН ИЗ ОСНОВНОГО СЧЕТА"));
        // Cancel closes this editor before the next case opens a fresh one.
        e->btnCancelClick();
    }
    // No adds nothing
    db.exec(QStringLiteral("delete from DETAILDOCS where TIP<>0"));
    m.commitAndRefresh();
    auto e = open();
    e->pgctrlSchet->setCurrentIndex(1);
    // Answering No to the confirmation leaves the advance view without lines.
    boxes.script.answers = {false};
    button(*e, "btnZapoln")->click();
    EXPECT_TRUE(m.DSetDetail->isEmpty());
}

TEST_F(LineTools, BasisAndSumFromTheContract)
{
    auto e = open();
    m.DSetDocs->setValue(QStringLiteral("OSNOVANIE"), QStringLiteral("Счет № 3"));
    button(*e, "btnOsnov")->click();
    // NUMDOG is 0 from SetUp, and in that case btnOsnov keeps the typed basis.
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("OSNOVANIE")), QStringLiteral("Счет № 3")) << "no contract number: left as it is";
    m.DSetDocs->setValue(QStringLiteral("NUMDOG"), 5);
    // The basis takes its date from the date box, not the DATADOG stored in SetUp.
    e->findChild<DateBox *>(QStringLiteral("dateDog"))->setDate(QDate(2026, 3, 4));
    button(*e, "btnOsnov1")->click();
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("OSNOVANIE")), QStringLiteral("Договор №5 от 04.03.2026")) << "the date as shown";

    // With the unsaved quantity the sum is 3 × 1000 + 1 × 5000 = 8000.
    m.DSetDetail->setValue(QStringLiteral("KOLVO"), 3); // an unsaved line counts too
    button(*e, "SpeedButton16")->click();
    EXPECT_DOUBLE_EQ(m.DSetDocs->num(QStringLiteral("SUM1")), 8000);
    EXPECT_FALSE(m.DSetDocs->inEditMode()) << "the record is saved";
}

TEST_F(LineTools, PicturesOfLines)
{
    auto e = open();
    // Page 8 of pgCtrl holds the proposal lines used below.
    e->pgCtrl->setCurrentIndex(8);
    // a proposal line
    Dataset *lines = m.DSetDetail;
    lines->append();
    lines->setValue(QStringLiteral("NAME"), QStringLiteral("Ноутбук"));
    // Posting first gives the line a KOD, which the stored file name takes as its prefix.
    lines->post();
    const int kod = lines->integer(QStringLiteral("KOD"));
    TestDir source;
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(source.file(QStringLiteral("photo.jpg"))));
    boxes.script.fileNames = {source.file(QStringLiteral("photo.jpg"))};
    button(*e, "btnImg")->click();
    // The KOD prefix keeps same-named pictures of different lines apart.
    const QString stored = QStringLiteral("%1photo.jpg").arg(kod);
    EXPECT_TRUE(QFile::exists(QDir(pictures::folder(db.dir())).filePath(stored)));
    EXPECT_EQ(lines->str(QStringLiteral("ROOT")), pictures::reference(stored));
    // btnOpen opens the file and Button4 shows it in its folder; both receive the path resolved
    // from ROOT.
    button(*e, "btnOpen")->click();
    button(*e, "Button4")->click();
    const QString path = pictures::resolve(db.dir(), pictures::reference(stored));
    EXPECT_EQ(shellCalls.opened, QStringList{path});
    EXPECT_EQ(shellCalls.shown, QStringList{path});
    // Button2 clears only the reference and leaves the copied file in place.
    button(*e, "Button2")->click();
    EXPECT_TRUE(lines->isNull(QStringLiteral("ROOT")) || lines->str(QStringLiteral("ROOT")).isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(pictures::folder(db.dir())).filePath(stored))) << "the file stays";
    // with no picture, ОТКРЫТЬ and the folder do nothing; a missing file shows an empty box
    button(*e, "btnOpen")->click();
    // With ROOT empty, btnOpen adds nothing to the recorded openings.
    EXPECT_EQ(shellCalls.opened.size(), 1);
    // A reference to a file that does not exist; moving to the first and last records makes the
    // picture reload.
    lines->setValue(QStringLiteral("ROOT"), pictures::reference(QStringLiteral("gone.png")));
    lines->post();
    lines->first();
    lines->last();
    // A missing picture file produces no error and no information box.
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).isEmpty());
}

// A stock issue made in the editor moves with its deal: while the window is open nothing of
// it is durable (another connection, or the file after a kill, sees the balance of 8); ОК
// keeps the issue, ОТМЕНА and Escape take it back with the line, for a new deal as for one
// being changed.
TEST_F(LineTools, AStockIssueMadeInTheEditorGoesWithItsDeal)
{
    const struct {
        const char *what;
        int mode;     // 1 a new deal, 2 ИЗМЕНИТЬ
        int leave;    // 0 ОК, 1 ОТМЕНА, 2 Escape
        QString stock;
    } cases[] = {
        {"new, ОТМЕНА", 1, 1, QStringLiteral("10 8 / 8")},  {"new, Escape", 1, 2, QStringLiteral("10 8 / 8")},
        {"changed, ОТМЕНА", 2, 1, QStringLiteral("10 8 / 8")}, {"changed, Escape", 2, 2, QStringLiteral("10 8 / 8")},
        {"changed, ОК", 2, 0, QStringLiteral("10 6 4 / 4")},
    };
    // Each case builds its own editor with the mode under test and checks the state after the
    // editor is gone.
    for (const auto &c : cases) {
        const int dealsBefore = db.scalar(QStringLiteral("select count(*) from DOCS")).toInt();
        m.SchetMode = c.mode;
        auto e = std::make_unique<TfrmSchet>();
        e->show();
        // A new deal starts without lines, so a goods line is added; the write-off then acts on
        // that line.
        if (c.mode == 1) {
            Dataset *lines = m.DSetDetail;
            lines->append();
            lines->setValue(QStringLiteral("NAME"), QStringLiteral("Бумага"));
            lines->setValue(QStringLiteral("KOLVO"), 4);
            lines->setValue(QStringLiteral("CENASHT"), 1000);
            lines->post();
        }
        ASSERT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("Бумага")) << c.what;
        button(*e, "BitBtn1")->click();
        // Only the start is compared, because the balance at the end differs between the new and
        // the changed deal.
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("info")).last().startsWith(Done)) << c.what;
        {
            // A separate connection, closed at the end of this block, sees only what has been
            // committed.
            TestDb::Reader other(db.dir());
            EXPECT_DOUBLE_EQ(other.scalar(QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item)).toDouble(), 8)
                << c.what << ": nothing durable before ОК";
            EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), dealsBefore) << c.what;
        }
        // The three ways of leaving the editor: ОК, ОТМЕНА, or the Escape key.
        if (c.leave == 0)
            e->btnOkClick();
        else if (c.leave == 1)
            e->btnCancelClick();
        else
            QTest::keyClick(e.get(), Qt::Key_Escape);
        // Destroying the editor first means the checks below see the state it leaves behind.
        e.reset();
        // Finishes any edit of the deal left open, posting only after ОК, so the commit below
        // keeps no more than the chosen exit.
        if (m.DSetDocs->inEditMode())
            c.leave == 0 ? m.DSetDocs->post() : m.DSetDocs->cancel();
        // Sets SchetMode back to 0, its value outside the editor, before the data is committed and
        // refreshed.
        m.SchetMode = 0;
        m.commitAndRefresh();
        EXPECT_EQ(stock(), c.stock) << c.what;
        // After ОТМЕНА or Escape the new deal is gone, so the count matches the count before.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), dealsBefore) << c.what;
        EXPECT_EQ(marked(), c.leave == 0 ? 1 : 0) << c.what;
        // The original deal's two lines stay in every case.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DETAILDOCS where KODDOCS=%1").arg(deal)).toInt(), 2) << c.what;
    }
}
