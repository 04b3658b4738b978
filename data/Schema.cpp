#include "data/Schema.h"

#include "data/Steps.h"
#include "data/fb/fb.h"

#include <QSet>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace schema {

const QString DealSums = QStringLiteral("DOCSUMS");

namespace {

ColumnDef I(const char *n, bool required = false) { return {QString::fromLatin1(n), ColType::Integer, 0, required, {}}; }
ColumnDef S(const char *n, const char *def = nullptr) { return {QString::fromLatin1(n), ColType::SmallInt, 0, false, def ? QString::fromLatin1(def) : QString()}; }
// Money, quantities and rates: double precision, so that amounts of millions keep their tiyn.
ColumnDef F(const char *n) { return {QString::fromLatin1(n), ColType::Float, 0, false, {}}; }
ColumnDef D(const char *n) { return {QString::fromLatin1(n), ColType::Double, 0, false, {}}; }
ColumnDef DT(const char *n) { return {QString::fromLatin1(n), ColType::Date, 0, false, {}}; }
ColumnDef T(const char *n, int len, const char *def = nullptr) { return {QString::fromLatin1(n), ColType::Text, len, false, def ? QString::fromUtf8(def) : QString()}; }
ColumnDef C(const char *n, int len) { return {QString::fromLatin1(n), ColType::Char, len, false, {}}; }
ColumnDef KEY() { return I("KOD", true); }

std::vector<TableDef> makeTables()
{
    std::vector<TableDef> t;
    t.push_back({"REKVIZITY", "REKVIZITY_KOD_GEN", {
        KEY(), T("NAMEORG", 512), T("NAMEPODR", 512), T("NAMESKLAD", 512), T("RNN", 512),
        T("ADRES", 512), T("RUK", 512), T("GLBUX", 512), T("KBE", 512), T("BINIIN", 512),
        S("NUMSTART"), T("IIK", 512), T("BANK", 512), T("BIK", 512), F("STNDS"), S("VARRASCHET"),
        T("TEL", 512), T("VLICE", 512), T("PODPECH", 128), T("NAOSN", 128), T("IMGPREDL", 512),
        T("SAIT", 64), T("EMAIL", 64), T("ADRES2", 128),
        // the first day of the change of the VAT rate the firm was last asked about
        DT("NDSVOPROS"),
        // 0: the firm pays no VAT, and no line of its documents carries any (empty: it pays)
        S("NDSPAYER")}});
    t.push_back({"CLIENTS", "CLIENTS_KOD_GEN", {
        KEY(), S("TIP"), T("NAMEORG", 512), T("KBE", 512), T("RNN", 512), T("BINIIN", 512),
        T("ADRES", 512), T("IIK", 512), T("BANK", 512), T("BIK", 512), T("TEL", 512),
        T("DIRECTOR", 512), T("VLICE", 128), T("NAOSN", 128), S("TIPLICA"), T("ADRES2", 128),
        T("EMAIL", 64), T("WEB", 64), T("ROOT", 128), T("NOTE", 256),
        // the accounts department's addresses, several separated by «;» or «,»
        T("EMAIL2", 256)}});
    t.push_back({"RASSCHET", "RASSCHET_KOD_GEN", {
        KEY(), I("KODORG", true), T("IIK", 2048), T("BANK", 2048), T("BIK", 2048)}});
    t.push_back({"KNP", "KNP_KOD_GEN", {KEY(), T("KNP", 2048), T("NAME", 2048)}});
    t.push_back({"OSNOVANIE", "OSNOVANIE_KOD_GEN", {KEY(), I("KODORG", true), T("OSNOVANIE", 2048)}});
    t.push_back({"NOMENKLOTURA", "NOMENKLOTURA_KOD_GEN", {
        KEY(), S("TIP"), T("NAME", 1024), T("EDIZM", 512), F("CENA"), F("OSTATOK"), T("ROOT", 256),
        T("NOTE", 256),
        // the item's own VAT rate; NULL: the firm's, -1: exempt
        F("STNDS"),
        // the unit's code in the classifier the electronic invoices take, and the item's origin
        // sign there (1-5 goods, 6 works and services; NULL: by the item's kind)
        T("EDKOD", 16), S("PRIZNAK")}});
    t.push_back({"DOCS", "DOCS_KOD_GEN", {
        KEY(), S("KODARCHIV"), T("NAMEORG", 512), C("KBE", 128), T("NAZNPLAT", 512), C("BINIIN", 128),
        T("ADRES", 512), C("IIK", 128), C("BIK", 128), T("BANK", 512), T("OSNOVANIE", 512),
        C("KNP", 128), DT("DATASCH"), DT("DATASCHF"), DT("DATAACT"), DT("DATANAKL"), DT("DATAPRIX"),
        DT("DATADOV"), DT("DATAPLAT"), I("NUMSCH"), I("NUMSCHF"), I("NUMACT"), I("NUMNAKL"),
        I("NUMPRIX"), I("NUMDOV"), I("NUMPLAT"), T("USLOVOPLATY", 512), T("PUNKTNAZN", 512),
        T("PODOVER", 512), T("SPOSOBOTPR", 512), T("NAKL", 512), F("STNDS"), F("STREALIZSUM"),
        F("SUMBEZNDS"), F("VTNDS"), T("SUMPROPIS", 2048), S("SUMTOV"), DT("DEISTVDO"), T("KOMU", 512),
        T("PASPVYD", 512), T("NOTE", 512), S("TIPDOG", "0"), T("DIRECTOR", 512), I("NUMDOG"),
        DT("DATADOG"), F("SUM1"), F("PREDSUM"), F("SUM2"), S("SROK"), T("TEXZD", 1024), S("SROK2"),
        S("SROK3"), C("DIRECTOR2", 512), T("CITY", 512), T("ADRES2", 512), T("GRUZOT", 256),
        T("GRUZOPOL", 1024), T("KBK", 128), T("TEL", 128), T("ITOG", 256), T("SPEC", 64),
        S("TIPSCHPRNT", "0"), T("NAOSN", 64), DT("DT1"), DT("DT2"), I("NUMPREDL"), DT("DATAPREDL"),
        S("TIPUL"), DT("DATERXDV"), S("NUMDVRX"), C("DVRSCHF", 256), I("NUMSCHPRED"), I("NUMSCHOKON"),
        DT("DATASCHPRED"), DT("DATASCHOKON"), I("TIPOPL"), DT("DATAOPL"), D("SUMOPL"),
        // the payment order's value date; the attorney keeps DATADOV
        DT("DATAVAL"),
        // the day the invoice-facture was last written to a file for the electronic invoices' system
        DT("ESFDATA")}});
    t.back().columns[75].defaultSql = QStringLiteral("0"); // TIPOPL
    t.push_back({"DETAILDOCS", "DETAILDOCS_KOD_GEN", {
        KEY(), I("KODDOCS", true), S("NUM"), T("NAME", 512), T("EDIZM", 512), F("KOLVO"), F("CENASHT"),
        F("CENASUMBEZNDS"), F("STNDS"), F("SUMNDS"), F("STREALIZ"), F("STAKCIZ"), F("SUMAKCIZ"), S("TIP"),
        T("VIDRABOT", 512), F("SROK"), F("STOIM"), T("ROOT", 256), T("POMESH", 128, "' '"), S("SPISAN"),
        S("USLUGA")}});
    t.push_back({"JURN", "JURN_KOD_GEN", {
        KEY(), I("KODNOM"), S("TIP"), DT("DATA"), T("POST_POKU", 512), T("POSTAV", 512), F("PRIXOD"),
        T("POKUP", 512), F("RASXOD"), F("OSTATOK"), F("CENA"), I("KODDOCS")}});
    t.push_back({"RASX", "RASX_KOD_GEN", {
        KEY(), DT("DATA"), T("NAMEORG", 128), F("SUMMA"), T("NUMDOC", 64), T("OSNOVANIE", 128)}});
    t.push_back({"DETRASX", "DETRASX_KOD_GEN", {
        KEY(), I("KODRASX", true), S("NUM"), T("NAME", 128), T("EDIZM", 64), F("KOLVO"), F("CENA"),
        F("SUMMA"), S("OPRIXOD", "0")}});
    // Payments received for deals, as read from bank statements; FINGERPRINT tells a bank
    // row seen before, so that no statement counts a payment twice.
    t.push_back({"PAYMENTS", "PAYMENTS_KOD_GEN", {
        KEY(), I("KODDOCS", true), DT("DATA"), T("NUMDOC", 64), D("SUMMA"), T("PAYER", 512), T("BINIIN", 32),
        T("NAZN", 1024), T("KNP", 16), T("IIK", 64), T("FINGERPRINT", 64)}});
    // The deals' figures a year's overview sums: a narrow copy of DOCS kept by the database
    // itself (see dealSumsTrigger), since reading the deals' wide records for a year takes long.
    t.push_back({"DOCSUMS", "", {
        KEY(), S("KODARCHIV"), T("NAMEORG", 512), DT("DATASCH"), DT("DATASCHF"), I("NUMSCHF"), F("STREALIZSUM"),
        I("TIPOPL"), D("SUMOPL")}});
    t.push_back({"TABLNASTR", "", {KEY(), S("TIP"), I("A"), I("B")}});
    t.push_back({"AKTSVERKI", "", {KEY(), T("NAME", 256), F("DEB"), F("KRED")}});
    return t;
}

QStringList registerSortColumns()
{
    return {QStringLiteral("DATASCH"),   QStringLiteral("NUMSCH"),     QStringLiteral("NUMSCHF"),    QStringLiteral("NUMACT"),
            QStringLiteral("NUMNAKL"),   QStringLiteral("NUMPRIX"),    QStringLiteral("NUMDOV"),     QStringLiteral("NUMPLAT"),
            QStringLiteral("NUMDOG"),    QStringLiteral("NUMPREDL"),   QStringLiteral("NUMSCHPRED"), QStringLiteral("NUMSCHOKON"),
            QStringLiteral("DATASCHF"),  QStringLiteral("DATAACT"),    QStringLiteral("DATANAKL"),   QStringLiteral("DATAPRIX"),
            QStringLiteral("DATADOV"),   QStringLiteral("DATAPLAT"),   QStringLiteral("DATADOG"),    QStringLiteral("DATAPREDL"),
            QStringLiteral("STREALIZSUM"), QStringLiteral("NAMEORG")};
}

std::vector<IndexDef> makeIndexes()
{
    std::vector<IndexDef> ix;
    auto add = [&](const QString &name, const QString &table, const QString &cols, bool desc = false) {
        ix.push_back({name, table, cols, desc, false});
    };
    // The register: every column a title click sorts by, both ways, with the deal's key after
    // it, as a title click orders the deals of one value (many deals share a sum or a date);
    // the same indexes serve the filter.
    for (const QString &col : registerSortColumns()) {
        add(QStringLiteral("DOCS_") + col + QStringLiteral("_K"), QStringLiteral("DOCS"), col + QStringLiteral(", KOD"));
        add(QStringLiteral("DOCS_") + col + QStringLiteral("_K_DESC"), QStringLiteral("DOCS"), col + QStringLiteral(", KOD"), true);
    }
    add(QStringLiteral("DOCS_KODARCHIV"), QStringLiteral("DOCS"), QStringLiteral("KODARCHIV"));
    add(QStringLiteral("DOCS_KODARCHIV_DESC"), QStringLiteral("DOCS"), QStringLiteral("KODARCHIV"), true);
    // Every link column, and the keys rows are located by.
    add(QStringLiteral("DETAILDOCS_KODDOCS"), QStringLiteral("DETAILDOCS"), QStringLiteral("KODDOCS"));
    add(QStringLiteral("RASSCHET_KODORG"), QStringLiteral("RASSCHET"), QStringLiteral("KODORG"));
    add(QStringLiteral("OSNOVANIE_KODORG"), QStringLiteral("OSNOVANIE"), QStringLiteral("KODORG"));
    add(QStringLiteral("JURN_KODNOM"), QStringLiteral("JURN"), QStringLiteral("KODNOM"));
    add(QStringLiteral("DETRASX_KODRASX"), QStringLiteral("DETRASX"), QStringLiteral("KODRASX"));
    add(QStringLiteral("PAYMENTS_KODDOCS"), QStringLiteral("PAYMENTS"), QStringLiteral("KODDOCS"));
    // a bank row is stored once, whoever applies the statement, and however often
    ix.push_back({QStringLiteral("PAYMENTS_FINGERPRINT"), QStringLiteral("PAYMENTS"), QStringLiteral("FINGERPRINT"), false, true});
    // a bank statement's payments are matched to deals by the payer's number
    add(QStringLiteral("DOCS_BINIIN"), QStringLiteral("DOCS"), QStringLiteral("BINIIN"));
    for (const char *t : {"DOCS", "DETAILDOCS", "CLIENTS", "RASSCHET", "KNP", "OSNOVANIE", "NOMENKLOTURA", "JURN",
                          "RASX", "DETRASX", "PAYMENTS"})
        add(QString::fromLatin1(t) + QStringLiteral("_KOD"), QString::fromLatin1(t), QStringLiteral("KOD"));
    // Names and dates that lists are ordered by.
    add(QStringLiteral("CLIENTS_NAMEORG"), QStringLiteral("CLIENTS"), QStringLiteral("NAMEORG"));
    add(QStringLiteral("CLIENTS_TIP"), QStringLiteral("CLIENTS"), QStringLiteral("TIP"));
    add(QStringLiteral("RASX_DATA"), QStringLiteral("RASX"), QStringLiteral("DATA"));
    add(QStringLiteral("JURN_DATA"), QStringLiteral("JURN"), QStringLiteral("DATA"));
    // The overview: a row a deal; months by date; customers by name, debtors among the current deals.
    ix.push_back({QStringLiteral("DOCSUMS_KOD"), DealSums, QStringLiteral("KOD"), false, true});
    add(QStringLiteral("DOCSUMS_DATASCH"), DealSums, QStringLiteral("DATASCH"));
    add(QStringLiteral("DOCSUMS_DATASCHF"), DealSums, QStringLiteral("DATASCHF"));
    add(QStringLiteral("DOCSUMS_NAMEORG"), DealSums, QStringLiteral("NAMEORG"));
    add(QStringLiteral("DOCSUMS_KODARCHIV_NAMEORG"), DealSums, QStringLiteral("KODARCHIV, NAMEORG"));
    return ix;
}

} // namespace

