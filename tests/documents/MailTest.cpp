// A document sent by e-mail: written as PDF under its own title into the firm's folder ПОЧТА
// and handed to the desktop's mail program (a stand-in here that records what it was given),
// to the addresses of the counterparty's card.

#include "documents/MailStep.h"
#include "platform/Mail.h"
#include "platform/Messages.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class Mail : public ::testing::Test {
protected:
    TestDb db{true};
    DataModule &m = db.dm();
    ScopedMessages boxes;
    TestDir bin;
    QByteArray path = qgetenv("PATH");

    void SetUp() override
    {
        // the sample's first deal and its buyer, with an address for the director and two
        // for the accounts department
        db.exec(QStringLiteral("update CLIENTS set EMAIL='director@zhetysu.kz', EMAIL2='buh@zhetysu.kz; zam.buh@zhetysu.kz,buh@zhetysu.kz' "
                               "where BINIIN='150340021479'"));
        m.DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by KOD"));
        m.commitAndRefresh();
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1));
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    }
    void TearDown() override { qputenv("PATH", path); }

    // A mail program that writes its arguments, one a line, and ends with the code given.
    void standIn(int code)
    {
        const QString script = bin.file(QStringLiteral("xdg-email"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                    .arg(bin.file(QStringLiteral("args.txt")))
                    .arg(code)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList given()
    {
        QFile f(bin.file(QStringLiteral("args.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    report::PreparedReport print(DocKind kind)
    {
        report::PreparedReport out;
        printDocument(m, kind, {}, [&](report::PreparedReport &r) { out = std::move(r); });
        return out;
    }
    QString invoiceTitle()
    {
        return QStringLiteral("Счет на оплату № %1 от %2")
            .arg(db.scalar(QStringLiteral("select NUMSCH from DOCS where KOD=1")).toString(),
                 db.scalar(QStringLiteral("select DATASCH from DOCS where KOD=1")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
};

} // namespace

TEST(MailAddresses, FieldsOfSeveralAddressesGiveEachOnce)
{
    EXPECT_EQ(mail::addresses({QStringLiteral("buh@a.kz; zam@a.kz,boss@a.kz  buh@a.kz"), QStringLiteral("BUH@a.kz")}),
              (QStringList{QStringLiteral("buh@a.kz"), QStringLiteral("zam@a.kz"), QStringLiteral("boss@a.kz")}));
    EXPECT_TRUE(mail::addresses({QStringLiteral("нет адреса"), QStringLiteral("a@b"), QString()}).isEmpty());
    EXPECT_EQ(mail::fileName(QStringLiteral("Акт № 1/2 от 05.03.2026: \"итог\"")), QStringLiteral("Акт № 1_2 от 05.03.2026_ _итог_"));
}

// The letter: the card's addresses (the accounts department's first), the document's title
// and the firm's name as the subject, the PDF of the very document attached.
TEST_F(Mail, TheLetterGoesToTheCardsAddressesWithTheDocumentsPdf)
{
    standIn(0);
    const QString title = documentTitle(m, DocKind::Invoice);
    EXPECT_EQ(title, invoiceTitle());
    const report::PreparedReport invoice = print(DocKind::Invoice);
    mailDocuments(nullptr, m, {{title, &invoice}});
    EXPECT_TRUE(boxes.script.shown.empty()) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList args = given();
    const QString firm = db.scalar(QStringLiteral("select NAMEORG from REKVIZITY")).toString().trimmed();
    const int subject = int(args.indexOf(QStringLiteral("--subject")));
    ASSERT_GE(subject, 0) << args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(args.value(subject + 1), title + QStringLiteral(" — ") + firm);
    const int attach = int(args.indexOf(QStringLiteral("--attach")));
    ASSERT_GE(attach, 0);
    const QString file = args.value(attach + 1);
    EXPECT_EQ(file, QDir(db.dir()).filePath(QStringLiteral("ПОЧТА/") + title + QStringLiteral(".pdf")));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_EQ(args.mid(args.size() - 3),
              (QStringList{QStringLiteral("buh@zhetysu.kz"), QStringLiteral("zam.buh@zhetysu.kz"), QStringLiteral("director@zhetysu.kz")}));
    EXPECT_TRUE(args.contains(QStringLiteral("--utf8")));
}

// The register's "ПО ПОЧТЕ…": the documents ticked, each a PDF of its own, in one letter.
TEST_F(Mail, TheRegisterSendsTheTickedDocumentsInOneLetter)
{
    standIn(0);
    mailChosenDocuments(nullptr, m, {}, [](QDialog &ask) {
        const auto boxes = ask.findChildren<QCheckBox *>();
        EXPECT_EQ(boxes.size(), 9);
        EXPECT_TRUE(boxes[0]->isChecked()) << "the invoice is ticked at first";
        boxes[1]->setChecked(true); // the invoice-facture
        return true;
    });
    const QStringList args = given();
    EXPECT_EQ(args.count(QStringLiteral("--attach")), 2) << args.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < args.size(); ++i)
        if (args[i] == QLatin1String("--attach"))
            EXPECT_TRUE(QFileInfo(args.value(i + 1)).size() > 1000) << args.value(i + 1).toStdString();
    EXPECT_TRUE(args.value(int(args.indexOf(QStringLiteral("--subject"))) + 1).contains(QStringLiteral("Счет-фактура №")));
}

// Without an address in the card, without a mail program, or with one that fails: told in
// Russian, the folder with the files offered, the files there all the same.
TEST_F(Mail, WithoutAnAddressOrAMailProgramTheFolderIsOffered)
{
    const report::PreparedReport invoice = print(DocKind::Invoice);
    const QString title = documentTitle(m, DocKind::Invoice);
    const QString file = QDir(db.dir()).filePath(QStringLiteral("ПОЧТА/") + title + QStringLiteral(".pdf"));
    const struct {
        const char *what;
        int standIn; // -1: no mail program on PATH
        bool address;
        QString says;
    } cases[] = {
        {"no address in the card", 0, false, QStringLiteral("НЕТ АДРЕСА ЭЛЕКТРОННОЙ ПОЧТЫ")},
        {"no mail program", -1, true, QStringLiteral("НЕ НАЙДЕНА ПРОГРАММА ДЛЯ ПОЧТЫ")},
        {"no mail program set up", 3, true, QStringLiteral("НЕ НАСТРОЕНА ПОЧТОВАЯ ПРОГРАММА")},
        {"the mail program fails", 4, true, QStringLiteral("НЕ ОТКРЫЛА ПИСЬМО (КОД 4)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(bin.file(QStringLiteral("xdg-email")));
        QFile::remove(bin.file(QStringLiteral("args.txt")));
        QFile::remove(file);
        if (c.standIn >= 0)
            standIn(c.standIn);
        if (c.standIn < 0)
            qputenv("PATH", QFile::encodeName(bin.path()));
        db.exec(c.address ? QStringLiteral("update CLIENTS set EMAIL='director@zhetysu.kz' where BINIIN='150340021479'")
                          : QStringLiteral("update CLIENTS set EMAIL=NULL, EMAIL2='' where BINIIN='150340021479'"));
        m.commitAndRefresh();
        ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1));
        boxes.script.shown.clear();
        boxes.script.answers.push_back(false);
        mailDocuments(nullptr, m, {{title, &invoice}});
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        const QStringList asked = boxes.script.texts(QStringLiteral("confirm"));
        ASSERT_EQ(asked.size(), 1) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(asked[0].contains(c.says)) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].contains(QStringLiteral("ОТКРЫТЬ ЕЕ?")));
        EXPECT_TRUE(QFileInfo::exists(file));
        if (!c.address)
            EXPECT_TRUE(given().isEmpty()) << "no letter without an address";
    }
}

// A reconciliation act goes to the counterparty it is made with, found by its name.
TEST_F(Mail, AReconciliationActGoesToTheCounterpartyNamed)
{
    standIn(0);
    db.exec(QStringLiteral("update CLIENTS set EMAIL='office@caspian.kz', EMAIL2=NULL where NAMEORG='ТОО «Caspian Logistics»'"));
    m.commitAndRefresh();
    ASSERT_TRUE(m.DSetDocs->locate(QStringLiteral("KOD"), 1)); // a deal of another counterparty is current
    const report::PreparedReport act = print(DocKind::Invoice);
    const QString title = QStringLiteral("Акт сверки с ТОО «Caspian Logistics» за 01.01.2026–31.12.2026");
    mailDocuments(nullptr, m, {{title, &act}}, QStringLiteral("ТОО «Caspian Logistics»"));
    const QStringList args = given();
    ASSERT_FALSE(args.isEmpty()) << boxes.script.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(args.last(), QStringLiteral("office@caspian.kz"));
    EXPECT_EQ(args.count(QStringLiteral("--attach")), 1);
    EXPECT_TRUE(args.value(int(args.indexOf(QStringLiteral("--attach"))) + 1).endsWith(title + QStringLiteral(".pdf")));
}
