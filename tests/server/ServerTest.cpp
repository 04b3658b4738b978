// Several users on one Firebird server: each test starts its own server on loopback and
// connects two data modules to one database, as two copies of the program would.

#include "app/Startup.h"
#include "data/Backup.h"
#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "data/Debtors.h"
#include "data/Overview.h"
#include "data/Pictures.h"
#include "data/ServerLogin.h"
#include "data/ServerSetup.h"
#include "documents/Numbering.h"
#include "documents/TfrmSchet.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "stock/StockCard.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include <thread>

#include <unistd.h>

namespace {

// Each test gets its own server and a fresh database in a temporary folder, with two data modules
// attached to that database. Every change one module makes is therefore seen by the other only
// through the server.
class TwoUsers : public ::testing::Test {
protected:
    TestServer server;
    TestDir dir;
    std::unique_ptr<DataModule> b; // the other user
    std::unique_ptr<DataModule> a; // this user: the module the windows work with

    // Builds the server's address for the database file kept in the test's folder. Every
    // connection of the test uses this address.
    QString address() const { return server.address(DataModule::databasePathFor(dir.path())); }

    void SetUp() override
    {
        // If the server did not start, the test stops here with the server's own error instead of
        // failing later on a connection.
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        createDatabase(dir.path(), true);
        // both work as an ordinary user of the firm, with the rights of the program's role
        server.letInUser(address());
        // The other user is started first, so that this user, started last, is the module that
        // DataModule::instance() returns, which the assertion below checks.
        b = std::make_unique<DataModule>();
        b->start(dir.path(), address());
        a = std::make_unique<DataModule>();
        a->start(dir.path(), address());
        ASSERT_EQ(DataModule::instance(), a.get());
        // Both commit and refresh once both are attached, so each test starts with both modules
        // reading the same committed state.
        a->commitAndRefresh();
        b->commitAndRefresh();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the modules close their
        // connections while the server is still running.
        a.reset();
        b.reset();
    }

    // Runs the query in m's own transaction and returns the first column of its first row, or a
    // null QVariant when there is no row. A read through one user's transaction sees only what
    // that transaction can see.
    static QVariant scalar(DataModule &m, const QString &sql)
    {
        fb::Statement s(m.transaction());
        s.prepare(sql);
        s.execute();
        const QVariant v = s.fetch() ? s.value(0) : QVariant();
        // The cursor is closed before returning, so the statement is finished before the
        // transaction is used again.
        s.closeCursor();
        return v;
    }
    // Makes row the current record of d as well as returning its KOD. Later setValue, post and
    // remove calls on d act on that record.
    static QVariant kodAt(Dataset *d, int row)
    {
        d->setRecNo(row);
        return d->value(QStringLiteral("KOD"));
    }
};

// What a user must see of a conflict: Russian words, never the engine's English.
void expectRussianConflict(const QString &text, const QString &beginning)
{
    // The user's message must begin with the expected words, and none of the engine's English
    // words may appear anywhere in it.
    EXPECT_TRUE(text.startsWith(beginning)) << text.toStdString();
    for (const char *english : {"conflict", "concurrent", "deadlock", "lock"})
        EXPECT_FALSE(text.contains(QLatin1String(english), Qt::CaseInsensitive)) << text.toStdString();
}

// Returns the message of an fb::Error thrown by action, or an empty string when action returns
// normally. Exceptions of any other type pass through.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const fb::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST_F(TwoUsers, CommittedChangesReachTheOtherUserAtItsNextRefresh)
{
    // a deal added by one user
    Dataset *docs = a->DSetDocs;
    // The deal is appended through this user's dataset, and its KOD is read back after the post.
    docs->append();
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО \"Север\""));
    docs->setValue(QStringLiteral("NUMSCH"), 900);
    docs->setValue(QStringLiteral("DATASCH"), QDate(2026, 12, 1));
    docs->post();
    const QVariant deal = docs->value(QStringLiteral("KOD"));
    a->commitAndRefresh();
    // The other user has not refreshed yet, so its dataset must not hold the new deal.
    EXPECT_FALSE(b->DSetDocs->locate(QStringLiteral("KOD"), deal)) << "seen before the other's refresh";
    b->commitAndRefresh();
    ASSERT_TRUE(b->DSetDocs->locate(QStringLiteral("KOD"), deal));
    EXPECT_EQ(b->DSetDocs->str(QStringLiteral("NAMEORG")).toStdString(), "ТОО \"Север\"");

    // the other user changes that deal and a counterparty, and deletes a goods item
    b->DSetDocs->setValue(QStringLiteral("NUMSCH"), 901);
    b->DSetDocs->post();
    // kodAt makes the first counterparty and the first goods item current, so the change and the
    // removal act on them.
    const QVariant client = kodAt(b->DSetClients, 0);
    b->DSetClients->setValue(QStringLiteral("ADRES"), QStringLiteral("Астана, ул. Новая, 5"));
    b->DSetClients->post();
    const QVariant item = kodAt(b->DSetNomenkl, 0);
    b->DSetNomenkl->remove();
    // One commit carries all three changes. This user sees them only after its own refresh.
    b->commitAndRefresh();

    a->commitAndRefresh();
    ASSERT_TRUE(a->DSetDocs->locate(QStringLiteral("KOD"), deal));
    EXPECT_EQ(a->DSetDocs->integer(QStringLiteral("NUMSCH")), 901);
    ASSERT_TRUE(a->DSetClients->locate(QStringLiteral("KOD"), client));
    EXPECT_EQ(a->DSetClients->str(QStringLiteral("ADRES")).toStdString(), "Астана, ул. Новая, 5");
    EXPECT_FALSE(a->DSetNomenkl->locate(QStringLiteral("KOD"), item));
}

