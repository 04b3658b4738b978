/*
 * Lists the firms returned by firms::known in a grid. From there the user can choose one to open,
 * make a new one, add an existing folder, database file or server database, or take one off the
 * list. Every adding path builds a firms::Firm and hands it to addFirm. addFirm reads the firm's
 * requisites, stores it with firms::remember and redraws the list with that firm selected. m_firms
 * holds the firms in the grid's row order, so selected() maps the current row straight to an
 * entry. ОТКРЫТЬ only records the firm in m_chosen and accepts; the caller reads chosen() and does
 * the switching.
 */
#include "documents/TfrmFirms.h"

#include "data/CreateDatabase.h"
#include "data/DataModule.h"
#include "platform/Buttons.h"
#include "platform/ListTable.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// m_current is kept for the window's whole life so that every redraw marks the firm open now; the
// first draw also selects it.
TfrmFirms::TfrmFirms(const firms::Firm &current, QWidget *parent) : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("TfrmFirms"));
    setWindowTitle(QStringLiteral("ФИРМЫ"));
    // Drops the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *root = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Фирмы, с которыми вы работаете: каждая в своей папке или на сервере. Выберите фирму и "
                                           "нажмите «ОТКРЫТЬ» (или дважды щелкните): текущая фирма закроется, как по «ВЫХОД», "
                                           "и откроется выбранная."),
                            this);
    text->setWordWrap(true);
    root->addWidget(text);
    grid = makeListTable(this, "grid",
                         {QStringLiteral("НАИМЕНОВАНИЕ"), QStringLiteral("БИН/ИИН"), QStringLiteral("ПАПКА / БАЗА"), QStringLiteral("ОТКРЫТА"),
                          QStringLiteral("СЕРВЕР"), QStringLiteral("СОСТОЯНИЕ")},
                         {190, 95, 230, 110, 60});
    grid->setWordWrap(false);
    root->addWidget(grid, 1);

    auto *buttons = new QHBoxLayout;
    btnOpen = makeButton(this, "btnOpen", QStringLiteral("ОТКРЫТЬ"), QStringLiteral("Закрыть текущую фирму и открыть выбранную"));
    btnNew = makeButton(this, "btnNew", QStringLiteral("НОВАЯ ФИРМА…"), QStringLiteral("Новая фирма в своей папке: пустая или с примером"));
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("ДОБАВИТЬ ПАПКУ…"),
                        QStringLiteral("Добавить в список папку фирмы, файл базы KVORA1.5.GDB или базу на сервере"));
    btnRemove = makeButton(this, "btnRemove", QStringLiteral("УБРАТЬ ИЗ СПИСКА"), QStringLiteral("Файлы фирмы остаются на месте"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    btnOpen->setDefault(true);
    // ДОБАВИТЬ ПАПКУ opens a menu of three ways to add a firm instead of acting on a click, so the
    // button gets no clicked handler of its own.
    auto *adding = new QMenu(btnAdd);
    adding->addAction(QStringLiteral("ПАПКА ФИРМЫ…"), this, [this] { guarded(this, [this] { addFolder(); }); });
    adding->addAction(QStringLiteral("ФАЙЛ БАЗЫ ДАННЫХ (KVORA1.5.GDB)…"), this, [this] { guarded(this, [this] { addFile(); }); });
    adding->addAction(QStringLiteral("БАЗА НА СЕРВЕРЕ FIREBIRD…"), this, [this] { guarded(this, [this] { addServer(); }); });
    btnAdd->setMenu(adding);
    for (QPushButton *b : {btnOpen, btnNew, btnAdd})
        buttons->addWidget(b);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnOpen, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOpenClick(); }); });
    connect(btnNew, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnNewClick(); }); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnRemoveClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click acts as ОТКРЫТЬ on the row it has just made current.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { guarded(this, [this] { btnOpenClick(); }); });
    resize(900, 380);
    showFirms(current);
}

