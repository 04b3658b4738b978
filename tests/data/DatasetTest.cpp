// The shared datasets: record defaults, update statements, master links, fetching on
// demand, commit-and-refresh.

#include "data/DataModule.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the register window so the tests can read what the data module reports: the last
// enabled flag for record actions, how many times that flag was set, and the last caption.
class FakeRegister : public RegisterView {
public:
    bool enabled = true;
    QString caption;
    // Goes up on every call to setRecordActionsEnabled, including calls that pass the value the
    // flag already holds.
    int calls = 0;
    void setRecordActionsEnabled(bool e) override
    {
        enabled = e;
        ++calls;
    }
    void setRegisterCaption(const QString &c) override { caption = c; }
};

// Gives each test its own database and wires the fake register to the module before the test body
// runs.
class Datasets : public ::testing::Test {
protected:
    TestDb db;
    // Members are initialised in declaration order, so db must stay declared above m; this
    // reference is taken from db while the fixture is being built.
    DataModule &m = db.dm();
    FakeRegister view;

    // Without this the module would have no view to report to, and the commit-and-refresh tests
    // could not read its flag or caption.
    void SetUp() override { m.setRegisterView(&view); }

    // Saves one deal through DSetDocs and returns its key. The dataset stays open on the new
    // record, which later steps use as the current master deal.
    int addDeal(const QString &name)
    {
        m.DSetDocs->open();
        m.DSetDocs->insert();
        m.DSetDocs->setValue(QStringLiteral("NAMEORG"), name);
        m.DSetDocs->post();
        // The key is read after post, so it is whatever value the insert gave the record.
        return m.DSetDocs->integer(QStringLiteral("KOD"));
    }
};

} // namespace

TEST_F(Datasets, NewLineTakesKindAndServiceMarkOfTheEditor)
{
    const int deal = addDeal(QStringLiteral("ТОО Альфа"));
    // The new line takes its kind and service mark from these module fields at insert time, not
    // from what is stored.
    m.CurTip = 2;
    m.CurUsluga = 1;
    m.DSetDetail->open();
    m.DSetDetail->insert();
    EXPECT_EQ(m.DSetDetail->integer(QStringLiteral("TIP")), 2);
    EXPECT_EQ(m.DSetDetail->integer(QStringLiteral("USLUGA")), 1);
    // The line is tied to the deal addDeal left current in DSetDocs.
    EXPECT_EQ(m.DSetDetail->integer(QStringLiteral("KODDOCS")), deal);
    const int kod = m.DSetDetail->integer(QStringLiteral("KOD"));
    EXPECT_GT(kod, 0);
    m.DSetDetail->setValue(QStringLiteral("NAME"), QStringLiteral("Монтаж"));
    m.DSetDetail->post();
    // The trailing bar shows what POMESH holds after the other parts, which here is a single
    // blank.
    EXPECT_EQ(db.scalar(QStringLiteral("select TIP || '/' || USLUGA || '/' || KODDOCS || '/' || POMESH || '|' from DETAILDOCS where KOD=%1").arg(kod)).toString(),
              QStringLiteral("2/1/%1/ |").arg(deal));

    // Only the value 1 sets the mark. Any other value, such as 5 here, gives USLUGA 0.
    m.CurUsluga = 5; // only 1 marks a service
    m.DSetDetail->insert();
    EXPECT_EQ(m.DSetDetail->integer(QStringLiteral("USLUGA")), 0);
}