TEST_F(TwoUsers, TheOverviewCountsWhatTheOtherUserStored)
{
    // the other user's new deal, through the data module's own dataset: its sale and its
    // debt reach this user's overview (the debt counted on an attachment of its own)
    const QDate today(2026, 12, 13);
    // Figures are read through this user's transaction before, during and after the other user's
    // change.
    const overview::Year before = overview::figures(a->transaction(), 2026, today);
    Dataset *docs = b->DSetDocs;
    docs->append();
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО \"Север\""));
    docs->setValue(QStringLiteral("NUMSCH"), 900);
    docs->setValue(QStringLiteral("DATASCH"), QDate(2026, 12, 1));
    docs->setValue(QStringLiteral("STREALIZSUM"), 1234.56);
    docs->post();
    // The other user has posted but not committed, so this user's figures must not move yet.
    const overview::Year meanwhile = overview::figures(a->transaction(), 2026, today);
    EXPECT_EQ(meanwhile.sales, before.sales) << "not stored yet";
    EXPECT_EQ(meanwhile.byAge, before.byAge) << "not stored yet";
    b->commitAndRefresh();

    const overview::Year after = overview::figures(a->transaction(), 2026, today);
    // The deal is dated in December, so it counts in sales index 11 of the zero-based months. Its
    // debt, 12 days old on the given day, is expected in the first age bucket.
    EXPECT_NEAR(after.sales[11] - before.sales[11], 1234.56, 0.001);
    EXPECT_NEAR(after.byAge[0] - before.byAge[0], 1234.56, 0.001);
    // The new debt must not leak into any older bucket.
    for (int age = 1; age < debtors::Buckets; ++age)
        EXPECT_EQ(after.byAge[age], before.byAge[age]) << age;
    // The overview's ages must match the debtors report computed for the same day.
    EXPECT_EQ(after.byAge, debtors::on(a->transaction(), today).byAge) << "the debtors report's figures";
}

