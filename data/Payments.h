#pragma once
// Payments of deals: a bank statement matched to the deals it pays, applied in one go;
// the payments of one deal; the three payment columns of a deal worked out from them.
// The statement window and tallyvo-cli share these steps.

#include "data/BankExchange.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace fb {
class Statement;
class Transaction;
}

namespace payments {

// Half a tiyn: a rest below it is no rest.
constexpr double Tolerance = 0.005;

// A deal as its payments see it.
struct Deal {
    int kod = 0;
    QString org, bin;
    int numsch = 0, numschf = 0, numpred = 0, numokon = 0;
    QDate datasch, dataschf, datapred, dataokon;
    double total = 0; // the deal's sum (STREALIZSUM)
    double paid = 0;  // by paidSql
    bool archived = false;
    // "Счет № 12 от 05.03.2026"
    QString title() const;
    double rest() const { return total - paid; }
};

enum class Side { Incoming, Outgoing, Foreign };
enum class How { Number, BinAndRest, Chosen, None, Seen };

// A share of one bank row: a purpose naming several invoices whose rests the amount is.
struct Part {
    int deal = 0;
    double amount = 0;
};

struct Row {
    bank::Document doc;
    QString fingerprint;
    Side side = Side::Foreign;
    How how = How::None;
    int deal = 0;          // the deal it pays (proposed, chosen, or stored before); 0 none
    std::vector<Part> parts; // split between several deals (the first is `deal`), else empty
    double restAfter = 0;  // the deal's rest after this payment and the rows above it (the
                           // deals' rests together when split)
    double restBefore = 0; // the deal's rest before this row, by the deals and the rows above
    bool stored = false;   // stored by the last apply (not by another user meanwhile)
    bool applies() const { return side == Side::Incoming && how != How::Seen && deal != 0; }
};

// The payment marks of a deal (TIPOPL).
enum Mark { MarkIssued = 0, MarkHandedOver = 1, MarkPartly = 2, MarkPaid = 3 };

// The one rule of what a deal was paid, as an expression over the DOCS row `alias`: the sum
// of its payments (those dated up to the parameter `dayParameter` when one is named); a
// deal without payments, its total when marked ОПЛАЧЕН by hand, else the sum a file of an
// older version stored, else nothing. Rounded to the tiyn. The register's marks, the deal
// window, ДОЛЖНИКИ, the overview and the matching all read it.
QString paidSql(const QString &alias, const QString &dayParameter = {});

// The columns a deal is read with from "DOCS" (paid by the rule; payments up to the day of
// the parameter when one is named), and the deal of such a row.
QString dealColumns(const QString &dayParameter = {});
extern const QString DealColumns;
Deal readDeal(const fb::Statement &s);

// A deal's figures as the marks see them.
struct Standing {
    int kod = 0;
    double total = 0, paid = 0;
    int payments = 0; // stored payments
    int mark = 0;
    double rest() const { return total - paid; }
};
Standing standingOf(fb::Transaction &tr, int dealKod);
// "СУММА 265 000,00, ОПЛАЧЕНО 79 500,00, ОСТАТОК 185 500,00" (or ПЕРЕПЛАТА), the rest after
// `between`.
QString standingText(double total, double paid, const QString &between = QStringLiteral(", "));
// Why a deal cannot take the mark by hand; empty when it can. ВЫПИСАН and ПЕРЕДАН say a deal
// is not paid and ЧАСТИЧНО that it is paid in part, which its payments must not deny;
// ОПЛАЧЕН on a deal with a rest takes a payment of the rest first (payRest).
QString markRefusal(const Standing &s, int mark);
// Sets the mark by hand (after markRefusal said nothing); ВЫПИСАН and ПЕРЕДАН on a deal
// without payments also clear a paid sum an older version stored.
void setMark(fb::Transaction &tr, int dealKod, int mark);
// Stores a payment of the deal's rest made by hand on the day (cash, an offset), after what
// it was paid before; the deal is then ОПЛАЧЕН. Returns the amount.
double payRest(fb::Transaction &tr, int dealKod, const QDate &day);
// The purpose of such a payment.
extern const QString PaidByHandPurpose;
// The mark of a deal whose total became `total`: what its payments make it, else as it is.
int markAfterTotal(fb::Transaction &tr, int dealKod, double total, int mark);

// What a row is, in the words of the review window and tallyvo-cli.
QString howText(const Row &row);

// The invoice numbers a purpose names: "оплата по счету №12 от 05.03.2026", "сч. 12",
// "с/ф 7" (invoice-facture).
struct Reference {
    bool facture = false;
    int number = 0;
    QDate date; // invalid when not given
};
std::vector<Reference> referencesIn(const QString &purpose);

// The identity of a bank row, the same in every statement that holds it.
QString fingerprint(const bank::Document &d);

// A statement matched to the firm's deals. Incoming payments are those to one of the
// firm's accounts (the requisites' ИИК and its accounts); each is matched by an invoice
// number of its purpose with the payer's БИН/ИИН, else by the БИН/ИИН and an amount equal
// to the rest of exactly one deal; rows seen in an earlier statement are marked so.
class Statement {
public:
    Statement(fb::Transaction &tr, const bank::File &file);
    ~Statement();

