#pragma once
// A shared named dataset: a select statement over one table with a current record,
// rows fetched on demand, editing through four update statements keyed by KOD, record
// defaults, field-change rules and calculated fields. Windows work through these.

#include "data/StatementOrder.h"
#include "data/fb/fb.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace schema {
struct TableDef;
}

using Row = QVector<QVariant>;

class Dataset;

// One row seen through the dataset's field names; given to calculators.
class Record {
public:
    Record(const Dataset &ds, Row &row) : m_ds(ds), m_row(row) {}
    QVariant value(const QString &field) const;
    QString str(const QString &field) const { return value(field).toString(); }
    double num(const QString &field) const { return value(field).toDouble(); }
    int integer(const QString &field) const { return value(field).toInt(); }
    bool isNull(const QString &field) const;
    void set(const QString &field, const QVariant &v);

private:
    const Dataset &m_ds;
    Row &m_row;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    struct Field {
        QString name;
        fb::Type type = fb::Type::Text;
        int charLength = 0;   // characters for text fields, 0 when unknown
        bool calculated = false;
        int column = -1;      // column of the statement, -1 for calculated fields
    };

    Dataset(const QString &name, fb::Transaction &tr, QObject *parent = nullptr);
    ~Dataset() override;

    // ---- configuration
    QString name() const { return m_name; }
    // Makes the dataset editable over this table: its field list becomes the table's
    // columns and posts run the four update statements over exactly those columns.
    void setTable(const schema::TableDef &table);
    QString tableName() const { return m_table; }
    bool editable() const { return !m_table.isEmpty(); }
    // Fixed field list of a read-only dataset; an open on a statement that lacks one fails.
    void setFieldNames(const QStringList &names);
    void setFieldLength(const QString &name, int chars);
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // The statement as it is run: a list found far away (the register) orders the rows of one
    // value by their key, so that its order is the same however it is read and a record is
    // found among thousands of equal values at once.
    QString orderedSql() const;
    // The order of the statement as it is run, with the indexes that read it both ways.
    sqlorder::Ordered farOrder();
    // Close, clear the statement, set the new text, open.
    void replaceSql(const QString &sql);
    void setMaster(Dataset *master);
    // Changes the master's key before it is bound (a key that must list nothing, say).
    void setMasterKeyMap(std::function<QVariant(const QVariant &)> map) { m_masterKeyMap = std::move(map); }
    Dataset *master() const { return m_master; }
    void setGenerator(const QString &generator) { m_generator = generator; }
    QString generator() const { return m_generator; }
    void setParam(const QString &name, const QVariant &value);

    using Handler = std::function<void(Dataset &)>;
    using Calculator = std::function<void(Record &)>;
    void setNewRecordHandler(Handler h) { m_onNewRecord = std::move(h); }
    void setDeclaredDefault(const QString &field, const QVariant &value);
    void addFieldRule(const QStringList &fields, Handler rule);
    void addCalculatedField(const QString &name, fb::Type type);
    void setCalculator(Calculator c) { m_calculator = std::move(c); }

    QString insertSql() const;
    QString modifySql() const;
    // An update of only the given columns, so that another user's changes to the rest stay.
    QString modifySql(const QStringList &columns) const;
    QString deleteSql() const;
    QString refreshSql() const;

    // ---- state
    void open();
    void close();
    // Closes and forgets every prepared statement (before the layout of its table changes).
    void unprepare();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool inEditMode() const { return m_state == State::Edit || m_state == State::Insert; }
    bool modified() const { return m_modified; }
    // Whether the field was written in the edit under way (any filled field of a new record).
    bool fieldChanged(const QString &name) const;

    // ---- navigation
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recNo() const { return m_cur; }          // 0-based index of the current record, -1 if none
    void setRecNo(int row);
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false,
                bool partial = false);
    int recordCount();                            // fetches every row

    // ---- editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode();                       // post if modified, cancel otherwise
    void refreshRecord();

    // ---- fields of the current record
    int fieldCount() const { return int(m_fields.size()); }
    const Field &field(int i) const { return m_fields[i]; }
    int fieldIndex(const QString &name) const;   // -1 when unknown
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QVariant value(const QString &name) const;
    QString str(const QString &name) const { return value(name).toString(); }
    double num(const QString &name) const { return value(name).toDouble(); }
    int integer(const QString &name) const { return value(name).toInt(); }
    QDate date(const QString &name) const;
    bool isNull(const QString &name) const;
    // Writes a field of the current record, putting the dataset into edit first.
    void setValue(const QString &name, const QVariant &value);
    void setNull(const QString &name) { setValue(name, QVariant()); }
    // A value the program copies from another table: text is cut to what this column holds,
    // since only text the user types is refused for its length.
    void setCopied(const QString &name, const QVariant &value);
    // A value this program has just stored in the current row by a statement of its own:
    // the row shows it and takes it as read, so that an edit in progress neither writes it
    // again nor takes it for another user's change.
    void takeStoredValue(const QString &name, const QVariant &value);

    // ---- rows, for grids
    // After a far locate, the rows before the first one shown are not known yet: they are
    // learned in idle time (or at once when a step needs them) and then put in front.
    bool rowsBeforeUnknown() const { return m_gap; }
    // Whether a record far down is shown that way (the register); other lists read up to it.
    void setFarLocate(bool on) { m_farLocate = on; }
    void learnRowsBefore();
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_allFetched; }
    void fetchMore(int count);
    QVariant valueAt(int row, int fieldIdx) const;
    void setValueAt(int row, int fieldIdx, const QVariant &value);
    // Converts a value to the type of the field (numbers from text with comma or point).
    QVariant coerce(int fieldIdx, const QVariant &value) const;
    void recalc();

    // The rows read so far and the current one: a list that cannot be read again (a full
    // disk) shows them again rather than nothing.
    struct Shown {
        std::vector<Row> rows;
        int current = -1;
    };
    Shown shown() const;
    void showAgain(const Shown &shown);

