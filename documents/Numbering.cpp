#include "documents/Numbering.h"

#include "data/DataModule.h"

#include <algorithm>

namespace {

const char *const Columns[10] = {nullptr, "NUMSCH", "NUMSCHF", "NUMACT", "NUMNAKL", "NUMPRIX",
                                 "NUMDOV", "NUMPLAT", "NUMDOG", "NUMPREDL"};

// The first row's value of a one-column list ordered by the number, 0 when empty.
int firstNumber(Dataset *ds, const QString &field)
{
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
    if (kind < 1 || kind > 9)
        return;
    Dataset &docs = *dm.DSetDocs;
    if (!docs.inEditMode())
        docs.edit();
    const QString column = QString::fromLatin1(Columns[kind]);
    Dataset &kod = *dm.DSetKOD;
    kod.close();
    kod.setSql(QStringLiteral("select * from  DOCS where KODARCHIV=0 order by %1 desc").arg(column.toLower()));
    kod.open();
    kod.first();
    const int numSchKind = dm.NumSchKind;
    int m = 0;
    if (numSchKind >= 10 && numSchKind <= 12) {
        m = kod.isEmpty() ? 0 : kod.integer(QStringLiteral("NUMSCH"));
        m = std::max({m, firstNumber(dm.DSetPS, QStringLiteral("NUMSCHPRED")), firstNumber(dm.DSetOS, QStringLiteral("NUMSCHOKON"))});
    }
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
        value = first != 0 ? first + 1 : start.toInt();
    } else {
        value = kod.integer(QStringLiteral("NUMSCH")) != 0 ? m + 1 : start.toInt();
    }
    docs.setValue(target, value);
}

void numberButtonClick(DataModule &dm, int kind, int invoiceVariant)
{
    dm.NumSchKind = kind == 1 ? 10 + invoiceVariant : 0;
    NextDocNumber(dm, kind);
    if (dm.DSetDocs->inEditMode())
        dm.DSetDocs->post();
}
