/*
 * Builds and prints the reconciliation act with one counterparty. build checks the name, clears
 * AKTSVERKI, sums the deals before the period into the opening balance and writes one debit row
 * per deal of the period, plus a credit row for each deal with an invoice-facture, numbered 1, 2,
 * …; then it reopens DSetAktSverki on those rows. prepare reads the counterparty's details, puts
 * the act's sums into a row of values and prints two chained templates over these sources. build
 * has to run before prepare, and clear empties the table again afterwards.
 */
#include "stock/Reconciliation.h"

#include "data/DataModule.h"
#include "data/Failure.h"
#include "data/Schema.h"
#include "data/Format.h"
#include "data/fb/fb.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <QDateTime>

namespace reconciliation {

namespace {

QDateTime midnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

QString number(const QVariant &v)
{
    return fmt::display(v);
}

} // namespace

void clear(DataModule &dm)
{
    // The dataset is closed before its rows are deleted, so it holds none of them.
    dm.DSetAktSverki->close();
    fb::executeSql(dm.transaction(), QStringLiteral("delete from AKTSVERKI"));
}

Act build(DataModule &dm, const QString &counterparty, const QDate &from, const QDate &to)
{
    // an act with a name that is nobody's would print empty without a word
    bool known = counterparty.size() <= schema::table(QStringLiteral("DOCS")).column(QStringLiteral("NAMEORG"))->length;
    if (known) {
        fb::Statement s(dm.transaction());
        // The first count covers every client of this name, the second is at most 1 (first 1
        // deal), so any match in either table gives a sum above 0.
        s.prepare(QStringLiteral("select (select count(*) from CLIENTS where NAMEORG = :N) + "
                                 "(select count(*) from (select first 1 KOD from DOCS where NAMEORG = :N)) from RDB$DATABASE"));
        s.setParameter(QStringLiteral("N"), counterparty);
        s.execute();
        known = s.fetch() && s.value(0).toInt() > 0;
        s.closeCursor();
    }
    if (!known) {
        // Only the message is cut, to 80 characters plus an ellipsis.
        const QString shown = counterparty.size() > 80 ? counterparty.left(80) + QStringLiteral("…") : counterparty;
        throw Failure(QStringLiteral("КОНТРАГЕНТА «%1» НЕТ НИ В СПРАВОЧНИКЕ, НИ В СДЕЛКАХ. АКТ СВЕРКИ НЕ СОСТАВЛЕН: ВЫБЕРИТЕ "
                                     "КОНТРАГЕНТА ИЗ СПРАВОЧНИКА.")
                          .arg(shown));
    }
    Act act;
    // what an act left behind when the program was stopped is not part of this one
    clear(dm);

    // The opening balance: the deals with an invoice before the first day. A deal of the
    // first day belongs to the period's rows only.
    {
        fb::Statement s(dm.transaction());
        // The opening balance takes deals with an invoice dated before the first day, compared
        // with its midnight.
        s.prepare(QStringLiteral("select STREALIZSUM, NUMSCHF from DOCS where NAMEORG = :N and DATASCH < :D1 and NUMSCH<>0"));
        s.setParameter(QStringLiteral("N"), counterparty);
        s.setParameter(QStringLiteral("D1"), midnight(from));
        s.execute();
        double debit = 0, credit = 0;
        while (s.fetch()) {
            const double sum = s.value(0).toDouble();
            debit += sum;
            if (s.value(1).toInt() != 0)
                credit += sum;
        }
        // Every such deal is debit, and the ones with an invoice-facture are credit as well: deals
        // of 100 with a facture and 40 without give debit 140, credit 100 and an opening of −40.
        act.opening = credit - debit;
    }

    // The period's rows: a sale per deal, and its payment when it has an invoice-facture.
    fb::Statement deals(dm.transaction());
    deals.prepare(QStringLiteral("select NUMSCH, DATASCH, NUMACT, DATAACT, NUMNAKL, DATANAKL, NUMSCHF, DATASCHF, STREALIZSUM "
                                 "from DOCS where NAMEORG = :N and DATASCH between :D1 and :D2 "
                                 "and ((NUMSCH<>0)or(NUMACT<>0)or(NUMNAKL<>0)) order by DATASCH, KOD"));
    deals.setParameter(QStringLiteral("N"), counterparty);
    deals.setParameter(QStringLiteral("D1"), midnight(from));
    deals.setParameter(QStringLiteral("D2"), midnight(to));
    deals.execute();
    fb::Statement insert(dm.transaction());
    // One prepared insert is reused for every row; a null KRED or DEB leaves that side of the row
    // empty.
    insert.prepare(QStringLiteral("insert into AKTSVERKI (KOD, NAME, DEB, KRED) values (:K, :NAME, :DEB, :KRED)"));
    int n = 0;
    while (deals.fetch()) {
        const double sum = deals.value(8).toDouble();
        QString name = QStringLiteral("Продажа");
        // The label checks are overwritten in turn, so an invoice number wins over a waybill, and
        // a waybill over an act; a deal with none of them keeps the plain sale label.
        if (deals.value(2).toInt() != 0)
            name = QStringLiteral("Акт №") + number(deals.value(2)) + QStringLiteral(" от ") + fmt::date(deals.value(3));
        if (deals.value(4).toInt() != 0)
            name = QStringLiteral("Накл №") + number(deals.value(4)) + QStringLiteral(" от ") + fmt::date(deals.value(5));
        if (deals.value(0).toInt() != 0)
            name = QStringLiteral("Счет №") + number(deals.value(0)) + QStringLiteral(" от ") + fmt::date(deals.value(1));
        // K numbers the rows 1, 2, … in the order of the deals, which the list's order by KOD
        // later replays.
        insert.setParameter(QStringLiteral("K"), ++n);
        insert.setParameter(QStringLiteral("NAME"), name);
        insert.setParameter(QStringLiteral("DEB"), sum);
        insert.setParameter(QStringLiteral("KRED"), QVariant());
        insert.execute();
        act.debit += sum;
        if (deals.value(6).toInt() != 0) {
            insert.setParameter(QStringLiteral("K"), ++n);
            insert.setParameter(QStringLiteral("NAME"), QStringLiteral("Оплата от ") + fmt::date(deals.value(7))
                                                          + QStringLiteral(", Сч-Ф №") + number(deals.value(6)));
            insert.setParameter(QStringLiteral("DEB"), QVariant());
            insert.setParameter(QStringLiteral("KRED"), sum);
            insert.execute();
            act.credit += sum;
        }
    }
    act.rows = n;
    // With an opening of −40, debit 200 and credit 150, the closing balance is 150 − 200 − 40 =
    // −90.
    act.closing = act.credit - act.debit + act.opening;
    Dataset *rows = dm.DSetAktSverki;
    rows->close();
    rows->setSql(QStringLiteral("Select * from AKTSVERKI order by KOD"));
    rows->open();
    return act;
}

report::PreparedReport prepare(DataModule &dm, const QString &counterparty, const QDate &from, const QDate &to, const Act &act)
{
    // the counterparty of the act is the one of this very name, whatever row its list is on
    QVariantMap other{{QStringLiteral("NAMEORG"), counterparty}};
    {
        fb::Statement s(dm.transaction());
        // The first client of this name by KOD gives the BIN/IIN and director; without one the
        // source has only the name.
        s.prepare(QStringLiteral("select first 1 BINIIN, DIRECTOR from CLIENTS where NAMEORG = :N order by KOD"));
        s.setParameter(QStringLiteral("N"), counterparty);
        s.execute();
        if (s.fetch()) {
            other.insert(QStringLiteral("BINIIN"), s.value(0));
            other.insert(QStringLiteral("DIRECTOR"), s.value(1));
        }
        s.closeCursor();
    }
    report::RowsSource client({other});
    if (!dm.DSetRekvizity->isOpen())
        dm.DSetRekvizity->open();
    // The dates are printed as day.month.year, and the sums as plain numbers.
    const QString f = QStringLiteral("dd.MM.yyyy");
    report::RowsSource values({{{"dt1", from.toString(f)},
                                {"dt2", to.toString(f)},
                                {"kntrg", counterparty},
                                {"sld1", fmt::plainNumber(act.opening)},
                                {"debsum", fmt::plainNumber(act.debit)},
                                {"kredsum", fmt::plainNumber(act.credit)},
                                {"sld2", fmt::plainNumber(act.closing)}}});
    report::DatasetSource own(dm.DSetRekvizity), rows(dm.DSetAktSverki);
    report::ReportData data;
    data.add(QStringLiteral("DSetRekvizity"), &own);
    data.add(QStringLiteral("DSetClients"), &client);
    data.add(QStringLiteral("DSAktSverki"), &rows);
    data.add(QStringLiteral("Vars"), &values);
    data.workingDir = dm.workingDir();
    // Both templates read the same data; the closing part is prepared after the table part, and
    // its result is returned.
    const report::PreparedReport table = report::prepare(report::loadTemplate(QStringLiteral("repAktSverki")), data);
    return report::prepare(report::loadTemplate(QStringLiteral("repAktSverki_end")), data, &table);
}

} // namespace reconciliation