// Each case shows the expected CITY: the address up to and including its first blank, or empty
// when there is no blank. For example, "Алматы, пр. Абая, 150" gives "Алматы, ", and " Шымкент"
// gives " ".
TEST_F(Datasets, CityIsTheFirstWordOfTheFirmAddress)
{
    struct Case {
        const char *address;
        const char *city;
    } cases[] = {
        {"Алматы, пр. Абая, 150", "Алматы, "},
        {"Астана", ""},
        {"", ""},
        {" Шымкент", " "},
    };
    for (const auto &c : cases) {
        db.exec(QStringLiteral("update REKVIZITY set ADRES='%1'").arg(QString::fromUtf8(c.address)));
        // The address is read from the open firm dataset, so that dataset is reopened after each
        // update for the new value to reach the next insert.
        m.DSetRekvizity->close();
        m.DSetRekvizity->open();
        m.DSetDocs->open();
        m.DSetDocs->insert();
        EXPECT_EQ(m.DSetDocs->str(QStringLiteral("CITY")), QString::fromUtf8(c.city)) << c.address;
        EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("KODARCHIV")), 0);
        EXPECT_EQ(m.DSetDocs->str(QStringLiteral("SPEC")), QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"));
        EXPECT_EQ(m.DSetDocs->str(QStringLiteral("ITOG")), QStringLiteral("НАСТОЯЩЕЕ ПРЕДЛОЖЕНИЕ ДЕЙСТВИТЕЛЬНО В ТЕЧЕНИЕ 7 ДНЕЙ"));
        // Cancel drops the unsaved deal, so every case starts from the same empty register.
        m.DSetDocs->cancel();
    }
}

TEST_F(Datasets, DeclaredDefaultsFillEmptyFieldsAtPost)
{
    m.DSetDocs->open();
    m.DSetDocs->insert();
    // An explicit NULL counts as empty, so at post the declared default replaces it, just as it
    // does for TIPOPL, which is never touched.
    m.DSetDocs->setNull(QStringLiteral("TIPDOG"));
    m.DSetDocs->setValue(QStringLiteral("TIPSCHPRNT"), 3); // a value given is kept
    m.DSetDocs->post();
    const int kod = m.DSetDocs->integer(QStringLiteral("KOD"));
    // TIPDOG and TIPOPL read 0, their defaults, and TIPSCHPRNT keeps the 3 that was set.
    EXPECT_EQ(db.scalar(QStringLiteral("select TIPDOG || '/' || TIPSCHPRNT || '/' || TIPOPL from DOCS where KOD=%1").arg(kod)).toString(),
              QStringLiteral("0/3/0"));

    m.DSetRasx->open();
    m.DSetRasx->insert();
    m.DSetRasx->post();
    m.DSetDetRasx->open();
    m.DSetDetRasx->insert();
    // A new expense line takes its key to the expense from the current row of DSetRasx.
    EXPECT_EQ(m.DSetDetRasx->integer(QStringLiteral("KODRASX")), m.DSetRasx->integer(QStringLiteral("KOD")));
    m.DSetDetRasx->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select OPRIXOD from DETRASX")).toInt(), 0);
    // The default is really stored: the column holds 0, not NULL.
    EXPECT_FALSE(db.scalar(QStringLiteral("select OPRIXOD from DETRASX")).isNull());
}

TEST_F(Datasets, ExpenseLineSumIsRoundedToTiyn)
{
    m.DSetRasx->open();
    m.DSetRasx->insert();
    m.DSetRasx->post();
    m.DSetDetRasx->open();
    m.DSetDetRasx->insert();
    m.DSetDetRasx->setValue(QStringLiteral("CENA"), 0.333);
    m.DSetDetRasx->setValue(QStringLiteral("KOLVO"), 3);
    // SUMMA is worked out as soon as price or quantity changes: 0.333 × 3 = 0.999, which rounds to
    // 1.00.
    EXPECT_DOUBLE_EQ(m.DSetDetRasx->num(QStringLiteral("SUMMA")), 1.00);
    // The quantity is given as text with a decimal comma, and it must be read as 2.5.
    m.DSetDetRasx->setValue(QStringLiteral("KOLVO"), QStringLiteral("2,5")); // typed with a comma
    // 0.333 × 2.5 = 0.8325, which rounds to 0.83.
    EXPECT_DOUBLE_EQ(m.DSetDetRasx->num(QStringLiteral("SUMMA")), 0.83);
}

