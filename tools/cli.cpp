// tallyvo-cli: the program's work without a window, for set-up, scripts and checks.

#include "data/AmountInWords.h"
#include "data/Backup.h"
#include "data/OpenFailure.h"
#include "data/PictureArchive.h"
#include "data/Pictures.h"
#include "data/Computations.h"
#include "data/CreateDatabase.h"
#include "data/Debtors.h"
#include "data/Esf.h"
#include "data/FirmList.h"
#include "data/Format.h"
#include "data/Payments.h"
#include "data/Schema.h"
#include "data/DataModule.h"
#include "data/Import.h"
#include "documents/DebtorsReport.h"
#include "overview/OverviewReport.h"
#include "documents/PaymentOrderFile.h"
#include "documents/PrintStep.h"
#include "report/Manual.h"
#include "report/Export.h"
#include "report/ReportData.h"
#include "report/Template.h"
#include "stock/Balance.h"
#include "stock/Reconciliation.h"
#include "stock/StockCard.h"
#include "tools/ServerCommand.h"
#include "data/fb/fb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

void printErr(const QString &text)
{
    // printErr writes to stderr; stdout is kept for results such as written paths, amounts and
    // report lines.
    QTextStream(stderr) << text << Qt::endl;
}

QString usageText()
{
    // The same text serves --help (on stdout, exit 0) and usage() (on stderr, exit 2).
    return QStringLiteral(
        "Использование:\n"
        "  tallyvo-cli create-db [КАТАЛОГ] [--demo]   создать базу данных KVORA1.5.GDB\n"
        "      (и копия руководства пользователя README.PDF рядом с ней)\n"
        "  tallyvo-cli words СУММА                    сумма прописью (точка или запятая)\n"
        "  tallyvo-cli print [--dir КАТАЛОГ] --deal KOD --doc ДОКУМЕНТ [--stamp] [--portrait] --out ФАЙЛ\n"
        "      ДОКУМЕНТ: invoice, invoice-facture, act, waybill, cash-order, attorney, payment-order,\n"
        "      contract, proposal. Формат по расширению ФАЙЛА: pdf, png, jpg, bmp, tiff, html, txt, csv,\n"
        "      xlsx; рисунки многостраничного документа пишутся в ФАЙЛ-1, ФАЙЛ-2 ...\n"
        "      База данных остается в точности такой, какой была.\n"
        "  tallyvo-cli backup [--dir КАТАЛОГ] [--out ФАЙЛ]\n"
        "      проверенная резервная копия базы данных и архив рисунков рядом (без --out: в папку\n"
        "      backup рядом с базой, где хранятся 10 последних копий и последняя копия каждого из\n"
        "      30 дней и 12 месяцев).\n"
        "  tallyvo-cli restore ФАЙЛ --dir НОВЫЙ_КАТАЛОГ\n"
        "      рабочая база данных и ее рисунки из резервной копии; существующая база не заменяется.\n"
        "  tallyvo-cli restore ФАЙЛ --dir КАТАЛОГ --replace\n"
        "      фирма в КАТАЛОГЕ заменяется копией; прежнее состояние сохраняется в резервную копию,\n"
        "      прежние база и рисунки остаются в папке backup. Программа в это время не должна работать.\n"
        "  tallyvo-cli import counterparties|goods --from ФАЙЛ [--old] [--dir КАТАЛОГ]\n"
        "      добавить контрагентов или товары из другой базы данных (--old: файл версии 1.2);\n"
        "      выбранный файл не меняется, добавляются все его записи или ни одной.\n"
        "  tallyvo-cli import statement --from ФАЙЛ [--dir КАТАЛОГ] [--dry-run]\n"
        "      выписка банка (формат обмена с клиент-банком): платежи на счета фирмы, найденные по номеру\n"
        "      счета или по БИН/ИИН и остатку, записываются к сделкам; печатается каждая строка выписки.\n"
        "      --dry-run: только показать, ничего не записывая. Повторная выписка платеж не удваивает.\n"
        "  tallyvo-cli export payment-order --deal KOD [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      платежное поручение сделки файлом для клиент-банка (Windows-1251).\n"
        "  tallyvo-cli export esf --deal KOD | --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ [--skip-bad] [--again] [--dir КАТАЛОГ]\n"
        "      --out ФАЙЛ.xml\n"
        "      счета-фактуры сделки (или всех сделок периода) файлом для загрузки в ИС ЭСФ; выгруженные\n"
        "      сделки отмечаются. С ошибкой в любой сделке файл не пишется (--skip-bad: пишутся остальные);\n"
        "      уже выгруженные пропускаются (--again: выгружаются снова).\n"
        "  tallyvo-cli report overview [--year ГГГГ] [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      сводка года (по умолчанию текущего) на одной странице: продажи, доходы и расходы,\n"
        "      должники по срокам, крупнейшие покупатели; pdf или png.\n"
        "  tallyvo-cli report debtors [--on ДД.ММ.ГГГГ] [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      должники на дату (по умолчанию сегодня): неоплаченные остатки по контрагентам и срокам.\n"
        "  tallyvo-cli report СПИСОК [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      СПИСОК: counterparties (контрагенты), knp (коды назначения платежей), goods (товары и услуги).\n"
        "  tallyvo-cli report stock-card --item KOD [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      карточка складского учета товара с кодом KOD.\n"
        "  tallyvo-cli report income|expenses|balance [--from ДД.ММ.ГГГГ] [--to ДД.ММ.ГГГГ] [--org ТЕКСТ]\n"
        "      [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      доходы, расходы или оба списка с балансом; ТЕКСТ ищется в плательщике и поставщике.\n"
        "  tallyvo-cli report reconciliation --org НАИМЕНОВАНИЕ --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ [--dir КАТАЛОГ] --out ФАЙЛ\n"
        "      акт сверки с контрагентом за период.\n"
        "  tallyvo-cli server init | add-user ИМЯ | remove-user ИМЯ [--database СЕРВЕР:/ПУТЬ]\n"
        "      администратору сервера Firebird (с паролем SYSDBA, который программа не хранит): init\n"
        "      приводит базу на сервере к виду этой версии и дает роли программы нужные права (после\n"
        "      каждого обновления программы); add-user заводит пользователю учетную запись и открывает\n"
        "      ему базу; remove-user удаляет учетную запись. База на сервере для всех команд — в\n"
        "      TALLYVO_DATABASE, пользователь и пароль — в ISC_USER и ISC_PASSWORD или спрашиваются.\n"
        "  tallyvo-cli firms\n"
        "      фирмы из списка окна «ФИРМЫ» (последняя открытая первой): наименование, БИН/ИИН, папка,\n"
        "      база, когда открыта, и почему недоступна, если недоступна. Все команды работают с --dir.\n"
        "  tallyvo-cli manual --from ТЕКСТ.md --out README.PDF\n"
        "      руководство пользователя в PDF из текста с рисунками (рисунки ищутся рядом с текстом).\n"
        "  tallyvo-cli --help | --version\n");
}

