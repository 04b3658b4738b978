/*
 * Money arithmetic and print values for trade documents. It covers rounding helpers, a line's sums
 * from quantity, price and VAT rate, quantities written in words, and the values a printed invoice
 * or payment order fills in. install hooks lineSums and a cost rule into the datasets' field rules
 * and sets calculators for derived fields, so edits of quantity, price or rate recompute the
 * stored sums. preparePrint totals the given lines with totalsOf and combines them with the
 * document and requisites datasets of the DataModule.
 */
#include "data/Computations.h"

#include "data/AmountInWords.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Format.h"
#include "data/Vat.h"

#include <cmath>

namespace computations {

double r2(double x)
{
    // x × 100 is exact in extended precision, so the half is judged on the stored value.
    const long double scaled = static_cast<long double>(x) * 100.0L;
    // nearbyintl follows the current rounding mode; in the default mode an exact half goes to the
    // even neighbour.
    return static_cast<double>(std::nearbyintl(scaled) / 100.0L);
}

double r0(double x)
{
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x);
}

LineSums lineSums(int varRaschet, double kolvo, double cenaSht, double stNds)
{
    LineSums s;
    // An exempt rate is worked like a zero rate, so the line carries no VAT.
    if (vat::isExempt(stNds))
        stNds = 0;
    // A nonzero mode adds VAT on top of the price. For example, 2 × 560 at 12 % gives a net of
    // 1120, VAT of 134.40 and a total of 1254.40.
    if (varRaschet != 0) {
        s.sumNds = stNds != 0 ? r2(kolvo * cenaSht * stNds / 100.0) : 0.0;
        s.cenaSumBezNds = r2(kolvo * cenaSht);
        s.strealiz = r2(s.sumNds + s.cenaSumBezNds);
    } else {
        // Mode 0 treats the price as VAT-inclusive. For example, 2 × 560 at 12 % gives a total of
        // 1120, VAT of 1120 × 12 / 112 = 120 and a net of 1000.
        s.strealiz = r2(kolvo * cenaSht);
        s.sumNds = stNds != 0 ? r2(s.strealiz * stNds / (stNds + 100.0)) : 0.0;
        s.cenaSumBezNds = r2(s.strealiz - s.sumNds);
    }
    return s;
}

namespace {

// AmountInWords cut at the first " тенге"; empty when it cannot be written.
QString wholeWords(double x)
{
    // An amount that AmountInWords rejects gives an empty string, not an exception.
    try {
        const QString t = AmountInWords(x);
        const int cut = t.indexOf(QStringLiteral(" тенге"));
        return cut >= 0 ? t.left(cut) : t;
    } catch (const AmountWordsError &) {
        return {};
    }
}

// Masculine forms where a masculine noun follows.
QString masculine(QString w)
{
    // Both the capitalized single word and a trailing lower-case word are handled, since the one
    // may start the text and the other end it.
    if (w == QStringLiteral("Одна"))
        return QStringLiteral("Один");
    if (w == QStringLiteral("Две"))
        return QStringLiteral("Два");
    if (w.endsWith(QStringLiteral(" одна")))
        return w.left(w.size() - 5) + QStringLiteral(" один");
    if (w.endsWith(QStringLiteral(" две")))
        return w.left(w.size() - 4) + QStringLiteral(" два");
    return w;
}

bool feminineOne(const QString &w)
{
    return w.compare(QStringLiteral("одна"), Qt::CaseInsensitive) == 0 || w.endsWith(QStringLiteral(" одна"));
}

} // namespace

QString kolpropis(double kolvo)
{
    return masculine(wholeWords(kolvo));
}