void TfrmFirms::showFirms(const firms::Firm &select)
{
    // The list is read from storage again on every draw, so firms that were just remembered or
    // forgotten appear or vanish.
    m_firms = firms::known();
    grid->setRowCount(int(m_firms.size()));
    // The selection defaults to the first row, or to none when the list is empty.
    int selectRow = m_firms.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_firms.size(); ++r) {
        const firms::Firm &f = m_firms[r];
        const QString problem = firms::problem(f);
        // A default Firm has an empty folder, so no row is marked as open when the window was made
        // without a current firm.
        const bool current = !m_current.folder.isEmpty() && f.same(m_current);
        // A server firm shows its database address as it is; a local one shows its database file,
        // or its folder when no separate file is set, with native separators.
        const QString where = f.onServer() ? f.database
                                           : QDir::toNativeSeparators(f.database.isEmpty() ? f.folder : f.database);
        // The last cell says ОТКРЫТА СЕЙЧАС for the open firm; otherwise it shows the firm's
        // problem text, which is empty when the firm can be opened.
        const QStringList cells = {f.name.isEmpty() ? QStringLiteral("(НАИМЕНОВАНИЕ НЕИЗВЕСТНО)") : f.name, f.tin, where,
                                   f.opened.isValid() ? f.opened.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString(),
                                   f.onServer() ? QStringLiteral("ДА") : QString(),
                                   current ? QStringLiteral("ОТКРЫТА СЕЙЧАС") : problem};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            // a firm that cannot be opened is shown greyed, with the reason
            if (!problem.isEmpty()) {
                // The palette's disabled text colour greys the whole row, and every cell's tooltip
                // then gives the problem instead of the cell text.
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                item->setToolTip(problem);
            }
            if (current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            grid->setItem(r, c, item);
        }
        // A firm matching select replaces the default first row; an empty select folder keeps the
        // default.
        if (!select.folder.isEmpty() && f.same(select))
            selectRow = r;
    }
    if (selectRow >= 0)
        grid->selectRow(selectRow);
    // ОТКРЫТЬ and УБРАТЬ ИЗ СПИСКА need a row, so both are switched off for an empty list.
    for (QPushButton *b : {btnOpen, btnRemove})
        b->setEnabled(!m_firms.isEmpty());
}

const firms::Firm *TfrmFirms::selected()
{
    const int row = grid->currentRow();
    // currentRow is -1 when nothing is current; that case, like any row out of range, asks the
    // user to choose and yields null.
    if (row < 0 || row >= m_firms.size()) {
        messages().info(this, QStringLiteral("ВЫБЕРИТЕ ФИРМУ В СПИСКЕ."));
        return nullptr;
    }
    // The pointer points into m_firms and is only good until showFirms reads the list again; both
    // callers use it before that happens.
    return &m_firms[row];
}

void TfrmFirms::btnOpenClick()
{
    const firms::Firm *f = selected();
    if (!f)
        return;
    // The problem is checked again at the moment of opening, since a disk may have been removed
    // after the list was drawn.
    const QString problem = firms::problem(*f);
    if (!problem.isEmpty()) {
        messages().error(this, QStringLiteral("ФИРМУ «%1» НЕЛЬЗЯ ОТКРЫТЬ: %2. ПОДКЛЮЧИТЕ ДИСК ИЛИ УБЕРИТЕ ФИРМУ ИЗ СПИСКА.")
                                   .arg(f->name, problem));
        return;
    }
    m_chosen = *f;
    accept();
}

void TfrmFirms::btnNewClick()
{
    // The folder dialog starts at a Tallyvo folder under the user's home.
    const QString home = QDir::home().filePath(QStringLiteral("Tallyvo"));
    const QString folder = messages().folderName(this, QStringLiteral("ПАПКА НОВОЙ ФИРМЫ (ПУСТАЯ ИЛИ НОВАЯ)"), home);
    if (folder.isEmpty())
        return;
    firms::Firm f;
    f.folder = QDir(folder).absolutePath();
    // A folder that already holds a database is only added to the list; createDatabase is never
    // run over it.
    if (QFileInfo::exists(f.databasePath())) {
        messages().info(this, QStringLiteral("В ПАПКЕ %1 УЖЕ ЕСТЬ БАЗА ДАННЫХ: ФИРМА ДОБАВЛЕНА В СПИСОК, НОВАЯ НЕ СОЗДАНА.")
                                  .arg(QDir::toNativeSeparators(f.folder)));
        addFirm(f);
        return;
    }
    // Yes fills the new database with the sample firm and deals; No leaves it empty.
    const bool sample = messages().confirm(this, QStringLiteral("ЗАПОЛНИТЬ НОВУЮ ФИРМУ ПРИМЕРОМ (УСЛОВНАЯ ФИРМА, КОНТРАГЕНТЫ, "
                                                                "ТОВАРЫ И НЕСКОЛЬКО СДЕЛОК)?\nНЕТ — ПУСТАЯ БАЗА ДЛЯ РАБОТЫ."));
    createDatabase(f.folder, sample);
    addFirm(f);
}

