/*
 * Keeps the list of known firms as an array under the key "firms" in one QSettings store, and
 * answers questions about a firm's database and folder. known reads the whole array and sorts it
 * so the most recently opened firm comes first. remember and forget read the list, change the
 * entries matched by same, and have save rewrite the whole array, so every change is a full read
 * and rewrite. readRequisites attaches to a local database file to fill in name and tin, and
 * problem checks the folder and file on disk without opening anything.
 */
#include "data/FirmList.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace firms {

namespace {

// The store lives in a function-local static so useSettingsFile can replace it; settings creates
// the account's default store only when none is held yet.
std::unique_ptr<QSettings> &kept()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

QSettings &settings()
{
    if (!kept())
        kept() = std::make_unique<QSettings>(QStringLiteral("tallyvo"), QStringLiteral("tallyvo"));
    return *kept();
}

void save(const QList<Firm> &list)
{
    QSettings &s = settings();
    // Removing the group first leaves no keys of a longer earlier list in the store: writing 2
    // entries over 5 would otherwise keep entries 3 to 5 on disk.
    s.remove(QStringLiteral("firms"));
    s.beginWriteArray(QStringLiteral("firms"), int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("folder"), list[i].folder);
        s.setValue(QStringLiteral("database"), list[i].database);
        s.setValue(QStringLiteral("name"), list[i].name);
        s.setValue(QStringLiteral("tin"), list[i].tin);
        s.setValue(QStringLiteral("opened"), list[i].opened);
    }
    s.endArray();
    // sync writes to disk at once, so another instance that syncs before reading sees the change.
    s.sync();
}

} // namespace

void useSettingsFile(const QString &path)
{
    kept() = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString Firm::databasePath() const
{
    return database.isEmpty() ? DataModule::databasePathFor(folder) : database;
}

bool Firm::onServer() const
{
    return fb::onServer(database);
}

bool Firm::same(const Firm &other) const
{
    // Folders compare after cleanPath, so "/data/firm/" and "/data/firm" match. Databases compare
    // by databasePath, so an empty database and an explicit path to the folder's own file count as
    // the same firm.
    return QDir::cleanPath(folder) == QDir::cleanPath(other.folder) && databasePath() == other.databasePath();
}

Firm fromArgument(const QString &argument, const QString &current)
{
    Firm f;
    // A relative argument is resolved against current. Only an existing file with the gdb suffix,
    // in any case, is taken as a database; anything else, even a path that does not exist, is
    // taken as the folder.
    const QFileInfo given(QDir(current).absoluteFilePath(argument));
    if (given.isFile() && given.suffix().compare(QLatin1String("gdb"), Qt::CaseInsensitive) == 0) {
        f.folder = given.absolutePath();
        // the folder's own file is named by the folder alone
        if (given.absoluteFilePath() != DataModule::databasePathFor(f.folder))
            f.database = given.absoluteFilePath();
    } else {
        f.folder = given.absoluteFilePath();
    }
    return f;
}

QList<Firm> known()
{
    QSettings &s = settings();
    // Syncing first picks up what another instance wrote since this store was last read.
    s.sync();
    QList<Firm> list;
    const int n = s.beginReadArray(QStringLiteral("firms"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        Firm f;
        f.folder = s.value(QStringLiteral("folder")).toString();
        f.database = s.value(QStringLiteral("database")).toString();
        f.name = s.value(QStringLiteral("name")).toString();
        f.tin = s.value(QStringLiteral("tin")).toString();
        f.opened = s.value(QStringLiteral("opened")).toDateTime();
        // Entries without a folder are dropped, both here and at the next save.
        if (!f.folder.isEmpty())
            list << f;
    }
    s.endArray();
    // The stable sort keeps the stored order among firms with equal opened times.
    std::stable_sort(list.begin(), list.end(), [](const Firm &a, const Firm &b) { return a.opened > b.opened; });
    return list;
}

void remember(const Firm &firm)
{
    QList<Firm> list = known();
    // Matching by same updates the stored entry in place instead of adding a duplicate.
    auto it = std::find_if(list.begin(), list.end(), [&](const Firm &f) { return f.same(firm); });
    if (it == list.end()) {
        list << firm;
    } else {
        // what is known stays when the newcomer does not know it
        Firm merged = firm;
        if (merged.name.isEmpty())
            merged.name = it->name;
        if (merged.tin.isEmpty())
            merged.tin = it->tin;
        if (!merged.opened.isValid())
            merged.opened = it->opened;
        *it = merged;
    }
    save(list);
}

void forget(const Firm &firm)
{
    QList<Firm> list = known();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Firm &f) { return f.same(firm); }), list.end());
    save(list);
}

bool readRequisites(Firm &firm)
{
    // A server database is never attached here, and a missing file gives false before any
    // connection is tried.
    if (firm.onServer() || !QFileInfo::exists(firm.databasePath()))
        return false;
    try {
        fb::Connection c;
        c.attach(firm.databasePath(), DatabaseUser, DatabasePassword);
        fb::Transaction tr(c);
        tr.start();
        fb::Statement s(tr);
        // Only the requisites row with the lowest KOD is read. With no row at all, name and tin
        // keep their old values and the result is still true.
        s.prepare(QStringLiteral("select first 1 NAMEORG, BINIIN from REKVIZITY order by KOD"));
        s.execute();
        if (s.fetch()) {
            firm.name = s.value(0).toString().trimmed();
            firm.tin = s.value(1).toString().trimmed();
        }
        s.closeCursor();
        tr.commit();
        return true;
    } catch (const fb::Error &) {
        return false; // open in another program, or not a database of the program
    }
}

QString problem(const Firm &firm)
{
    // The folder is checked before the database, so a missing folder is the only reason given,
    // even when the database lives elsewhere.
    if (!QFileInfo(firm.folder).isDir())
        return QStringLiteral("ПАПКА %1 НЕ НАЙДЕНА (ДИСК НЕ ПОДКЛЮЧЕН, ПАПКА ПЕРЕИМЕНОВАНА ИЛИ УДАЛЕНА)")
            .arg(QDir::toNativeSeparators(firm.folder));
    // A server's database is not looked for on disk.
    if (!firm.onServer() && !QFileInfo::exists(firm.databasePath()))
        return QStringLiteral("В ПАПКЕ НЕТ БАЗЫ ДАННЫХ %1").arg(QDir::toNativeSeparators(firm.databasePath()));
    return {};
}

} // namespace firms
