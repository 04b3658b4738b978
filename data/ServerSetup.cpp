/*
 * Carries out the server administrator's commands on a firm's database, each attaching as SYSDBA
 * and refusing a password equal to DatabasePassword. init first brings the layout up to date by
 * starting a DataModule as SYSDBA, then makes the program's role and grants it rights on every
 * user table, view, generator and procedure. The account commands check the name before attaching,
 * then look up, create or drop the server account and grant or revoke the role in this database.
 */
#include "data/ServerSetup.h"

#include "data/DataModule.h"
#include "data/ServerLogin.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace serversetup {

namespace {

const QString Administrator = QStringLiteral("SYSDBA");

QString quoted(QString text)
{
    // A password o'k becomes the literal 'o''k', so it cannot end the string in CREATE USER.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void refuseKnownPassword(const QString &sysdbaPassword)
{
    // Checked before attaching, so the known password is refused even where the server would
    // accept it.
    if (sysdbaPassword == DatabasePassword)
        throw fb::Error(QStringLiteral(
            "ПАРОЛЬ SYSDBA ЭТОГО СЕРВЕРА — ПАРОЛЬ ИЗ ПРЕЖНИХ ИНСТРУКЦИЙ ПРОГРАММЫ, ИЗВЕСТНЫЙ ВСЕМ: С НИМ СЕРВЕР ОТКРЫТ КАЖДОМУ. "
            "ЗАДАЙТЕ SYSDBA СВОЙ ПАРОЛЬ (dpkg-reconfigure firebird3.0-server) И ПОВТОРИТЕ КОМАНДУ С НИМ. НИЧЕГО НЕ ИЗМЕНЕНО."));
}

// Attaches as the server's administrator, which every step here needs.
void attachAsAdministrator(fb::Connection &c, const QString &database, const QString &sysdbaPassword)
{
    // A database that onServer does not take for a server's is refused before any attach.
    if (!fb::onServer(database))
        throw fb::Error(QStringLiteral("БАЗА %1 — ФАЙЛ ЭТОГО КОМПЬЮТЕРА, А НЕ БАЗА НА СЕРВЕРЕ: ЕЕ ЗАЩИЩАЮТ ПРАВА НА ФАЙЛ, "
                                       "УЧЕТНЫЕ ЗАПИСИ ЕЙ НЕ НУЖНЫ. УКАЖИТЕ БАЗУ НА СЕРВЕРЕ В TALLYVO_DATABASE (СЕРВЕР:/ПУТЬ).")
                            .arg(QDir::toNativeSeparators(database)));
    refuseKnownPassword(sysdbaPassword);
    c.attach(database, Administrator, sysdbaPassword);
}

bool exists(fb::Transaction &tr, const QString &sql, const QString &name)
{
    fb::Statement s(tr);
    s.prepare(sql);
    s.setParameter(QStringLiteral("N"), name);
    s.execute();
    const bool found = s.fetch();
    s.closeCursor();
    return found;
}

QStringList names(fb::Transaction &tr, const QString &sql)
{
    QStringList out;
    fb::Statement s(tr);
    s.prepare(sql);
    s.execute();
    while (s.fetch())
        out << s.value(0).toString().trimmed();
    s.closeCursor();
    return out;
}

bool userExists(fb::Transaction &tr, const QString &name)
{
    return exists(tr, QStringLiteral("select 1 from SEC$USERS where SEC$USER_NAME = :N"), name);
}

// The administrator's work on an account: its name checked, then a transaction as SYSDBA.
struct AccountWork {
    fb::Connection admin;
    fb::Transaction tr{admin};
    QString name; // as the server keeps it, in capitals

    // Members are built in declaration order, so tr is bound to admin before admin attaches and is
    // started only after the attach succeeds; a bad name throws before the server is reached.
    AccountWork(const QString &database, const QString &sysdbaPassword, const QString &given) : name(given.toUpper())
    {
        const QString problem = nameProblem(given);
        if (!problem.isEmpty())
            throw fb::Error(problem);
        attachAsAdministrator(admin, database, sysdbaPassword);
        tr.start();
    }
};

} // namespace

QString nameProblem(const QString &name)
{
    // USER_1 passes, while 1USER and ANNA-MARIA fail; one letter plus up to 30 more characters
    // gives the 31-character limit.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!valid.match(name).hasMatch())
        return QStringLiteral("ИМЯ ПОЛЬЗОВАТЕЛЯ «%1» НЕ ГОДИТСЯ: ЛАТИНСКИЕ БУКВЫ, ЦИФРЫ И «_», ПЕРВОЙ — БУКВА, НЕ ДЛИННЕЕ 31 "
                              "ЗНАКА.")
            .arg(name);
    // Compared without regard to case because the account name is upper-cased, so sysdba would
    // become SYSDBA.
    if (name.compare(Administrator, Qt::CaseInsensitive) == 0)
        return QStringLiteral("SYSDBA — АДМИНИСТРАТОР СЕРВЕРА, А НЕ ПОЛЬЗОВАТЕЛЬ ПРОГРАММЫ: ДАЙТЕ ПОЛЬЗОВАТЕЛЮ СВОЕ ИМЯ.");
    return {};
}

QString passwordProblem(const QString &password)
{
    if (password.size() < 8)
        return QStringLiteral("ПАРОЛЬ КОРОЧЕ 8 ЗНАКОВ: ПРИДУМАЙТЕ ДЛИННЕЕ.");
    if (password == DatabasePassword)
        return QStringLiteral("ЭТОТ ПАРОЛЬ ИЗВЕСТЕН ВСЕМ ИЗ ПРЕЖНИХ ИНСТРУКЦИЙ ПРОГРАММЫ: ПРИДУМАЙТЕ ДРУГОЙ.");
    // Any character below 0x20, such as a tab or a newline, is refused.
    for (const QChar c : password)
        if (c.unicode() < 0x20)
            return QStringLiteral("В ПАРОЛЕ НЕ ДОЛЖНО БЫТЬ УПРАВЛЯЮЩИХ ЗНАКОВ.");
    return {};
}

void init(const QString &database, const QString &sysdbaPassword)
{
    fb::Connection admin;
    attachAsAdministrator(admin, database, sysdbaPassword);
    // This attach only proves the SYSDBA password; it is let go before the DataModule attaches on
    // its own.
    admin.detach();
    {
        // the layout of this version, made by the owner's rights: its users may not change it
        serverlogin::remember(database, {Administrator, sysdbaPassword});
        // remember makes forDatabase hand SYSDBA to the DataModule's attach and to every later
        // attach of this database in this run; the DataModule's life ends with the block.
        DataModule dm;
        QString problem;
        // Whatever start reports through the callback is kept, the last text winning, and any text
        // stops init before the role is touched.
        dm.start(QDir::currentPath(), database, [&](const QString &text) { problem = text; });
        if (!problem.isEmpty())
            throw fb::Error(QStringLiteral("БАЗА НЕ ПРИВЕДЕНА К ВИДУ ЭТОЙ ВЕРСИИ: %1").arg(problem));
    }
    admin.attach(database, Administrator, sysdbaPassword);
    fb::Transaction tr(admin);
    tr.start();
    // A new role is committed and a fresh transaction started, so the grants below run only after
    // the role exists.
    if (!exists(tr, QStringLiteral("select 1 from RDB$ROLES where RDB$ROLE_NAME = :N"), serverlogin::Role)) {
        fb::executeSql(tr, QStringLiteral("CREATE ROLE %1").arg(serverlogin::Role));
        tr.commit();
        tr.start();
    }
    // every table (and view) and generator of the layout, whatever version made it (names the
    // engine keeps in capitals; a dialect-1 database takes no quoted names)
    for (const QString &table : names(tr, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where "
                                                          "coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        fb::executeSql(tr, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON %1 TO %2")
                               .arg(table, serverlogin::Role));
    // USAGE lets the role take values from the generators; EXECUTE below does the same for
    // procedures.
    for (const QString &generator : names(tr, QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where "
                                                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        fb::executeSql(tr, QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(generator, serverlogin::Role));
    for (const QString &procedure : names(tr, QStringLiteral("select RDB$PROCEDURE_NAME from RDB$PROCEDURES where "
                                                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        fb::executeSql(tr, QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(procedure, serverlogin::Role));
    tr.commit();
}

bool addUser(const QString &database, const QString &sysdbaPassword, const QString &name, const QString &password)
{
    // Once this line returns, the name is valid, SYSDBA is attached and a transaction is running.
    AccountWork work(database, sysdbaPassword, name);
    fb::Transaction &tr = work.tr;
    const QString &upper = work.name;
    // the role holds its rights once init has run to its end
    if (!exists(tr, QStringLiteral("select 1 from RDB$USER_PRIVILEGES where RDB$USER = :N and RDB$RELATION_NAME = 'DOCS'"),
                serverlogin::Role))
        throw fb::Error(QStringLiteral("БАЗА ЕЩЕ НЕ ПОДГОТОВЛЕНА ДЛЯ ПОЛЬЗОВАТЕЛЕЙ: СНАЧАЛА ВЫПОЛНИТЕ «tallyvo-cli server init»."));
    // For an existing account made is false, so the password is neither checked nor set and only
    // the grant runs.
    const bool made = !userExists(tr, upper);
    if (made) {
        const QString weak = passwordProblem(password);
        if (!weak.isEmpty())
            throw fb::Error(weak);
        fb::executeSql(tr, QStringLiteral("CREATE USER %1 PASSWORD %2").arg(upper, quoted(password)));
        // CREATE USER is committed before the grant, which then runs in a transaction where the
        // account exists.
        tr.commit();
        tr.start();
    }
    // Runs in both cases, so addUser on an existing account also lets it into this database.
    fb::executeSql(tr, QStringLiteral("GRANT %1 TO %2").arg(serverlogin::Role, upper));
    tr.commit();
    return made;
}

bool hasUser(const QString &database, const QString &sysdbaPassword, const QString &name)
{
    AccountWork work(database, sysdbaPassword, name);
    const bool found = userExists(work.tr, work.name);
    work.tr.commit();
    return found;
}

void removeUser(const QString &database, const QString &sysdbaPassword, const QString &name)
{
    AccountWork work(database, sysdbaPassword, name);
    fb::Transaction &tr = work.tr;
    const QString &upper = work.name;
    if (!userExists(tr, upper))
        throw fb::Error(QStringLiteral("НА СЕРВЕРЕ НЕТ ПОЛЬЗОВАТЕЛЯ %1.").arg(upper));
    // REVOKE runs only when RDB$USER_PRIVILEGES shows the account holding the role, so an account
    // never let in is still dropped.
    if (exists(tr, QStringLiteral("select 1 from RDB$USER_PRIVILEGES where RDB$USER = :N and RDB$RELATION_NAME = '%1'")
                       .arg(serverlogin::Role),
               upper))
        fb::executeSql(tr, QStringLiteral("REVOKE %1 FROM %2").arg(serverlogin::Role, upper));
    // The revoke is committed first, and DROP USER runs in a transaction of its own.
    tr.commit();
    tr.start();
    fb::executeSql(tr, QStringLiteral("DROP USER %1").arg(upper));
    tr.commit();
}

} // namespace serversetup
