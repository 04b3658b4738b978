#pragma once
// VAT rates: the standard rate by date, the rate a new line takes, the texts of a rate.
// A change of the law is one new row of the table in Vat.cpp.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace vat {

// An item or line exempt from VAT ("БЕЗ НДС"); stored as this rate, worked out as no VAT.
constexpr double Exempt = -1;
bool isExempt(double rate);
bool isExempt(const QVariant &rate);

// The standard rate in force on a date (12 % until 31.12.2025, 16 % from 01.01.2026).
double standardRate(const QDate &d);

struct Change {
    QDate from;     // the first day of the new rate
    double before;  // the rate until then
    double after;   // the rate from then on
};

// The firm's rate for a document of that date: a firm on today's standard rate follows the
// standard rate of the document's date (a document dated before a change takes the rate
// then in force); a firm with any other rate (none, or one it chose to keep) keeps its own.
double firmRateOn(double firmRate, const QDate &d);

// The rate a new line takes: the item's own rate when it has one, else the firm's rate on
// the document's date. A firm that works without VAT gives its own rate to every line.
double lineRate(const QVariant &itemRate, double firmRate, int varRaschet, const QDate &documentDate);

// The change of rate a firm still on the old rate is to be asked about for a document of
// that date, once: nothing for a firm without VAT, one on another rate, one already asked
// about this change (asked on or after its first day), or a date before the change.
std::optional<Change> changeToAsk(double firmRate, int varRaschet, const QDate &askedFor, const QDate &documentDate);

// "16 %", "10 %", "0 %" and "Без НДС".
QString rateText(double rate);

// The rates a user chooses from, as shown: "16", "12", "10", "5", "0", "БЕЗ НДС".
struct Choice {
    QVariant value;
    QString text;
};
std::vector<Choice> lineChoices();
// The same led by "ПО СТАВКЕ ФИРМЫ" (no rate of its own) for an item.
std::vector<Choice> itemChoices();

// The VAT of a document by rate, in the order the rates are met.
struct RateTotal {
    double rate = 0;
    double vat = 0;
    double total = 0;
};
class RateTotals {
public:
    void add(double rate, double vat, double total);
    const std::vector<RateTotal> &rates() const { return m_rates; }
    // One rate (or none): the document prints its VAT as a single line, as ever.
    bool single() const { return m_rates.size() <= 1; }
    // "В том числе НДС 16 %:" one line a rate, exempt lines as "Без НДС:".
    QString labels() const;
    // The amounts of those lines: the VAT of a rate, the total of the exempt lines.
    QString amounts(QString (*format)(double)) const;
    // Label and amount a line: "В том числе НДС 16 %: 1600,00".
    QString lines(QString (*format)(double)) const;
    // The VAT sentence of a payment order of `total`: "В т.ч. НДС(16%) - 160" for one rate (the
    // VAT contained in the total), "В т.ч. НДС(16%) - 27172,42, НДС(10%) - 818,18" for several,
    // an exempt part as "без НДС - 300", all exempt "Без НДС". Without lines, the record's
    // `recordRate`. The VAT it states goes to *vat.
    QString orderSentence(double total, double recordRate, QString (*format)(double), double *vat) const;

private:
    std::vector<RateTotal> m_rates;
};

} // namespace vat
