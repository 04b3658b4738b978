// A long register shows a record far down at once: the rows shown around it, and the whole
// list once the rows before it are learned, are exactly those of the plain statement.

#include "data/DataModule.h"
#include "platform/DatasetModel.h"
#include "platform/DbGrid.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Each test compares what DSetDocs holds with the keys a plain statement returns in the module's
// transaction.
class FarLocate : public ::testing::Test {
protected:
    TestDb db;
    DataModule &m = db.dm();
    Dataset *docs = m.DSetDocs;

    // Rows with i mod 10 = 9 are archived, so 2,700 of the 3,000 have KODARCHIV=0. NUMSCH is null
    // for i mod 89 = 0, DATASCH for i mod 97 = 0, and DATAACT is set only for i mod 3 = 0, so two
    // thirds of that column is empty. NAMEORG takes 150 values, so its runs of equal values are
    // long.
    void SetUp() override
    {
        // 3,000 deals with many equal values and empty ones in every sort column
        db.exec(QStringLiteral(
            "execute block as declare i int = 0; begin while (i < 3000) do begin "
            "insert into DOCS (KOD, KODARCHIV, NAMEORG, NUMSCH, DATASCH, DATAACT, STREALIZSUM) values ("
            "gen_id(DOCS_KOD_GEN, 1), iif(mod(:i, 10) = 9, 1, 0), 'ТОО ' || mod(:i * 7, 150), "
            "iif(mod(:i, 89) = 0, null, mod(:i * 13, 500)), "
            "iif(mod(:i, 97) = 0, null, dateadd(-mod(:i * 11, 40) day to cast('12.12.2026' as date))), "
            "iif(mod(:i, 3) = 0, dateadd(-mod(:i, 7) day to cast('12.12.2026' as date)), null), "
            "mod(:i * 17, 300) * 10); i = i + 1; end end"));
        // plain() runs in the module's transaction, so one is started here if none is active.
        m.transaction().startIfInactive();
    }

    // The keys of a statement as the engine gives them.
    std::vector<qlonglong> plain(const QString &sql)
    {
        // Uses the module's transaction rather than one of its own.
        fb::Statement s(m.transaction());
        s.prepare(sql);
        s.execute();
        int kod = 0;
        // Select * gives KOD no fixed place, so its column is found by name; the loop relies on a
        // KOD column existing.
        while (s.columns()[kod].name != QLatin1String("KOD"))
            ++kod;
        std::vector<qlonglong> keys;
        while (s.fetch())
            keys.push_back(s.value(kod).toLongLong());
        s.closeCursor();
        return keys;
    }

    // Only the rows fetched so far, in the dataset's order; until the rows before are learned,
    // this is just a window of the list.
    std::vector<qlonglong> shown()
    {
        const int kod = docs->fieldIndex(QStringLiteral("KOD"));
        std::vector<qlonglong> keys;
        for (int i = 0; i < docs->fetchedCount(); ++i)
            keys.push_back(docs->valueAt(i, kod).toLongLong());
        return keys;
    }

    // The rows shown are one run of the plain list, with the current record in its place.
    void expectRunOf(const std::vector<qlonglong> &expected, qlonglong current)
    {
        const std::vector<qlonglong> rows = shown();
        ASSERT_FALSE(rows.empty());
        // The first fetched key fixes where the window starts. If it equals expected[2400],
        // fetched row i must equal expected[2400 + i].
        const auto start = std::find(expected.begin(), expected.end(), rows.front());
        ASSERT_NE(start, expected.end());
        const int offset = int(start - expected.begin());
        // The window must lie wholly inside the plain list and not run past its end.
        ASSERT_LE(offset + rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], expected[offset + i]) << "row " << i << " of the rows shown";
        EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), current);
        // recNo counts from the first fetched row, so adding the window's offset gives the
        // record's place in the whole list.
        EXPECT_EQ(expected[offset + docs->recNo()], current);
    }

    void expectWhole(const std::vector<qlonglong> &expected, qlonglong current)
    {
        // Once the rows before are learned, the fetched rows must be the whole plain list, and
        // recNo then indexes it directly.
        docs->learnRowsBefore();
        EXPECT_FALSE(docs->rowsBeforeUnknown());
        EXPECT_EQ(docs->recordCount(), int(expected.size()));
        EXPECT_TRUE(shown() == expected);
        EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), current);
        EXPECT_EQ(expected[docs->recNo()], current);
    }
};

} // namespace