const ColumnDef *TableDef::column(const QString &n) const
{
    for (const auto &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const auto &c : columns)
        out << c.name;
    return out;
}

const std::vector<TableDef> &tables()
{
    static const std::vector<TableDef> t = makeTables();
    return t;
}

const TableDef &table(const QString &name)
{
    for (const auto &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw std::out_of_range(("unknown table " + name).toStdString());
}

const std::vector<IndexDef> &indexes()
{
    static const std::vector<IndexDef> ix = makeIndexes();
    return ix;
}

QString sqlType(const ColumnDef &c)
{
    switch (c.type) {
    case ColType::Integer: return QStringLiteral("INTEGER");
    case ColType::SmallInt: return QStringLiteral("SMALLINT");
    case ColType::Float:
    case ColType::Double: return QStringLiteral("DOUBLE PRECISION");
    case ColType::Date: return QStringLiteral("DATE");
    case ColType::Text: return QStringLiteral("VARCHAR(%1)").arg(c.length);
    case ColType::Char: return QStringLiteral("CHAR(%1)").arg(c.length);
    }
    return {};
}

namespace {

QString indexStatement(const IndexDef &ix)
{
    return QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.descending ? QStringLiteral("DESCENDING ") : QString(),
             ix.name, ix.table, ix.columns);
}

} // namespace

