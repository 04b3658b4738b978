// Bank statements matched to deals and applied; the payment columns of a deal; debtors.

#include "data/Debtors.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString FirmAccount = QStringLiteral("KZ12 3456 7890 1234 5678");
const QString SecondFirmAccount = QStringLiteral("KZ99 0000 0000 0000 0001");

struct Pay {
    QString number;
    QDate date;
    double amount;
    QString payerBin, payerName, purpose;
    QString payerAccount = QStringLiteral("KZ55 0000 0000 0000 0055");
    QString receiverAccount = FirmAccount;
};

QByteArray statement(const std::vector<Pay> &pays)
{
    QString t = QStringLiteral("1CClientBankExchange\r\nВерсияФормата=1.02\r\nКодировка=Windows\r\n");
    for (const Pay &p : pays)
        t += QStringLiteral("СекцияДокумент=Платежное поручение\r\nНомер=%1\r\nДата=%2\r\nСумма=%3\r\n"
                            "ПлательщикНаименование=%4\r\nПлательщикБИН_ИИН=%5\r\nПлательщикИИК=%6\r\n"
                            "ПолучательИИК=%7\r\nНазначениеПлатежа=%8\r\nКодНазначенияПлатежа=710\r\nКонецДокумента\r\n")
                 .arg(p.number, p.date.toString(QStringLiteral("dd.MM.yyyy")), QString::number(p.amount, 'f', 2),
                      p.payerName, p.payerBin, p.payerAccount, p.receiverAccount, p.purpose);
    return (t + QStringLiteral("КонецФайла\r\n")).toUtf8();
}

class Payments : public ::testing::Test {
protected:
    TestDb db;

    void SetUp() override
    {
        db.exec(QStringLiteral("update REKVIZITY set IIK = '%1'").arg(FirmAccount));
        db.exec(QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK) values (gen_id(RASSCHET_KOD_GEN, 1), 0, '%1')")
                    .arg(SecondFirmAccount));
        // KOD, payer, BIN, invoice number and date, invoice-facture number, total, archived, hand mark
        deal(1, "ТОО Ромашка", "111111111111", 12, "05.03.2026", 7, 120000, 0, 1);
        deal(2, "ТОО Ромашка", "111111111111", 13, "10.03.2026", 0, 50000, 0, 1);
        deal(3, "ИП Береке", "222222222222", 14, "11.03.2026", 0, 30000, 0, 0);
        // last year's invoice of the same number, paid
        deal(4, "ТОО Ромашка", "111111111111", 12, "05.03.2025", 0, 9000, 0, 3);
    }

    void deal(int kod, const char *org, const char *bin, int numsch, const char *date, int numschf, double total,
              int archived, int mark)
    {
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, BINIIN, NUMSCH, DATASCH, NUMSCHF, DATASCHF, "
                               "STREALIZSUM, TIPOPL) values (%1, %2, '%3', '%4', %5, '%6', %7, '%6', %8, %9)")
                    .arg(kod)
                    .arg(archived)
                    .arg(QString::fromUtf8(org), QString::fromLatin1(bin))
                    .arg(numsch)
                    .arg(QString::fromLatin1(date))
                    .arg(numschf)
                    .arg(total)
                    .arg(mark));
    }

    // matches, applies and commits; returns the rows as matched
    std::vector<payments::Row> import(const std::vector<Pay> &pays, bool apply = true)
    {
        payments::Statement st(db.dm().transaction(), bank::parse(statement(pays), QStringLiteral("s.txt")));
        if (apply) {
            st.apply();
            db.dm().transaction().commit();
        }
        return st.rows;
    }

    QVariant column(int kod, const char *c)
    {
        return db.scalar(QStringLiteral("select %1 from DOCS where KOD = %2").arg(QString::fromLatin1(c)).arg(kod));
    }
};

} // namespace

