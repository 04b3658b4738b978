// Start-up and exit of the program.

#include "data/Backup.h"
#include "data/Pictures.h"
#include "app/ExitOnSignal.h"
#include "app/Startup.h"
#include "documents/TfrmAbout.h"
#include "data/CreateDatabase.h"
#include "data/OpenFailure.h"
#include "documents/TfrmMain.h"
#include "documents/TfrmSchet.h"
#include "platform/DbControls.h"
#include "tests/support/Ui.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "report/PreviewWindow.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

QStringList visibleWindows()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w->objectName();
    return out;
}

} // namespace

TEST(Startup, MissingDatabaseShowsOnlyTheConnectionBox)
{
    TestDir dir;
    ScopedMessages boxes;
    auto program = startProgram(dir.path());
    EXPECT_EQ(program, nullptr);
    ASSERT_EQ(boxes.script.shown.size(), 1u);
    EXPECT_EQ(boxes.script.shown[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes.script.shown[0].text.startsWith(
        QStringLiteral("ОШИБКА СВЯЗИ С БАЗОЙ ДАННЫХ: ПРОВЕРЬТЕ НАЛИЧИЕ ФАЙЛА KVORA1.5.GDB ИЛИ ФУНКЦИОНАЛЬНОСТЬ "
                       "FIREBIRD. ЗА ДОПОЛНИТЕЛЬНОЙ СПРАВКОЙ ОБРАЩАЙТЕСЬ К РАЗРАБОТЧИКУ.\n\nПРИЧИНА: ")));
    EXPECT_TRUE(boxes.script.shown[0].text.contains(QStringLiteral("НЕ НАЙДЕН")));
    EXPECT_TRUE(visibleWindows().isEmpty()) << visibleWindows().join(QLatin1Char(',')).toStdString();
}

TEST(Startup, NewDatabaseReachesTheMainWindowAndExitCommits)
{
    TestDir dir;
    createDatabase(dir.path());
    ScopedMessages boxes;
    {
        auto program = startProgram(dir.path());
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(boxes.script.shown.empty());
        EXPECT_TRUE(program->mainWindow->windowTitle().endsWith(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5")));
        EXPECT_FALSE(program->about->isVisible());
        EXPECT_EQ(DataModule::instance()->workingDir(), dir.path());
        EXPECT_EQ(DataModule::instance()->databasePath(), dir.path() + QDir::separator() + QStringLiteral("KVORA1.5.GDB"));
        // a change left pending when the program ends is committed on the way out
        Dataset *knp = DataModule::instance()->DSetKNP;
        knp->open();
        knp->append();
        knp->setValue(QStringLiteral("KNP"), QStringLiteral("710"));
        knp->post();
    }
    EXPECT_EQ(DataModule::instance(), nullptr);
    TestDb::Reader reader(dir.path());
    EXPECT_EQ(reader.scalar(QStringLiteral("select KNP from KNP")).toString(), QStringLiteral("710"));
}

TEST(Startup, TheSplashIsGoneWhenTheMainWindowComes)
{
    TestDir dir;
    createDatabase(dir.path());
    auto program = startProgram(dir.path(), QString(), true);
    ASSERT_NE(program, nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *about = qobject_cast<TfrmAbout *>(w)) {
            EXPECT_FALSE(about->isVisible());
        }
    }
}

// The toolkit's own words are Russian, and only the main window's caption carries the
// firm's and the program's name: the desktop appends a display name to every caption.
TEST(Startup, ToolkitSpeaksRussianAndDialogCaptionsStayAsWritten)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    TestDir dir;
    createDatabase(dir.path());
    auto program = startProgram(dir.path());
    ASSERT_NE(program, nullptr);
    DataModule::instance()->commitAndRefresh();
    EXPECT_TRUE(program->mainWindow->windowTitle().endsWith(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5")));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "no display name of the firm is set for the desktop to append";
    // no button of any window reads a Latin OK
    DataModule::instance()->SchetMode = 1;
    TfrmSchet editor(program->mainWindow.get());
    for (QPushButton *b : editor.findChildren<QPushButton *>())
        EXPECT_NE(b->text(), QStringLiteral("OK"));
    EXPECT_EQ(editor.btnOk->text(), QStringLiteral("ОК"));
    editor.btnCancelClick();
    DataModule::instance()->SchetMode = 0;
}

// SIGTERM with the editor open: what the user has not confirmed is dropped as ОТМЕНА would
// drop it (a deal begun with ДОБАВИТЬ, a note typed into a deal), what was confirmed before
// is committed, and the program ends; the engine is never shut down under the program.
TEST(Startup, TerminationSignalDropsWhatWasNotConfirmed)
{
    struct Case {
        const char *what;
        bool add;                 // ДОБАВИТЬ, or ИЗМЕНИТЬ of the existing deal
    } cases[] = {{"a new deal", true}, {"a note typed into a deal", false}};
    for (const auto &c : cases) {
        TestDir dir;
        createDatabase(dir.path());
        ScopedMessages boxes;
        {
            auto program = startProgram(dir.path());
            ASSERT_NE(program, nullptr);
            DataModule &m = *DataModule::instance();
            fb::executeSql(m.transaction(), QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, TIPOPL) values "
                                                           "(gen_id(DOCS_KOD_GEN, 1), 0, 'ТОО Было', '01.12.2026', 0)"));
            m.commitAndRefresh();
            auto *w = qobject_cast<TfrmMain *>(program->mainWindow.get());
            ASSERT_NE(w, nullptr);
            w->show();
            exitOnSignals(w);
            w->paymentMarkClick(3); // confirmed before the signal
            QTimer::singleShot(50, [] {
                auto *editor = qobject_cast<TfrmSchet *>(QApplication::activeModalWidget());
                ASSERT_NE(editor, nullptr);
                DbEdit *name = editor->edits.value(QStringLiteral("edNAMEORG_0"));
                retypeText(name, QStringLiteral("ТОО Сигнал"));
                ::kill(::getpid(), SIGTERM);
            });
            (c.add ? w->btnAdd : w->btnEdit)->click();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            EXPECT_FALSE(w->isVisible()) << c.what << ": the main window closes after the editor";
            EXPECT_NO_THROW(m.commitAndRefresh()) << c.what << ": the database is still there to work with";
        }
        TestDb::Reader reader(dir.path());
        EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 1) << c.what;
        EXPECT_EQ(reader.scalar(QStringLiteral("select NAMEORG from DOCS")).toString(), QStringLiteral("ТОО Было")) << c.what;
        EXPECT_EQ(reader.scalar(QStringLiteral("select TIPOPL from DOCS")).toInt(), 3) << c.what;
    }
}

