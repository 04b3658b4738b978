#pragma once
// Large registers for the benchmarks: made once per size and kept under the system's
// temporary folder, since filling 100,000 deals takes a while.

#include "data/CreateDatabase.h"
#include "data/DataModule.h"

#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <functional>

// A working directory under the temporary folder, made once: a new database (with the
// sample firm when demo), filled by fill in one transaction.
inline QString benchDirectory(const QString &name, bool demo, const std::function<void(fb::Transaction &)> &fill)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("tallyvo-bench/") + name);
    if (QFileInfo::exists(DataModule::databasePathFor(dir)))
        return dir;
    QDir(dir).removeRecursively();
    createDatabase(dir, demo);
    fb::Connection c;
    c.attach(DataModule::databasePathFor(dir), DatabaseUser, DatabasePassword);
    fb::Transaction tr(c);
    tr.start();
    fill(tr);
    tr.commit();
    c.detach();
    return dir;
}

// A working directory with `deals` deals of four lines each (kinds 0 and 1, goods and services).
inline QString benchDatabase(int deals)
{
    return benchDirectory(QString::number(deals), true, [deals](fb::Transaction &tr) {
        fb::executeSql(tr, QStringLiteral(
            "execute block as declare i int = 0; declare k int; declare d date; begin "
            "while (i < %1) do begin "
            "  k = gen_id(DOCS_KOD_GEN, 1); d = dateadd(-mod(i, 1500) day to cast('12.12.2026' as date)); "
            "  insert into DOCS (KOD, KODARCHIV, NAMEORG, KBE, BINIIN, ADRES, IIK, BIK, BANK, NUMSCH, DATASCH, NUMSCHF, DATASCHF, "
            "    NUMNAKL, DATANAKL, STNDS, STREALIZSUM, TIPDOG, TIPSCHPRNT, TIPOPL, DIRECTOR, TEL) values (:k, mod(:i, 10) / 9, "
            "    'ТОО Контрагент ' || mod(:i, 700), '17', '1503400' || mod(:i, 99999), 'Алматы, ул. Абая, ' || mod(:i, 300), "
            "    'KZ1272200000' || :i, 'CASPKZKA', 'АО Kaspi Bank', :i + 1, :d, :i + 1, :d, :i + 1, :d, 12, 448000, 0, 0, mod(:i, 4), "
            "    'Директор Иванов И. И.', '+7 701 000 00 00'); "
            "  insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, KOLVO, CENASHT, CENASUMBEZNDS, STNDS, SUMNDS, STREALIZ, TIP, POMESH, USLUGA) "
            "    values (gen_id(DETAILDOCS_KOD_GEN, 1), :k, 1, 'Бумага офисная А4', 'пачка', 100, 2150, 191964.29, 12, 23035.71, 215000, 0, ' ', 0); "
            "  insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, KOLVO, CENASHT, CENASUMBEZNDS, STNDS, SUMNDS, STREALIZ, TIP, POMESH, USLUGA) "
            "    values (gen_id(DETAILDOCS_KOD_GEN, 1), :k, 2, 'Монтаж сети', 'точка', 10, 12000, 107142.86, 12, 12857.14, 120000, 0, ' ', 1); "
            "  insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, KOLVO, CENASHT, CENASUMBEZNDS, STNDS, SUMNDS, STREALIZ, TIP, POMESH, USLUGA) "
            "    values (gen_id(DETAILDOCS_KOD_GEN, 1), :k, 3, 'Картридж', 'шт.', 6, 18500, 99107.14, 12, 11892.86, 111000, 0, ' ', 0); "
            "  insert into DETAILDOCS (KOD, KODDOCS, NUM, NAME, EDIZM, KOLVO, CENASHT, CENASUMBEZNDS, STNDS, SUMNDS, STREALIZ, TIP, POMESH, USLUGA) "
            "    values (gen_id(DETAILDOCS_KOD_GEN, 1), :k, 1, 'Предоплата', 'усл.', 1, 134400, 120000, 12, 14400, 134400, 1, ' ', 1); "
            "  i = i + 1; end end").arg(deals));
        tr.commit();
        tr.start();
        fb::executeSql(tr, QStringLiteral("SET STATISTICS INDEX DOCS_DATASCH_K"));
    });
}

// Peak resident memory of this process in megabytes.
inline double peakMemoryMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}
