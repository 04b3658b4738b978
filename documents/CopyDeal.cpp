#include "documents/CopyDeal.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"

#include <QHash>

#include <vector>

namespace {

// The number of each document kind, and the date each gets anew.
const char *const Numbers[] = {"NUMSCH", "NUMSCHF", "NUMACT", "NUMNAKL", "NUMPRIX", "NUMDOV", "NUMPLAT", "NUMDOG", "NUMPREDL"};
const char *const Dates[] = {"DATASCH", "DATASCHF", "DATAACT", "DATANAKL", "DATAPRIX", "DATADOV", "DATAPLAT", "DATADOG", "DATAPREDL"};

// The line columns a copy takes over, in the order they are set: the rate before the
// quantity and the price, so that the line's sums are worked out with it; the source's
// amount last, as it was printed.
const char *const LineColumns[] = {"NUM", "NAME", "EDIZM", "STNDS", "KOLVO", "CENASHT", "STREALIZ", "TIP", "ROOT", "USLUGA"};

QVariant copyInto(DataModule &m, const QDate &today)
{
    Dataset *docs = m.DSetDocs;
    Dataset *lines = m.DSetDetail;
    // every line of the source, of every kind
    lines->close();
    lines->setSql(QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD"));
    lines->open();
    QHash<QString, QVariant> record;
    for (int i = 0; i < docs->fieldCount(); ++i) {
        const auto &f = docs->field(i);
        if (!f.calculated && f.name != QLatin1String("KOD"))
            record.insert(f.name, docs->value(f.name));
    }
    std::vector<std::vector<QVariant>> copied;
    for (lines->first(); !lines->eof(); lines->next()) {
        std::vector<QVariant> row;
        for (const char *c : LineColumns)
            row.push_back(lines->value(QString::fromLatin1(c)));
        copied.push_back(std::move(row));
    }

    docs->insert();
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        docs->setValue(it.key(), it.value());
    docs->setValue(QStringLiteral("KODARCHIV"), 0);
    for (const char *n : Numbers)
        docs->setNull(QString::fromLatin1(n));
    for (const char *d : Dates)
        docs->setValue(QString::fromLatin1(d), today);
    // the advance and final invoices lose their numbers too, so that a copy never repeats one
    for (const char *c : {"NUMSCHPRED", "NUMSCHOKON", "DATASCHPRED", "DATASCHOKON"})
        docs->setNull(QString::fromLatin1(c));
    // a copy of last month's paid invoice is a new debt: issued, nothing paid
    docs->setValue(QStringLiteral("TIPOPL"), 0);
    docs->setNull(QStringLiteral("SUMOPL"));
    docs->setNull(QStringLiteral("DATAOPL"));
    // the value date belongs to the order sent, not to the next one
    docs->setNull(QStringLiteral("DATAVAL"));
    // a copy's invoice-facture has not been sent to the electronic invoices' system
    docs->setNull(QStringLiteral("ESFDATA"));
    docs->post();
    const QVariant kod = docs->value(QStringLiteral("KOD"));

    // the lines view follows the new record now; each copied line is a new one of it
    lines->close();
    lines->open();
    for (const auto &row : copied) {
        lines->append();
        for (int c = 0; c < int(std::size(LineColumns)); ++c)
            lines->setValue(QString::fromLatin1(LineColumns[c]), row[c]);
        lines->post();
    }
    lines->close();
    lines->setSql(DataModule::DetailSql);
    lines->open();
    return kod;
}

} // namespace

QVariant copyCurrentDeal(DataModule &m, const QDate &today)
{
    Dataset *docs = m.DSetDocs;
    Dataset *lines = m.DSetDetail;
    if (docs->inEditMode())
        docs->post();
    const QVariant source = docs->value(QStringLiteral("KOD"));
    // a copy is made whole or not at all: a line the database refuses undoes the new deal
    // and every line already copied, and the register goes on as before
    fb::Savepoint whole(m.transaction(), QStringLiteral("COPY_DEAL"));
    try {
        const QVariant kod = copyInto(m, today);
        whole.release();
        return kod;
    } catch (const fb::Error &e) {
        lines->cancel();
        docs->cancel();
        whole.rollback();
        lines->close();
        lines->setSql(DataModule::DetailSql);
        m.commitAndRefresh();
        docs->locate(QStringLiteral("KOD"), source);
        throw fb::Error(QStringLiteral("СДЕЛКА НЕ СКОПИРОВАНА, НИЧЕГО ИЗ КОПИИ НЕ ЗАПИСАНО.\n") + e.message(), e.gdsCode(),
                        e.sqlCode());
    }
}