int usage()
{
    // Exit code 2 is used throughout for a command line that cannot be run, while 1 marks work
    // that was tried and failed.
    printErr(usageText());
    return 2;
}

int createDb(const QStringList &args)
{
    QString dir;
    bool demo = false;
    // --demo and at most one directory are accepted, in any order; any other flag, or a second
    // directory, ends in usage.
    for (const QString &a : args) {
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else if (dir.isEmpty())
            dir = a;
        else
            return usage();
    }
    if (dir.isEmpty())
        dir = QDir::currentPath();
    // The directory is made absolute once, so the printed database path and the manual's copy both
    // name the same place whatever the current directory.
    dir = QDir(dir).absolutePath();
    try {
        createDatabase(dir, demo);
    } catch (const fb::Error &e) {
        printErr(e.message());
        return 1;
    }
    // The new database's path is printed before the manual is copied, so a caller sees it even
    // when the command then exits with 1 over the manual.
    QTextStream(stdout) << QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("KVORA1.5.GDB"))) << Qt::endl;
    // the firm is made; the manual beside it is told when it could not be put there
    const QString manualProblem = manual::copyInto(dir);
    // The database stays in place; exit code 1 here reports only that the manual could not be put
    // beside it.
    if (!manualProblem.isEmpty()) {
        printErr(QStringLiteral("ЗАМЕЧАНИЕ: ") + manualProblem);
        return 1;
    }
    return 0;
}

int manualCommand(const QStringList &args)
{
    QString from, out;
    // Both --from and --out need a value after them; a flag without a value, or any other word,
    // ends in usage.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--from") && i + 1 < args.size())
            from = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else
            return usage();
    }
    if (from.isEmpty() || out.isEmpty())
        return usage();
    try {
        // Errors from manual::build arrive as std::exception and become one line on stderr with
        // exit code 1; the tests expect no output file when a picture is missing.
        const manual::Built built = manual::build(from, out);
        // Prints the output path with the counts of sections and pictures found.
        QTextStream(stdout) << QStringLiteral("%1: разделов %2, рисунков %3")
                                   .arg(QDir::toNativeSeparators(out))
                                   .arg(built.sections.size())
                                   .arg(built.pictures)
                            << Qt::endl;
    } catch (const std::exception &e) {
        printErr(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

int words(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QString text = args[0].trimmed();
    // A comma counts as the decimal separator: "1234,56" becomes "1234.56" before it is checked.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Matches an optional sign and then either digits with an optional point and fraction, or a
    // point and digits: "12", "12.", "12.5" and ".5" pass, while "1e3" and "1.2.3" do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) {
        printErr(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ СУММОЙ: ОЖИДАЕТСЯ ЧИСЛО, НАПРИМЕР 1234,56.").arg(args[0]));
        return 1;
    }
    const double value = text.toDouble();
    // A minus sign passes the pattern and is refused here; "-0" gives -0.0, which is not below
    // zero, so it is written out as zero.
    if (value < 0) {
        printErr(QStringLiteral("СУММУ НЕВОЗМОЖНО ЗАПИСАТЬ ПРОПИСЬЮ: ОНА ОТРИЦАТЕЛЬНАЯ (%1).").arg(args[0]));
        return 1;
    }
    try {
        // A failure of AmountInWords becomes its own message on stderr and exit code 1.
        QTextStream(stdout) << AmountInWords(value) << Qt::endl;
    } catch (const AmountWordsError &e) {
        printErr(e.message());
        return 1;
    }
    return 0;
}

// The export format the --out file asks for: 0, or the exit code after saying what is wrong.
int outputFormat(const QString &out, report::ExportFormat *format)
{
    // Callers write `if (const int rc = outputFormat(...)) return rc;`, so 0 means go on and
    // anything else is already the exit code.
    if (out.isEmpty())
        return usage();
    // The format is chosen from the file's extension by report::formatForFile; an extension it
    // does not know gives exit code 2.
    if (report::formatForFile(out, format))
        return 0;
    printErr(QStringLiteral("НЕИЗВЕСТНЫЙ ФОРМАТ ФАЙЛА «%1»: ОЖИДАЕТСЯ pdf, png, jpg, bmp, tiff, html, txt, csv ИЛИ xlsx.").arg(out));
    return 2;
}

// Writes a prepared report and names the files written.
int writeReport(const report::PreparedReport &r, report::ExportFormat format, const QString &out)
{
    // exportReport gives back every file it wrote; per the usage text, a document of several pages
    // written as pictures gives FILE-1, FILE-2 and so on, each printed on its own line.
    for (const QString &f : report::exportReport(r, format, out))
        QTextStream(stdout) << f << Qt::endl;
    return 0;
}

// The database of a directory, or the one on a server named by TALLYVO_DATABASE.
QString databaseOf(const QString &dir, QString *problem = nullptr)
{
    // When TALLYVO_DATABASE is set, it names the database instead of the directory's file; the
    // directory is still passed to connectTo by onDatabase.
    const QString server = qEnvironmentVariable("TALLYVO_DATABASE");
    if (server.isEmpty())
        return DataModule::databasePathFor(QDir(dir).absolutePath());
    // A non-empty result from signInForCommand means the caller must stop before connecting; it is
    // handed back through `problem`.
    const QString refused = signInForCommand(server);
    if (problem)
        *problem = refused;
    return server;
}

// Runs work on the database of a directory (or the server's one named by TALLYVO_DATABASE)
// and leaves it exactly as it was found; every failure is one Russian message. work
// returns the exit code.
int onDatabase(const QString &dir, const std::function<int(DataModule &)> &work, bool keep = false)
{
    DataModule dm;
    QString signIn;
    // The sign-in is done before connecting, so a missing server account is told as its own
    // message and not as a failure to open.
    const QString database = databaseOf(dir, &signIn);
    if (!signIn.isEmpty()) {
        printErr(signIn);
        return 1;
    }
    try {
        // A failure to open is told with the database's native path and openFailureReason's
        // explanation of the server's message.
        dm.connectTo(QDir(dir).absolutePath(), database);
    } catch (const fb::Error &e) {
        printErr(QStringLiteral("НЕ УДАЛОСЬ ОТКРЫТЬ БАЗУ ДАННЫХ %1.\n%2").arg(QDir::toNativeSeparators(database),
                                                                              openFailureReason(database, e.message())));
        return 1;
    }
    int rc = 0;
    // Each kind of exception from work becomes one message on stderr and rc 1, so no exception
    // leaves onDatabase except from connectTo's own catch.
    try {
        rc = work(dm);
    } catch (const computations::PrintError &e) {
        printErr(e.message());
        rc = 1;
    } catch (const fb::Error &e) {
        printErr(e.message());
        rc = 1;
    } catch (const std::exception &e) {
        printErr(QString::fromStdString(e.what()));
        rc = 1;
    }
    // All datasets are closed before the transaction ends.
    for (Dataset *d : dm.datasets())
        d->close();
    try {
        // Only a command run with keep that returned 0 commits; every other run rolls back, so
        // read-only commands and failed ones leave the database as it was found. A failure of the
        // commit or rollback itself turns even a successful run into rc 1.
        if (keep && rc == 0)
            dm.transaction().commit();
        else
            dm.transaction().rollback();
    } catch (const fb::Error &e) {
        printErr(e.message());
        rc = 1;
    }
    return rc;
}

// A command that reads what a later version added (the payments, the item rates) first gives
// a file the program has not opened since it came the tables and columns of this version.
int onCurrentDatabase(const QString &dir, const std::function<int(DataModule &)> &work, bool keep = false)
{
    return onDatabase(
        dir,
        [&](DataModule &dm) {
            // The missing tables and columns are made in the same transaction as the work, so with
            // keep false they are rolled back too and the file on disk is left unchanged.
            schema::createMissing(dm.transaction());
            return work(dm);
        },
        keep);
}

// A checked backup of the database and its pictures: to --out, or into backup/ beside it.
int backupCommand(const QStringList &args)
{
    // The directory defaults to the current one; --out is optional.
    QString dir = QDir::currentPath(), out;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else
            return usage();
    }
    QString signIn;
    const QString database = databaseOf(dir, &signIn);
    if (!signIn.isEmpty()) {
        printErr(signIn);
        return 1;
    }
    // A name with a colon, as in SERVER:/PATH, is not looked for on disk; a local database file
    // that is missing is told before any backup is tried.
    if (!database.contains(QLatin1Char(':')) && !QFileInfo::exists(database)) {
        printErr(QStringLiteral("В ПАПКЕ %1 НЕТ БАЗЫ ДАННЫХ %2.").arg(QDir::toNativeSeparators(dir), DatabaseFileName));
        return 1;
    }
    QString second;
    try {
        if (out.isEmpty()) {
            // Without --out, backup::automatic chooses the file in the backup folder and returns
            // its path; it may leave a message in `second`, which is told after the success line.
            out = backup::automatic(QDir(dir).absolutePath(), database, QDateTime::currentDateTime(), {}, &second);
        } else {
            // With --out, the directory's pictures folder is passed so that the pictures' archive
            // is written beside the given file.
            backup::make(database, QFileInfo(out).absoluteFilePath(), {}, pictures::folder(QDir(dir).absolutePath()));
        }
    } catch (const backup::Error &e) {
        printErr(e.message());
        return 1;
    }
    // The archive's name is derived from the copy's path, and it is named in the success line only
    // when that file exists.
    const QString archive = picturearchive::nameFor(QFileInfo(out).absoluteFilePath());
    QTextStream(stdout) << QStringLiteral("РЕЗЕРВНАЯ КОПИЯ СДЕЛАНА И ПРОВЕРЕНА: %1").arg(QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()))
                        << (QFileInfo::exists(archive) ? QStringLiteral(", РИСУНКИ: %1").arg(QDir::toNativeSeparators(archive)) : QString())
                        << Qt::endl;
    // the second copy was asked for: its failure is the command's
    if (!second.isEmpty()) {
        printErr(second);
        return 1;
    }
    return 0;
}