// The key is taken when the record is inserted, and cancelling does not give it back.
TEST_F(Datasets, CancelledInsertLeavesAGapInTheKeys)
{
    m.DSetKNP->open();
    m.DSetKNP->insert();
    const int first = m.DSetKNP->integer(QStringLiteral("KOD"));
    m.DSetKNP->cancel();
    EXPECT_TRUE(m.DSetKNP->isEmpty());
    m.DSetKNP->insert();
    // The second insert gets the next key after the cancelled one, so first is never stored.
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), first + 1);
    m.DSetKNP->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from KNP")).toInt(), 1);
}

// The generated statements list the columns in this order and find a row by the key it had before
// the edit (OLD_KOD).
TEST_F(Datasets, UpdateStatementsInsertModifyWithNewKeyAndDelete)
{
    EXPECT_EQ(m.DSetSchets->insertSql(),
              QStringLiteral("insert into RASSCHET (KOD, KODORG, IIK, BANK, BIK) values (:KOD, :KODORG, :IIK, :BANK, :BIK)"));
    EXPECT_EQ(m.DSetSchets->deleteSql(), QStringLiteral("delete from RASSCHET where KOD = :OLD_KOD"));

    m.DSetSchetORG->open();
    m.DSetSchetORG->insert();
    m.DSetSchetORG->setValue(QStringLiteral("IIK"), QStringLiteral("KZ01"));
    m.DSetSchetORG->post();
    const int kod = m.DSetSchetORG->integer(QStringLiteral("KOD"));
    // A record saved through DSetSchetORG is written with KODORG 0.
    EXPECT_EQ(db.scalar(QStringLiteral("select KODORG from RASSCHET where KOD=%1").arg(kod)).toInt(), 0);

    // the key itself changes: the row is found by the key it had before the edit
    m.DSetSchetORG->edit();
    // The key changes in the same post as BANK. The update finds the row by its old key, so no row
    // is left under the old key and the edited row is under 500.
    m.DSetSchetORG->setValue(QStringLiteral("KOD"), 500);
    m.DSetSchetORG->setValue(QStringLiteral("BANK"), QStringLiteral("Банк"));
    m.DSetSchetORG->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RASSCHET where KOD=%1").arg(kod)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select BANK from RASSCHET where KOD=500")).toString(), QStringLiteral("Банк"));

    m.DSetSchetORG->remove();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RASSCHET")).toInt(), 0);
    EXPECT_TRUE(m.DSetSchetORG->isEmpty());
    // Removing from an empty dataset raises a database error instead of doing nothing.
    EXPECT_THROW(m.DSetSchetORG->remove(), fb::Error);
}

TEST_F(Datasets, FailedPostStaysInEditAndKeepsEarlierChanges)
{
    // The deal and the KNP row below are saved but not committed before the failing post.
    const int deal = addDeal(QStringLiteral("До ошибки"));
    m.DSetKNP->open();
    m.DSetKNP->insert();
    m.DSetKNP->setValue(QStringLiteral("KNP"), QStringLiteral("710"));
    m.DSetKNP->post();

    m.DSetDocs->edit();
    // 65 characters is one more than the field holds, so the post is refused.
    m.DSetDocs->setValue(QStringLiteral("SPEC"), QString(65, QChar(u'Ы'))); // text(64)
    EXPECT_THROW(m.DSetDocs->post(), fb::Error);
    // After a failed post the record stays in edit with the refused value, so the user can correct
    // it without typing again.
    EXPECT_EQ(m.DSetDocs->state(), Dataset::State::Edit);
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("SPEC")).size(), 65);
    m.DSetDocs->setValue(QStringLiteral("SPEC"), QStringLiteral("ПРЕДЛОЖЕНИЕ"));
    m.DSetDocs->post();
    // One commit writes the saved deal, the corrected SPEC and the KNP row together. The failed
    // post did not undo any of them, which the second connection confirms.
    m.commit();
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select SPEC from DOCS where KOD=%1").arg(deal)).toString(), QStringLiteral("ПРЕДЛОЖЕНИЕ"));
    EXPECT_EQ(other.scalar(QStringLiteral("select KNP from KNP")).toString(), QStringLiteral("710"));

    // a value the file already holds is kept even when longer than the field allows
    db.exec(QStringLiteral("update DOCS set SPEC='%1' where KOD=%2").arg(QString(70, QLatin1Char('x'))).arg(deal));
    // Reopening loads the over-long value that was written straight to the file.
    m.DSetDocs->close();
    m.DSetDocs->open();
    m.DSetDocs->edit();
    m.DSetDocs->setValue(QStringLiteral("NOTE"), QStringLiteral("примечание"));
    // Only NOTE was changed, so the over-long SPEC does not cause the post to fail.
    EXPECT_NO_THROW(m.DSetDocs->post());
}

