/*
 * Lists the backup copies found for the firm's working folder, plus any backup file the user
 * picks, and restores the chosen one either into a new folder or in place of the open firm. The
 * constructor builds the dialog, works out whether the database is on a server, which keeps
 * replacement off, and loads m_copies; showCopies redraws the table from m_copies whenever it
 * changes. chosen turns the current row into a copy or tells the user that none is chosen. Both
 * restore handlers run their long backup calls through withProgress and, on success, end with
 * requestRestart for the restored folder.
 */
#include "documents/TfrmRestore.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"
#include "platform/Buttons.h"
#include "platform/ListTable.h"
#include "platform/Messages.h"
#include "platform/Restart.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString megabytes(qint64 bytes)
{
    // Turns bytes into mebibytes with one decimal in the user's locale: 5 767 168 bytes gives 5.5
    // (with the locale's decimal mark) followed by МБ.
    return QLocale().toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" МБ");
}

} // namespace

TfrmRestore::TfrmRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmRestore"));
    setWindowTitle(QStringLiteral("ВОССТАНОВИТЬ ИЗ КОПИИ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *root = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Резервные копии фирмы, новые сверху. Выберите копию и восстановите ее в новую папку "
                                           "(фирма из копии откроется там, текущая останется как есть) или вместо текущей фирмы "
                                           "(перед этим будет сделана копия текущего состояния)."),
                            this);
    text->setWordWrap(true);
    root->addWidget(text);
    grid = makeListTable(this, "grid",
                         {QStringLiteral("ДАТА И ВРЕМЯ"), QStringLiteral("РАЗМЕР"), QStringLiteral("ПРОВЕРКА"), QStringLiteral("ФАЙЛ")},
                         {130, 80, 110});
    root->addWidget(grid, 1);

    auto *buttons = new QHBoxLayout;
    btnFile = makeButton(this, "btnFile", QStringLiteral("ДРУГОЙ ФАЙЛ…"), QStringLiteral("Выбрать файл резервной копии (*.fbk) на диске"));
    btnNewFolder = makeButton(this, "btnNewFolder", QStringLiteral("В НОВУЮ ПАПКУ…"),
                              QStringLiteral("Восстановить фирму из копии в новую папку и открыть ее"));
    btnReplace = makeButton(this, "btnReplace", QStringLiteral("ВМЕСТО ТЕКУЩЕЙ…"),
                            QStringLiteral("Заменить базу данных и рисунки фирмы копией (текущее состояние сохраняется в копию)"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    btnNewFolder->setDefault(true); // Enter asks for a folder, never replaces the firm
    buttons->addWidget(btnFile);
    buttons->addStretch();
    buttons->addWidget(btnNewFolder);
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    // a firm on a server is replaced by its administrator: the program's folder holds no database
    m_onServer = DataModule::instance() && fb::onServer(dm().databasePath());
    if (m_onServer)
        btnReplace->setToolTip(QStringLiteral("Базу на сервере заменяет администратор сервера (tallyvo-cli restore)"));
    connect(btnFile, &QPushButton::clicked, this, [this] { btnFileClick(); });
    connect(btnNewFolder, &QPushButton::clicked, this, [this] { btnNewFolderClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click runs the restore into a new folder, never the replacement.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { btnNewFolderClick(); });
    resize(760, 420);
    if (DataModule::instance())
        m_copies = backup::copies(dm().workingDir());
    showCopies();
}

void TfrmRestore::showCopies()
{
    grid->setRowCount(int(m_copies.size()));
    for (int r = 0; r < int(m_copies.size()); ++r) {
        const backup::Copy &c = m_copies[r];
        grid->setItem(r, 0, new QTableWidgetItem(c.made.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        auto *bytes = new QTableWidgetItem(megabytes(c.bytes));
        bytes->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(r, 1, bytes);
        grid->setItem(r, 2, new QTableWidgetItem(c.checked ? QStringLiteral("ПРОВЕРЕНА") : QStringLiteral("НЕ ПРОВЕРЕНА")));
        grid->setItem(r, 3, new QTableWidgetItem(QDir::toNativeSeparators(c.file)));
    }
    // Row 0 is selected so that Enter or a click on a restore button has a copy at once; with no
    // copies both restore buttons are off, and replacement also stays off on a server.
    if (!m_copies.empty())
        grid->selectRow(0);
    btnNewFolder->setEnabled(!m_copies.empty());
    btnReplace->setEnabled(!m_copies.empty() && !m_onServer);
}

const backup::Copy *TfrmRestore::chosen()
{
    const int row = grid->currentRow();
    // Covers an empty list and no current row (-1) alike.
    if (row < 0 || row >= int(m_copies.size())) {
        messages().info(this, QStringLiteral("ВЫБЕРИТЕ КОПИЮ В СПИСКЕ ИЛИ ФАЙЛ КОПИИ КНОПКОЙ «ДРУГОЙ ФАЙЛ…»."));
        return nullptr;
    }
    // The pointer points into m_copies, so it stays valid only while m_copies is not changed;
    // btnFileClick inserts into it.
    return &m_copies[row];
}

void TfrmRestore::btnFileClick()
{
    const QString file = messages().openFileName(this, QStringLiteral("ФАЙЛ РЕЗЕРВНОЙ КОПИИ"),
                                                 QStringLiteral("РЕЗЕРВНАЯ КОПИЯ (*.fbk *.FBK);;ВСЕ ФАЙЛЫ (*)"));
    if (file.isEmpty())
        return;
    const QFileInfo fi(file);
    backup::Copy c;
    c.file = fi.absoluteFilePath();
    c.made = fi.lastModified();
    c.bytes = fi.size();
    c.checked = false; // checked when it is restored
    // A picked file goes first and showCopies selects row 0, so it is the copy chosen next;
    // picking the same file twice lists it twice.
    m_copies.insert(m_copies.begin(), c);
    showCopies();
}

void TfrmRestore::withProgress(const QString &what, const std::function<void(const backup::Progress &)> &work)
{
    // Minimum and maximum both 0 make the bar a busy indicator with no percentage; with no cancel
    // button the step cannot be stopped halfway, and minimumDuration 0 shows it at once.
    QProgressDialog bar(what, QString(), 0, 0, this);
    bar.setWindowTitle(windowTitle());
    bar.setCancelButton(nullptr);
    bar.setMinimumDuration(0);
    bar.setWindowModality(Qt::WindowModal);
    bar.show();
    // Lets the progress window paint before work blocks the event loop.
    QApplication::processEvents();
    // Each output line that is not blank is trimmed, cut to 100 characters and shown under the
    // title; events are processed on every call so the window keeps repainting while work runs.
    work([&](const QString &line) {
        if (!line.trimmed().isEmpty())
            bar.setLabelText(what + QLatin1Char('\n') + line.trimmed().left(100));
        bar.setValue(0);
        QApplication::processEvents();
    });
}

void TfrmRestore::btnNewFolderClick()
{
    const backup::Copy *copy = chosen();
    if (!copy)
        return;
    // The folder dialog opens in the parent of the working folder, so a sibling folder is easy to
    // make; without a data module it opens in the home folder.
    const QString start = DataModule::instance() ? QFileInfo(dm().workingDir()).absolutePath() : QDir::homePath();
    const QString folder = messages().folderName(this, QStringLiteral("ПАПКА ДЛЯ ФИРМЫ ИЗ КОПИИ (НОВАЯ ИЛИ ПУСТАЯ)"), start);
    if (folder.isEmpty())
        return;
    // A folder that already has a database at the path databasePathFor gives is refused before
    // anything is written.
    if (QFileInfo::exists(DataModule::databasePathFor(folder))) {
        messages().error(this, QStringLiteral("В ПАПКЕ %1 УЖЕ ЕСТЬ БАЗА ДАННЫХ: КОПИЯ НЕ ВОССТАНАВЛИВАЕТСЯ ПОВЕРХ НЕЕ. "
                                              "ВЫБЕРИТЕ НОВУЮ ИЛИ ПУСТУЮ ПАПКУ.")
                                   .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    QStringList missing;
    QString note;
    // restore returns the names of the pictures the copy lacks and may fill note; a backup::Error
    // stops here with its message, and exceptions of other types pass to the caller.
    try {
        withProgress(QStringLiteral("ВОССТАНОВЛЕНИЕ ФИРМЫ ИЗ КОПИИ…"),
                     [&](const backup::Progress &progress) { missing = backup::restore(copy->file, folder, progress, &note); });
    } catch (const backup::Error &e) {
        messages().error(this, e.message());
        return;
    }
    QString said = QStringLiteral("ФИРМА ВОССТАНОВЛЕНА В ПАПКЕ %1.").arg(QDir::toNativeSeparators(folder));
    if (!note.isEmpty())
        said += QLatin1Char(' ') + note;
    if (!missing.isEmpty())
        said += QStringLiteral(" РИСУНКОВ НЕТ В КОПИИ (ДОКУМЕНТЫ НАПЕЧАТАЮТСЯ БЕЗ НИХ): %1.").arg(missing.join(QStringLiteral(", ")));
    // Declining leaves the restored firm in its folder and the dialog open; accepting asks for a
    // restart in that folder and closes the dialog.
    if (messages().confirm(this, said + QStringLiteral("\nОТКРЫТЬ ЕЕ СЕЙЧАС? ПРОГРАММА ЗАКРОЕТСЯ И ОТКРОЕТСЯ В ЭТОЙ ПАПКЕ."))) {
        requestRestart(QDir(folder).absolutePath());
        accept();
    }
}

void TfrmRestore::btnReplaceClick()
{
    const backup::Copy *copy = chosen();
    // Without a data module there is no open firm to replace.
    if (!copy || !DataModule::instance())
        return;
    DataModule &m = dm();
    // The firm's name for the question is NAMEORG of DSetRekvizity when that dataset is open,
    // otherwise empty.
    const QString firm = m.DSetRekvizity->isOpen() ? m.DSetRekvizity->str(QStringLiteral("NAMEORG")).trimmed() : QString();
    if (!messages().confirm(
            this, QStringLiteral("БАЗА ДАННЫХ И РИСУНКИ ФИРМЫ «%1» В ПАПКЕ %2 БУДУТ ЗАМЕНЕНЫ КОПИЕЙ ОТ %3.\n"
                                 "ВСЕ, ЧТО ВНЕСЕНО ПОСЛЕ НЕЕ, ОСТАНЕТСЯ ТОЛЬКО В КОПИИ ТЕКУЩЕГО СОСТОЯНИЯ, КОТОРАЯ БУДЕТ СДЕЛАНА "
                                 "СЕЙЧАС. ПРОГРАММА ЗАКРОЕТСЯ И ОТКРОЕТСЯ С ФИРМОЙ ИЗ КОПИИ. ЗАМЕНИТЬ?")
                      .arg(firm, QDir::toNativeSeparators(m.workingDir()), copy->made.toString(QStringLiteral("dd.MM.yyyy HH:mm")))))
        return;
    // The path is taken by value, so the steps below do not read through the row pointer again.
    const QString file = copy->file;
    QString note;
    try {
        // what the user confirmed so far goes into the copy of the present state
        m.commit();
        // The replacement is staged first and the copy of the present state is made after it; if
        // that copy fails, the staged replacement is dropped and the error goes on, so the firm
        // stays as it was.
        withProgress(QStringLiteral("ВОССТАНОВЛЕНИЕ ФИРМЫ ИЗ КОПИИ…"),
                     [&](const backup::Progress &progress) { backup::stageReplacement(file, m.workingDir(), progress, &note); });
        try {
            withProgress(QStringLiteral("КОПИЯ ТЕКУЩЕГО СОСТОЯНИЯ ФИРМЫ…"), [&](const backup::Progress &progress) {
                backup::automatic(m.workingDir(), m.databasePath(), QDateTime::currentDateTime(), progress);
            });
        } catch (const backup::Error &) {
            // no replacement without a copy of what it replaces
            backup::dropStagedReplacement(m.workingDir());
            throw;
        }
    } catch (const backup::Error &e) {
        // Errors of both kinds give the same message and leave the dialog open, with no restart
        // asked for.
        messages().error(this, QStringLiteral("ФИРМА НЕ ЗАМЕНЕНА, НИЧЕГО НЕ ИЗМЕНЕНО.\n\n") + e.message());
        return;
    } catch (const fb::Error &e) {
        messages().error(this, QStringLiteral("ФИРМА НЕ ЗАМЕНЕНА, НИЧЕГО НЕ ИЗМЕНЕНО.\n\n") + e.message());
        return;
    }
    if (!note.isEmpty())
        messages().info(this, note);
    // The restart reopens the same working folder.
    requestRestart(m.workingDir());
    accept();
}