QString sumtovpropis(double q)
{
    // NaN and negative quantities print nothing.
    if (std::isnan(q) || q < 0)
        return {};
    const QString w = wholeWords(q);
    // Whole quantities are written like counts, in the masculine.
    if (q == std::trunc(q))
        return masculine(w);
    const double rounded = r2(q);
    // The fraction is taken in whole hundredths. For q = 2.5, h = 50, a multiple of ten, so tenths
    // are written from words(5). For q = 1.01, h = 1, so hundredths are written, "сотая" after a
    // feminine one.
    const int h = int(r0((rounded - std::trunc(rounded)) * 100.0));
    auto words = [](double x) { return wholeWords(x).toLower(); };
    QString f;
    if (h % 10 == 0) {
        const QString t = words(h / 10);
        f = t + (t == QStringLiteral("одна") ? QStringLiteral(" десятая") : QStringLiteral(" десятых"));
    } else {
        const QString t = words(h);
        f = t + (feminineOne(t) ? QStringLiteral(" сотая") : QStringLiteral(" сотых"));
    }
    return w + (feminineOne(w) ? QStringLiteral(" целая ") : QStringLiteral(" целых ")) + f;
}

QString bezNds(int varRaschet, double rate)
{
    // Mode 2 prints a lower-case label whatever the rate is; an exempt rate gets the capitalized
    // one.
    if (varRaschet == 2)
        return QStringLiteral("без НДС");
    if (vat::isExempt(rate))
        return QStringLiteral("Без НДС");
    return fmt::plainNumber(rate);
}

double lineRate(Dataset &line, Dataset &rek)
{
    // A line without its own rate falls back on the requisites' rate.
    return line.isNull(QStringLiteral("STNDS")) ? rek.num(QStringLiteral("STNDS")) : line.num(QStringLiteral("STNDS"));
}

double recordRate(const vat::RateTotals &rates, double firmRate, const QDate &invoiceDate)
{
    // A single non-exempt rate among the lines is printed. Otherwise the firm's rate in force on
    // the invoice date is used.
    if (rates.single() && !rates.rates().empty() && !vat::isExempt(rates.rates().front().rate))
        return rates.rates().front().rate;
    return vat::firmRateOn(firmRate, invoiceDate);
}

LineTotals totalsOf(Dataset &lines, Dataset &rek)
{
    LineTotals t;
    // Each running sum is rounded to cents after every line, while the quantity is not rounded.
    // The loop leaves the cursor at eof.
    for (lines.first(); !lines.eof(); lines.next()) {
        const double strealiz = lines.num(QStringLiteral("STREALIZ")), sumNds = lines.num(QStringLiteral("SUMNDS"));
        t.total = r2(t.total + strealiz);
        t.vat = r2(t.vat + sumNds);
        t.net = r2(t.net + lines.num(QStringLiteral("CENASUMBEZNDS")));
        t.quantity += lines.num(QStringLiteral("KOLVO"));
        ++t.count;
        t.rates.add(lineRate(lines, rek), sumNds, strealiz);
    }
    return t;
}

