#pragma once
// The read-only lists of the program's windows (copies, firms, payments, debtors): whole rows
// chosen one at a time, nothing edited in place, no row numbers.

#include <QStringList>

#include <initializer_list>

class QTableView;
class QTableWidget;
class QWidget;

// Makes a view such a list.
void makeRowList(QTableView *view);
// A list of these columns (widths given for the first ones), the last taking the room left.
QTableWidget *makeListTable(QWidget *parent, const char *name, const QStringList &titles, std::initializer_list<int> widths = {});
