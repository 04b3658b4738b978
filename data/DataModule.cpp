/*
 * Holds the one connection and transaction that every dataset reads and writes through, builds
 * those datasets with their queries, master links and new-record values, and decides when work
 * becomes durable. start attaches, upgrades the layout and commits. After that, each posted change
 * to the firm's data sets m_changed. Posts of counterparties, accounts, payment codes, bases and
 * goods are committed retaining unless a DurableStep or WindowWork is open; these count nesting in
 * m_stepDepth. WindowWork wraps a window's edits in a savepoint that keep makes durable or drop
 * takes back, and commitAndRefresh ends the transaction and reopens the main datasets at the same
 * deal.
 */
#include "data/DataModule.h"

#include "data/Vat.h"

#include "data/Computations.h"
#include "data/Schema.h"
#include "data/Scratch.h"
#include "data/ServerLogin.h"
#include "data/Upgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <exception>

const QString ProgramTitle = QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5");
const QString DatabaseFileName = QStringLiteral("KVORA1.5.GDB");
const QString DatabaseUser = QStringLiteral("SYSDBA");
const QString DatabasePassword = QStringLiteral("quillbark");
const QString DiskFullAdvice = QStringLiteral("НА ДИСКЕ С БАЗОЙ ДАННЫХ НЕТ СВОБОДНОГО МЕСТА. ОСВОБОДИТЕ МЕСТО (УДАЛИТЕ "
                                              "НЕНУЖНЫЕ ФАЙЛЫ, ОЧИСТИТЕ КОРЗИНУ), НЕ ЗАКРЫВАЯ ПРОГРАММУ");
// Pairs of register column index and width; createDatabase stores each as a TABLNASTR row of TIP
// 1, with A the index and B the width.
const std::vector<std::pair<int, int>> DefaultRegisterColumns = {
    {0, 50}, {1, 50}, {2, 50}, {3, 50}, {8, 200}, {10, 100}, {11, 85}, {12, 70}, {13, 70}, {14, 70}, {15, 70}, {20, 75}, {21, 75}};
const QString DataModule::BasesSql = QStringLiteral("Select * from OSNOVANIE where KODORG=:KOD order by osnovanie");
const QString DataModule::DetailSql = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=0 order by NUM");

// Set by the constructor and cleared by the destructor only while it still points to this object.
DataModule *DataModule::s_instance = nullptr;