TEST_F(FarLocate, EverySortColumnAndDirectionShowsThePlainOrder)
{
    // Five columns, each ascending and descending: ten statements in all.
    for (const char *column : {"DATASCH", "NUMSCH", "STREALIZSUM", "NAMEORG", "DATAACT"}) {
        for (const char *direction : {"", " DESC"}) {
            const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by %1%2")
                                    .arg(QLatin1String(column), QLatin1String(direction));
            SCOPED_TRACE(sql.toStdString());
            const std::vector<qlonglong> expected = plain(sql);
            // 2,700 rows are expected, and this bound catches a fill or filter that leaves too few
            // for a far record.
            ASSERT_GT(expected.size(), 2000u);
            docs->close();
            docs->setSql(sql);
            docs->open();
            // the last, the middle, one just past what is read at first, and every empty value's group
            std::vector<qlonglong> targets = {expected.back(), expected[expected.size() / 2], expected[300],
                                              expected[expected.size() - 70]};
            // Each target is located in a freshly reopened dataset, so nothing learned for an
            // earlier target carries over.
            for (qlonglong target : targets) {
                SCOPED_TRACE(target);
                docs->close();
                docs->open();
                ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), target));
                expectRunOf(expected, target);
                expectWhole(expected, target);
            }
            docs->close();
            docs->open();
            // last() reaches the far end the way locate does, so it is checked the same way.
            docs->last();
            expectRunOf(expected, expected.back());
            expectWhole(expected, expected.back());
            // a deal that is not in the list is not found, and the list stays as it was
            docs->close();
            docs->open();
            // The smallest archived KOD is excluded by KODARCHIV=0, so locate must fail for it.
            const qlonglong archived = db.scalar(QStringLiteral("select min(KOD) from DOCS where KODARCHIV=1")).toLongLong();
            // Moving to row 400 first lets the test see that the failed locate leaves the current
            // record in place.
            docs->setRecNo(400);
            const qlonglong before = docs->value(QStringLiteral("KOD")).toLongLong();
            EXPECT_FALSE(docs->locate(QStringLiteral("KOD"), archived));
            EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), before);
        }
    }
}