TEST_F(TwoUsers, SameRecordChangedAtOnceIsToldAndNothingIsLost)
{
    // Both users are put on the same deal, which is the first row of this user's dataset.
    const QVariant deal = kodAt(a->DSetDocs, 0);
    ASSERT_TRUE(b->DSetDocs->locate(QStringLiteral("KOD"), deal));
    // the first user is storing the deal (its change not yet committed)
    a->DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ПЕРВЫЙ"));
    a->DSetDocs->post();
    // the second one's store waits for nothing and is told in Russian
    b->DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ВТОРОЙ"));
    // The other user's post is expected to fail at once with a message, not to wait for the first
    // user's commit.
    const QString held = errorOf([&] { b->DSetDocs->post(); });
    expectRussianConflict(held, QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ИЗМЕНЯЕТ СДЕЛКУ"));
    EXPECT_TRUE(held.contains(QStringLiteral("НАЖМИТЕ ОК ЕЩЕ РАЗ"))) << held.toStdString();
    // After the failure the record is still in edit mode with the typed value kept, so pressing OK
    // again can retry.
    EXPECT_TRUE(b->DSetDocs->inEditMode());
    EXPECT_EQ(b->DSetDocs->str(QStringLiteral("NAMEORG")).toStdString(), "ВТОРОЙ");

    // once the first has committed, the second learns what is stored now
    a->commit();
    // The second attempt fails too. This time the message quotes the value now stored, so the user
    // knows what would be written over.
    const QString changed = errorOf([&] { b->DSetDocs->post(); });
    expectRussianConflict(changed, QStringLiteral("ПОКА ОКНО БЫЛО ОТКРЫТО, ДРУГОЙ ПОЛЬЗОВАТЕЛЬ ИЗМЕНИЛ СДЕЛКУ"));
    EXPECT_TRUE(changed.contains(QStringLiteral("«ПЕРВЫЙ»"))) << changed.toStdString();
    EXPECT_EQ(b->DSetDocs->str(QStringLiteral("NAMEORG")).toStdString(), "ВТОРОЙ");
    // The read through the other user's own transaction shows the stored value is still the first
    // user's.
    EXPECT_EQ(scalar(*b, QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(deal.toInt())).toString().toStdString(),
              "ПЕРВЫЙ");
    // and a second OK writes over it knowingly
    b->DSetDocs->post();
    b->commit();
    EXPECT_EQ(scalar(*a, QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(deal.toInt())).toString().toStdString(),
              "ВТОРОЙ");
}

TEST_F(TwoUsers, ChangesOfDifferentFieldsOfOneRecordAreBothKept)
{
    const QVariant client = kodAt(a->DSetClients, 0);
    ASSERT_TRUE(b->DSetClients->locate(QStringLiteral("KOD"), client));
    // Both users are on the same counterparty and each changes a different field.
    a->DSetClients->setValue(QStringLiteral("ADRES"), QStringLiteral("Алматы, пр. Абая, 10"));
    a->DSetClients->post(); // durable at once
    b->DSetClients->setValue(QStringLiteral("BANK"), QStringLiteral("АО \"Банк Новый\""));
    b->DSetClients->post();
    // The expected result joins both changes, so the second post must not have written back the
    // address it had read before the first post.
    EXPECT_EQ(scalar(*a, QStringLiteral("select ADRES || ' / ' || BANK from CLIENTS where KOD=%1").arg(client.toInt()))
                  .toString()
                  .toStdString(),
              "Алматы, пр. Абая, 10 / АО \"Банк Новый\"");
}

TEST_F(TwoUsers, DeletedOrHeldRecordsAreNamedWhenChangedOrDeleted)
{
    // a counterparty deleted by one user and then changed by the other
    const QVariant client = kodAt(a->DSetClients, 0);
    // The name is read before the deletion so that the expected message can quote it.
    ASSERT_TRUE(b->DSetClients->locate(QStringLiteral("KOD"), client));
    const QString name = b->DSetClients->str(QStringLiteral("NAMEORG"));
    // This user deletes the counterparty the other user is editing.
    a->DSetClients->remove();
    b->DSetClients->setValue(QStringLiteral("ADRES"), QStringLiteral("где-то"));
    const QString gone = errorOf([&] { b->DSetClients->post(); });
    expectRussianConflict(gone, QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ УДАЛИЛ КОНТРАГЕНТА «%1»").arg(name));
    // Cancelling leaves edit mode, so the dataset is in a plain state for the second half of the
    // test.
    b->DSetClients->cancel();

    // a deal one user is storing cannot be deleted by the other meanwhile
    const QVariant deal = kodAt(a->DSetDocs, 0);
    ASSERT_TRUE(b->DSetDocs->locate(QStringLiteral("KOD"), deal));
    // The row count is kept to check that the refused deletion leaves the row in the other user's
    // dataset.
    const int rows = b->DSetDocs->recordCount();
    a->DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ПЕРВЫЙ"));
    a->DSetDocs->post();
    // The deletion is refused while this user's post of the same deal is uncommitted.
    const QString held = errorOf([&] { b->DSetDocs->remove(); });
    expectRussianConflict(held, QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ИЗМЕНЯЕТ СДЕЛКУ"));
    EXPECT_TRUE(held.contains(QStringLiteral("УДАЛИТЬ ЕЕ МОЖНО"))) << held.toStdString();
    EXPECT_EQ(b->DSetDocs->recordCount(), rows);
    a->commit();
    // Once the holder commits, the deal is still stored exactly once.
    EXPECT_EQ(scalar(*b, QStringLiteral("select count(*) from DOCS where KOD=%1").arg(deal.toInt())).toInt(), 1);
}

TEST_F(TwoUsers, EditorStaysOpenWithTheTypedValuesWhenTheDealIsHeld)
{
    // Collects the message boxes shown during the test so they can be read back by kind instead of
    // being shown.
    ScopedMessages boxes;
    const QVariant deal = kodAt(a->DSetDocs, 0);
    ASSERT_TRUE(b->DSetDocs->locate(QStringLiteral("KOD"), deal));
    b->DSetDocs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ИЗМЕНИЛ ДРУГОЙ"));
    // The other user's post is left uncommitted, so the deal stays held while this user's editor
    // tries to store it.
    b->DSetDocs->post(); // the other user's editor is storing it

    a->SchetMode = 2;
    TfrmSchet editor;
    editor.show();
    DbEdit *number = editor.edits.value(QStringLiteral("edNumSch"));
    ASSERT_NE(number, nullptr);
    // Selecting everything first makes the typed digits replace the number already in the field.
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("777"));
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    // Exactly one error box is expected for the first press of OK.
    ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
    expectRussianConflict(boxes.script.texts(QStringLiteral("error"))[0], QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ИЗМЕНЯЕТ СДЕЛКУ"));
    // The refused store must leave the editor open and not accepted, with the typed number still
    // in the field.
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(number->text().toStdString(), "777");

    // the other user saves; OK again stores the number and keeps the other's name
    b->commit();
    // The deal is free after the other user's commit. A second OK must store without adding
    // another error box.
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    a->commitAndRefresh();
    // The stored row combines this user's number with the other user's name, so this user's store
    // did not write back the name it had read earlier.
    EXPECT_EQ(scalar(*b, QStringLiteral("select NUMSCH || ' ' || NAMEORG from DOCS where KOD=%1").arg(deal.toInt()))
                  .toString()
                  .toStdString(),
              "777 ИЗМЕНИЛ ДРУГОЙ");
}

TEST_F(TwoUsers, NumbersTakenAtOnceAreNeverStoredTwice)
{
    // The kinds and variants are passed to numberButtonClick as they stand; each case's label says
    // which documents they are.
    struct Case {
        const char *what;
        int kindA, variantA, kindB, variantB;
        const char *columnB;
    };
    const Case cases[] = {{"act and act", 3, 0, 3, 0, "NUMACT"},
                          {"advance invoice and main invoice share one sequence", 1, 1, 1, 0, "NUMSCH"},
                          {"contract and contract", 8, 0, 8, 0, "NUMDOG"}};
    // numbers count among the deals in force
    fb::executeSql(a->transaction(), QStringLiteral("update DOCS set KODARCHIV=0"));
    // Both users refresh so that each sees every deal as in force before numbers are taken.
    a->commitAndRefresh();
    b->commitAndRefresh();
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses two fresh deals, one for each user. With six deals the cases use rows 0
        // and 1, then 2 and 3, then 4 and 5. With five deals the third case's other user would
        // wrap to row (4 + 1) % 5 = 0.
        const QVariant dealA = kodAt(a->DSetDocs, row);
        const QVariant dealB = kodAt(b->DSetDocs, (row + 1) % b->DSetDocs->recordCount());
        row += 2;
        // Both users take a number before either stores it, so both compute the same next number.
        numberButtonClick(*a, c.kindA, c.variantA);
        numberButtonClick(*b, c.kindB, c.variantB);
        const int given = b->DSetDocs->integer(QString::fromLatin1(c.columnB));
        // neither saw the other's number: the clash is real
        EXPECT_EQ(a->TakenNumbers.first(), given);
        // Securing finds no clash for this user, because nothing with that number has been
        // committed yet.
        EXPECT_TRUE(secureTakenNumbers(*a).isEmpty());
        a->DSetDocs->post();
        a->commitAndRefresh();
        // After this user commits, securing the other user's number finds it taken and returns one
        // message for it.
        const QStringList told = secureTakenNumbers(*b);
        ASSERT_EQ(told.size(), 1) << "given " << given << ", deals " << dealA.toInt() << " " << dealB.toInt() << ", now "
                                  << b->DSetDocs->integer(QString::fromLatin1(c.columnB)) << " kod "
                                  << b->DSetDocs->integer(QStringLiteral("KOD"));
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("НОМЕР %1 ЗА ЭТО ВРЕМЯ ПОЛУЧИЛ ДОКУМЕНТ ДРУГОЙ СДЕЛКИ").arg(given)))
            << told[0].toStdString();
        // The other user's document is moved on to the next number.
        EXPECT_EQ(b->DSetDocs->integer(QString::fromLatin1(c.columnB)), given + 1);
        b->DSetDocs->post();
        b->commitAndRefresh();
        // Clearing both lists of taken numbers keeps one case's numbers out of the next case's
        // checks.
        a->TakenNumbers.clear();
        b->TakenNumbers.clear();
        // Of the two deals, exactly one holds the number in any of the five number columns.
        EXPECT_EQ(scalar(*a, QStringLiteral("select count(*) from DOCS where KOD in (%1, %2) and (NUMSCH=%3 or NUMSCHPRED=%3 "
                                            "or NUMSCHOKON=%3 or NUMACT=%3 or NUMDOG=%3)")
                                 .arg(dealA.toInt())
                                 .arg(dealB.toInt())
                                 .arg(given))
                      .toInt(),
                  1);
    }
}

