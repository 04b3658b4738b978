// The desktop's locale never changes a number's text: under a Russian, Kazakh, English or
// neutral locale every document prints, every format exports and every report reads alike.

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// The first entry is the reference locale: the loop at 113 stores its output and compares every
// later locale against it, so C.UTF-8 must stay first.
const QStringList Locales = {QStringLiteral("C.UTF-8"), QStringLiteral("ru_RU.UTF-8"), QStringLiteral("kk_KZ.UTF-8"),
                             QStringLiteral("en_US.UTF-8")};

// Holds the exit code and the child's standard output and error, each decoded as UTF-8.
struct CliResult {
    int exitCode;
    QString out, err;
};

// Runs a program with both LANG and LC_ALL set to the given locale; LC_ALL overrides any LC_*
// category inherited from the system environment, so every category follows that locale.
CliResult run(const QString &program, const QStringList &args, const QString &locale)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits up to 120000 ms, which is two minutes, for the child to finish.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// What a file says, as a person or a program reading it sees it: the text of a PDF, the
// parts of a spreadsheet but its time of writing, any other file as it is.
QByteArray contents(const QString &path)
{
    if (path.endsWith(QLatin1String(".pdf"))) {
        QProcess p;
        // The "-" argument sends the extracted text to standard output, so the PDF is compared by
        // its layout text rather than by its raw bytes.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished();
        return p.readAllStandardOutput();
    }
    if (path.endsWith(QLatin1String(".xlsx"))) {
        QProcess p;
        // unzip -p writes the chosen archive members one after another to standard output; only
        // the content types and the xl/ members are read, and parts such as docProps are not.
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/*")});
        p.waitForFinished();
        return p.readAllStandardOutput();
    }
    QFile f(path);
    // An unreadable file yields an empty array, which the check at 112 reports as a failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Locales, EveryDocumentReportAndFormatReadsTheSameUnderEveryDesktopLocale)
{
    // glibc's locale -a spells the encoding as utf8, so each name is rewritten before the lookup;
    // loc is a copy, so Locales itself keeps its UTF-8 spelling.
    const QString known = run(QStringLiteral("locale"), {QStringLiteral("-a")}, QStringLiteral("C")).out;
    for (QString loc : Locales)
        ASSERT_TRUE(known.contains(loc.replace(QLatin1String("UTF-8"), QLatin1String("utf8")))) << loc.toStdString()
                                                                                              << " is missing: ./test makes it";
    TestDir dir;
    // One demo database is created under C.UTF-8 and shared by every locale, so any difference in
    // output comes from writing under a locale, not from the data.
    ASSERT_EQ(run(cliPath(), {QStringLiteral("create-db"), dir.path(), QStringLiteral("--demo")}, QStringLiteral("C.UTF-8")).exitCode, 0);

    struct Job {
        QString name;   // the output file's name
        QStringList args;
    };
    std::vector<Job> jobs;
    const QStringList docs = {QStringLiteral("invoice"), QStringLiteral("invoice-facture"), QStringLiteral("act"),
                              QStringLiteral("waybill"), QStringLiteral("cash-order"), QStringLiteral("attorney"),
                              QStringLiteral("payment-order"), QStringLiteral("contract"), QStringLiteral("proposal")};
    // Nine documents in two formats make 18 jobs; both share the same arguments and differ only in
    // the output name's extension, which gives 28 jobs in all.
    for (const QString &doc : docs)
        for (const char *format : {"txt", "xlsx"})
            jobs.push_back({doc + QLatin1Char('.') + QLatin1String(format),
                            {QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"), doc}});
    for (const char *format : {"pdf", "csv", "html"})
        jobs.push_back({QStringLiteral("invoice-stamp.") + QLatin1String(format),
                        {QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"),
                         QStringLiteral("invoice"), QStringLiteral("--stamp")}});
    for (const QString &doc : {QStringLiteral("act"), QStringLiteral("waybill")})
        jobs.push_back({doc + QStringLiteral("-portrait.txt"),
                        {QStringLiteral("print"), QStringLiteral("--deal"), QStringLiteral("1"), QStringLiteral("--doc"), doc,
                         QStringLiteral("--portrait")}});
    jobs.push_back({QStringLiteral("payment-order-bank.txt"),
                    {QStringLiteral("export"), QStringLiteral("payment-order"), QStringLiteral("--deal"), QStringLiteral("1")}});
    jobs.push_back({QStringLiteral("debtors.pdf"), {QStringLiteral("report"), QStringLiteral("debtors"), QStringLiteral("--on"),
                                                    QStringLiteral("31.12.2026")}});
    jobs.push_back({QStringLiteral("balance.xlsx"), {QStringLiteral("report"), QStringLiteral("balance"), QStringLiteral("--from"),
                                                     QStringLiteral("01.01.2020"), QStringLiteral("--to"), QStringLiteral("31.12.2026")}});
    jobs.push_back({QStringLiteral("goods.csv"), {QStringLiteral("report"), QStringLiteral("goods")}});
    jobs.push_back({QStringLiteral("stock-card.txt"), {QStringLiteral("report"), QStringLiteral("stock-card"), QStringLiteral("--item"),
                                                       QStringLiteral("1")}});

    // Keyed by job name and filled only while the first locale runs.
    std::map<QString, QByteArray> neutral; // what C.UTF-8 wrote
    for (const QString &loc : Locales) {
        // Each locale writes into its own subdirectory named after it, so one locale's outputs
        // never overwrite another's.
        const QString out = dir.file(loc);
        QDir().mkpath(out);
        // The amount is given with a decimal comma, for example 1234,56, and must be spelled in
        // the same words under every locale.
        const CliResult words = run(cliPath(), {QStringLiteral("words"), QStringLiteral("1234,56")}, loc);
        EXPECT_EQ(words.exitCode, 0) << loc.toStdString() << words.err.toStdString();
        EXPECT_EQ(words.out.trimmed(), QStringLiteral("Одна тысяча двести тридцать четыре тенге 56 тиын")) << loc.toStdString();
        for (const Job &job : jobs) {
            const QString file = QDir(out).filePath(job.name);
            // The --dir argument points every run at the shared database, and --out places the
            // result in this locale's directory.
            const CliResult r = run(cliPath(), job.args + QStringList{QStringLiteral("--dir"), dir.path(), QStringLiteral("--out"), file}, loc);
            ASSERT_EQ(r.exitCode, 0) << loc.toStdString() << " " << job.name.toStdString() << ": " << r.err.toStdString();
            const QByteArray text = contents(file);
            ASSERT_FALSE(text.isEmpty()) << loc.toStdString() << " " << job.name.toStdString();
            // Because C.UTF-8 runs first, neutral already holds every job's text by the time any
            // other locale is compared against it.
            if (loc == Locales.first())
                neutral[job.name] = text;
            else
                EXPECT_TRUE(text == neutral[job.name]) << loc.toStdString() << " " << job.name.toStdString() << " differs:\n"
                                                       << text.left(3000).toStdString();
        }
    }
    // the amounts are there in words and figures, with the decimal comma of the forms
    const QString invoice = QString::fromUtf8(neutral[QStringLiteral("invoice.txt")]);
    // The invoice total, spelled in words, must end with a zero tiyn part.
    EXPECT_TRUE(invoice.contains(QStringLiteral("тенге 00 тиын"))) << invoice.toStdString();
    // Requires a digit, a comma and two digits ending at a word boundary, as in "500,00"; an
    // amount printed with a decimal point would not match.
    EXPECT_TRUE(invoice.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d\\b")))) << invoice.toStdString();
}
