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
    // A text longer than the longest searched column cannot be contained in it; cutting it
    // keeps a pasted page of text within what the engine takes in a statement.
    QString t = text.left(MaxSearchChars);
    // a typed % or _ means that very character, not a wildcard
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // double-quoted per-cent signs are string literals in dialect 1
    return column + QStringLiteral(" like \"%\" || ") + quoted(t) + QStringLiteral(" || \"%\" escape '\\'");
}

} // namespace sqltext
