/*
 * Matches the rows of a bank statement to deals and stores them as PAYMENTS rows, and keeps each
 * deal's SUMOPL, DATAOPL and TIPOPL in step with its payments. Statement sorts each document as
 * incoming, outgoing or foreign against the firm's accounts and marks rows already stored, found
 * by fingerprint. match() then gives deals by the invoice numbers in the purpose or by BIN and
 * exact rest, and recount() carries the rests from row to row. choose() overrides a row, and
 * apply() writes everything under one savepoint. DealBooks turns a deal's old paid sum into an
 * opening payment and recomputes the deal; the one-deal functions reuse it.
 */
#include "data/Payments.h"

#include "data/Failure.h"
#include "data/Format.h"
#include "data/fb/fb.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace payments {

namespace {

// Reads a date written in a purpose such as "5.3.2026" or "05/03/26"; slashes become dots first.
// Qt reads a two-digit year into the 1900s, which the added hundred years move on. Empty or
// unreadable text gives an invalid date, and match() then accepts a deal of any date.
QDate dateIn(const QString &t)
{
    if (t.isEmpty())
        return {};
    QString s = t;
    s.replace(QLatin1Char('/'), QLatin1Char('.'));
    for (const char *f : {"d.M.yyyy", "d.M.yy"}) {
        QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return QLatin1String(f).endsWith(QLatin1String(".yy")) ? d.addYears(100) : d; // "26" is 2026
    }
    return {};
}

// Two amounts closer than Tolerance count as one. Every comparison of rests with amounts in this
// file goes through this margin.
bool sameAmount(double a, double b)
{
    return std::fabs(a - b) < Tolerance;
}

// The steps that follow from a deal's payments, prepared once for a run of many deals.
class DealBooks {
public:
    // Starts the transaction when it is inactive and prepares both statements once. Each call then
    // changes only the :K parameter.
    explicit DealBooks(fb::Transaction &tr) : m_opening(tr), m_update(tr)
    {
        tr.startIfInactive();
        // what the rule says the deal was paid; the fingerprint makes it once, whoever
        // applies a statement
        m_opening.prepare(
            QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, NUMDOC, SUMMA, PAYER, BINIIN, NAZN, KNP, IIK, FINGERPRINT) "
                           "select gen_id(PAYMENTS_KOD_GEN, 1), d.KOD, coalesce(d.DATAOPL, d.DATASCH), '', %1, "
                           "substring(coalesce(d.NAMEORG, '') from 1 for 512), '', :NAZN, '', '', 'OPENING:' || d.KOD "
                           "from DOCS d where d.KOD = :K and not exists (select 1 from PAYMENTS p where p.KODDOCS = d.KOD) "
                           "and %1 > 0")
                .arg(paidSql(QStringLiteral("d"))));
        // The purpose never changes between calls, so it is set once here.
        m_opening.setParameter(QStringLiteral("NAZN"), PaidBeforePurpose);
        // the three columns worked out and written in one step; RETURNING gives them back
        const QString sum = QStringLiteral("(select round(sum(p.SUMMA), 2) from PAYMENTS p where p.KODDOCS = d.KOD)");
        // With payments, SUMOPL is their rounded sum and DATAOPL their latest date. TIPOPL becomes
        // MarkPaid when the rest is under Tolerance (overpaid included), else MarkPartly. Without
        // payments, a deal marked Paid or Partly falls back to MarkHandedOver, and any other mark
        // stays (null becomes 0). Example: total 100 and payments of 60 give SUMOPL 60 and
        // MarkPartly; payments of 100 give MarkPaid.
        m_update.prepare(QStringLiteral("update DOCS d set SUMOPL = %1, DATAOPL = (select max(p.DATA) from PAYMENTS p where "
                                        "p.KODDOCS = d.KOD), TIPOPL = iif(exists (select 1 from PAYMENTS p where p.KODDOCS = "
                                        "d.KOD), iif(round(coalesce(d.STREALIZSUM, 0), 2) - %1 < %2, %3, %4), "
                                        "iif(d.TIPOPL in (%4, %3), %5, coalesce(d.TIPOPL, 0))) where d.KOD = :K "
                                        "returning SUMOPL, DATAOPL, TIPOPL")
                             .arg(sum, QString::number(Tolerance))
                             .arg(int(MarkPaid))
                             .arg(int(MarkPartly))
                             .arg(int(MarkHandedOver)));
    }

    // The insert is guarded by "no payments yet", so calling this again for the same deal writes
    // nothing. A deal whose paidSql sum is 0 also gets no row.
    void keepPaidBefore(int dealKod)
    {
        m_opening.setParameter(QStringLiteral("K"), dealKod);
        m_opening.execute();
    }

    // A KOD of no deal returns no row from RETURNING, and the Paid comes back default.
    Paid recompute(int dealKod)
    {
        m_update.setParameter(QStringLiteral("K"), dealKod);
        m_update.execute();
        Paid p;
        if (m_update.fetch()) {
            p.sum = m_update.value(0);
            p.date = m_update.value(1);
            p.mark = m_update.value(2).toInt();
        }
        return p;
    }

private:
    fb::Statement m_opening, m_update;
};

} // namespace

// ------------------------------------------------------------------ deals

