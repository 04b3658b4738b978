#include "data/SqlText.h"

namespace sqltext {

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString contains(const QString &column, const QString &text)
{
    // double-quoted per-cent signs are string literals in dialect 1
    return column + QStringLiteral(" like \"%\" || ") + quoted(text) + QStringLiteral(" || \"%\"");
}

} // namespace sqltext
