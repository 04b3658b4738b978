// Several firms in one program: the account's list (kept across runs), the firm a start
// opens, the firms' window, and a switch from one firm to another in the same run.

#include "app/FirstRun.h"
#include "app/Startup.h"
#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "data/FirmList.h"
#include "documents/TfrmFirms.h"
#include "documents/TfrmMain.h"
#include "platform/Messages.h"
#include "platform/Restart.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

namespace {

class Firms : public ::testing::Test {
protected:
    TestDir a, b, home, config;
    ScopedMessages boxes;

    void SetUp() override
    {
        // a settings file of the test's own, where the account's would be
        firms::useSettingsFile(config.file(QStringLiteral("tallyvo/tallyvo.conf")));
        createDatabase(a.path(), true);
        createDatabase(b.path(), false);
        execIn(b.path(), {QStringLiteral("update REKVIZITY set NAMEORG='ТОО «Вторая фирма»', BINIIN='180440012349'")});
    }
    void TearDown() override { requestRestart({}); }
    static firms::Firm firm(const QString &folder, const QString &database = {})
    {
        return firms::Firm{folder, database, {}, {}, {}};
    }
    static QStringList folders()
    {
        QStringList out;
        for (const firms::Firm &f : firms::known())
            out << f.folder;
        return out;
    }
};

} // namespace

// The list: the firm opened last first, one entry a firm, what is known kept, nothing on
// disk touched by taking a firm off; and another process (the next run) reads the same list.
TEST_F(Firms, TheListIsTheAccountsAcrossRuns)
{
    firms::Firm first = firm(a.path());
    first.name = QStringLiteral("ТОО «Первая»");
    first.opened = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    firms::remember(first);
    firms::Firm second = firm(b.path());
    second.opened = QDateTime(QDate(2026, 12, 2), QTime(9, 0));
    firms::remember(second);
    EXPECT_EQ(folders(), (QStringList{b.path(), a.path()}));
    // opened again: first again, the name it had kept
    firms::remember(firm(a.path()));
    firms::Firm again = firm(a.path());
    again.opened = QDateTime(QDate(2026, 12, 3), QTime(9, 0));
    firms::remember(again);
    ASSERT_EQ(firms::known().size(), 2);
    EXPECT_EQ(firms::known()[0].folder, a.path());
    EXPECT_EQ(firms::known()[0].name, QStringLiteral("ТОО «Первая»"));

    // the next run: tallyvo-cli firms reads the file this run wrote
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    p.start(cliPath(), {QStringLiteral("firms")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ТОО «Первая»\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("03.12.2026 09:00")));

    firms::forget(firm(a.path()));
    EXPECT_EQ(folders(), QStringList{b.path()});
    EXPECT_TRUE(QFileInfo::exists(DataModule::databasePathFor(a.path()))) << "taken off the list, never deleted";
}

// The firm a start opens, and the firms' window when the firm of last time is not there.
TEST_F(Firms, AStartOpensTheNamedTheCurrentOrTheLastFirm)
{
    TestDir elsewhere, empty;
    const QString file = elsewhere.file(QStringLiteral("КНИГИ.GDB"));
    QFile::copy(DataModule::databasePathFor(b.path()), file);
    const QStringList program = {QStringLiteral("tallyvo")};
    int asked = 0;
    const auto choose = [&](firms::Firm *chosen) {
        ++asked;
        *chosen = firm(b.path());
        return true;
    };
    auto start = [&](const QStringList &args, const QString &current, const QString &server = {}) {
        firms::Firm f;
        EXPECT_TRUE(startingFirm(args, current, home.path(), server, &f, choose));
        return f;
    };
    const QString tallyvo = QDir(home.path()).filePath(QStringLiteral("Tallyvo"));
    EXPECT_EQ(start(program, empty.path()).folder, tallyvo) << "nothing known yet";
    EXPECT_EQ(start(program + QStringList{a.path()}, empty.path()).folder, a.path());
    const firms::Firm byFile = start(program + QStringList{file}, empty.path());
    EXPECT_EQ(byFile.folder, elsewhere.path());
    EXPECT_EQ(byFile.databasePath(), file) << "a database file anywhere, the desktop's %f";
    const firms::Firm server = start(program, empty.path(), QStringLiteral("db/3050:/srv/KVORA1.5.GDB"));
    EXPECT_EQ(server.folder, empty.path());
    EXPECT_TRUE(server.onServer());
    EXPECT_EQ(start(program, b.path()).folder, b.path()) << "the current folder that holds the database";

    firms::Firm last = firm(a.path());
    last.opened = QDateTime::currentDateTime();
    firms::remember(last);
    EXPECT_EQ(start(program, empty.path()).folder, a.path()) << "the firm of last time";
    EXPECT_EQ(asked, 0);

    // the last firm's folder is gone: with one firm known, the old default; with more, asked
    const QString gone = a.path() + QStringLiteral("-gone");
    QDir().rename(a.path(), gone);
    EXPECT_EQ(start(program, empty.path()).folder, tallyvo);
    firms::Firm older = firm(b.path());
    older.opened = QDateTime::currentDateTime().addDays(-1);
    firms::remember(older);
    EXPECT_EQ(start(program, empty.path()).folder, b.path());
    EXPECT_EQ(asked, 1);
    QDir().rename(gone, a.path());
}