QString Deal::title() const
{
    // The invoice number wins, then the invoice-facture number; a deal with neither is named only
    // by its date.
    const QString f = QStringLiteral("dd.MM.yyyy");
    if (numsch > 0)
        return QStringLiteral("Счет № %1 от %2").arg(numsch).arg(datasch.toString(f));
    if (numschf > 0)
        return QStringLiteral("Счет-фактура № %1 от %2").arg(numschf).arg(dataschf.toString(f));
    return QStringLiteral("Сделка от %1").arg(datasch.toString(f));
}

// The sum is the deal's payments when it has any, counting only those dated on or before
// :dayParameter when one is given. Without payments it is the total when TIPOPL is MarkPaid, else
// SUMOPL, else 0. Example: payments of 40 on 1.3 and 60 on 5.3, asked for 3.3, give 40. Asked for
// 28.2 they give 0, not the stored sum, because the inner sum is then 0 rather than null.
QString paidSql(const QString &alias, const QString &dayParameter)
{
    const QString a = alias + QLatin1Char('.');
    const QString amount = dayParameter.isEmpty() ? QStringLiteral("p.SUMMA")
                                                  : QStringLiteral("iif(p.DATA <= :%1, p.SUMMA, 0)").arg(dayParameter);
    return QStringLiteral("round(coalesce((select sum(%1) from PAYMENTS p where p.KODDOCS = %2KOD), "
                          "iif(%2TIPOPL = %3, %2STREALIZSUM, %2SUMOPL), 0), 2)")
        .arg(amount, a)
        .arg(int(MarkPaid));
}

QString dealColumns(const QString &dayParameter)
{
    // readDeal reads these columns by position, so the two must change together. Position 12 is
    // the paid sum.
    return QStringLiteral("KOD, NAMEORG, BINIIN, NUMSCH, DATASCH, NUMSCHF, DATASCHF, NUMSCHPRED, DATASCHPRED, NUMSCHOKON, "
                          "DATASCHOKON, STREALIZSUM, %1, KODARCHIV")
        .arg(paidSql(QStringLiteral("DOCS"), dayParameter));
}

const QString DealColumns = dealColumns();

Deal readDeal(const fb::Statement &s)
{
    Deal d;
    d.kod = s.value(0).toInt();
    d.org = s.value(1).toString().trimmed();
    d.bin = bank::normalized(s.value(2).toString());
    d.numsch = s.value(3).toInt();
    d.datasch = s.value(4).toDate();
    d.numschf = s.value(5).toInt();
    d.dataschf = s.value(6).toDate();
    d.numpred = s.value(7).toInt();
    d.datapred = s.value(8).toDate();
    d.numokon = s.value(9).toInt();
    d.dataokon = s.value(10).toDate();
    // The total is rounded to cents here. The paid sum already comes rounded from paidSql.
    d.total = std::round(s.value(11).toDouble() * 100) / 100;
    d.paid = s.value(12).toDouble();
    d.archived = s.value(13).toInt() != 0;
    return d;
}

// ------------------------------------------------------------------ purposes

