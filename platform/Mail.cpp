/*
 * Prepares a letter for the desktop mail program: addresses cleans typed address fields, fileName
 * makes names for attachments, and compose hands everything to xdg-email and returns a Russian
 * reason, or empty when it opened.
 */
#include "platform/Mail.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace mail {

QStringList addresses(const QStringList &fields)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    static const QRegularExpression looksLikeOne(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    QStringList out;
    for (const QString &field : fields)
        for (const QString &part : field.split(separators, Qt::SkipEmptyParts))
            if (looksLikeOne.match(part).hasMatch() && !out.contains(part, Qt::CaseInsensitive))
                out << part;
    return out;
}

QString fileName(const QString &title)
{
    QString name = title;
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("_"));
    // simplified trims the ends and turns each run of whitespace into one space.
    return name.simplified();
}

QString compose(const Letter &letter)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return QStringLiteral("НА КОМПЬЮТЕРЕ НЕ НАЙДЕНА ПРОГРАММА ДЛЯ ПОЧТЫ (xdg-email, ПАКЕТ xdg-utils)");
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), letter.subject, QStringLiteral("--body"), letter.body};
    for (const QString &file : letter.attachments)
        args << QStringLiteral("--attach") << file;
    // The recipients go last, after all options.
    args << letter.to;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return QStringLiteral("ПРОГРАММА ДЛЯ ПОЧТЫ НЕ ЗАПУСТИЛАСЬ");
    p.waitForFinished(60000);
    // Exit code 3 is told as a mail program not set up; a crash or any other non-zero code is told
    // with that code.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return p.exitCode() == 3 ? QStringLiteral("НА КОМПЬЮТЕРЕ НЕ НАСТРОЕНА ПОЧТОВАЯ ПРОГРАММА")
                                 : QStringLiteral("ПОЧТОВАЯ ПРОГРАММА НЕ ОТКРЫЛА ПИСЬМО (КОД %1)").arg(p.exitCode());
    return {};
}

} // namespace mail
