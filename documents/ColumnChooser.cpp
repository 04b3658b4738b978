/*
 * A check list whose items all start unchecked, held one row high with both scroll bars off.
 * Gaining the focus grows it to show every row, capped at the room left in the parent, and raises
 * it over its siblings; losing the focus shrinks it back and scrolls to the top. A user's tick
 * emits itemTicked with the row. setTicked changes a tick while m_quiet is set, so that change
 * emits nothing.
 */
#include "documents/ColumnChooser.h"

ColumnChooser::ColumnChooser(const QStringList &items, QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("CheckListBox1"));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    setToolTip(QStringLiteral("Выбор столбцов главной таблицы"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(collapsedHeight());
    // Every check change comes through here, including those from setTicked; m_quiet is the only
    // thing that tells the two apart.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_quiet)
            emit itemTicked(row(item));
    });
}

bool ColumnChooser::isTicked(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void ColumnChooser::setTicked(int index, bool on)
{
    QListWidgetItem *it = item(index);
    if (!it)
        return;
    // itemChanged fires inside setCheckState on this same thread, so the flag must be up before
    // that call and down after it.
    m_quiet = true;
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_quiet = false;
}

int ColumnChooser::collapsedHeight() const
{
    // One row's hint plus the top and bottom frame plus 2 px: a 20 px row with a 1 px frame gives
    // 24.
    return sizeHintForRow(0) + 2 * frameWidth() + 2;
}

int ColumnChooser::expandedHeight() const
{
    // Assumes every row is as tall as row 0: 10 rows of 20 px with a 1 px frame give 204.
    return sizeHintForRow(0) * count() + 2 * frameWidth() + 2;
}

void ColumnChooser::setExpanded(bool on)
{
    m_expanded = on;
    if (on) {
        int h = expandedHeight();
        if (parentWidget())
            h = std::min(h, parentWidget()->height() - y() - 4);
        // Where the parent leaves less room than one row, the collapsed height still holds.
        setFixedHeight(std::max(h, collapsedHeight()));
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        raise();
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(collapsedHeight());
        // The single visible line then shows the first item again.
        scrollToTop();
    }
}

void ColumnChooser::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    setExpanded(true);
}

void ColumnChooser::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    setExpanded(false);
}