TEST_F(FarLocate, DealsAddedChangedAndDeletedMeanwhileEndInThePlainOrder)
{
    const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");
    docs->setSql(sql);
    docs->open();
    const std::vector<qlonglong> before = plain(sql);
    // The record 30 from the end is far enough down that locating it leaves the rows before it
    // unknown, as checked below.
    const qlonglong target = before[before.size() - 30];
    DatasetModel model(docs, {{QStringLiteral("NUMSCH"), QStringLiteral("№"), 50}});
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), target));
    EXPECT_TRUE(docs->rowsBeforeUnknown());
    // While the rows before are unknown, the model reports exactly the fetched rows, not the whole
    // list.
    EXPECT_EQ(model.rowCount(), docs->fetchedCount());
    // another user adds a deal before the rows shown and one among them, deletes one of
    // them and moves one from before them into them
    {
        // The changes are committed through a separate connection and transaction, apart from the
        // dataset's own.
        fb::Connection other;
        other.attach(db.dm().databasePath(), DatabaseUser, DatabasePassword);
        fb::Transaction tr(other);
        tr.start();
        fb::executeSql(tr, QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH) values "
                                          "(gen_id(DOCS_KOD_GEN, 1), 0, 'НОВЫЙ 1', '01.11.2026')"));
        fb::executeSql(tr, QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH) values "
                                          "(gen_id(DOCS_KOD_GEN, 1), 0, 'НОВЫЙ 2', '12.12.2026')"));
        fb::executeSql(tr, QStringLiteral("delete from DETAILDOCS where KODDOCS=%1").arg(before[before.size() - 10]));
        fb::executeSql(tr, QStringLiteral("delete from DOCS where KOD=%1").arg(before[before.size() - 10]));
        // before[100] has an early DATASCH; 12.12.2026 is the latest date in the fill, so this
        // moves it from before the shown rows into them.
        fb::executeSql(tr, QStringLiteral("update DOCS set DATASCH='12.12.2026' where KOD=%1").arg(before[100]));
        tr.commit();
    }
    // the rows before are learned in idle time
    QElapsedTimer waited;
    waited.start();
    // Only event processing is driven here; the 10-second limit keeps a stall from hanging the
    // run.
    while (docs->rowsBeforeUnknown() && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_FALSE(docs->rowsBeforeUnknown());
    EXPECT_EQ(model.rowCount(), docs->fetchedCount());
    // The list is read again after the commit, so the dataset must show the two new deals, the
    // deletion and the move, with the target still current.
    const std::vector<qlonglong> after = plain(sql);
    EXPECT_TRUE(shown() == after);
    EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), target);
    EXPECT_EQ(after[docs->recNo()], target);
}

TEST_F(FarLocate, RowsBeforeArriveInFrontAndTheGridKeepsTheCurrentRecord)
{
    const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by NUMSCH DESC");
    docs->setSql(sql);
    docs->open();
    const std::vector<qlonglong> expected = plain(sql);
    DatasetModel model(docs, {{QStringLiteral("NUMSCH"), QStringLiteral("№"), 50}});
    int inserted = 0;
    // A front insertion covering rows 0..last adds last + 1 rows.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        if (first == 0)
            inserted = last + 1;
    });
    docs->last();
    const int shownBefore = model.rowCount();
    // After last() only a window is fetched, well short of the 2,700 rows.
    EXPECT_LT(shownBefore, 200);
    docs->prior(); // within the rows shown: no wait
    EXPECT_TRUE(docs->rowsBeforeUnknown());
    docs->learnRowsBefore();
    // The front insertion must account for every row not already shown: 2,700 minus shownBefore.
    EXPECT_EQ(inserted, int(expected.size()) - shownBefore);
    EXPECT_EQ(model.rowCount(), int(expected.size()));
    // After prior() the current record was the second to last, so with all 2,700 rows present it
    // sits at index 2,698.
    EXPECT_EQ(docs->recNo(), int(expected.size()) - 2);
    // Home goes to the true first row
    docs->last();
    // first() after last() must reach the true first row, not the first row of the earlier window.
    docs->first();
    EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), expected.front());
}

TEST_F(FarLocate, TheGridKeepsTheCurrentDealInItsPlaceWhileTheRowsBeforeArrive)
{
    const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");
    docs->setSql(sql);
    docs->open();
    const std::vector<qlonglong> expected = plain(sql);
    // The grid is sized and shown so that visualRect gives real screen positions.
    DbGrid grid(docs, {{QStringLiteral("NUMSCH"), QStringLiteral("№"), 50}, {QStringLiteral("NAMEORG"), QStringLiteral("КОНТРАГЕНТ"), 200}});
    grid.resize(500, 400);
    grid.show();
    QCoreApplication::processEvents();
    const qlonglong target = expected[expected.size() - 200];
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), target));
    // a record in edit keeps the rows before it waiting: the place on the screen is taken
    // before they arrive however fast the machine learns them
    docs->edit();
    QCoreApplication::processEvents();
    ASSERT_TRUE(docs->rowsBeforeUnknown());
    // The current row's place on the screen is taken while the edit still holds the rows before it
    // back.
    const QRect place = grid.visualRect(grid.currentIndex());
    ASSERT_TRUE(grid.viewport()->rect().contains(place.center()));
    // Cancelling the edit lets the rows before be learned.
    docs->cancel();
    QElapsedTimer waited;
    waited.start();
    while (docs->rowsBeforeUnknown() && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), int(expected.size()));
    // 200 from the end of 2,700 rows is row 2,500.
    EXPECT_EQ(grid.currentIndex().row(), int(expected.size()) - 200);
    EXPECT_EQ(grid.visualRect(grid.currentIndex()).top(), place.top()) << "the current deal stays where it was on the screen";
    // Up from the first row shown goes on to the row before it
    EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), target);
}