TEST_F(Payments, EachPaymentIsMatchedByNumberOrByBinAndRestOrLeftAlone)
{
    const QDate day(2026, 3, 16);
    const auto rows = import({
        {"45", day, 120000, "111111111111", "ТОО Ромашка", "Оплата по счету №12 от 05.03.2026"},
        {"46", day, 30000, "222222222222", "ИП Береке", "За услуги связи"},
        {"47", day, 5000, "333333333333", "ТОО Новый", "Оплата по счету 99"},
        {"48", day, 700, "111111111111", "ТОО Ромашка", "Возврат", FirmAccount, QStringLiteral("KZ55")},
        {"49", day, 800, "111111111111", "ТОО Ромашка", "Чужой платеж", QStringLiteral("KZ55"), QStringLiteral("KZ66")},
        {"50", day, 1, "111111111111", "ТОО Ромашка", "оплата по с/ф 7", QStringLiteral("KZ55"), SecondFirmAccount},
    });
    ASSERT_EQ(rows.size(), 6u);
    const struct {
        payments::Side side;
        payments::How how;
        int deal;
    } want[] = {{payments::Side::Incoming, payments::How::Number, 1},   {payments::Side::Incoming, payments::How::BinAndRest, 3},
                {payments::Side::Incoming, payments::How::None, 0},     {payments::Side::Outgoing, payments::How::None, 0},
                {payments::Side::Foreign, payments::How::None, 0},      {payments::Side::Incoming, payments::How::Number, 1}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(int(rows[i].side), int(want[i].side)) << "row " << i;
        EXPECT_EQ(int(rows[i].how), int(want[i].how)) << "row " << i;
        EXPECT_EQ(rows[i].deal, want[i].deal) << "row " << i;
    }
    EXPECT_DOUBLE_EQ(rows[0].restAfter, 0);
    EXPECT_DOUBLE_EQ(rows[5].restAfter, -1);

    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 3);
    EXPECT_EQ(column(1, "TIPOPL").toInt(), 3);
    EXPECT_DOUBLE_EQ(column(1, "SUMOPL").toDouble(), 120001);
    EXPECT_EQ(column(1, "DATAOPL").toDate(), day);
    EXPECT_EQ(column(3, "TIPOPL").toInt(), 3);
    // untouched deals keep their hand-set marks and sums
    EXPECT_EQ(column(2, "TIPOPL").toInt(), 1);
    EXPECT_TRUE(column(2, "SUMOPL").isNull());
    EXPECT_EQ(column(4, "TIPOPL").toInt(), 3);
}

TEST_F(Payments, TwoPaymentsCloseAnInvoiceAndNoStatementCountsOneTwice)
{
    const Pay first{"60", QDate(2026, 3, 12), 20000, "111111111111", "ТОО Ромашка", "счет на оплату № 13"};
    const Pay second{"61", QDate(2026, 3, 20), 30000, "111111111111", "ТОО Ромашка", "доплата, сч. 13"};
    import({first});
    EXPECT_EQ(column(2, "TIPOPL").toInt(), 2);
    EXPECT_DOUBLE_EQ(column(2, "SUMOPL").toDouble(), 20000);

    // the same file again changes nothing; an overlapping one adds only its new row
    const auto again = import({first});
    EXPECT_EQ(int(again[0].how), int(payments::How::Seen));
    EXPECT_EQ(again[0].deal, 2);
    const auto overlapping = import({first, second, second});
    EXPECT_EQ(int(overlapping[0].how), int(payments::How::Seen));
    EXPECT_EQ(int(overlapping[1].how), int(payments::How::Number));
    EXPECT_EQ(int(overlapping[2].how), int(payments::How::Seen)) << "one bank row twice in one file";
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 2);
    EXPECT_EQ(column(2, "TIPOPL").toInt(), 3);
    EXPECT_DOUBLE_EQ(column(2, "SUMOPL").toDouble(), 50000);
    EXPECT_EQ(column(2, "DATAOPL").toDate(), QDate(2026, 3, 20));

    // removed again, the deal is worked out from what is left
    auto &tr = db.dm().transaction();
    const auto stored = payments::ofDeal(tr, 2);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].date, QDate(2026, 3, 12));
    payments::Paid p = payments::remove(tr, stored[1].kod);
    EXPECT_EQ(p.mark, 2);
    EXPECT_DOUBLE_EQ(p.sum.toDouble(), 20000);
    p = payments::remove(tr, stored[0].kod);
    tr.commit();
    EXPECT_EQ(p.mark, 1);
    EXPECT_TRUE(column(2, "SUMOPL").isNull());
    EXPECT_TRUE(column(2, "DATAOPL").isNull());
    EXPECT_EQ(column(2, "TIPOPL").toInt(), 1);
}