PrintValues preparePrint(DataModule &dm, bool paymentOrder, Dataset &lines)
{
    Dataset &docs = *dm.DSetDocs;
    Dataset &rek = *dm.DSetRekvizity;
    // what the deal window holds in edit is the deal the user prints
    docs.checkBrowseMode();

    // The quantity and count are later cleared for a payment order, and net and VAT may be
    // replaced.
    const LineTotals sums = totalsOf(lines, rek);
    const double total = sums.total;
    double vat = sums.vat, net = sums.net;
    int count = sums.count;
    double q = sums.quantity;
    const vat::RateTotals &rates = sums.rates;
    QString orderVat;
    if (paymentOrder) {
        // the VAT of the lines, one amount a rate (one rate: contained in the total, as ever);
        // lines stored without a rate of their own (an older file) follow the record's rate,
        // which the deal's totals were made with. No count, no quantity.
        bool ownRates = false;
        // Stops at the first line that holds its own rate. With none, an empty RateTotals leaves
        // the sentence to the document's STNDS.
        for (lines.first(); !lines.eof() && !ownRates; lines.next())
            ownRates = !lines.isNull(QStringLiteral("STNDS"));
        orderVat = (ownRates ? rates : vat::RateTotals())
                       .orderSentence(total, docs.num(QStringLiteral("STNDS")), &fmt::plainNumber, &vat);
        // The net is recomputed after orderSentence, which receives vat by address.
        net = r2(total - vat);
        count = 0;
        q = 0;
    }
    QString words;
    // The total must be writable in words, or printing stops with a PrintError that quotes the
    // total.
    try {
        words = AmountInWords(total);
    } catch (const AmountWordsError &e) {
        throw PrintError(QStringLiteral("ДОКУМЕНТ НЕ МОЖЕТ БЫТЬ НАПЕЧАТАН: ИТОГ %1 ТЕНГЕ НЕЛЬЗЯ ЗАПИСАТЬ ПРОПИСЬЮ.\n%2")
                             .arg(fmt::fixed2(total), e.message()));
    }

    PrintValues v;
    // 1. Consignor and consignee, as long as the form's columns have always kept them.
    const schema::TableDef &t = schema::table(QStringLiteral("DOCS"));
    QString from = QStringLiteral(" - "), to = QStringLiteral(" - ");
    // Parties are filled only for a document with a waybill number; otherwise both keep " - ".
    // Both are cut to their column lengths from the DOCS schema.
    if (docs.integer(QStringLiteral("NUMNAKL")) != 0) {
        from = rek.str(QStringLiteral("NAMEORG")) + QStringLiteral(", БИН(ИИН) и адрес: ") + rek.str(QStringLiteral("BINIIN"))
               + QStringLiteral(", ") + rek.str(QStringLiteral("ADRES"));
        to = docs.str(QStringLiteral("NAMEORG")) + QStringLiteral(", БИН(ИИН) и адрес: ") + docs.str(QStringLiteral("BINIIN"))
             + QStringLiteral(", ") + docs.str(QStringLiteral("ADRES"));
    }
    v.insert(QStringLiteral("GRUZOT"), from.left(t.column(QStringLiteral("GRUZOT"))->length));
    v.insert(QStringLiteral("GRUZOPOL"), to.left(t.column(QStringLiteral("GRUZOPOL"))->length));

    // 2 to 5. The totals and the total in words.
    v.insert(QStringLiteral("STNDS"), paymentOrder ? docs.value(QStringLiteral("STNDS"))
                                                   : QVariant(recordRate(rates, rek.num(QStringLiteral("STNDS")),
                                                                         docs.date(QStringLiteral("DATASCH")))));
    // The totals from totalsOf, or those reworked for a payment order.
    v.insert(QStringLiteral("STREALIZSUM"), total);
    v.insert(QStringLiteral("VTNDS"), vat);
    v.insert(QStringLiteral("SUMBEZNDS"), net);
    v.insert(QStringLiteral("SUMTOV"), count);
    v.insert(QStringLiteral("SUMPROPIS"), words);

    // 6 and 7. The quantity in words, the VAT under the total: one line as ever, or a line a
    // rate when the lines hold several.
    v.insert(QStringLiteral("SUMTOVPROPIS"), sumtovpropis(q));
    v.insert(QStringLiteral("NDSSTROKI"), QString());
    // A single exempt rate shows only the exempt label. A single other rate shows one VAT amount.
    // Several rates show per-rate labels, amounts and lines.
    if (rates.single() && !rates.rates().empty() && vat::isExempt(rates.rates().front().rate)) {
        v.insert(QStringLiteral("NDSLABEL"), QString());
        v.insert(QStringLiteral("NDSSUMMA"), QStringLiteral("Без НДС"));
    } else if (rates.single()) {
        v.insert(QStringLiteral("NDSLABEL"), QStringLiteral("В том числе НДС:"));
        v.insert(QStringLiteral("NDSSUMMA"), fmt::plainNumber(vat));
    } else {
        v.insert(QStringLiteral("NDSLABEL"), rates.labels());
        v.insert(QStringLiteral("NDSSUMMA"), rates.amounts(&fmt::plainNumber));
        v.insert(QStringLiteral("NDSSTROKI"), rates.lines(&fmt::fixed2));
    }
    QString num = QStringLiteral("NUMSCH"), date = QStringLiteral("DATASCH");
    // CurTip 1 selects the PRED columns, 2 the OKON columns, and anything else NUMSCH and DATASCH.
    if (dm.CurTip == 1) {
        num = QStringLiteral("NUMSCHPRED");
        date = QStringLiteral("DATASCHPRED");
    } else if (dm.CurTip == 2) {
        num = QStringLiteral("NUMSCHOKON");
        date = QStringLiteral("DATASCHOKON");
    }
    v.insert(QStringLiteral("NUMPRNTSCH"), docs.value(num));
    v.insert(QStringLiteral("DATAPRNTSCH"), fmt::date(docs.value(date)));
    v.insert(QStringLiteral("NDSPLAT"), orderVat);
    return v;
}

