/*
 * Adds the counterparties or goods of another database file of the program to the open firm.
 * readRows copies the chosen file to a temporary folder, attaches the copy, checks that its layout
 * matches the one asked for, and reads every row of the chosen columns. run then appends each row
 * through the firm's dataset inside one durable step, reporting progress and allowing a cancel
 * every 100 rows. On a cancel or a failure, the rows already added are deleted by key, so a run
 * leaves all its rows or none.
 */
#include "data/Import.h"

#include "data/DataModule.h"
#include "data/Scratch.h"
#include "data/fb/fb.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace importing {

namespace {

// Columns read from the file, written under the same names.
QStringList columns(Table table, Layout layout)
{
    // The current layout reads extra columns. The order of this list is the order in which values
    // are read from the file and written to the dataset.
    if (table == Table::Counterparties) {
        QStringList c = {QStringLiteral("TIP"),  QStringLiteral("NAMEORG"), QStringLiteral("KBE"),  QStringLiteral("RNN"),
                         QStringLiteral("BINIIN"), QStringLiteral("ADRES"), QStringLiteral("IIK"), QStringLiteral("BANK"),
                         QStringLiteral("BIK"), QStringLiteral("TEL")};
        if (layout == Layout::Current)
            c << QStringLiteral("DIRECTOR") << QStringLiteral("VLICE") << QStringLiteral("NAOSN") << QStringLiteral("TIPLICA")
              << QStringLiteral("ADRES2") << QStringLiteral("EMAIL") << QStringLiteral("WEB") << QStringLiteral("ROOT")
              << QStringLiteral("NOTE");
        return c;
    }
    QStringList c = {QStringLiteral("TIP"), QStringLiteral("NAME"), QStringLiteral("EDIZM"), QStringLiteral("CENA"), QStringLiteral("OSTATOK")};
    if (layout == Layout::Current)
        c << QStringLiteral("ROOT") << QStringLiteral("NOTE");
    return c;
}

// Every row of the table, read from a copy of the file: the engine writes into the
// header of any file it opens, and the chosen file must stay as it is.
std::vector<QVariantList> readRows(Table table, Layout layout, const QString &file, QStringList *names)
{
    // A missing file becomes an fb::Error, so run reports it with the same connection-failure text
    // as any other read error.
    if (!QFileInfo(file).isFile())
        throw fb::Error(QStringLiteral("file not found"));
    // named by this process: what a kill leaves is cleared at the next start
    QTemporaryDir dir(scratch::folderTemplate(QDir::tempPath(), scratch::ImportPrefix));
    const QString copy = dir.filePath(QStringLiteral("source.gdb"));
    if (!QFile::copy(file, copy))
        throw fb::Error(QStringLiteral("file cannot be read"));
    // The copy is made owner read-write so the engine can open and write it, whatever permissions
    // the source had.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    fb::Connection c;
    // files of the older layout have no character set of their own
    c.attach(copy, DatabaseUser, DatabasePassword, layout == Layout::Old ? QStringLiteral("NONE") : QStringLiteral("UNICODE_FSS"));
    std::vector<QVariantList> rows;
    {
        fb::Transaction tr(c);
        tr.start();
        fb::Statement s(tr);
        // the file's layout first: ИМПОРТ of a current file would read person types where
        // tabs are, ПЕРЕНОС of an old one fails on its missing columns
        s.prepare(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where trim(RDB$RELATION_NAME) = :T and "
                                 "trim(RDB$FIELD_NAME) = :F"));
        s.setParameter(QStringLiteral("T"), table == Table::Counterparties ? QStringLiteral("CLIENTS") : QStringLiteral("NOMENKLOTURA"));
        s.setParameter(QStringLiteral("F"), table == Table::Counterparties ? QStringLiteral("TIPLICA") : QStringLiteral("ROOT"));
        s.execute();
        // One column tells the layout: TIPLICA in CLIENTS, or ROOT in NOMENKLOTURA, exists only in
        // the current layout.
        const bool current = s.fetch() && s.value(0).toInt() > 0;
        s.closeCursor();
        const QString name = QFileInfo(file).fileName();
        // A mismatch stops the import before any row is read and names the button meant for this
        // file.
        if (layout == Layout::Old && current)
            throw Error(QStringLiteral("В ФАЙЛЕ %1 БАЗА ТЕКУЩЕЙ ВЕРСИИ 1.5: ЕЕ ЗАПИСИ ПЕРЕНОСИТ КНОПКА «ПЕРЕНОС» "
                                       "(tallyvo-cli import без --old). НИЧЕГО НЕ ДОБАВЛЕНО.")
                            .arg(name));
        if (layout == Layout::Current && !current)
            throw Error(QStringLiteral("В ФАЙЛЕ %1 БАЗА СТАРОЙ ВЕРСИИ 1.2: ЕЕ ЗАПИСИ ДОБАВЛЯЕТ КНОПКА «ИМПОРТ» "
                                       "(tallyvo-cli import --old). НИЧЕГО НЕ ДОБАВЛЕНО.")
                            .arg(name));
        // a file of this version keeps the accounts department's e-mail of each counterparty
        QStringList read = columns(table, layout);
        // The same count query, with new parameters, looks for EMAIL2; that column is read only
        // when the file has it.
        if (table == Table::Counterparties && layout == Layout::Current) {
            s.setParameter(QStringLiteral("T"), QStringLiteral("CLIENTS"));
            s.setParameter(QStringLiteral("F"), QStringLiteral("EMAIL2"));
            s.execute();
            if (s.fetch() && s.value(0).toInt() > 0)
                read << QStringLiteral("EMAIL2");
            s.closeCursor();
        }
        *names = read;
        s.prepare(QStringLiteral("select %1 from %2")
                      .arg(read.join(QStringLiteral(", ")),
                           table == Table::Counterparties ? QStringLiteral("CLIENTS") : QStringLiteral("NOMENKLOTURA")));
        s.execute();
        while (s.fetch()) {
            QVariantList r;
            for (int i = 0; i < s.columnCount(); ++i)
                r << s.value(i);
            rows.push_back(r);
        }
        s.closeCursor();
        tr.commit();
    }
    // The read is committed and the connection detached while the copy still exists; dir removes
    // it on leaving.
    c.detach();
    return rows;
}

} // namespace