TEST_F(TwoUsers, NumberCheckWaitsForTheOtherUsersCommit)
{
    // kodAt is called only to move each user's cursor: this user onto the first deal, the other
    // onto the second.
    kodAt(a->DSetDocs, 0);
    kodAt(b->DSetDocs, 1);
    numberButtonClick(*a, 4, 0);
    numberButtonClick(*b, 4, 0);
    secureTakenNumbers(*a); // holds the numbering until its deal is committed
    a->DSetDocs->post();
    // The commit is made from another thread after 400 ms, while the main thread is blocked
    // securing the other user's number.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        a->transaction().commit();
    });
    QElapsedTimer waited;
    waited.start();
    const QStringList told = secureTakenNumbers(*b);
    const qint64 ms = waited.elapsed();
    other.join();
    // A wait of at least 300 ms shows the other user waited for the commit instead of failing at
    // once. The 100 ms margin below the 400 ms delay allows for timer inaccuracy.
    EXPECT_GE(ms, 300);
    // Once the commit lands, the other user learns that the number was taken.
    EXPECT_EQ(told.size(), 1);

    // a lock never let go ends the wait with a message, the typed number kept
    b->DSetDocs->post();
    a->commitAndRefresh();
    b->commitAndRefresh();
    kodAt(a->DSetDocs, 2);
    numberButtonClick(*a, 5, 0);
    // This user secures numbers again and never commits, so the hold is never released during the
    // rest of the test.
    secureTakenNumbers(*a);
    kodAt(b->DSetDocs, 3);
    numberButtonClick(*b, 5, 0);
    // The typed number is remembered so that it can be checked after the failed wait.
    const int typed = b->DSetDocs->integer(QStringLiteral("NUMPRIX"));
    // The wait is bounded and ends with an error instead of blocking the test.
    const QString busy = errorOf([&] { secureTakenNumbers(*b); });
    expectRussianConflict(busy, QStringLiteral("НОМЕРА ДОКУМЕНТОВ СЕЙЧАС ВЫДАЕТ ДРУГОЙ ПОЛЬЗОВАТЕЛЬ"));
    EXPECT_EQ(b->DSetDocs->integer(QStringLiteral("NUMPRIX")), typed);
}

TEST_F(TwoUsers, EditorTakesTheNumberAgainWhenTheOtherUserStoredItFirst)
{
    fb::executeSql(a->transaction(), QStringLiteral("update DOCS set KODARCHIV=0"));
    a->commitAndRefresh();
    b->commitAndRefresh();
    ScopedMessages boxes;
    const QVariant deal = kodAt(a->DSetDocs, 0);
    // Puts the other user's cursor on the second deal, so the two users number different deals.
    kodAt(b->DSetDocs, 1);
    a->SchetMode = 2;
    TfrmSchet editor;
    editor.show();
    editor.btnNumSchClick(1); // the number button of the main invoice
    const int given = a->DSetDocs->integer(QStringLiteral("NUMSCH"));
    // The other user takes the same number for its deal and stores and commits it before this
    // user's editor does.
    numberButtonClick(*b, 1, 0);
    ASSERT_EQ(b->DSetDocs->integer(QStringLiteral("NUMSCH")), given);
    // Nothing has been secured by this user yet, so the other user sees no clash.
    ASSERT_TRUE(secureTakenNumbers(*b).isEmpty());
    b->DSetDocs->post();
    b->commitAndRefresh();

    // Pressing OK in the editor is expected to succeed, with an information box, not an error,
    // naming the number that was taken meanwhile.
    QTest::mouseClick(editor.btnOk, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.script.texts(QStringLiteral("info")).size(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("info"))[0].startsWith(QStringLiteral("НОМЕР %1 ЗА ЭТО ВРЕМЯ").arg(given)));
    a->commitAndRefresh();
    // This user's deal is stored with the next number, and exactly one deal in force keeps the
    // contested number.
    EXPECT_EQ(scalar(*b, QStringLiteral("select NUMSCH from DOCS where KOD=%1").arg(deal.toInt())).toInt(), given + 1);
    EXPECT_EQ(scalar(*b, QStringLiteral("select count(*) from DOCS where KODARCHIV=0 and NUMSCH=%1").arg(given)).toInt(), 1);
}

TEST_F(TwoUsers, IssuesOfOneItemAreEachCountedOnce)
{
    const QVariant item = kodAt(a->DSetNomenkl, 0);
    // The stock card's own check treats a movement of type 1 as incoming. The two issues that
    // follow are expected to lower the balance by their quantities, 3 and 2.
    stockcard::appendMovement(*a, 1, QDate(2026, 12, 1), QStringLiteral("поставщик"), 100, 10);
    ASSERT_TRUE(b->DSetNomenkl->locate(QStringLiteral("KOD"), item)); // read before the other's issue
    const double start = a->DSetNomenkl->num(QStringLiteral("OSTATOK"));
    stockcard::appendMovement(*a, 2, QDate(2026, 12, 2), QStringLiteral("покупатель 1"), 3, 10);
    // The other user issues from a balance it read before this user's issue. The expected balance,
    // start minus 5, requires both issues to be counted.
    stockcard::appendMovement(*b, 2, QDate(2026, 12, 3), QStringLiteral("покупатель 2"), 2, 10);
    EXPECT_DOUBLE_EQ(scalar(*a, QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item.toInt())).toDouble(),
                     start - 5);

    // two users issuing one unit each, at the same time, many times
    constexpr int Rounds = 12;
    // Each thread opens a data module of its own, and with it a connection of its own. It issues
    // Rounds single units and commits once at the end.
    auto issue = [&](int who) {
        DataModule m;
        m.start(dir.path(), address());
        m.commitAndRefresh();
        m.DSetNomenkl->locate(QStringLiteral("KOD"), item);
        for (int i = 0; i < Rounds; ++i)
            stockcard::appendMovement(m, 2, QDate(2026, 12, 10), QStringLiteral("покупатель %1").arg(who), 1, 10);
        m.commit();
    };
    // The two threads run at the same time against the same item.
    std::thread first(issue, 1), second(issue, 2);
    first.join();
    second.join();
    a->commitAndRefresh();
    // Each thread issues Rounds units, so 24 in all. For example, a start of 150 is expected to
    // end at 150 - 5 - 24 = 121.
    const double expected = start - 5 - 2 * Rounds;
    EXPECT_DOUBLE_EQ(scalar(*a, QStringLiteral("select OSTATOK from NOMENKLOTURA where KOD=%1").arg(item.toInt())).toDouble(),
                     expected);
    // the card agrees: each row's balance follows from the rows before it
    fb::Statement rows(a->transaction());
    // The card's rows are read in date order, with KOD breaking ties within a day.
    rows.prepare(QStringLiteral("select TIP, coalesce(PRIXOD, 0), coalesce(RASXOD, 0), OSTATOK from JURN where KODNOM=%1 "
                                "order by DATA, KOD")
                     .arg(item.toInt()));
    rows.execute();
    double balance = 0;
    int count = 0;
    while (rows.fetch()) {
        // Incoming rows add their quantity and all other rows subtract theirs. Each stored balance
        // must equal the running sum of the rows before it and its own.
        balance += rows.value(0).toInt() == 1 ? rows.value(1).toDouble() : -rows.value(2).toDouble();
        EXPECT_NEAR(rows.value(3).toDouble(), balance, 1e-9) << "row " << count;
        ++count;
    }
    // The last running sum must equal the item's balance, so no movement is missing from the card.
    EXPECT_NEAR(balance, expected, 1e-9);
}