TEST_F(Datasets, DetailFollowsItsMaster)
{
    const int a = addDeal(QStringLiteral("А"));
    const int b = addDeal(QStringLiteral("Б"));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP) values (101, %1, 1, 'строка А', 0)").arg(a));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP) values (102, %1, 1, 'строка Б', 0)").arg(b));
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, TIP) values (103, %1, 1, 'аванс Б', 1)").arg(b));
    // Ordering by key makes deal A come first and B second, so first() and next() move between
    // them in a known order.
    m.DSetDocs->replaceSql(QStringLiteral("Select * from DOCS order by KOD"));
    m.DSetDetail->open();
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("строка А"));
    m.DSetDocs->next();
    // Deal Б has two lines, but only the one with TIP 0 is listed.
    EXPECT_EQ(m.DSetDetail->recordCount(), 1);
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("строка Б"));
    // a pending line edit is saved when the master moves on
    m.DSetDetail->setValue(QStringLiteral("EDIZM"), QStringLiteral("шт."));
    // The pending EDIZM edit on the line is posted before the detail follows the master back to A.
    m.DSetDocs->first();
    EXPECT_EQ(db.scalar(QStringLiteral("select EDIZM from DETAILDOCS where KOD=102")).toString(), QStringLiteral("шт."));
    EXPECT_EQ(m.DSetDetail->str(QStringLiteral("NAME")), QStringLiteral("строка А"));
    m.DSetDocs->close();
    // When the master closes, the detail is left with no rows.
    EXPECT_TRUE(m.DSetDetail->isEmpty());
}

TEST_F(Datasets, FixedFieldListFailsOnAShorterTable)
{
    db.exec(QStringLiteral("ALTER TABLE KNP DROP NAME"));
    // Unpreparing makes the next open prepare again against the changed table.
    m.DSetKNP->unprepare();
    // DSetKNP expects a fixed list of fields, and that list includes NAME, so the open fails.
    EXPECT_THROW(m.DSetKNP->open(), fb::Error);
    // A failed open leaves the dataset closed.
    EXPECT_FALSE(m.DSetKNP->isOpen());
    // read-only datasets check their own short lists
    m.DSetPS->open();
    EXPECT_TRUE(m.DSetPS->hasField(QStringLiteral("NUMSCHPRED")));
    EXPECT_FALSE(m.DSetPS->hasField(QStringLiteral("KOD")));
}

TEST_F(Datasets, NavigationAndLocate)
{
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (%1, '%1%1', 'Код %1')").arg(i));
    m.DSetKNP->open();
    int seen = 0;
    for (m.DSetKNP->first(); !m.DSetKNP->eof(); m.DSetKNP->next())
        ++seen;
    EXPECT_EQ(seen, 5);
    // With the last argument true the search ignores case, so "код 3" matches "Код 3". Without it,
    // as on the next line, nothing matches.
    EXPECT_TRUE(m.DSetKNP->locate(QStringLiteral("name"), QStringLiteral("код 3"), true));
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 3);
    EXPECT_FALSE(m.DSetKNP->locate(QStringLiteral("NAME"), QStringLiteral("код 3")));
    EXPECT_TRUE(m.DSetKNP->locate(QStringLiteral("KOD"), 5));
    m.DSetKNP->last();
    // last() both moves to the last row and sets eof.
    EXPECT_TRUE(m.DSetKNP->eof());
    // Row numbers count from 0, so the fifth row is 4.
    EXPECT_EQ(m.DSetKNP->recNo(), 4);
    m.DSetKNP->prior();
    EXPECT_EQ(m.DSetKNP->integer(QStringLiteral("KOD")), 4);
    // fields are found in any case
    EXPECT_EQ(m.DSetKNP->str(QStringLiteral("knp")), QStringLiteral("44"));
    // editing an empty dataset starts a new record
    m.DSetOsnovanie->open();
    m.DSetOsnovanie->edit();
    // edit on a dataset with no rows changes the state to Insert instead of failing.
    EXPECT_EQ(m.DSetOsnovanie->state(), Dataset::State::Insert);
}