// Two deals of one payer with the same rest: the amount alone cannot tell, so the payment
// waits for the user; the user's choice is applied.
TEST_F(Payments, AnAmbiguousPaymentWaitsForTheUsersChoice)
{
    deal(5, "ИП Береке", "222222222222", 15, "12.03.2026", 0, 30000, 0, 0);
    payments::Statement st(db.dm().transaction(),
                           bank::parse(statement({{"70", QDate(2026, 3, 21), 30000, "222222222222", "ИП Береке", "оплата"}}),
                                       QStringLiteral("s.txt")));
    ASSERT_EQ(int(st.rows[0].how), int(payments::How::None));
    EXPECT_EQ(st.countApplying(), 0);
    const auto offered = st.candidates(QStringLiteral("222222222222"));
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(offered[0].bin, QStringLiteral("222222222222"));
    st.choose(0, 5);
    EXPECT_EQ(int(st.rows[0].how), int(payments::How::Chosen));
    EXPECT_DOUBLE_EQ(st.rows[0].restAfter, 0);
    EXPECT_EQ(st.apply(), 1);
    db.dm().transaction().commit();
    EXPECT_EQ(column(5, "TIPOPL").toInt(), 3);
    EXPECT_EQ(column(3, "TIPOPL").toInt(), 0);
}

TEST_F(Payments, PurposesNameTheirInvoices)
{
    const struct {
        const char *purpose;
        bool facture;
        int number;
        QDate date;
    } cases[] = {
        {"оплата по счету №12 от 05.03.2026", false, 12, QDate(2026, 3, 5)},
        {"Оплата сч. 12", false, 12, {}},
        {"СЧЕТ НА ОПЛАТУ № 12 ОТ 5.3.26", false, 12, QDate(2026, 3, 5)},
        {"по счет-фактуре № 7 от 06.03.2026", true, 7, QDate(2026, 3, 6)},
        {"с/ф 7", true, 7, {}},
        {"за расчет 5 (без счета)", false, 0, {}},
    };
    for (const auto &c : cases) {
        const auto refs = payments::referencesIn(QString::fromUtf8(c.purpose));
        if (c.number == 0) {
            EXPECT_TRUE(refs.empty()) << c.purpose;
            continue;
        }
        ASSERT_EQ(refs.size(), 1u) << c.purpose;
        EXPECT_EQ(refs[0].facture, c.facture) << c.purpose;
        EXPECT_EQ(refs[0].number, c.number) << c.purpose;
        EXPECT_EQ(refs[0].date, c.date) << c.purpose;
    }
}

// The rests on a fixed day by age; payments after the day do not count yet; archived
// deals and deals paid by hand owe nothing.
TEST_F(Payments, DebtorsByAgeOnADay)
{
    const QDate on(2026, 6, 30);
    db.exec(QStringLiteral("delete from DOCS"));
    deal(11, "ТОО Альфа", "100000000001", 1, "30.06.2026", 0, 1000, 0, 0);  // 0 days
    deal(12, "ТОО Альфа", "100000000001", 2, "30.05.2026", 0, 2000, 0, 0);  // 31 days
    deal(13, "ТОО Бета", "100000000002", 3, "01.04.2026", 0, 3000, 0, 2);   // 90 days, partly paid
    deal(14, "ТОО Бета", "100000000002", 4, "31.03.2026", 0, 4000, 0, 0);   // 91 days
    deal(15, "ТОО Бета", "100000000002", 5, "31.03.2026", 0, 5000, 1, 0);   // archived
    deal(16, "ТОО Гамма", "100000000003", 6, "01.06.2026", 0, 6000, 0, 3);  // paid by hand
    deal(17, "ТОО Гамма", "100000000003", 7, "01.07.2026", 0, 7000, 0, 0);  // after the day
    import({{"1", QDate(2026, 5, 1), 1000, "100000000002", "ТОО Бета", "сч. 3"},
            {"2", QDate(2026, 7, 2), 4000, "100000000002", "ТОО Бета", "сч. 4"}});

    const debtors::List list = debtors::on(db.dm().transaction(), on);
    ASSERT_EQ(list.debts.size(), 4u);
    const struct {
        int deal, days;
        double rest;
    } want[] = {{12, 31, 2000}, {11, 0, 1000}, {14, 91, 4000}, {13, 90, 2000}}; // by payer, then date
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.debts[i].deal, want[i].deal);
        EXPECT_EQ(list.debts[i].days, want[i].days);
        EXPECT_DOUBLE_EQ(list.debts[i].rest, want[i].rest);
    }
    EXPECT_DOUBLE_EQ(list.debts[3].paid, 1000);
    EXPECT_DOUBLE_EQ(list.byAge[0], 1000);
    EXPECT_DOUBLE_EQ(list.byAge[1], 2000);
    EXPECT_DOUBLE_EQ(list.byAge[2], 2000);
    EXPECT_DOUBLE_EQ(list.byAge[3], 4000);
    EXPECT_DOUBLE_EQ(list.total, 9000);
    // a day later the payment of 2 July counts
    EXPECT_DOUBLE_EQ(debtors::on(db.dm().transaction(), QDate(2026, 7, 2)).total, 1000 + 2000 + 2000 + 7000);
}