TEST(ServerStart, NoServerOnThePortIsNamedInRussian)
{
    TestDir dir;
    createDatabase(dir.path());
    ScopedMessages boxes;
    // Answers the sign-in prompt with the test server's user, so the start fails only on the
    // connection.
    boxes.script.accounts.push_back({TestServer::UserName, TestServer::UsersPassword});
    // The address points at a loopback port with no server on it, in the host/port:path form.
    auto program = startProgram(dir.path(), QStringLiteral("127.0.0.1/%1:%2").arg(unusedLoopbackPort()).arg(DataModule::databasePathFor(dir.path())));
    EXPECT_EQ(program, nullptr);
    const QStringList errors = boxes.script.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("ОШИБКА СВЯЗИ С БАЗОЙ ДАННЫХ: ПРОВЕРЬТЕ НАЛИЧИЕ ФАЙЛА KVORA1.5.GDB")));
    // The reason must name the missing connection, not only the general database error.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("ПРИЧИНА: НЕТ СВЯЗИ С СЕРВЕРОМ FIREBIRD"))) << errors[0].toStdString();
}

namespace {

// The sample firm on a server of the test's own, set up by its administrator with one user,
// as whom this process is signed in.
class ServerFirm : public ::testing::Test {
protected:
    TestServer server;
    TestDir dir;
    QString address;

    void SetUp() override
    {
        // If the server did not start, the test stops with its error before any set-up is
        // attempted.
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        createDatabase(dir.path(), true);
        address = server.address(DataModule::databasePathFor(dir.path()));
        // Gives the test server's user access to this firm's database.
        server.letInUser(address);
    }
};

} // namespace

// On a server every user signs in with an account of her own: the program's well-known
// SYSDBA password, a wrong password and an account of the server not let into this firm are
// each refused in Russian and asked again; ОТМЕНА ends the start; the firm's user gets in and
// works, and the name is offered at the next start.
TEST_F(ServerFirm, OnlyTheFirmsOwnAccountsGetIn)
{
    // an account of the server that another firm's administrator made
    ASSERT_TRUE(serversetup::addUser(address, server.sysdbaPassword(), QStringLiteral("OTHER"), QStringLiteral("other-pass-1")));
    {
        fb::Connection admin;
        admin.attach(address, QStringLiteral("SYSDBA"), server.sysdbaPassword());
        fb::Transaction tr(admin);
        tr.start();
        // Takes the firm's role away from the new account, so it can sign in to the server but not
        // work in this firm.
        fb::executeSql(tr, QStringLiteral("REVOKE %1 FROM OTHER").arg(serverlogin::Role));
        tr.commit();
    }
    struct Case {
        const char *what;
        QString user, password, refusal;
    };
    const Case refused[] = {
        {"the README's SYSDBA password", QStringLiteral("SYSDBA"), QStringLiteral("quillbark"),
         QStringLiteral("НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «SYSDBA» С ЭТИМ ПАРОЛЕМ")},
        {"a wrong password", TestServer::UserName, QStringLiteral("anna-pass-2"),
         QStringLiteral("НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «ANNA» С ЭТИМ ПАРОЛЕМ")},
        {"no account at all", QStringLiteral("NOBODY"), QStringLiteral("whatever-1"),
         QStringLiteral("НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «NOBODY» С ЭТИМ ПАРОЛЕМ")},
        {"an account not let into this firm", QStringLiteral("OTHER"), QStringLiteral("other-pass-1"),
         QStringLiteral("ПОЛЬЗОВАТЕЛЮ «OTHER» НЕ ОТКРЫТ ДОСТУП К БАЗЕ")},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        ScopedMessages boxes;
        // Only one answer is scripted. The second sign-in prompt therefore gets none, which the
        // test treats as ОТМЕНА.
        boxes.script.accounts.push_back({c.user, c.password});
        auto program = startProgram(dir.path(), address, false);
        EXPECT_EQ(program, nullptr) << "ОТМЕНА at the second asking ends the start";
        const QStringList asked = boxes.script.texts(QStringLiteral("signin"));
        // Sign-in is asked twice, first plainly and then with the refusal. The refusal is read
        // from the second prompt.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_TRUE(asked[1].contains(c.refusal)) << asked[1].toStdString();
        // A refusal is shown in the sign-in prompt itself, never as a separate error box.
        EXPECT_TRUE(boxes.script.texts(QStringLiteral("error")).isEmpty());
    }

    ScopedMessages boxes;
    // The account name is given in lower case. The name offered at the next start is expected
    // exactly as typed here.
    boxes.script.accounts.push_back({QStringLiteral("anna"), TestServer::UsersPassword});
    auto program = startProgram(dir.path(), address, false);
    ASSERT_NE(program, nullptr) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    DataModule &dm = *program->dataModule;
    dm.DSetClients->append();
    dm.DSetClients->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Новый покупатель»"));
    dm.DSetClients->post();
    dm.commit();
    // Closing the program ends its connection before the database is read directly to check that
    // the new counterparty was committed.
    program.reset();
    TestDb::Reader reader(dir.path());
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from CLIENTS where NAMEORG = 'ТОО «Новый покупатель»'")).toInt(), 1);

    // the next start offers the name that got in
    ScopedMessages again;
    // The result is not kept. Only the first box shown matters: a sign-in prompt prefilled with
    // the name that got in.
    startProgram(dir.path(), address, false);
    ASSERT_FALSE(again.script.shown.empty());
    EXPECT_EQ(again.script.shown[0].kind, QStringLiteral("signin"));
    EXPECT_EQ(again.script.shown[0].text, QStringLiteral("anna"));
}