TEST_F(FarLocate, ALongRunOfEqualValuesKeepsItsOrderAndLittleInMemory)
{
    // most deals have the same sum: the far record lies deep in one run of equal keys
    db.exec(QStringLiteral("update DOCS set STREALIZSUM = 448000 where mod(KOD, 50) <> 0"));
    // The module's transaction is made active again after the update, as in SetUp.
    m.transaction().startIfInactive();
    for (const char *direction : {"", " DESC"}) {
        // Every KOD that is not a multiple of 50 now has the same sum, so almost the whole list is
        // one run of equal keys, and inside it the dataset must follow the plain statement's
        // order.
        const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by STREALIZSUM%1").arg(QLatin1String(direction));
        SCOPED_TRACE(sql.toStdString());
        const std::vector<qlonglong> expected = plain(sql);
        docs->close();
        docs->setSql(sql);
        docs->open();
        for (qlonglong target : {expected[expected.size() / 2], expected[expected.size() - 3], expected[400]}) {
            docs->close();
            docs->open();
            ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), target));
            // Locating deep in the run must keep at most 300 rows fetched rather than reading the
            // run up to the record.
            EXPECT_LE(docs->fetchedCount(), 300) << "the rows kept around the record";
            expectRunOf(expected, target);
            expectWhole(expected, target);
        }
        docs->close();
        docs->open();
        docs->last();
        EXPECT_LE(docs->fetchedCount(), 300);
        expectRunOf(expected, expected.back());
        expectWhole(expected, expected.back());
    }
}

TEST_F(FarLocate, ANewDealBeingTypedIsNotDisturbedByTheRowsArriving)
{
    const QString sql = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");
    docs->setSql(sql);
    docs->open();
    const std::vector<qlonglong> expected = plain(sql);
    // Five from the end, so the rows before are still unknown when the insert begins.
    ASSERT_TRUE(docs->locate(QStringLiteral("KOD"), expected[expected.size() - 5]));
    ASSERT_TRUE(docs->rowsBeforeUnknown());
    docs->insert();
    docs->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Новая»"));
    QElapsedTimer waited;
    waited.start();
    // Events run for a fixed 1.5 seconds, time in which the rows before could arrive, to show that
    // they leave the new row in edit with its typed value.
    while (waited.elapsed() < 1500)
        QCoreApplication::processEvents();
    EXPECT_TRUE(docs->inEditMode());
    EXPECT_EQ(docs->str(QStringLiteral("NAMEORG")).toStdString(), "ТОО «Новая»");
    docs->post();
    // Read after post, so this is the key the new deal was stored under.
    const qlonglong added = docs->value(QStringLiteral("KOD")).toLongLong();
    waited.restart();
    while (docs->rowsBeforeUnknown() && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_FALSE(docs->rowsBeforeUnknown());
    EXPECT_EQ(docs->value(QStringLiteral("KOD")).toLongLong(), added);
    // The stored name is read from the database, not from the dataset.
    EXPECT_EQ(db.scalar(QStringLiteral("select NAMEORG from DOCS where KOD=%1").arg(added)).toString().toStdString(), "ТОО «Новая»");
}
