// Backups: a checked copy in the engine's format, a database made again from it, the
// program's own copies beside the database, and every bad input refused without harm.

#include "data/Backup.h"
#include "data/CreateDatabase.h"
#include "data/Pictures.h"
#include "data/fb/fb.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(Backup, CopyIsCheckedAndMakesTheSameBooksAgain)
{
    TestDir books, copies, again;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    const QString file = copies.file(QStringLiteral("books.fbk"));
    QStringList lines;
    const qint64 rows = backup::make(database, file, [&](const QString &l) { lines << l; });
    EXPECT_GT(rows, 20);
    EXPECT_FALSE(lines.isEmpty()) << "the engine's progress lines";
    ASSERT_TRUE(QFileInfo(file).size() > 0);

    backup::restore(file, again.path());
    TestDb::Reader original(books.path()), restored(again.path());
    for (const char *table : {"DOCS", "DETAILDOCS", "CLIENTS", "NOMENKLOTURA", "JURN", "RASX"}) {
        const QString sql = QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table));
        EXPECT_EQ(restored.scalar(sql).toInt(), original.scalar(sql).toInt()) << table;
    }
    EXPECT_EQ(restored.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString(),
              original.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString());
}

TEST(Backup, BadInputIsOneMessageAndChangesNothing)
{
    TestDir books, work;
    createDatabase(books.path(), false);
    const QString database = DataModule::databasePathFor(books.path());
    QFile taken(work.file(QStringLiteral("taken.fbk")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("older copy");
    taken.close();
    QFile damaged(work.file(QStringLiteral("damaged.fbk")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    TestDir occupied;
    createDatabase(occupied.path(), false);
    const QByteArray occupiedBefore = bytesOf(DataModule::databasePathFor(occupied.path()));

    struct Case {
        const char *what;
        std::function<void()> run;
        const char *says;
    } cases[] = {
        {"a target that exists", [&] { backup::make(database, work.file(QStringLiteral("taken.fbk"))); }, "УЖЕ СУЩЕСТВУЕТ"},
        {"a folder that is not there", [&] { backup::make(database, work.file(QStringLiteral("none/x.fbk"))); }, "НЕЛЬЗЯ ЗАПИСАТЬ"},
        {"a missing backup", [&] { backup::restore(work.file(QStringLiteral("none.fbk")), work.file(QStringLiteral("a"))); }, "НЕ НАЙДЕН"},
        {"a damaged backup", [&] { backup::restore(work.file(QStringLiteral("damaged.fbk")), work.file(QStringLiteral("b"))); },
         "НЕ ВОССТАНОВЛЕНА"},
        {"a database already there", [&] { backup::restore(work.file(QStringLiteral("damaged.fbk")), occupied.path()); }, "УЖЕ ЕСТЬ"},
    };
    for (const auto &c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const backup::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.what << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(bytesOf(work.file(QStringLiteral("taken.fbk"))), QByteArray("older copy"));
    EXPECT_FALSE(QFileInfo::exists(DataModule::databasePathFor(work.file(QStringLiteral("b")))));
    EXPECT_EQ(bytesOf(DataModule::databasePathFor(occupied.path())), occupiedBefore);
}

// The program's own copies: named by time, the last ten kept, the newest one known.
TEST(Backup, AutomaticCopiesKeepTheLastTen)
{
    TestDir books;
    createDatabase(books.path(), false);
    const QString database = DataModule::databasePathFor(books.path());
    EXPECT_FALSE(backup::lastGood(books.path()).isValid());
    const QDateTime start(QDate(2026, 12, 1), QTime(18, 0));
    QString newest;
    for (int i = 0; i < 12; ++i)
        newest = backup::automatic(books.path(), database, start.addSecs(i * 60));
    const QStringList kept = QDir(backup::folder(books.path())).entryList({QStringLiteral("*.fbk")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), backup::Kept) << kept.join(QLatin1Char(' ')).toStdString();
    // each copy kept keeps its checksum, and a copy dropped takes its checksum along
    QStringList sums;
    for (const QString &k : kept)
        sums << k + QStringLiteral(".sha256");
    EXPECT_EQ(QDir(backup::folder(books.path())).entryList({QStringLiteral("*.sha256")}, QDir::Files, QDir::Name), sums);
    EXPECT_EQ(kept.first(), QStringLiteral("KVORA-2026-12-01-180200.fbk"));
    EXPECT_EQ(kept.last(), QStringLiteral("KVORA-2026-12-01-181100.fbk"));
    EXPECT_EQ(QFileInfo(newest).fileName(), kept.last());
    EXPECT_TRUE(backup::lastGood(books.path()).isValid());
}

TEST(Backup, AStoredRecordMarksTheRunAsChanged)
{
    TestDb db;
    EXPECT_FALSE(db.dm().changed());
    Dataset *knp = db.dm().DSetKNP;
    knp->open();
    knp->append();
    knp->setValue(QStringLiteral("KNP"), QStringLiteral("999"));
    knp->post();
    EXPECT_TRUE(db.dm().changed());
}

// A copy taken while the program works on the database holds what was committed.
TEST(Backup, CopyWhileTheProgramWorks)
{
    TestDb db(true);
    TestDir copies, again;
    db.exec(QStringLiteral("insert into KNP (KOD, KNP, NAME) values (gen_id(KNP_KOD_GEN, 1), '777', 'Сохранено')"));
    Dataset *knp = db.dm().DSetKNP;
    knp->open();
    knp->append();
    knp->setValue(QStringLiteral("KNP"), QStringLiteral("778"));
    // the row in edit is not stored yet: the copy goes without it
    backup::make(DataModule::databasePathFor(db.dir()), copies.file(QStringLiteral("live.fbk")));
    knp->cancel();
    backup::restore(copies.file(QStringLiteral("live.fbk")), again.path());
    TestDb::Reader r(again.path());
    EXPECT_EQ(r.scalar(QStringLiteral("select count(*) from KNP where KNP='777'")).toInt(), 1);
    EXPECT_EQ(r.scalar(QStringLiteral("select count(*) from KNP where KNP='778'")).toInt(), 0);
}

// Over a year of daily work: the last ten copies, the last of each of the last 30 days and
// of each of the last 12 months are kept, and nothing else.
TEST(Backup, HistoryKeepsTenDaysAndMonths)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(18, 0));
    QStringList names;
    for (int day = 0; day < 400; ++day)
        for (const QTime &t : {QTime(9, 0), QTime(18, 0)})
            names << QStringLiteral("KVORA-%1.fbk").arg(QDateTime(now.date().addDays(-day), t).toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    names << QStringLiteral("KVORA-1.fbk"); // a name of no time: kept only among the newest
    const QStringList kept = backup::keep(names, now);
    QStringList sorted = kept;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // the last ten: five days of two copies each
    EXPECT_EQ(sorted.mid(0, 10).first(), QStringLiteral("KVORA-2026-12-13-180000.fbk"));
    EXPECT_TRUE(kept.contains(QStringLiteral("KVORA-2026-12-09-090000.fbk")));
    EXPECT_FALSE(kept.contains(QStringLiteral("KVORA-2026-12-08-090000.fbk"))) << "only the last of an older day";
    EXPECT_TRUE(kept.contains(QStringLiteral("KVORA-2026-12-08-180000.fbk")));
    EXPECT_TRUE(kept.contains(QStringLiteral("KVORA-2026-11-14-180000.fbk"))) << "the 30th day back";
    EXPECT_FALSE(kept.contains(QStringLiteral("KVORA-2026-11-13-180000.fbk"))) << "past 30 days, not a month's last";
    EXPECT_TRUE(kept.contains(QStringLiteral("KVORA-2026-10-31-180000.fbk"))) << "the last of October";
    EXPECT_TRUE(kept.contains(QStringLiteral("KVORA-2026-01-31-180000.fbk"))) << "the last of January, the 12th month back";
    EXPECT_FALSE(kept.contains(QStringLiteral("KVORA-2025-12-31-180000.fbk"))) << "13 months back";
    EXPECT_EQ(kept.size(), 10 + 25 + 10) << "ten newest (five days), 25 more days, January to October";
}

// What killed runs left (a half copy under the working name, a check database of a dead
// process) goes away with the next copy; a copy never lies under the asked name half-made.
TEST(Backup, LeftoversOfKilledRunsAreCleared)
{
    TestDir books;
    createDatabase(books.path(), false);
    const QString database = DataModule::databasePathFor(books.path());
    QDir(books.path()).mkpath(QStringLiteral("backup"));
    const QString part = QDir(backup::folder(books.path())).filePath(QStringLiteral("KVORA-2026-12-01-100000.fbk.part"));
    QFile(part).open(QIODevice::WriteOnly);
    // a process number that is no more: the first free one above the system's own
    const QString shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString dead = shm + QStringLiteral("/tallyvo-check-999999999-abcdef");
    ASSERT_TRUE(QDir().mkpath(dead));
    QFile(dead + QStringLiteral("/check.gdb")).open(QIODevice::WriteOnly);
    const QString made = backup::automatic(books.path(), database, QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(QDir(backup::folder(books.path())).entryList(QDir::Files, QDir::Name),
              (QStringList{QFileInfo(made).fileName(), QFileInfo(made).fileName() + QStringLiteral(".sha256")}))
        << "an empty picture folder writes no archive";

    // a copy of another firm's file an import killed while reading left in the temporary
    // folder goes at the next start; one of a process still at work stays
    const QString deadImport = QDir::tempPath() + QStringLiteral("/tallyvo-import-999999999-abcdef");
    const QString liveImport = QDir::tempPath() + QStringLiteral("/tallyvo-import-%1-abcdef").arg(::getpid());
    for (const QString &d : {deadImport, liveImport}) {
        ASSERT_TRUE(QDir().mkpath(d));
        QFile(d + QStringLiteral("/source.gdb")).open(QIODevice::WriteOnly);
    }
    {
        DataModule m;
        m.start(books.path());
    }
    EXPECT_FALSE(QFileInfo::exists(deadImport));
    EXPECT_TRUE(QFileInfo::exists(liveImport));
    QDir(liveImport).removeRecursively();
}

TEST(Backup, ColumnSettingsAreNoChangeOfTheBooks)
{
    TestDb db;
    Dataset *tb = db.dm().DSetTbNst;
    tb->open();
    tb->append();
    tb->setValue(QStringLiteral("KOD"), 1);
    tb->setValue(QStringLiteral("TIP"), 1);
    tb->post();
    EXPECT_FALSE(db.dm().changed());
}

// The pictures go with every copy in an archive of the same name and come back with the
// firm, so that it prints its stamp; a copy without them (or with a damaged archive) still
// restores the books and names each picture it could not bring back.
TEST(Backup, PicturesComeBackWithTheFirm)
{
    TestDir books, copies;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    const QString stamp = TestDb::Reader(books.path()).scalar(QStringLiteral("select PODPECH from REKVIZITY")).toString();
    ASSERT_FALSE(stamp.isEmpty());
    const QString file = copies.file(QStringLiteral("firm.fbk"));
    backup::make(database, file, {}, pictures::folder(books.path()));
    const QString archive = copies.file(QStringLiteral("firm.img.zip"));
    ASSERT_TRUE(QFileInfo::exists(archive));
    const QStringList pictureFiles = QDir(pictures::folder(books.path())).entryList(QDir::Files);

    TestDir whole;
    EXPECT_TRUE(backup::restore(file, whole.path()).isEmpty());
    EXPECT_EQ(QDir(pictures::folder(whole.path())).entryList(QDir::Files), pictureFiles);
    QImage printed(pictures::resolve(whole.path(), stamp));
    EXPECT_FALSE(printed.isNull()) << "the stamp the documents print";
    EXPECT_EQ(bytesOf(pictures::resolve(whole.path(), stamp)), bytesOf(pictures::resolve(books.path(), stamp)));

    const QByteArray zip = bytesOf(archive);
    const struct {
        const char *what;
        QByteArray archive;   // empty: no archive at all
    } cases[] = {{"no archive", QByteArray()}, {"a damaged archive of a copy without checksums", zip.left(zip.size() / 2)}};
    for (const auto &c : cases) {
        QFile::remove(archive);
        QFile::remove(archive + QStringLiteral(".sha256"));
        if (!c.archive.isEmpty())
            copies.write(QStringLiteral("firm.img.zip"), c.archive);
        TestDir target;
        const QStringList missing = backup::restore(file, target.path());
        EXPECT_TRUE(QFileInfo::exists(DataModule::databasePathFor(target.path()))) << c.what << ": the books come back";
        EXPECT_TRUE(missing.contains(QFileInfo(pictures::resolve(books.path(), stamp)).fileName()))
            << c.what << ": " << missing.join(QLatin1Char(' ')).toStdString();
    }
}

namespace {

// A tmpfs of the given size on a fresh folder, where this account may mount one.
class SmallDisk {
public:
    explicit SmallDisk(const QString &size)
    {
        m_mounted = m_base.isValid()
                    && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                   QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_base.path()})
                           == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_base.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_base.path(); }

private:
    QTemporaryDir m_base;
    bool m_mounted = false;
};

} // namespace

// A disk too small for the copy, or for the database made from it: a Russian message, no
// half file left, the books untouched.
TEST(Backup, AFullDiskIsToldAndLeavesNothing)
{
    SmallDisk disk(QStringLiteral("48k"));
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted by this account";
    TestDir books, copies;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    const int deals = TestDb::Reader(books.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt();
    try {
        backup::make(database, QDir(disk.path()).filePath(QStringLiteral("firm.fbk")), {}, pictures::folder(books.path()));
        ADD_FAILURE() << "a copy on a full disk";
    } catch (const backup::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("НЕТ СВОБОДНОГО МЕСТА"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QLatin1String("I/O error"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(TestDb::Reader(books.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt(), deals);

    const QString file = copies.file(QStringLiteral("firm.fbk"));
    backup::make(database, file);
    const QString target = QDir(disk.path()).filePath(QStringLiteral("firm"));
    try {
        backup::restore(file, target);
        ADD_FAILURE() << "a database on a full disk";
    } catch (const backup::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("НЕТ СВОБОДНОГО МЕСТА"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

    // a new firm on the full disk: told in Russian, and no broken file under the firm's name
    // that a later start or create-db would take for a firm
    const QString firm = QDir(disk.path()).filePath(QStringLiteral("new"));
    try {
        createDatabase(firm, true);
        ADD_FAILURE() << "a firm made on a full disk";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("БАЗА ДАННЫХ НЕ СОЗДАНА"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(firm).entryList(QDir::Files).isEmpty()) << QDir(firm).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
}

// "ВМЕСТО ТЕКУЩЕЙ": the firm is replaced by a copy whole, its former database and pictures
// kept in backup/; a kill at any point of the exchange is finished at the next start, and a
// kill during the restore leaves the firm as it was.
TEST(Backup, AFirmIsReplacedByACopyWholeAtTheNextStart)
{
    enum Kill { None, AfterFormerDatabaseMoved, AfterDatabasesExchanged, DuringRestore };
    struct Case {
        const char *what;
        Kill kill;
    } cases[] = {{"no kill", None},
                 {"killed after the former database was moved", AfterFormerDatabaseMoved},
                 {"killed after the databases changed places", AfterDatabasesExchanged},
                 {"killed while the copy was restored", DuringRestore}};
    for (const auto &c : cases) {
        TestDir books, copies;
        createDatabase(books.path(), true);
        const QString database = DataModule::databasePathFor(books.path());
        const QString img = pictures::folder(books.path());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QDir(img).filePath(QStringLiteral("stamp.png"))));
        const QString file = copies.file(QStringLiteral("firm.fbk"));
        backup::make(database, file, {}, img);
        const int dealsInCopy = TestDb::Reader(books.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt();
        // the firm goes on after the copy: a deal more, the picture replaced by another
        execIn(books.path(), {QStringLiteral("insert into DOCS (KOD, KODARCHIV, NAMEORG) values (9001, 0, 'После копии')")});
        QFile::remove(QDir(img).filePath(QStringLiteral("stamp.png")));
        ASSERT_TRUE(picture.save(QDir(img).filePath(QStringLiteral("later.png"))));

        backup::stageReplacement(file, books.path());
        ASSERT_TRUE(backup::replacementStaged(books.path())) << c.what;
        EXPECT_EQ(TestDb::Reader(books.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt(), dealsInCopy + 1)
            << c.what << ": nothing changes before the next start";
        const QString staging = QDir(backup::folder(books.path())).filePath(QStringLiteral("restoring"));
        switch (c.kill) {
        case None: break;
        case AfterFormerDatabaseMoved:
            ASSERT_TRUE(QFile::rename(database, QDir(copies.path()).filePath(QStringLiteral("moved.gdb"))));
            ASSERT_TRUE(QFile::rename(QDir(copies.path()).filePath(QStringLiteral("moved.gdb")),
                                      QDir(backup::folder(books.path())).filePath(QStringLiteral("elsewhere.gdb"))));
            break;
        case AfterDatabasesExchanged:
            ASSERT_TRUE(QFile::remove(database));
            ASSERT_TRUE(QFile::rename(DataModule::databasePathFor(staging), database));
            break;
        case DuringRestore:
            ASSERT_TRUE(QFile::remove(QDir(staging).filePath(QStringLiteral("READY"))));
            break;
        }
        const QString said = backup::finishReplacement(books.path());
        EXPECT_FALSE(QFileInfo::exists(staging)) << c.what << ": nothing of the exchange is left";
        EXPECT_TRUE(QFileInfo::exists(database)) << c.what;
        const int deals = TestDb::Reader(books.path()).scalar(QStringLiteral("select count(*) from DOCS")).toInt();
        if (c.kill == DuringRestore) {
            EXPECT_TRUE(said.isEmpty()) << c.what;
            EXPECT_EQ(deals, dealsInCopy + 1) << c.what << ": the firm as it was";
            EXPECT_TRUE(QFileInfo::exists(QDir(img).filePath(QStringLiteral("later.png")))) << c.what;
            continue;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("ФИРМА ВОССТАНОВЛЕНА ИЗ КОПИИ"))) << c.what << said.toStdString();
        EXPECT_EQ(deals, dealsInCopy) << c.what << ": the firm of the copy";
        EXPECT_TRUE(QFileInfo::exists(QDir(img).filePath(QStringLiteral("stamp.png")))) << c.what << ": the copy's pictures";
        EXPECT_FALSE(QFileInfo::exists(QDir(img).filePath(QStringLiteral("later.png")))) << c.what;
        // the former firm is kept, whole where the exchange was not broken off
        const QStringList kept = QDir(backup::folder(books.path())).entryList({QStringLiteral("replaced-*")}, QDir::Dirs);
        ASSERT_EQ(kept.size(), 1) << c.what;
        const QString keptDir = QDir(backup::folder(books.path())).filePath(kept.first());
        EXPECT_TRUE(QFileInfo::exists(QDir(pictures::folder(keptDir)).filePath(QStringLiteral("later.png")))) << c.what;
        if (c.kill == None) {
            EXPECT_EQ(TestDb::Reader(keptDir).scalar(QStringLiteral("select count(*) from DOCS")).toInt(), dealsInCopy + 1) << c.what;
        }
        // a second start has nothing to do
        EXPECT_TRUE(backup::finishReplacement(books.path()).isEmpty()) << c.what;
    }
}

// The firm's copies are offered newest first, with their size, each once.
TEST(Backup, TheFirmsCopiesNewestFirst)
{
    TestDir books, second;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    backup::setSecondFolder(books.path(), second.path());
    const QDateTime first(QDate(2026, 12, 1), QTime(9, 0)), later(QDate(2026, 12, 12), QTime(18, 30));
    backup::automatic(books.path(), database, first);
    backup::automatic(books.path(), database, later);
    const std::vector<backup::Copy> copies = backup::copies(books.path());
    ASSERT_EQ(copies.size(), 2u) << "a copy in both folders is listed once";
    EXPECT_EQ(copies[0].made, later);
    EXPECT_EQ(copies[1].made, first);
    EXPECT_TRUE(copies[0].checked);
    EXPECT_GE(copies[0].bytes, QFileInfo(copies[0].file).size());
    EXPECT_TRUE(copies[0].file.startsWith(backup::folder(books.path())));
}

// A copy changed after it was made (seven letters of a counterparty's name, a byte of the
// pictures) is refused before anything is written, naming the file; a copy made before
// checksums were kept restores with a word that it could not be verified.
TEST(Backup, ACopyIsRestoredOnlyAsItWasMade)
{
    TestDir books, copies;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    const QString file = copies.file(QStringLiteral("firm.fbk"));
    backup::make(database, file, {}, pictures::folder(books.path()));
    const QString archive = copies.file(QStringLiteral("firm.img.zip"));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral(".sha256")));
    ASSERT_TRUE(QFileInfo::exists(archive + QStringLiteral(".sha256")));
    // the checksum file is the one sha256sum reads
    QProcess sum;
    sum.setWorkingDirectory(copies.path());
    sum.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("firm.fbk.sha256"), QStringLiteral("firm.img.zip.sha256")});
    ASSERT_TRUE(sum.waitForFinished(30000));
    EXPECT_EQ(sum.exitCode(), 0) << sum.readAllStandardOutput().toStdString();

    const QByteArray fbk = bytesOf(file), zip = bytesOf(archive), fbkSum = bytesOf(file + QStringLiteral(".sha256"));
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    QByteArray renamed = fbk;
    const qsizetype at = renamed.indexOf("Caspian");
    ASSERT_GT(at, 0) << "a counterparty's name in the copy";
    renamed.replace(at, 7, "Kaspiyn");
    QByteArray picture = zip;
    picture[picture.size() / 2] = char(picture[picture.size() / 2] ^ 0x20);
    const struct {
        const char *what;
        QByteArray fbk, zip;
        bool sum;
        const char *refused; // the file named, or nullptr: restored
        bool verified;
    } cases[] = {
        {"as it was made", fbk, zip, true, nullptr, true},
        {"a name changed in the copy", renamed, zip, true, "firm.fbk", false},
        {"a byte of the pictures changed", fbk, picture, true, "firm.img.zip", false},
        {"a copy of an older version, without its checksum", fbk, zip, false, nullptr, false},
    };
    for (const auto &c : cases) {
        put(file, c.fbk);
        put(archive, c.zip);
        if (c.sum)
            put(file + QStringLiteral(".sha256"), fbkSum);
        else
            QFile::remove(file + QStringLiteral(".sha256"));
        TestDir target;
        QString note = QStringLiteral("-");
        try {
            backup::restore(file, target.path(), {}, &note);
            EXPECT_EQ(c.refused, nullptr) << c.what << ": restored";
            EXPECT_EQ(note.isEmpty(), c.verified) << c.what << ": " << note.toStdString();
            if (!c.verified)
                EXPECT_TRUE(note.contains(QStringLiteral("НЕ ПРОВЕРЕНА"))) << c.what;
        } catch (const backup::Error &e) {
            ASSERT_NE(c.refused, nullptr) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("ИЗМЕНЕНА"))) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.refused))) << c.what << ": " << e.message().toStdString();
            EXPECT_FALSE(QFileInfo::exists(DataModule::databasePathFor(target.path()))) << c.what << ": nothing written";
        }
    }
}

// The second folder takes a whole copy with its checksums, read back as made; a second
// folder that is missing or is a file is told, and nothing half is left there. A copy named
// by hand is no part of the history: never the last good one, never dropped, never listed.
TEST(Backup, TheSecondFolderIsCheckedAndHandMadeCopiesStayOutOfTheHistory)
{
    TestDir books, second;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    backup::setSecondFolder(books.path(), second.path());
    QString problem;
    const QString made = backup::automatic(books.path(), database, QDateTime(QDate(2026, 12, 1), QTime(9, 0)), {}, &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    const QString name = QFileInfo(made).fileName();
    for (const QString &f : {name, name + QStringLiteral(".sha256")})
        EXPECT_EQ(bytesOf(second.file(f)), bytesOf(QDir(backup::folder(books.path())).filePath(f))) << f.toStdString();

    const struct {
        const char *what;
        QString folder;
    } bad[] = {{"a folder that is not there", second.file(QStringLiteral("нет такой"))},
               {"a file in the folder's place", second.file(QStringLiteral("файл"))}};
    QFile(second.file(QStringLiteral("файл"))).open(QIODevice::WriteOnly);
    for (const auto &b : bad) {
        backup::setSecondFolder(books.path(), b.folder);
        problem.clear();
        backup::automatic(books.path(), database, QDateTime(QDate(2026, 12, 2), QTime(9, 0)), {}, &problem);
        EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(b.folder))) << b.what << ": " << problem.toStdString();
    }

    const QString hand = QDir(backup::folder(books.path())).filePath(QStringLiteral("KVORA-mycopy.fbk"));
    QFile::copy(made, hand);
    backup::setSecondFolder(books.path(), QString());
    for (int i = 0; i < 12; ++i)
        backup::automatic(books.path(), database, QDateTime(QDate(2026, 12, 3), QTime(9, i)));
    EXPECT_TRUE(QFileInfo::exists(hand)) << "a copy the user made stays hers";
    EXPECT_NE(backup::lastGood(books.path()), QFileInfo(hand).lastModified());
    for (const backup::Copy &c : backup::copies(books.path()))
        EXPECT_NE(QFileInfo(c.file).fileName(), QStringLiteral("KVORA-mycopy.fbk"));
    // the ten newest and the last of each earlier day: the copy by hand takes no place of them
    EXPECT_EQ(QDir(backup::folder(books.path())).entryList({QStringLiteral("KVORA-2026-*.fbk")}, QDir::Files).size(), backup::Kept + 2);
}

