#pragma once
// A table model over a shared dataset: rows fetched as the view needs them, the
// current record shared with the code, cells edited in place through the dataset.

#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <vector>

// A value of a column chosen from a list, and the words it shows as.
struct GridChoice {
    QVariant value; // NULL for a stored NULL
    QString text;
};

// Whether a stored value is a choice's (NULL is NULL's; numbers compare as numbers).
bool sameChoice(const QVariant &choice, const QVariant &value);

// Any list of value and words (the VAT rates) as a column's choices.
template <class Choice>
std::vector<GridChoice> gridChoices(const std::vector<Choice> &from)
{
    std::vector<GridChoice> out;
    for (const Choice &c : from)
        out.push_back({c.value, c.text});
    return out;
}

struct GridColumn {
    QString field;
    QString title;
    int width = 80;
    bool readOnly = false;
    int decimals = -1;   // -1: plain number text; 2: "%2.2f"
    bool visible = true;
    std::vector<GridChoice> choices = {}; // when given, the cell shows the words and is edited by a list
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset *ds, std::vector<GridColumn> columns, QObject *parent = nullptr);

    Dataset *dataset() const { return m_ds; }
    const std::vector<GridColumn> &columns() const { return m_columns; }
    void setColumns(std::vector<GridColumn> columns);
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool readOnly() const { return m_readOnly; }
    // Background of a cell (row, column) or an invalid colour for the normal one.
    void setBackground(std::function<QColor(int row, int column)> f) { m_background = std::move(f); }
    // Rows fetched at a time while the view scrolls.
    void setFetchStep(int n) { m_fetchStep = n; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QString text(int row, int column) const;

signals:
    // A cell edit or a fetch failed with this database text.
    void failed(const QString &message);

private:
    void connectDataset();
    int fieldIndex(int column) const;

    QPointer<Dataset> m_ds;
    std::vector<GridColumn> m_columns;
    bool m_readOnly = true;
    bool m_resetting = false;
    int m_fetchStep = 100;
    std::function<QColor(int, int)> m_background;
};