// A database the administrator has not set up for this version (a column this version adds
// is missing) stops an ordinary user's start with what to do; the administrator's set-up
// brings it up to date and the user works.
TEST_F(ServerFirm, ALayoutOfAnEarlierVersionWaitsForTheAdministrator)
{
    {
        fb::Connection admin;
        admin.attach(address, QStringLiteral("SYSDBA"), server.sysdbaPassword());
        fb::Transaction tr(admin);
        tr.start();
        // Dropping a column this version needs makes the database look like one set up for an
        // earlier version.
        fb::executeSql(tr, QStringLiteral("ALTER TABLE DOCS DROP ESFDATA"));
        tr.commit();
    }
    {
        ScopedMessages boxes;
        boxes.script.accounts.push_back({TestServer::UserName, TestServer::UsersPassword});
        // An ordinary user's start is refused with one error that tells the administrator what to
        // run.
        EXPECT_EQ(startProgram(dir.path(), address, false), nullptr);
        const QStringList errors = boxes.script.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ПРИЧИНА: БАЗА НА СЕРВЕРЕ ЕЩЕ НЕ ПОДГОТОВЛЕНА ДЛЯ ЭТОЙ ВЕРСИИ ПРОГРАММЫ: "
                                                      "АДМИНИСТРАТОР СЕРВЕРА ВЫПОЛНЯЕТ «tallyvo-cli server init»")))
            << errors[0].toStdString();
    }
    // The administrator's set-up brings the layout up to date, after which the same user's start
    // succeeds.
    serversetup::init(address, server.sysdbaPassword());
    ScopedMessages boxes;
    boxes.script.accounts.push_back({TestServer::UserName, TestServer::UsersPassword});
    EXPECT_NE(startProgram(dir.path(), address, false), nullptr) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
}

// The administrator's set-up never works with the password the program's earlier
// instructions made known to everyone, and an ordinary user may not make the server's backups.
TEST(ServerSetup, TheWellKnownPasswordAndOrdinaryUsersAreRefusedTheAdministratorsWork)
{
    // This server's administrator password is the well-known one, so the set-up must refuse to
    // work with it.
    TestServer known(DatabasePassword);
    ASSERT_TRUE(known.error().isEmpty()) << known.error().toStdString();
    TestDir dir;
    createDatabase(dir.path(), true);
    const QString address = known.address(DataModule::databasePathFor(dir.path()));
    try {
        serversetup::init(address, DatabasePassword);
        ADD_FAILURE() << "init ran with the well-known password";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ИЗВЕСТНЫЙ ВСЕМ"))) << e.message().toStdString();
    }
    fb::Connection admin;
    admin.attach(address, QStringLiteral("SYSDBA"), DatabasePassword);
    fb::Transaction tr(admin);
    tr.start();
    fb::Statement s(tr);
    // The role set-up would create is absent, so the refusal came before any change was made to
    // the database.
    s.prepare(QStringLiteral("select count(*) from RDB$ROLES where RDB$ROLE_NAME = 'TALLYVO'"));
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 0) << "nothing is set up";
    s.closeCursor();
    tr.commit();

    // A second server, with a password of its own, is used for the backup and account checks.
    TestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    TestDir firm, out;
    createDatabase(firm.path(), true);
    const QString database = server.address(DataModule::databasePathFor(firm.path()));
    server.letInUser(database);
    try {
        // An ordinary user's backup request must fail with the message that only the administrator
        // makes server backups.
        backup::make(database, out.file(QStringLiteral("copy.fbk")));
        ADD_FAILURE() << "an ordinary user made the server's backup";
    } catch (const backup::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("РЕЗЕРВНУЮ КОПИЮ БАЗЫ НА СЕРВЕРЕ ДЕЛАЕТ АДМИНИСТРАТОР СЕРВЕРА")))
            << e.message().toStdString();
    }
    // Hidden files are listed too, so that no partial or working copy is left behind in the output
    // folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Each name or password is refused with a message naming the problem: the administrator's
    // name, a name starting with a digit, a name containing a quote, a password under 8
    // characters, and the well-known password.
    for (const auto &[name, password, problem] : {std::tuple{"sysdba", "long-enough-1", "АДМИНИСТРАТОР СЕРВЕРА"},
                                                  std::tuple{"1anna", "long-enough-1", "НЕ ГОДИТСЯ"},
                                                  std::tuple{"anna'; drop", "long-enough-1", "НЕ ГОДИТСЯ"},
                                                  std::tuple{"BORIS", "short", "КОРОЧЕ 8"},
                                                  std::tuple{"BORIS", "quillbark", "ИЗВЕСТЕН ВСЕМ"}}) {
        try {
            serversetup::addUser(database, server.sysdbaPassword(), QString::fromUtf8(name), QString::fromUtf8(password));
            ADD_FAILURE() << name << " / " << password << " was taken";
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(problem))) << e.message().toStdString();
        }
    }
    // None of the refused attempts created the account.
    EXPECT_FALSE(serversetup::hasUser(database, server.sysdbaPassword(), QStringLiteral("BORIS")));
    // a password with a quote is a password, not a statement
    EXPECT_TRUE(serversetup::addUser(database, server.sysdbaPassword(), QStringLiteral("BORIS"), QStringLiteral("it's' or '1'='1")));
    fb::Connection boris;
    // Signing in with the exact same quoted text works, which shows the quote was stored as part
    // of the password.
    EXPECT_NO_THROW(boris.attach(database, QStringLiteral("BORIS"), QStringLiteral("it's' or '1'='1")));
}

