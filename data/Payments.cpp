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

constexpr int MarkHandedOver = 1, MarkPartly = 2, MarkPaid = 3;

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

bool sameAmount(double a, double b)
{
    return std::fabs(a - b) < Tolerance;
}

} // namespace

// ------------------------------------------------------------------ deals

QString Deal::title() const
{
    const QString f = QStringLiteral("dd.MM.yyyy");
    if (numsch > 0)
        return QStringLiteral("Счет № %1 от %2").arg(numsch).arg(datasch.toString(f));
    if (numschf > 0)
        return QStringLiteral("Счет-фактура № %1 от %2").arg(numschf).arg(dataschf.toString(f));
    return QStringLiteral("Сделка от %1").arg(datasch.toString(f));
}

double paidOf(const QVariant &sumopl, int tipopl, double total)
{
    return !sumopl.isNull() ? sumopl.toDouble() : (tipopl == MarkPaid ? total : 0.0);
}

const QString DealColumns = QStringLiteral("KOD, NAMEORG, BINIIN, NUMSCH, DATASCH, NUMSCHF, DATASCHF, NUMSCHPRED, "
                                           "DATASCHPRED, NUMSCHOKON, DATASCHOKON, STREALIZSUM, SUMOPL, TIPOPL");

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
    d.total = std::round(s.value(11).toDouble() * 100) / 100;
    d.paid = paidOf(s.value(12), s.value(13).toInt(), d.total);
    return d;
}

// ------------------------------------------------------------------ purposes

std::vector<Reference> referencesIn(const QString &purpose)
{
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
        while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
            n.remove(0, 1);
        if (n == QLatin1String("0") || n.size() > 9)
            return;
        out.push_back({isFacture, n.toInt(), dateIn(date)});
    };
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
    readAll(facture, true, rest);
    readAll(invoice, false, rest);
    return out;
}

QString fingerprint(const bank::Document &d)
{
    const QString key = QStringList{d.date.toString(QStringLiteral("yyyyMMdd")), d.number.trimmed(),
                                    QString::number(std::llround(d.amount * 100)), d.payerBin, d.payerAccount,
                                    d.receiverAccount, d.purpose.simplified().toUpper()}
                            .join(QLatin1Char('|'));
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString howText(const Row &row)
{
    switch (row.side) {
    case Side::Outgoing: return QStringLiteral("РАСХОД, ПРОПУЩЕН");
    case Side::Foreign: return QStringLiteral("НЕ НА СЧЕТ ФИРМЫ, ПРОПУЩЕН");
    case Side::Incoming: break;
    }
    switch (row.how) {
    case How::Number: return QStringLiteral("ПО НОМЕРУ СЧЕТА");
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
        s.prepare(QStringLiteral("select IIK from REKVIZITY union all select IIK from RASSCHET where KODORG = 0"));
        s.execute();
        while (s.fetch())
            if (!s.value(0).toString().trimmed().isEmpty())
                firm.insert(bank::normalized(s.value(0).toString()));
    }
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
        r.side = toFirm && d.amount > 0 ? Side::Incoming : fromFirm ? Side::Outgoing : Side::Foreign;
        if (r.side == Side::Incoming) {
            seen.setParameter(QStringLiteral("F"), r.fingerprint);
            seen.execute();
            if (seen.fetch()) {
                r.how = How::Seen;
                r.deal = seen.value(0).toInt();
            } else if (inThisFile.contains(r.fingerprint)) {
                r.how = How::Seen; // the same bank row twice in one file counts once
            }
            seen.closeCursor();
            inThisFile.insert(r.fingerprint);
        }
        rows.push_back(r);
    }
    match();
}

void Statement::load(const QString &bin)
{
    if (m_byBin.contains(bin))
        return;
    QList<int> &list = m_byBin[bin];
    if (bin.isEmpty())
        return;
    fb::Statement s(m_tr);
    s.prepare(QStringLiteral("select %1 from DOCS where BINIIN = :B").arg(DealColumns));
    s.setParameter(QStringLiteral("B"), bin);
    s.execute();
    while (s.fetch()) {
        const Deal d = readDeal(s);
        if (!m_deals.contains(d.kod))
            m_deals.insert(d.kod, d);
        list << d.kod;
    }
}

