#pragma once
// The data module: the one connection, the one transaction, every shared dataset and
// the process-wide mode values, from start-up to exit.

#include "data/Dataset.h"
#include "data/fb/fb.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What commit-and-refresh tells the main window.
class RegisterView {
public:
    virtual ~RegisterView() = default;
    virtual void setRecordActionsEnabled(bool enabled) = 0;
    virtual void setRegisterCaption(const QString &caption) = 0;
};

extern const QString ProgramTitle;   // "ОРВЕНДА ТАЛЛИВО 1.5"
extern const QString DatabaseFileName; // "KVORA1.5.GDB"
extern const QString DatabaseUser;
extern const QString DatabasePassword;
// What to do when the disk is full, after the sentence saying what was or was not stored.
extern const QString DiskFullAdvice;
// The register's default columns: index in the register's column list and width in pixels.
extern const std::vector<std::pair<int, int>> DefaultRegisterColumns;

class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    static DataModule *instance() { return s_instance; }

    // Connects to the database of the working directory (or to the path given) and
    // upgrades an older layout. Throws fb::Error when the connection fails; an error
    // of an upgrade statement is passed to upgradeError and start-up goes on.
    void start(const QString &workingDir, const QString &databasePath = QString(),
               const std::function<void(const QString &)> &upgradeError = {});
    // Connects without the upgrade (tools and tests that made the file themselves).
    void connectTo(const QString &workingDir, const QString &databasePath = QString());
    void disconnectDatabase();

    QString workingDir() const { return m_workingDir; }
    QString databasePath() const { return m_databasePath; }
    static QString databasePathFor(const QString &workingDir);

    fb::Connection &connection() { return m_conn; }
    fb::Transaction &transaction() { return m_tr; }
    void commit();
    // What the reference books store is durable at once, whatever window is still open:
    // committed with the transaction going on, so no open list loses its place.
    void makeDurable();
    // Whether anything was stored in this run (the program then backs the books up at exit).
    bool changed() const { return m_changed; }
    // Whether this workstation makes the backups of the database: always for a file of its
    // own; on a server only for the server's administrators (the server makes its own).
    bool makesBackups();
    // Several stores that only make sense together (a stock card row, the balances after
    // it and the item's balance): nothing becomes durable in between, all of it at the end.
    class DurableStep {
    public:
        explicit DurableStep(DataModule &dm);
        ~DurableStep();
        DurableStep(const DurableStep &) = delete;
        DurableStep &operator=(const DurableStep &) = delete;

    private:
        DataModule &m_dm;
    };

    // What a window edits, from its opening to its ОК, is one unit of work: nothing of it is
    // made durable meanwhile (a line, a stock move with its card row and balance, an account,
    // a list's row), keep() makes it durable with the window's ОК, and drop() — ОТМЕНА,
    // Escape, НЕТ at the close box, a window gone any other way — takes all of it back to the
    // point the window opened. A unit inside another one is kept or dropped with the outer.
    class WindowWork {
    public:
        WindowWork(DataModule &dm, const QString &name);
        ~WindowWork();
        WindowWork(const WindowWork &) = delete;
        WindowWork &operator=(const WindowWork &) = delete;
        // Durable now (when no outer unit is open); a failed commit leaves the unit open.
        void keep();
        // Back to the opening point; the caller reads its datasets again.
        void drop();
        bool open() const { return m_open; }

    private:
        DataModule &m_dm;
        std::unique_ptr<fb::Savepoint> m_point;
        bool m_open = true;
    };

    // Locks one row (the table's first when kod is not given) for this transaction. While
    // another user holds it, waits a few seconds, then throws the message `busy`.
    void lockRow(const QString &table, const QVariant &kod, const QString &busy);

    // Commits and reads the shared datasets again. A full disk is told in Russian, saying
    // whether the changes were stored; the register then keeps the rows it showed.
    void commitAndRefresh();
    // The earliest and the latest invoice date of the deals in force (invalid when none).
    std::pair<QDate, QDate> registerDateSpan();
    void setRegisterView(RegisterView *view) { m_view = view; }

    std::vector<Dataset *> datasets() const;
    // The VAT rate a new line of the current deal takes: the item's own rate (NULL: none),
    // else the firm's rate on the deal's invoice date.
    double lineRateFor(const QVariant &itemRate) const;
    // Whether the firm pays VAT («ПЛАТЕЛЬЩИК НДС» in its requisites; a file without the mark: yes).
    bool vatPayer() const;
    Dataset *dataset(const QString &name) const;

    // The shared datasets.
    Dataset *DSetRekvizity, *DSetSchetORG, *DSetDocs, *DSetDetail, *DSetDetOSN, *DSetNumDetail, *DSetKOD,
        *DSetPS, *DSetOS, *DSetClients, *DSetSchets, *DSetOsnovanie, *DSetKNP, *DSetNomenkl, *DSetJurn,
        *DSetRasx, *DSetDetRasx, *DSetNumDetRasx, *DSetTbNst, *DSetAktSverki, *DSetStart;

    // Process-wide mode values.
    int SchetMode = 0;
    int CurTip = 0;
    int CurUsluga = 0;
    int NumSchKind = 0;
    // The numbers the number buttons gave in the open editor, by column; checked again at OK.
    QMap<QString, int> TakenNumbers;
    int NomenklMode = 0;
    // The date of the open document as its window shows it (the invoice-facture's of a deal,
    // the expense's): every stock card row the document writes takes it. Invalid when none.
    QDate MovesDate;
    // The invoice date the open deal editor shows: new lines take the VAT rate in force on it.
    QDate DealDate;
    int OrgMode = 0;
    int KnpMode = 0;
    int OsnovanieMode = 0;
    int VvodMode = 0;
    QString SortDirection;       // "" or " DESC", flipped by each title click
    // Active tabs of the counterparty and goods windows: new rows take them as TIP.
    int ClientsTab = 0;
    int NomenklTab = 0;

    static const QString DetailSql;   // the normal statement of DSetDetail
    static const QString BasesSql;    // the normal statement of DSetOsnovanie: every basis of the counterparty

private:
    Dataset *make(const QString &name, const QString &table, const QString &sql, const QString &generator = {});
    Dataset *makeReadOnly(const QString &name, const QString &sql, const QStringList &fields);
    void setupRecordDefaults();
    void dropNeverConfirmedExpenses();

    static DataModule *s_instance;
    fb::Connection m_conn;
    fb::Transaction m_tr;
    int m_stepDepth = 0;
    bool m_changed = false;
    QString m_workingDir;
    QString m_databasePath;
    RegisterView *m_view = nullptr;
    std::vector<Dataset *> m_all;
};

// The data module of the running program.
inline DataModule &dm() { return *DataModule::instance(); }
