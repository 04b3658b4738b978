#include "data/Upgrade.h"

#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Steps.h"

#include <QHash>

#include <array>
#include <vector>

namespace {

const std::array<QString, 5> RebuiltColumns = {QStringLiteral("KBE"), QStringLiteral("BINIIN"), QStringLiteral("IIK"),
                                               QStringLiteral("BIK"), QStringLiteral("KNP")};
constexpr int RebuiltLength = 128;

// Runs one upgrade statement and commits at once. Statements prepared on the old
// layout are dropped first so that the change of the table is not blocked by them.
void run(DataModule &dm, const QString &sql)
{
    tellStep(sql.section(QLatin1Char(' '), 0, 2) + QStringLiteral("…"));
    for (Dataset *d : dm.datasets())
        d->unprepare();
    dm.transaction().startIfInactive();
    fb::executeSql(dm.transaction(), sql);
    dm.transaction().commit();
}

// An open that fails is the sign of an older layout, not an error.
bool tryOpen(Dataset *d)
{
    try {
        d->open();
        return true;
    } catch (const fb::Error &) {
        return false;
    }
}

struct Saved {
    QVariant kod;
    std::array<QVariant, 5> values;   // NULL stays NULL
};

void addServiceMarks(DataModule &dm)
{
    run(dm, QStringLiteral("ALTER TABLE DETAILDOCS ADD USLUGA SMALLINT;"));
    Dataset *lines = dm.DSetDetail;
    lines->replaceSql(QStringLiteral("Select * from DETAILDOCS"));
    dm.DSetNomenkl->open();
    // The first goods item of a name, in the order of the goods list, gives the mark.
    QHash<QString, int> tipByName;
    for (dm.DSetNomenkl->first(); !dm.DSetNomenkl->eof(); dm.DSetNomenkl->next()) {
        const QString name = dm.DSetNomenkl->str(QStringLiteral("NAME"));
        if (!tipByName.contains(name))
            tipByName.insert(name, dm.DSetNomenkl->integer(QStringLiteral("TIP")));
    }
    for (lines->first(); !lines->eof(); lines->next()) {
        if (!lines->isNull(QStringLiteral("USLUGA")))
            continue;
        lines->edit();
        lines->setValue(QStringLiteral("USLUGA"), tipByName.value(lines->str(QStringLiteral("NAME")), 0));
        lines->post();
    }
    dm.DSetNomenkl->close();
    lines->close();
    lines->setSql(DataModule::DetailSql);
    lines->open();
    lines->close();
}

std::vector<Saved> rebuildTextColumns(DataModule &dm)
{
    Dataset *start = dm.DSetStart;
    std::vector<Saved> saved;
    start->open();
    // The whole table is read first; KOD is kept to find each row again afterwards.
    Dataset reader(QStringLiteral("DocsKeys"), dm.transaction());
    reader.setFieldNames({QStringLiteral("KOD")});
    reader.setSql(QStringLiteral("Select * from DOCS"));
    reader.open();
    start->last();
    saved.resize(start->recordCount());
    int i = 0;
    for (start->first(), reader.first(); !start->eof(); start->next(), reader.next(), ++i) {
        saved[i].kod = reader.value(QStringLiteral("KOD"));
        for (int c = 0; c < 5; ++c)
            saved[i].values[c] = start->isNull(RebuiltColumns[c]) ? QVariant() : QVariant(start->str(RebuiltColumns[c]));
    }
    start->close();
    reader.unprepare();
    run(dm, QStringLiteral("ALTER TABLE DOCS DROP KBE, DROP BINIIN, DROP IIK, DROP BIK, DROP KNP"));
    run(dm, QStringLiteral("ALTER TABLE DOCS ADD KBE CHAR(128) CHARACTER SET UNICODE_FSS COLLATE UNICODE_FSS, "
                           "ADD BINIIN CHAR(128) CHARACTER SET UNICODE_FSS COLLATE UNICODE_FSS, "
                           "ADD IIK CHAR(128) CHARACTER SET UNICODE_FSS COLLATE UNICODE_FSS, "
                           "ADD BIK CHAR(128) CHARACTER SET UNICODE_FSS COLLATE UNICODE_FSS, "
                           "ADD KNP CHAR(128) CHARACTER SET UNICODE_FSS COLLATE UNICODE_FSS;"));
    run(dm, QStringLiteral("ALTER TABLE DOCS ALTER COLUMN KBE POSITION 4, ALTER COLUMN BINIIN POSITION 6, "
                           "ALTER COLUMN IIK POSITION 8, ALTER COLUMN BIK POSITION 9, ALTER COLUMN KNP POSITION 12;"));
    return saved;
}

void restoreTextColumns(DataModule &dm, const std::vector<Saved> &saved)
{
    Dataset *docs = dm.DSetDocs;
    docs->open();
    // Rows come back in the order they were read; should one not, its key finds its values.
    QHash<QString, QList<int>> byKod;
    for (int i = 0; i < int(saved.size()); ++i)
        byKod[saved[i].kod.toString()].append(i);
    std::vector<bool> used(saved.size(), false);
    int i = 0;
    for (docs->first(); !docs->eof(); docs->next(), ++i) {
        const QString kod = docs->value(QStringLiteral("KOD")).toString();
        int from = -1;
        if (i < int(saved.size()) && !used[i] && saved[i].kod.toString() == kod) {
            from = i;
        } else {
            for (int j : byKod.value(kod)) {
                if (!used[j]) {
                    from = j;
                    break;
                }
            }
        }
        if (from < 0)
            continue;
        used[from] = true;
        docs->edit();
        // The rebuilt columns hold 128 characters; a longer old value keeps its beginning.
        for (int c = 0; c < 5; ++c) {
            const QVariant &v = saved[from].values[c];
            docs->setValue(RebuiltColumns[c], v.isNull() ? QVariant() : QVariant(v.toString().left(RebuiltLength)));
        }
        docs->post();
    }
}

} // namespace

