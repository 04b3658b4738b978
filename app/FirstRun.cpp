/*
 * Decides which firm the program starts with and offers to make a database in a folder that has
 * none. firmFolder and startingFirm keep the same order: the first argument not starting with '-',
 * then the current folder when it holds the database or a server is named, then a fallback.
 * prepareFirmFolder shows TfrmFirstRun, whose buttons set m_choice before accept.
 * finishRestoredFirm, called before a firm opens, turns a backup::Error into a shown message and
 * false.
 */
#include "app/FirstRun.h"

#include "data/Backup.h"
#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"
#include "report/Manual.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString firmFolder(const QStringList &arguments, const QString &current, const QString &home, bool onServer)
{
    // mid(1) skips the program name. For example, ["tallyvo", "-x", "firm"] gives "firm" resolved
    // against current, while an absolute argument stays as it is.
    for (const QString &a : arguments.mid(1))
        if (!a.startsWith(QLatin1Char('-')))
            return QDir(current).absoluteFilePath(a);
    // a workstation of a firm on a server is started in its working folder (pictures, backup/)
    if (onServer || QFileInfo::exists(DataModule::databasePathFor(current)))
        return current;
    // Reached only with no folder argument, no server, and no database in current.
    return QDir(home).filePath(QStringLiteral("Tallyvo"));
}

bool startingFirm(const QStringList &arguments, const QString &current, const QString &home, const QString &serverDatabase,
                  firms::Firm *firm, const std::function<bool(firms::Firm *)> &choose)
{
    // This is the same rule as firmFolder, but firms::fromArgument decides what the argument
    // names.
    for (const QString &a : arguments.mid(1))
        if (!a.startsWith(QLatin1Char('-'))) {
            *firm = firms::fromArgument(a, current);
            return true;
        }
    // The current folder becomes the working folder, and the firm's other fields stay empty.
    if (!serverDatabase.isEmpty() || QFileInfo::exists(DataModule::databasePathFor(current))) {
        *firm = firms::Firm{current, serverDatabase, {}, {}, {}};
        return true;
    }
    const QList<firms::Firm> known = firms::known();
    if (!known.isEmpty()) {
        // Cases: a first firm with no problem is taken; a single firm with a problem falls back to
        // home/Tallyvo (below); several firms where the first has a problem go to choose.
        if (firms::problem(known.first()).isEmpty() || known.size() == 1) {
            *firm = known.first();
            if (known.size() == 1 && !firms::problem(*firm).isEmpty())
                *firm = firms::Firm{QDir(home).filePath(QStringLiteral("Tallyvo")), {}, {}, {}, {}};
            return true;
        }
        // the firm of last time cannot be opened (its disk is not there): the user chooses
        return choose(firm);
    }
    *firm = firms::Firm{QDir(home).filePath(QStringLiteral("Tallyvo")), {}, {}, {}, {}};
    return true;
}

TfrmFirstRun::TfrmFirstRun(const QString &folder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmFirstRun"));
    setWindowTitle(ProgramTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *root = new QVBoxLayout(this);
    lblText = new QLabel(QStringLiteral("ДОБРО ПОЖАЛОВАТЬ!\n\nВ ПАПКЕ ФИРМЫ «%1» ЕЩЕ НЕТ БАЗЫ ДАННЫХ.\n"
                                        "СОЗДАТЬ ПУСТУЮ БАЗУ ДЛЯ РАБОТЫ ИЛИ БАЗУ С ПРИМЕРОМ (УСЛОВНАЯ ФИРМА, "
                                        "КОНТРАГЕНТЫ, ТОВАРЫ И НЕСКОЛЬКО СДЕЛОК), ЧТОБЫ ПОПРОБОВАТЬ ПРОГРАММУ?")
                             .arg(QDir::toNativeSeparators(folder)),
                         this);
    lblText->setWordWrap(true);
    lblText->setMinimumWidth(520);
    root->addWidget(lblText);
    auto *buttons = new QHBoxLayout;
    btnEmpty = makeButton(this, "btnEmpty", QStringLiteral("ПУСТАЯ БАЗА"), QStringLiteral("Новая база без записей"));
    btnSample = makeButton(this, "btnSample", QStringLiteral("БАЗА С ПРИМЕРОМ"), QStringLiteral("Новая база с условной фирмой"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("ВЫХОД"), QStringLiteral("Ничего не создавать"));
    btnEmpty->setDefault(true);
    for (QPushButton *b : {btnEmpty, btnSample, btnExit}) {
        b->setMinimumWidth(150);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    // m_choice is set before accept so that choice() holds after exec. ВЫХОД, Escape or the close
    // box only reject, and m_choice stays Leave.
    connect(btnEmpty, &QPushButton::clicked, this, [this] { m_choice = Empty; accept(); });
    connect(btnSample, &QPushButton::clicked, this, [this] { m_choice = Sample; accept(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool prepareFirmFolder(const QString &folder)
{
    if (QFileInfo::exists(DataModule::databasePathFor(folder)))
        return true;
    TfrmFirstRun ask(folder);
    ask.exec();
    // The result of exec is not used; choice() alone decides.
    if (ask.choice() == TfrmFirstRun::Leave)
        return false;
    return guarded(nullptr, [&] {
        // mkpath also succeeds when the folder already exists. On failure the exception leaves the
        // lambda before any database is made.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("НЕ УДАЛОСЬ СОЗДАТЬ ПАПКУ «%1».").arg(folder).toStdString());
        createDatabase(folder, ask.choice() == TfrmFirstRun::Sample);
        const QString manualProblem = manual::copyInto(folder);
        // A manual that could not be copied is only reported and does not stop the start.
        if (!manualProblem.isEmpty())
            messages().info(nullptr, manualProblem);
    });
}

bool finishRestoredFirm(const QString &folder)
{
    try {
        // An empty text means there was nothing to say.
        const QString said = backup::finishReplacement(folder);
        if (!said.isEmpty())
            messages().info(nullptr, said);
        return true;
    } catch (const backup::Error &e) {
        messages().error(nullptr, e.message());
        return false;
    }
}
