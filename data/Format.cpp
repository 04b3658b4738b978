/*
 * Formats numbers and dates for display with a decimal comma and DD.MM.YYYY dates. display picks
 * the formatter by the value's type, and money builds on fixed2. keepLibraryNumbersNeutral changes
 * only the C library's numeric locale.
 */
#include "data/Format.h"

#include <clocale>

#include <QDateTime>

namespace fmt {

QString plainNumber(double x)
{
    // Zero, including negative zero, is written as "0" rather than "-0".
    if (x == 0)
        return QStringLiteral("0");
    QString s = QString::number(x, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString fixed2(double x)
{
    QString s = QString::number(x, 'f', 2);
    // A small negative such as -0.004 rounds to "-0.00" and is shown as 0,00.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString date(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QDateTime dt = v.toDateTime();
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString display(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return date(v);
    default:
        return v.toString();
    }
}

QString money(double x)
{
    QString s = fixed2(std::abs(x));
    const int comma = s.indexOf(QLatin1Char(','));
    // No-break spaces go in every three digits, counting left from the comma: "1234567,89" gets
    // one at index 4 and then at index 1, giving 1 234 567,89.
    for (int i = comma - 3; i > 0; i -= 3)
        s.insert(i, QChar(0x00A0));
    // The sign is added after grouping, and only when the rounded amount is not zero.
    return x < 0 && s != QLatin1String("0,00") ? QLatin1Char('-') + s : s;
}

} // namespace fmt

void fmt::keepLibraryNumbersNeutral()
{
    std::setlocale(LC_NUMERIC, "C");
}
