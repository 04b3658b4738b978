#include "platform/DbGrid.h"

#include <QScrollBar>

#include "data/Dataset.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace {

// A column with a list of values is edited by choosing from the list, so that nothing but
// one of its values can be typed into it.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(DatasetModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto &choices = choicesOf(index);
        if (choices.empty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        for (const GridChoice &c : choices)
            box->addItem(c.text);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor); box && !choicesOf(index).empty()) {
            const int i = box->findText(index.data(Qt::EditRole).toString());
            box->setCurrentIndex(std::max(0, i));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor); box && !choicesOf(index).empty()) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const std::vector<GridChoice> &choicesOf(const QModelIndex &index) const
    {
        static const std::vector<GridChoice> none;
        const auto &cols = m_model->columns();
        return index.column() >= 0 && index.column() < int(cols.size()) ? cols[index.column()].choices : none;
    }
    DatasetModel *m_model;
};

} // namespace

DbGrid::DbGrid(Dataset *ds, std::vector<GridColumn> columns, QWidget *parent)
    : QTableView(parent), m_model(new DatasetModel(ds, std::move(columns), this))
{
    setModel(m_model);
    setItemDelegate(new ChoiceDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control; the arrows move between cells
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // compact titles, so that narrow number and date columns keep their captions
    QFont titleFont = font();
    titleFont.setPointSizeF(std::max(7.0, titleFont.pointSizeF() - 1));
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 1px 1px; }"));
    horizontalHeader()->setStretchLastSection(false);
    applyWidths();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        emit titleClicked(fieldOf(col), col);
    });
    connect(ds, &Dataset::currentChanged, this, &DbGrid::followDataset);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (!m_applying && col >= 0 && col < int(m_widths.size()) && size > 0)
            m_widths[col] = size;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreColumns();
        if (dataset())
            followDataset(dataset()->recNo());
    });
    // Rows that arrive in front of those shown (a long register learning what comes before
    // its current deal) leave the rows on the screen where they were.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int first, int) {
        m_frontInsert = first == 0 && m_model->rowCount() > 0;
        m_scrollBefore = verticalScrollBar()->value();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (!m_frontInsert)
            return;
        m_frontInsert = false;
        updateGeometries();
        const int n = last - first + 1;
        verticalScrollBar()->setValue(m_scrollBefore
                                      + (verticalScrollMode() == ScrollPerItem ? n : n * verticalHeader()->defaultSectionSize()));
    });
    connect(m_model, &DatasetModel::failed, this, [this](const QString &msg) { messages().error(window(), msg); });
}

Dataset *DbGrid::dataset() const
{
    return m_model->dataset();
}

void DbGrid::setEditable(bool editable)
{
    m_model->setReadOnly(!editable);
    // typing or F2 edits a cell; a double click means "choose" or "open", never an edit
    setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void DbGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    applyWidths();
}

void DbGrid::applyWidths()
{
    const auto &cols = m_model->columns();
    m_shown.assign(cols.size(), true);
    m_widths.assign(cols.size(), 80);
    for (int i = 0; i < int(cols.size()); ++i) {
        m_shown[i] = cols[i].visible;
        m_widths[i] = cols[i].width;
    }
    restoreColumns();
}

void DbGrid::restoreColumns()
{
    const QScopedValueRollback<bool> applying(m_applying, true);
    for (int i = 0; i < int(m_shown.size()); ++i) {
        setColumnHidden(i, !m_shown[i]);
        if (m_shown[i])
            setColumnWidth(i, m_widths[i]);
    }
}

void DbGrid::setColumnShown(int column, bool shown, int width)
{
    if (column < 0 || column >= int(m_shown.size()))
        return;
    m_shown[column] = shown;
    if (width > 0)
        m_widths[column] = width;
    const QScopedValueRollback<bool> applying(m_applying, true);
    setColumnHidden(column, !shown);
    if (shown)
        setColumnWidth(column, m_widths[column]);
}

QString DbGrid::fieldOf(int column) const
{
    const auto &cols = m_model->columns();
    return column >= 0 && column < int(cols.size()) ? cols[column].field : QString();
}

void DbGrid::followDataset(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(m_model->index(row, col));
        scrollTo(m_model->index(row, col));
    } else {
        clearSelection();
    }
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid() || !dataset())
        return;
    if (current.row() == dataset()->recNo())
        return;
    m_syncing = true;
    try {
        dataset()->setRecNo(current.row());
    } catch (const fb::Error &e) {
        m_syncing = false;
        messages().error(window(), e.message());
        followDataset(dataset()->recNo());
        return;
    }
    m_syncing = false;
    // the row may have moved when a cancelled new record was taken away
    if (dataset()->recNo() != current.row())
        followDataset(dataset()->recNo());
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    // a cell being edited keeps its own double click (selecting a word)
    if (state() == QAbstractItemView::EditingState)
        return;
    emit rowDoubleClicked(idx.isValid() ? idx.row() : -1);
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    Dataset *ds = dataset();
    // Ctrl+Home and Ctrl+End go to the first and the last record of the whole list,
    // not only of the part read so far.
    if (ds && ds->isOpen() && state() != QAbstractItemView::EditingState && (e->modifiers() & Qt::ControlModifier)
        && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        try {
            if (e->key() == Qt::Key_End)
                ds->last();
            else
                ds->first();
        } catch (const fb::Error &err) {
            messages().error(window(), err.message());
        }
        return;
    }
    // Enter stays in the grid when the window asks for it: it ends a cell edit (the
    // delegate's own work) or goes to the next row, and never presses the window's default button.
    // (The Enter that ends a cell edit comes here too, from the cell's editor.)
    if (m_enterStays && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        const QModelIndex cur = currentIndex();
        if (state() != QAbstractItemView::EditingState && cur.isValid() && cur.row() + 1 < m_model->rowCount())
            setCurrentIndex(m_model->index(cur.row() + 1, cur.column()));
        e->accept();
        return;
    }
    if (ds && !m_model->readOnly() && state() != QAbstractItemView::EditingState) {
        if (e->key() == Qt::Key_Escape && ds->inEditMode()) {
            ds->cancel();
            return;
        }
        const bool atLast = !currentIndex().isValid() || currentIndex().row() == m_model->rowCount() - 1;
        if (m_appendOnDown && ds->isOpen()
            && (e->key() == Qt::Key_Insert
                || (e->key() == Qt::Key_Down && atLast && ds->allFetched() && !(ds->state() == Dataset::State::Insert && !ds->modified())))) {
            try {
                if (e->key() == Qt::Key_Insert)
                    ds->insert();
                else
                    ds->append();
            } catch (const fb::Error &err) {
                messages().error(window(), err.message());
            }
            return;
        }
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier) && !ds->isEmpty()) {
            if (messages().confirm(window(), QStringLiteral("УДАЛИТЬ ЗАПИСЬ?"))) {
                try {
                    ds->remove();
                } catch (const fb::Error &err) {
                    messages().error(window(), err.message());
                }
            }
            return;
        }
    }
    QTableView::keyPressEvent(e);
}
