/*
 * Chooses the account each attach uses and decides whether a server account may work. A file of
 * the program's own gets the fixed DatabaseUser login. A server database gets the login remembered
 * for it during this run, kept in one process-wide table under a mutex. After a server attach, one
 * query reads the current user, role and database owner. Holding the program's role or the
 * administrator's rights lets the account in.
 */
#include "data/ServerLogin.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"

#include <QHash>
#include <QMutex>

namespace serverlogin {

const QString Role = QStringLiteral("TALLYVO");

namespace {

QMutex guard;
QHash<QString, Login> &signedIn()
{
    // A function-local static is built on its first call, so no other file's static initialisation
    // can reach it before it exists.
    static QHash<QString, Login> logins;
    return logins;
}

struct Who {
    QString user, role, owner;
};

Who whoIsAttached(fb::Connection &connection)
{
    fb::Transaction tr(connection);
    tr.start();
    fb::Statement s(tr);
    // The owner comes from the RDB$DATABASE row of RDB$RELATIONS.
    s.prepare(QStringLiteral("select current_user, current_role, (select first 1 RDB$OWNER_NAME from RDB$RELATIONS "
                             "where RDB$RELATION_NAME = 'RDB$DATABASE') from RDB$DATABASE"));
    s.execute();
    Who who;
    if (s.fetch()) {
        // Trimmed so that blank padding on name values cannot spoil the comparisons with SYSDBA,
        // the owner and the role names.
        who.user = s.value(0).toString().trimmed();
        who.role = s.value(1).toString().trimmed();
        who.owner = s.value(2).toString().trimmed();
    }
    s.closeCursor();
    tr.commit();
    return who;
}

} // namespace

Login forDatabase(const QString &database)
{
    if (!fb::onServer(database))
        return {DatabaseUser, DatabasePassword};
    QMutexLocker lock(&guard);
    // A database never passed to remember gives an empty, default-constructed Login.
    return signedIn().value(database);
}

void remember(const QString &database, const Login &login)
{
    QMutexLocker lock(&guard);
    signedIn().insert(database, login);
}

void attach(fb::Connection &connection, const QString &database)
{
    const Login login = forDatabase(database);
    if (!fb::onServer(database)) {
        connection.attach(database, login.user, login.password);
        return;
    }
    // The role is asked for at attach; checkAccess then detaches and throws when the account got
    // neither the role nor administrator rights.
    connection.attach(database, login.user, login.password, QStringLiteral("UNICODE_FSS"), Role);
    checkAccess(connection, database);
}

bool administers(fb::Connection &connection)
{
    const Who who = whoIsAttached(connection);
    return who.user == QLatin1String("SYSDBA") || who.user == who.owner || who.role == QLatin1String("RDB$ADMIN");
}

void checkAccess(fb::Connection &connection, const QString &database)
{
    const Who who = whoIsAttached(connection);
    if (who.role == Role || who.user == QLatin1String("SYSDBA") || who.user == who.owner || who.role == QLatin1String("RDB$ADMIN"))
        return;
    // Detached before throwing, so a refused account is not left attached.
    connection.detach();
    throw fb::Error(QStringLiteral("ПОЛЬЗОВАТЕЛЮ «%1» НЕ ОТКРЫТ ДОСТУП К БАЗЕ %2. ДОСТУП ДАЕТ АДМИНИСТРАТОР СЕРВЕРА КОМАНДОЙ "
                                   "«tallyvo-cli server add-user %1».")
                        .arg(who.user, database),
                    isc_no_priv);
}

bool refusedAccount(const fb::Error &e)
{
    return e.gdsCode() == isc_login || e.gdsCode() == isc_no_priv;
}

} // namespace serverlogin
