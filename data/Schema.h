#pragma once
// The layout of the database: every table with its columns in order, the generators
// and the indexes the statements of the program need.

#include <QString>
#include <QStringList>

#include <vector>

namespace fb {
class Transaction;
}

namespace schema {

enum class ColType { Integer, SmallInt, Float, Double, Date, Text, Char };

struct ColumnDef {
    QString name;
    ColType type;
    int length = 0;          // characters, for Text and Char
    bool required = false;   // NOT NULL
    QString defaultSql;      // declared default as written after DEFAULT, empty if none
};

struct TableDef {
    QString name;
    QString generator;       // empty: the program writes KOD itself
    std::vector<ColumnDef> columns;

    const ColumnDef *column(const QString &name) const;
    QStringList columnNames() const;
};

struct IndexDef {
    QString name;
    QString table;
    QString columns;         // as written in CREATE INDEX
    bool descending = false;
    bool unique = false;
};

const std::vector<TableDef> &tables();
const TableDef &table(const QString &name);   // throws std::out_of_range for an unknown table
const std::vector<IndexDef> &indexes();

// SQL type as written in DDL, e.g. "VARCHAR(512)", "CHAR(128)", "DOUBLE PRECISION".
QString sqlType(const ColumnDef &c);

// Every DDL statement that makes the layout in an empty database.
QStringList createStatements();

// Creates the tables of the layout that an older file lacks (with their generators);
// returns how many.
int createMissingTables(fb::Transaction &tr);

// Creates the indexes missing from the database (older files have none); returns how many.
int createMissingIndexes(fb::Transaction &tr);
// Adds to a table of an older file the columns a later version gave it, except those named
// in `leave` ("TABLE" for a whole table, "TABLE.COLUMN" for one column).
int createMissingColumns(fb::Transaction &tr, const QStringList &leave = {});

// The tables, then the indexes, that an older file lacks, then the keeping of DOCSUMS;
// each step committed.
void createMissing(fb::Transaction &tr);

// DOCSUMS: the deals' figures a year's overview sums (date, counterparty, total, what is
// paid), a narrow copy of DOCS that the database keeps by a trigger on DOCS.
extern const QString DealSums;
// The trigger that keeps DOCSUMS, as written in DDL.
QString dealSumsTrigger();
// Whether the database keeps DOCSUMS now (its trigger is there and active).
bool dealSumsKept(fb::Transaction &tr);
// Whether DOCSUMS agrees with DOCS: the number of rows, the greatest key and the sums.
bool dealSumsAgree(fb::Transaction &tr);
// Makes a database that does not yet keep DOCSUMS keep it, and fills it from DOCS; one that
// keeps it but whose copy does not agree with the deals (a start killed while filling it)
// gets the copy made again. True when it did either. False, with nothing changed, while DOCS
// or DOCSUMS lack a column the copy takes, or when the copy cannot be made; never fails the start.
bool keepDealSums(fb::Transaction &tr);

// Moves every generator up to the greatest key of its table, so that a file filled by
// other tools never hands out a key that is already in use; returns how many moved.
int raiseGenerators(fb::Transaction &tr);

} // namespace schema