// A working database made from a backup, never over an existing one.
int restoreCommand(const QStringList &args)
{
    QString file, dir;
    bool replace = false;
    // One word that is not a flag is the backup file; --dir needs a value, and --replace needs
    // none.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--replace"))
            replace = true;
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            return usage();
    }
    if (file.isEmpty() || dir.isEmpty())
        return usage();
    // With --replace, the order is: stage the copy beside the firm, back up the firm as it is,
    // then swap. If the backup of the current state fails, the staged copy is dropped and the
    // error thrown again, so the firm is not changed.
    if (replace) {
        // as "ВМЕСТО ТЕКУЩЕЙ": the copy restored beside the firm, a copy of the firm as it is,
        // then the files change places
        const QString working = QDir(dir).absolutePath();
        try {
            QString note;
            // stageReplacement may leave a note, which is printed as a remark and does not stop
            // the replacement.
            backup::stageReplacement(QFileInfo(file).absoluteFilePath(), working, {}, &note);
            if (!note.isEmpty())
                printErr(QStringLiteral("ЗАМЕЧАНИЕ: ") + note);
            try {
                // The copy of the current state goes through backup::automatic into the firm's own
                // backup rotation, and its path is printed.
                const QString made = backup::automatic(working, DataModule::databasePathFor(working), QDateTime::currentDateTime());
                QTextStream(stdout) << QStringLiteral("КОПИЯ ТЕКУЩЕГО СОСТОЯНИЯ: %1").arg(QDir::toNativeSeparators(made)) << Qt::endl;
            } catch (const backup::Error &) {
                backup::dropStagedReplacement(working);
                throw;
            }
            // finishReplacement does the swap and returns the text that reports it, printed on
            // stdout.
            QTextStream(stdout) << backup::finishReplacement(working) << Qt::endl;
        } catch (const backup::Error &e) {
            printErr(QStringLiteral("ФИРМА НЕ ЗАМЕНЕНА, НИЧЕГО НЕ ИЗМЕНЕНО. ") + e.message());
            return 1;
        }
        return 0;
    }
    QStringList missing;
    QString note;
    try {
        // backup::restore returns the pictures it could not restore; they are told on stderr, and
        // the restore still counts as done, with exit code 0.
        missing = backup::restore(QFileInfo(file).absoluteFilePath(), QDir(dir).absolutePath(), {}, &note);
    } catch (const backup::Error &e) {
        printErr(e.message());
        return 1;
    }
    if (!note.isEmpty())
        printErr(QStringLiteral("ЗАМЕЧАНИЕ: ") + note);
    if (!missing.isEmpty())
        printErr(QStringLiteral("РИСУНКИ, КОТОРЫХ НЕТ В КОПИИ И КОТОРЫЕ НЕ ВОССТАНОВЛЕНЫ (ДОКУМЕНТЫ НАПЕЧАТАЮТСЯ БЕЗ НИХ): %1")
                     .arg(missing.join(QStringLiteral(", "))));
    // The restored database's path is derived from --dir with DataModule::databasePathFor, the
    // same rule that commands use to find it.
    QTextStream(stdout) << QStringLiteral("БАЗА ДАННЫХ ВОССТАНОВЛЕНА: %1").arg(QDir::toNativeSeparators(DataModule::databasePathFor(QDir(dir).absolutePath())))
                        << Qt::endl;
    return 0;
}

