/*
 * Exposes the rows a Dataset has fetched as a Qt table whose columns follow the given GridColumn
 * list. Dataset signals become the model's begin and end insert, remove and reset calls. Between
 * aboutToReset and reset, m_resetting silences every row notification and makes the row count
 * zero, so the view sees one clean reset. Cells show a choice's words, a two-decimal figure or the
 * formatted value. Edits go back through the dataset's setValueAt, and database errors leave by
 * the failed signal. Rows are pulled in m_fetchStep chunks as the view scrolls.
 */
#include "platform/DatasetModel.h"

#include "platform/CellColours.h"

#include <cmath>

#include "data/Dataset.h"
#include "data/Format.h"

DatasetModel::DatasetModel(Dataset *ds, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_ds(ds), m_columns(std::move(columns))
{
    connectDataset();
}

void DatasetModel::setColumns(std::vector<GridColumn> columns)
{
    // Changing the columns changes both the column count and what each column means, so the whole
    // model is reset.
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void DatasetModel::connectDataset()
{
    connect(m_ds, &Dataset::aboutToReset, this, [this] {
        // Only the first aboutToReset opens a reset; a repeated one before reset is absorbed so
        // begin and end stay paired.
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(m_ds, &Dataset::reset, this, [this] {
        // The reset is closed only if this model opened it, so a reset signal without a matching
        // aboutToReset calls nothing.
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(m_ds, &Dataset::aboutToAppend, this, [this](int first, int last) {
        // Inserts are not announced during a reset: Qt does not allow them inside a reset, and
        // endResetModel makes the view read everything again anyway.
        if (!m_resetting)
            beginInsertRows({}, first, last);
    });
    connect(m_ds, &Dataset::appended, this, [this] {
        if (!m_resetting)
            endInsertRows();
    });
    connect(m_ds, &Dataset::aboutToInsertRow, this, [this](int row) {
        if (!m_resetting)
            beginInsertRows({}, row, row);
    });
    connect(m_ds, &Dataset::rowInserted, this, [this] {
        if (!m_resetting)
            endInsertRows();
    });
    connect(m_ds, &Dataset::aboutToInsertRows, this, [this](int first, int last) {
        if (!m_resetting)
            beginInsertRows({}, first, last);
    });
    connect(m_ds, &Dataset::rowsInserted, this, [this] {
        if (!m_resetting)
            endInsertRows();
    });
    connect(m_ds, &Dataset::aboutToRemoveRow, this, [this](int row) {
        if (!m_resetting)
            beginRemoveRows({}, row, row);
    });
    connect(m_ds, &Dataset::rowRemoved, this, [this] {
        if (!m_resetting)
            endRemoveRows();
    });
    connect(m_ds, &Dataset::rowChanged, this, [this](int row) {
        // Row changes are ignored during a reset and for rows outside the fetched range; otherwise
        // the whole row, from column 0 to the last, is repainted.
        if (!m_resetting && row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // The count is zero while resetting, the empty state Qt expects between begin and end reset.
    // Otherwise it is the rows fetched so far, not every row of the dataset.
    if (parent.isValid() || !m_ds || m_resetting)
        return 0;
    return m_ds->fetchedCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DatasetModel::fieldIndex(int column) const
{
    // Maps a view column to the dataset's field position by the column's field name; -1 for a
    // column out of range or no dataset.
    if (!m_ds || column < 0 || column >= int(m_columns.size()))
        return -1;
    return m_ds->fieldIndex(m_columns[column].field);
}

// Two nulls (invalid or null variants) match, and a null never matches a value. Values that both
// convert to double compare within 1e-9, so a stored 1.0 matches a choice of 1; any other pair
// compares as strings.
bool sameChoice(const QVariant &choice, const QVariant &v)
{
    const bool choiceNull = !choice.isValid() || choice.isNull(), valueNull = !v.isValid() || v.isNull();
    if (choiceNull || valueNull)
        return choiceNull == valueNull;
    bool a = false, b = false;
    const double x = choice.toDouble(&a), y = v.toDouble(&b);
    if (a && b)
        return std::fabs(x - y) < 1e-9;
    return choice.toString() == v.toString();
}

QString DatasetModel::text(int row, int column) const
{
    // Choices are tried before the null check, so a stored NULL can show as a choice's words; only
    // unmatched values fall through to formatting.
    const int fi = fieldIndex(column);
    if (fi < 0)
        return {};
    const QVariant v = m_ds->valueAt(row, fi);
    for (const GridChoice &c : m_columns[column].choices)
        if (sameChoice(c.value, v))
            return c.text;
    if (!v.isValid() || v.isNull())
        return {};
    // Two decimals apply only to columns marked 2 whose value is a double or an int; a string in
    // such a column keeps the display format.
    if (m_columns[column].decimals == 2 && (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int))
        return fmt::fixed2(v.toDouble());
    return fmt::display(v);
}

QVariant DatasetModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid() || !m_ds)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(idx.row(), idx.column());
    case Qt::BackgroundRole:
        // Background and foreground ask the same callback, so a coloured cell also gets black or
        // white text from textOn; an invalid colour leaves both to the view.
        if (m_background) {
            const QColor c = m_background(idx.row(), idx.column());
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::ForegroundRole:
        if (m_background) {
            const QColor c = m_background(idx.row(), idx.column());
            if (c.isValid())
                return textOn(c);
        }
        return {};
    case Qt::TextAlignmentRole: {
        const int fi = fieldIndex(idx.column());
        if (fi >= 0) {
            const fb::Type t = m_ds->field(fi).type;
            // Numeric field types align right; everything else, an unknown column included, aligns
            // left.
            if (t == fb::Type::Integer || t == fb::Type::SmallInt || t == fb::Type::BigInt || t == fb::Type::Float
                || t == fb::Type::Double)
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex &idx, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !idx.isValid())
        return false;
    const int fi = fieldIndex(idx.column());
    if (fi < 0)
        return false;
    QVariant stored = value;
    // Text that matches a choice's words, trimmed and ignoring case, is stored as that choice's
    // value, and a null choice stores an invalid QVariant. Any other text is passed on as typed
    // for the dataset to convert.
    for (const GridChoice &c : m_columns[idx.column()].choices)
        if (c.text.compare(value.toString().trimmed(), Qt::CaseInsensitive) == 0)
            stored = c.value.isNull() ? QVariant() : c.value;
    // A database error becomes the failed signal and a false return, so the view is told the edit
    // was not taken.
    try {
        m_ds->setValueAt(idx.row(), fi, stored);
    } catch (const fb::Error &e) {
        emit failed(e.message());
        return false;
    }
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[section].title;
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the model is not read-only (it is read-only by default), its
    // column is not read-only, the dataset allows editing and the field is not calculated.
    if (!m_readOnly && idx.isValid() && !m_columns[idx.column()].readOnly && m_ds && m_ds->editable()) {
        const int fi = fieldIndex(idx.column());
        if (fi >= 0 && !m_ds->field(fi).calculated)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // More rows are offered only at the top level of an open dataset that is not fully fetched,
    // and never during a reset.
    return !parent.isValid() && m_ds && m_ds->isOpen() && !m_ds->allFetched() && !m_resetting;
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        // Asks the dataset for m_fetchStep more rows; a failure is reported by the failed signal
        // rather than thrown into the view.
        m_ds->fetchMore(m_fetchStep);
    } catch (const fb::Error &e) {
        emit failed(e.message());
    }
}