TEST_F(Datasets, RowsAreFetchedOnDemand)
{
    db.exec(QStringLiteral("execute block as declare i int = 0; begin while (i < 3000) do begin "
                           "insert into DOCS (KOD, KODARCHIV, NAMEORG) values (gen_id(DOCS_KOD_GEN, 1), 0, 'Фирма'); i = i + 1; end end"));
    m.DSetDocs->open();
    // Opening fetches at most one row of the 3000.
    EXPECT_LE(m.DSetDocs->fetchedCount(), 1);
    m.DSetDocs->setRecNo(99);
    // Moving to row 99 fetches only some of the rows, not the whole table.
    EXPECT_LT(m.DSetDocs->fetchedCount(), 3000);
    EXPECT_EQ(m.DSetDocs->recNo(), 99);
    m.DSetDocs->last();
    // last() has to fetch every remaining row.
    EXPECT_EQ(m.DSetDocs->fetchedCount(), 3000);
    EXPECT_EQ(m.DSetDocs->recordCount(), 3000);
}

TEST_F(Datasets, CommitAndRefreshOnAnEmptyRegisterThenAfterAdding)
{
    db.exec(QStringLiteral("update REKVIZITY set NAMEORG='ТОО Тест'"));
    m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
    m.commitAndRefresh();
    // With no deals in the register the record actions are turned off.
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(view.caption, QStringLiteral("ТОО Тест ОРВЕНДА ТАЛЛИВО 1.5"));
    // These datasets are reopened by commitAndRefresh.
    for (Dataset *d : {m.DSetRekvizity, m.DSetSchetORG, m.DSetDocs, m.DSetNomenkl, m.DSetClients, m.DSetSchets, m.DSetKNP,
                       m.DSetDetail, m.DSetOsnovanie, m.DSetTbNst, m.DSetJurn})
        EXPECT_TRUE(d->isOpen()) << d->name().toStdString();
    // These datasets stay closed after commitAndRefresh.
    for (Dataset *d : {m.DSetRasx, m.DSetDetRasx, m.DSetAktSverki, m.DSetKOD, m.DSetPS})
        EXPECT_FALSE(d->isOpen()) << d->name().toStdString();

    addDeal(QStringLiteral("Первая"));
    const int second = addDeal(QStringLiteral("Вторая"));
    m.commitAndRefresh();
    EXPECT_TRUE(view.enabled);
    // After the refresh the cursor is on the deal that was current before it, here the last one
    // added.
    EXPECT_EQ(m.DSetDocs->integer(QStringLiteral("KOD")), second);
    TestDb::Reader other(db.dir());
    // The other connection sees both deals, so commitAndRefresh committed them.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 2);
}

TEST_F(Datasets, CommitAndRefreshKeepsTheFilterAndFallsBackToTheFirstRecord)
{
    addDeal(QStringLiteral("Альфа"));
    const int beta = addDeal(QStringLiteral("Бета"));
    addDeal(QStringLiteral("Гамма"));
    m.DSetDocs->replaceSql(QStringLiteral("select * from DOCS where NAMEORG <> 'Гамма' order by NAMEORG"));
    m.commitAndRefresh();
    // The refresh keeps the filtered and ordered statement set by replaceSql.
    EXPECT_EQ(m.DSetDocs->sql(), QStringLiteral("select * from DOCS where NAMEORG <> 'Гамма' order by NAMEORG"));
    EXPECT_EQ(m.DSetDocs->recordCount(), 2);
    m.DSetDocs->locate(QStringLiteral("KOD"), beta);
    m.DSetDocs->remove();
    m.commitAndRefresh();
    // The current deal, Бета, was removed. The refresh therefore falls back to the first row in
    // NAMEORG order, Альфа.
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("Альфа"));
}