// The deal of a key as the register's current record, with the firm and the deal's lines;
// false, after saying so, when there is no such deal.
bool openDeal(DataModule &dm, int deal)
{
    // The firm's requisites are opened together with the deal, since documents are printed from
    // both.
    dm.DSetRekvizity->open();
    // `deal` is an int, so the SQL text holds only its digits.
    dm.DSetDocs->replaceSql(QStringLiteral("Select * from DOCS where KOD=%1").arg(deal));
    // When no DOCS row has this KOD the message is printed here, and the callers return 1.
    if (dm.DSetDocs->isEmpty()) {
        printErr(QStringLiteral("СДЕЛКА С КОДОМ %1 НЕ НАЙДЕНА.").arg(deal));
        return false;
    }
    // The deal's lines are opened only after the deal is found, for the current record of
    // DSetDocs.
    dm.DSetDetail->open();
    return true;
}

// A bank statement: every row printed with what became of it; the payments found by an
// invoice number or by БИН/ИИН and rest are stored (not with --dry-run).
int importStatement(const QStringList &args)
{
    QString dir = QDir::currentPath(), from;
    bool dryRun = false;
    // The options start at 1 because args[0] is the word "statement".
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--from") && i + 1 < args.size())
            from = args[++i];
        else if (args[i] == QLatin1String("--dry-run"))
            dryRun = true;
        else
            return usage();
    }
    if (from.isEmpty())
        return usage();
    // The bank file is read before the database is opened, so a file that cannot be read fails
    // without touching the database.
    bank::File file;
    try {
        file = bank::read(from);
    } catch (const Failure &e) {
        printErr(e.message());
        return 1;
    }
    // keep is false: a dry run leaves nothing behind, while a real run commits on its own inside
    // the work below.
    return onCurrentDatabase(
        dir,
        [&](DataModule &dm) {
            payments::Statement st(dm.transaction(), file);
            QTextStream out(stdout);
            // what is told of a row is what was stored, after the commit: a kill before it
            // stores nothing and has told nothing as stored
            if (!dryRun) {
                try {
                    // applyTold stores the payments and marks what was stored; only after the
                    // commit is any row reported as stored.
                    st.applyTold();
                    dm.transaction().commit();
                } catch (const fb::Error &e) {
                    // Only a full disk is turned into the advice message with exit 1; every other
                    // fb::Error goes on to onDatabase's handlers.
                    if (!e.isDiskFull())
                        throw;
                    printErr(QStringLiteral("ПЛАТЕЖИ НЕ ЗАПИСАНЫ, НИЧЕГО НЕ ИЗМЕНЕНО: ") + DiskFullAdvice + QLatin1Char('.'));
                    return 1;
                }
            }
            int applied = 0, unmatched = 0, skipped = 0;
            // Each row falls into exactly one count. Applied: it applies, and either this is a dry
            // run or it was stored. Skipped: it applies but was not stored, because another user
            // stored it. Unmatched: an incoming payment not seen before. Skipped again: every
            // other case, with the reason from howText or "already loaded".
            for (const payments::Row &r : st.rows) {
                const bank::Document &d = r.doc;
                QString what;
                if (r.applies() && (dryRun || r.stored)) {
                    what = QStringLiteral("%1 %2: %3, %4")
                               .arg(dryRun ? QStringLiteral("БУДЕТ ПРИМЕНЕН") : QStringLiteral("ЗАПИСАН"), payments::howText(r),
                                    bank::printable(st.dealsOf(r)), st.restText(r));
                    ++applied;
                } else if (r.applies()) {
                    what = QStringLiteral("ПРОПУЩЕН: ЗАПИСАН ДРУГИМ ПОЛЬЗОВАТЕЛЕМ");
                    ++skipped;
                } else if (r.side == payments::Side::Incoming && r.how != payments::How::Seen) {
                    what = QStringLiteral("НЕ ПРИМЕНЕН: СДЕЛКА НЕ НАЙДЕНА");
                    ++unmatched;
                } else {
                    what = r.how == payments::How::Seen ? QStringLiteral("ПРОПУЩЕН: УЖЕ ЗАГРУЖЕН") : payments::howText(r);
                    ++skipped;
                }
                // One line per statement row: the row's line number, date, number, amount, payer
                // and БИН/ИИН, then what became of it.
                out << QStringLiteral("СТРОКА %1: %2 № %3, %4, %5 (БИН/ИИН %6) — %7")
                           .arg(d.line)
                           .arg(d.date.toString(QStringLiteral("dd.MM.yyyy")), bank::printable(d.number), fmt::money(d.amount),
                                bank::printable(d.payerName), bank::printable(d.payerBin), what)
                    << Qt::endl;
            }
            // The totals' wording follows --dry-run, like the rows' wording.
            out << QStringLiteral("%1: %2, БЕЗ СДЕЛКИ: %3, ПРОПУЩЕНО: %4")
                       .arg(dryRun ? QStringLiteral("БУДЕТ ПРИМЕНЕНО") : QStringLiteral("ЗАПИСАНО"))
                       .arg(applied)
                       .arg(unmatched)
                       .arg(skipped)
                << Qt::endl;
            return 0;
        },
        false);
}

