/*
 * Draws the program's logo from an SVG resource and builds the About dialog: a description, the
 * latest backup and the second backup folder, and buttons for that folder, restoring from a backup
 * and the user manual. The same dialog serves as the startup splash: showAsSplash hides the OK and
 * manual buttons, and showBackups hides the backup buttons whenever OK is hidden or no DataModule
 * exists. showStep then reports database-update progress. The backup text is read again on every
 * show and after each backup button.
 */
#include "documents/TfrmAbout.h"

#include "data/Backup.h"
#include "data/DataModule.h"
#include "data/Failure.h"
#include "documents/TfrmRestore.h"
#include "platform/FixedDialog.h"
#include "platform/Messages.h"
#include "platform/Restart.h"
#include "platform/Shell.h"
#include "report/Manual.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QPainter>
#include <QVBoxLayout>

QPixmap logo(int size)
{
    QPixmap pm(size, size);
    // Filled transparent first, so only the drawn shape is opaque.
    pm.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/app/logo.svg"));
    QPainter p(&pm);
    svg.render(&p);
    return pm;
}

QIcon programIcon()
{
    QIcon icon;
    // Several sizes, so each place an icon is shown can use the closest one without scaling.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(logo(size));
    return icon;
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAbout"));
    setWindowTitle(QStringLiteral("О ПРОГРАММЕ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *picture = new QLabel(this);
    picture->setPixmap(logo(120));
    picture->setAlignment(Qt::AlignTop);

    auto *title = new QLabel(QStringLiteral("<span style='font-size:16pt; font-weight:bold'>%1</span>").arg(ProgramTitle), this);
    auto *text = new QLabel(
        QStringLiteral("Программа учета сделок и выписки первичных документов<br>"
                       "для индивидуальных предпринимателей и малых предприятий Казахстана:<br>"
                       "счета на оплату, счета-фактуры, акты выполненных работ, накладные,<br>"
                       "приходные кассовые ордера, доверенности, платежные поручения,<br>"
                       "договоры и коммерческие предложения; мини-склад, книга доходов<br>"
                       "и расходов, акт сверки взаиморасчетов."),
        this);
    auto *maker = new QLabel(QStringLiteral("Разработчик: команда Tallyvo<br>"
                                            "Сайт: <a href='https://tallyvo.kz'>tallyvo.kz</a><br>"
                                            "E-mail: <a href='mailto:support@tallyvo.kz'>support@tallyvo.kz</a>"),
                             this);
    maker->setTextFormat(Qt::RichText);
    // The label does not open links itself; they go to openOrTell with this window as the parent.
    maker->setOpenExternalLinks(false);
    connect(maker, &QLabel::linkActivated, this, [this](const QString &link) { openOrTell(this, link); });

    auto *textBox = new QVBoxLayout;
    textBox->addWidget(title);
    textBox->addSpacing(6);
    textBox->addWidget(text);
    textBox->addSpacing(6);
    textBox->addWidget(maker);
    textBox->addSpacing(6);
    lblBackup = new QLabel(this);
    lblBackup->setObjectName(QStringLiteral("lblBackup"));
    lblBackup->setWordWrap(true);
    textBox->addWidget(lblBackup);
    btnSecondFolder = new QPushButton(QStringLiteral("ВТОРАЯ ПАПКА ДЛЯ КОПИЙ…"), this);
    btnSecondFolder->setObjectName(QStringLiteral("btnSecondFolder"));
    btnSecondFolder->setToolTip(QStringLiteral("Папка на другом диске (флешка, сетевая папка), куда тоже пишется каждая копия"));
    // Not auto-default, so Enter still presses OK, the dialog's default button.
    btnSecondFolder->setAutoDefault(false);
    connect(btnSecondFolder, &QPushButton::clicked, this, &TfrmAbout::btnSecondFolderClick);
    btnRestore = new QPushButton(QStringLiteral("ВОССТАНОВИТЬ ИЗ КОПИИ…"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setToolTip(QStringLiteral("Вернуть фирму из резервной копии: в новую папку или вместо текущей"));
    btnRestore->setAutoDefault(false);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmAbout::btnRestoreClick);
    auto *backupButtons = new QHBoxLayout;
    backupButtons->addWidget(btnSecondFolder);
    backupButtons->addWidget(btnRestore);
    backupButtons->addStretch();
    textBox->addLayout(backupButtons);
    lblStep = new QLabel(this);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    // Hidden until showStep gives it text.
    lblStep->hide();
    textBox->addWidget(lblStep);
    textBox->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(textBox);

    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnManual = new QPushButton(QStringLiteral("РУКОВОДСТВО ПОЛЬЗОВАТЕЛЯ"), this);
    btnManual->setObjectName(QStringLiteral("btnManual"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnManual, &QPushButton::clicked, this, &TfrmAbout::btnManualClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnManual);
    buttons->addStretch();
    buttons->addWidget(btnOk);

    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addSpacing(8);
    root->addLayout(buttons);
    makeFixedSize(this);
}

void TfrmAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // the newest good backup of the books, read again each time the window shows
    showBackups();
}

void TfrmAbout::showBackups()
{
    const DataModule *m = DataModule::instance();
    // Without a DataModule there is no firm folder: the text says there are no copies yet and the
    // backup buttons are hidden.
    const QDateTime last = m ? backup::lastGood(m->workingDir()) : QDateTime();
    const QString second = m ? backup::secondFolder(m->workingDir()) : QString();
    lblBackup->setText((last.isValid() ? QStringLiteral("Последняя резервная копия: %1").arg(last.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                                       : QStringLiteral("Резервных копий еще нет."))
                       + (second.isEmpty() ? QString()
                                           : QStringLiteral("\nКопии пишутся также в: %1").arg(QDir::toNativeSeparators(second))));
    // In splash mode OK is hidden, so the backup buttons stay hidden as well.
    btnSecondFolder->setVisible(m && !btnOk->isHidden());
    btnRestore->setVisible(m && !btnOk->isHidden());
}

void TfrmAbout::btnRestoreClick()
{
    TfrmRestore w(this);
    // When runRestore is set it runs the dialog in place of the modal exec.
    if (runRestore)
        runRestore(w);
    else
        w.exec();
    showBackups();
    // a restored firm opens in a program started anew: this one ends as by ВЫХОД
    if (!restartRequested().isEmpty()) {
        // Closing the parent after accepting ends the program, so the restart it asked for can
        // take place.
        accept();
        if (parentWidget())
            parentWidget()->close();
    }
}

void TfrmAbout::btnSecondFolderClick()
{
    // Without a DataModule there is no firm folder to configure.
    if (!DataModule::instance())
        return;
    const QString workingDir = dm().workingDir();
    const QString now = backup::secondFolder(workingDir);
    const QString chosen = messages().folderName(this, QStringLiteral("ВТОРАЯ ПАПКА ДЛЯ РЕЗЕРВНЫХ КОПИЙ"), now);
    guarded(this, [&] {
        // An empty choice changes the setting only when a folder is already set and the user
        // confirms turning it off.
        if (!chosen.isEmpty()) {
            // Compared as absolute paths, so another spelling of the backup folder itself is
            // refused too; the throw leaves before anything is stored.
            if (QDir(chosen).absolutePath() == QDir(backup::folder(workingDir)).absolutePath())
                throw Failure(QStringLiteral("ВТОРАЯ ПАПКА ДОЛЖНА БЫТЬ НА ДРУГОМ ДИСКЕ, А НЕ ПАПКОЙ BACKUP РЯДОМ С БАЗОЙ."));
            backup::setSecondFolder(workingDir, chosen);
        } else if (!now.isEmpty()
                   && messages().confirm(this, QStringLiteral("БОЛЬШЕ НЕ ПИСАТЬ КОПИИ В ПАПКУ %1?").arg(QDir::toNativeSeparators(now)))) {
            backup::setSecondFolder(workingDir, QString());
        }
    });
    showBackups();
}

void TfrmAbout::showAsSplash()
{
    // Hiding OK also hides the backup buttons, because showBackups tests it; the buttons are
    // hidden before adjustSize so the size fits what remains.
    btnOk->hide();
    btnManual->hide();
    setWindowTitle(QString());
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setCursor(Qt::BusyCursor);
    adjustSize();
    // Centred on the primary screen; if there is none the dialog stays where it is.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
    // Processing events lets the splash paint before the caller's long work blocks the event loop.
    QApplication::processEvents();
}

void TfrmAbout::showStep(const QString &step)
{
    lblStep->setText(QStringLiteral("ОБНОВЛЕНИЕ БАЗЫ ДАННЫХ: ") + step);
    // The label grows the dialog only the first time it appears; later steps only change its text.
    if (lblStep->isHidden()) {
        lblStep->show();
        adjustSize();
    }
    repaint();
    QApplication::processEvents();
}

void TfrmAbout::btnManualClick()
{
    // The firm folder when one is open, else the current directory.
    const QString base = DataModule::instance() && !dm().workingDir().isEmpty() ? dm().workingDir() : QDir::currentPath();
    const QString manual = QDir(base).filePath(QStringLiteral("README.PDF"));
    // the firm folder's copy, else the one installed with the program (/usr/share/tallyvo)
    const QString found = QFileInfo::exists(manual) ? QFileInfo(manual).canonicalFilePath() : manual::installedManual();
    if (!found.isEmpty()) {
        openOrTell(this, found);
        return;
    }
    messages().info(this, QStringLiteral("РУКОВОДСТВО ПОЛЬЗОВАТЕЛЯ НЕ НАЙДЕНО: ФАЙЛА %1 НЕТ НИ В ПАПКЕ ФИРМЫ, НИ РЯДОМ С ПРОГРАММОЙ.")
                              .arg(QDir::toNativeSeparators(manual)));
}
