/*
 * Makes the automatic backup at exit, but only when the data module reports a change and makes
 * backups. The work runs behind a busy window. A note about a second copy, or a caught
 * backup::Error, ends in a message box.
 */
#include "app/AutoBackup.h"

#include "data/Backup.h"
#include "data/DataModule.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProgressDialog>

void backUpOnExit(DataModule &dm)
{
    if (!dm.changed() || !dm.makesBackups())
        return;
    QProgressDialog bar(QStringLiteral("СОЗДАНИЕ РЕЗЕРВНОЙ КОПИИ БАЗЫ ДАННЫХ…"), QString(), 0, 0);
    bar.setWindowTitle(QStringLiteral("РЕЗЕРВНАЯ КОПИЯ"));
    bar.setMinimumDuration(800);
    bar.setCancelButton(nullptr);
    // The step text is ignored. setValue plus processEvents keeps the busy window painted while
    // backup::automatic works.
    auto progress = [&](const QString &) {
        bar.setValue(0);
        QCoreApplication::processEvents();
    };
    const QString database = dm.databasePath();
    try {
        QString second;
        const QString made = backup::automatic(dm.workingDir(), database, QDateTime::currentDateTime(), progress, &second);
        if (!second.isEmpty()) {
            bar.close();
            // told once, at this exit; the copy beside the database is good
            messages().info(nullptr, second + QStringLiteral("\nКОПИЯ ЗАПИСАНА ТОЛЬКО В %1.").arg(QDir::toNativeSeparators(made)));
        }
    } catch (const backup::Error &e) {
        // The window is closed first so that it does not stay over the error box.
        bar.close();
        messages().error(nullptr, QStringLiteral("АВТОМАТИЧЕСКАЯ РЕЗЕРВНАЯ КОПИЯ НЕ СДЕЛАНА. ДАННЫЕ ПРОГРАММЫ НЕ ПОСТРАДАЛИ; СДЕЛАЙТЕ "
                                                 "КОПИЮ ПОЗДНЕЕ (tallyvo-cli backup).\n\n")
                                      + e.message());
    }
}