QStringList createStatements()
{
    QStringList out;
    for (const auto &t : tables()) {
        QStringList cols;
        for (const auto &c : t.columns) {
            QString line = c.name + QLatin1Char(' ') + sqlType(c);
            if (!c.defaultSql.isEmpty())
                line += QStringLiteral(" DEFAULT ") + c.defaultSql;
            if (c.required)
                line += QStringLiteral(" NOT NULL");
            cols << line;
        }
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
        if (!t.generator.isEmpty())
            out << QStringLiteral("CREATE GENERATOR %1").arg(t.generator);
    }
    for (const auto &ix : indexes())
        out << indexStatement(ix);
    out << dealSumsTrigger();
    return out;
}

namespace {

const QString DealSumsTriggerName = QStringLiteral("DOCS_DOCSUMS");

} // namespace

QString dealSumsTrigger()
{
    // Every change of a deal reaches its row of DOCSUMS in the same transaction, whoever
    // makes it (a window, an import, a bank statement, another program on the same file);
    // a change of none of the copied columns writes nothing.
    const QStringList cols = table(DealSums).columnNames();
    QStringList values, sets, changed;
    for (const QString &c : cols) {
        values << QStringLiteral("NEW.") + c;
        sets << QStringLiteral("%1 = NEW.%1").arg(c);
        changed << QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(c);
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(DealSums, cols.join(QStringLiteral(", ")),
                                                                                   values.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TRIGGER %1 FOR DOCS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS BEGIN "
                          "IF (DELETING) THEN DELETE FROM %2 WHERE KOD = OLD.KOD; "
                          "ELSE IF (INSERTING) THEN %3 "
                          "ELSE IF (%4) THEN BEGIN "
                          "UPDATE %2 SET %5 WHERE KOD = OLD.KOD; "
                          "IF (ROW_COUNT = 0) THEN %3 "
                          "END END")
        .arg(DealSumsTriggerName, DealSums, insert, changed.join(QStringLiteral(" OR ")), sets.join(QStringLiteral(", ")));
}

bool dealSumsKept(fb::Transaction &tr)
{
    tr.startIfInactive();
    fb::Statement s(tr);
    s.prepare(QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0"));
    s.setParameter(QStringLiteral("N"), DealSumsTriggerName);
    s.execute();
    return s.fetch();
}

namespace {

// The copy made again from every deal, within the caller's transaction.
void fillDealSums(fb::Transaction &tr)
{
    const QString list = table(DealSums).columnNames().join(QStringLiteral(", "));
    fb::executeSql(tr, QStringLiteral("DELETE FROM %1").arg(DealSums));
    fb::executeSql(tr, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM DOCS").arg(DealSums, list));
}

} // namespace

bool dealSumsAgree(fb::Transaction &tr)
{
    // cheap and telling: how many, the greatest key, and the sums the overview adds up
    const QString figures = QStringLiteral("select count(*), coalesce(max(KOD), 0), coalesce(sum(STREALIZSUM), 0), "
                                           "coalesce(sum(SUMOPL), 0), coalesce(sum(TIPOPL), 0), coalesce(sum(KODARCHIV), 0) from %1");
    auto read = [&](const QString &table) {
        std::vector<double> v;
        fb::Statement s(tr);
        s.prepare(figures.arg(table));
        s.execute();
        if (s.fetch())
            for (int i = 0; i < 6; ++i)
                v.push_back(s.value(i).toDouble());
        return v;
    };
    tr.startIfInactive();
    const std::vector<double> deals = read(QStringLiteral("DOCS")), copy = read(DealSums);
    if (deals.size() != copy.size())
        return false;
    for (std::size_t i = 0; i < deals.size(); ++i)
        if (std::fabs(deals[i] - copy[i]) > 0.005) // sums of the same amounts added in another order
            return false;
    return true;
}

bool keepDealSums(fb::Transaction &tr)
{
    // A file that keeps the copy has it checked: a start killed between the trigger and the
    // copy's filling, or a copy changed by hand, is seen here and the copy made again.
    const bool kept = dealSumsKept(tr);
    if (kept) {
        try {
            if (dealSumsAgree(tr))
                return false;
        } catch (const fb::Error &) {
            // a copy that cannot even be read is made again below
        }
    } else {
        // DOCS of an older file may still lack a column the copy takes: then it waits for the upgrade
        QSet<QString> have;
        {
            fb::Statement s(tr);
            s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                     "where RDB$RELATION_NAME in ('DOCS', 'DOCSUMS')"));
            s.execute();
            while (s.fetch())
                have.insert(s.value(0).toString());
        }
        for (const QString &c : table(DealSums).columnNames())
            if (!have.contains(QStringLiteral("DOCS.") + c) || !have.contains(DealSums + QLatin1Char('.') + c))
                return false;
    }

    // The trigger first, so that no change made meanwhile is missed; then the copy made
    // again from every deal, in one step. The copy only saves time: when it cannot be made (a
    // file whose deals share a key, a server that refuses the trigger while others work) the
    // trigger goes again, the overview reads the deals themselves, and the next start tries anew.
    bool triggerMade = kept;
    try {
        if (!kept) {
            fb::Statement s(tr);
            s.prepare(QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N"));
            s.setParameter(QStringLiteral("N"), DealSumsTriggerName);
            s.execute();
            if (s.fetch()) { // there, but made inactive by hand
                s.closeCursor();
                fb::executeSql(tr, QStringLiteral("DROP TRIGGER %1").arg(DealSumsTriggerName));
                tr.commit();
                tr.start();
            }
        }
        tellStep(QStringLiteral("КОПИЯ ПОКАЗАТЕЛЕЙ СДЕЛОК ДЛЯ СВОДКИ…"));
        if (!kept) {
            fb::executeSql(tr, dealSumsTrigger());
            tr.commit();
            triggerMade = true;
            tr.start();
        }
        fillDealSums(tr);
        tr.commit();
        tr.start();
        return true;
    } catch (const fb::Error &) {
        if (tr.active())
            tr.rollback();
    }
    tr.start();
    if (triggerMade) {
        try {
            fb::executeSql(tr, QStringLiteral("DROP TRIGGER %1").arg(DealSumsTriggerName));
            tr.commit();
        } catch (const fb::Error &) {
            tr.rollback();
        }
        tr.start();
    }
    return false;
}

int createMissingTables(fb::Transaction &tr)
{
    QSet<QString> have;
    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        s.execute();
        while (s.fetch())
            have.insert(s.value(0).toString());
    }
    int made = 0;
    const QStringList all = createStatements();
    for (const auto &t : tables()) {
        if (have.contains(t.name))
            continue;
        tellStep(QStringLiteral("ТАБЛИЦА %1…").arg(t.name));
        // the table's own statements: CREATE TABLE and its generator
        for (const QString &sql : all) {
            if (sql.startsWith(QStringLiteral("CREATE TABLE %1 (").arg(t.name))
                || (!t.generator.isEmpty() && sql == QStringLiteral("CREATE GENERATOR %1").arg(t.generator)))
                fb::executeSql(tr, sql);
        }
        tr.commit();
        ++made;
    }
    return made;
}

int createMissingColumns(fb::Transaction &tr, const QStringList &leave)
{
    QSet<QString> tablesHad, columns;
    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME), trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS"));
        s.execute();
        while (s.fetch()) {
            tablesHad.insert(s.value(0).toString());
            columns.insert(s.value(0).toString() + QLatin1Char('.') + s.value(1).toString());
        }
    }
    // a column added in a later version goes to the end of its table; the rows keep their values
    int made = 0;
    for (const TableDef &t : tables()) {
        if (!tablesHad.contains(t.name) || leave.contains(t.name))
            continue;
        for (const ColumnDef &c : t.columns) {
            const QString name = t.name + QLatin1Char('.') + c.name;
            if (columns.contains(name) || leave.contains(name))
                continue;
            tellStep(QStringLiteral("КОЛОНКА %1…").arg(name));
            fb::executeSql(tr, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.name, c.name, sqlType(c)));
            tr.commit();
            tr.startIfInactive();
            ++made;
        }
    }
    return made;
}

