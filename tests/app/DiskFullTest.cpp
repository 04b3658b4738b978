// A full disk while a deal is saved: told in Russian with what to do, the editor stays with
// what was typed and nothing is stored; once there is room, the same ОК stores the deal
// once. The engine's own words for a full disk are raised where the engine would raise
// them: while the row is written, and while the transaction commits.

#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

const char *const EngineText = "I/O error during \"write\" operation for file \"KVORA1.5.GDB\" -Error while trying to write to file "
                               "-No space left on device";

} // namespace

TEST(DiskFull, SavingADealSaysSoAndKeepsTheEditorUntilThereIsRoom)
{
    struct Case {
        const char *what;
        const char *trigger;   // raises the engine's text while the disk is "full"
    } cases[] = {
        {"the row cannot be written", "create trigger DISK_FULL for DOCS before update as begin "
                                      "if (exists(select * from FULLDISK)) then exception E_DISK_FULL; end"},
        {"the commit cannot be written", "create trigger DISK_FULL on transaction commit as begin "
                                         "if (exists(select * from FULLDISK) and exists(select * from DOCS where NAMEORG <> 'ТОО Было')) "
                                         "then exception E_DISK_FULL; end"},
    };
    for (const auto &c : cases) {
        TestDb db;
        DataModule &m = db.dm();
        ScopedMessages boxes;
        db.exec(QStringLiteral("create table FULLDISK (X integer)"));
        db.exec(QStringLiteral("create exception E_DISK_FULL '%1'").arg(QString::fromLatin1(EngineText).replace(QLatin1Char('\''), QStringLiteral("''"))));
        db.exec(QString::fromUtf8(c.trigger));
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH) values (1, 0, 'ТОО Было', '01.12.2026')"));
        TfrmMain w;
        m.commitAndRefresh();
        int oks = 0;
        bool keptOpen = false;
        QString refused;
        w.openEditor = [&](int) {
            TfrmSchet e(&w);
            e.show();
            DbEdit *name = e.edits.value(QStringLiteral("edNAMEORG_0"));
            retypeText(name, QStringLiteral("ТОО Стало"));
            fb::Connection other;
            other.attach(m.databasePath(), DatabaseUser, DatabasePassword);
            fb::Transaction full(other);
            full.start();
            fb::executeSql(full, QStringLiteral("insert into FULLDISK values (1)"));
            full.commit();
            e.btnOk->click();
            ++oks;
            keptOpen = e.isVisible() && e.result() != QDialog::Accepted;
            const QStringList errors = boxes.script.texts(QStringLiteral("error"));
            refused = errors.isEmpty() ? QString() : errors.last();
            {
                TestDb::Reader reader(db.dir());
                EXPECT_EQ(reader.scalar(QStringLiteral("select NAMEORG from DOCS")).toString(), QStringLiteral("ТОО Было"))
                    << c.what << ": not stored, as told";
            }
            // room is made
            full.start();
            fb::executeSql(full, QStringLiteral("delete from FULLDISK"));
            full.commit();
            if (keptOpen) {
                EXPECT_EQ(name->text(), QStringLiteral("ТОО Стало")) << c.what;
                e.btnOk->click();
                ++oks;
            }
            return e.result() == QDialog::Accepted;
        };
        w.btnEdit->click();
        EXPECT_TRUE(keptOpen) << c.what << ": the editor stays open with what was typed";
        EXPECT_EQ(oks, 2) << c.what;
        EXPECT_TRUE(refused.startsWith(QStringLiteral("СДЕЛКА НЕ ЗАПИСАНА И ОСТАЛАСЬ В ОКНЕ. НА ДИСКЕ С БАЗОЙ ДАННЫХ НЕТ СВОБОДНОГО МЕСТА")))
            << c.what << ": " << refused.toStdString();
        EXPECT_EQ(m.DSetDocs->recordCount(), 1) << c.what << ": the register keeps its deal";
        EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("ТОО Стало")) << c.what;
        TestDb::Reader after(db.dir());
        EXPECT_EQ(after.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 1) << c.what;
        EXPECT_EQ(after.scalar(QStringLiteral("select NAMEORG from DOCS")).toString(), QStringLiteral("ТОО Стало")) << c.what;
    }
}

// Commit-and-refresh on a full disk says that the changes were not stored and leaves the
// register showing its deals, not an empty list.
TEST(DiskFull, CommitAndRefreshKeepsTheRegister)
{
    TestDb db;
    DataModule &m = db.dm();
    db.exec(QStringLiteral("create table FULLDISK (X integer)"));
    db.exec(QStringLiteral("create exception E_DISK_FULL '%1'").arg(QString::fromLatin1(EngineText).replace(QLatin1Char('\''), QStringLiteral("''"))));
    db.exec(QStringLiteral("create trigger DISK_FULL on transaction commit as begin "
                           "if (exists(select * from FULLDISK)) then exception E_DISK_FULL; end"));
    for (int kod : {1, 2, 3})
        db.exec(QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH) values (%1, 0, 'Сделка %1', '0%1.12.2026')").arg(kod));
    m.DSetDocs->setSql(QStringLiteral("select * from DOCS where KODARCHIV=0 order by DATASCH"));
    m.commitAndRefresh();
    m.DSetDocs->setRecNo(1);
    fb::executeSql(m.transaction(), QStringLiteral("insert into FULLDISK values (1)"));
    try {
        m.commitAndRefresh();
        FAIL() << "the commit cannot have gone through";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ПОСЛЕДНИЕ ИЗМЕНЕНИЯ НЕ ЗАПИСАНЫ. НА ДИСКЕ С БАЗОЙ ДАННЫХ НЕТ СВОБОДНОГО МЕСТА")))
            << e.message().toStdString();
    }
    EXPECT_EQ(m.DSetDocs->fetchedCount(), 3) << "the register keeps its rows";
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("Сделка 2"));
    // room is made: the next commit goes through and the register is read again
    fb::executeSql(m.transaction(), QStringLiteral("delete from FULLDISK"));
    EXPECT_NO_THROW(m.commitAndRefresh());
    EXPECT_EQ(m.DSetDocs->recordCount(), 3);
    EXPECT_EQ(m.DSetDocs->str(QStringLiteral("NAMEORG")), QStringLiteral("Сделка 2"));
}