void TfrmFirms::addFolder()
{
    const QString folder = messages().folderName(this, QStringLiteral("ПАПКА ФИРМЫ (С БАЗОЙ KVORA1.5.GDB)"), QDir::homePath());
    if (folder.isEmpty())
        return;
    firms::Firm f;
    f.folder = QDir(folder).absolutePath();
    // A folder without the database file is refused and nothing is added.
    if (!QFileInfo::exists(f.databasePath())) {
        messages().error(this, QStringLiteral("В ПАПКЕ %1 НЕТ БАЗЫ ДАННЫХ %2. ВЫБЕРИТЕ ПАПКУ ФИРМЫ ИЛИ СОЗДАЙТЕ В НЕЙ НОВУЮ ФИРМУ "
                                              "(«НОВАЯ ФИРМА…»).")
                                   .arg(QDir::toNativeSeparators(f.folder), DatabaseFileName));
        return;
    }
    addFirm(f);
}

void TfrmFirms::addFile()
{
    const QString file = messages().openFileName(this, QStringLiteral("ФАЙЛ БАЗЫ ДАННЫХ ФИРМЫ"),
                                                 QStringLiteral("База данных (*.GDB *.gdb)"));
    if (file.isEmpty())
        return;
    // firms::fromArgument builds the firm from the chosen path, taking a relative path against the
    // current directory.
    addFirm(firms::fromArgument(file, QDir::currentPath()));
}

void TfrmFirms::addServer()
{
    const QString database = messages().askText(this, QStringLiteral("БАЗА НА СЕРВЕРЕ"),
                                                QStringLiteral("АДРЕС БАЗЫ НА СЕРВЕРЕ FIREBIRD (СЕРВЕР:/ПУТЬ/KVORA1.5.GDB):"),
                                                QStringLiteral("сервер:/srv/tallyvo/KVORA1.5.GDB"));
    if (database.isEmpty())
        return;
    // Only text that fb::onServer accepts as a server address goes further; anything else is
    // refused with the expected form.
    if (!fb::onServer(database)) {
        messages().error(this, QStringLiteral("«%1» — НЕ АДРЕС БАЗЫ НА СЕРВЕРЕ: НУЖНО СЕРВЕР:/ПУТЬ/KVORA1.5.GDB.").arg(database));
        return;
    }
    // pictures and copies of the firm live in a working folder of this workstation
    const QString folder = messages().folderName(this, QStringLiteral("РАБОЧАЯ ПАПКА ФИРМЫ НА ЭТОМ КОМПЬЮТЕРЕ (РИСУНКИ)"),
                                                 QDir::home().filePath(QStringLiteral("Tallyvo")));
    if (folder.isEmpty())
        return;
    // The working folder is created when missing; mkpath also succeeds on an existing folder.
    QDir().mkpath(folder);
    firms::Firm f;
    f.folder = QDir(folder).absolutePath();
    f.database = database;
    addFirm(f);
}

void TfrmFirms::addFirm(firms::Firm firm)
{
    // Requisites are read before the firm is remembered, so the stored entry already carries the
    // name and BIN/ИИН that the list shows.
    firms::readRequisites(firm);
    firms::remember(firm);
    // The redraw selects the added firm, so ОТКРЫТЬ works on it at once.
    showFirms(firm);
}

void TfrmFirms::btnRemoveClick()
{
    const firms::Firm *f = selected();
    if (!f)
        return;
    if (!messages().confirm(this, QStringLiteral("УБРАТЬ ФИРМУ «%1» ИЗ СПИСКА? ЕЕ ПАПКА И БАЗА ДАННЫХ ОСТАНУТСЯ НА МЕСТЕ (%2).")
                                      .arg(f->name, QDir::toNativeSeparators(f->folder))))
        return;
    // Only the list entry is forgotten; the redraw passes no firm, so the first row is selected
    // again.
    firms::forget(*f);
    showFirms();
}
