// tallyvo-cli create-db: a new database in a directory, never over an existing one.

#include "data/Backup.h"
#include "data/BankExchange.h"
#include "data/CreateDatabase.h"
#include "data/CodePage.h"
#include "data/fb/fb.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// One finished run of the tool: its exit code and both output streams decoded as UTF-8.
struct CliRun {
    int exitCode;
    QString out, err;
};

// Runs the built tool with up to 60 s to finish; an empty cwd leaves the test process's own
// working directory in place.
CliRun cli(const QStringList &args, const QString &cwd = {})
{
    QProcess p;
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(cliPath(), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(CliCreateDb, MakesTheFileInTheGivenOrCurrentDirectory)
{
    // One folder is named on the command line, the other is the tool's working directory, so both
    // ways of choosing the target are covered.
    TestDir given, current;
    const CliRun r1 = cli({QStringLiteral("create-db"), given.path()});
    EXPECT_EQ(r1.exitCode, 0) << r1.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(given.dbPath()));
    EXPECT_TRUE(QFileInfo(given.file(QStringLiteral("img"))).isDir());
    // the user manual comes along into the new working folder
    QFile copied(given.file(QStringLiteral("README.PDF"))), built(QFileInfo(cliPath()).dir().filePath(QStringLiteral("README.PDF")));
    // The manual in the new folder must match the copy beside the built tool byte for byte.
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll() == built.readAll());

    // With no directory argument the database lands in the working directory; --demo must leave at
    // least one deal in DOCS.
    const CliRun r2 = cli({QStringLiteral("create-db"), QStringLiteral("--demo")}, current.path());
    EXPECT_EQ(r2.exitCode, 0) << r2.err.toStdString();
    TestDb::Reader reader(current.path());
    EXPECT_GT(reader.scalar(QStringLiteral("select count(*) from DOCS")).toInt(), 0);
}

TEST(CliCreateDb, RefusesAnExistingFileAndBadArguments)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path()}).exitCode, 0);
    // An unchanged size shows that the second create-db, even with --demo, did not write over the
    // existing database.
    const qint64 size = QFileInfo(dir.dbPath()).size();
    const CliRun again = cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")});
    EXPECT_NE(again.exitCode, 0);
    // The refusal must be the Russian "already exists" message on stderr, not only a non-zero
    // exit.
    EXPECT_TRUE(again.err.contains(QStringLiteral("УЖЕ СУЩЕСТВУЕТ"))) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(dir.dbPath()).size(), size);
    // An unknown switch and an unknown command both have to end with a non-zero exit.
    EXPECT_NE(cli({QStringLiteral("create-db"), QStringLiteral("--bogus")}).exitCode, 0);
    EXPECT_NE(cli({QStringLiteral("no-such-command")}).exitCode, 0);
}

