#include "data/CreateDatabase.h"

#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void createDatabase(const QString &dir, bool demo)
{
    const QString path = DataModule::databasePathFor(dir);
    if (QFileInfo::exists(path))
        throw fb::Error(QStringLiteral("ФАЙЛ %1 УЖЕ СУЩЕСТВУЕТ. СУЩЕСТВУЮЩАЯ БАЗА ДАННЫХ НЕ ПЕРЕЗАПИСЫВАЕТСЯ.").arg(path));
    if (!QDir().mkpath(dir))
        throw fb::Error(QStringLiteral("НЕ УДАЛОСЬ СОЗДАТЬ ПАПКУ %1").arg(dir));
    QDir(dir).mkpath(QStringLiteral("img"));

    // made under a working name and given the real one when whole: a full disk never leaves a
    // broken file that later starts would take for the firm
    const QString working = path + QStringLiteral(".creating");
    QFile::remove(working);
    try {
        fb::Connection conn;
        conn.create(working, DatabaseUser, DatabasePassword);
        fb::Transaction tr(conn);
        tr.start();
        for (const QString &sql : schema::createStatements()) {
            fb::executeSql(tr, sql);
            tr.commit(); // each DDL statement takes effect before the next refers to it
            tr.start();
        }
        fb::executeSql(tr, QStringLiteral("insert into REKVIZITY (KOD, NUMSTART, VARRASCHET, STNDS, NDSPAYER) "
                                          "values (gen_id(REKVIZITY_KOD_GEN, 1), 1, 0, 16, 1)"));
        // The register shows its usual columns from the first start.
        int kod = 1;
        for (const auto &[index, width] : DefaultRegisterColumns)
            fb::executeSql(tr, QStringLiteral("insert into TABLNASTR (KOD, TIP, A, B) values (:K, 1, :A, :B)"),
                           {{QStringLiteral("K"), kod++}, {QStringLiteral("A"), index}, {QStringLiteral("B"), width}});
        if (demo)
            fillDemoData(tr, dir);
        tr.commit();
        conn.detach();
    } catch (const fb::Error &e) {
        QFile::remove(working);
        if (e.isDiskFull())
            throw fb::Error(QStringLiteral("БАЗА ДАННЫХ НЕ СОЗДАНА: НА ДИСКЕ НЕТ СВОБОДНОГО МЕСТА В ПАПКЕ %1. ОСВОБОДИТЕ МЕСТО И "
                                           "ПОВТОРИТЕ.")
                                .arg(QDir::toNativeSeparators(dir)),
                            e.gdsCode(), e.sqlCode());
        throw fb::Error(QStringLiteral("БАЗА ДАННЫХ НЕ СОЗДАНА В ПАПКЕ %1: %2").arg(QDir::toNativeSeparators(dir), e.message()),
                        e.gdsCode(), e.sqlCode());
    }
    if (!QFile::rename(working, path)) {
        QFile::remove(working);
        throw fb::Error(QStringLiteral("БАЗА ДАННЫХ СОЗДАНА, НО НЕ СОХРАНЕНА ПОД ИМЕНЕМ %1.").arg(QDir::toNativeSeparators(path)));
    }
}