// Every dataset is built on m_tr, so all reads and posts share one transaction on m_conn.
DataModule::DataModule(QObject *parent) : QObject(parent), m_tr(m_conn)
{
    s_instance = this;
    DSetRekvizity = make(QStringLiteral("DSetRekvizity"), QStringLiteral("REKVIZITY"),
                         QStringLiteral("Select * from REKVIZITY "), QStringLiteral("REKVIZITY_KOD_GEN"));
    DSetSchetORG = make(QStringLiteral("DSetSchetORG"), QStringLiteral("RASSCHET"),
                        QStringLiteral("Select * from RASSCHET where KODORG=0 order by IIK"), QStringLiteral("RASSCHET_KOD_GEN"));
    DSetDocs = make(QStringLiteral("DSetDocs"), QStringLiteral("DOCS"), QStringLiteral("Select * from DOCS"),
                    QStringLiteral("DOCS_KOD_GEN"));
    // the register shows the current deal at once, wherever it stands
    DSetDocs->setFarLocate(true);
    DSetDetail = make(QStringLiteral("DSetDetail"), QStringLiteral("DETAILDOCS"), DetailSql, QStringLiteral("DETAILDOCS_KOD_GEN"));
    DSetDetail->setMaster(DSetDocs);
    // Reads the same lines as DSetDetail under the same master, but read-only and with no
    // generator.
    DSetDetOSN = makeReadOnly(QStringLiteral("DSetDetOSN"), DetailSql, schema::table(QStringLiteral("DETAILDOCS")).columnNames());
    DSetDetOSN->setMaster(DSetDocs);
    // No TIP filter and NUM descending: the first row holds the highest line number of the deal
    // across all TIP values.
    DSetNumDetail = makeReadOnly(QStringLiteral("DSetNumDetail"),
                                 QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD order by NUM desc"),
                                 {QStringLiteral("KOD"), QStringLiteral("KODDOCS"), QStringLiteral("NUM"), QStringLiteral("TIP")});
    DSetNumDetail->setMaster(DSetDocs);
    // Only the key and the number fields of deals that are not archived are read.
    DSetKOD = makeReadOnly(QStringLiteral("DSetKOD"), QStringLiteral("Select * from DOCS where KODARCHIV=0"),
                           {QStringLiteral("KOD"), QStringLiteral("KODARCHIV"), QStringLiteral("NUMSCH"), QStringLiteral("NUMSCHF"),
                            QStringLiteral("NUMACT"), QStringLiteral("NUMNAKL"), QStringLiteral("NUMPRIX"), QStringLiteral("NUMDOV"),
                            QStringLiteral("NUMPLAT"), QStringLiteral("NUMDOG"), QStringLiteral("NUMPREDL")});
    // Ordered descending, so the first row carries the largest nonzero number; DSetOS below works
    // the same way.
    DSetPS = makeReadOnly(QStringLiteral("DSetPS"),
                          QStringLiteral("select NUMSCHPRED from  DOCS where NUMSCHPRED<>0 and KODARCHIV=0 order by NUMSCHPRED desc"),
                          {QStringLiteral("NUMSCHPRED")});
    DSetOS = makeReadOnly(QStringLiteral("DSetOS"),
                          QStringLiteral("select NUMSCHOKON from  DOCS where NUMSCHOKON<>0 and KODARCHIV=0 order by NUMSCHOKON desc"),
                          {QStringLiteral("NUMSCHOKON")});
    DSetClients = make(QStringLiteral("DSetClients"), QStringLiteral("CLIENTS"),
                       QStringLiteral("Select * from CLIENTS where TIP=0 order by NAMEORG"), QStringLiteral("CLIENTS_KOD_GEN"));
    DSetSchets = make(QStringLiteral("DSetSchets"), QStringLiteral("RASSCHET"),
                      QStringLiteral("Select * from RASSCHET where KODORG=:KOD order by IIK"), QStringLiteral("RASSCHET_KOD_GEN"));
    DSetSchets->setMaster(DSetClients);
    // accounts with KODORG 0 are the firm's own, never a counterparty's, whatever its key
    DSetSchets->setMasterKeyMap([](const QVariant &kod) { return kod.isValid() && kod.toInt() == 0 ? QVariant() : kod; });
    DSetOsnovanie = make(QStringLiteral("DSetOsnovanie"), QStringLiteral("OSNOVANIE"),
                         BasesSql,
                         QStringLiteral("OSNOVANIE_KOD_GEN"));
    DSetOsnovanie->setMaster(DSetClients);
    DSetKNP = make(QStringLiteral("DSetKNP"), QStringLiteral("KNP"), QStringLiteral("Select * from KNP order by KNP"),
                   QStringLiteral("KNP_KOD_GEN"));
    DSetNomenkl = make(QStringLiteral("DSetNomenkl"), QStringLiteral("NOMENKLOTURA"),
                       QStringLiteral("Select * from NOMENKLOTURA order by NAME"), QStringLiteral("NOMENKLOTURA_KOD_GEN"));
    DSetJurn = make(QStringLiteral("DSetJurn"), QStringLiteral("JURN"),
                    QStringLiteral("Select * from JURN where KODNOM=:KOD order by DATA, KOD "), QStringLiteral("JURN_KOD_GEN"));
    DSetJurn->setMaster(DSetNomenkl);
    DSetRasx = make(QStringLiteral("DSetRasx"), QStringLiteral("RASX"), QStringLiteral("Select * from RASX order by DATA"),
                    QStringLiteral("RASX_KOD_GEN"));
    DSetDetRasx = make(QStringLiteral("DSetDetRasx"), QStringLiteral("DETRASX"),
                       QStringLiteral("Select * from DETRASX where KODRASX=:KOD order by NUM"), QStringLiteral("DETRASX_KOD_GEN"));
    DSetDetRasx->setMaster(DSetRasx);
    DSetNumDetRasx = makeReadOnly(QStringLiteral("DSetNumDetRasx"),
                                  QStringLiteral("Select * from DETRASX where KODRASX=:KOD order by NUM desc"),
                                  {QStringLiteral("KOD"), QStringLiteral("KODRASX"), QStringLiteral("NUM")});
    DSetNumDetRasx->setMaster(DSetRasx);
    // No generator is given: TABLNASTR rows get their KOD explicitly, as createDatabase does with
    // its counter.
    DSetTbNst = make(QStringLiteral("DSetTbNst"), QStringLiteral("TABLNASTR"),
                     QStringLiteral("Select * from TABLNASTR where TIP=1 order by A"));
    DSetAktSverki = make(QStringLiteral("DSetAktSverki"), QStringLiteral("AKTSVERKI"), QStringLiteral("Select * from AKTSVERKI"));
    DSetStart = makeReadOnly(QStringLiteral("DSetStart"), QStringLiteral("Select * from DOCS"),
                             {QStringLiteral("KBE"), QStringLiteral("BINIIN"), QStringLiteral("IIK"), QStringLiteral("BIK"),
                              QStringLiteral("KNP")});
    // These five columns are read with a length of 512.
    for (const char *f : {"KBE", "BINIIN", "IIK", "BIK", "KNP"})
        DSetStart->setFieldLength(QString::fromLatin1(f), 512);

    // The new-record handlers and posted connections are in place before computations::install
    // adds its rules to the same datasets.
    setupRecordDefaults();
    computations::install(*this);
}