void upgradeSchema(DataModule &dm)
{
    fb::Transaction &tr = dm.transaction();

    // The columns later versions gave the tables that the steps below do not rebuild (an
    // item's VAT rate, the firm's answer about it) come first: step 1 reads the goods, and
    // every dataset opens with the full list of this version's columns.
    for (Dataset *d : dm.datasets())
        d->unprepare();
    tr.startIfInactive();
    // of the register's columns only the value date and the electronic invoice's mark, which
    // no step below adds: the steps judge by whether the register opens
    QStringList leave{QStringLiteral("DETAILDOCS.USLUGA")};
    for (const schema::ColumnDef &c : schema::table(QStringLiteral("DOCS")).columns)
        if (c.name != QLatin1String("DATAVAL") && c.name != QLatin1String("ESFDATA"))
            leave << QStringLiteral("DOCS.") + c.name;
    schema::createMissingColumns(tr, leave);

    // Step 1: the service mark of lines.
    if (!tryOpen(dm.DSetDetail))
        addServiceMarks(dm);
    dm.DSetDetail->close();

    // Step 2: the five text columns of the register, rebuilt when the first open fails.
    tr.startIfInactive();
    std::vector<Saved> saved;
    bool restorePending = false;
    if (!tryOpen(dm.DSetDocs)) {
        saved = rebuildTextColumns(dm);
        restorePending = true;
    }

    // Steps 3 to 5: the column groups, newest first; each runs only while DOCS still fails to open.
    const QString groups[] = {
        QStringLiteral("ALTER TABLE DOCS ADD TIPOPL INTEGER, ADD DATAOPL DATE, ADD SUMOPL DOUBLE PRECISION;"),
        QStringLiteral("ALTER TABLE DOCS ADD NUMSCHPRED INTEGER, ADD NUMSCHOKON INTEGER, ADD DATASCHPRED DATE, ADD DATASCHOKON DATE;"),
        QStringLiteral("ALTER TABLE DOCS ADD DVRSCHF CHAR(256) CHARACTER SET UNICODE_FSS;"),
    };
    for (const QString &sql : groups) {
        tr.startIfInactive();
        if (!tryOpen(dm.DSetDocs))
            run(dm, sql);
    }

    if (restorePending)
        restoreTextColumns(dm, saved);
    dm.DSetDocs->close();
    if (tr.active())
        tr.commit();
}