std::vector<Reference> referencesIn(const QString &purpose)
{
    // Group 1 is the number's digits, after an optional №, N or #. Group 2 is an optional date
    // given after "от".
    static const QString number = QStringLiteral("\\s*(?:№|N|#)?\\s*(\\d+)(?:\\s*от\\s*(\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}))?");
    static const QRegularExpression facture(
        QStringLiteral("(?<!\\p{L})(?:сч?\\s*/\\s*ф|с-ф|сч[её]т[а-яё]*[\\s-]*фактур[а-яё]*)\\.?") + number,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // the invoice word is a word: «счет», «счета», «счету», «счетам», «сч.», never «счетчики»
    static const QRegularExpression invoice(
        QStringLiteral("(?<!\\p{L})(?:сч[её]т(?:а|у|ом|е|ам|ах|ов)?(?!\\p{L})(?:\\s+на\\s+оплату)?|сч(?!\\p{L}))\\.?") + number,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // more numbers after the first: «№ 1, № 4», «12 и 13»
    static const QRegularExpression more(QStringLiteral("\\s*(?:,|;|и(?!\\p{L}))") + number,
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Reference> out;
    // numbers are digits: «№ 0», and more digits than any deal's number has, name no invoice
    const auto add = [&](bool isFacture, const QString &digits, const QString &date) {
        QString n = digits;
        // Leading zeros go: "007" becomes "7", and "0000" becomes "0", which is then dropped. Up
        // to nine digits always fit an int.
        while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
            n.remove(0, 1);
        if (n == QLatin1String("0") || n.size() > 9)
            return;
        out.push_back({isFacture, n.toInt(), dateIn(date)});
    };
    // After a match, "more" is tried anchored at its end to take the numbers that continue the
    // list. The whole span is then overwritten with spaces of the same length, so the positions of
    // later matches stay valid and the next pass cannot read the same numbers again.
    const auto readAll = [&](const QRegularExpression &word, bool isFacture, QString &text) {
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            add(isFacture, m.captured(1), m.captured(2));
            int end = int(m.capturedEnd());
            for (auto next = more.match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                 next.hasMatch();
                 next = more.match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)) {
                add(isFacture, next.captured(1), next.captured(2));
                end = int(next.capturedEnd());
            }
            text.replace(m.capturedStart(), end - m.capturedStart(), QString(end - m.capturedStart(), QLatin1Char(' ')));
        }
    };
    QString rest = purpose;
    // The facture pass runs first, so the invoice pass sees only what the facture pass left.
    readAll(facture, true, rest);
    readAll(invoice, false, rest);
    return out;
}

QString fingerprint(const bank::Document &d)
{
    // The key joins the date, the number, the amount in cents (1234.5 becomes "123450"), the
    // payer's BIN and account, the receiver's account and the purpose with spacing simplified and
    // upper-cased. The same bank row read from two files gives the same print, and a purpose that
    // differs only in spacing or letter case does not change it.
    const QString key = QStringList{d.date.toString(QStringLiteral("yyyyMMdd")), d.number.trimmed(),
                                    QString::number(std::llround(d.amount * 100)), d.payerBin, d.payerAccount,
                                    d.receiverAccount, d.purpose.simplified().toUpper()}
                            .join(QLatin1Char('|'));
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString howText(const Row &row)
{
    // A row that is not incoming shows only why it was skipped, whatever its How is.
    switch (row.side) {
    case Side::Outgoing: return QStringLiteral("РАСХОД, ПРОПУЩЕН");
    case Side::Foreign: return QStringLiteral("НЕ НА СЧЕТ ФИРМЫ, ПРОПУЩЕН");
    case Side::Incoming: break;
    }
    switch (row.how) {
    case How::Number:
        return row.parts.size() > 1 ? QStringLiteral("ПО НОМЕРАМ СЧЕТОВ, РАЗДЕЛЕН НА %1 СДЕЛКИ").arg(row.parts.size())
                                    : QStringLiteral("ПО НОМЕРУ СЧЕТА");
    case How::BinAndRest: return QStringLiteral("ПО БИН/ИИН И СУММЕ");
    case How::Chosen: return row.deal ? QStringLiteral("ВЫБРАНА ВРУЧНУЮ") : QStringLiteral("СДЕЛКА УБРАНА, НЕ ПРИМЕНЯЕТСЯ");
    case How::None: return QStringLiteral("СДЕЛКА НЕ НАЙДЕНА");
    case How::Seen: return QStringLiteral("УЖЕ ЗАГРУЖЕН");
    }
    return {};
}

// ------------------------------------------------------------------ a statement

Statement::Statement(fb::Transaction &tr, const bank::File &file) : m_tr(tr)
{
    m_tr.startIfInactive();
    QSet<QString> firm;
    {
        fb::Statement s(m_tr);
        // The firm's accounts are its requisites' account and its own settlement accounts (KODORG
        // 0), normalized as the bank rows are; blank ones are skipped.
        s.prepare(QStringLiteral("select IIK from REKVIZITY union all select IIK from RASSCHET where KODORG = 0"));
        s.execute();
        while (s.fetch())
            if (!s.value(0).toString().trimmed().isEmpty())
                firm.insert(bank::normalized(s.value(0).toString()));
    }
    // When any of the statement's accounts is the firm's, a row with an empty account takes the
    // firm's side from its flow.
    bool statementIsFirms = false;
    for (const QString &a : file.accounts)
        statementIsFirms |= firm.contains(a);

    fb::Statement seen(m_tr);
    seen.prepare(QStringLiteral("select KODDOCS from PAYMENTS where FINGERPRINT = :F"));
    QSet<QString> inThisFile;
    for (const bank::Document &d : file.documents) {
        Row r;
        r.doc = d;
        r.fingerprint = fingerprint(d);
        const bool toFirm = firm.contains(d.receiverAccount)
                            || (d.receiverAccount.isEmpty() && d.flow == bank::Document::Flow::In && statementIsFirms);
        const bool fromFirm = firm.contains(d.payerAccount)
                              || (d.payerAccount.isEmpty() && d.flow == bank::Document::Flow::Out && statementIsFirms);
        // A positive row to the firm is incoming even when its payer account is the firm's too.
        // Otherwise a row from the firm is outgoing, and any other row is foreign.
        r.side = toFirm && d.amount > 0 ? Side::Incoming : fromFirm ? Side::Outgoing : Side::Foreign;
        if (r.side == Side::Incoming) {
            seen.setParameter(QStringLiteral("F"), r.fingerprint);
            seen.execute();
            // A stored payment with this fingerprint makes the row Seen and names its deal. A
            // print met earlier in this file makes it Seen with no deal.
            if (seen.fetch()) {
                r.how = How::Seen;
                r.deal = seen.value(0).toInt();
            } else if (inThisFile.contains(r.fingerprint)) {
                r.how = How::Seen; // the same bank row twice in one file counts once
            }
            // The cursor is closed so the same prepared statement can run again for the next row.
            seen.closeCursor();
            inThisFile.insert(r.fingerprint);
        }
        rows.push_back(r);
    }
    // match() needs every row in place, because the rests carry from row to row in file order.
    match();
}

Statement::~Statement() = default;

void Statement::load(const QString &bin)
{
    // Each BIN is asked for once. An empty BIN is stored as an empty list with no query.
    if (m_byBin.contains(bin))
        return;
    QList<int> &list = m_byBin[bin];
    if (bin.isEmpty())
        return;
    if (!m_ofPayer) {
        m_ofPayer = std::make_unique<fb::Statement>(m_tr);
        m_ofPayer->prepare(QStringLiteral("select %1 from DOCS where BINIIN = :B").arg(DealColumns));
    }
    fb::Statement &s = *m_ofPayer;
    s.setParameter(QStringLiteral("B"), bin);
    s.execute();
    while (s.fetch()) {
        const Deal d = readDeal(s);
        // A deal already cached keeps its cached copy; only its KOD is added to this payer's list.
        if (!m_deals.contains(d.kod))
            m_deals.insert(d.kod, d);
        list << d.kod;
    }
}

const Deal *Statement::deal(int kod)
{
    // KOD 0 means no deal. A KOD that is not found is not cached, so asking for it again queries
    // again.
    if (kod == 0)
        return nullptr;
    if (!m_deals.contains(kod)) {
        if (!m_byKod) {
            m_byKod = std::make_unique<fb::Statement>(m_tr);
            m_byKod->prepare(QStringLiteral("select %1 from DOCS where KOD = :K").arg(DealColumns));
        }
        fb::Statement &s = *m_byKod;
        s.setParameter(QStringLiteral("K"), kod);
        s.execute();
        const bool found = s.fetch();
        if (found)
            m_deals.insert(kod, readDeal(s));
        s.closeCursor();
        if (!found)
            return nullptr;
    }
    return &m_deals[kod];
}

// Lists first the payer's deals with an open rest, archived ones included. Then up to `limit` of
// the newest current deals of any payer that still have a rest and are not already listed. Each
// listed deal's paid sum then grows by what the other applying rows put on it. Example: a deal
// with rest 100 that another row pays 30 shows rest 70. The row forRow is left out of this, so its
// own choice does not count against it.
std::vector<Deal> Statement::candidates(const QString &bin, int limit, int forRow)
{
    std::vector<Deal> out;
    QSet<int> listed;
    load(bin);
    for (int kod : m_byBin.value(bin)) {
        const Deal &d = m_deals[kod];
        if (d.rest() >= Tolerance) {
            out.push_back(d);
            listed.insert(kod);
        }
    }
    fb::Statement s(m_tr);
    s.prepare(QStringLiteral("select first %1 %2 from DOCS where KODARCHIV = 0 and "
                             "round(coalesce(STREALIZSUM, 0), 2) - %3 >= 0.005 order by DATASCH desc")
                  .arg(limit)
                  .arg(DealColumns, paidSql(QStringLiteral("DOCS"))));
    s.execute();
    while (s.fetch()) {
        const Deal d = readDeal(s);
        if (!listed.contains(d.kod))
            out.push_back(d);
    }
    // what the other rows of this statement already put on each deal
    QHash<int, double> taken;
    for (int r = 0; r < int(rows.size()); ++r)
        if (r != forRow && rows[r].applies()) {
            if (rows[r].parts.empty())
                taken[rows[r].deal] += rows[r].doc.amount;
            for (const Part &p : rows[r].parts)
                taken[p.deal] += p.amount;
        }
    for (Deal &d : out)
        d.paid += taken.value(d.kod);
    return out;
}

void Statement::match()
{
    // rests as the rows above leave them, so that two payments of one invoice both find it
    QHash<int, double> rest;
    // A deal an earlier row touched has its carried rest; any other deal has the rest it was read
    // with.
    const auto restOf = [&](int kod) { return rest.contains(kod) ? rest[kod] : deal(kod)->rest(); };
    for (Row &r : rows) {
        // Outgoing, foreign and Seen rows get no deal.
        if (r.side != Side::Incoming || r.how == How::Seen)
            continue;
        load(r.doc.payerBin);
        const QList<int> ofPayer = m_byBin.value(r.doc.payerBin);
        int found = 0;
        // every invoice the purpose names: those still owed, and the latest of the others
        std::vector<int> owed;
        int paidHit = 0;
        for (const Reference &ref : referencesIn(r.doc.purpose)) {
            std::vector<int> hits;
            // A facture reference is checked against the invoice-facture number. An invoice
            // reference is checked against any of the three invoice numbers. In both cases the
            // date must agree only when the purpose gives one.
            for (int kod : ofPayer) {
                const Deal &d = m_deals[kod];
                const bool hit = ref.facture
                                     ? d.numschf == ref.number && (!ref.date.isValid() || d.dataschf == ref.date)
                                     : (d.numsch == ref.number && (!ref.date.isValid() || d.datasch == ref.date))
                                           || (d.numpred == ref.number && (!ref.date.isValid() || d.datapred == ref.date))
                                           || (d.numokon == ref.number && (!ref.date.isValid() || d.dataokon == ref.date));
                if (hit)
                    hits.push_back(kod);
            }
            // Hits are taken newest first. paidHit keeps the first paid hit met, which is the
            // newest paid deal of the earliest reference that has one.
            std::sort(hits.begin(), hits.end(), [&](int a, int b) { return m_deals[a].datasch > m_deals[b].datasch; });
            for (int kod : hits) {
                if (restOf(kod) >= Tolerance) {
                    if (std::find(owed.begin(), owed.end(), kod) == owed.end())
                        owed.push_back(kod);
                } else if (!paidHit) {
                    paidHit = kod;
                }
            }
        }
        // Gives a deal only when exactly one has an open rest equal to the amount. Two deals of
        // equal rest give 0, so the user chooses.
        const auto restMatch = [&](const auto &among) {
            std::vector<int> same;
            for (int kod : among)
                if (restOf(kod) >= Tolerance && sameAmount(restOf(kod), r.doc.amount))
                    same.push_back(kod);
            return same.size() == 1 ? same.front() : 0;
        };
        if (owed.size() == 1) {
            found = owed.front();
            r.how = How::Number;
        } else if (owed.size() > 1) {
            // several invoices owed (two numbers, or one number of two years without a date):
            // the one whose rest the amount is, all of them when it is their rests together
            // (a number of two years never: those are one invoice), else the user chooses
            found = restMatch(owed);
            double together = 0;
            QSet<int> numbers;
            for (int kod : owed) {
                together += restOf(kod);
                numbers.insert(m_deals[kod].numsch ? m_deals[kod].numsch : m_deals[kod].numschf);
            }
            // Example: invoices 12 with rest 300 and 13 with rest 200, and an amount of 500.
            // Neither rest alone matches, there are two numbers for two deals, and 300 + 200
            // equals the amount. The row is split 300 and 200, and both rests become 0. Invoice 12
            // of two years has one number for two deals, so it is never split.
            if (!found && numbers.size() == int(owed.size()) && sameAmount(together, r.doc.amount)) {
                for (int kod : owed) {
                    r.parts.push_back({kod, std::round(restOf(kod) * 100) / 100});
                    rest[kod] = 0;
                }
                r.deal = owed.front();
                r.how = How::Number;
                continue;
            }
            r.how = found ? How::Number : How::None;
        } else {
            // an invoice named but paid already never beats the payer's deal of exactly this rest
            found = restMatch(ofPayer);
            if (found) {
                r.how = How::BinAndRest;
            } else {
                found = paidHit;
                r.how = found ? How::Number : How::None;
            }
        }
        r.deal = found;
        if (found)
            rest[found] = restOf(found) - r.doc.amount;
    }
    recount();
}

// Carries each deal's rest through the applying rows in file order, rounded to cents at each step.
// Example: a deal with rest 100 and two rows of 60 show 100 to 40, then 40 to -20, which restText
// reports as an overpayment. A deal that is not found counts as rest 0.
void Statement::recount()
{
    QHash<int, double> rest;
    const auto before = [&](int kod) {
        const Deal *d = deal(kod);
        return rest.contains(kod) ? rest[kod] : (d ? d->rest() : 0.0);
    };
    for (Row &r : rows) {
        if (!r.applies())
            continue;
        if (r.parts.empty()) {
            r.restBefore = std::round(before(r.deal) * 100) / 100;
            r.restAfter = std::round((r.restBefore - r.doc.amount) * 100) / 100;
            rest[r.deal] = r.restAfter;
            continue;
        }
        r.restBefore = r.restAfter = 0;
        for (const Part &p : r.parts) {
            const double b = before(p.deal);
            r.restBefore += b;
            rest[p.deal] = std::round((b - p.amount) * 100) / 100;
            r.restAfter += rest[p.deal];
        }
        r.restBefore = std::round(r.restBefore * 100) / 100;
        r.restAfter = std::round(r.restAfter * 100) / 100;
    }
}

void Statement::choose(int row, int kod)
{
    Row &r = rows.at(row);
    if (r.side != Side::Incoming || r.how == How::Seen)
        return;
    // Choosing the deal the row already has, unsplit, keeps its How. Any other choice, or dropping
    // a split, makes it Chosen.
    if (kod != r.deal || !r.parts.empty())
        r.how = How::Chosen;
    r.parts.clear();
    // KOD 0 or a KOD of no deal leaves the row with no deal, which howText reports as removed.
    r.deal = kod && deal(kod) ? kod : 0;
    // Only the rests are counted again: match() is not rerun, so other rows keep their deals.
    recount();
}

int Statement::countApplying() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const Row &r) { return r.applies(); }));
}