// The toolkit and the desktop print warnings while a copy is made at exit (the window still
// lives), some with the word "error": the copy's check reads the engine's own words only.
TEST(Backup, AWarningOfTheDesktopMeanwhileFailsNoGoodCopy)
{
    TestDir books, copies, again;
    createDatabase(books.path(), true);
    int said = 0;
    const backup::Progress desktop = [&](const QString &) {
        if (said++ % 50 == 0) {
            std::fprintf(stderr, "qt.qpa.wayland: error: Wayland does not support QWindow::requestActivate()\n");
            std::fprintf(stdout, "(tallyvo:1234): Gtk-WARNING **: Error loading theme icon\n");
        }
    };
    const QString file = copies.file(QStringLiteral("firm.fbk"));
    EXPECT_GT(backup::make(DataModule::databasePathFor(books.path()), file, desktop), 0);
    EXPECT_NO_THROW(backup::restore(file, again.path(), desktop));
    EXPECT_GT(said, 0);
    EXPECT_TRUE(QFileInfo::exists(DataModule::databasePathFor(again.path())));
}

// A copy is no more open than the database: its files take the database's permissions and
// group, and the folder of the copies the firm folder's (a folder a group of bookkeepers
// shares stays the group's, so that the other bookkeeper's copies at exit go on working).
TEST(Backup, ACopyIsNoMoreOpenThanTheDatabase)
{
    TestDir books;
    createDatabase(books.path(), true);
    const QString database = DataModule::databasePathFor(books.path());
    const gid_t group = 100; // "users" on Debian
    const QByteArray db = QFile::encodeName(database), firm = QFile::encodeName(books.path());
    if (::chown(db.constData(), uid_t(-1), group) != 0 || ::chown(firm.constData(), uid_t(-1), group) != 0)
        GTEST_SKIP() << "this account cannot give files to another group";
    ASSERT_EQ(::chmod(db.constData(), 0640), 0);
    ASSERT_EQ(::chmod(firm.constData(), 02770), 0);
    const mode_t mask = ::umask(022); // the usual mask, under which new files are readable by all
    backup::automatic(books.path(), database, QDateTime(QDate(2026, 12, 13), QTime(18, 0)));
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(backup::folder(books.path())).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(02770));
    EXPECT_EQ(st.st_gid, group);
    const QStringList files = QDir(backup::folder(books.path())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 4);
    for (const QString &f : files) {
        ASSERT_EQ(::stat(QFile::encodeName(QDir(backup::folder(books.path())).filePath(f)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(0640)) << f.toStdString();
        EXPECT_EQ(st.st_gid, group) << f.toStdString();
    }
}