const Deal *Statement::deal(int kod)
{
    if (kod == 0)
        return nullptr;
    if (!m_deals.contains(kod)) {
        fb::Statement s(m_tr);
        s.prepare(QStringLiteral("select %1 from DOCS where KOD = :K").arg(DealColumns));
        s.setParameter(QStringLiteral("K"), kod);
        s.execute();
        if (!s.fetch())
            return nullptr;
        m_deals.insert(kod, readDeal(s));
    }
    return &m_deals[kod];
}

std::vector<Deal> Statement::candidates(const QString &bin, int limit)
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
    s.prepare(QStringLiteral("select first %1 %2 from DOCS where KODARCHIV = 0 and coalesce(TIPOPL, 0) <> 3 and "
                             "coalesce(STREALIZSUM, 0) - coalesce(SUMOPL, 0) >= 0.005 order by DATASCH desc")
                  .arg(limit)
                  .arg(DealColumns));
    s.execute();
    while (s.fetch()) {
        const Deal d = readDeal(s);
        if (!listed.contains(d.kod))
            out.push_back(d);
    }
    return out;
}

void Statement::match()
{
    // rests as the rows above leave them, so that two payments of one invoice both find it
    QHash<int, double> rest;
    const auto restOf = [&](int kod) { return rest.contains(kod) ? rest[kod] : deal(kod)->rest(); };
    for (Row &r : rows) {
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
            // the one whose rest the amount is, else the user chooses
            found = restMatch(owed);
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

void Statement::recount()
{
    QHash<int, double> rest;
    for (Row &r : rows) {
        if (!r.applies())
            continue;
        const Deal *d = deal(r.deal);
        const double before = rest.contains(r.deal) ? rest[r.deal] : (d ? d->rest() : 0.0);
        r.restAfter = std::round((before - r.doc.amount) * 100) / 100;
        rest[r.deal] = r.restAfter;
    }
}

void Statement::choose(int row, int kod)
{
    Row &r = rows.at(row);
    if (r.side != Side::Incoming || r.how == How::Seen)
        return;
    if (kod != r.deal)
        r.how = How::Chosen;
    r.deal = kod && deal(kod) ? kod : 0;
    recount();
}

int Statement::countApplying() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const Row &r) { return r.applies(); }));
}

