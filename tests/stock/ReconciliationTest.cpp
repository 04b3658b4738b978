// The reconciliation act: which deals make its rows and balances, names with quotes, the
// counterparty's requisites, rows left by an act that never finished, the window.

#include "documents/TfrmMain.h"
#include "platform/DateBox.h"
#include "platform/Messages.h"
#include "report/PreviewWindow.h"
#include "stock/Reconciliation.h"
#include "stock/TfrmAktSverki.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <QProcess>

#include <QLineEdit>
#include <QPushButton>

namespace {

// One DOCS row as the act sees it: the counterparty, the number and date of the invoice, act,
// waybill and invoice-facture, and the sum. A null date pointer is stored as SQL NULL.
struct Deal {
    const char *name;
    int numsch;
    const char *datasch;
    int numact;
    const char *dataact;
    int numnakl;
    const char *datanakl;
    int numschf;
    const char *dataschf;
    double sum;
};

class Reconciliation : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    ScopedMessages boxes;

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Продавец', BINIIN='111', RUK='Иванов И. И.'"));
    }

    void add(const Deal &d)
    {
        // Each quote in the name is doubled, so a name like O'Neil stays one SQL literal; dates go
        // in as quoted text or NULL.
        auto date = [](const char *s) { return s ? QStringLiteral("'%1'").arg(QString::fromLatin1(s)) : QStringLiteral("NULL"); };
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCH, DATASCH, NUMACT, DATAACT, NUMNAKL, DATANAKL, NUMSCHF, "
                               "DATASCHF, STREALIZSUM) values (gen_id(DOCS_KOD_GEN, 1), 0, '%1', %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                    .arg(QString::fromUtf8(d.name).replace(QLatin1Char('\''), QStringLiteral("''")))
                    .arg(d.numsch)
                    .arg(date(d.datasch))
                    .arg(d.numact)
                    .arg(date(d.dataact))
                    .arg(d.numnakl)
                    .arg(date(d.datanakl))
                    .arg(d.numschf)
                    .arg(date(d.dataschf))
                    .arg(d.sum));
    }

    // The act's rows as "text:debit:credit" and its balances.
    std::pair<QStringList, reconciliation::Act> act(const QString &name, const QDate &from, const QDate &to)
    {
        // The commit comes first so build sees the rows just inserted.
        m.commitAndRefresh();
        const reconciliation::Act a = reconciliation::build(m, name, from, to);
        QStringList rows;
        Dataset *r = m.DSetAktSverki;
        // An empty DEB or KRED gives an empty field, as in "…:1000:".
        for (r->first(); !r->eof(); r->next())
            rows << QStringLiteral("%1:%2:%3").arg(r->str(QStringLiteral("NAME")), r->str(QStringLiteral("DEB")), r->str(QStringLiteral("KRED")));
        // Clearing AKTSVERKI means the next case starts with no rows left from this one.
        reconciliation::clear(m);
        return {rows, a};
    }
};

// The period, March 2018, is shared by every test here.
const QDate From(2018, 3, 1), To(2018, 3, 31);

} // namespace

