/*
 * Keeps an item's stock card, the JURN rows of KODNOM in date and KOD order, in step with the
 * item's OSTATOK. Each change first locks the item's row and refreshes it. appendMovement moves
 * the item balance and appends a row holding that balance; recalc rewrites the running balances in
 * card order and copies the last one to the item. removeRow refuses to remove a receipt whose
 * quantity would drive some later balance below zero, which lowestFrom and removalRefusal work
 * out. reset, narrow and the private reopen reopen the card while keeping its current row.
 */
#include "stock/StockCard.h"

#include "data/DataModule.h"
#include "data/Failure.h"
#include "data/Schema.h"
#include "data/Format.h"
#include "data/fb/fb.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <cmath>

namespace stockcard {

const QString CardSql = QStringLiteral("Select * from JURN where KODNOM=:KOD order by DATA, KOD");

namespace {

QVariant itemKod(DataModule &dm)
{
    Dataset *item = dm.DSetNomenkl;
    // An invalid QVariant stands for "no current item", and every step that checks itemKod returns
    // early on it.
    return item->isOpen() && !item->isEmpty() ? item->value(QStringLiteral("KOD")) : QVariant();
}

// Reads the card again with its statement, the current row kept.
void reopen(DataModule &dm)
{
    Dataset *card = dm.DSetJurn;
    // The current row is found again by its KOD; the statement itself, narrowed or not, stays as
    // it is.
    const QVariant kod = card->isOpen() && !card->isEmpty() ? card->value(QStringLiteral("KOD")) : QVariant();
    card->close();
    card->open();
    if (kod.isValid() && !kod.isNull())
        card->locate(QStringLiteral("KOD"), kod);
}

} // namespace

void lockItem(DataModule &dm)
{
    const QVariant item = itemKod(dm);
    if (!item.isValid())
        return;
    dm.lockRow(QStringLiteral("NOMENKLOTURA"), item,
               QStringLiteral("ОСТАТОК ТОВАРА «%1» СЕЙЧАС МЕНЯЕТ ДРУГОЙ ПОЛЬЗОВАТЕЛЬ. ПОДОЖДИТЕ НЕСКОЛЬКО СЕКУНД И "
                              "ПОВТОРИТЕ.")
                   .arg(dm.DSetNomenkl->str(QStringLiteral("NAME"))));
    // The item row is read again after locking, so the OSTATOK used next is the stored one.
    dm.DSetNomenkl->refreshRecord();
}

double delta(int tip, double prixod, double rasxod)
{
    // Only TIP 1 is a receipt: delta(1, 5, 0) gives 5, while any other TIP subtracts, so delta(2,
    // 0, 3) gives −3.
    return tip == 1 ? prixod : -rasxod;
}

void recalc(DataModule &dm)
{
    const QVariant item = itemKod(dm);
    if (!item.isValid())
        return;
    DataModule::DurableStep step(dm);
    dm.DSetJurn->checkBrowseMode();
    // The lock comes before the rewrite, so no one else changes the item's balance in between.
    lockItem(dm);
    // The running balance is worked out where the rows are: one pass in card order that
    // writes only the rows whose balance changes. The item's key is a number of ours.
    fb::executeSql(dm.transaction(),
                   QStringLiteral("execute block as "
                                  "declare b double precision = 0; declare o double precision; declare k integer; "
                                  "declare t integer; declare p double precision; declare r double precision; "
                                  "begin "
                                  "for select KOD, TIP, coalesce(PRIXOD, 0), coalesce(RASXOD, 0), OSTATOK from JURN "
                                  "where KODNOM = %1 order by DATA, KOD into :k, :t, :p, :r, :o do begin "
                                  "b = round(b + iif(t = 1, p, -r), 6); "
                                  "if (o is null or abs(o - b) > 1e-9) then update JURN set OSTATOK = :b where KOD = :k; "
                                  "end end")
                       .arg(item.toLongLong()));
    fb::Statement last(dm.transaction());
    // The last row in card order holds the final balance that is copied to the item.
    last.prepare(QStringLiteral("select first 1 OSTATOK from JURN where KODNOM=:K order by DATA desc, KOD desc"));
    last.setParameter(QStringLiteral("K"), item);
    last.execute();
    if (last.fetch()) {
        const double balance = last.value(0).toDouble();
        Dataset *n = dm.DSetNomenkl;
        // A pending edit of the item is posted here too, even when the balance has not changed.
        if (n->isNull(QStringLiteral("OSTATOK")) || std::fabs(n->num(QStringLiteral("OSTATOK")) - balance) > 1e-9 || n->inEditMode()) {
            n->setValue(QStringLiteral("OSTATOK"), balance);
            n->post();
        }
    }
    last.closeCursor();
    // The card is reopened to show the rewritten balances.
    reopen(dm);
}

Span span(DataModule &dm)
{
    Span s;
    const QVariant item = itemKod(dm);
    if (!item.isValid())
        return s;
    fb::Statement st(dm.transaction());
    // On a card without rows min and max are null and both dates stay empty.
    st.prepare(QStringLiteral("select min(DATA), max(DATA) from JURN where KODNOM=:K"));
    st.setParameter(QStringLiteral("K"), item);
    st.execute();
    if (st.fetch()) {
        s.first = st.value(0).toDate();
        s.last = st.value(1).toDate();
    }
    return s;
}

void reset(DataModule &dm)
{
    Dataset *card = dm.DSetJurn;
    const QVariant kod = card->isOpen() && !card->isEmpty() ? card->value(QStringLiteral("KOD")) : QVariant();
    card->checkBrowseMode();
    card->close();
    // Puts back the full card statement after narrow.
    card->setSql(CardSql);
    card->open();
    if (kod.isValid() && !kod.isNull())
        card->locate(QStringLiteral("KOD"), kod);
}

void narrow(DataModule &dm, const QDate &from, const QDate &to, const QString &org)
{
    Dataset *card = dm.DSetJurn;
    const QVariant kod = card->isOpen() && !card->isEmpty() ? card->value(QStringLiteral("KOD")) : QVariant();
    card->checkBrowseMode();
    card->close();
    // the typed text is a parameter of the statement, never a part of it
    QString sql = QStringLiteral("Select * from JURN where KODNOM=:KOD and DATA>=:D1 and DATA<:D2");
    const QString text = org.trimmed();
    // no row holds more text than its column: a longer filter finds nothing (and is never
    // handed to the engine, which would refuse it)
    const bool tooLong = text.size() > schema::table(QStringLiteral("JURN")).column(QStringLiteral("POST_POKU"))->length;
    // A too long filter makes the statement return no rows, and the ORG parameter is then not set.
    if (tooLong)
        sql += QStringLiteral(" and 1=0");
    else if (!text.isEmpty())
        sql += QStringLiteral(" and upper(POST_POKU) containing upper(:ORG)");
    card->setSql(sql + QStringLiteral(" order by DATA, KOD"));
    card->setParam(QStringLiteral("D1"), QDateTime(from, QTime(0, 0)));
    // The upper bound is midnight of the day after to, with a strict <, so rows at any time on the
    // last day are included.
    card->setParam(QStringLiteral("D2"), QDateTime(to.addDays(1), QTime(0, 0)));
    if (!tooLong && !text.isEmpty())
        card->setParam(QStringLiteral("ORG"), text);
    card->open();
    if (kod.isValid() && !kod.isNull())
        card->locate(QStringLiteral("KOD"), kod);
}

bool anyRowBefore(DataModule &dm, const QDate &date, const QVariant &rowKod)
{
    const QVariant item = itemKod(dm);
    if (!item.isValid())
        return false;
    const bool known = rowKod.isValid() && !rowKod.isNull();
    fb::Statement st(dm.transaction());
    // With a row, "before" means earlier in card order (date, then KOD), the row itself excluded.
    // Without one, it means dated at or before midnight of date.
    st.prepare(known ? QStringLiteral("select count(*) from JURN where KODNOM=:K and KOD<>:R and (DATA<:D or (DATA=:D and KOD<:R))")
                     : QStringLiteral("select count(*) from JURN where KODNOM=:K and DATA<=:D"));
    st.setParameter(QStringLiteral("K"), item);
    st.setParameter(QStringLiteral("D"), QDateTime(date, QTime(0, 0)));
    if (known)
        st.setParameter(QStringLiteral("R"), rowKod);
    st.execute();
    const bool any = st.fetch() && st.value(0).toInt() > 0;
    st.closeCursor();
    return any;
}

Lowest lowestFrom(DataModule &dm, const QDate &date, const QVariant &rowKod)
{
    Lowest low;
    const QVariant item = itemKod(dm);
    if (!item.isValid())
        return low;
    fb::Transaction &tr = dm.transaction();
    // The statements below run on the module's transaction directly, so it is started here when
    // idle.
    tr.startIfInactive();
    const bool fromRow = rowKod.isValid() && !rowKod.isNull();
    // the rows from the point on, in card order; a new row's balance is the one before it
    fb::Statement after(tr);
    if (fromRow) {
        // From a row, that row and every later one are scanned, and the first of them seeds the
        // minimum.
        after.prepare(QStringLiteral("select j.OSTATOK, j.DATA from JURN j, JURN r where r.KOD = :R and j.KODNOM = :K and "
                                     "(j.DATA > r.DATA or (j.DATA = r.DATA and j.KOD >= r.KOD)) order by j.DATA, j.KOD"));
        after.setParameter(QStringLiteral("R"), rowKod);
    } else {
        fb::Statement before(tr);
        // From a day, the balance of the last row on or before that day seeds the minimum (0 on no
        // such row), and only rows of later days are scanned.
        before.prepare(QStringLiteral("select first 1 OSTATOK from JURN where KODNOM = :K and cast(DATA as date) <= :D "
                                      "order by DATA desc, KOD desc"));
        before.setParameter(QStringLiteral("K"), item);
        before.setParameter(QStringLiteral("D"), date);
        before.execute();
        if (before.fetch())
            low.balance = before.value(0).toDouble();
        before.closeCursor();
        after.prepare(QStringLiteral("select OSTATOK, DATA from JURN where KODNOM = :K and cast(DATA as date) > :D "
                                     "order by DATA, KOD"));
        after.setParameter(QStringLiteral("D"), date);
    }
    after.setParameter(QStringLiteral("K"), item);
    low.day = date;
    bool first = fromRow;
    after.execute();
    while (after.fetch()) {
        const double b = after.value(0).toDouble();
        // Balances 5, 2 and 7 from a row give balance 2 and the day of the second row; an equal
        // later balance keeps the earlier day.
        if (first || b < low.balance) {
            low.balance = b;
            low.day = after.value(1).toDate();
        }
        first = false;
    }
    return low;
}

QString negativeOn(const Lowest &lowest, double change)
{
    // The message shows the lowest day, the balance after the change there, and the balance it has
    // now.
    return QStringLiteral("НА %1 ОСТАТОК ТОВАРА БЫЛ БЫ %2 (СЕЙЧАС %3): ОСТАТОК НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ.")
        .arg(lowest.day.toString(QStringLiteral("dd.MM.yyyy")), fmt::plainNumber(lowest.balance + change),
             fmt::plainNumber(lowest.balance));
}

QString removalRefusal(DataModule &dm)
{
    Dataset *card = dm.DSetJurn;
    // Only a receipt is checked: removing an issue can only raise the later balances.
    if (!card->isOpen() || card->isEmpty() || card->integer(QStringLiteral("TIP")) != 1)
        return {};
    // a receipt lowers, when it goes, its own balance and every later one by its quantity
    const double q = card->num(QStringLiteral("PRIXOD"));
    const Lowest low = lowestFrom(dm, QDate(), card->value(QStringLiteral("KOD")));
    // A receipt of 10 whose lowest balance from it on is 4 would leave −6 and is refused; the 1e-9
    // lets a result of exactly zero through.
    if (q > 0 && low.balance - q < -1e-9)
        return QStringLiteral("ПРИХОД НЕ УДАЛЕН: ЕГО ТОВАР УЖЕ ОТПУЩЕН. ") + negativeOn(low, -q);
    return {};
}

void removeRow(DataModule &dm)
{
    Dataset *card = dm.DSetJurn;
    if (!card->isOpen() || card->isEmpty())
        return;
    DataModule::DurableStep step(dm);
    card->checkBrowseMode();
    lockItem(dm);
    // The check runs after the lock, so the balances it reads cannot change before the row is
    // removed.
    if (const QString refusal = removalRefusal(dm); !refusal.isEmpty())
        throw Failure(refusal);
    card->remove();
    const QVariant item = itemKod(dm);
    fb::Statement left(dm.transaction());
    left.prepare(QStringLiteral("select count(*) from JURN where KODNOM=:K"));
    left.setParameter(QStringLiteral("K"), item);
    left.execute();
    // Once the last row is gone there is nothing to recount, so recalc is skipped.
    const bool empty = left.fetch() && left.value(0).toInt() == 0;
    if (empty) {
        // a card without rows leaves the item with nothing in stock
        Dataset *n = dm.DSetNomenkl;
        n->setValue(QStringLiteral("OSTATOK"), 0.0);
        n->post();
        return;
    }
    recalc(dm);
}

QString partyText(const QString &name, const QString &prefix, const QVariant &number, const QVariant &date)
{
    return name + prefix + fmt::display(number) + QStringLiteral(" от ") + fmt::date(date) + QLatin1Char(')');
}

void appendMovement(DataModule &dm, int tip, const QVariant &date, const QString &party, double quantity, const QVariant &price)
{
    DataModule::DurableStep step(dm);
    Dataset *item = dm.DSetNomenkl;
    Dataset *card = dm.DSetJurn;
    const bool receipt = tip == 1;
    lockItem(dm);
    // The new row takes the item's balance after this movement, which is right for a row that ends
    // up last on the card.
    const double balance = item->num(QStringLiteral("OSTATOK")) + (receipt ? quantity : -quantity);
    item->setValue(QStringLiteral("OSTATOK"), balance);
    item->post();
    // The full card is restored before appending, so the new row's place is judged among all rows.
    reset(dm);
    card->append();
    card->setValue(QStringLiteral("TIP"), tip);
    card->setValue(QStringLiteral("DATA"), date);
    card->setCopied(receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP"), party);
    card->setCopied(QStringLiteral("POST_POKU"), party);
    card->setValue(receipt ? QStringLiteral("PRIXOD") : QStringLiteral("RASXOD"), quantity);
    card->setValue(QStringLiteral("OSTATOK"), balance);
    card->setValue(QStringLiteral("CENA"), price);
    card->post();
    const QVariant row = card->value(QStringLiteral("KOD"));
    reset(dm);
    card->locate(QStringLiteral("KOD"), row);
    // A row dated earlier than others is not last, and recalc rewrites its balance and the later
    // ones.
    if (card->recNo() != card->recordCount() - 1)
        recalc(dm);
}

void moveLine(DataModule &dm, Dataset *line, const QString &markField, int tip, const QVariant &date, const QString &party,
              double quantity, const QVariant &price)
{
    DataModule::DurableStep step(dm);
    // A pending edit of the line is posted before the savepoint, so a rollback does not undo it.
    if (line->inEditMode())
        line->post();
    lockItem(dm);
    // The received mark and the movement are kept or undone together.
    fb::Savepoint both(dm.transaction(), QStringLiteral("MOVE_LINE"));
    try {
        if (!markField.isEmpty()) {
            line->setValue(markField, 1);
            line->post();
        }
        appendMovement(dm, tip, date, party, quantity, price);
        both.release();
    } catch (...) {
        // On failure, the edits of the line and item are cancelled and both rows are read again to
        // match what the rollback left, then the error is passed on.
        line->cancel();
        both.rollback();
        line->refreshRecord();
        dm.DSetNomenkl->cancel();
        dm.DSetNomenkl->refreshRecord();
        throw;
    }
}

report::PreparedReport prepareCard(DataModule &dm)
{
    Dataset *card = dm.DSetJurn;
    // A pending edit of the item is posted so the printed card shows it.
    if (dm.DSetNomenkl->inEditMode())
        dm.DSetNomenkl->post();
    card->checkBrowseMode();
    // Preparing walks the card, so its current row is saved and set back afterwards.
    const int row = card->recNo();
    report::DatasetSource item(dm.DSetNomenkl), rows(card);
    report::ReportData data;
    data.add(QStringLiteral("DSetNomenkl"), &item);
    data.add(QStringLiteral("DSetJurn"), &rows);
    data.workingDir = dm.workingDir();
    report::PreparedReport r = report::prepare(report::loadTemplate(QStringLiteral("repJurn")), data);
    if (row >= 0)
        card->setRecNo(row);
    return r;
}

} // namespace stockcard
