/*
 * Supplies the shared frame of list windows: the constructor makes the root layout and a hidden
 * info label, and a subclass then calls setGrid, which lays out its grid, side buttons and search
 * row and wires them to the virtual runSearch, resetSearch, choose and postPending. setChooseMode
 * switches the bottom button between closing and choosing and decides what Enter does. importRows
 * appends another database file's rows to a list and then calls reloadAfterImport; chosen() is
 * true only after finishChoice.
 */
#include "reference/ListWindow.h"

#include "data/DataModule.h"

#include "data/fb/fb.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

ListWindow::ListWindow(const char *name, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_root = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->hide();
    m_root->addWidget(lblInfo);
}

QPushButton *ListWindow::makeButton(const char *name, const QString &caption, const QString &hint)
{
    // Forwards to the global makeButton with this window as the parent.
    return ::makeButton(this, name, caption, hint);
}

void ListWindow::setGrid(DbGrid *grid, const QString &groupTitle, const QList<QPushButton *> &sideButtons, QWidget *sideTop)
{
    auto *middle = new QHBoxLayout;
    // An empty group title puts the grid straight into the row; otherwise it sits inside a group
    // box carrying that title.
    if (groupTitle.isEmpty()) {
        middle->addWidget(grid, 1);
    } else {
        auto *group = new QGroupBox(groupTitle, this);
        auto *gl = new QVBoxLayout(group);
        gl->addWidget(grid);
        middle->addWidget(group, 1);
    }
    auto *side = new QVBoxLayout;
    if (sideTop)
        side->addWidget(sideTop);
    for (QPushButton *b : sideButtons) {
        b->setMinimumWidth(120);
        side->addWidget(b);
    }
    side->addStretch();
    middle->addLayout(side);
    // Stretch 1 gives the grid row all the height the window gains; the info label and the search
    // row keep their own height.
    m_root->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("БЫСТРЫЙ ОТБОР:"), this));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    bottom->addWidget(edSearch, 1);
    btnSearch = makeButton("btnSearch", QStringLiteral("ОТБОР"), QStringLiteral("Произвести отбор"));
    btnReset = makeButton("btnReset", QStringLiteral("СБРОСИТЬ"));
    btnCancel = makeButton("btnCancel", QStringLiteral("ОТМЕНА"));
    btnChoose = makeButton("btnChoose", QStringLiteral("ЗАКРЫТЬ"));
    bottom->addWidget(btnSearch);
    bottom->addWidget(btnReset);
    bottom->addSpacing(20);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnChoose);
    m_root->addLayout(bottom);

    // textEdited fires only on the user's typing, not when resetSearch clears the box, which is
    // why resetSearch runs the search itself.
    connect(edSearch, &QLineEdit::textEdited, this, [this] { guarded(this, [this] { runSearch(); }); });
    connect(edSearch, &QLineEdit::returnPressed, this, [this] {
        // Enter in the search box chooses when choosing
        if (m_choosing)
            guarded(this, [this] { choose(false); });
        else
            guarded(this, [this] { runSearch(); });
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { guarded(this, [this] { runSearch(); }); });
    connect(btnReset, &QPushButton::clicked, this, [this] { guarded(this, [this] { resetSearch(); }); });
    connect(btnChoose, &QPushButton::clicked, this, [this] { guarded(this, [this] { choose(false); }); });
    // ОТМЕНА posts what is pending, then calls QDialog::reject directly; going through
    // ListWindow::reject would run postPending a second time.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { postPending(); });
        QDialog::reject();
    });
    connect(grid, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { choose(true); }); });
}

void ListWindow::setChooseMode(bool on)
{
    // setGrid must run first: this dereferences btnChoose, btnCancel and edSearch, which setGrid
    // creates.
    m_choosing = on;
    btnChoose->setText(on ? QStringLiteral("ВЫБРАТЬ") : QStringLiteral("ЗАКРЫТЬ"));
    btnChoose->setDefault(on);
    btnChoose->setAutoDefault(on);
    btnCancel->setVisible(on);
    edSearch->setFocus();
}

void ListWindow::resetSearch()
{
    edSearch->clear();
    runSearch();
}

void ListWindow::importRows(Dataset *list, importing::Table table, importing::Layout layout)
{
    postPending();
    // A list that is closed or empty is appended to without asking; declining the question leaves
    // everything as it was.
    if (list->isOpen() && !list->isEmpty()
        && !messages().confirm(this, QStringLiteral("ТЕКУЩАЯ ТАБЛИЦА НЕ ПУСТА В СЛУЧАЕ ПРОДОЛЖЕНИЯ ДАННЫЕ БУДУТ ДОБАВЛЕНЫ К "
                                                    "СУЩЕТСВУЮЩИМ ЗАПИСЯМ")))
        return;
    const QString file = messages().openFileName(this, QStringLiteral("ВЫБЕРИТЕ ФАЙЛ БАЗЫ ДАННЫХ"),
                                                 QStringLiteral("ФАЙЛ БАЗЫ ДАННЫХ (*.GDB *.gdb)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return;
    // a long file shows its progress and can be stopped; stopping appends nothing
    std::unique_ptr<QProgressDialog> bar;
    auto progress = [&](int done, int total) {
        // Files of up to ProgressFrom rows never show the bar and always continue; for 1000 rows
        // the bar is created on the first call with a maximum of 1000.
        if (total <= ProgressFrom)
            return true;
        if (!bar) {
            bar = std::make_unique<QProgressDialog>(QStringLiteral("ДОБАВЛЕНИЕ ЗАПИСЕЙ…"), QStringLiteral("ОТМЕНА"), 0, total, this);
            bar->setWindowTitle(QStringLiteral("ИМПОРТ"));
            bar->setWindowModality(Qt::WindowModal);
            bar->setMinimumDuration(0);
        }
        bar->setValue(done);
        // Events are processed so that a click on ОТМЕНА is seen; a false return asks
        // importing::run to stop.
        QCoreApplication::processEvents();
        return !bar->wasCanceled();
    };
    try {
        // the grid learns of the new rows once, when the list is read again below, not row
        // by row while thousands go in
        const QSignalBlocker quiet(list);
        importing::run(dm(), table, layout, file, progress);
    } catch (const importing::Error &e) {
        // The bar is closed before the error is shown, and reloadAfterImport runs whether or not
        // the import threw importing::Error.
        bar.reset();
        messages().error(this, e.message());
    }
    bar.reset();
    reloadAfterImport();
}

void ListWindow::reject()
{
    // Escape is ОТМЕНА: what is being typed is kept, nothing is chosen
    guarded(this, [this] { postPending(); });
    QDialog::reject();
}

void ListWindow::keyPressEvent(QKeyEvent *e)
{
    // When browsing, Enter and Return are swallowed so that no default button closes the window;
    // when choosing they go on to QDialog, whose default button is then ВЫБРАТЬ.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_choosing)
        return;
    QDialog::keyPressEvent(e);
}
