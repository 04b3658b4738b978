/*
 * Implements the command line's side of Firebird server accounts. signInForCommand runs before a
 * command opens a server database. It takes the account from ISC_USER and ISC_PASSWORD or asks for
 * it through askLine, then keeps it with serverlogin::remember. serverCommand takes the database
 * from --database or TALLYVO_DATABASE, parses `init`, `add-user NAME` or `remove-user NAME`, gets
 * the SYSDBA password from administratorsPassword and passes the work to serversetup. Any
 * fb::Error becomes one line on stderr and exit code 1.
 */
#include "tools/ServerCommand.h"

#include "data/ServerLogin.h"
#include "data/ServerSetup.h"
#include "data/fb/fb.h"

#include <QTextStream>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

void say(const QString &text)
{
    // Messages go to stderr, so standard output stays free for what a script reads.
    QTextStream(stderr) << text << Qt::endl;
}

// One line of the standard input; on a terminal asked with the prompt and, for a password,
// without echo. Empty at the end of the input.
QString askLine(const QString &prompt, bool secret)
{
    // The prompt is shown only to a person at a terminal, so a script that pipes its input gets no
    // prompts mixed into stderr.
    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal) {
        QTextStream(stderr) << prompt << Qt::flush;
    }
    termios saved {};
    // Echo is turned off only when the terminal's settings could be read, so `saved` always holds
    // real settings to put back after the line is read.
    const bool hide = terminal && secret && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        // Only the ECHO bit is cleared; TCSAFLUSH also drops any input typed before the prompt.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    int c;
    // Reads byte by byte up to the newline or the end of input; at the end of input with nothing
    // read, the result is empty.
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(char(c));
    if (hide) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // With echo off the user's Enter was not shown, so a newline is written to keep the next
        // message on its own line.
        std::fputc('\n', stderr);
    }
    // Drops a trailing carriage return, so input with CRLF line ends gives the same password as
    // input with LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The bytes are decoded in the local 8-bit encoding, the one the terminal typed them in.
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

QString administratorsPassword()
{
    const QString user = qEnvironmentVariable("ISC_USER");
    // ISC_PASSWORD counts as SYSDBA's only when ISC_USER is unset or names SYSDBA in any letter
    // case; if another user's password is set there, the SYSDBA password is asked for instead.
    if (!qEnvironmentVariableIsEmpty("ISC_PASSWORD") && (user.isEmpty() || user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0))
        return qEnvironmentVariable("ISC_PASSWORD");
    return askLine(QStringLiteral("ПАРОЛЬ SYSDBA СЕРВЕРА: "), true);
}

QString databaseForServerCommand(QStringList &args)
{
    // Both the flag and its value are taken out of args, so that what remains is checked as an
    // action and a name alone; a trailing --database with no value stays in args and makes the
    // usage check fail.
    const int at = int(args.indexOf(QStringLiteral("--database")));
    if (at >= 0 && at + 1 < args.size()) {
        const QString database = args[at + 1];
        args.remove(at, 2);
        return database;
    }
    return qEnvironmentVariable("TALLYVO_DATABASE");
}

// The new account's password: twice on a terminal, once from a script's input.
QString newPassword(const QString &name)
{
    const QString first = askLine(QStringLiteral("ПАРОЛЬ ПОЛЬЗОВАТЕЛЯ %1: ").arg(name), true);
    if (!::isatty(STDIN_FILENO))
        return first;
    const QString again = askLine(QStringLiteral("ЕЩЕ РАЗ: "), true);
    // A mismatch comes back as a one-character string holding QChar(0); serverCommand compares
    // against that string to tell a mismatch from an empty password.
    return first == again ? first : QString(QChar(0));
}

int serverUsage()
{
    // The usage text goes to stderr, and exit code 2 marks a command line that cannot be run.
    say(QStringLiteral("Использование: tallyvo-cli server init | add-user ИМЯ | remove-user ИМЯ [--database СЕРВЕР:/ПУТЬ]\n"
                       "  База — в --database или TALLYVO_DATABASE; пароль SYSDBA спрашивается (или ISC_PASSWORD)."));
    return 2;
}

} // namespace