// The deal's payment order as a file for the bank.
// "ЭСФ (XML)…": the invoice-facture of a deal, or of every deal of a period, as a file the
// electronic invoices' system imports; the deals written are marked exported.
int exportEsf(const QStringList &args)
{
    QString dir = QDir::currentPath(), out, from, to;
    qint64 deal = -1;
    bool skipBad = false, again = false;
    // The options start at 1 because args[0] is "esf".
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--dir") && hasValue)
            dir = args[++i];
        else if (a == QLatin1String("--out") && hasValue)
            out = args[++i];
        else if (a == QLatin1String("--from") && hasValue)
            from = args[++i];
        else if (a == QLatin1String("--to") && hasValue)
            to = args[++i];
        else if (a == QLatin1String("--skip-bad"))
            skipBad = true;
        else if (a == QLatin1String("--again"))
            again = true;
        else if (a == QLatin1String("--deal") && hasValue) {
            bool ok = false;
            // -1 stands for "no --deal"; a negative code such as "--deal -5" parses, stays below
            // zero and ends in usage unless a period is given.
            deal = args[++i].toLongLong(&ok);
            if (!ok) {
                printErr(QStringLiteral("КОД СДЕЛКИ ДОЛЖЕН БЫТЬ ЦЕЛЫМ ЧИСЛОМ."));
                return 2;
            }
        } else
            return usage();
    }
    const bool period = !from.isEmpty() || !to.isEmpty();
    // Exactly one of --deal or a period must be given: (deal < 0) == !period holds when both are
    // missing or both are given. For example, --deal 7 with --from gives false == false, which
    // ends in usage. A period needs both of its ends.
    if (out.isEmpty() || (deal < 0) == !period || (period && (from.isEmpty() || to.isEmpty())))
        return usage();
    const QDate d1 = QDate::fromString(from, QStringLiteral("dd.MM.yyyy")), d2 = QDate::fromString(to, QStringLiteral("dd.MM.yyyy"));
    // The same day for --from and --to is allowed; only a --to earlier than --from is refused.
    if (period && (!d1.isValid() || !d2.isValid() || d2 < d1)) {
        printErr(QStringLiteral("ПЕРИОД ЗАДАЕТСЯ ДАТАМИ ДД.ММ.ГГГГ, И --to НЕ РАНЬШЕ --from."));
        return 2;
    }
    return onCurrentDatabase(
        dir,
        [&](DataModule &dm) {
            // A period takes its deals from esf::dealsOfPeriod; otherwise the one deal given is
            // used.
            QList<qint64> deals = period ? esf::dealsOfPeriod(dm.transaction(), d1, d2) : QList<qint64>{deal};
            // a second export makes a second draft in the portal: only when asked for
            if (!again) {
                // Deals exported before are taken out and listed; if nothing is left and some were
                // skipped, the command exits with 1 without writing a file.
                QStringList before;
                for (const esf::Exported &e : esf::exportedBefore(dm.transaction(), deals)) {
                    deals.removeAll(e.deal);
                    before << QStringLiteral("СЧЕТ-ФАКТУРА %1 (СДЕЛКА КОД %2) УЖЕ ВЫГРУЖЕНА %3")
                                  .arg(e.invoice).arg(e.deal).arg(e.on.toString(QStringLiteral("dd.MM.yyyy")));
                }
                if (!before.isEmpty())
                    printErr(QStringLiteral("ПРОПУЩЕНЫ (ВЫГРУЗИТЬ ЕЩЕ РАЗ: --again):\n— ") + before.join(QStringLiteral("\n— ")));
                if (deals.isEmpty() && !before.isEmpty())
                    return 1;
            }
            // An empty o.file means no file was written; the problems then explain why, or
            // otherwise name the deals left out under --skip-bad.
            const esf::Outcome o = esf::exportDeals(dm.transaction(), deals, QFileInfo(out).absoluteFilePath(), skipBad);
            if (!o.problems.isEmpty())
                printErr((o.file.isEmpty() ? QStringLiteral("ФАЙЛ НЕ ЗАПИСАН:\n— ") : QStringLiteral("НЕ ВЫГРУЖЕНЫ:\n— "))
                         + o.problems.join(QStringLiteral("\n— ")));
            if (o.file.isEmpty())
                return 1;
            // keep is true, so the marks of the written deals are committed only when this returns
            // 0.
            QTextStream(stdout) << QDir::toNativeSeparators(o.file) << Qt::endl;
            return 0;
        },
        true);
}

// The firms of this account's list, the one opened last first: name, БИН/ИИН, folder or
// server database, when last opened, and why it cannot be opened, where it cannot.
int firmsCommand(const QStringList &args)
{
    // `firms` takes no arguments.
    if (!args.isEmpty())
        return usage();
    QTextStream out(stdout);
    // Each firm is one tab-separated line: name (or a placeholder when unknown), БИН/ИИН, folder,
    // database (the server's name as it is, or the local path), when it was opened (empty if
    // never) and the problem, if any.
    for (const firms::Firm &f : firms::known()) {
        const QString problem = firms::problem(f);
        out << (f.name.isEmpty() ? QStringLiteral("(НАИМЕНОВАНИЕ НЕИЗВЕСТНО)") : f.name) << '\t' << f.tin << '\t'
            << QDir::toNativeSeparators(f.folder) << '\t' << (f.onServer() ? f.database : QDir::toNativeSeparators(f.databasePath()))
            << '\t' << (f.opened.isValid() ? f.opened.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString()) << '\t'
            << (problem.isEmpty() ? QString() : QStringLiteral("НЕДОСТУПНА: ") + problem) << Qt::endl;
    }
    return 0;
}

int exportCommand(const QStringList &args)
{
    // args[0] names what to export; "esf" has its own parser, and anything but payment-order ends
    // in usage.
    if (!args.isEmpty() && args[0] == QLatin1String("esf"))
        return exportEsf(args);
    if (args.isEmpty() || args[0] != QLatin1String("payment-order"))
        return usage();
    QString dir = QDir::currentPath(), out;
    int deal = -1;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--deal") && i + 1 < args.size()) {
            bool ok = false;
            // The code is read as an int here, while the ESF export reads a 64-bit code.
            deal = args[++i].toInt(&ok);
            if (!ok) {
                printErr(QStringLiteral("КОД СДЕЛКИ ДОЛЖЕН БЫТЬ ЦЕЛЫМ ЧИСЛОМ."));
                return 2;
            }
        } else
            return usage();
    }
    if (deal < 0 || out.isEmpty())
        return usage();
    // the file only: the deal stays as it was
    return onDatabase(dir, [&](DataModule &dm) {
        // onDatabase runs here without keep, so writing the file rolls back whatever was read and
        // the deal stays as it was.
        if (!openDeal(dm, deal))
            return 1;
        try {
            // A Failure while writing the payment order becomes its message on stderr and exit
            // code 1.
            paymentorder::write(dm, out);
        } catch (const Failure &e) {
            printErr(e.message());
            return 1;
        }
        QTextStream(stdout) << QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()) << Qt::endl;
        return 0;
    });
}