QString Statement::dealsOf(const Row &row)
{
    QStringList out;
    // An unsplit row counts as one share of its whole amount. Shares show their amounts only when
    // split, and deals that are not found are left out.
    const std::vector<Part> shares = row.parts.empty() ? std::vector<Part>{{row.deal, row.doc.amount}} : row.parts;
    for (const Part &p : shares)
        if (const Deal *d = deal(p.deal))
            out << (row.parts.empty() ? QStringLiteral("%1, %2").arg(d->title(), d->org)
                                      : QStringLiteral("%1 (%2), %3").arg(d->title(), fmt::money(p.amount), d->org));
    return out.join(QStringLiteral("; "));
}

QString Statement::restText(const Row &row)
{
    if (!row.applies())
        return {};
    QStringList words;
    const Deal *d = deal(row.deal);
    if (d && d->archived)
        words << QStringLiteral("СДЕЛКА В АРХИВЕ");
    // A deal with nothing left before this row is flagged as already paid. A rest after it at or
    // below minus Tolerance is shown as an overpayment, and a smaller negative rest is shown as 0.
    if (row.restBefore < Tolerance)
        words << QStringLiteral("СДЕЛКА УЖЕ ОПЛАЧЕНА");
    words << (row.restAfter <= -Tolerance ? QStringLiteral("ПЕРЕПЛАТА %1").arg(fmt::money(-row.restAfter))
                                          : QStringLiteral("ОСТАТОК %1").arg(fmt::money(std::max(row.restAfter, 0.0))));
    return words.join(QStringLiteral(", "));
}