namespace {

// The copy of the deals' figures is made whole or made again: a start killed while one of
// its indexes was being built leaves the index half-made on disk, and the engine then fails
// (the process ends) on every later attempt to build it. Being a copy, the table goes with
// its trigger and is made again, with its indexes, by this start.
void dropUnfinishedDealSums(fb::Transaction &tr)
{
    QStringList missing;
    bool exists = false;
    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :T"));
        s.setParameter(QStringLiteral("T"), DealSums);
        s.execute();
        exists = s.fetch();
        s.closeCursor();
        if (!exists)
            return;
        s.prepare(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = :N"));
        for (const IndexDef &ix : indexes()) {
            if (ix.table != DealSums)
                continue;
            s.setParameter(QStringLiteral("N"), ix.name);
            s.execute();
            if (!s.fetch())
                missing << ix.name;
            s.closeCursor();
        }
    }
    if (missing.isEmpty())
        return;
    try {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N"));
        s.setParameter(QStringLiteral("N"), DealSumsTriggerName);
        s.execute();
        const bool trigger = s.fetch();
        s.closeCursor();
        if (trigger)
            fb::executeSql(tr, QStringLiteral("DROP TRIGGER %1").arg(DealSumsTriggerName));
        fb::executeSql(tr, QStringLiteral("DROP TABLE %1").arg(DealSums));
        tr.commit();
    } catch (const fb::Error &) {
        // in use by another user of a server: its indexes are built as before
        if (tr.active())
            tr.rollback();
    }
    tr.startIfInactive();
}

} // namespace