    std::vector<Row> rows;

    // A deal by key (read once, then kept); nullptr when there is none. The pointer holds
    // until the next call that reads deals.
    const Deal *deal(int kod);
    // Current deals with a rest, the payer's own first, for choosing a deal by hand; the
    // rests are less what the other rows of this statement put on each deal.
    std::vector<Deal> candidates(const QString &bin, int limit = 300, int forRow = -1);
    // The user's choice for a row (0 clears it); the rests are worked out again.
    void choose(int row, int kod);
    int countApplying() const;
    // The deal or deals a row pays: "Счет № 12 от 05.03.2026, ТОО Ромашка" ("; " between shares).
    QString dealsOf(const Row &row);
    // What a row leaves its deal: "ОСТАТОК 20 000,00" or "ПЕРЕПЛАТА 58 000,00", after a word
    // of a deal in the archive or paid before it.
    QString restText(const Row &row);

    // Told how many of the applying rows are done, of how many; false stops the work, and
    // nothing of it is stored.
    using Progress = std::function<bool(int done, int total)>;
    // Stores every applying row and sets the paid sum, date and mark of their deals, all
    // or nothing (rows stored meanwhile by someone else are left out). Returns how many
    // were stored. The caller commits. Stopped by its progress: Failure, nothing stored.
    int apply(const Progress &progress = {});
    // The same, telling another user's payments of the same deals in Russian.
    int applyTold(const Progress &progress = {});

private:
    void load(const QString &bin);
    void match();
    void recount();

    fb::Transaction &m_tr;
    // prepared once: a statement of thousands reads thousands of payers and deals
    std::unique_ptr<fb::Statement> m_ofPayer, m_byKod;
    QHash<int, Deal> m_deals;
    QHash<QString, QList<int>> m_byBin; // deals of each payer read so far
};

// The three payment columns of a deal as its payments make them: SUMOPL their sum,
// DATAOPL the last date, TIPOPL ОПЛАЧЕН when paid in full (within half a tiyn), else
// ЧАСТИЧНО. A deal whose payments were all removed has no paid sum or date, and a mark
// that payments had set goes back to ПЕРЕДАН.
struct Paid {
    QVariant sum, date;
    int mark = 0;
};
// Works the columns out and stores them; returns them.
Paid recompute(fb::Transaction &tr, int dealKod);

// What a deal was paid before its first bank payment (marked by hand for cash or an offset,
// or brought by a file of an older version) becomes its opening payment, dated as it was
// paid and named so, once: a bank payment then adds to it instead of taking its place.
// Nothing happens to a deal that has payments already or was paid nothing.
void keepPaidBefore(fb::Transaction &tr, int dealKod);
// The purpose of such an opening payment.
extern const QString PaidBeforePurpose;

// One stored payment of a deal.
struct Payment {
    int kod = 0;
    QDate date;
    QString number, payer, purpose;
    double amount = 0;
};
std::vector<Payment> ofDeal(fb::Transaction &tr, int dealKod);
// Removes a stored payment and works its deal out again; returns the deal's new columns.
Paid remove(fb::Transaction &tr, int paymentKod);
// Removes every payment of a deal that goes (a later statement then offers them again).
void removeOfDeal(fb::Transaction &tr, int dealKod);
// "2 ПЛАТЕЖА НА 119 000,00", for a question about payments.
QString countText(int count, double sum);

} // namespace payments