TEST(CliPrint, InvoiceToEveryFormatLeavesTheDatabaseAsItWas)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    // Each call opens a fresh Reader, so it sees what the tool committed. The list holds each
    // deal's code with three print-related columns, and nulls become '-' or 0 so that a null
    // turning into a value also changes the string.
    auto snapshot = [&] {
        TestDb::Reader r(dir.path());
        return r.scalar(QStringLiteral("select list(KOD || ':' || coalesce(GRUZOT, '-') || ':' || coalesce(SUMPROPIS, '-') || ':' || "
                                       "coalesce(STREALIZSUM, 0)) from DOCS"))
            .toString();
    };
    const QString before = snapshot();
    const CliRun pdf = cli({QStringLiteral("print"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--deal"), QStringLiteral("1"),
                            QStringLiteral("--doc"), QStringLiteral("invoice"), QStringLiteral("--stamp"), QStringLiteral("--out"),
                            dir.file(QStringLiteral("inv.pdf"))});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    // More than 1000 bytes is taken as a sign that the PDF has real pages and not just a header.
    EXPECT_GT(QFileInfo(dir.file(QStringLiteral("inv.pdf"))).size(), 1000);
    // No --dir here: the working directory is the database folder, and the relative inv.csv is
    // written there.
    const CliRun csv = cli({QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"),
                            QStringLiteral("invoice"), QStringLiteral("--out"), QStringLiteral("inv.csv")},
                           dir.path());
    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    QFile f(dir.file(QStringLiteral("inv.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Demo deal 1 totals 206 000 tenge, so the invoice must spell that sum out in Russian words.
    EXPECT_TRUE(text.contains(QStringLiteral("Всего к оплате: Двести шесть тысяч тенге 00 тиын"))) << text.toStdString();
    EXPECT_EQ(snapshot(), before) << "the command leaves the database as it found it";

    // a switch the document does not take is told, and the document still prints
    const struct {
        const char *doc, *flag, *says;
    } told[] = {{"act", "--stamp", "ТОЛЬКО НА СЧЕТ НА ОПЛАТУ"}, {"invoice-facture", "--portrait", "ТОЛЬКО У АКТА И НАКЛАДНОЙ"}};
    for (const auto &t : told) {
        const CliRun r = cli({QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"),
                              QString::fromLatin1(t.doc), QString::fromLatin1(t.flag), QStringLiteral("--out"), QStringLiteral("x.pdf")},
                             dir.path());
        // A switch the document ignores is only a warning: the run still exits 0 and the document
        // is printed.
        EXPECT_EQ(r.exitCode, 0) << t.doc << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(t.says))) << t.doc << ": " << r.err.toStdString();
    }
    // The first invoice run used --stamp, which the invoice takes, so its stderr must carry no
    // remark.
    EXPECT_FALSE(pdf.err.contains(QStringLiteral("ЗАМЕЧАНИЕ"))) << "the invoice takes its stamp";
}

// The forms print as their windows print them, the act and the waybill in the layout asked for.
TEST(CliPrint, FormsInTheLayoutAskedFor)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    struct Case {
        const char *doc;
        bool portrait;
        const char *words;
    } cases[] = {
        {"invoice-facture", false, "Счет-фактура №"},
        {"act", false, "АКТ ВЫПОЛНЕННЫХ РАБОТ (ОКАЗАННЫХ УСЛУГ)*"},
        {"act", true, "Форма Р-1"},
        {"waybill", false, "НАКЛАДНАЯ НА ОТПУСК ЗАПАСОВ НА СТОРОНУ"},
        {"waybill", true, "Форма 3-2"},
        {"cash-order", true, "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"},
        {"attorney", true, "Форма Д-1"},
        {"payment-order", true, "Платежное поручение №"},
        {"contract", false, "1. ПРЕДМЕТ ДОГОВОРА"},
        {"proposal", false, "КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"},
    };
    for (const auto &c : cases) {
        QStringList args{QStringLiteral("print"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--deal"), QStringLiteral("1"),
                         QStringLiteral("--doc"), QString::fromLatin1(c.doc), QStringLiteral("--out"), dir.file(QStringLiteral("f.txt"))};
        // Each run writes over f.txt, and --portrait is added only for cases that ask for it.
        if (c.portrait)
            args << QStringLiteral("--portrait");
        const CliRun run = cli(args);
        ASSERT_EQ(run.exitCode, 0) << c.doc << run.err.toStdString();
        QFile f(dir.file(QStringLiteral("f.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << c.doc;
        // a landscape page is wider: its text lines are longer
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, int(line.size()));
        // Only the act and the waybill come in both layouts. Their widest line must exceed 150
        // characters in landscape and stay at 150 or less in portrait.
        if (QString::fromLatin1(c.doc) == QLatin1String("act") || QString::fromLatin1(c.doc) == QLatin1String("waybill")) {
            EXPECT_EQ(widest > 150, !c.portrait) << c.doc << " " << widest;
        }
    }
}

TEST(CliPrint, UnknownDealDocumentFormOrFormat)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    auto run = [&](const QString &deal, const QString &doc, const QString &out) {
        return cli({QStringLiteral("print"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--deal"), deal, QStringLiteral("--doc"),
                    doc, QStringLiteral("--out"), dir.file(out)});
    };
    // Deal 999 does not exist in the demo data, so the Russian "not found" message is expected.
    const CliRun noDeal = run(QStringLiteral("999"), QStringLiteral("invoice"), QStringLiteral("a.pdf"));
    EXPECT_NE(noDeal.exitCode, 0);
    EXPECT_TRUE(noDeal.err.contains(QStringLiteral("НЕ НАЙДЕНА"))) << noDeal.err.toStdString();
    // An unknown document name, an unknown output extension and a deal code that is not a number
    // must each fail.
    EXPECT_NE(run(QStringLiteral("1"), QStringLiteral("receipt"), QStringLiteral("a.pdf")).exitCode, 0);
    EXPECT_NE(run(QStringLiteral("1"), QStringLiteral("invoice"), QStringLiteral("a.doc")).exitCode, 0);
    EXPECT_NE(run(QStringLiteral("x"), QStringLiteral("invoice"), QStringLiteral("a.pdf")).exitCode, 0);
    // None of the failed runs may leave a.pdf behind, so the checks happen before anything is
    // written.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("a.pdf"))));
    // With only --dir given, the deal, document and output are all missing, and that alone must
    // fail.
    const CliRun empty = cli({QStringLiteral("print"), QStringLiteral("--dir"), dir.path()});
    EXPECT_NE(empty.exitCode, 0);
}

// tallyvo-cli import: the rows of another database appended and counted, that file unchanged.
TEST(CliImport, CountsAndLeavesTheSourceAsItWas)
{
    TestDir here, other;
    ASSERT_EQ(cli({QStringLiteral("create-db"), here.path()}).exitCode, 0);
    ASSERT_EQ(cli({QStringLiteral("create-db"), other.path(), QStringLiteral("--demo")}).exitCode, 0);
    const QString file = other.file(QStringLiteral("KVORA1.5.GDB"));
    // The source is read whole before the import and closed, so it can be compared byte for byte
    // afterwards.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const CliRun r = cli({QStringLiteral("import"), QStringLiteral("goods"), QStringLiteral("--from"), file, QStringLiteral("--dir"), here.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The demo database holds 10 goods, and the empty target must end with exactly those 10 rows,
    // as the tool's count says.
    EXPECT_TRUE(r.out.contains(QStringLiteral("ДОБАВЛЕНО ЗАПИСЕЙ: 10"))) << r.out.toStdString();
    {
        TestDb::Reader reader(here.path());
        EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from NOMENKLOTURA")).toInt(), 10);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == before) << "the source file is byte for byte the same";
    // With --old and a file that is missing, the message must name the older layout's file name,
    // not the path given.
    const CliRun bad = cli({QStringLiteral("import"), QStringLiteral("counterparties"), QStringLiteral("--from"),
                            here.file(QStringLiteral("none.GDB")), QStringLiteral("--old"), QStringLiteral("--dir"), here.path()});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("KVORA1.2.GDB"))) << bad.err.toStdString();
}

// tallyvo-cli backup and restore: a checked copy, a database made from it, refusals.
TEST(CliBackup, BackupRestoreAndRefusals)
{
    TestDir books, copies, again;
    ASSERT_EQ(cli({QStringLiteral("create-db"), books.path(), QStringLiteral("--demo")}).exitCode, 0);
    const QString file = copies.file(QStringLiteral("b.fbk"));
    // A backup to an explicit file must report itself as checked.
    const CliRun made = cli({QStringLiteral("backup"), QStringLiteral("--dir"), books.path(), QStringLiteral("--out"), file});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("ПРОВЕРЕНА"))) << made.out.toStdString();
    // A restore into an empty folder creates the database under its working name there.
    const CliRun restored = cli({QStringLiteral("restore"), file, QStringLiteral("--dir"), again.path()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(again.file(QStringLiteral("KVORA1.5.GDB"))));
    // Neither a second backup to the same file nor a restore into a folder that already has a
    // database may overwrite anything, and each says why in Russian.
    const CliRun twice = cli({QStringLiteral("backup"), QStringLiteral("--dir"), books.path(), QStringLiteral("--out"), file});
    EXPECT_NE(twice.exitCode, 0);
    EXPECT_TRUE(twice.err.contains(QStringLiteral("УЖЕ СУЩЕСТВУЕТ"))) << twice.err.toStdString();
    const CliRun over = cli({QStringLiteral("restore"), file, QStringLiteral("--dir"), again.path()});
    EXPECT_NE(over.exitCode, 0);
    EXPECT_TRUE(over.err.contains(QStringLiteral("УЖЕ ЕСТЬ БАЗА ДАННЫХ"))) << over.err.toStdString();
    // Without --out the copy goes to a backup folder inside the books' folder: the database copy
    // and the pictures archive, each with a checksum file, make four files named KVORA-*.
    const CliRun automatic = cli({QStringLiteral("backup"), QStringLiteral("--dir"), books.path()});
    EXPECT_EQ(automatic.exitCode, 0) << automatic.err.toStdString();
    EXPECT_EQ(QDir(books.file(QStringLiteral("backup"))).entryList({QStringLiteral("KVORA-*")}, QDir::Files).size(), 4)
        << "the copy and its pictures, each with its checksum";
    EXPECT_TRUE(automatic.out.contains(QStringLiteral(".img.zip"))) << automatic.out.toStdString();
    // The copies folder holds no database, so there is nothing to back up.
    const CliRun nothing = cli({QStringLiteral("backup"), QStringLiteral("--dir"), copies.path()});
    EXPECT_NE(nothing.exitCode, 0);

    // a second folder asked for and not there: the copy beside the books is made, and the
    // command fails saying why
    backup::setSecondFolder(books.path(), copies.file(QStringLiteral("флешка")));
    const CliRun second = cli({QStringLiteral("backup"), QStringLiteral("--dir"), books.path()});
    EXPECT_EQ(second.exitCode, 1) << second.out.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("ВТОРАЯ ПАПКА"))) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("ПРОВЕРЕНА"))) << second.out.toStdString();

    // a copy changed after it was made is refused by name; one without a checksum restores with a word
    QFile changed(file);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    // peek does not move the position, so the write replaces the very byte that was read, and XOR
    // with 1 is sure to change it.
    changed.seek(changed.size() / 2);
    const char byte = changed.peek(1).at(0);
    changed.write(QByteArray(1, char(byte ^ 1)));
    changed.close();
    TestDir third;
    // The changed copy must be refused with exit 1 and the word "changed", and no database may
    // appear in the fresh folder.
    const CliRun refused = cli({QStringLiteral("restore"), file, QStringLiteral("--dir"), third.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("ИЗМЕНЕНА"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(third.file(QStringLiteral("KVORA1.5.GDB"))));
}

// The lists' own reports print headless, as their windows print them.
TEST(CliReport, ListsOfCounterpartiesCodesAndGoods)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    const struct {
        const char *list;
        const char *says;
    } cases[] = {{"counterparties", "Список контрагентов"}, {"knp", "Список КНП"}, {"goods", "Количество строк"}};
    for (const auto &c : cases) {
        const QString out = dir.file(QString::fromLatin1(c.list) + QStringLiteral(".txt"));
        const CliRun r = cli({QStringLiteral("report"), QString::fromLatin1(c.list), QStringLiteral("--dir"), dir.path(),
                              QStringLiteral("--out"), out});
        EXPECT_EQ(r.exitCode, 0) << c.list << r.err.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.list;
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString::fromUtf8(c.says))) << c.list;
    }
    // An unknown list name fails before any database is opened, so no --dir is needed for this
    // case.
    const CliRun bad = cli({QStringLiteral("report"), QStringLiteral("clients"), QStringLiteral("--out"), dir.file(QStringLiteral("x.pdf"))});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("НЕИЗВЕСТНЫЙ СПИСОК")));
}