int Statement::apply(const Progress &progress)
{
    m_tr.startIfInactive();
    // release() at the end keeps all the inserts and recomputes. Any throw before it, a stop
    // included, leaves them to the savepoint.
    fb::Savepoint all(m_tr, QStringLiteral("STATEMENT_APPLY"));
    fb::Statement insert(m_tr);
    insert.prepare(QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, NUMDOC, SUMMA, PAYER, BINIIN, NAZN, KNP, IIK, "
                                  "FINGERPRINT) values (gen_id(PAYMENTS_KOD_GEN, 1), :D, :DATA, :N, :S, :P, :B, :NAZN, "
                                  ":KNP, :IIK, :F)"));
    DealBooks books(m_tr);
    QSet<int> touched;
    QList<int> order;
    int stored = 0, done = 0;
    const int total = countApplying();
    const auto stopped = [&] { return progress && !progress(done, total); };
    for (Row &r : rows)
        r.stored = false;
    // the rows another user stored since the statement was read, asked for a hundred at a time
    QSet<QString> already;
    {
        // Prints are sent a hundred per execution, and the unused slots get null, which matches
        // nothing. Example: 250 prints take three runs, the last with 50 prints and 50 nulls.
        constexpr int Batch = 100;
        QStringList marks;
        for (int i = 0; i < Batch; ++i)
            marks << QStringLiteral(":F%1").arg(i);
        fb::Statement seen(m_tr);
        seen.prepare(QStringLiteral("select FINGERPRINT from PAYMENTS where FINGERPRINT in (%1)").arg(marks.join(QLatin1Char(','))));
        QStringList prints;
        for (const Row &r : rows)
            if (r.applies())
                prints << r.fingerprint;
        for (int from = 0; from < prints.size(); from += Batch) {
            for (int i = 0; i < Batch; ++i)
                seen.setParameter(i, from + i < prints.size() ? QVariant(prints[from + i]) : QVariant());
            seen.execute();
            while (seen.fetch())
                already.insert(seen.value(0).toString());
        }
    }
    for (Row &r : rows) {
        if (!r.applies())
            continue;
        // every hundred rows the user may stop: the savepoint takes back what was written
        if (done++ % 100 == 0 && stopped())
            throw Failure(QStringLiteral("ЗАПИСЬ ПЛАТЕЖЕЙ ОСТАНОВЛЕНА: НИЧЕГО НЕ ЗАПИСАНО."));
        // A row stored meanwhile by another user is skipped: it neither changes its deal nor
        // counts as stored.
        if (already.contains(r.fingerprint))
            continue;
        const bank::Document &d = r.doc;
        // a split row is one payment a deal; the first share keeps the bank row's identity
        const std::vector<Part> shares = r.parts.empty() ? std::vector<Part>{{r.deal, d.amount}} : r.parts;
        for (int i = 0; i < int(shares.size()); ++i) {
            const int kod = shares[i].deal;
            // Each deal gets its opening payment once, before its first new payment, so an old
            // paid sum is not lost when the deal's columns are recomputed from payments. order
            // keeps the deals so each is recomputed once.
            if (!touched.contains(kod)) {
                // only a deal paid something before can have a payment to keep
                const Deal *known = m_deals.contains(kod) ? &m_deals[kod] : nullptr;
                // A cached deal that had paid nothing is skipped. A deal that is not cached is
                // always tried, and the insert's own guard decides.
                if (!known || known->paid >= Tolerance)
                    books.keepPaidBefore(kod);
                touched.insert(kod);
                order << kod;
            }
            insert.setParameter(QStringLiteral("D"), kod);
            insert.setParameter(QStringLiteral("DATA"), d.date);
            insert.setParameter(QStringLiteral("N"), d.number.left(64));
            insert.setParameter(QStringLiteral("S"), shares[i].amount);
            insert.setParameter(QStringLiteral("P"), d.payerName.left(512));
            insert.setParameter(QStringLiteral("B"), d.payerBin.left(32));
            insert.setParameter(QStringLiteral("NAZN"), d.purpose.left(1024));
            insert.setParameter(QStringLiteral("KNP"), d.knp.left(16));
            insert.setParameter(QStringLiteral("IIK"), d.payerAccount.left(64));
            // Later shares of a split row get "print/2", "print/3" and so on. Only the first share
            // carries the plain print that the Seen lookup looks for.
            insert.setParameter(QStringLiteral("F"), i == 0 ? r.fingerprint : QStringLiteral("%1/%2").arg(r.fingerprint).arg(i + 1));
            insert.execute();
        }
        r.stored = true;
        ++stored;
    }
    // The recompute runs after all the inserts, so a deal paid by several rows is counted once
    // with all its payments.
    for (int kod : order) {
        books.recompute(kod);
        m_deals.remove(kod); // read again when asked
    }
    all.release();
    return stored;
}

