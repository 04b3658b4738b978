/*
 * Sets up the program's read-only row lists: makeRowList puts the selection and editing rules on
 * any table view, and makeListTable builds an empty titled table with those rules.
 */
#include "platform/ListTable.h"

#include <QHeaderView>
#include <QTableWidget>

void makeRowList(QTableView *view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
}

QTableWidget *makeListTable(QWidget *parent, const char *name, const QStringList &titles, std::initializer_list<int> widths)
{
    auto *table = new QTableWidget(0, int(titles.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(titles);
    makeRowList(table);
    table->horizontalHeader()->setStretchLastSection(true);
    int column = 0;
    // Widths go to columns 0, 1, 2… in the order given; columns past the list keep their default
    // width.
    for (int width : widths)
        table->setColumnWidth(column++, width);
    return table;
}
