#include "documents/VatQuestion.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "data/Vat.h"
#include "platform/Messages.h"

void askAboutVatChange(QWidget *window, DataModule &dm, const QDate &documentDate)
{
    Dataset &rek = *dm.DSetRekvizity;
    if (!rek.isOpen() || rek.isEmpty())
        return;
    const auto change = vat::changeToAsk(rek.num(QStringLiteral("STNDS")), rek.integer(QStringLiteral("VARRASCHET")),
                                         rek.date(QStringLiteral("NDSVOPROS")), documentDate);
    if (!change)
        return;
    const QString rate = fmt::plainNumber(change->after);
    const bool follow = messages().confirm(window, QStringLiteral("С %1 СТАВКА НДС %2 %. ЗАПИСАТЬ %2 % В РЕКВИЗИТЫ ФИРМЫ?")
                                                       .arg(change->from.toString(QStringLiteral("dd.MM.yyyy")), rate));
    rek.edit();
    if (follow)
        rek.setValue(QStringLiteral("STNDS"), change->after);
    rek.setValue(QStringLiteral("NDSVOPROS"), change->from);
    rek.post();
    dm.makeDurable();
}