// "ИМПОРТ" (--old, a file of the 1.2 layout) and "ПЕРЕНОС" of counterparties or goods into
// the database of a directory; all rows of the file or none.
int importRows(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString what = args[0];
    // "statement" is handed on before the options are parsed, since its options (--dry-run) differ
    // from those of the lists.
    if (what == QLatin1String("statement"))
        return importStatement(args);
    QString dir = QDir::currentPath(), from;
    bool old = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (a == QLatin1String("--from") && i + 1 < args.size())
            from = args[++i];
        else if (a == QLatin1String("--old"))
            old = true;
        else
            return usage();
    }
    // The list's name is checked after the options, so a bad option ends in usage before a bad
    // name is told; both exit with 2.
    if (what != QLatin1String("counterparties") && what != QLatin1String("goods")) {
        printErr(QStringLiteral("НЕИЗВЕСТНЫЙ СПИСОК «%1»: ОЖИДАЕТСЯ counterparties, goods ИЛИ statement.").arg(what));
        return 2;
    }
    if (from.isEmpty())
        return usage();
    // keep is true: all rows go in one transaction, committed only when run returns 0. An
    // importing::Error returns 1 and is rolled back, so either every row is added or none is.
    return onDatabase(
        dir,
        [&](DataModule &dm) {
            const importing::Table table = what == QLatin1String("goods") ? importing::Table::Goods : importing::Table::Counterparties;
            try {
                const importing::Result r = importing::run(dm, table, old ? importing::Layout::Old : importing::Layout::Current, from);
                QTextStream(stdout) << QStringLiteral("ДОБАВЛЕНО ЗАПИСЕЙ: %1").arg(r.appended) << Qt::endl;
                return 0;
            } catch (const importing::Error &e) {
                printErr(e.message());
                return 1;
            }
        },
        true);
}

int print(const QStringList &args)
{
    QString dir = QDir::currentPath(), doc, out;
    int deal = -1;
    PrintToggles toggles;
    bool portrait = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // A flag at the end without a value gets an empty string: "--out" last leaves out empty
        // and ends in usage, while "--deal" last fails toInt and exits with 2.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--dir"))
            dir = value();
        else if (a == QLatin1String("--deal")) {
            bool ok = false;
            deal = value().toInt(&ok);
            if (!ok) {
                printErr(QStringLiteral("КОД СДЕЛКИ ДОЛЖЕН БЫТЬ ЦЕЛЫМ ЧИСЛОМ."));
                return 2;
            }
        } else if (a == QLatin1String("--doc"))
            doc = value();
        else if (a == QLatin1String("--out"))
            out = value();
        else if (a == QLatin1String("--stamp"))
            toggles.stamp = true;
        else if (a == QLatin1String("--portrait"))
            portrait = true;
        else
            return usage();
    }
    // Command-line names of the documents and the kinds printDocument knows.
    static const QHash<QString, DocKind> kinds = {
        {QStringLiteral("invoice"), DocKind::Invoice},         {QStringLiteral("invoice-facture"), DocKind::InvoiceFacture},
        {QStringLiteral("act"), DocKind::Act},                 {QStringLiteral("waybill"), DocKind::Waybill},
        {QStringLiteral("cash-order"), DocKind::CashOrder},    {QStringLiteral("attorney"), DocKind::Attorney},
        {QStringLiteral("payment-order"), DocKind::PaymentOrder}, {QStringLiteral("contract"), DocKind::Contract},
        {QStringLiteral("proposal"), DocKind::Proposal}};
    if (deal < 0 || doc.isEmpty() || out.isEmpty())
        return usage();
    // An unknown document is named first, then the usage follows, with exit 2.
    if (!kinds.contains(doc)) {
        printErr(QStringLiteral("НЕИЗВЕСТНЫЙ ДОКУМЕНТ «%1».").arg(doc));
        return usage();
    }
    report::ExportFormat format;
    // The output format is checked before the database is opened, so a wrong extension fails
    // without connecting.
    if (const int rc = outputFormat(out, &format))
        return rc;
    // a switch the document has no use for is told, not passed over in silence
    const DocKind kind = kinds.value(doc);
    // These remarks only warn; printing goes on without the switch.
    if (toggles.stamp && kind != DocKind::Invoice)
        printErr(QStringLiteral("ЗАМЕЧАНИЕ: ПЕЧАТЬ И ПОДПИСЬ (--stamp) СТАВЯТСЯ ТОЛЬКО НА СЧЕТ НА ОПЛАТУ; «%1» ПЕЧАТАЕТСЯ БЕЗ НИХ.")
                     .arg(docKindName(kind)));
    if (portrait && kind != DocKind::Act && kind != DocKind::Waybill)
        printErr(QStringLiteral("ЗАМЕЧАНИЕ: КНИЖНЫЙ ВИД (--portrait) ЕСТЬ ТОЛЬКО У АКТА И НАКЛАДНОЙ; «%1» ПЕЧАТАЕТСЯ В СВОЕМ ВИДЕ.")
                     .arg(docKindName(kind)));
    // One --portrait sets both the act's and the waybill's toggle; only the one for the chosen
    // kind has any effect.
    toggles.actPortrait = toggles.waybillPortrait = portrait;

    // A print from the command line changes nothing in the database.
    return onDatabase(dir, [&](DataModule &dm) {
        if (!openDeal(dm, deal))
            return 1;
        bool shown = false;
        // The callback writes each report it is given and sets `shown`; if printDocument never
        // calls it, the document is not printed for this deal's contract type.
        printDocument(dm, kinds.value(doc), toggles, [&](report::PreparedReport &r) {
            for (const QString &f : report::exportReport(r, format, out))
                QTextStream(stdout) << f << Qt::endl;
            shown = true;
        });
        if (!shown) {
            printErr(QStringLiteral("ДЛЯ ЭТОЙ СДЕЛКИ ДОКУМЕНТ «%1» НЕ ПЕЧАТАЕТСЯ (ТИП ДОГОВОРА %2).")
                         .arg(docKindName(kinds.value(doc)))
                         .arg(dm.DSetDocs->str(QStringLiteral("TIPDOG"))));
            return 1;
        }
        return 0;
    });
}