TEST_F(Reconciliation, RowsAndBalancesOfTheDeals)
{
    // Each case gives the deals, the expected rows and both balances. A row is named after the
    // invoice if there is one, otherwise after the waybill, otherwise after the act. An
    // invoice-facture attached to an invoice adds a payment row on the credit side.
    struct Case {
        const char *what;
        std::vector<Deal> deals;
        QStringList rows;
        double opening, closing;
    } cases[] = {
        {"an invoice without an invoice-facture",
         {{"ТОО Клиент", 5, "01.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 1000}},
         {QStringLiteral("Счет №5 от 01.03.2018:1000:")}, 0, -1000},
        {"the invoice paid: the payment cancels the sale",
         {{"ТОО Клиент", 5, "01.03.2018", 0, nullptr, 0, nullptr, 7, "10.03.2018", 1000}},
         {QStringLiteral("Счет №5 от 01.03.2018:1000:"), QStringLiteral("Оплата от 10.03.2018, Сч-Ф №7::1000")}, 0, 0},
        {"an act and a waybill: the waybill names it",
         {{"ТОО Клиент", 0, "05.03.2018", 12, "05.03.2018", 3, "06.03.2018", 0, nullptr, 500}},
         {QStringLiteral("Накл №3 от 06.03.2018:500:")}, 0, -500},
        {"an invoice, an act and a waybill: the invoice names it",
         {{"ТОО Клиент", 9, "07.03.2018", 12, "05.03.2018", 3, "06.03.2018", 0, nullptr, 500}},
         {QStringLiteral("Счет №9 от 07.03.2018:500:")}, 0, -500},
        {"an act alone", {{"ТОО Клиент", 0, "08.03.2018", 12, "05.03.2018", 0, nullptr, 0, nullptr, 200}},
         {QStringLiteral("Акт №12 от 05.03.2018:200:")}, 0, -200},
        {"only an invoice-facture: not listed", {{"ТОО Клиент", 0, "08.03.2018", 0, nullptr, 0, nullptr, 4, "08.03.2018", 300}}, {}, 0, 0},
        {"before the period: the opening balance",
         {{"ТОО Клиент", 1, "10.02.2018", 0, nullptr, 0, nullptr, 0, nullptr, 400},
          {"ТОО Клиент", 2, "11.02.2018", 0, nullptr, 0, nullptr, 2, "12.02.2018", 100},
          {"ТОО Клиент", 0, "12.02.2018", 3, "12.02.2018", 0, nullptr, 0, nullptr, 50}},
         {}, -400, -400},
        {"another letter case is another name", {{"тоо клиент", 5, "01.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 1000}}, {}, 0, 0},
        {"no documents in the period", {{"ТОО Клиент", 5, "01.04.2018", 0, nullptr, 0, nullptr, 0, nullptr, 1000}}, {}, 0, 0},
    };
    // the counterparty of the reference book: its acts are made whatever its deals
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG) values (gen_id(CLIENTS_KOD_GEN, 1), 0, 'ТОО Клиент')"));
    for (const auto &c : cases) {
        // DOCS is emptied for each case so no deals carry over; the CLIENTS row stays.
        db.exec(QStringLiteral("delete from DOCS"));
        for (const Deal &d : c.deals)
            add(d);
        // The name must match exactly: the lower-case variant yields no rows.
        const auto [rows, a] = act(QStringLiteral("ТОО Клиент"), From, To);
        EXPECT_EQ(rows, c.rows) << c.what << ": " << rows.join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(a.opening, c.opening) << c.what;
        EXPECT_DOUBLE_EQ(a.closing, c.closing) << c.what;
        // Closing is credit - debit + opening in every case. An unpaid invoice of 1000 gives 0 -
        // 1000 + 0 = -1000, and a paid one gives 1000 - 1000 + 0 = 0.
        EXPECT_DOUBLE_EQ(a.closing, a.credit - a.debit + a.opening) << c.what;
    }
}

// A deal of the period's first day is one of the period's rows and nothing else.
TEST_F(Reconciliation, TheFirstDayCountsOnce)
{
    // The deal is dated on From itself, so it is one of the period's rows: the opening stays 0 and
    // the closing is -1000.
    add({"ТОО Клиент", 5, "01.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 1000});
    const auto [rows, a] = act(QStringLiteral("ТОО Клиент"), From, To);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(a.opening, 0);
    EXPECT_DOUBLE_EQ(a.closing, -1000);
}

TEST_F(Reconciliation, NamesWithQuotesBuildTheirActs)
{
    // These names hold a double quote, an apostrophe, and the SQL LIKE wildcards % and _. Each act
    // must list only its own invoice of 700, never ТОО Другой's 900, and raise no error box.
    for (const char *name : {"ТОО \"Ромашка\"", "O'Neil", "ИП 100%_ Строй"}) {
        db.exec(QStringLiteral("delete from DOCS"));
        add({name, 5, "02.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 700});
        add({"ТОО Другой", 6, "02.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 900});
        const auto [rows, a] = act(QString::fromUtf8(name), From, To);
        EXPECT_EQ(rows, QStringList{QStringLiteral("Счет №5 от 02.03.2018:700:")}) << name;
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    }
}

// The requisites printed are those of the counterparty of that name, wherever the list
// of counterparties stands; rows an unfinished act left behind are gone.
TEST_F(Reconciliation, RequisitesOfTheNamedCounterpartyAndNoStaleRows)
{
    // The other counterparty is inserted first so that DSetClients->first() stands on it below.
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG, BINIIN, DIRECTOR) values (gen_id(CLIENTS_KOD_GEN, 1), 0, "
                           "'ТОО Другой', '999', 'Петров П. П.')"));
    db.exec(QStringLiteral("insert into CLIENTS (KOD, TIP, NAMEORG, BINIIN, DIRECTOR) values (gen_id(CLIENTS_KOD_GEN, 1), 0, "
                           "'ТОО Клиент', '222', 'Сидоров С. С.')"));
    // This leftover row must be gone from both the printed act and the table.
    db.exec(QStringLiteral("insert into AKTSVERKI (KOD, NAME, DEB) values (1, 'Осталось от прошлого акта', 5)"));
    add({"ТОО Клиент", 5, "02.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 700});
    m.commitAndRefresh();
    m.DSetClients->open();
    // With ТОО Другой as the current row, requisites taken from the current row instead of by name
    // would print 999 and Петров.
    m.DSetClients->first(); // ТОО Другой
    const reconciliation::Act a = reconciliation::build(m, QStringLiteral("ТОО Клиент"), From, To);
    const report::PreparedReport r = reconciliation::prepare(m, QStringLiteral("ТОО Клиент"), From, To, a);
    reconciliation::clear(m);
    QString text;
    // The text of every page is joined, so a phrase on any page is found.
    for (int p = 0; p < int(r.pages.size()); ++p)
        text += r.pageText(p) + QLatin1Char('\n');
    // The balances printed are 0 at the start and 0 - 700 + 0 = -700 at the end.
    for (const char *words : {"ТОО Продавец БИН/ИИН: 111 и ТОО Клиент БИН/ИИН: 222", "Сидоров С. С.", "Сальдо на 01.03.2018 : 0",
                              "Сальдо на 31.03.2018 : -700", "Счет №5 от 02.03.2018", "От ТОО Клиент"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    for (const char *absent : {"Осталось от прошлого акта", "999", "Петров"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AKTSVERKI")).toInt(), 0);
}

TEST_F(Reconciliation, WindowAndTheMainWindowsRegister)
{
    add({"ТОО Клиент", 5, "02.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 700});
    m.commitAndRefresh();
    TfrmMain main;
    // The number of documents listed is kept so the test can check that building the act leaves
    // the main list unchanged.
    const int shown = m.DSetDocs->recordCount();
    int previews = 0;
    // The hook receives the prepared report in place of a preview window, and it is reset to empty
    // afterwards.
    report::setPreviewHook([&](const report::PreparedReport &r) {
        ++previews;
        EXPECT_TRUE(r.pageText(0).contains(QStringLiteral("Счет №5 от 02.03.2018")));
    });
    // This stands in for opening the act window. The first click, with no counterparty given, only
    // shows the warning.
    main.openReconciliation = [&] {
        TfrmAktSverki w;
        w.btnSform->click();
        EXPECT_EQ(boxes.script.texts(), QStringList{QStringLiteral("ПОЖАЛУЙСТА ВЫБЕРИТЕ КОНТРАГЕНТА")});
        w.edKontrag->setText(QStringLiteral("ТОО Клиент"));
        w.date1->setDate(From);
        w.date2->setDate(To);
        w.btnSform->click();
    };
    main.btnAktSverki->click();
    report::setPreviewHook({});
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(m.DSetDocs->recordCount(), shown);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AKTSVERKI")).toInt(), 0);
}

// A name that is nobody's, of any length, is told and no act is shown; the window and
// tallyvo-cli alike.
TEST_F(Reconciliation, ANameThatIsNoCounterpartyIsTold)
{
    add({"ТОО Клиент", 5, "02.03.2018", 0, nullptr, 0, nullptr, 0, nullptr, 700});
    m.commitAndRefresh();
    int previews = 0;
    report::setPreviewHook([&](const report::PreparedReport &) { ++previews; });
    // One name differs by an extra letter; the other is 32767 letters long. Each must give the
    // not-found message, not a truncation error.
    for (const QString &name : {QStringLiteral("ТОО Клиентт"), QString(32767, QChar(u'Я'))}) {
        TfrmAktSverki w;
        w.edKontrag->setText(name);
        w.date1->setDate(From);
        w.date2->setDate(To);
        w.btnSform->click();
        const QStringList errors = boxes.script.texts(QStringLiteral("error"));
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().contains(QStringLiteral("НЕТ НИ В СПРАВОЧНИКЕ, НИ В СДЕЛКАХ"))) << errors.last().left(200).toStdString();
        EXPECT_FALSE(errors.last().contains(QStringLiteral("truncation")));
    }
    report::setPreviewHook({});
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AKTSVERKI")).toInt(), 0);

    // The test's own connection is closed before tallyvo-cli is run on the same database
    // directory.
    m.disconnectDatabase();
    QProcess cli;
    cli.start(cliPath(), {QStringLiteral("report"), QStringLiteral("reconciliation"), QStringLiteral("--org"), QString(32767, QChar(u'Я')),
                          QStringLiteral("--from"), QStringLiteral("01.01.2018"), QStringLiteral("--to"), QStringLiteral("31.12.2018"),
                          QStringLiteral("--dir"), db.dir(), QStringLiteral("--out"), db.dir() + QStringLiteral("/act.pdf")});
    // The wait is up to 60 seconds. The program must exit with code 1, print the same message and
    // write no PDF.
    cli.waitForFinished(60000);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("НЕТ НИ В СПРАВОЧНИКЕ, НИ В СДЕЛКАХ"))) << err.left(300).toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.dir() + QStringLiteral("/act.pdf")));
}