// A write conflict, or a clash on the fingerprint (an error whose message names
// PAYMENTS_FINGERPRINT), becomes a message telling the user to wait and load again, with the
// engine's codes kept. Any other error passes unchanged.
int Statement::applyTold(const Progress &progress)
{
    try {
        return apply(progress);
    } catch (const fb::Error &e) {
        // another user is storing payments of the same deals, or the same bank rows
        if (!e.isConflict() && !e.message().contains(QLatin1String("PAYMENTS_FINGERPRINT")))
            throw;
        throw fb::Error(QStringLiteral("ДРУГОЙ ПОЛЬЗОВАТЕЛЬ СЕЙЧАС ЗАПИСЫВАЕТ ПЛАТЕЖИ ЭТИХ СДЕЛОК. НИЧЕГО НЕ ЗАПИСАНО: "
                                       "ПОДОЖДИТЕ, ПОКА ОН ЗАКОНЧИТ, И ЗАГРУЗИТЕ ВЫПИСКУ ЕЩЕ РАЗ.\n")
                            + e.message(),
                        e.gdsCode(), e.sqlCode());
    }
}

// ------------------------------------------------------------------ one deal

const QString PaidBeforePurpose = QStringLiteral("ОПЛАЧЕНО ДО ПЕРВОЙ ВЫПИСКИ БАНКА (ОТМЕТКА В ПРОГРАММЕ)");

