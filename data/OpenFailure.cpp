/*
 * Turns the engine's text about a failed open into a reason that tells the user what to do. A path
 * that fb::onServer takes for a server is judged only by the message: a rejected login, a message
 * already in the user's words, no connection, a missing or unreadable database, or a general
 * server reason. A local path is judged by the file itself first (missing, then locked, then a
 * denied engine folder, then read-only) and by the message last (not a database, or damaged). The
 * first test that matches gives the reason, and anything unmatched is the engine's text after
 * "ПРИЧИНА: ".
 */
#include "data/OpenFailure.h"

#include "data/ServerLogin.h"
#include "data/fb/fb.h"

#include <QDir>
#include <QFileInfo>

// The order of the tests decides the reason. A local message holding both "Permission denied" and
// "page" is reported as read-only, because that test comes before the damage test.
QString openFailureReason(const QString &databasePath, const QString &engineMessage)
{
    const QString m = engineMessage;
    if (fb::onServer(databasePath)) {
        // The host is the text before the first colon, so "srv:/db/a.fdb" gives "srv".
        const QString host = databasePath.left(databasePath.indexOf(QLatin1Char(':')));
        // The reason names the user that serverlogin::forDatabase gives for this path, so the user
        // can see which account the server refused.
        if (m.contains(QLatin1String("user name and password"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("login"), Qt::CaseInsensitive))
            return QStringLiteral("ПРИЧИНА: СЕРВЕР FIREBIRD «%1» НЕ ПРИНЯЛ ПОЛЬЗОВАТЕЛЯ «%2» С ЭТИМ ПАРОЛЕМ. ПРОВЕРЬТЕ ИМЯ И "
                                  "ПАРОЛЬ (РАСКЛАДКУ КЛАВИАТУРЫ И CAPS LOCK); УЧЕТНУЮ ЗАПИСЬ НА СЕРВЕРЕ ДАЕТ АДМИНИСТРАТОР "
                                  "СЕРВЕРА.\n%3")
                .arg(host, serverlogin::forDatabase(databasePath).user, m);
        // A message that already holds one of these phrases is shown as it is, with only the
        // prefix added.
        if (m.contains(QStringLiteral("НЕ ОТКРЫТ ДОСТУП")) || m.contains(QStringLiteral("НЕ ПОДГОТОВЛЕНА ДЛЯ ЭТОЙ ВЕРСИИ")))
            return QStringLiteral("ПРИЧИНА: ") + m;
        if (m.contains(QLatin1String("network request"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("establish a connection"), Qt::CaseInsensitive)
            || m.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive))
            return QStringLiteral("ПРИЧИНА: НЕТ СВЯЗИ С СЕРВЕРОМ FIREBIRD «%1». ПРОВЕРЬТЕ АДРЕС СЕРВЕРА, СЕТЬ И ЧТО СЕРВЕР "
                                  "ЗАПУЩЕН.\n%2")
                .arg(host, m);
        // The database is named by the text after the first colon, so "srv:/db/a.fdb" gives
        // "/db/a.fdb".
        if (m.contains(QLatin1String("I/O error"), Qt::CaseInsensitive) || m.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
            return QStringLiteral("ПРИЧИНА: СЕРВЕР FIREBIRD «%1» НЕ НАШЕЛ БАЗУ «%2» ИЛИ НЕ МОЖЕТ ЕЕ ОТКРЫТЬ. ПРОВЕРЬТЕ ПУТЬ К "
                                  "БАЗЕ НА СЕРВЕРЕ И ПРАВА НА ФАЙЛ.\n%3")
                .arg(host, databasePath.mid(databasePath.indexOf(QLatin1Char(':')) + 1), m);
        return QStringLiteral("ПРИЧИНА: СЕРВЕР FIREBIRD НЕДОСТУПЕН ИЛИ НЕ НАШЕЛ БАЗУ «%1». ПРОВЕРЬТЕ АДРЕС СЕРВЕРА, "
                              "ПУТЬ К БАЗЕ НА НЕМ И ЧТО СЕРВЕР ЗАПУЩЕН.\n%2")
            .arg(databasePath, m);
    }
    const QFileInfo file(databasePath);
    // A missing file is reported before the message is read at all, whatever the engine said.
    if (!file.exists())
        return QStringLiteral("ПРИЧИНА: ФАЙЛ «%1» НЕ НАЙДЕН. ЗАПУСТИТЕ ПРОГРАММУ В ПАПКЕ, ГДЕ ЛЕЖИТ БАЗА ДАННЫХ, "
                              "ИЛИ СОЗДАЙТЕ НОВУЮ БАЗУ КОМАНДОЙ «tallyvo-cli create-db».")
            .arg(QDir::toNativeSeparators(databasePath));
    // A lock is tested before write access, so a database held by another copy is not reported as
    // read-only.
    if (m.contains(QLatin1String("\"lock\" operation")) || m.contains(QLatin1String("already opened"), Qt::CaseInsensitive))
        return QStringLiteral("ПРИЧИНА: БАЗА ДАННЫХ УЖЕ ОТКРЫТА В ДРУГОЙ КОПИИ ПРОГРАММЫ (ИЛИ В ДРУГОЙ ПРОГРАММЕ). "
                              "ЗАКРОЙТЕ ЕЕ И ЗАПУСТИТЕ ПРОГРАММУ СНОВА; ДЛЯ РАБОТЫ НЕСКОЛЬКИХ ПОЛЬЗОВАТЕЛЕЙ НУЖЕН СЕРВЕР FIREBIRD.");
    const QFileInfo dir(file.absolutePath());
    // a folder of the engine's that this account may not use is no read-only database: the
    // engine names it on a line of its own after "Permission denied"
    if (m.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive)) {
        // This keeps the last line of the message that starts with '/'. When two such lines
        // appear, the later one is named.
        QString named;
        for (const QString &line : m.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1Char('/')))
                named = t;
        }
        // When the named path is the database file itself, the case falls through to the read-only
        // test below.
        if (!named.isEmpty() && QFileInfo(named).absoluteFilePath() != file.absoluteFilePath())
            return QStringLiteral("ПРИЧИНА: ВАШЕЙ УЧЕТНОЙ ЗАПИСИ ЗАКРЫТ ДОСТУП К ПАПКЕ %1, КОТОРУЮ ИСПОЛЬЗУЕТ FIREBIRD. "
                                  "РАЗРЕШИТЕ ДОСТУП К НЕЙ ИЛИ ОБРАТИТЕСЬ К АДМИНИСТРАТОРУ КОМПЬЮТЕРА.\n%2")
                .arg(QDir::toNativeSeparators(named), m);
    }
    // Any one of these is enough: a file or folder without write access leads here even when the
    // engine's message says nothing about it.
    if (!file.isWritable() || !dir.isWritable() || m.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("read-only"), Qt::CaseInsensitive) || m.contains(QLatin1String("read only"), Qt::CaseInsensitive))
        return QStringLiteral("ПРИЧИНА: ФАЙЛ «%1» ДОСТУПЕН ТОЛЬКО ДЛЯ ЧТЕНИЯ ИЛИ ПАПКА С НИМ ЗАКРЫТА ДЛЯ ЗАПИСИ. "
                              "РАЗРЕШИТЕ ЗАПИСЬ В ФАЙЛ И ПАПКУ (ИЛИ СКОПИРУЙТЕ БАЗУ С ДИСКА ТОЛЬКО ДЛЯ ЧТЕНИЯ).")
            .arg(QDir::toNativeSeparators(databasePath));
    // These words are matched loosely, so any message containing "page", in any letter case,
    // counts as a damaged file.
    if (m.contains(QLatin1String("\"read\" operation")) || m.contains(QLatin1String("not a valid database"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("file size"), Qt::CaseInsensitive) || m.contains(QLatin1String("page"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("on-disk structure"), Qt::CaseInsensitive) || m.contains(QLatin1String("corrupt"), Qt::CaseInsensitive))
        return QStringLiteral("ПРИЧИНА: ФАЙЛ «%1» НЕ ЯВЛЯЕТСЯ БАЗОЙ ДАННЫХ ПРОГРАММЫ ИЛИ ПОВРЕЖДЕН. "
                              "ВОССТАНОВИТЕ БАЗУ ИЗ РЕЗЕРВНОЙ КОПИИ.\n%2")
            .arg(QDir::toNativeSeparators(databasePath), m);
    // Unmatched messages are shown unchanged, only prefixed.
    return QStringLiteral("ПРИЧИНА: %1").arg(m);
}