TEST(ServerStart, MissingDatabaseOnTheServerIsNamed)
{
    TestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    TestDir dir;
    ScopedMessages boxes;
    // Signs in as the administrator, so the only failure left is the database path that does not
    // exist.
    boxes.script.accounts.push_back({QStringLiteral("SYSDBA"), server.sysdbaPassword()});
    auto program = startProgram(dir.path(), server.address(QStringLiteral("/nowhere/KVORA1.5.GDB")));
    EXPECT_EQ(program, nullptr);
    const QStringList errors = boxes.script.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("НЕ НАШЕЛ БАЗУ «/nowhere/KVORA1.5.GDB»"))) << errors[0].toStdString();
}

// A copy asked for on a workstation of a database on a server that runs as its own account
// lands on the workstation, in a folder the server could not write to, and is checked there.
TEST(ServerBackup, ACopyLandsOnTheWorkstationThatAskedForIt)
{
    auto server = TestServer::asAnotherUser();
    // The server cannot run as another account without root, so the test is skipped instead of
    // failed.
    if (server->error().contains(QStringLiteral("needs the root account")))
        GTEST_SKIP() << server->error().toStdString();
    ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
    const QString firm = server->folder() + QStringLiteral("/firm");
    ASSERT_TRUE(QDir().mkpath(firm));
    createDatabase(firm, true);
    // The firm's folder and database file are handed to the server's account, as on a real server.
    server->giveToServer(firm);
    server->giveToServer(DataModule::databasePathFor(firm));
    const QString database = server->address(DataModule::databasePathFor(firm));
    // the server's administrator makes the backups
    serverlogin::remember(database, {QStringLiteral("SYSDBA"), server->sysdbaPassword()});

    TestDir workstation; // this account's own folder, closed to the server's account
    const QString file = workstation.file(QStringLiteral("firm.fbk"));
    // The pictures folder is passed along with the database. The returned row count must exceed 20
    // for a real sample firm.
    const qint64 rows = backup::make(database, file, {}, pictures::folder(firm));
    EXPECT_GT(rows, 20);
    ASSERT_TRUE(QFileInfo(file).isFile());
    // The copy must be owned by this process's effective user, which shows it was written on the
    // workstation's side.
    EXPECT_EQ(QFileInfo(file).ownerId(), ::geteuid()) << "written by the workstation, not by the server";
    // The working copy written under the .part suffix must be gone once the backup is finished.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    TestDir again;
    // An empty result from restore means no problem was found, and the restored copy must hold
    // deals.
    EXPECT_TRUE(backup::restore(file, again.path()).isEmpty());
    TestDb::Reader restored(again.path());
    EXPECT_GT(restored.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 0);
}

// Every command of tallyvo-cli finds a firm's database on a server by TALLYVO_DATABASE, as
// the program does; the folder it is run in holds no database at all.
TEST(ServerCli, EveryCommandUsesTheServersDatabase)
{
    TestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    TestDir firm, workstation;
    createDatabase(firm.path(), true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The command finds the database only through this variable. Its working folder is an empty
    // folder on the workstation.
    env.insert(QStringLiteral("TALLYVO_DATABASE"), server.address(DataModule::databasePathFor(firm.path())));
    server.letInUser(server.address(DataModule::databasePathFor(firm.path())));
    // ISC_USER and ISC_PASSWORD are the Firebird client's standard variables for the account to
    // sign in with.
    env.insert(QStringLiteral("ISC_USER"), TestServer::UserName);
    env.insert(QStringLiteral("ISC_PASSWORD"), TestServer::UsersPassword);
    const QString out = workstation.file(QStringLiteral("out.pdf"));
    const QList<QStringList> commands = {
        {QStringLiteral("report"), QStringLiteral("counterparties"), QStringLiteral("--out"), out},
        {QStringLiteral("report"), QStringLiteral("goods"), QStringLiteral("--out"), out},
        {QStringLiteral("report"), QStringLiteral("overview"), QStringLiteral("--year"), QStringLiteral("2026"), QStringLiteral("--out"), out},
        {QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"), QStringLiteral("invoice"),
         QStringLiteral("--out"), out},
    };
    for (const QStringList &args : commands) {
        // The output is removed before each command, so the size check sees only that command's
        // file.
        QFile::remove(out);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workstation.path());
        p.start(cliPath(), args);
        // Each command is given up to 60 seconds to finish.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << p.readAllStandardError().toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0) << args.join(QLatin1Char(' ')).toStdString();
    }
}