// A file that cannot be written is one Russian line and a non-zero exit, never the
// toolkit's or a library's English lines.
// The stock card of an item prints without a window, as the card window prints it.
TEST(CliReport, StockCardOfAnItem)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    auto run = [&](const QString &item, const QString &out) {
        return cli({QStringLiteral("report"), QStringLiteral("stock-card"), QStringLiteral("--item"), item, QStringLiteral("--dir"),
                    dir.path(), QStringLiteral("--out"), dir.file(out)});
    };
    // Item 1 has two rows on its card in the demo data; the CSV must carry the card title, the
    // item, a counterparty and that count.
    const CliRun csv = run(QStringLiteral("1"), QStringLiteral("card.csv"));
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    QFile f(dir.file(QStringLiteral("card.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char *words : {"КАРТОЧКА СКЛАДСКОГО УЧЕТА", "Бумага офисная А4", "АО «КазТехСнаб»", "Количество строк: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    // The same card must also write to a spreadsheet.
    EXPECT_EQ(run(QStringLiteral("1"), QStringLiteral("card.xlsx")).exitCode, 0);
    // A missing code and a code that is not a number both fail, and neither creates none.pdf.
    const CliRun missing = run(QStringLiteral("999"), QStringLiteral("none.pdf"));
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("ТОВАР С КОДОМ 999 НЕ НАЙДЕН."))) << missing.err.toStdString();
    EXPECT_NE(run(QStringLiteral("один"), QStringLiteral("none.pdf")).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("none.pdf"))));
}

