#pragma once
// The order of a list's statement, taken apart so that the same list can be read from
// any record on, or backwards from its end.

#include <QList>
#include <QString>

namespace sqlorder {

struct Key {
    QString column;
    bool desc = false;
};

struct Ordered {
    bool valid = false;
    QString base;     // the statement without its ORDER BY
    QList<Key> keys;  // the columns it is ordered by

    // " order by A, B desc", or with every direction turned round.
    QString orderBy(bool reversed) const;
    // The statement with a condition added to what its WHERE asks, in its own order
    // (or reversed).
    QString select(const QString &condition, bool reversed) const;
    // The same, reading only KOD and the columns of the order, in that order; with first,
    // no more than that many rows.
    QString selectKeys(const QString &condition, bool reversed, int first = 0) const;
    int fromAt = -1; // where the FROM of the statement starts
    // The indexes of the order read forwards and backwards (by its first key, then KOD), named in
    // the statements' plan, so that the engine never prefers the key's own index and sorts.
    QString forwardIndex, backwardIndex;
};

// Takes a plain "select … from … [where …] order by COL [asc|desc], …" apart; anything
// else (grouping, unions, expressions in the order) is not valid.
Ordered parse(const QString &sql);

} // namespace sqlorder