// A file of the layout before payments gets its table at the next start, and keeps its deals.
TEST_F(Payments, AnOlderFileGetsThePaymentsTableInPlace)
{
    DataModule &m = db.dm();
    const QString dir = db.dir();
    m.disconnectDatabase();
    {
        fb::Connection c;
        c.attach(DataModule::databasePathFor(dir), DatabaseUser, DatabasePassword);
        fb::Transaction tr(c);
        tr.start();
        fb::executeSql(tr, QStringLiteral("drop table PAYMENTS"));
        fb::executeSql(tr, QStringLiteral("drop generator PAYMENTS_KOD_GEN"));
        tr.commit();
    }
    m.start(dir, QString(), [](const QString &e) { ADD_FAILURE() << e.toStdString(); });
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 4);
    import({{"45", QDate(2026, 3, 16), 120000, "111111111111", "ТОО Ромашка", "Оплата по счету №12 от 05.03.2026"}});
    EXPECT_EQ(column(1, "TIPOPL").toInt(), 3);
}

// Two users apply the same statement at once: the bank row is stored once; the later
// user's apply is refused whole and, tried again, finds the payments loaded.
TEST_F(Payments, TwoUsersApplyingOneStatementStoreItOnce)
{
    const QByteArray bytes = statement({{"45", QDate(2026, 3, 16), 120000, "111111111111", "ТОО Ромашка", "Оплата по счету №12"}});
    DataModule other;
    other.connectTo(db.dir());
    payments::Statement first(db.dm().transaction(), bank::parse(bytes, QStringLiteral("s.txt")));
    payments::Statement second(other.transaction(), bank::parse(bytes, QStringLiteral("s.txt")));
    EXPECT_EQ(second.countApplying(), 1) << "the other user's payment is not committed yet";
    EXPECT_EQ(first.apply(), 1);
    try {
        second.applyTold();
        ADD_FAILURE() << "stored twice";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ЗАПИСЫВАЕТ ПЛАТЕЖИ"))) << e.message().toStdString();
    }
    db.dm().transaction().commit();
    other.transaction().rollback();
    payments::Statement again(other.transaction(), bank::parse(bytes, QStringLiteral("s.txt")));
    EXPECT_EQ(again.apply(), 0);
    other.transaction().commit();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 1);
    EXPECT_DOUBLE_EQ(column(1, "SUMOPL").toDouble(), 120000);
}

// What a deal was paid before its first bank payment stays paid: it becomes the deal's
// opening payment, dated as it was paid, once; the bank payment adds to it.
TEST_F(Payments, ABankPaymentAddsToWhatTheDealWasPaidBefore)
{
    struct Case {
        const char *what;
        const char *before;   // the deal's columns as the user left them
        double amount;        // the bank row
        double paidAfter;
        int markAfter;
        int rows;             // payments the deal has then
    } cases[] = {
        {"part paid by hand", "SUMOPL = 30000, DATAOPL = '06.03.2026', TIPOPL = 2", 90000, 120000, 3, 2},
        {"marked ОПЛАЧЕН without a sum (cash, an offset)", "SUMOPL = NULL, DATAOPL = NULL, TIPOPL = 3", 20000, 140000, 3, 2},
        {"nothing paid", "SUMOPL = NULL, DATAOPL = NULL, TIPOPL = 1", 20000, 20000, 2, 1},
        {"handed over with a stray sum of an older file", "SUMOPL = 10000, DATAOPL = NULL, TIPOPL = 1", 20000, 30000, 2, 2},
    };
    for (const auto &c : cases) {
        db.exec(QStringLiteral("delete from PAYMENTS"));
        db.exec(QStringLiteral("update DOCS set %1 where KOD = 1").arg(QString::fromLatin1(c.before)));
        const Pay pay{"70", QDate(2026, 3, 25), c.amount, "111111111111", "ТОО Ромашка", "Оплата по счету № 12 от 05.03.2026"};
        const auto rows = import({pay});
        ASSERT_EQ(rows[0].deal, 1) << c.what;
        EXPECT_DOUBLE_EQ(column(1, "SUMOPL").toDouble(), c.paidAfter) << c.what;
        EXPECT_EQ(column(1, "TIPOPL").toInt(), c.markAfter) << c.what;
        EXPECT_EQ(column(1, "DATAOPL").toDate(), QDate(2026, 3, 25)) << c.what;
        const auto stored = payments::ofDeal(db.dm().transaction(), 1);
        ASSERT_EQ(int(stored.size()), c.rows) << c.what;
        if (c.rows == 2) {
            EXPECT_EQ(stored[0].purpose, payments::PaidBeforePurpose) << c.what;
            EXPECT_DOUBLE_EQ(stored[0].amount + stored[1].amount, c.paidAfter) << c.what;
        }
        // a second statement for the same deal makes no second opening payment
        const Pay later{"71", QDate(2026, 3, 28), 1000, "111111111111", "ТОО Ромашка", "Оплата по счету № 12 от 05.03.2026"};
        import({later});
        EXPECT_EQ(int(payments::ofDeal(db.dm().transaction(), 1).size()), c.rows + 1) << c.what;
        EXPECT_DOUBLE_EQ(column(1, "SUMOPL").toDouble(), c.paidAfter + 1000) << c.what;
        db.dm().transaction().commit();
    }
}