// Income, expenses and the balance print without a window, narrowed as asked.
TEST(CliReport, IncomeExpensesAndBalance)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    // Each run reads r.txt and then removes it, so a case that writes nothing reads an empty
    // string instead of the previous case's text.
    auto run = [&](const QStringList &extra) {
        QStringList args{QStringLiteral("report")};
        args << extra << QStringLiteral("--dir") << dir.path() << QStringLiteral("--out") << dir.file(QStringLiteral("r.txt"));
        const CliRun r = cli(args);
        QFile f(dir.file(QStringLiteral("r.txt")));
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.remove();
        return std::make_pair(r, text);
    };
    struct Case {
        QStringList args;
        const char *has, *hasNot;
    } cases[] = {
        {{QStringLiteral("income")}, "ТОО «Жетысу Строй Сервис»", "Отчет о расходах"},
        {{QStringLiteral("income"), QStringLiteral("--org"), QStringLiteral("КазТех")}, "АО «КазТехСнаб»", "Жетысу"},
        {{QStringLiteral("expenses"), QStringLiteral("--from"), QStringLiteral("01.12.2026")}, "Энергосбыт", "КазТехСнаб"},
        {{QStringLiteral("balance")}, "БАЛАНС:", "Отчет о доходах"},
    };
    for (const auto &c : cases) {
        const auto [r, text] = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.has))) << c.has << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.hasNot))) << c.hasNot;
    }
    // An ISO-style date is refused with a message naming the expected day.month.year form.
    const auto [bad, none] = run({QStringLiteral("income"), QStringLiteral("--from"), QStringLiteral("2026-03-01")});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("ДД.ММ.ГГГГ"))) << bad.err.toStdString();
}