TEST_F(Datasets, CommitSavesAPendingEdit)
{
    const int deal = addDeal(QStringLiteral("Старое"));
    // setValue on the browsed record starts an edit that is not posted yet.
    m.DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("Новое"));
    m.commit();
    // commit posts the pending edit and then closes DSetDocs.
    EXPECT_FALSE(m.DSetDocs->isOpen());
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(deal)).toString(), QStringLiteral("Новое"));
}

namespace {

// A register long enough that reading it to its end keeps only the keys of the rest.
// Numbers run against the keys, so the list order differs from the order of saving;
// every other deal is archived and left out.
class LargeRegister : public Datasets {
protected:
    static constexpr int Saved = 3000;
    // Only rows with KODARCHIV 0 are listed, and that is every other saved row.
    static constexpr int Listed = Saved / 2;

    void SetUp() override
    {
        Datasets::SetUp();
        db.exec(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                               "insert into DOCS (KOD, KODARCHIV, NUMSCH, NAMEORG) values (gen_id(DOCS_KOD_GEN, 1), "
                               "mod(:i, 2), %1 - :i, 'Фирма ' || cast(%1 - :i as integer)); i = i + 1; end end")
                    .arg(Saved));
        // Ordering by NUMSCH turns the listed rows around compared with the order they were saved
        // in.
        m.DSetDocs->replaceSql(QStringLiteral("select * from DOCS where KODARCHIV=0 order by NUMSCH"));
    }

    // Looks up the key of the deal with a given number directly in the table, whether or not that
    // deal is listed.
    int kodOfNumber(int numsch)
    {
        return db.scalar(QStringLiteral("select KOD from DOCS where NUMSCH=%1").arg(numsch)).toInt();
    }
};

} // namespace

TEST_F(LargeRegister, FarRowIsFoundWithItsOwnValuesAndTheListKeepsItsOrder)
{
    Dataset *docs = m.DSetDocs;
    const int lastNumber = Saved; // the first saved deal has the highest number
    // Number 3000 belongs to the first saved row. It is listed, and it is the last row in NUMSCH
    // order.
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), kodOfNumber(lastNumber)));
    // shown at once with its neighbours; its place in the whole list once the rows before are known
    docs->learnRowsBefore();
    // Its place is 1499, which is Listed − 1, the last row.
    EXPECT_EQ(docs->recNo(), Listed - 1);
    EXPECT_EQ(docs->integer(QStringLiteral("NUMSCH")), lastNumber);
    EXPECT_EQ(docs->str(QStringLiteral("NAMEORG")), QStringLiteral("Фирма %1").arg(lastNumber));
    EXPECT_EQ(docs->integer(QStringLiteral("ostprocpred")), 100) << "calculated fields of a far row";

    int count = 0, previous = 0;
    // Walking the whole list must give numbers that rise strictly, each with its own firm name. A
    // mismatch would mean a far row was loaded with another row's values or put in the wrong
    // place.
    for (docs->first(); !docs->eof(); docs->next(), ++count) {
        const int n = docs->integer(QStringLiteral("NUMSCH"));
        ASSERT_GT(n, previous) << "row " << count;
        ASSERT_EQ(docs->str(QStringLiteral("NAMEORG")), QStringLiteral("Фирма %1").arg(n)) << "row " << count;
        previous = n;
    }
    EXPECT_EQ(count, Listed);
    // Number 2999 comes from i = 1, which is archived, so it is not in the list.
    EXPECT_FALSE(docs->locate(QStringLiteral("KOD"), kodOfNumber(lastNumber - 1))) << "an archived deal is not listed";
}