QString signInForCommand(const QString &database)
{
    // Nothing is asked for a database that is not on a server, or when an account for this
    // database is already remembered.
    if (!fb::onServer(database) || !serverlogin::forDatabase(database).user.isEmpty())
        return {};
    QString user = qEnvironmentVariable("ISC_USER");
    // The user is asked for only on a terminal; a script without ISC_USER gets the message below
    // instead of a read that blocks.
    if (user.isEmpty() && ::isatty(STDIN_FILENO))
        user = askLine(QStringLiteral("ПОЛЬЗОВАТЕЛЬ СЕРВЕРА: "), false).trimmed();
    if (user.isEmpty())
        return QStringLiteral("БАЗА НА СЕРВЕРЕ: ЗАДАЙТЕ ПОЛЬЗОВАТЕЛЯ СЕРВЕРА В ISC_USER И ЕГО ПАРОЛЬ В ISC_PASSWORD "
                              "(ИЛИ ЗАПУСТИТЕ КОМАНДУ В ТЕРМИНАЛЕ: ОНА СПРОСИТ).");
    // Here an ISC_PASSWORD that is set but empty is used as it is (IsSet, not IsEmpty), unlike in
    // administratorsPassword.
    const QString password = qEnvironmentVariableIsSet("ISC_PASSWORD") ? qEnvironmentVariable("ISC_PASSWORD")
                                                                        : askLine(QStringLiteral("ПАРОЛЬ: "), true);
    serverlogin::remember(database, {user, password});
    return {};
}

int serverCommand(const QStringList &given)
{
    QStringList args = given;
    const QString database = databaseForServerCommand(args);
    if (args.isEmpty())
        return serverUsage();
    const QString action = args.takeFirst();
    const bool needsName = action == QLatin1String("add-user") || action == QLatin1String("remove-user");
    // Accepted forms: `init` with nothing after it, or add-user or remove-user with exactly one
    // name. Anything else prints usage and exits with 2.
    if (!(action == QLatin1String("init") && args.isEmpty()) && !(needsName && args.size() == 1))
        return serverUsage();
    if (database.isEmpty()) {
        say(QStringLiteral("НЕ УКАЗАНА БАЗА НА СЕРВЕРЕ: --database СЕРВЕР:/ПУТЬ/KVORA1.5.GDB ИЛИ TALLYVO_DATABASE."));
        return 2;
    }
    try {
        if (action == QLatin1String("init")) {
            serversetup::init(database, administratorsPassword());
            say(QStringLiteral("БАЗА %1 ПОДГОТОВЛЕНА: ПОЛЬЗОВАТЕЛИ ПРОГРАММЫ РАБОТАЮТ С НЕЙ В РОЛИ %2. "
                               "ДОБАВЬТЕ ИХ КОМАНДОЙ «tallyvo-cli server add-user ИМЯ».")
                    .arg(database, serverlogin::Role));
            return 0;
        }
        const QString name = args.first();
        // The name is checked before the SYSDBA password is asked for, so a bad name fails without
        // a prompt.
        const QString nameProblem = serversetup::nameProblem(name);
        if (!nameProblem.isEmpty()) {
            say(nameProblem);
            return 1;
        }
        const QString sysdba = administratorsPassword();
        if (action == QLatin1String("remove-user")) {
            serversetup::removeUser(database, sysdba, name);
            say(QStringLiteral("ПОЛЬЗОВАТЕЛЬ %1 УДАЛЕН С СЕРВЕРА: ВОЙТИ В ПРОГРАММУ ОН БОЛЬШЕ НЕ МОЖЕТ.").arg(name.toUpper()));
            return 0;
        }
        // the password is asked only for an account the server does not have yet
        if (serversetup::hasUser(database, sysdba, name)) {
            // addUser gets an empty password for an account the server already has; the message
            // tells that the old password stays.
            serversetup::addUser(database, sysdba, name, QString());
            say(QStringLiteral("ПОЛЬЗОВАТЕЛЬ %1 УЖЕ ЕСТЬ НА СЕРВЕРЕ, ЕГО ПАРОЛЬ ПРЕЖНИЙ; ЕМУ ОТКРЫТ ДОСТУП К БАЗЕ %2.")
                    .arg(name.toUpper(), database));
            return 0;
        }
        const QString password = newPassword(name.toUpper());
        // Compared with the mismatch marker from newPassword; nothing is written on the server in
        // that case.
        if (password == QString(QChar(0))) {
            say(QStringLiteral("ПАРОЛИ НЕ СОВПАЛИ: ПОЛЬЗОВАТЕЛЬ НЕ ДОБАВЛЕН."));
            return 1;
        }
        serversetup::addUser(database, sysdba, name, password);
        say(QStringLiteral("ПОЛЬЗОВАТЕЛЬ %1 ДОБАВЛЕН: ОН ВХОДИТ В ПРОГРАММУ СО СВОИМ ПАРОЛЕМ.").arg(name.toUpper()));
        return 0;
    } catch (const fb::Error &e) {
        say(e.message());
        return 1;
    }
}
