#pragma once
// The deals' invoice-factures as a file the state system of electronic invoices (ИС ЭСФ)
// imports into drafts: a container of InvoiceV2 invoices, one a deal. The user signs and
// sends them in the system's portal with her own key; nothing here signs or sends.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace fb {
class Transaction;
}

namespace esf {

// The children of each element the file writes, in the order of the system's schema (its
// sequences list them alphabetically). The writer orders every element by this table.
struct ElementOrder {
    QString element;
    QStringList children;
};
const std::vector<ElementOrder> &elementOrder();

// A unit of measure of the classifier the system checks, and the words it is known by.
struct Unit {
    QString code;
    QString name;   // as the goods window lists it
    QStringList texts; // the usual ways a line's unit is written
};
const std::vector<Unit> &units();
// The classifier code of a unit as a line writes it ("шт.", "Кг", "услуга"), empty when unknown.
QString unitCode(const QString &text);

// The origin sign of a line: goods (1 to 5) or works and services (6).
enum Origin { OtherGoods = 4, WorksAndServices = 6 };
struct OriginChoice {
    int code;
    QString text;
};
std::vector<OriginChoice> originChoices();

// Amounts and quantities as the system reads them: a decimal point, no insignificant zeros.
QString number(double x, int decimals = 2);

// The deals of a period that carry an invoice-facture (its date in the period), oldest first.
QList<qint64> dealsOfPeriod(fb::Transaction &tr, const QDate &from, const QDate &to);

// Deals already exported, with the date each was.
struct Exported {
    qint64 deal;
    QDate on;
    QString invoice; // "№ 12 от 05.03.2026"
};
std::vector<Exported> exportedBefore(fb::Transaction &tr, const QList<qint64> &deals);

struct Outcome {
    QList<qint64> written;  // the deals in the file, each now marked exported on the day
    QStringList problems;   // every problem of every deal left out, in Russian
    QString file;           // empty when no file was written
};

// Writes the deals' invoices, as the transaction sees them, into one file. Every deal is
// checked first; with a problem in any and skipBad false, no file is written and nothing
// marked. The file is written whole or not at all, and the deals in it are marked exported
// on the day in a transaction of their own, committed with the file.
Outcome exportDeals(fb::Transaction &tr, const QList<qint64> &deals, const QString &file, bool skipBad,
                    const QDate &today = QDate::currentDate());

// The file's text for the deals, with the problems of those left out (for tests and checks).
QByteArray xmlOf(fb::Transaction &tr, const QList<qint64> &deals, QStringList *problems, QList<qint64> *written = nullptr);

} // namespace esf
