/*
 * Holds the table of standard rates by date and answers from it which rate a firm or a new line
 * takes and which change of rate a firm is to be asked about; it also builds the choice lists and
 * the texts of a rate. RateTotals gathers a document's lines by rate in the order first met,
 * passing each running sum through computations::r2, and prints them as labels, amounts, joined
 * lines or a payment order's VAT sentence. Rates are compared with a tolerance of 1e-9, and every
 * negative rate counts as exempt.
 */
#include "data/Vat.h"

#include "data/Computations.h"
#include "data/Format.h"

#include <cmath>

namespace vat {

namespace {

struct InForce {
    QDate from;
    double rate;
};

// The standard rate of the Tax Code by the day it came into force.
const std::vector<InForce> &table()
{
    // Rows must stay sorted by date: standardRate and changeToAsk both rely on each row following
    // the one before.
    static const std::vector<InForce> t = {
        {QDate(1900, 1, 1), 12},
        {QDate(2026, 1, 1), 16},
    };
    return t;
}

bool same(double a, double b)
{
    // Rates are doubles read from the database or from QVariants, so equality is judged within
    // 1e-9.
    return std::fabs(a - b) < 1e-9;
}

} // namespace

bool isExempt(double rate)
{
    return rate < 0;
}

bool isExempt(const QVariant &rate)
{
    // An invalid or null variant (an item with no rate of its own) is not exempt.
    return rate.isValid() && !rate.isNull() && isExempt(rate.toDouble());
}

double standardRate(const QDate &d)
{
    // The latest row whose day is on or before the date wins: 2025-06-01 gives 12, 2026-03-01
    // gives 16; a date before every row keeps the first row's rate, and an invalid date takes the
    // last row.
    double rate = table().front().rate;
    for (const InForce &r : table())
        if (!d.isValid() || r.from <= d)
            rate = r.rate;
    return rate;
}

double firmRateOn(double firmRate, const QDate &d)
{
    // Only a firm on the latest rate follows the calendar: a firm on 16 with a document of
    // 2025-12-15 gets 12, while a firm on 10 always gets 10.
    if (same(firmRate, table().back().rate))
        return standardRate(d);
    return firmRate;
}

double lineRate(const QVariant &itemRate, double firmRate, int varRaschet, const QDate &documentDate)
{
    // A varRaschet of 2 takes precedence even over the item's own rate.
    if (varRaschet == 2)
        return firmRate;
    if (itemRate.isValid() && !itemRate.isNull())
        return itemRate.toDouble();
    return firmRateOn(firmRate, documentDate);
}

std::optional<Change> changeToAsk(double firmRate, int varRaschet, const QDate &askedFor, const QDate &documentDate)
{
    // Nothing is asked with no document date or a firm rate of 0.
    if (varRaschet == 2 || same(firmRate, 0) || !documentDate.isValid())
        return std::nullopt;
    const auto &t = table();
    // The rows are walked from the latest back, skipping changes after the document's date; the
    // first change in force decides alone. With one row the loop never runs and nothing is asked.
    for (std::size_t i = t.size() - 1; i > 0; --i) {
        if (t[i].from > documentDate)
            continue;
        // the latest change in force on the document's date
        if (!same(firmRate, t[i - 1].rate) || (askedFor.isValid() && askedFor >= t[i].from))
            return std::nullopt;
        // Example: firm on 12, document of 2026-02-01, never asked gives the change of 2026-01-01
        // from 12 to 16; had askedFor been 2026-01-05, nothing would be asked.
        return Change{t[i].from, t[i - 1].rate, t[i].rate};
    }
    return std::nullopt;
}

QString rateText(double rate)
{
    if (isExempt(rate))
        return QStringLiteral("Без НДС");
    return fmt::plainNumber(rate) + QStringLiteral(" %");
}

std::vector<Choice> lineChoices()
{
    std::vector<Choice> out;
    // Rates are listed from the highest down, with the exempt choice last.
    for (double r : {16.0, 12.0, 10.0, 5.0, 0.0})
        out.push_back({QVariant(r), fmt::plainNumber(r)});
    out.push_back({QVariant(Exempt), QStringLiteral("БЕЗ НДС")});
    return out;
}

std::vector<Choice> itemChoices()
{
    std::vector<Choice> out = {{QVariant(), QStringLiteral("ПО СТАВКЕ ФИРМЫ")}};
    for (const Choice &c : lineChoices())
        if (!same(c.value.toDouble(), 12)) // an item is sold at today's rates
            out.push_back(c);
    return out;
}

void RateTotals::add(double rate, double vatSum, double total)
{
    for (RateTotal &r : m_rates) {
        // Every exempt rate joins the first exempt entry whatever its negative value, so a
        // document has at most one exempt entry.
        if (same(r.rate, rate) || (isExempt(r.rate) && isExempt(rate))) {
            r.vat = computations::r2(r.vat + vatSum);
            r.total = computations::r2(r.total + total);
            return;
        }
    }
    m_rates.push_back({rate, computations::r2(vatSum), computations::r2(total)});
}

namespace {

QString label(const RateTotal &r)
{
    return isExempt(r.rate) ? QStringLiteral("Без НДС:") : QStringLiteral("В том числе НДС %1:").arg(rateText(r.rate));
}

// An exempt rate shows the total of its lines, a rate its VAT.
double amount(const RateTotal &r)
{
    return isExempt(r.rate) ? r.total : r.vat;
}

} // namespace

QString RateTotals::labels() const
{
    QStringList out;
    for (const RateTotal &r : m_rates)
        out << label(r);
    return out.join(QLatin1Char('\n'));
}

QString RateTotals::amounts(QString (*format)(double)) const
{
    QStringList out;
    for (const RateTotal &r : m_rates)
        out << format(amount(r));
    return out.join(QLatin1Char('\n'));
}

QString RateTotals::lines(QString (*format)(double)) const
{
    QStringList out;
    for (const RateTotal &r : m_rates)
        out << label(r) + QLatin1Char(' ') + format(amount(r));
    return out.join(QLatin1Char('\n'));
}

QString RateTotals::orderSentence(double total, double recordRate, QString (*format)(double), double *vat) const
{
    // The VAT contained in a gross total: 1160 at 16 gives 1160 × 16 / 116 = 160; a rate of zero
    // or below gives 0.
    const auto contained = [total](double rate) { return rate > 0 ? computations::r2(total * rate / (rate + 100.0)) : 0.0; };
    // one rate (or none known): the VAT contained in the whole total, as ever
    if (m_rates.size() <= 1 && (m_rates.empty() || !isExempt(m_rates.front().rate))) {
        // With no lines, the record's own rate is used to work out the contained VAT.
        const double rate = m_rates.empty() ? recordRate : m_rates.front().rate;
        *vat = contained(rate);
        return QStringLiteral("В т.ч. НДС(%1%) - %2").arg(format(rate), format(*vat));
    }
    if (m_rates.size() == 1) {
        *vat = 0;
        return QStringLiteral("Без НДС");
    }
    // several: the VAT of each rate as its lines have it, the exempt part by its sum
    QStringList parts;
    double sum = 0;
    // With several rates, each non-exempt rate states the VAT summed from its lines, not one
    // worked out from the total, and only these enter *vat; the exempt part states its total and
    // adds nothing.
    for (const RateTotal &r : m_rates) {
        if (isExempt(r.rate)) {
            parts << QStringLiteral("без НДС - %1").arg(format(r.total));
            continue;
        }
        parts << QStringLiteral("НДС(%1%) - %2").arg(format(r.rate), format(r.vat));
        sum = computations::r2(sum + r.vat);
    }
    *vat = sum;
    return QStringLiteral("В т.ч. ") + parts.join(QStringLiteral(", "));
}

} // namespace vat