void keepPaidBefore(fb::Transaction &tr, int dealKod)
{
    // Each call prepares both statements anew; apply() instead shares one DealBooks across all its
    // deals.
    DealBooks(tr).keepPaidBefore(dealKod);
}

Paid recompute(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    return DealBooks(tr).recompute(dealKod);
}

std::vector<Payment> ofDeal(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select KOD, DATA, NUMDOC, PAYER, NAZN, SUMMA from PAYMENTS where KODDOCS = :K order by DATA, KOD"));
    s.setParameter(QStringLiteral("K"), dealKod);
    s.execute();
    std::vector<Payment> out;
    while (s.fetch())
        out.push_back({s.value(0).toInt(), s.value(1).toDate(), s.value(2).toString(), s.value(3).toString(),
                       s.value(4).toString(), s.value(5).toDouble()});
    return out;
}

// Only the payments go; the deal's SUMOPL, DATAOPL and TIPOPL stay until recompute is called.
void removeOfDeal(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    fb::executeSql(tr, QStringLiteral("delete from PAYMENTS where KODDOCS = :K"), {{QStringLiteral("K"), dealKod}});
}

QString countText(int count, double sum)
{
    const int n = count;
    // The word follows the last two digits: 1 and 21 give ПЛАТЕЖ, 2 to 4 and 22 give ПЛАТЕЖА, and
    // 0, 5 to 20 and 112 give ПЛАТЕЖЕЙ.
    const int tens = n % 100, ones = n % 10;
    const QString word = tens >= 11 && tens <= 14 ? QStringLiteral("ПЛАТЕЖЕЙ")
                         : ones == 1              ? QStringLiteral("ПЛАТЕЖ")
                         : ones >= 2 && ones <= 4 ? QStringLiteral("ПЛАТЕЖА")
                                                  : QStringLiteral("ПЛАТЕЖЕЙ");
    return QStringLiteral("%1 %2 НА %3").arg(n).arg(word, fmt::money(sum));
}

Paid remove(fb::Transaction &tr, int paymentKod)
{
    tr.startIfInactive();
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select KODDOCS from PAYMENTS where KOD = :K"));
    s.setParameter(QStringLiteral("K"), paymentKod);
    s.execute();
    // An unknown payment deletes nothing and returns a default Paid.
    if (!s.fetch())
        return {};
    const int deal = s.value(0).toInt();
    s.closeCursor();
    // The delete and the recompute of its deal share one savepoint, so they are kept together or
    // not at all.
    fb::Savepoint both(tr, QStringLiteral("PAYMENT_REMOVE"));
    fb::executeSql(tr, QStringLiteral("delete from PAYMENTS where KOD = :K"), {{QStringLiteral("K"), paymentKod}});
    const Paid p = recompute(tr, deal);
    both.release();
    return p;
}

// ------------------------------------------------------------------ marks by hand

const QString PaidByHandPurpose = QStringLiteral("ОПЛАТА ОСТАТКА (ОТМЕТКА «ОПЛАЧЕН» В ПРОГРАММЕ)");

Standing standingOf(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select round(coalesce(d.STREALIZSUM, 0), 2), %1, (select count(*) from PAYMENTS p "
                             "where p.KODDOCS = d.KOD), coalesce(d.TIPOPL, 0) from DOCS d where d.KOD = :K")
                  .arg(paidSql(QStringLiteral("d"))));
    s.setParameter(QStringLiteral("K"), dealKod);
    s.execute();
    Standing st;
    // An unknown deal returns a default Standing.
    if (!s.fetch())
        return st;
    st.kod = dealKod;
    st.total = s.value(0).toDouble();
    st.paid = s.value(1).toDouble();
    st.payments = s.value(2).toInt();
    st.mark = s.value(3).toInt();
    return st;
}

QString standingText(double total, double paid, const QString &between)
{
    const double rest = std::round((total - paid) * 100) / 100;
    const QString head = QStringLiteral("СУММА %1, ОПЛАЧЕНО %2").arg(fmt::money(total), fmt::money(paid));
    // Example: a total of 100 and 120 paid give "ПЕРЕПЛАТА 20"; a total of 100 and 30 paid give
    // "ОСТАТОК 70".
    if (rest <= -Tolerance)
        return head + between + QStringLiteral("ПЕРЕПЛАТА %1").arg(fmt::money(-rest));
    return head + between + QStringLiteral("ОСТАТОК %1").arg(fmt::money(std::max(rest, 0.0)));
}