// The window: a firm whose folder is gone is greyed with the reason and is not opened; a new
// firm is made with the sample; УБРАТЬ ИЗ СПИСКА leaves the files.
TEST_F(Firms, TheWindowShowsWhatCannotBeOpenedAndMakesANewFirm)
{
    TestDir gone;
    firms::Firm vanished = firm(gone.path() + QStringLiteral("/нет-такой"));
    vanished.name = QStringLiteral("ТОО «Пропавшая»");
    vanished.opened = QDateTime::currentDateTime();
    firms::remember(vanished);
    firms::Firm second = firm(b.path());
    firms::readRequisites(second);
    second.opened = QDateTime::currentDateTime().addDays(-1);
    firms::remember(second);

    TfrmFirms w(second);
    ASSERT_EQ(w.grid->rowCount(), 2);
    EXPECT_EQ(w.grid->item(0, 0)->text(), QStringLiteral("ТОО «Пропавшая»"));
    EXPECT_TRUE(w.grid->item(0, 5)->text().startsWith(QStringLiteral("ПАПКА "))) << w.grid->item(0, 5)->text().toStdString();
    EXPECT_EQ(w.grid->item(0, 0)->foreground().color(), w.palette().color(QPalette::Disabled, QPalette::Text)) << "greyed";
    EXPECT_EQ(w.grid->item(1, 0)->text(), QStringLiteral("ТОО «Вторая фирма»"));
    EXPECT_EQ(w.grid->item(1, 5)->text(), QStringLiteral("ОТКРЫТА СЕЙЧАС"));

    w.grid->selectRow(0);
    w.btnOpenClick();
    EXPECT_NE(w.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(boxes.script.texts(QStringLiteral("error"))[0].contains(QStringLiteral("НЕ НАЙДЕНА")));

    // a new firm in a new folder, with the sample
    const QString made = home.file(QStringLiteral("Новая фирма"));
    boxes.script.fileNames.push_back(made);
    boxes.script.answers.push_back(true);
    w.btnNewClick();
    EXPECT_TRUE(QFileInfo::exists(DataModule::databasePathFor(made)));
    ASSERT_EQ(w.grid->rowCount(), 3);
    EXPECT_EQ(w.grid->item(w.grid->currentRow(), 2)->text(), QDir::toNativeSeparators(made));
    EXPECT_FALSE(w.grid->item(w.grid->currentRow(), 0)->text().isEmpty()) << "the sample firm's name, read from its requisites";

    // taken off the list: its folder stays
    w.grid->selectRow(w.grid->currentRow());
    boxes.script.answers.push_back(true);
    w.btnRemoveClick();
    EXPECT_EQ(w.grid->rowCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(DataModule::databasePathFor(made)));

    // ОТКРЫТЬ on a firm that can be opened: chosen
    w.grid->selectRow(1);
    w.btnOpenClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosen().folder, b.path());
}

// A switch in one run: the firm chosen in "ФИРМЫ" ends the current one as ВЫХОД does (what was
// confirmed stored, what was only typed dropped, its database let go) and opens in the same
// process; the list has both, the chosen one first, and the main window names it.
TEST_F(Firms, ASwitchEndsOneFirmAndOpensTheOtherInTheSameRun)
{
    auto program = openFirm(firm(a.path()), false);
    ASSERT_NE(program, nullptr);
    DataModule &m = *program->dataModule;
    // confirmed: a counterparty stored with its ОК
    m.DSetClients->open();
    m.DSetClients->append();
    m.DSetClients->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Сохраненный»"));
    m.DSetClients->post();
    m.commitAndRefresh();
    // only typed: a counterparty in edit, never confirmed
    m.DSetClients->append();
    m.DSetClients->setValue(QStringLiteral("NAMEORG"), QStringLiteral("ТОО «Набранный»"));

    program->mainWindow->show();
    program->mainWindow->openFirms = [&](TfrmFirms &w) {
        for (int r = 0; r < w.grid->rowCount(); ++r)
            if (w.grid->item(r, 2)->text() == QDir::toNativeSeparators(b.path()))
                w.grid->selectRow(r);
        w.btnOpenClick();
    };
    firms::Firm known = firm(b.path());
    known.opened = QDateTime::currentDateTime().addDays(-1);
    firms::remember(known);
    program->mainWindow->btnFirmsClick();
    EXPECT_EQ(restartRequested(), b.path());
    EXPECT_FALSE(program->mainWindow->isVisible()) << "the main window closed as by ВЫХОД";

    closeFirm(program);
    EXPECT_EQ(DataModule::instance(), nullptr) << "no data module left on the first firm";
    // the first firm's file is free: another process opens it at once
    QProcess other;
    other.start(cliPath(), {QStringLiteral("report"), QStringLiteral("counterparties"), QStringLiteral("--dir"), a.path(),
                            QStringLiteral("--out"), a.file(QStringLiteral("list.txt"))});
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    {
        TestDb::Reader first(a.path());
        EXPECT_EQ(first.scalar(QStringLiteral("select count(*) from CLIENTS where NAMEORG='ТОО «Сохраненный»'")).toInt(), 1);
        EXPECT_EQ(first.scalar(QStringLiteral("select count(*) from CLIENTS where NAMEORG='ТОО «Набранный»'")).toInt(), 0);
    }

    auto next = openFirm(firm(restartRequested(), restartDatabase()), false);
    requestRestart({});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->dataModule->workingDir(), b.path());
    EXPECT_TRUE(next->mainWindow->windowTitle().startsWith(QStringLiteral("ТОО «Вторая фирма»")))
        << next->mainWindow->windowTitle().toStdString();
    ASSERT_EQ(firms::known().size(), 2);
    EXPECT_EQ(firms::known()[0].folder, b.path());
    EXPECT_EQ(firms::known()[0].name, QStringLiteral("ТОО «Вторая фирма»"));
    EXPECT_EQ(firms::known()[1].folder, a.path());
    closeFirm(next);
}
