// "ВОССТАНОВИТЬ ИЗ КОПИИ" in the about window: a copy restored into a new firm folder, which
// then opens, or in place of the firm after a fresh copy of it; ОТМЕНА and "Нет" change nothing.

#include "data/Backup.h"
#include "data/CreateDatabase.h"
#include "documents/TfrmAbout.h"
#include "documents/TfrmRestore.h"
#include "platform/Messages.h"
#include "platform/Restart.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The firm holds dealsInCopy deals when it is copied at 01.12.2026 09:15 and then gains one more.
// The live firm therefore always differs from the copy by one deal.
class Restoring : public ::testing::Test {
protected:
    TestDb db{true};
    DataModule &m = db.dm();
    ScopedMessages boxes;
    int dealsInCopy = 0;

    void SetUp() override
    {
        // Clears any restart request left over, since the cases compare restartRequested with an
        // expected folder.
        requestRestart(QString());
        m.commitAndRefresh();
        dealsInCopy = deals(db.dir());
        backup::automatic(db.dir(), m.databasePath(), QDateTime(QDate(2026, 12, 1), QTime(9, 15)));
        // the firm went on after its copy
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG) values (9001, 0, 'После копии')"));
        m.commitAndRefresh();
    }

    static int deals(const QString &dir) { return TestDb::Reader(dir).scalar(QStringLiteral("select count(*) from DOCS")).toInt(); }

    // ВОССТАНОВИТЬ ИЗ КОПИИ, then what the user does in the window
    void restore(const std::function<void(TfrmRestore &)> &act)
    {
        TfrmAbout about;
        // The about window passes its restore window to runRestore. There the single copy is
        // checked for its date and the ПРОВЕРЕНА status before the case's own action runs.
        about.runRestore = [&](TfrmRestore &w) {
            ASSERT_EQ(w.grid->rowCount(), 1);
            EXPECT_EQ(w.grid->item(0, 0)->text(), QStringLiteral("01.12.2026 09:15"));
            EXPECT_EQ(w.grid->item(0, 2)->text(), QStringLiteral("ПРОВЕРЕНА"));
            act(w);
        };
        about.btnRestore->click();
    }
};

} // namespace

TEST_F(Restoring, IntoANewFolderThatThenOpens)
{
    TestDir target, taken;
    createDatabase(taken.path());
    struct Case {
        const char *what;
        QString folder;
        bool open;
    } cases[] = {{"a folder that holds a firm", taken.path(), false},
                 {"a new folder, not opened", target.file(QStringLiteral("старая фирма")), false},
                 {"a new folder, opened", target.file(QStringLiteral("фирма из копии")), true}};
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        // The folder dialog returns c.folder, and the question about opening the restored firm is
        // answered with c.open.
        boxes.script.fileNames = {c.folder};
        boxes.script.answers = {c.open};
        restore([](TfrmRestore &w) { w.btnNewFolder->click(); });
        // A folder that already holds a database is refused with one error and keeps its zero
        // deals. A new folder receives the copy's deals and requests a restart into it only when
        // the answer was yes.
        if (QString::fromUtf8(c.what).startsWith(QStringLiteral("a folder that"))) {
            ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1u) << c.what;
            EXPECT_TRUE(boxes.script.texts(QStringLiteral("error"))[0].contains(QStringLiteral("УЖЕ ЕСТЬ БАЗА ДАННЫХ")));
            EXPECT_EQ(deals(c.folder), 0) << c.what << ": the firm there is untouched";
        } else {
            EXPECT_EQ(deals(c.folder), dealsInCopy) << c.what;
            EXPECT_EQ(restartRequested(), c.open ? c.folder : QString()) << c.what;
        }
        EXPECT_EQ(deals(db.dir()), dealsInCopy + 1) << c.what << ": the firm itself is as it was";
    }
    // Drops the restart request left by the opened case.
    requestRestart(QString());
}

TEST_F(Restoring, InPlaceOfTheFirmAfterAFreshCopyOfIt)
{
    // "Нет" to the question: nothing staged, no copy made
    boxes.script.answers = {false};
    restore([](TfrmRestore &w) { w.btnReplace->click(); });
    EXPECT_FALSE(backup::replacementStaged(db.dir()));
    // Still only the automatic copy from SetUp.
    EXPECT_EQ(backup::copies(db.dir()).size(), 1u);
    EXPECT_TRUE(restartRequested().isEmpty());
    const QString asked = boxes.script.texts(QStringLiteral("confirm")).value(0);
    EXPECT_TRUE(asked.contains(QStringLiteral("КОПИЕЙ ОТ 01.12.2026 09:15"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(m.DSetRekvizity->str(QStringLiteral("NAMEORG")).trimmed())) << "the firm is named";

    boxes.script.answers = {true};
    restore([](TfrmRestore &w) { w.btnReplace->click(); });
    EXPECT_TRUE(backup::replacementStaged(db.dir()));
    // On "yes" the present state is copied first, giving two copies, then the chosen copy is
    // staged and a restart into the firm's folder is requested. The live database keeps its extra
    // deal until then.
    ASSERT_EQ(backup::copies(db.dir()).size(), 2u) << "a copy of the present state comes first";
    EXPECT_EQ(restartRequested(), db.dir());
    EXPECT_EQ(deals(db.dir()), dealsInCopy + 1) << "nothing changes under the running program";
    // the program ends, and the next start puts the copy in place
    m.disconnectDatabase();
    // With the database disconnected, finishReplacement puts the staged copy in place, and the
    // firm is back to the copy's dealsInCopy deals.
    EXPECT_TRUE(backup::finishReplacement(db.dir()).contains(QStringLiteral("ФИРМА ВОССТАНОВЛЕНА ИЗ КОПИИ")));
    EXPECT_EQ(deals(db.dir()), dealsInCopy);
    requestRestart(QString());
}
