/*
 * Asks a VAT-paying firm, once for a rate change that vat::changeToAsk finds for the document's
 * date, whether the new rate is to be written into its requisites. Whatever the answer, it writes
 * the firm's rate and the change's start date to REKVIZITY in a transaction of its own, then
 * rereads the requisites record. It returns without asking when the requisites are closed or
 * empty, the firm is not a VAT payer, or no change is found.
 */
#include "documents/VatQuestion.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "data/Vat.h"
#include "data/fb/fb.h"
#include "platform/Messages.h"

void askAboutVatChange(QWidget *window, DataModule &dm, const QDate &documentDate)
{
    Dataset &rek = *dm.DSetRekvizity;
    if (!rek.isOpen() || rek.isEmpty() || !dm.vatPayer())
        return;
    const auto change = vat::changeToAsk(rek.num(QStringLiteral("STNDS")), rek.integer(QStringLiteral("VARRASCHET")),
                                         rek.date(QStringLiteral("NDSVOPROS")), documentDate);
    if (!change)
        return;
    // The same rate text fills both %2 places in the question.
    const QString rate = fmt::plainNumber(change->after);
    const bool follow = messages().confirm(window, QStringLiteral("С %1 СТАВКА НДС %2 %. ЗАПИСАТЬ %2 % В РЕКВИЗИТЫ ФИРМЫ?")
                                                       .arg(change->from.toString(QStringLiteral("dd.MM.yyyy")), rate));
    // stored at once by a transaction of its own: the deal being typed stays uncommitted
    // until its ОК, whatever the answer
    fb::Transaction own(dm.connection());
    own.start();
    // On Нет, STNDS is written back with its current value, so in effect only NDSVOPROS changes.
    // NDSVOPROS is what changeToAsk receives on later calls.
    fb::executeSql(own, QStringLiteral("update REKVIZITY set STNDS = :S, NDSVOPROS = :F where KOD = :K"),
                   {{QStringLiteral("S"), follow ? change->after : rek.num(QStringLiteral("STNDS"))},
                    {QStringLiteral("F"), change->from},
                    {QStringLiteral("K"), rek.value(QStringLiteral("KOD"))}});
    own.commit();
    // The requisites record is reread so that later reads see the values just written.
    rek.refreshRecord();
}