// The reason follows the connection message, so that the user knows what to do.
TEST(Startup, ConnectionFailureSaysWhy)
{
    ScopedMessages boxes;
    TestDir missing, garbage, busy;
    {
        QFile f(garbage.dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    createDatabase(busy.path());
    // another program holds the file open: the engine's own tool, waiting for its input
    QProcess other;
    other.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), busy.dbPath()});
    ASSERT_TRUE(other.waitForStarted());
    other.write("select 1 from rdb$database;\n");
    other.waitForReadyRead(10000);
    const struct {
        QString dir;
        QString reason;
    } cases[] = {
        {missing.path(), QStringLiteral("НЕ НАЙДЕН")},
        {garbage.path(), QStringLiteral("НЕ ЯВЛЯЕТСЯ БАЗОЙ ДАННЫХ ПРОГРАММЫ ИЛИ ПОВРЕЖДЕН")},
        {busy.path(), QStringLiteral("УЖЕ ОТКРЫТА В ДРУГОЙ КОПИИ ПРОГРАММЫ")},
    };
    for (const auto &c : cases) {
        boxes.script.shown.clear();
        EXPECT_EQ(startProgram(c.dir), nullptr);
        ASSERT_EQ(boxes.script.shown.size(), 1u);
        EXPECT_TRUE(boxes.script.shown[0].text.contains(c.reason)) << boxes.script.shown[0].text.toStdString();
    }
    other.closeWriteChannel();
    other.waitForFinished(10000);
    // a file nobody may write into is named for what it is
    EXPECT_TRUE(openFailureReason(garbage.dbPath(), QStringLiteral("I/O error during \"open\" operation for file\n-Permission denied"))
                    .contains(QStringLiteral("ТОЛЬКО ДЛЯ ЧТЕНИЯ")));
    EXPECT_TRUE(openFailureReason(QStringLiteral("server:/var/db/KVORA1.5.GDB"), QStringLiteral("refused")).contains(QStringLiteral("СЕРВЕР")));
    // a folder of the engine's that this account may not use is named, not taken for a read-only file
    const QString folder = openFailureReason(garbage.dbPath(), QStringLiteral("operating system directive access failed\nPermission denied\n"
                                                                               "/tmp/firebird/"));
    EXPECT_TRUE(folder.contains(QStringLiteral("ЗАКРЫТ ДОСТУП К ПАПКЕ /tmp/firebird/"))) << folder.toStdString();
    EXPECT_FALSE(folder.contains(QStringLiteral("ТОЛЬКО ДЛЯ ЧТЕНИЯ")));
}