// The money goes on the invoice that owes it: every number of the purpose is read, an invoice
// paid already never beats an exact rest, «счетчики» is no invoice word, and a number no deal
// has (0, or more digits than a number holds) finds nothing.
TEST_F(Payments, MatchingPutsTheMoneyOnTheInvoiceThatOwesIt)
{
    struct Case {
        const char *purpose;
        double amount;
        payments::How how;
        int deal;
        size_t parts = 0; // shares of a split row
    } cases[] = {
        {"Оплата по счетам № 12, № 13", 50000, payments::How::Number, 2},
        {"Оплата по счетам № 12, № 13", 170000, payments::How::Number, 1, 2},
        {"Оплата по счетам № 12, № 13", 169000, payments::How::None, 0},
        {"Оплата по счетам 13 и 12", 120000, payments::How::Number, 1},
        {"Оплата по счетам № 12, № 13", 7000, payments::How::None, 0},
        {"Оплата за счетчики 12 шт.", 50000, payments::How::BinAndRest, 2},
        {"Оплата за счетчики 13 шт.", 7000, payments::How::None, 0},
        {"Оплата по счету № 0", 7000, payments::How::None, 0},
        {"Оплата по счету № 30000000001", 7000, payments::How::None, 0},
        {"Оплата по счету № 99999999999999999999", 7000, payments::How::None, 0},
        {"Оплата по счету №12 от 05.03.2025", 50000, payments::How::BinAndRest, 2},
        {"Оплата по счету №12 от 05.03.2025", 7000, payments::How::Number, 4},
    };
    for (const auto &c : cases) {
        const auto rows = import({{"80", QDate(2026, 3, 20), c.amount, "111111111111", "ТОО Ромашка", QString::fromUtf8(c.purpose)}},
                                 false);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(int(rows[0].how), int(c.how)) << c.purpose << " " << c.amount;
        EXPECT_EQ(rows[0].deal, c.deal) << c.purpose << " " << c.amount;
        EXPECT_EQ(rows[0].parts.size(), c.parts) << c.purpose << " " << c.amount;
    }
    // one number of two years, both owed, no date: the user chooses
    db.exec(QStringLiteral("update DOCS set TIPOPL = 1 where KOD = 4"));
    const auto rows = import({{"81", QDate(2026, 3, 20), 7000, "111111111111", "ТОО Ромашка", QStringLiteral("Оплата по счету 12")}}, false);
    EXPECT_EQ(int(rows[0].how), int(payments::How::None));
    EXPECT_EQ(rows[0].deal, 0);
}

// A payment of two invoices, their rests together, is one payment a deal; loaded again it is
// seen as loaded, and the review says how it was shared.
TEST_F(Payments, APaymentOfTwoInvoicesIsSharedBetweenThem)
{
    const Pay pay{"90", QDate(2026, 3, 21), 170000, "111111111111", "ТОО Ромашка", "Оплата по счетам № 12, № 13"};
    const auto rows = import({pay});
    ASSERT_EQ(rows[0].parts.size(), 2u);
    EXPECT_TRUE(rows[0].stored);
    EXPECT_EQ(payments::howText(rows[0]), QStringLiteral("ПО НОМЕРАМ СЧЕТОВ, РАЗДЕЛЕН НА 2 СДЕЛКИ"));
    for (const auto &[kod, total] : {std::pair{1, 120000.0}, std::pair{2, 50000.0}}) {
        EXPECT_DOUBLE_EQ(column(kod, "SUMOPL").toDouble(), total) << kod;
        EXPECT_EQ(column(kod, "TIPOPL").toInt(), 3) << kod;
        EXPECT_EQ(payments::ofDeal(db.dm().transaction(), kod).size(), 1u) << kod;
    }
    const auto again = import({pay});
    EXPECT_EQ(int(again[0].how), int(payments::How::Seen));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(), 2);
}