TEST(CliReport, ReconciliationAct)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    const QString out = dir.file(QStringLiteral("act.txt"));
    // A period wide enough to cover every demo deal; since nothing comes before it, the opening
    // balance is 0.
    const CliRun r = cli({QStringLiteral("report"), QStringLiteral("reconciliation"), QStringLiteral("--org"),
                          QStringLiteral("ТОО «Жетысу Строй Сервис»"), QStringLiteral("--from"), QStringLiteral("01.01.2020"),
                          QStringLiteral("--to"), QStringLiteral("31.12.2030"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--out"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char *words : {"Акт сверки", "Сальдо на 01.01.2020 : 0", "Итого за период:", "От ТОО «Жетысу Строй Сервис»"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << "\n" << text.toStdString();
    // Without --org the report is refused with the Russian request to choose a counterparty.
    const CliRun noOrg = cli({QStringLiteral("report"), QStringLiteral("reconciliation"), QStringLiteral("--from"), QStringLiteral("01.01.2020"),
                              QStringLiteral("--to"), QStringLiteral("31.12.2030"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--out"), out});
    EXPECT_NE(noOrg.exitCode, 0);
    EXPECT_TRUE(noOrg.err.contains(QStringLiteral("ПОЖАЛУЙСТА ВЫБЕРИТЕ КОНТРАГЕНТА"))) << noOrg.err.toStdString();
}

TEST(CliReport, UnwritableFileIsOneRussianLine)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    // Four extensions times two commands gives eight runs, each aimed at a file inside a folder
    // that does not exist.
    for (const char *name : {"x.pdf", "x.xlsx", "x.png", "x.csv"}) {
        const QString out = dir.file(QStringLiteral("no-such-folder/")) + QString::fromLatin1(name);
        for (const QStringList &args : {QStringList{QStringLiteral("report"), QStringLiteral("knp")},
                                        QStringList{QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"),
                                                    QStringLiteral("--doc"), QStringLiteral("invoice")}}) {
            const CliRun r = cli(args + QStringList{QStringLiteral("--dir"), dir.path(), QStringLiteral("--out"), out});
            EXPECT_NE(r.exitCode, 0) << name;
            // After trimming, stderr must be a single line, and it must start with the Russian
            // "could not write the file".
            const QStringList lines = r.err.trimmed().split(QLatin1Char('\n'));
            EXPECT_EQ(lines.size(), 1) << name << ": " << r.err.toStdString();
            EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ"))) << r.err.toStdString();
        }
    }
}

// A backup cut short, emptied or not a backup at all is refused by restore in Russian,
// with no engine prompt and no English, a non-zero exit and nothing left in the folder; a
// half database a killed restore left under the working name does not stand in the way.
TEST(CliBackup, DamagedBackupsAreRefusedAndLeaveNothing)
{
    TestDir books, copies;
    ASSERT_EQ(cli({QStringLiteral("create-db"), books.path(), QStringLiteral("--demo")}).exitCode, 0);
    const QString file = copies.file(QStringLiteral("good.fbk"));
    ASSERT_EQ(cli({QStringLiteral("backup"), QStringLiteral("--dir"), books.path(), QStringLiteral("--out"), file}).exitCode, 0);
    QFile good(file);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The good backup's bytes are the source of the damaged variants below.
    const QByteArray bytes = good.readAll();
    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"cut after its header", bytes.left(5000)},
        {"emptied", QByteArray()},
        {"not a backup", QByteArray("Это не резервная копия\n").repeated(200)},
    };
    // Each variant is written over the same damaged.fbk and restored into a fresh folder that must
    // stay without files afterwards.
    for (const auto &c : cases) {
        const QString damaged = copies.write(QStringLiteral("damaged.fbk"), c.content);
        TestDir target;
        const CliRun r = cli({QStringLiteral("restore"), damaged, QStringLiteral("--dir"), target.path()});
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ"))) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("ПОВРЕЖДЕНА"))) << c.what << ": " << r.err.toStdString();
        // These English words would come from the engine's own restore output, so none of them may
        // reach either stream.
        for (const char *english : {"Press return", "ERROR", "volume", "expected"})
            EXPECT_FALSE((r.out + r.err).contains(QLatin1String(english))) << c.what << ": " << english;
        EXPECT_FALSE(r.out.contains(QStringLiteral("ВОССТАНОВЛЕНА:"))) << c.what;
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty())
            << c.what << ": " << QDir(target.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    }
    // a half database under the working name, as a killed restore leaves it
    TestDir target;
    // A 4096-byte leftover under the temporary working name must not block the restore; afterwards
    // the folder holds only the database.
    target.write(QStringLiteral("KVORA1.5.GDB.restoring"), bytes.left(4096));
    const CliRun r = cli({QStringLiteral("restore"), file, QStringLiteral("--dir"), target.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("KVORA1.5.GDB")});
}

namespace {

// tallyvo-cli run by an ordinary account with a home folder of its own and nothing else of
// this account's environment (no runtime folder, no lock folder).
CliRun cliAs(const QString &user, const QString &home, const QStringList &args)
{
    QProcess p;
    // The environment starts empty, so only HOME, PATH and LANG reach the child, with nothing from
    // this account's runtime or lock settings.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    const passwd *pw = ::getpwnam(user.toLocal8Bit().constData());
    // setpriv switches the real and effective uid and gid and drops supplementary groups before
    // running the tool, which needs this process to be root; the child then runs with the
    // account's ids.
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(pw->pw_uid), QStringLiteral("--regid=%1").arg(pw->pw_gid),
                                                   QStringLiteral("--clear-groups"), cliPath()}
                                           + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A folder that belongs to the account.
QString folderOf(const QString &path, const QString &user)
{
    // The folder is created and handed to the account so that the account can write in it; the
    // chown result is not checked.
    QDir().mkpath(path);
    const passwd *pw = ::getpwnam(user.toLocal8Bit().constData());
    [[maybe_unused]] const int r = ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid);
    return path;
}

} // namespace

// Two accounts on one machine each work with a firm of their own at once, whoever owns the
// engine's shared lock folder; two processes of different accounts never open one file.
TEST(CliAccounts, AnOrdinaryAccountWorksBesideAnotherAndNeverSharesAFile)
{
    const QString user = QStringLiteral("nobody");
    // Acting as another account needs root, and the account must exist.
    if (::geteuid() != 0 || !::getpwnam("nobody"))
        GTEST_SKIP() << "needs the root account to act as another one";
    // the engine's shared default belongs to another account, as after a server's install
    QDir().mkpath(QStringLiteral("/tmp/firebird"));
    // Only owner and group get rights, so the other account cannot use this shared lock folder and
    // the tool has to fall back to one of its own.
    QFile::setPermissions(QStringLiteral("/tmp/firebird"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                               | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    TestDir base;
    // Temporary folders are made for the owner alone; read and execute for others let the other
    // account reach its home below this one.
    QFile::setPermissions(base.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther
                                           | QFileDevice::ReadOther);
    const QString home = folderOf(base.file(QStringLiteral("home")), user);
    const QString firm = folderOf(home + QStringLiteral("/firm"), user);

    // this account's own firm is open all the while
    TestDb mine(true);
    mine.dm().commitAndRefresh();
    ASSERT_GT(mine.dm().DSetDocs->recordCount(), 0);

    const CliRun made = cliAs(user, home, {QStringLiteral("create-db"), firm, QStringLiteral("--demo")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList report = {QStringLiteral("report"), QStringLiteral("counterparties"), QStringLiteral("--dir"), firm,
                                QStringLiteral("--out"), firm + QStringLiteral("/list.pdf")};
    const CliRun listed = cliAs(user, home, report);
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(QFileInfo(firm + QStringLiteral("/list.pdf")).size() > 0);
    // The other account's runs must have made a lock folder under that account's own cache folder.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.cache/tallyvo-firebird")).isDir()) << "the account's own lock folder";

    // the other account's file opened here: the account is told, and nothing is damaged
    {
        // While this process holds the other account's database open, the tool run by that account
        // must be refused with "already open" and with none of the system's English messages.
        DataModule other;
        other.connectTo(firm);
        const CliRun refused = cliAs(user, home, report);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("УЖЕ ОТКРЫТА"))) << refused.err.toStdString();
        for (const char *english : {"Permission denied", "operating system directive"})
            EXPECT_FALSE(refused.err.contains(QLatin1String(english))) << refused.err.toStdString();
    }
    // Once the DataModule above is destroyed, the same report runs again, and this account's own
    // firm is still readable.
    const CliRun again = cliAs(user, home, report);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_GT(mine.dm().DSetDocs->recordCount(), 0);
}

namespace {

// The firm's own account number; statement rows paid to any other account are skipped.
const QString FirmAccount = QStringLiteral("KZ12 3456 7890 1234 5678");

// A firm with three unpaid deals, closed for the command-line tool to open.
void paymentsFixture(TestDb &db)
{
    // Three unpaid deals with totals of 120 000, 30 000 and 7 000, all unarchived, each with
    // payment mark 1.
    db.exec(QStringLiteral("update REKVIZITY set IIK = '%1', BINIIN = '850101300123', NAMEORG = 'ИП Сейткали'").arg(FirmAccount));
    const char *deals[] = {
        "1, 'ТОО Ромашка', '111111111111', 12, '05.03.2026', 120000",
        "2, 'ИП Береке', '222222222222', 14, '11.03.2026', 30000",
        "3, 'ТОО Дала', '333333333333', 15, '12.03.2026', 7000",
    };
    for (const char *d : deals)
        db.exec(QStringLiteral("insert into DOCS (KOD, NAMEORG, BINIIN, NUMSCH, DATASCH, STREALIZSUM) values (%1)")
                    .arg(QString::fromUtf8(d)));
    db.exec(QStringLiteral("update DOCS set KODARCHIV = 0, TIPOPL = 1"));
    // The test's own connection is closed so the tool can open the database.
    db.dm().disconnectDatabase();
}

QByteArray statementText(const QString &rows)
{
    // The bank-exchange header, the given document sections and the end marker, with CRLF line
    // endings.
    return (QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n") + rows + QStringLiteral("КонецФайла\r\n")).toUtf8();
}

// One payment section; the payer's name is built from its BIN, and the receiver defaults to the
// firm's account.
QString paymentRow(const char *number, const char *date, const char *sum, const char *bin, const char *purpose,
                   const QString &to = FirmAccount)
{
    return QStringLiteral("СекцияДокумент=Платежное поручение\r\nНомер=%1\r\nДата=%2\r\nСумма=%3\r\n"
                          "ПлательщикНаименование=Плательщик %4\r\nПлательщикБИН_ИИН=%4\r\nПолучательИИК=%5\r\n"
                          "НазначениеПлатежа=%6\r\nКонецДокумента\r\n")
        .arg(QString::fromLatin1(number), QString::fromLatin1(date), QString::fromLatin1(sum), QString::fromLatin1(bin), to,
             QString::fromUtf8(purpose));
}

} // namespace

// A script sees every row and what became of it; --dry-run changes nothing, the same file
// twice counts nothing twice, a cut-off file applies nothing and stays as it was.
TEST(CliStatement, EveryRowIsToldAndAppliedOnce)
{
    TestDb db;
    paymentsFixture(db);
    const QString file = db.dir() + QStringLiteral("/vypiska.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The four rows cover each outcome. 100 000 names invoice 12 and goes to deal 1. 30 000
        // matches deal 2 by BIN and exact sum. 999 comes from a BIN without a deal. 500 is paid to
        // another account.
        f.write(statementText(paymentRow("45", "16.03.2026", "100000.00", "111111111111", "Оплата по счету №12 от 05.03.2026")
                              + paymentRow("46", "17.03.2026", "30000.00", "222222222222", "За услуги")
                              + paymentRow("47", "17.03.2026", "999.00", "444444444444", "Оплата")
                              + paymentRow("48", "18.03.2026", "500.00", "111111111111", "Возврат", QStringLiteral("KZ77"))));
    }
    const QStringList import = {QStringLiteral("import"), QStringLiteral("statement"), QStringLiteral("--from"), file,
                                QStringLiteral("--dir"), db.dir()};
    const auto payments = [&] { return TestDb::Reader(db.dir()).scalar(QStringLiteral("select count(*) from PAYMENTS")).toInt(); };

    const CliRun dry = cli(import + QStringList{QStringLiteral("--dry-run")});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // Amounts are grouped with non-breaking spaces, so these are turned into plain spaces before
    // comparing, as in 100 000,00.
    const QString out = QString(dry.out).replace(QChar(0x00A0), QLatin1Char(' '));
    for (const char *line : {"СТРОКА 3: 16.03.2026 № 45, 100 000,00, Плательщик 111111111111 (БИН/ИИН 111111111111) — "
                             "БУДЕТ ПРИМЕНЕН ПО НОМЕРУ СЧЕТА: Счет № 12 от 05.03.2026, ТОО Ромашка, ОСТАТОК 20 000,00",
                             "№ 46, 30 000,00, Плательщик 222222222222 (БИН/ИИН 222222222222) — БУДЕТ ПРИМЕНЕН ПО БИН/ИИН И СУММЕ",
                             "№ 47, 999,00, Плательщик 444444444444 (БИН/ИИН 444444444444) — НЕ ПРИМЕНЕН: СДЕЛКА НЕ НАЙДЕНА",
                             "№ 48, 500,00, Плательщик 111111111111 (БИН/ИИН 111111111111) — НЕ НА СЧЕТ ФИРМЫ, ПРОПУЩЕН",
                             "БУДЕТ ПРИМЕНЕНО: 2, БЕЗ СДЕЛКИ: 1, ПРОПУЩЕНО: 1"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line << "\n" << out.toStdString();
    // A dry run stores no payments.
    EXPECT_EQ(payments(), 0);

    const CliRun applied = cli(import);
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    // told after the commit, as stored
    EXPECT_TRUE(applied.out.contains(QStringLiteral("ЗАПИСАНО: 2, БЕЗ СДЕЛКИ: 1, ПРОПУЩЕНО: 1"))) << applied.out.toStdString();
    EXPECT_TRUE(applied.out.contains(QStringLiteral("— ЗАПИСАН ПО НОМЕРУ СЧЕТА: Счет № 12 от 05.03.2026"))) << applied.out.toStdString();
    EXPECT_FALSE(applied.out.contains(QStringLiteral("ПРИМЕНЕН ПО"))) << "nothing is told as applied before it is stored";
    EXPECT_EQ(payments(), 2);
    // Deal 2 received its full 30 000, and its payment mark goes from 1 to 3.
    EXPECT_EQ(TestDb::Reader(db.dir()).scalar(QStringLiteral("select TIPOPL from DOCS where KOD = 2")).toInt(), 3);

    const CliRun again = cli(import);
    EXPECT_EQ(again.exitCode, 0);
    // A second run of the same file records nothing. Payment 47 is again without a deal, and 48
    // plus the two already loaded make 3 skipped.
    EXPECT_TRUE(again.out.contains(QStringLiteral("ЗАПИСАНО: 0, БЕЗ СДЕЛКИ: 1, ПРОПУЩЕНО: 3"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("— ПРОПУЩЕН: УЖЕ ЗАГРУЖЕН"))) << again.out.toStdString();
    EXPECT_EQ(payments(), 2);

    // cut off in the middle of a payment: one message, nothing applied, the file as it was
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QString cut = db.dir() + QStringLiteral("/cut.txt");
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // The first half of the file breaks off inside a payment section.
    c.write(whole.left(whole.size() / 2));
    c.close();
    const CliRun broken = cli({QStringLiteral("import"), QStringLiteral("statement"), QStringLiteral("--from"), cut,
                               QStringLiteral("--dir"), db.dir()});
    // Exit 1 with the message naming cut.txt as cut off; no payment is added, and the cut file
    // keeps its bytes.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(QStringLiteral("ВЫПИСКА «cut.txt» НЕ ПРОЧИТАНА: ФАЙЛ ОБОРВАН"))) << broken.err.toStdString();
    EXPECT_EQ(payments(), 2);
    QFile again2(cut);
    ASSERT_TRUE(again2.open(QIODevice::ReadOnly));
    EXPECT_EQ(again2.readAll(), whole.left(whole.size() / 2));
}

TEST(CliStatement, DebtorsReportAndThePaymentOrderFile)
{
    TestDb db;
    paymentsFixture(db);
    const QString pdf = db.dir() + QStringLiteral("/dolg.pdf");
    // On a date after all three deals every deal is owed, so the total is 120 000 + 30 000 + 7 000
    // = 157 000; pdftotext extracts the PDF's text for the checks.
    const CliRun report = cli({QStringLiteral("report"), QStringLiteral("debtors"), QStringLiteral("--on"),
                               QStringLiteral("20.04.2026"), QStringLiteral("--dir"), db.dir(), QStringLiteral("--out"), pdf});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
    for (const char *words : {"Должники на 20.04.2026", "ИП Сейткали", "ИТОГО: ТОО Ромашка", "Счет № 15 от 12.03.2026",
                              "157 000,00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(words))) << words << "\n" << printed.toStdString();

    const QString before = db.dir() + QStringLiteral("/none.pdf");
    // On a date before any deal the report is still written, and it says there are no debtors.
    const CliRun early = cli({QStringLiteral("report"), QStringLiteral("debtors"), QStringLiteral("--on"),
                              QStringLiteral("01.01.2026"), QStringLiteral("--dir"), db.dir(), QStringLiteral("--out"), before});
    ASSERT_EQ(early.exitCode, 0) << early.err.toStdString();
    text.start(QStringLiteral("pdftotext"), {before, QStringLiteral("-")});
    text.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("НЕТ ДОЛЖНИКОВ")));

    // the payment order: a deal that lacks the beneficiary's account and КНП gets no file
    const QString order = db.dir() + QStringLiteral("/pp.txt");
    const QStringList exportOrder = {QStringLiteral("export"), QStringLiteral("payment-order"), QStringLiteral("--deal"),
                                     QStringLiteral("2"), QStringLiteral("--dir"), db.dir(), QStringLiteral("--out"), order};
    // Deal 2 has no receiver account, no sum and no payment code, so each is named in the errors,
    // the exit code is 1 and no file is written.
    const CliRun lacking = cli(exportOrder);
    EXPECT_EQ(lacking.exitCode, 1);
    for (const QString &says : {QStringLiteral("НЕ ЗАПОЛНЕН ИИК ПОЛУЧАТЕЛЯ"), QStringLiteral("НЕТ СУММЫ"), QStringLiteral("НЕ ЗАПОЛНЕН КНП")})
        EXPECT_TRUE(lacking.err.contains(says)) << lacking.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(order));
    {
        // A direct connection fills in deal 2's payment fields and the firm's details and adds one
        // line worth 2240, all committed in one transaction.
        fb::Connection c;
        c.attach(DataModule::databasePathFor(db.dir()), DatabaseUser, DatabasePassword);
        fb::Transaction tr(c);
        tr.start();
        fb::executeSql(tr, QStringLiteral("update DOCS set IIK = 'kz89 6010 1110 0007 7788', KNP = '710', NUMPLAT = 9, DATAPLAT = '19.04.2026', "
                                          "BINIIN = '990240004569', NAZNPLAT = 'Оплата' where KOD = 2"));
        fb::executeSql(tr, QStringLiteral("update REKVIZITY set IIK = 'KZ86601A861001725631', BINIIN = '180440012349'"));
        fb::executeSql(tr, QStringLiteral("insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, KOLVO, CENASHT, STREALIZ, TIP) "
                                          "values (1, 2, 1, 'Услуга', 1, 2240, 2240, 0)"));
        tr.commit();
    }
    const CliRun written = cli(exportOrder);
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    QFile f(order);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is written in Windows-1251 with CRLF, so the end marker is searched for in that
    // encoding.
    EXPECT_TRUE(bytes.contains(cp1251::encode(QStringLiteral("\r\nКонецФайла\r\n")))) << "Windows-1251 with CRLF";
    // Parsed back it holds one document, number 9 for 2240. The receiver account loses its spaces
    // and is upper-cased, so "kz89 6010 …" becomes KZ896010111000077788.
    const bank::File back = bank::parse(bytes, QStringLiteral("pp.txt"));
    ASSERT_EQ(back.documents.size(), 1u);
    EXPECT_EQ(back.documents[0].number, QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(back.documents[0].amount, 2240);
    EXPECT_EQ(back.documents[0].receiverAccount, QStringLiteral("KZ896010111000077788")) << "as the bank compares it";
    // the deal stays as it was: the order's print values are not kept
    EXPECT_EQ(TestDb::Reader(db.dir()).scalar(QStringLiteral("select STREALIZSUM from DOCS where KOD = 2")).toDouble(), 30000);
}

// A file that cannot be read or written is told in Russian with its own name: never the
// system's English ("Is a directory", "file to open is a directory", "Permission denied").
TEST(CliFiles, AFileThatCannotBeUsedIsToldInRussian)
{
    TestDir dir;
    ASSERT_EQ(cli({QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}).exitCode, 0);
    // A folder whose name looks like a text file, and a path inside a folder that does not exist.
    QDir(dir.path()).mkdir(QStringLiteral("папка.txt"));
    const QString folder = dir.file(QStringLiteral("папка.txt"));
    const QString nowhere = dir.file(QStringLiteral("нет такой папки/файл.txt"));
    struct Case {
        const char *what;
        QStringList args;
        const char *says;
        QString names;
    } cases[] = {
        {"a statement that is a folder", {QStringLiteral("import"), QStringLiteral("statement"), QStringLiteral("--from"), folder},
         "ЭТО ПАПКА, А НЕ ФАЙЛ", folder},
        {"a statement that is not there", {QStringLiteral("import"), QStringLiteral("statement"), QStringLiteral("--from"), nowhere},
         "НЕ УДАЛОСЬ ПРОЧИТАТЬ ФАЙЛ", nowhere},
        {"a payment order into a folder that is not there",
         {QStringLiteral("export"), QStringLiteral("payment-order"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--out"),
          nowhere},
         "ПАПКИ", dir.file(QStringLiteral("нет такой папки"))},
    };
    // Each message must carry its Russian wording and the name concerned; for the export that is
    // the missing folder, not the file.
    for (const auto &c : cases) {
        const CliRun r = cli(c.args + QStringList{QStringLiteral("--dir"), dir.path()});
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.names)) << c.what << ": " << r.err.toStdString();
        // A lower-case Latin word of four or more letters followed by another word is taken as a
        // sign of English text in the message.
        EXPECT_FALSE(r.err.contains(QRegularExpression(QStringLiteral("[a-z]{4,} [a-z]{2,}")))) << c.what << ": English in "
                                                                                               << r.err.toStdString();
    }
}

// The nightly backup on a server as the package gives it: its units are what systemd
// takes (the command's path is the one of this build).
TEST(ServerSetup, TheNightlyBackupUnitsAreValid)
{
    // Without systemd-analyze there is nothing to verify the units with.
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    TestDir dir;
    for (const char *unit : {"tallyvo-backup.service", "tallyvo-backup.timer"}) {
        QFile in(QStringLiteral(TALLYVO_SOURCE_DIR "/packaging/") + QString::fromLatin1(unit));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << unit;
        QByteArray text = in.readAll();
        // The installed command path is replaced with the built tool's canonical path, so the
        // service names a file that exists on this machine.
        text.replace("/usr/bin/tallyvo-cli", QFile::encodeName(QFileInfo(cliPath()).canonicalFilePath()));
        dir.write(QString::fromLatin1(unit), text);
    }
    QProcess verify;
    verify.start(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), QStringLiteral("--man=no"),
                                                      dir.file(QStringLiteral("tallyvo-backup.service")),
                                                      dir.file(QStringLiteral("tallyvo-backup.timer"))});
    // --man=no keeps verify from checking man pages; a non-zero exit fails the test with verify's
    // messages.
    ASSERT_TRUE(verify.waitForFinished(60000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
}

// The first start of a firm of 100,000 deals made before the overview's copy of them makes
// the copy: kill -9 at the moment it is made, and the next start leaves the copy whole and
// in step with the deals, so that the overview never reads an empty or half copy for good.
TEST(CliStart, AStartKilledWhileTheOverviewsCopyIsMadeLeavesItWholeAtTheNext)
{
    TestDir dir;
    createDatabase(dir.path(), false);
    // 100 000 deals with codes 1 to 100 000; the date moves by one day every 300 deals, and the
    // sum is I*10+0.5. Dropping the trigger and DOCSUMS makes the database look as it did before
    // the overview's copy existed.
    execIn(dir.path(), {QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
                                       "INSERT INTO DOCS (KOD, KODARCHIV, NAMEORG, DATASCH, STREALIZSUM, TIPOPL) VALUES "
                                       "(:I + 1, 0, 'ТОО Фирма ' || :I, CAST('01.01.2020' AS TIMESTAMP) + :I / 300, :I * 10 + 0.5, 0); "
                                       "I = I + 1; END END"),
                        QStringLiteral("DROP TRIGGER DOCS_DOCSUMS"), QStringLiteral("DROP TABLE DOCSUMS")});
    const QString out = dir.file(QStringLiteral("overview.pdf"));
    const QStringList start = {QStringLiteral("report"), QStringLiteral("overview"), QStringLiteral("--year"), QStringLiteral("2020"),
                               QStringLiteral("--dir"), dir.path(), QStringLiteral("--out"), out};
    // killed a little later each time, until a kill lands while the copy is made: the
    // trigger is there and the copy holds fewer deals than DOCS
    bool caught = false;
    // The kill comes 10 ms later on each try, from 50 ms up to 20 s. A run that finishes before
    // its kill ends the search without a catch.
    for (int ms = 50; ms <= 20000 && !caught; ms += 10) {
        QProcess p;
        p.start(cliPath(), start);
        ASSERT_TRUE(p.waitForStarted());
        if (p.waitForFinished(ms))
            break; // the start ran through before this kill
        p.kill(); // SIGKILL
        p.waitForFinished();
        TestDb::Reader r(dir.path());
        // A kill landed mid-copy when the trigger already exists but DOCSUMS holds fewer than 100
        // 000 rows.
        caught = r.scalar(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'DOCS_DOCSUMS'")).toInt() == 1
                 && r.scalar(QStringLiteral("select count(*) from DOCSUMS")).toInt() < 100000;
    }
    EXPECT_TRUE(caught) << "no kill landed while the copy was made";
    // An unkilled start must then make the copy whole.
    const CliRun last = cli(start);
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    TestDb::Reader r(dir.path());
    // Count, highest code and sum joined into one string; for these deals DOCS gives
    // 100000|100000|49999550000, and DOCSUMS must give the same.
    const QString figures = QStringLiteral("select count(*) || '|' || max(KOD) || '|' || sum(STREALIZSUM) from %1");
    EXPECT_EQ(r.scalar(figures.arg(QStringLiteral("DOCSUMS"))).toString(), r.scalar(figures.arg(QStringLiteral("DOCS"))).toString());
    EXPECT_EQ(r.scalar(QStringLiteral("select count(*) from DOCSUMS")).toInt(), 100000);
}
