/*
 * Holds what the register grid and its filter need: parallel field and title lists that become
 * grid columns, and SQL fragments that queryStatement concatenates into the register's select. The
 * reset path reopens DSetDocs on the fixed statement and derives the date pickers' range from the
 * register's date span.
 */
#include "documents/Register.h"

#include "data/DataModule.h"
#include "data/SqlText.h"

namespace registerview {

// Fields and Titles are matched by index in columns, so both must keep the same length and order.
const QStringList Fields = {
    QStringLiteral("NUMSCH"),   QStringLiteral("NUMSCHF"),  QStringLiteral("NUMACT"),   QStringLiteral("NUMNAKL"),
    QStringLiteral("NUMPRIX"),  QStringLiteral("NUMDOV"),   QStringLiteral("NUMPLAT"),  QStringLiteral("NUMDOG"),
    QStringLiteral("NAMEORG"),  QStringLiteral("BINIIN"),   QStringLiteral("DIRECTOR"), QStringLiteral("TEL"),
    QStringLiteral("DATASCH"),  QStringLiteral("DATASCHF"), QStringLiteral("DATAACT"),  QStringLiteral("DATANAKL"),
    QStringLiteral("DATAPRIX"), QStringLiteral("DATADOV"),  QStringLiteral("DATAPLAT"), QStringLiteral("DATADOG"),
    QStringLiteral("STREALIZSUM"), QStringLiteral("ESFDATA")};

const QStringList Titles = {
    QStringLiteral("№СЧЕТА"),    QStringLiteral("№ СЧ-Ф"),    QStringLiteral("№ АКТА"),     QStringLiteral("№ НАКЛ"),
    QStringLiteral("№ ПРИХ"),    QStringLiteral("№ ДОВ"),     QStringLiteral("№ ПЛАТ"),     QStringLiteral("№ ДОГ"),
    QStringLiteral("НАИМЕНОВАНИЕ КОМПАНИИ"), QStringLiteral("ИИН(БИН)"), QStringLiteral("ПРЕДСТАВИТЕЛЬ"), QStringLiteral("КОНТАКТЫ"),
    QStringLiteral("ДАТА СЧЕТА"), QStringLiteral("ДАТА СЧ-Ф"), QStringLiteral("ДАТА АКТА"),  QStringLiteral("ДАТА НАКЛ"),
    QStringLiteral("ДАТА ПРИХ"), QStringLiteral("ДАТА ДОВ"),  QStringLiteral("ДАТА ПЛАТ"),  QStringLiteral("ДАТА ДОГ"),
    QStringLiteral("СУММА"),      QStringLiteral("ЭСФ")};

const QString ResetStatement = QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH");

std::vector<GridColumn> columns(const std::function<int(int)> &defaultWidth)
{
    std::vector<GridColumn> out;
    for (int i = 0; i < Fields.size(); ++i) {
        GridColumn c{Fields[i], Titles[i], defaultWidth(i)};
        // Every column starts hidden; the column settings decide which are shown.
        c.visible = false;
        // Only the sum is shown with 2 decimals.
        if (Fields[i] == QLatin1String("STREALIZSUM"))
            c.decimals = 2;
        out.push_back(c);
    }
    return out;
}

QString typeCondition(int type)
{
    switch (type) {
    // Each filtering case ends with " and" so that the date condition can follow it; type 2 and
    // any unknown type add no type filter.
    case 0: return QStringLiteral(" KODARCHIV=0 and");
    case 1: return QStringLiteral(" KODARCHIV=1 and");
    // current deals whose invoice-facture has not gone to the electronic invoices' system
    case 3: return QStringLiteral(" KODARCHIV=0 and NUMSCHF is not null and ESFDATA is null and");
    default: return QStringLiteral(" ");
    }
}

QString orgCondition(const QString &org, bool trailingBlank)
{
    // An empty text adds no condition, only a blank that keeps the statement's words apart.
    if (org.isEmpty())
        return QStringLiteral(" ");
    return QLatin1Char(' ') + sqltext::contains(QStringLiteral("nameorg"), org) + QStringLiteral(" and")
           + (trailingBlank ? QStringLiteral(" ") : QString());
}

QString dateCondition(const QDate &from, const QDate &to)
{
    const QString f = QStringLiteral("dd.MM.yyyy");
    // Both ends are inclusive and written as dd.MM.yyyy text in quotes.
    return QStringLiteral(" datasch between \"%1\" and \"%2\"").arg(from.toString(f), to.toString(f));
}

QString queryStatement(int type, const QString &org, const QDate &from, const QDate &to)
{
    // E.g. type 0 with no organisation gives "select * from DOCS where  KODARCHIV=0 and  datasch
    // between … order by NUMSCH"; it orders by invoice number, whereas the reset statement orders
    // by date.
    return QStringLiteral("select * from DOCS where ") + typeCondition(type) + orgCondition(org, true) + dateCondition(from, to)
           + QStringLiteral(" order by ") + QStringLiteral("NUMSCH");
}

std::pair<QDate, QDate> resetDates(const std::pair<QDate, QDate> &span, const QDate &today)
{
    // An invalid first date (empty register) becomes today.
    const QDate from = span.first.isValid() ? span.first : today;
    // A last date that is invalid, or today or earlier, becomes today, so the range always reaches
    // today.
    const QDate to = span.second.isValid() && span.second > today ? span.second : today;
    return {from, to};
}

std::pair<QDate, QDate> reopenForReset(DataModule &dm, const QDate &today)
{
    Dataset *docs = dm.DSetDocs;
    docs->close();
    docs->setSql(ResetStatement);
    docs->open();
    // The span is read after the reopen, so it describes the register just loaded.
    return resetDates(dm.registerDateSpan(), today);
}

} // namespace registerview