DataModule::~DataModule()
{
    // A destructor must not throw, so a failing disconnect is ignored and the datasets are still
    // deleted.
    try {
        disconnectDatabase();
    } catch (...) {
    }
    for (Dataset *d : m_all)
        delete d;
    m_all.clear();
    if (s_instance == this)
        s_instance = nullptr;
}

// Datasets made here and in makeReadOnly are owned through m_all and deleted by the destructor.
Dataset *DataModule::make(const QString &name, const QString &table, const QString &sql, const QString &generator)
{
    auto *d = new Dataset(name, m_tr);
    d->setTable(schema::table(table));
    d->setSql(sql);
    d->setGenerator(generator);
    m_all.push_back(d);
    return d;
}

Dataset *DataModule::makeReadOnly(const QString &name, const QString &sql, const QStringList &fields)
{
    auto *d = new Dataset(name, m_tr);
    d->setFieldNames(fields);
    d->setSql(sql);
    m_all.push_back(d);
    return d;
}

void DataModule::setupRecordDefaults()
{
    DSetDocs->setDeclaredDefault(QStringLiteral("TIPDOG"), 0);
    DSetDocs->setDeclaredDefault(QStringLiteral("TIPSCHPRNT"), 0);
    DSetDocs->setDeclaredDefault(QStringLiteral("TIPOPL"), 0);
    DSetDetail->setDeclaredDefault(QStringLiteral("POMESH"), QStringLiteral(" "));
    DSetDetRasx->setDeclaredDefault(QStringLiteral("OPRIXOD"), 0);

    DSetDocs->setNewRecordHandler([this](Dataset &d) {
        d.setValue(QStringLiteral("KODARCHIV"), 0);
        d.setValue(QStringLiteral("TIPDOG"), 0);
        // The city of a contract is the first word of the firm's address, with its blank.
        const QString adres = DSetRekvizity->str(QStringLiteral("ADRES"));
        // For an address "Almaty street 5", CITY becomes "Almaty " with the blank. An address with
        // no blank gives an empty CITY.
        const int blank = adres.indexOf(QLatin1Char(' '));
        d.setValue(QStringLiteral("CITY"), blank >= 0 ? adres.left(blank + 1) : QString());
        d.setValue(QStringLiteral("SPEC"), QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ"));
        d.setValue(QStringLiteral("ITOG"), QStringLiteral("НАСТОЯЩЕЕ ПРЕДЛОЖЕНИЕ ДЕЙСТВИТЕЛЬНО В ТЕЧЕНИЕ 7 ДНЕЙ"));
    });
    DSetDetail->setNewRecordHandler([this](Dataset &d) {
        // The line belongs to the current deal and takes the current CurTip. USLUGA is 1 only when
        // CurUsluga is exactly 1, and 0 for any other value.
        d.setValue(QStringLiteral("KODDOCS"), DSetDocs->value(QStringLiteral("KOD")));
        d.setValue(QStringLiteral("TIP"), CurTip);
        d.setValue(QStringLiteral("USLUGA"), CurUsluga == 1 ? 1 : 0);
        // a line typed by hand takes the firm's rate on the deal's date; one from the goods its item's
        d.setValue(QStringLiteral("STNDS"), lineRateFor(QVariant()));
    });
    DSetClients->setNewRecordHandler([this](Dataset &d) { d.setValue(QStringLiteral("TIP"), ClientsTab); });
    DSetSchets->setNewRecordHandler([this](Dataset &d) {
        d.setValue(QStringLiteral("KODORG"), DSetClients->value(QStringLiteral("KOD")));
    });
    DSetSchetORG->setNewRecordHandler([](Dataset &d) { d.setValue(QStringLiteral("KODORG"), 0); });
    DSetOsnovanie->setNewRecordHandler([this](Dataset &d) {
        d.setValue(QStringLiteral("KODORG"), DSetClients->value(QStringLiteral("KOD")));
    });
    DSetNomenkl->setNewRecordHandler([this](Dataset &d) { d.setValue(QStringLiteral("TIP"), NomenklTab); });
    // Every dataset except DSetTbNst marks the data as changed on each post.
    for (Dataset *d : m_all)
        if (d != DSetTbNst) // the register's column settings are no data of the firm
            connect(d, &Dataset::posted, this, [this] { m_changed = true; });
    // counterparties with their accounts, payment codes, bases and goods: durable once stored
    for (Dataset *d : {DSetClients, DSetSchets, DSetOsnovanie, DSetKNP, DSetNomenkl})
        connect(d, &Dataset::posted, this, &DataModule::makeDurable);
    DSetJurn->setNewRecordHandler([this](Dataset &d) {
        d.setValue(QStringLiteral("KODNOM"), DSetNomenkl->value(QStringLiteral("KOD")));
    });
    DSetDetRasx->setNewRecordHandler([this](Dataset &d) {
        d.setValue(QStringLiteral("KODRASX"), DSetRasx->value(QStringLiteral("KOD")));
    });
}

// The date used is DealDate when valid, else the current deal's DATASCH. With neither, an invalid
// date is passed to vat::lineRate.
double DataModule::lineRateFor(const QVariant &itemRate) const
{
    // a firm that pays no VAT charges none, whatever rate an item has
    if (!vatPayer())
        return vat::Exempt;
    QDate date = DealDate;
    if (!date.isValid() && DSetDocs->isOpen() && !DSetDocs->isEmpty())
        date = DSetDocs->date(QStringLiteral("DATASCH"));
    return vat::lineRate(itemRate, DSetRekvizity->num(QStringLiteral("STNDS")), DSetRekvizity->integer(QStringLiteral("VARRASCHET")),
                         date);
}

// Treats the firm as a VAT payer unless the requisites are open, have a row and an NDSPAYER
// column, and that value is a non-null 0.
bool DataModule::vatPayer() const
{
    Dataset *rek = DSetRekvizity;
    if (!rek->isOpen() || rek->isEmpty() || rek->fieldIndex(QStringLiteral("NDSPAYER")) < 0)
        return true;
    const QVariant v = rek->value(QStringLiteral("NDSPAYER"));
    return v.isNull() || !v.isValid() || v.toInt() != 0;
}

std::vector<Dataset *> DataModule::datasets() const
{
    return m_all;
}

// Matches names case-insensitively and returns the first match, or nullptr when none matches.
Dataset *DataModule::dataset(const QString &name) const
{
    for (Dataset *d : m_all)
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

// For a working folder "C:/Firm" on Windows this gives "C:\Firm\KVORA1.5.GDB".
QString DataModule::databasePathFor(const QString &workingDir)
{
    return QDir::toNativeSeparators(workingDir) + QDir::separator() + DatabaseFileName;
}

// Any earlier database is detached first. An empty databasePath means the file in workingDir.
void DataModule::connectTo(const QString &workingDir, const QString &databasePath)
{
    disconnectDatabase();
    m_workingDir = workingDir;
    m_databasePath = databasePath.isEmpty() ? databasePathFor(workingDir) : databasePath;
    serverlogin::attach(m_conn, m_databasePath);
}

// The steps run in order: attach, clear temporary folders, start the transaction, upgrade, create
// missing objects, raise generators, then drop unconfirmed expenses.
void DataModule::start(const QString &workingDir, const QString &databasePath,
                       const std::function<void(const QString &)> &upgradeError)
{
    connectTo(workingDir, databasePath);
    // what killed runs left in the temporary folders (copies of other firms' files among them)
    scratch::clearAllDead();
    m_tr.startIfInactive();
    try {
        upgradeSchema(*this);
        schema::createMissing(m_tr);
        schema::raiseGenerators(m_tr);
        dropNeverConfirmedExpenses();
    } catch (const fb::Error &e) {
        // The rest of the upgrade waits for the next start; what ran stays committed.
        for (Dataset *d : m_all)
            d->close();
        // a server's layout is changed by its administrator alone: an ordinary user cannot
        // work with a database this version has not been set up for
        if (fb::onServer(m_databasePath)) {
            if (m_tr.active())
                m_tr.rollback();
            if (!serverlogin::administers(m_conn))
                throw fb::Error(QStringLiteral("БАЗА НА СЕРВЕРЕ ЕЩЕ НЕ ПОДГОТОВЛЕНА ДЛЯ ЭТОЙ ВЕРСИИ ПРОГРАММЫ: АДМИНИСТРАТОР "
                                               "СЕРВЕРА ВЫПОЛНЯЕТ «tallyvo-cli server init» (ПОСЛЕ КАЖДОГО ОБНОВЛЕНИЯ ПРОГРАММЫ).\n")
                                    + e.message(),
                                e.gdsCode(), e.sqlCode());
        }
        // Elsewhere, the failure only reaches the callback, and start continues to its commit.
        if (upgradeError)
            upgradeError(e.message());
    }
    // DSetDocs is left closed. After the rollback above the transaction is inactive, so the commit
    // below is skipped.
    DSetDocs->close();
    if (m_tr.active())
        m_tr.commit();
}

// Local files always get backups; a server database only when attached as an administrator.
bool DataModule::makesBackups()
{
    return !fb::onServer(m_databasePath) || (m_conn.attached() && serverlogin::administers(m_conn));
}

void DataModule::dropNeverConfirmedExpenses()
{
    // A new expense is stored empty when its window opens, so that its lines can refer to it,
    // and gets its date only at ОК: one without date, supplier, number and total was never
    // confirmed (the program ended with its window open). On a server another user may have
    // such a window open now, so only a file of this program's own is cleaned.
    if (fb::onServer(m_databasePath))
        return;
    // The same subquery selects the expenses for both deletes. Their lines go first, so no line is
    // left pointing at a removed expense.
    const QString never = QStringLiteral("select KOD from RASX where DATA is null and coalesce(NAMEORG, '') = '' and "
                                         "coalesce(NUMDOC, '') = '' and SUMMA is null");
    fb::executeSql(m_tr, QStringLiteral("delete from DETRASX where KODRASX in (%1)").arg(never));
    fb::executeSql(m_tr, QStringLiteral("delete from RASX where KOD in (%1)").arg(never));
}

// Does nothing when not attached. Otherwise every dataset is unprepared before the final commit
// and the detach.
void DataModule::disconnectDatabase()
{
    if (!m_conn.attached())
        return;
    for (Dataset *d : m_all)
        d->unprepare();
    if (m_tr.active())
        m_tr.commit();
    m_conn.detach();
}

void DataModule::commit()
{
    if (m_tr.active())
        m_tr.commit();
}

// Commits retaining, so the transaction stays open for the datasets. Nothing is committed while
// any DurableStep or WindowWork is open.
void DataModule::makeDurable()
{
    if (m_stepDepth == 0 && m_tr.active())
        m_tr.commitRetaining();
}

// Steps nest: only the outermost one, on leaving without an exception in flight, triggers
// makeDurable.
DataModule::DurableStep::DurableStep(DataModule &dm) : m_dm(dm)
{
    ++m_dm.m_stepDepth;
}

DataModule::DurableStep::~DurableStep()
{
    // a step broken off by an error is not made durable here
    if (--m_dm.m_stepDepth == 0 && std::uncaught_exceptions() == 0)
        m_dm.makeDurable();
}

DataModule::WindowWork::WindowWork(DataModule &dm, const QString &name) : m_dm(dm)
{
    // The running counter makes each savepoint name unique, e.g. "EDIT_3" for the third window
    // opened under the name EDIT.
    static int opened = 0;
    m_point = std::make_unique<fb::Savepoint>(dm.m_tr, QStringLiteral("%1_%2").arg(name).arg(++opened));
    // Raising the depth keeps posts made in the window from being committed until keep.
    ++m_dm.m_stepDepth;
}

DataModule::WindowWork::~WindowWork()
{
    try {
        drop();
    } catch (const fb::Error &) {
        // the transaction already ended: there is nothing left to take back
    }
}

// keep and drop each act at most once, since both clear m_open. Lowering the depth first lets
// makeDurable commit when no outer unit is open.
void DataModule::WindowWork::keep()
{
    if (!m_open)
        return;
    --m_dm.m_stepDepth;
    try {
        m_dm.makeDurable();
    } catch (...) {
        // the disk refused: the window stays, and its ОТМЕНА can still take the work back
        ++m_dm.m_stepDepth;
        throw;
    }
    m_open = false;
    m_point->release(); // inside an outer unit the work now belongs to the outer one
}

void DataModule::WindowWork::drop()
{
    if (!m_open)
        return;
    m_open = false;
    --m_dm.m_stepDepth;
    m_point->rollback();
    m_point->release();
}

// With an invalid kod, the row with the smallest KOD of the table is locked instead.
void DataModule::lockRow(const QString &table, const QVariant &kod, const QString &busy)
{
    m_tr.startIfInactive();
    fb::Statement lock(m_tr);
    lock.prepare(kod.isValid() ? QStringLiteral("select KOD from %1 where KOD = :K with lock").arg(table)
                               : QStringLiteral("select KOD from %1 where KOD = (select min(KOD) from %1) with lock").arg(table));
    if (kod.isValid())
        lock.setParameter(QStringLiteral("K"), kod);
    QElapsedTimer waited;
    waited.start();
    // Retries a lock conflict every 40 ms. After more than 5 s of waiting it throws with the busy
    // text and the original codes; any other error is rethrown at once.
    for (;;) {
        try {
            lock.execute();
            lock.fetch();
            lock.closeCursor();
            return;
        } catch (const fb::Error &e) {
            if (!e.isConflict())
                throw;
            // the other user holds it only while storing: a moment, as a rule
            if (waited.elapsed() > 5000)
                throw fb::Error(busy, e.gdsCode(), e.sqlCode());
            QThread::msleep(40);
        }
    }
}

// The current deal's key and the rows shown are taken before committing, so the deal can be found
// again and the list restored on a full disk.
void DataModule::commitAndRefresh()
{
    const QVariant kod = DSetDocs->isOpen() ? DSetDocs->value(QStringLiteral("KOD")) : QVariant();
    const Dataset::Shown shown = DSetDocs->shown();
    // Restores the shown rows and rethrows with the advice. Errors other than a full disk pass
    // through unchanged.
    auto diskFull = [&](const fb::Error &e, const QString &what) {
        // the register keeps the rows it showed, so that nothing seems lost
        DSetDocs->showAgain(shown);
        throw fb::Error(what + QLatin1Char(' ') + DiskFullAdvice + QStringLiteral(".\n") + e.message(), e.gdsCode(), e.sqlCode());
    };
    try {
        if (m_tr.active())
            m_tr.commit();
    } catch (const fb::Error &e) {
        if (!e.isDiskFull())
            throw;
        diskFull(e, QStringLiteral("ПОСЛЕДНИЕ ИЗМЕНЕНИЯ НЕ ЗАПИСАНЫ."));
    }
    try {
        // All datasets are closed, but only the ten listed are reopened. The others stay closed
        // until their windows open them.
        for (Dataset *d : m_all)
            d->close();
        m_tr.startIfInactive();
        for (Dataset *d : {DSetRekvizity, DSetSchetORG, DSetDocs, DSetNomenkl, DSetClients, DSetSchets, DSetKNP,
                           DSetOsnovanie, DSetTbNst, DSetJurn})
            d->open();
    } catch (const fb::Error &e) {
        if (!e.isDiskFull())
            throw;
        diskFull(e, QStringLiteral("ВСЕ ИЗМЕНЕНИЯ ЗАПИСАНЫ, НО СПИСОК НЕ УДАЛОСЬ ПРОЧИТАТЬ ЗАНОВО: ПОСЛЕ ТОГО КАК ОСВОБОДИТЕ "
                                   "МЕСТО, НАЖМИТЕ «СБРОС»."));
    }
    // When the deal is gone, the register goes to its first row. With no remembered key, it stays
    // where opening left it.
    if (kod.isValid() && !DSetDocs->locate(QStringLiteral("KOD"), kod))
        DSetDocs->first();
    // the lines are read once, for the deal that ends up current
    DSetDetail->open();
    const bool any = !DSetDocs->isEmpty();
    const QString caption = DSetRekvizity->str(QStringLiteral("NAMEORG")) + QLatin1Char(' ') + ProgramTitle;
    // The view is updated only when one is attached. Record actions are enabled only when the
    // register has at least one deal.
    if (m_view) {
        m_view->setRecordActionsEnabled(any);
        m_view->setRegisterCaption(caption);
    }
}

// Covers only deals that are not archived. When there are none, both dates come back invalid.
std::pair<QDate, QDate> DataModule::registerDateSpan()
{
    m_tr.startIfInactive();
    fb::Statement s(m_tr);
    s.prepare(QStringLiteral("select min(DATASCH), max(DATASCH) from DOCS where KODARCHIV=0"));
    s.execute();
    std::pair<QDate, QDate> span;
    if (s.fetch()) {
        span.first = s.value(0).toDateTime().date();
        span.second = s.value(1).toDateTime().date();
    }
    s.closeCursor();
    return span;
}