void createMissing(fb::Transaction &tr)
{
    tr.startIfInactive();
    dropUnfinishedDealSums(tr);
    createMissingTables(tr);
    tr.startIfInactive();
    createMissingColumns(tr);
    // the firm of a file made before the VAT payer mark pays VAT, as it always did
    fb::executeSql(tr, QStringLiteral("update REKVIZITY set NDSPAYER = 1 where NDSPAYER is null"));
    tr.startIfInactive();
    createMissingIndexes(tr);
    tr.startIfInactive();
    keepDealSums(tr);
    tr.startIfInactive();
}

int createMissingIndexes(fb::Transaction &tr)
{
    // Tables and columns the database really has: an older file may lack a column an
    // index would name, and then that index waits for the upgrade.
    QSet<QString> have, columns;
    {
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES"));
        s.execute();
        while (s.fetch())
            have.insert(s.value(0).toString());
        s.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS"));
        s.execute();
        while (s.fetch())
            columns.insert(s.value(0).toString());
    }
    // the register's former one-column indexes: their compound ones serve all they did. On a
    // server another user's program may still use one; it goes at a later start then.
    for (const QString &col : registerSortColumns())
        for (const QString &old : {QStringLiteral("DOCS_") + col, QStringLiteral("DOCS_") + col + QStringLiteral("_DESC")})
            if (have.contains(old)) {
                try {
                    fb::executeSql(tr, QStringLiteral("DROP INDEX ") + old);
                    tr.commit();
                } catch (const fb::Error &) {
                    if (tr.active())
                        tr.rollback();
                }
                tr.startIfInactive();
            }
    int made = 0;
    for (const auto &ix : indexes()) {
        bool ready = !have.contains(ix.name);
        for (const QString &c : ix.columns.split(QLatin1Char(',')))
            ready = ready && columns.contains(ix.table + QLatin1Char('.') + c.trimmed());
        if (!ready)
            continue;
        tellStep(QStringLiteral("ИНДЕКС %1…").arg(ix.name));
        fb::executeSql(tr, indexStatement(ix));
        tr.commit();
        ++made;
    }
    return made;
}

} // namespace schema

namespace schema {

int raiseGenerators(fb::Transaction &tr)
{
    int moved = 0;
    for (const TableDef &t : tables()) {
        if (t.generator.isEmpty())
            continue;
        fb::Statement s(tr);
        s.prepare(QStringLiteral("select coalesce(max(KOD), 0), gen_id(%1, 0) from %2").arg(t.generator, t.name));
        s.execute();
        qlonglong maxKod = 0, current = 0;
        if (s.fetch()) {
            maxKod = s.value(0).toLongLong();
            current = s.value(1).toLongLong();
        }
        s.closeCursor();
        if (maxKod > current) {
            fb::executeSql(tr, QStringLiteral("SET GENERATOR %1 TO %2").arg(t.generator).arg(maxKod));
            ++moved;
        }
    }
    return moved;
}

} // namespace schema
