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
    for (const QString &a : arguments.mid(1))
        if (!a.startsWith(QLatin1Char('-')))
            return QDir(current).absoluteFilePath(a);
    // a workstation of a firm on a server is started in its working folder (pictures, backup/)
    if (onServer || QFileInfo::exists(DataModule::databasePathFor(current)))
        return current;
    return QDir(home).filePath(QStringLiteral("Tallyvo"));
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
    if (ask.choice() == TfrmFirstRun::Leave)
        return false;
    return guarded(nullptr, [&] {
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("НЕ УДАЛОСЬ СОЗДАТЬ ПАПКУ «%1».").arg(folder).toStdString());
        createDatabase(folder, ask.choice() == TfrmFirstRun::Sample);
        const QString manualProblem = manual::copyInto(folder);
        if (!manualProblem.isEmpty())
            messages().info(nullptr, manualProblem);
    });
}

bool finishRestoredFirm(const QString &folder)
{
    try {
        const QString said = backup::finishReplacement(folder);
        if (!said.isEmpty())
            messages().info(nullptr, said);
        return true;
    } catch (const backup::Error &e) {
        messages().error(nullptr, e.message());
        return false;
    }
}
