#pragma once
// The grid of every window: a table view over a shared dataset that moves the same
// current record as the code, with title clicks, double click and in-place editing.

#include "platform/DatasetModel.h"

#include <QTableView>

class Dataset;

class DbGrid : public QTableView {
    Q_OBJECT
public:
    DbGrid(Dataset *ds, std::vector<GridColumn> columns, QWidget *parent = nullptr);

    DatasetModel *datasetModel() const { return m_model; }
    Dataset *dataset() const;
    void setEditable(bool editable);
    // Down on the last row and Insert add a new record, as users of such grids expect.
    void setAppendOnDown(bool on) { m_appendOnDown = on; }
    // Enter goes to the next row instead of reaching the window's default button.
    void setEnterStaysInGrid(bool on) { m_enterStays = on; }
    void setColumns(std::vector<GridColumn> columns);
    // Shows or hides one column and sets its width; the grid keeps this when it reloads.
    void setColumnShown(int column, bool shown, int width = -1);
    // Field name of a column.
    QString fieldOf(int column) const;

signals:
    void titleClicked(const QString &field, int column);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void followDataset(int row);
    void applyWidths();
    void restoreColumns();

    DatasetModel *m_model;
    bool m_frontInsert = false; // rows arriving in front of those shown
    int m_scrollBefore = 0;
    bool m_syncing = false;
    bool m_appendOnDown = false;
    bool m_enterStays = false;
    bool m_applying = false;
    std::vector<bool> m_shown;     // what the window chose, kept across reloads
    std::vector<int> m_widths;
};