void install(DataModule &dm)
{
    Dataset *rek = dm.DSetRekvizity;

    // A document line: its sums follow quantity and price.
    dm.DSetDetail->addFieldRule({QStringLiteral("KOLVO"), QStringLiteral("CENASHT"), QStringLiteral("STNDS")}, [rek](Dataset &d) {
        // The calculation mode comes from the requisites at the moment of each edit, not when the
        // rule is installed.
        const LineSums s = lineSums(rek->integer(QStringLiteral("VARRASCHET")), d.num(QStringLiteral("KOLVO")),
                                    d.num(QStringLiteral("CENASHT")), d.num(QStringLiteral("STNDS")));
        d.setValue(QStringLiteral("CENASUMBEZNDS"), s.cenaSumBezNds);
        d.setValue(QStringLiteral("SUMNDS"), s.sumNds);
        d.setValue(QStringLiteral("STREALIZ"), s.strealiz);
    });
    // An expense line: its sum follows quantity and price.
    dm.DSetDetRasx->addFieldRule({QStringLiteral("KOLVO"), QStringLiteral("CENA")}, [](Dataset &d) {
        // The expense sum is quantity times price, rounded to cents.
        d.setValue(QStringLiteral("SUMMA"), r2(d.num(QStringLiteral("KOLVO")) * d.num(QStringLiteral("CENA"))));
    });

    dm.DSetDetail->addCalculatedField(QStringLiteral("beznds"), fb::Type::Text);
    dm.DSetDetail->addCalculatedField(QStringLiteral("cenashtbeznds"), fb::Type::Double);
    dm.DSetDetail->addCalculatedField(QStringLiteral("kolpropis"), fb::Type::Text);
    dm.DSetDetail->setCalculator([rek](Record &r) {
        // A line keeps the rate its sums were worked out with: a document made at 12 %
        // reprints with 12 % after the firm's rate has changed.
        if (rek->isOpen() && !rek->isEmpty())
            r.set(QStringLiteral("beznds"),
                  bezNds(rek->integer(QStringLiteral("VARRASCHET")),
                         r.isNull(QStringLiteral("STNDS")) ? rek->num(QStringLiteral("STNDS")) : r.num(QStringLiteral("STNDS"))));
        else
            r.set(QStringLiteral("beznds"), QString());
        // A zero quantity leaves the unit net price null rather than dividing by zero.
        const double kolvo = r.num(QStringLiteral("KOLVO"));
        r.set(QStringLiteral("cenashtbeznds"),
              kolvo != 0 ? QVariant(r2(r.num(QStringLiteral("CENASUMBEZNDS")) / kolvo)) : QVariant());
        // A null quantity gives empty words, while a quantity of 0 is still written.
        r.set(QStringLiteral("kolpropis"), r.isNull(QStringLiteral("KOLVO")) ? QString() : kolpropis(kolvo));
    });

    dm.DSetDocs->addCalculatedField(QStringLiteral("sumpred"), fb::Type::BigInt);
    dm.DSetDocs->addCalculatedField(QStringLiteral("ostprocpred"), fb::Type::Integer);
    dm.DSetDocs->addCalculatedField(QStringLiteral("sumostpred"), fb::Type::BigInt);
    dm.DSetDocs->setCalculator([](Record &r) {
        const double sum1 = r.num(QStringLiteral("SUM1")), pred = r.num(QStringLiteral("PREDSUM"));
        // For example, SUM1 = 1000 and PREDSUM = 30 give sumpred 300, ostprocpred 70 and
        // sumostpred 700, each rounded to a whole number.
        const double sumpred = r0(sum1 * pred / 100.0);
        r.set(QStringLiteral("sumpred"), sumpred);
        r.set(QStringLiteral("ostprocpred"), r0(100.0 - pred));
        r.set(QStringLiteral("sumostpred"), r0(sum1 - sumpred));
    });
}

} // namespace computations