QString failureText(Layout layout)
{
    return QStringLiteral("ОШИБКА СВЯЗИ С БАЗОЙ ДАННЫХ. ПРОВЕРЬТЕ НАЛИЧИЕ ФАЙЛА %1 ИЛИ ФУНКЦИОНАЛЬНОСТЬ FIREBIRD. ЗА "
                          "ДОПОЛНИТЕЛЬНОЙ СПРАВКОЙ ОБРАЩАЙТЕСЬ К РАЗРАБОТЧИКУ.")
        .arg(layout == Layout::Old ? QStringLiteral("KVORA1.2.GDB") : QStringLiteral("KVORA1.5.GDB"));
}

Result run(DataModule &dm, Table table, Layout layout, const QString &file, const std::function<bool(int, int)> &progress)
{
    std::vector<QVariantList> rows;
    QStringList names;
    try {
        rows = readRows(table, layout, file, &names);
    } catch (const fb::Error &) {
        throw Error(failureText(layout));
    }
    // Rows go through the firm's dataset for the chosen table, not through direct inserts.
    Dataset *ds = table == Table::Counterparties ? dm.DSetClients : dm.DSetNomenkl;
    Result result;
    std::vector<QVariant> added;
    added.reserve(rows.size());
    // the run is stored as one step: all its rows, or none of them
    auto takeBack = [&] {
        fb::Statement del(dm.transaction());
        del.prepare(QStringLiteral("delete from %1 where KOD=:K")
                        .arg(table == Table::Counterparties ? QStringLiteral("CLIENTS") : QStringLiteral("NOMENKLOTURA")));
        for (const QVariant &k : added) {
            del.setParameter(QStringLiteral("K"), k);
            del.execute();
        }
    };
    {
        DataModule::DurableStep step(dm);
        ds->checkBrowseMode();
        if (!ds->isOpen())
            ds->open();
        const int total = int(rows.size());
        try {
            for (int i = 0; i < total; ++i) {
                // Progress is asked at row 0 and then every 100 rows, and a false answer cancels.
                // For 250 rows it is called at 0, 100 and 200, then once with 250 of 250 after the
                // loop.
                if (progress && i % 100 == 0 && !progress(i, total)) {
                    ds->cancel();
                    takeBack();
                    result.cancelled = true;
                    result.appended = 0;
                    return result;
                }
                const QVariantList &r = rows[i];
                ds->append();
                for (int c = 0; c < names.size(); ++c) {
                    // In an old counterparty file, TIP held the person type: it goes to TIPLICA,
                    // and TIP is set to 0.
                    if (table == Table::Counterparties && layout == Layout::Old && names[c] == QLatin1String("TIP")) {
                        // the old person type; every old counterparty is a client
                        ds->setValue(QStringLiteral("TIPLICA"), r[c]);
                        ds->setValue(QStringLiteral("TIP"), 0);
                        continue;
                    }
                    ds->setCopied(names[c], r[c]);
                }
                ds->post();
                // KOD is read after post, so the key the row was stored under is recorded for
                // takeBack.
                added.push_back(ds->value(QStringLiteral("KOD")));
            }
        } catch (const std::exception &) {
            // A failure part-way through a row can leave the dataset editing; that row is
            // cancelled before the earlier rows are deleted.
            if (ds->inEditMode())
                ds->cancel();
            takeBack();
            // Any std::exception while writing ends in the same failure text as a read error.
            throw Error(failureText(layout));
        }
        if (progress)
            progress(total, total);
        // appended counts posted rows only on success; a cancel returns 0, because the posted rows
        // are deleted.
        result.appended = int(added.size());
    }
    return result;
}

} // namespace importing