// The administrator's commands, as pasted from the README: the database set up, an account
// made with its password read from the input, the account working and then removed.
TEST(ServerCli, TheAdministratorSetsUpTheFirmAndItsAccounts)
{
    TestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    TestDir firm, workstation;
    createDatabase(firm.path(), true);
    // Runs one command as the given account. The input is written to the command's standard input,
    // which is then closed, so a password read from it ends there. Returns the exit code and the
    // error output.
    auto run = [&](const QStringList &args, const QString &user, const QString &password, const QByteArray &input = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALLYVO_DATABASE"), server.address(DataModule::databasePathFor(firm.path())));
        env.insert(QStringLiteral("ISC_USER"), user);
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workstation.path());
        p.start(cliPath(), args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString sysdba = QStringLiteral("SYSDBA");
    const QStringList report = {QStringLiteral("report"), QStringLiteral("counterparties"), QStringLiteral("--out"),
                                workstation.file(QStringLiteral("list.pdf"))};
    // The steps run in order and each relies on the ones before it: add-user is refused before
    // init, the added account then works, backup is refused to it, and after removal it is shut
    // out.
    const struct {
        const char *what;
        QStringList args;
        QString user, password;
        QByteArray input;
        int code;
        QString says;
    } steps[] = {
        {"a user before the set-up", {QStringLiteral("server"), QStringLiteral("add-user"), QStringLiteral("vera")}, sysdba,
         server.sysdbaPassword(), "vera-pass-12\n", 1, QStringLiteral("СНАЧАЛА ВЫПОЛНИТЕ «tallyvo-cli server init»")},
        {"set-up with a wrong password", {QStringLiteral("server"), QStringLiteral("init")}, sysdba, QStringLiteral("guess-1"), {}, 1,
         QStringLiteral("Your user name and password are not defined")},
        {"set-up", {QStringLiteral("server"), QStringLiteral("init")}, sysdba, server.sysdbaPassword(), {}, 0,
         QStringLiteral("ПОДГОТОВЛЕНА")},
        {"a new user", {QStringLiteral("server"), QStringLiteral("add-user"), QStringLiteral("vera")}, sysdba,
         server.sysdbaPassword(), "vera-pass-12\n", 0, QStringLiteral("ПОЛЬЗОВАТЕЛЬ VERA ДОБАВЛЕН")},
        {"the user works", report, QStringLiteral("vera"), QStringLiteral("vera-pass-12"), {}, 0, {}},
        {"no account named, no terminal", report, QString(), QString(), {}, 1,
         QStringLiteral("ЗАДАЙТЕ ПОЛЬЗОВАТЕЛЯ СЕРВЕРА В ISC_USER")},
        {"the README's password", report, sysdba, DatabasePassword, {}, 1, QStringLiteral("НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «SYSDBA»")},
        {"the user makes no backup", {QStringLiteral("backup"), QStringLiteral("--out"), workstation.file(QStringLiteral("c.fbk"))},
         QStringLiteral("vera"), QStringLiteral("vera-pass-12"), {}, 1, QStringLiteral("ДЕЛАЕТ АДМИНИСТРАТОР СЕРВЕРА")},
        {"the administrator does", {QStringLiteral("backup"), QStringLiteral("--out"), workstation.file(QStringLiteral("c.fbk"))},
         sysdba, server.sysdbaPassword(), {}, 0, {}},
        {"the user removed", {QStringLiteral("server"), QStringLiteral("remove-user"), QStringLiteral("vera")}, sysdba,
         server.sysdbaPassword(), {}, 0, QStringLiteral("УДАЛЕН С СЕРВЕРА")},
        {"and shut out", report, QStringLiteral("vera"), QStringLiteral("vera-pass-12"), {}, 1,
         QStringLiteral("НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «vera»")},
    };
    for (const auto &step : steps) {
        // Each step must end with its exit code, and its error output must contain the expected
        // words.
        const auto [code, said] = run(step.args, step.user, step.password, step.input);
        EXPECT_EQ(code, step.code) << step.what << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(step.says)) << step.what << ": " << said.toStdString();
    }
}

// A file that cannot be written whole (the system lets no file grow past half of what the
// document needs: a full disk as the program meets it) is not left cut: the command says so
// in Russian, exits 1 and leaves neither the file nor its working copy. The firm lives on a
// server, so that only the command's own files meet the limit.
TEST(ServerCli, AFileThatCannotBeWrittenWholeIsNotLeftCut)
{
    TestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    TestDir firm;
    createDatabase(firm.path(), true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALLYVO_DATABASE"), server.address(DataModule::databasePathFor(firm.path())));
    server.letInUser(server.address(DataModule::databasePathFor(firm.path())));
    env.insert(QStringLiteral("ISC_USER"), TestServer::UserName);
    env.insert(QStringLiteral("ISC_PASSWORD"), TestServer::UsersPassword);
    // Both argument lists end with --out, and the output file's path is appended when the command
    // is run.
    const QStringList print = {QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"),
                               QStringLiteral("invoice-facture"), QStringLiteral("--out")};
    const QStringList overview = {QStringLiteral("report"), QStringLiteral("overview"), QStringLiteral("--year"),
                                  QString::number(QDate::currentDate().year()), QStringLiteral("--out")};
    const struct {
        QStringList args;
        const char *file;
    } cases[] = {
        {print, "doc.pdf"}, {print, "doc.xlsx"}, {print, "doc.txt"}, {print, "doc.html"}, {print, "doc.csv"},
        {print, "doc.png"}, {print, "doc.tiff"}, {overview, "overview.pdf"}, {overview, "overview.xlsx"},
    };
    for (const auto &c : cases) {
        TestDir out;
        const QString file = out.file(QString::fromLatin1(c.file));
        auto run = [&](qint64 limit) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(out.path());
            // the limit's signal ignored, as a full disk sends none: the write itself fails
            const QString command = limit > 0 ? QStringLiteral("trap '' XFSZ; exec prlimit --fsize=%1 -- \"$@\"").arg(limit)
                                              : QStringLiteral("exec \"$@\"");
            // The command runs through bash -c with "cli" as $0, so the program's path, its
            // arguments and the output file become "$@".
            p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), command, QStringLiteral("cli"), cliPath()} + c.args
                                                + QStringList{file});
            EXPECT_TRUE(p.waitForFinished(120000));
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
        };
        // A run without a limit gives the whole file's size, which sets the limit for the second
        // run.
        const auto whole = run(0);
        ASSERT_EQ(whole.first, 0) << c.file << ": " << whole.second.toStdString();
        const qint64 size = QFileInfo(file).size();
        // The whole file must exceed 2048 bytes, so that half of it is a real cut.
        ASSERT_GT(size, 2048) << c.file;
        QFile::remove(file);

        // The limit is half the whole size: a 10000-byte document may grow to only 5000 bytes.
        const auto cut = run(size / 2);
        // The cut run must exit 1 with the Russian message and no raw error tag.
        EXPECT_EQ(cut.first, 1) << c.file << ": " << cut.second.toStdString();
        EXPECT_TRUE(cut.second.contains(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ"))) << c.file << ": " << cut.second.toStdString();
        EXPECT_FALSE(cut.second.contains(QStringLiteral("[ERROR]"))) << c.file << ": " << cut.second.toStdString();
        // Neither the file nor any hidden working copy may remain in the output folder.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << c.file << ": a cut file is left";
    }
}