int Statement::apply(const Progress &progress)
{
    m_tr.startIfInactive();
    fb::Savepoint all(m_tr, QStringLiteral("STATEMENT_APPLY"));
    fb::Statement seen(m_tr), insert(m_tr);
    seen.prepare(QStringLiteral("select count(*) from PAYMENTS where FINGERPRINT = :F"));
    insert.prepare(QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, NUMDOC, SUMMA, PAYER, BINIIN, NAZN, KNP, IIK, "
                                  "FINGERPRINT) values (gen_id(PAYMENTS_KOD_GEN, 1), :D, :DATA, :N, :S, :P, :B, :NAZN, "
                                  ":KNP, :IIK, :F)"));
    QList<int> touched;
    int stored = 0, done = 0;
    const int total = countApplying();
    const auto stopped = [&] { return progress && !progress(done, total); };
    for (Row &r : rows)
        r.stored = false;
    for (Row &r : rows) {
        if (!r.applies())
            continue;
        // every hundred rows the user may stop: the savepoint takes back what was written
        if (done++ % 100 == 0 && stopped())
            throw Failure(QStringLiteral("ЗАПИСЬ ПЛАТЕЖЕЙ ОСТАНОВЛЕНА: НИЧЕГО НЕ ЗАПИСАНО."));
        seen.setParameter(QStringLiteral("F"), r.fingerprint);
        seen.execute();
        const bool already = seen.fetch() && seen.value(0).toInt() > 0;
        seen.closeCursor();
        if (already)
            continue;
        const bank::Document &d = r.doc;
        if (!touched.contains(r.deal))
            keepPaidBefore(m_tr, r.deal);
        insert.setParameter(QStringLiteral("D"), r.deal);
        insert.setParameter(QStringLiteral("DATA"), d.date);
        insert.setParameter(QStringLiteral("N"), d.number.left(64));
        insert.setParameter(QStringLiteral("S"), d.amount);
        insert.setParameter(QStringLiteral("P"), d.payerName.left(512));
        insert.setParameter(QStringLiteral("B"), d.payerBin.left(32));
        insert.setParameter(QStringLiteral("NAZN"), d.purpose.left(1024));
        insert.setParameter(QStringLiteral("KNP"), d.knp.left(16));
        insert.setParameter(QStringLiteral("IIK"), d.payerAccount.left(64));
        insert.setParameter(QStringLiteral("F"), r.fingerprint);
        insert.execute();
        if (!touched.contains(r.deal))
            touched << r.deal;
        r.stored = true;
        ++stored;
    }
    for (int kod : touched) {
        recompute(m_tr, kod);
        m_deals.remove(kod); // read again when asked
    }
    all.release();
    return stored;
}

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
    tr.startIfInactive();
    // a deal marked ОПЛАЧЕН without a sum was paid in full; the fingerprint makes it once,
    // whoever applies a statement
    fb::executeSql(tr,
                   QStringLiteral("insert into PAYMENTS (KOD, KODDOCS, DATA, NUMDOC, SUMMA, PAYER, BINIIN, NAZN, KNP, IIK, "
                                  "FINGERPRINT) select gen_id(PAYMENTS_KOD_GEN, 1), d.KOD, coalesce(d.DATAOPL, d.DATASCH), '', "
                                  "round(iif(coalesce(d.SUMOPL, 0) > 0, d.SUMOPL, d.STREALIZSUM), 2), "
                                  "substring(coalesce(d.NAMEORG, '') from 1 for 512), '', :NAZN, '', '', 'OPENING:' || d.KOD "
                                  "from DOCS d where d.KOD = :K and not exists (select 1 from PAYMENTS p where p.KODDOCS = d.KOD) "
                                  "and (coalesce(d.SUMOPL, 0) > 0 or (d.TIPOPL = :PAID and coalesce(d.STREALIZSUM, 0) > 0))"),
                   {{QStringLiteral("K"), dealKod}, {QStringLiteral("NAZN"), PaidBeforePurpose},
                    {QStringLiteral("PAID"), MarkPaid}});
}

Paid recompute(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select (select sum(SUMMA) from PAYMENTS where KODDOCS = d.KOD), (select max(DATA) from "
                             "PAYMENTS where KODDOCS = d.KOD), (select count(*) from PAYMENTS where KODDOCS = d.KOD), "
                             "d.STREALIZSUM, d.TIPOPL from DOCS d where d.KOD = :K"));
    s.setParameter(QStringLiteral("K"), dealKod);
    s.execute();
    Paid p;
    if (!s.fetch())
        return p;
    const double total = std::round(s.value(3).toDouble() * 100) / 100;
    p.mark = s.value(4).toInt();
    if (s.value(2).toInt() > 0) {
        const double sum = std::round(s.value(0).toDouble() * 100) / 100;
        p.sum = sum;
        p.date = s.value(1).toDate();
        p.mark = total - sum < Tolerance ? MarkPaid : MarkPartly;
    } else if (p.mark == MarkPartly || p.mark == MarkPaid) {
        p.mark = MarkHandedOver;
    }
    s.closeCursor();
    fb::executeSql(tr, QStringLiteral("update DOCS set SUMOPL = :S, DATAOPL = :D, TIPOPL = :M where KOD = :K"),
                   {{QStringLiteral("S"), p.sum}, {QStringLiteral("D"), p.date}, {QStringLiteral("M"), p.mark},
                    {QStringLiteral("K"), dealKod}});
    return p;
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

void removeOfDeal(fb::Transaction &tr, int dealKod)
{
    tr.startIfInactive();
    fb::executeSql(tr, QStringLiteral("delete from PAYMENTS where KODDOCS = :K"), {{QStringLiteral("K"), dealKod}});
}

QString countText(int count, double sum)
{
    const int n = count;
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
    if (!s.fetch())
        return {};
    const int deal = s.value(0).toInt();
    s.closeCursor();
    fb::Savepoint both(tr, QStringLiteral("PAYMENT_REMOVE"));
    fb::executeSql(tr, QStringLiteral("delete from PAYMENTS where KOD = :K"), {{QStringLiteral("K"), paymentKod}});
    const Paid p = recompute(tr, deal);
    both.release();
    return p;
}

} // namespace payments