// One icon: the desktop entry's, on every window and in the about window.
TEST(Startup, EveryWindowShowsTheDesktopEntrysIcon)
{
    QFile resource(QStringLiteral(":/app/logo.svg")), desktop(QStringLiteral(TALLYVO_SOURCE_DIR "/packaging/tallyvo.svg"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_EQ(resource.readAll(), desktop.readAll());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().availableSizes().isEmpty());
    QWidget any;
    EXPECT_EQ(any.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

// The manual button opens the firm folder's manual, else the one installed with the program.
TEST(Startup, ManualButtonFallsBackToTheInstalledManual)
{
    TestDb db;
    ScopedMessages boxes;
    RecordingShell opened;
    ShellService *previous = setShellService(&opened);
    const QString installed = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("README.PDF"));
    const bool made = !QFileInfo::exists(installed);
    if (made) {
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    {
        TfrmAbout about;
        about.show();
        QFile::remove(db.dir() + QStringLiteral("/README.PDF"));
        about.btnManual->click();
        ASSERT_EQ(opened.opened.size(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(opened.opened[0], QFileInfo(installed).canonicalFilePath());
        QFile own(db.dir() + QStringLiteral("/README.PDF"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.close();
        about.btnManual->click();
        EXPECT_EQ(opened.opened.value(1), QFileInfo(own.fileName()).canonicalFilePath()) << "the firm folder's own comes first";
    }
    if (made)
        QFile::remove(installed);
    setShellService(previous);
}

// The file dialogs speak Russian in their filters and in the kind of each entry of the
// list, where the toolkit's own translation leaves English.
TEST(Startup, FileDialogsSpeakRussian)
{
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Папка"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File"), QStringLiteral("Файл %1"));
    EXPECT_TRUE(pictures::dialogFilter().startsWith(QStringLiteral("Все рисунки (*.gif *.png"))) << pictures::dialogFilter().toStdString();
    // what the translation has stays its own
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Открыть"));
}

// A firm moving to this version brings a file of an older layout and starts the program on
// it: the file is brought up to date before any window reads it, the register shows the
// deals, a document prints, and the next start finds nothing left to do.
TEST(Startup, AnOlderFileOpensThroughTheProgramsOwnStart)
{
    struct Case {
        const char *what;
        OlderLayout layout;
    } cases[] = {{"1.2", OlderLayout::V12}, {"1.5 before payments, item rates and the overview", OlderLayout::V15}};
    for (const auto &c : cases) {
        TestDir dir;
        createDatabase(dir.path(), true);
        double paidBefore = 0;
        int deals = 0;
        {
            TestDb::Reader reader(dir.path());
            paidBefore = reader.scalar(QStringLiteral("select sum(SUMOPL) from DOCS")).toDouble();
            deals = reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt();
        }
        ASSERT_GT(paidBefore, 0) << "the sample firm has deals paid before any bank statement";
        makeOlderLayout(dir.path(), c.layout);
        ScopedMessages boxes;
        int docsFormat = 0;
        {
            auto program = startProgram(dir.path(), QString(), true);
            ASSERT_NE(program, nullptr) << c.what;
            EXPECT_TRUE(boxes.script.shown.empty()) << c.what << ": " << boxes.script.texts(QStringLiteral("error")).join(' ').toStdString();
            DataModule &m = *DataModule::instance();
            m.commitAndRefresh();
            EXPECT_FALSE(m.DSetDocs->isEmpty()) << c.what << ": the register shows the deals";
            QStringList previews;
            report::setPreviewHook([&](const report::PreparedReport &r) { previews << r.name; });
            program->mainWindow->btnSch1->click();
            program->mainWindow->btnSchFac->click();
            report::setPreviewHook({});
            EXPECT_EQ(previews, (QStringList{QStringLiteral("repSchet"), QStringLiteral("repSchF")})) << c.what;
            EXPECT_TRUE(boxes.script.shown.empty()) << c.what << ": " << boxes.script.texts(QStringLiteral("error")).join(' ').toStdString();
            m.commitAndRefresh();
            TestDb::Reader reader(dir.path());
            docsFormat = reader.scalar(QStringLiteral("select RDB$FORMAT from RDB$RELATIONS where RDB$RELATION_NAME='DOCS'")).toInt();
            EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), deals) << c.what;
            EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from NOMENKLOTURA where STNDS is not null")).toInt(), 0)
                << c.what << ": every item starts on the firm's rate";
            EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from DOCSUMS")).toInt(), deals) << c.what;
            if (c.layout == OlderLayout::V15) {
                EXPECT_DOUBLE_EQ(reader.scalar(QStringLiteral("select sum(SUMOPL) from DOCS")).toDouble(), paidBefore) << c.what;
            }
        }
        // the second start has nothing to do
        {
            auto program = startProgram(dir.path(), QString(), true);
            ASSERT_NE(program, nullptr) << c.what;
            EXPECT_TRUE(boxes.script.shown.empty()) << c.what;
        }
        TestDb::Reader reader(dir.path());
        EXPECT_EQ(reader.scalar(QStringLiteral("select RDB$FORMAT from RDB$RELATIONS where RDB$RELATION_NAME='DOCS'")).toInt(),
                  docsFormat) << c.what;
    }
}

namespace {

// The program itself, started on a folder, as a desktop starts it.
struct ProgramProcess {
    QProcess process;
    explicit ProgramProcess(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        // the account's list of firms the program keeps is the tests' own
        static QTemporaryDir settings;
        QProcessEnvironment own = env;
        if (!own.contains(QStringLiteral("XDG_CONFIG_HOME")))
            own.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        process.setProcessEnvironment(own);
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tallyvo")), args);
        process.waitForStarted();
    }
    ~ProgramProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

// A message of the start-up (a failed upgrade, a database that cannot be opened) waits for
// the user; a logout or a kill ends the program all the same.
TEST(Startup, AMessageOfTheStartUpEndsOnATerminationSignal)
{
    struct Case {
        const char *what;
        bool failingUpgrade; // else a database on a server that is not there
        int signal;
    } cases[] = {{"a failed upgrade, SIGTERM", true, SIGTERM},
                 {"a failed upgrade, SIGHUP", true, SIGHUP},
                 {"no server, SIGINT", false, SIGINT}};
    for (const auto &c : cases) {
        TestDir dir;
        createDatabase(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (c.failingUpgrade) {
            // the register lacks only its oldest group of columns, so the upgrade's own
            // statement for the first group fails and says so
            execIn(dir.path(), {QStringLiteral("ALTER TABLE DOCS DROP DVRSCHF")});
        } else {
            env.insert(QStringLiteral("TALLYVO_DATABASE"), QStringLiteral("127.0.0.1/1:/nowhere/KVORA1.5.GDB"));
        }
        ProgramProcess program({dir.path()}, env);
        // the message waits: the program is still there after a while
        EXPECT_FALSE(program.process.waitForFinished(3000)) << c.what;
        ::kill(pid_t(program.process.processId()), c.signal);
        EXPECT_TRUE(program.process.waitForFinished(15000)) << c.what << ": the program ended on the signal";
        if (c.failingUpgrade) {
            TestDb::Reader reader(dir.path());
            EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 0) << c.what << ": the file still opens";
        }
    }
}

// The first start's question (no database in the firm folder yet) ends on a signal too, and
// makes nothing.
TEST(Startup, TheFirstStartsQuestionEndsOnATerminationSignal)
{
    TestDir dir;
    ProgramProcess program({dir.file(QStringLiteral("Фирма"))});
    EXPECT_FALSE(program.process.waitForFinished(3000)) << "the question waits";
    ::kill(pid_t(program.process.processId()), SIGTERM);
    EXPECT_TRUE(program.process.waitForFinished(15000));
    EXPECT_FALSE(QFileInfo::exists(DataModule::databasePathFor(dir.file(QStringLiteral("Фирма")))));
}

// `tallyvo --help` and `--version` answer as every desktop program does, without a window
// or a database, even where there is no display.
TEST(Startup, HelpAndVersionAnswerWithoutAWindow)
{
    TestDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), dir.path());
    struct Case {
        const char *arg;
        const char *says;
    } cases[] = {{"--help", "Использование: tallyvo [ПАПКА_ФИРМЫ | ФАЙЛ.GDB]"}, {"-h", "--version"}, {"--version", "ОРВЕНДА ТАЛЛИВО 1.5"},
                 {"-v", "1.5"}};
    for (const auto &c : cases) {
        ProgramProcess program({QString::fromLatin1(c.arg)}, env);
        ASSERT_TRUE(program.process.waitForFinished(10000)) << c.arg;
        EXPECT_EQ(program.process.exitCode(), 0) << c.arg;
        EXPECT_TRUE(QString::fromUtf8(program.process.readAllStandardOutput()).contains(QString::fromUtf8(c.says))) << c.arg;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
            << c.arg << ": no firm folder is made";
    }
}

// A firm restored from a copy "ВМЕСТО ТЕКУЩЕЙ" takes the firm's place when the program starts
// again, before the database is opened, and the user is told where the former firm is kept.
TEST(Startup, ARestoredFirmTakesItsPlaceAtTheNextStart)
{
    TestDir dir, copies;
    createDatabase(dir.path(), true);
    const QString file = copies.file(QStringLiteral("firm.fbk"));
    backup::make(DataModule::databasePathFor(dir.path()), file);
    const int dealsInCopy = TestDb::Reader(dir.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt();
    execIn(dir.path(), {QStringLiteral("delete from DOCS")});
    backup::stageReplacement(file, dir.path());
    ProgramProcess program({dir.path()});
    // the notice waits for the user, the firm already in its place
    EXPECT_FALSE(program.process.waitForFinished(3000));
    ::kill(pid_t(program.process.processId()), SIGTERM);
    EXPECT_TRUE(program.process.waitForFinished(15000));
    EXPECT_FALSE(backup::replacementStaged(dir.path()));
    EXPECT_EQ(TestDb::Reader(dir.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt(), dealsInCopy);
}

// Two accounts on one firm's file, each with the engine's lock folder of its own, under a
// system firebird.conf set to Classic: the embedded engine runs in Super mode all the same,
// so the second process is refused the file the first holds (in Classic both would write it,
// each unaware of the other).
TEST(Startup, TwoProcessesNeverShareAFileWhateverTheSystemsServerMode)
{
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    if (!QFileInfo::exists(system + QStringLiteral("/firebird.conf")))
        GTEST_SKIP() << "no Firebird home at " << system.toStdString();
    TestDir firm, home, lockA, lockB;
    createDatabase(firm.path(), true);
    for (const QFileInfo &e : QDir(system).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (e.fileName() != QLatin1String("firebird.conf"))
            QFile::link(e.absoluteFilePath(), home.file(e.fileName()));
    home.write(QStringLiteral("firebird.conf"), "ServerMode = Classic\n");
    auto envWith = [&](const QString &lock) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), home.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    };
    ProgramProcess first({firm.path()}, envWith(lockA.path()));
    // until the first holds the file
    const QString database = QFileInfo(DataModule::databasePathFor(firm.path())).canonicalFilePath();
    bool holds = false;
    for (int i = 0; i < 200 && !holds; ++i) {
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/%1/fd").arg(first.process.processId())).entryInfoList(QDir::Files | QDir::System))
            holds = holds || fd.symLinkTarget() == database;
        if (!holds)
            QThread::msleep(100);
    }
    ASSERT_TRUE(holds) << "the program did not open the firm: " << first.process.readAllStandardError().toStdString()
                       << first.process.readAllStandardOutput().toStdString();
    QProcess second;
    second.setProcessEnvironment(envWith(lockB.path()));
    second.start(cliPath(), {QStringLiteral("report"), QStringLiteral("counterparties"), QStringLiteral("--dir"), firm.path(),
                             QStringLiteral("--out"), firm.file(QStringLiteral("list.txt"))});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_NE(second.exitCode(), 0) << "a second process wrote the file the first holds";
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("УЖЕ ОТКРЫТА")));
}
