/*
 * Gives out document numbers: NextDocNumber reads the highest number of a kind among the deals in
 * force, writes the next one into the current DSetDocs record and notes it in
 * DataModule::TakenNumbers. secureTakenNumbers later walks those notes under a lock on REKVIZITY
 * and, where another deal already holds a number, takes a new one through NextDocNumber again.
 * Both read DataModule::NumSchKind to pick the invoice column, so callers set it before the call;
 * secureTakenNumbers sets it per column and restores it afterwards.
 */
#include "documents/Numbering.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"

#include <algorithm>

namespace {

// Indexed by document kind 1 to 9, so Columns[kind] needs no offset; slot 0 is empty and
// NextDocNumber rejects kind 0 before it is read.
const char *const Columns[10] = {nullptr, "NUMSCH", "NUMSCHF", "NUMACT", "NUMNAKL", "NUMPRIX",
                                 "NUMDOV", "NUMPLAT", "NUMDOG", "NUMPREDL"};

// The first row's value of a one-column list ordered by the number, 0 when empty.
int firstNumber(Dataset *ds, const QString &field)
{
    // Closing and reopening makes the dataset read again, so numbers stored meanwhile by other
    // users count; it is closed again so it does not stay open.
    ds->close();
    ds->open();
    ds->first();
    const int n = ds->isEmpty() ? 0 : ds->integer(field);
    ds->close();
    return n;
}

} // namespace

void NextDocNumber(DataModule &dm, int kind)
{
    // Out-of-range kinds return before the record is touched.
    if (kind < 1 || kind > 9)
        return;
    Dataset &docs = *dm.DSetDocs;
    if (!docs.inEditMode())
        docs.edit();
    const QString column = QString::fromLatin1(Columns[kind]);
    Dataset &kod = *dm.DSetKOD;
    kod.close();
    // Descending order puts the highest number of the column on the first row; this replaces
    // whatever statement DSetKOD held before.
    kod.setSql(QStringLiteral("select * from  DOCS where KODARCHIV=0 order by %1 desc").arg(column.toLower()));
    kod.open();
    kod.first();
    const int numSchKind = dm.NumSchKind;
    int m = 0;
    if (numSchKind >= 10 && numSchKind <= 12) {
        m = kod.isEmpty() ? 0 : kod.integer(QStringLiteral("NUMSCH"));
        m = std::max({m, firstNumber(dm.DSetPS, QStringLiteral("NUMSCHPRED")), firstNumber(dm.DSetOS, QStringLiteral("NUMSCHOKON"))});
    }
    // The record is already in edit here and stays so; nothing is written and TakenNumbers is
    // unchanged.
    if (kind == 1 && numSchKind == 13)
        return; // the proposal variant prints with the main invoice number
    QString target = column;
    if (kind == 1)
        target = numSchKind == 11 ? QStringLiteral("NUMSCHPRED") : numSchKind == 12 ? QStringLiteral("NUMSCHOKON") : QStringLiteral("NUMSCH");
    const QVariant start = dm.DSetRekvizity->value(QStringLiteral("NUMSTART"));
    int value;
    if (kod.isEmpty()) {
        value = start.toInt();
    } else if (kind != 1) {
        const int first = kod.integer(column);
        // E.g. top NUMACT 41 gives 42; a top of 0 means no current deal has that number yet, so
        // the firm's NUMSTART is used.
        value = first != 0 ? first + 1 : start.toInt();
    } else {
        // The start number is used whenever the top main invoice number is 0, even if m came from
        // the advance or final columns.
        value = kod.integer(QStringLiteral("NUMSCH")) != 0 ? m + 1 : start.toInt();
    }
    docs.setValue(target, value);
    dm.TakenNumbers[target] = value;
}

void numberButtonClick(DataModule &dm, int kind, int invoiceVariant)
{
    // Variant 0 to 3 gives NumSchKind 10 to 13; 13 makes NextDocNumber write nothing. Kinds other
    // than 1 clear NumSchKind to 0.
    dm.NumSchKind = kind == 1 ? 10 + invoiceVariant : 0;
    NextDocNumber(dm, kind);
    if (dm.DSetDocs->inEditMode())
        dm.DSetDocs->post();
}

QStringList secureTakenNumbers(DataModule &dm)
{
    Dataset &docs = *dm.DSetDocs;
    QStringList told;
    // With nothing given out, or no record, it returns without taking the lock.
    if (dm.TakenNumbers.isEmpty() || !docs.isOpen() || docs.isEmpty())
        return told;
    dm.lockRow(QStringLiteral("REKVIZITY"), QVariant(),
               QStringLiteral("НОМЕРА ДОКУМЕНТОВ СЕЙЧАС ВЫДАЕТ ДРУГОЙ ПОЛЬЗОВАТЕЛЬ. ПОДОЖДИТЕ НЕСКОЛЬКО СЕКУНД И НАЖМИТЕ "
                              "ОК ЕЩЕ РАЗ."));
    const QStringList invoices = {QStringLiteral("NUMSCH"), QStringLiteral("NUMSCHPRED"), QStringLiteral("NUMSCHOKON")};
    // A copy, because NextDocNumber below writes TakenNumbers while this loop walks it.
    const auto taken = dm.TakenNumbers;
    for (auto it = taken.begin(); it != taken.end(); ++it) {
        const QString &column = it.key();
        const int given = it.value();
        if (given == 0 || docs.integer(column) != given)
            continue; // typed over by hand: the user's own choice
        const bool invoice = invoices.contains(column);
        // the three invoice variants share one sequence
        const QStringList same = invoice ? invoices : QStringList{column};
        // For an invoice this builds "NUMSCH = :N or NUMSCHPRED = :N or NUMSCHOKON = :N"; any deal
        // in force other than this one (KOD <> :K) holding the number is a clash.
        QStringList any;
        for (const auto &c : same)
            any << c + QStringLiteral(" = :N");
        fb::Statement other(dm.transaction());
        other.prepare(QStringLiteral("select count(*) from DOCS where KODARCHIV = 0 and KOD <> :K and (%1)")
                          .arg(any.join(QStringLiteral(" or "))));
        other.setParameter(QStringLiteral("K"), docs.value(QStringLiteral("KOD")));
        other.setParameter(QStringLiteral("N"), given);
        other.execute();
        const bool clash = other.fetch() && other.value(0).toInt() > 0;
        other.closeCursor();
        if (!clash)
            continue;
        int kind = 1;
        // Finds the kind whose column this is; invoice variant columns are not in Columns, so for
        // them kind is set to 1 below.
        while (kind < 9 && QString::fromLatin1(Columns[kind]) != column)
            ++kind;
        // The editor's variant is kept and restored; for the re-issue NumSchKind is set so that
        // NextDocNumber writes the same column that clashed.
        const int keptKind = dm.NumSchKind;
        if (invoice) {
            kind = 1;
            dm.NumSchKind = column == QLatin1String("NUMSCHPRED") ? 11 : column == QLatin1String("NUMSCHOKON") ? 12 : 10;
        }
        NextDocNumber(dm, kind);
        dm.NumSchKind = keptKind;
        // Read after NextDocNumber, so the column already holds the new number.
        told << QStringLiteral("НОМЕР %1 ЗА ЭТО ВРЕМЯ ПОЛУЧИЛ ДОКУМЕНТ ДРУГОЙ СДЕЛКИ: ЭТОТ ДОКУМЕНТ ЗАПИСАН ПОД НОМЕРОМ %2.")
                    .arg(given)
                    .arg(docs.integer(column));
    }
    return told;
}
