/*
 * Shows an accounts dataset in an editable grid beside three buttons whose clicks run through
 * guarded with the window. A background callback tints failing account numbers, a rowChanged
 * handler collects the keys of accounts whose IIK or BIK changed, and doubtful() reports only
 * those at ОК. A title click re-queries with the sort statement plus the column name and returns
 * to the row that was current.
 */
#include "reference/AccountsBox.h"

#include "data/IdChecks.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

AccountsBox::AccountsBox(const QString &title, Dataset *accounts, Dataset *owner, std::vector<GridColumn> columns,
                         const QString &sortStatement, const QString &defaultHint, QWidget *parent)
    : QGroupBox(title, parent), m_accounts(accounts), m_owner(owner), m_sortStatement(sortStatement)
{
    auto *layout = new QHBoxLayout(this);
    grid = new DbGrid(accounts, std::move(columns), this);
    grid->setEditable(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumHeight(70);
    layout->addWidget(grid, 1);
    auto *side = new QVBoxLayout;
    auto make = [&](const QString &caption, const QString &hint) {
        auto *b = makeButton(this, nullptr, caption, hint);
        side->addWidget(b);
        return b;
    };
    btnDefault = make(QStringLiteral("ПО УМОЛЧАНИЮ"), defaultHint);
    btnAdd = make(QStringLiteral("ДОБАВИТЬ"), QStringLiteral("Добавить строку в таблицу"));
    btnDelete = make(QStringLiteral("УДАЛИТЬ"), QStringLiteral("Удалить строку из таблицы"));
    side->addStretch();
    layout->addLayout(side);
    connect(btnDefault, &QPushButton::clicked, this, [this] { guarded(window(), [this] { defaultClick(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(window(), [this] { addClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { guarded(window(), [this] { deleteClick(); }); });
    // a mistyped account number is marked in its cell and asked about at "ОК"
    grid->datasetModel()->setBackground([this](int row, int column) {
        const QString field = grid->fieldOf(column);
        const idcheck::Kind kind = idcheck::kindOfColumn(field);
        if (kind == idcheck::Kind::None || idcheck::valid(kind, m_accounts->valueAt(row, m_accounts->fieldIndex(field)).toString()))
            return QColor();
        return DoubtfulBackground;
    });
    // Only changes to IIK or BIK made in edit mode are recorded, keyed by the current row's KOD;
    // the set drops repeats, so an account edited twice counts once.
    connect(accounts, &Dataset::rowChanged, this, [this] {
        if (m_accounts->inEditMode()
            && (m_accounts->fieldChanged(QStringLiteral("IIK")) || m_accounts->fieldChanged(QStringLiteral("BIK"))))
            m_edited.insert(m_accounts->integer(QStringLiteral("KOD")));
    });
    connect(grid, &DbGrid::titleClicked, this, [this](const QString &f) { guarded(window(), [this, f] { titleClick(f); }); });
}

void AccountsBox::defaultClick()
{
    if (m_accounts->isEmpty()) {
        // an empty list has no account to copy; the default account stays as it is
        messages().info(window(), QStringLiteral("СПИСОК СЧЕТОВ ПУСТ. ДОБАВЬТЕ СЧЕТ И ВЫБЕРИТЕ ЕГО В ТАБЛИЦЕ."));
        return;
    }
    // A pending edit of the account row is posted first, so the owner receives what the row shows;
    // the owner is put in edit mode and left unposted for its own window to save.
    if (m_accounts->inEditMode())
        m_accounts->post();
    if (!m_owner->inEditMode())
        m_owner->edit();
    for (const char *f : {"IIK", "BANK", "BIK"})
        m_owner->setCopied(QString::fromLatin1(f), m_accounts->value(QString::fromLatin1(f)));
}

void AccountsBox::addClick()
{
    if (beforeAdd)
        beforeAdd();
    if (!m_accounts->isOpen())
        m_accounts->open();
    // the new row is stored once something is typed into it and it is left; left empty, it goes
    m_accounts->insert();
    grid->setFocus();
}

void AccountsBox::deleteClick()
{
    if (m_accounts->isEmpty()) {
        messages().info(window(), QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(window(), QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        m_accounts->remove();
}

void AccountsBox::titleClick(const QString &field)
{
    // The key is read before the re-query replaces the rows; for example, with KOD 17 current, a
    // click on BANK runs the sort statement plus BANK and then locates 17 again. With no current
    // row the key is invalid and nothing is located.
    const QVariant kod = m_accounts->value(QStringLiteral("KOD"));
    if (m_accounts->inEditMode())
        m_accounts->post();
    m_accounts->replaceSql(m_sortStatement + field);
    if (kod.isValid())
        m_accounts->locate(QStringLiteral("KOD"), kod);
}

std::vector<DoubtfulValue> AccountsBox::doubtful() const
{
    std::vector<DoubtfulValue> out;
    // With nothing edited the result is empty, so stored accounts with failing numbers raise no
    // question at ОК.
    if (m_edited.isEmpty() || !m_accounts->isOpen())
        return out;
    const int kodIdx = m_accounts->fieldIndex(QStringLiteral("KOD"));
    const auto &cols = grid->datasetModel()->columns();
    // Only fetched rows are scanned; each grid column with a check kind is tested on its trimmed
    // value, and each failure yields the column title, the value and the grid.
    for (int row = 0; row < m_accounts->fetchedCount(); ++row) {
        if (!m_edited.contains(m_accounts->valueAt(row, kodIdx).toInt()))
            continue;
        for (const GridColumn &c : cols) {
            const idcheck::Kind kind = idcheck::kindOfColumn(c.field);
            const QString v = m_accounts->valueAt(row, m_accounts->fieldIndex(c.field)).toString().trimmed();
            if (kind != idcheck::Kind::None && !idcheck::valid(kind, v))
                out.push_back({c.title, v, grid});
        }
    }
    return out;
}
