#include "reference/ListWindow.h"

#include "data/fb/fb.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    return ::makeButton(this, name, caption, hint);
}

void ListWindow::setGrid(DbGrid *grid, const QString &groupTitle, const QList<QPushButton *> &sideButtons, QWidget *sideTop)
{
    auto *middle = new QHBoxLayout;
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
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { postPending(); });
        QDialog::reject();
    });
    connect(grid, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { choose(true); }); });
}

void ListWindow::setChooseMode(bool on)
{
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

void ListWindow::importNotYetAdded()
{
    messages().info(this, QStringLiteral("РАЗДЕЛ «ИМПОРТ ИЗ ДРУГОЙ БАЗЫ ДАННЫХ» ЕЩЕ НЕ ДОБАВЛЕН В ЭТУ ВЕРСИЮ ПРОГРАММЫ."));
}

void ListWindow::reject()
{
    // Escape is ОТМЕНА: what is being typed is kept, nothing is chosen
    guarded(this, [this] { postPending(); });
    QDialog::reject();
}

void ListWindow::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_choosing)
        return;
    QDialog::keyPressEvent(e);
}