signals:
    void aboutToReset();
    void reset();                           // opened, closed or reopened
    void aboutToAppend(int first, int last);
    void appended();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToInsertRows(int first, int last);
    void rowsInserted();
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    // Before a post: a bound control holding text its field cannot take refuses the post.
    void updateRecord();
    // A record was stored or deleted in the database.
    void posted();

private:
    friend class Record;
    void bindFields(const fb::Statement &stmt);
    bool fetchRows(int count);
    void fetchAll();
    // Large editable lists: the keys of the rows not yet read stand in for them, and
    // their values are read by key a page at a time when a row is first looked at.
    bool canStandIn() const;
    void readKeysOfTheRest();
    // Far locate: the list is read from the record on (and a screenful before it, backwards)
    // by statements of its own, so that no row before it has to be read first.
    enum class Far { NotTried, Found, Missing };
    Far locateFar(const QVariant &kod);
    bool lastFar();
    // from: the conditions of the rows from the record on, read one after another in the
    // list's order; before: those of the rows before it, each read backwards in turn
    bool showFrom(const QStringList &from, const QStringList &before, const QVariant &kod);
    void showWindow(std::vector<Row> &&rows, int current, bool gap);
    std::vector<Row> readBackwards(const QStringList &conditions, int count, bool *all);
    Row readRow(const fb::Statement &stmt) const;
    fb::Statement *runFar(const QString &sql);
    void learnSome(int budgetMs);
    void applyLearned();
    void forgetFar();
    fb::Statement *forward() const { return m_far ? m_far : m_select.get(); }
    bool isStandIn(const Row &row) const { return row.size() != int(m_fields.size()); }
    Row &rowAt(int row) const;
    void readStandInsAround(int row) const;
    QVariant keyAt(int row) const;
    QVariant selectParameter(const QString &name) const;
    void moveTo(int row);
    void createRecord(int at);
    void runRules(int fieldIdx);
    void calcRow(Row &row) const;
    Row &currentRow();
    const Row *currentRowPtr() const;
    void masterMoved();
    void setState(State s);
    void ensureUpdateStatement(std::unique_ptr<fb::Statement> &stmt, const QString &sql);
    void bindRow(fb::Statement &stmt, const Row &row, const QVariant &oldKod);
    void checkLengths(const Row &row) const;
    void checkNotChangedElsewhere(const QStringList &columns, const QList<int> &fields, const QVariant &kod);
    [[noreturn]] void failOnConflict(const fb::Error &e, const QString &what) const;
    QString recordTitle() const;
    QVariant generatorValue();
    void transactionEnding();
    [[noreturn]] void fail(const QString &message) const;

    QString m_name;
    fb::Transaction &m_tr;
    int m_trListener = 0;
    QString m_sql;
    QString m_table;
    QStringList m_tableColumns;
    QStringList m_fieldNames;               // fixed list
    QHash<QString, int> m_fieldLength;
    QString m_generator;
    Dataset *m_master = nullptr;
    QVariant m_boundMasterKod;
    std::function<QVariant(const QVariant &)> m_masterKeyMap;
    QVariantMap m_params;

    Handler m_onNewRecord;
    QHash<QString, QVariant> m_defaults;
    std::vector<std::pair<QStringList, Handler>> m_rules;
    std::vector<std::pair<QString, fb::Type>> m_calcDefs;
    Calculator m_calculator;
    QSet<int> m_rulesRunning;

    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    std::unique_ptr<fb::Statement> m_select;
    std::unique_ptr<fb::Statement> m_insertStmt, m_deleteStmt, m_refreshStmt, m_genStmt;
    std::map<QString, std::unique_ptr<fb::Statement>> m_modifyStmts; // by the columns they write
    mutable std::unique_ptr<fb::Statement> m_pageStmt;
    std::map<QString, std::unique_ptr<fb::Statement>> m_farPrepared; // by their text
    fb::Statement *m_far = nullptr;          // the rows from a far-located record on
    QStringList m_farNext;                  // read one after another after m_far ends
    // the table's indexes of a column and then KOD: column → ascending, descending; read once
    std::optional<QHash<QString, std::pair<QString, QString>>> m_keyedIndexes;
    QVariantMap m_farParams;
    bool m_gap = false;                     // rows before m_rows[0] not yet known
    std::unique_ptr<fb::Statement> m_learn; // every key of the statement, read in idle time
    std::vector<QVariant> m_learned;
    int m_farGeneration = 0;
    bool m_farLocate = false;
    mutable std::vector<Row> m_rows;
    bool m_allFetched = true;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    bool m_modified = false;
    Row m_saved;                            // the record as it was before edit
    QSet<int> m_changed;                    // fields written in this edit
};
