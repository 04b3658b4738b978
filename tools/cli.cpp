// tallyvo-cli: the program's work without a window, for set-up, scripts and checks.

#include "data/CreateDatabase.h"
#include "data/fb/fb.h"

#include <QGuiApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

int usage()
{
    printErr(QStringLiteral(
        "Использование:\n"
        "  tallyvo-cli create-db [КАТАЛОГ] [--demo]   создать базу данных KVORA1.5.GDB\n"));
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

} // namespace

int main(int argc, char **argv)
{
    // Pictures and printed forms are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("create-db"))
        return createDb(args);
    return usage();
}