// The stock card of one item, printed as its window prints it.
int stockCardReport(const QString &dir, const QString &item, const QString &out)
{
    bool ok = false;
    // A missing --item leaves the text empty, so toInt fails and the command exits with 2.
    const int kod = item.toInt(&ok);
    if (!ok) {
        printErr(QStringLiteral("КОД ТОВАРА ДОЛЖЕН БЫТЬ ЦЕЛЫМ ЧИСЛОМ: --item KOD."));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    return onDatabase(dir, [&](DataModule &dm) {
        Dataset *items = dm.DSetNomenkl;
        // The items are opened in the window's order and positioned on KOD by locate;
        // stockcard::reset and prepareCard then work on the dataset as positioned.
        items->replaceSql(QStringLiteral("Select * from NOMENKLOTURA order by NAME"));
        if (!items->locate(QStringLiteral("KOD"), kod)) {
            printErr(QStringLiteral("ТОВАР С КОДОМ %1 НЕ НАЙДЕН.").arg(kod));
            return 1;
        }
        stockcard::reset(dm);
        report::PreparedReport r = stockcard::prepareCard(dm);
        return writeReport(r, format, out);
    });
}

// The reconciliation act with a counterparty for a period, as its window prints it.
int reconciliationReport(const QString &dir, const QString &org, const QString &from, const QString &to, const QString &out)
{
    const QDate d1 = QDate::fromString(from, QStringLiteral("dd.MM.yyyy"));
    const QDate d2 = QDate::fromString(to, QStringLiteral("dd.MM.yyyy"));
    // The counterparty is checked before the dates, so only the first problem is told.
    if (org.isEmpty()) {
        printErr(QStringLiteral("ПОЖАЛУЙСТА ВЫБЕРИТЕ КОНТРАГЕНТА: --org НАИМЕНОВАНИЕ."));
        return 2;
    }
    if (!d1.isValid() || !d2.isValid()) {
        printErr(QStringLiteral("ПЕРИОД АКТА: --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ, НАПРИМЕР --from 01.01.2026 --to 31.03.2026."));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    return onDatabase(dir, [&](DataModule &dm) {
        // The act is built and prepared before clear runs; the prepared report is written after
        // it.
        const reconciliation::Act act = reconciliation::build(dm, org, d1, d2);
        const report::PreparedReport r = reconciliation::prepare(dm, org, d1, d2, act);
        reconciliation::clear(dm);
        return writeReport(r, format, out);
    });
}

// Income, expenses or both with the balance, for a period and a payer or supplier, as the
// balance window prints them.
int booksReport(const QString &list, const QString &dir, const QString &from, const QString &to, const QString &org,
                const QString &out)
{
    // An empty --from or --to stays an invalid date, which stands for an open end of the period.
    const QDate d1 = from.isEmpty() ? QDate() : QDate::fromString(from, QStringLiteral("dd.MM.yyyy"));
    const QDate d2 = to.isEmpty() ? QDate() : QDate::fromString(to, QStringLiteral("dd.MM.yyyy"));
    if ((!from.isEmpty() && !d1.isValid()) || (!to.isEmpty() && !d2.isValid())) {
        printErr(QStringLiteral("ДАТА ДОЛЖНА БЫТЬ ЗАПИСАНА КАК ДД.ММ.ГГГГ, НАПРИМЕР 01.03.2026."));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    return onDatabase(dir, [&](DataModule &dm) {
        const QDate today = QDate::currentDate();
        // resetIncome and resetExpenses each give the span of their own list; an open end takes
        // that list's own end. For example, --from 01.03.2026 alone runs income to income.last and
        // expenses to expenses.last.
        const balance::Span income = balance::resetIncome(dm, today);
        // The expenses' dataset is opened before resetExpenses works on it.
        dm.DSetRasx->open();
        const balance::Span expenses = balance::resetExpenses(dm, today);
        // a period or a name narrows both lists, as both sides of the window would
        if (d1.isValid() || d2.isValid() || !org.isEmpty()) {
            // The query runs only when a date or name was given; otherwise both lists stay as
            // reset.
            balance::queryIncome(dm, d1.isValid() ? d1 : income.first, d2.isValid() ? d2 : income.last, org);
            balance::queryExpenses(dm, d1.isValid() ? d1 : expenses.first, d2.isValid() ? d2 : expenses.last, org);
        }
        // Any list other than income or expenses, which here is balance, gets the combined report
        // with the balance.
        const report::PreparedReport r = list == QLatin1String("income")     ? balance::incomeReport(dm)
                                         : list == QLatin1String("expenses") ? balance::expenseReport(dm)
                                                                             : balance::combinedReport(dm);
        return writeReport(r, format, out);
    });
}

// Who owes on a day (today without --on), as the debtors window prints it.
int debtorsReport(const QString &dir, const QString &on, const QString &out)
{
    // Without --on the report is for today; a date that does not match dd.MM.yyyy exits with 2.
    const QDate day = on.isEmpty() ? QDate::currentDate() : QDate::fromString(on, QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid()) {
        printErr(QStringLiteral("ДАТА ДОЛЖНА БЫТЬ ЗАПИСАНА КАК ДД.ММ.ГГГГ, НАПРИМЕР 01.03.2026."));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    // Debtors read the payments, so the schema is brought up to date first and, with keep false,
    // rolled back with everything else.
    return onCurrentDatabase(dir, [&](DataModule &dm) {
        dm.DSetRekvizity->open();
        const debtors::List list = debtors::on(dm.transaction(), day);
        return writeReport(debtorsreport::prepare(dm, list), format, out);
    });
}

// The year at a glance, the page the overview window's ПЕЧАТЬ prints.
int overviewReport(const QString &dir, const QString &year, const QString &out)
{
    // ok starts true only for an empty year, because toInt is not called then; "26" parses but is
    // below 1900, so it exits with 2.
    bool ok = year.isEmpty();
    const int y = year.isEmpty() ? QDate::currentDate().year() : year.toInt(&ok);
    if (!ok || y < 1900 || y > 9999) {
        printErr(QStringLiteral("ГОД ДОЛЖЕН БЫТЬ ЗАПИСАН ЧЕТЫРЬМЯ ЦИФРАМИ, НАПРИМЕР 2026."));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    return onCurrentDatabase(dir, [&](DataModule &dm) {
        // The figures are for year y as seen from today.
        const overview::Printout p = overview::printout(dm, overview::figures(dm.transaction(), y, QDate::currentDate()));
        return writeReport(p.report, format, out);
    });
}

int listReport(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    // args[0] is the list's name and decides which options are allowed.
    const QString list = args[0];
    const bool act = list == QLatin1String("reconciliation");
    const bool debts = list == QLatin1String("debtors");
    const bool year = list == QLatin1String("overview");
    // Reconciliation counts among the books so that its --from, --to and --org are accepted, but
    // it is sent to reconciliationReport before the books' branch.
    const bool books = act || list == QLatin1String("income") || list == QLatin1String("expenses") || list == QLatin1String("balance");
    QString dir = QDir::currentPath(), out, item, from, to, org;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Each option is allowed only for its own lists, and `from` also carries --on and --year;
        // an option meant for another list ends in usage.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--dir"))
            dir = value();
        else if (a == QLatin1String("--out"))
            out = value();
        else if (a == QLatin1String("--item") && list == QLatin1String("stock-card"))
            item = value();
        else if (a == QLatin1String("--from") && books)
            from = value();
        else if (a == QLatin1String("--to") && books)
            to = value();
        else if (a == QLatin1String("--org") && books)
            org = value();
        else if (a == QLatin1String("--on") && debts)
            from = value();
        else if (a == QLatin1String("--year") && year)
            from = value();
        else
            return usage();
    }
    if (debts)
        return debtorsReport(dir, from, out);
    if (year)
        return overviewReport(dir, from, out);
    if (list == QLatin1String("stock-card"))
        return stockCardReport(dir, item, out);
    if (act)
        return reconciliationReport(dir, org, from, to, out);
    if (books)
        return booksReport(list, dir, from, to, org, out);
    // The SQL that opens the list, the report template's name, the data source's name, and a
    // pointer to the DataModule member that holds the dataset.
    struct ListReport {
        QString statement, templateName, sourceName;
        Dataset *DataModule::*dataset;
    };
    // the lists as their windows open them
    static const QHash<QString, ListReport> lists = {
        {QStringLiteral("counterparties"),
         {QStringLiteral("select * from CLIENTS order by TIP, NAMEORG"), QStringLiteral("repOrg"), QStringLiteral("DSetOrg"), &DataModule::DSetClients}},
        {QStringLiteral("knp"), {QStringLiteral("Select * from KNP order by KNP"), QStringLiteral("repKNP"), QStringLiteral("DSetKNP"), &DataModule::DSetKNP}},
        {QStringLiteral("goods"),
         {QStringLiteral("Select * from NOMENKLOTURA order by NAME"), QStringLiteral("repNomenkl"), QStringLiteral("DSetNomenkl"), &DataModule::DSetNomenkl}},
    };
    // An unknown name is told with every list the command accepts, and exits with 2.
    if (!lists.contains(list)) {
        printErr(QStringLiteral("НЕИЗВЕСТНЫЙ СПИСОК «%1»: ОЖИДАЕТСЯ counterparties, knp, goods, stock-card, income, expenses, debtors, overview, "
                                "balance ИЛИ reconciliation.").arg(list));
        return 2;
    }
    report::ExportFormat format;
    if (const int rc = outputFormat(out, &format))
        return rc;
    return onDatabase(dir, [&](DataModule &dm) {
        const ListReport &l = lists.value(list);
        // The pointer to member is applied to this run's DataModule, so the static table holds no
        // objects.
        Dataset *ds = dm.*(l.dataset);
        ds->replaceSql(l.statement);
        // The list is prepared from the reopened dataset, with the firm's working directory.
        report::PreparedReport r = report::prepareList(ds, l.templateName, l.sourceName, dm.workingDir());
        return writeReport(r, format, out);
    });
}

// The toolkit's own diagnostics are for developers: the user reads one Russian line.
void quietToolkit(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // A fatal message is still printed, and the process aborts as Qt requires; every other message
    // is shown only when TALLYVO_DEBUG is set.
    if (type == QtFatalMsg) {
        printErr(msg);
        std::abort();
    }
    if (qEnvironmentVariableIsSet("TALLYVO_DEBUG"))
        printErr(msg);
}

} // namespace

int main(int argc, char **argv)
{
    // The command is read from argv before any application exists, since it decides which kind of
    // application to make.
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // --help and --version answer before the message handler, the lock folder or an application is
    // set up.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << usageText();
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        QTextStream(stdout) << QStringLiteral("tallyvo-cli (%1) %2").arg(ProgramTitle, QString::fromLatin1(TALLYVO_VERSION)) << Qt::endl;
        return 0;
    }
    // The handler is installed before any application is made, so the messages raised while making
    // it are filtered too.
    qInstallMessageHandler(quietToolkit);
    // before anything attaches, and before the runtime folder below is made up: the same
    // lock folder as the program's
    const QString lockProblem = fb::useOwnLockFolder();
    // A problem with the lock folder stops the run with exit 1 before any database is touched.
    if (!lockProblem.isEmpty()) {
        printErr(lockProblem);
        return 1;
    }
    std::unique_ptr<QCoreApplication> app;
    // `words` draws nothing, so a plain QCoreApplication is enough.
    if (command == QLatin1String("words")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Pictures and printed forms are drawn without a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // When XDG_RUNTIME_DIR is missing, a folder runtime-UID is made in the temp folder with
        // owner-only permissions and named in its place.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString runtime = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid()));
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        // the overview's charts are drawn by Qt Charts, which needs the widgets' application
        if (command == QLatin1String("report") && argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("overview"))
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QGuiApplication>(argc, argv);
    }
    fmt::keepLibraryNumbersNeutral();
    report::initResources();
    // Numbers and dates are formatted for Russian in Kazakhstan unless stated otherwise.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Kazakhstan));
    // arguments() without the program; args is empty only when no command was given, which ends in
    // usage.
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // The command word is dropped, so every handler gets only its own arguments.
    args.takeFirst();
    if (command == QLatin1String("create-db"))
        return createDb(args);
    if (command == QLatin1String("words"))
        return words(args);
    if (command == QLatin1String("print"))
        return print(args);
    if (command == QLatin1String("import"))
        return importRows(args);
    if (command == QLatin1String("backup"))
        return backupCommand(args);
    if (command == QLatin1String("export"))
        return exportCommand(args);
    if (command == QLatin1String("restore"))
        return restoreCommand(args);
    if (command == QLatin1String("report"))
        return listReport(args);
    if (command == QLatin1String("manual"))
        return manualCommand(args);
    if (command == QLatin1String("server"))
        return serverCommand(args);
    if (command == QLatin1String("firms"))
        return firmsCommand(args);
    // An unknown command prints the usage and exits with 2.
    return usage();
}
