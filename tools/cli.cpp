// tallyvo-cli: the program's work without a window, for set-up, scripts and checks.

#include "data/AmountInWords.h"
#include "data/CreateDatabase.h"
#include "data/fb/fb.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

void printErr(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

int usage()
{
    printErr(QStringLiteral(
        "Использование:\n"
        "  tallyvo-cli create-db [КАТАЛОГ] [--demo]   создать базу данных KVORA1.5.GDB\n"
        "  tallyvo-cli words СУММА                    сумма прописью (точка или запятая)\n"));
    return 2;
}

int createDb(const QStringList &args)
{
    QString dir;
    bool demo = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else if (dir.isEmpty())
            dir = a;
        else
            return usage();
    }
    if (dir.isEmpty())
        dir = QDir::currentPath();
    dir = QDir(dir).absolutePath();
    try {
        createDatabase(dir, demo);
    } catch (const fb::Error &e) {
        printErr(e.message());
        return 1;
    }
    QTextStream(stdout) << QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("KVORA1.5.GDB"))) << Qt::endl;
    return 0;
}

int words(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QString text = args[0].trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) {
        printErr(QStringLiteral("«%1» НЕ ЯВЛЯЕТСЯ СУММОЙ: ОЖИДАЕТСЯ ЧИСЛО, НАПРИМЕР 1234,56.").arg(args[0]));
        return 1;
    }
    const double value = text.toDouble();
    if (value < 0) {
        printErr(QStringLiteral("СУММУ НЕВОЗМОЖНО ЗАПИСАТЬ ПРОПИСЬЮ: ОНА ОТРИЦАТЕЛЬНАЯ (%1).").arg(args[0]));
        return 1;
    }
    try {
        QTextStream(stdout) << AmountInWords(value) << Qt::endl;
    } catch (const AmountWordsError &e) {
        printErr(e.message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::unique_ptr<QCoreApplication> app;
    if (command == QLatin1String("words")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Pictures and printed forms are drawn without a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString runtime = QDir::temp().filePath(QStringLiteral("runtime-%1").arg(getuid()));
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
    args.takeFirst();
    if (command == QLatin1String("create-db"))
        return createDb(args);
    if (command == QLatin1String("words"))
        return words(args);
    return usage();
}
