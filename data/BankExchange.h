#pragma once
// Client-bank exchange files, the plain text that the client-bank systems of Kazakh banks
// export as statements and import as payment orders: "1CClientBankExchange", key=value
// lines, sections СекцияРасчСчет … КонецРасчСчет and СекцияДокумент=… … КонецДокумента,
// КонецФайла. Banks name the same field in several ways; the reader takes all of them.

#include "data/Failure.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace bank {

// One document of a file: a payment of a statement, or a payment order.
struct Document {
    int line = 0;                // where its section begins in the file, from 1
    QString kind;                // "Платежное поручение" …, as the section names it
    QString number;
    QDate date;
    double amount = 0;
    enum class Flow { Unknown, In, Out } flow = Flow::Unknown; // from СуммаПриход / СуммаРасход
    QString payerName, payerBin, payerAccount, payerBik, payerBank, payerKbe;
    QString receiverName, receiverBin, receiverAccount, receiverBik, receiverBank, receiverKbe;
    QString purpose, knp, kbk;
    QDate valueDate;
    QDate created;               // the day an order's file is made (ДатаСоздания)
};

struct File {
    QString encoding;            // as the file was read: "Windows", "DOS" or "UTF-8"
    QStringList accounts;        // the statement's own accounts (РасчСчет)
    std::vector<Document> documents;
};

// Reads a file as banks write it: any letter case of names, Windows-1251, CP866 or UTF-8
// (with or without BOM), CRLF or LF, doubled quotes. A file that is not an exchange file,
// is cut off, or holds an amount or a date that cannot be read throws Failure with one
// Russian message naming the line. The file is only read.
File read(const QString &path);

// The same from bytes; name is the file's name for messages.
File parse(const QByteArray &bytes, const QString &name);

// A payment order as the bank takes it: Windows-1251, CRLF.
QByteArray writePaymentOrder(const Document &order);

// An account or an identification number as compared: no spaces, upper case.
QString normalized(const QString &id);

// A text of a file as it may be shown on a screen or a terminal: control characters (a
// terminal's escapes among them) become «?», never echoed as they are.
QString printable(const QString &text);

} // namespace bank