QString markRefusal(const Standing &s, int mark)
{
    // An empty text allows the mark. Without payments, only Partly on a deal of positive total
    // whose stored sum covers it is refused. A deal marked Paid is exempt, since its paid sum is
    // its total by that mark alone.
    if (s.payments == 0)
        return mark == MarkPartly && s.total > 0 && s.rest() < Tolerance && s.mark != MarkPaid
                   ? QStringLiteral("СДЕЛКА ОПЛАЧЕНА ПОЛНОСТЬЮ (%1): ОТМЕТКА «ЧАСТИЧНО» ЕЙ НЕ ПОДХОДИТ.").arg(fmt::money(s.paid))
                   : QString();
    const QString how = QStringLiteral("ПЛАТЕЖИ СДЕЛКИ: %1").arg(countText(s.payments, s.paid));
    const QString remove = QStringLiteral("ЧТОБЫ ИЗМЕНИТЬ ОПЛАТУ, УДАЛИТЕ ЛИШНИЕ ПЛАТЕЖИ В ОКНЕ СДЕЛКИ (КНОПКА «ПЛАТЕЖИ»).");
    // With payments, Issued and HandedOver are always refused, Partly only when nothing is left to
    // pay, and other marks pass.
    switch (mark) {
    case MarkIssued:
    case MarkHandedOver:
        return QStringLiteral("ОТМЕТКА «%1» НЕ ПОСТАВЛЕНА: СДЕЛКА ОПЛАЧЕНА. %2. %3")
            .arg(mark == MarkIssued ? QStringLiteral("ВЫПИСАН") : QStringLiteral("ПЕРЕДАН"), how, remove);
    case MarkPartly:
        return s.rest() < Tolerance
                   ? QStringLiteral("ОТМЕТКА «ЧАСТИЧНО» НЕ ПОСТАВЛЕНА: СДЕЛКА ОПЛАЧЕНА ПОЛНОСТЬЮ. %1. %2").arg(how, remove)
                   : QString();
    default: return {};
    }
}

void setMark(fb::Transaction &tr, int dealKod, int mark)
{
    tr.startIfInactive();
    // Issued and HandedOver clear the stored sum and date, but only on a deal without payments;
    // with payments the update changes no row. Other marks set TIPOPL alone.
    const bool notPaid = mark == MarkIssued || mark == MarkHandedOver;
    fb::executeSql(tr,
                   notPaid ? QStringLiteral("update DOCS d set TIPOPL = :M, SUMOPL = null, DATAOPL = null where d.KOD = :K "
                                            "and not exists (select 1 from PAYMENTS p where p.KODDOCS = d.KOD)")
                           : QStringLiteral("update DOCS set TIPOPL = :M where KOD = :K"),
                   {{QStringLiteral("M"), mark}, {QStringLiteral("K"), dealKod}});
}

double payRest(fb::Transaction &tr, int dealKod, const QDate &day)
{
    tr.startIfInactive();
    fb::Savepoint both(tr, QStringLiteral("PAY_REST"));
    DealBooks books(tr);
    // what was paid before stays, as its own payment
    books.keepPaidBefore(dealKod);
    // The standing is read after the opening payment, so the rest counts it. Example: total 100
    // with SUMOPL 40 and no payments gives an opening payment of 40 and a new one of 60, and
    // recompute then marks the deal Paid.
    const Standing s = standingOf(tr, dealKod);
    const double rest = std::round(s.rest() * 100) / 100;
    if (rest >= Tolerance) {
        fb::Statement g(tr);
        // The key is taken first because the fingerprint "HAND:<key>" must name it in the same
        // insert.
        g.prepare(QStringLiteral("select gen_id(PAYMENTS_KOD_GEN, 1) from RDB$DATABASE"));
        g.execute();
        g.fetch();
        const int kod = g.value(0).toInt();
        g.closeCursor();
        fb::executeSql(tr,
                       QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, NUMDOC, SUMMA, PAYER, BINIIN, NAZN, KNP, IIK, "
                                      "FINGERPRINT) select :P, d.KOD, :DATA, '', :S, substring(coalesce(d.NAMEORG, '') from 1 "
                                      "for 512), '', :NAZN, '', '', :F from DOCS d where d.KOD = :K"),
                       {{QStringLiteral("P"), kod},
                        {QStringLiteral("F"), QStringLiteral("HAND:%1").arg(kod)},
                        {QStringLiteral("K"), dealKod},
                        {QStringLiteral("DATA"), day},
                        {QStringLiteral("S"), rest},
                        {QStringLiteral("NAZN"), PaidByHandPurpose}});
    }
    books.recompute(dealKod);
    both.release();
    // An overpaid deal gets no payment and returns 0.
    return std::max(rest, 0.0);
}

int markAfterTotal(fb::Transaction &tr, int dealKod, double total, int mark)
{
    const Standing s = standingOf(tr, dealKod);
    // A deal without payments keeps the mark asked for. With payments, the mark follows the new
    // total: paid 100 with a total of 100.004 (rounded to 100.00) gives MarkPaid, and a total of
    // 150 gives MarkPartly.
    if (s.payments == 0)
        return mark;
    return std::round(total * 100) / 100 - s.paid < Tolerance ? MarkPaid : MarkPartly;
}

} // namespace payments