TEST_F(LargeRegister, AddedDealIsListedOnceAndFoundAfterCommitAndRefresh)
{
    Dataset *docs = m.DSetDocs;
    // Row 1100 lies inside the 1500 listed rows, so the list is only partly read when the new deal
    // is appended.
    docs->setRecNo(1100); // part of the list read row by row, the rest still to come
    docs->append();
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("Новая"));
    docs->setValue(QStringLiteral("NUMSCH"), 0);
    docs->post();
    const int added = docs->integer(QStringLiteral("KOD"));
    // The appended deal goes to position 1500, after the 1500 existing rows, even though its
    // number 0 would sort first.
    EXPECT_EQ(docs->recNo(), Listed);
    EXPECT_EQ(docs->recordCount(), Listed + 1);
    QSet<int> keys;
    // Every row held must have a different key: the 1500 listed deals plus the new one, with none
    // counted twice.
    for (int i = 0; i < docs->fetchedCount(); ++i)
        keys.insert(docs->valueAt(i, docs->fieldIndex(QStringLiteral("KOD"))).toInt());
    EXPECT_EQ(keys.size(), Listed + 1);

    docs->last();
    m.commitAndRefresh();
    EXPECT_EQ(docs->integer(QStringLiteral("KOD")), added);
    // The refresh reads the rows again in NUMSCH order, so number 0 moves to row 0, and the cursor
    // follows the deal by its key.
    EXPECT_EQ(docs->recNo(), 0) << "number 0 comes first";
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("Самая новая"));
    docs->post();
    EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(added)).toString(),
              QStringLiteral("Самая новая"));
}

TEST_F(LargeRegister, FarRowsAreEditedAndDeleted)
{
    Dataset *docs = m.DSetDocs;
    // Numbers 2998 and 2996 sit next to each other near the end of the list, with 2996 first.
    const int edited = kodOfNumber(2998), removed = kodOfNumber(2996);
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), edited));
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("Исправлено"));
    docs->post();
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), removed));
    const int at = docs->recNo();
    docs->remove();
    // After 2996 is removed, 2998 moves up into its position and shows the edit made before.
    EXPECT_EQ(docs->recNo(), at) << "the next row takes the place of the deleted one";
    EXPECT_EQ(docs->integer(QStringLiteral("NUMSCH")), 2998);
    EXPECT_EQ(docs->str(QStringLiteral("NAMEORG")), QStringLiteral("Исправлено"));
    EXPECT_EQ(docs->recordCount(), Listed - 1);
    m.commit();
    TestDb::Reader other(db.dir());
    EXPECT_EQ(other.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(edited)).toString(),
              QStringLiteral("Исправлено"));
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from DOCS where KOD=%1").arg(removed)).toInt(), 0);
}

TEST_F(LargeRegister, LinesOfALongDealAreReadWithTheDealKey)
{
    // Number 2 is the first listed deal. The 1500 lines added next all belong to it.
    const int deal = kodOfNumber(2);
    db.exec(QStringLiteral("execute block as declare i int = 0; begin while (i < 1500) do begin "
                           "insert into DETAILDOCS (KOD, KODDOCS, TIP, NUM, NAME, KOLVO) values "
                           "(gen_id(DETAILDOCS_KOD_GEN, 1), %1, 0, :i, 'Строка ' || :i, 5); i = i + 1; end end")
                .arg(deal));
    // One line that belongs to the deal numbered 4 must not show up among deal 2's lines.
    db.exec(QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, TIP, NUM, NAME, KOLVO) values "
                           "(gen_id(DETAILDOCS_KOD_GEN, 1), %1, 0, 1, 'Чужая', 5)")
                .arg(kodOfNumber(4)));
    m.DSetDocs->open();
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), deal));
    Dataset *lines = m.DSetDetail;
    lines->open();
    const QString words = lines->str(QStringLiteral("kolpropis"));
    lines->last();
    // Exactly 1500 lines are listed, so the other deal's line is left out.
    EXPECT_EQ(lines->recNo(), 1499);
    EXPECT_EQ(lines->str(QStringLiteral("NAME")), QStringLiteral("Строка 1499"));
    // All lines have KOLVO 5, so the calculated field is the same on the first row and the last.
    EXPECT_EQ(lines->str(QStringLiteral("kolpropis")), words);
    EXPECT_FALSE(words.isEmpty());
}
