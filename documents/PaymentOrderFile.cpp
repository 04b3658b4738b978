#include "documents/PaymentOrderFile.h"

#include "data/DataModule.h"
#include "data/FileProblem.h"
#include "data/Format.h"
#include "documents/PrintStep.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace paymentorder {

bank::Document of(DataModule &dm)
{
    prepareDocument(dm, DocKind::PaymentOrder);
    const Dataset &d = *dm.DSetDocs;
    const Dataset &firm = *dm.DSetRekvizity;
    bank::Document o;
    o.kind = QStringLiteral("Платежное поручение");
    o.number = d.integer(QStringLiteral("NUMPLAT")) > 0 ? d.str(QStringLiteral("NUMPLAT")) : QString();
    o.date = d.date(QStringLiteral("DATAPLAT"));
    o.amount = d.num(QStringLiteral("STREALIZSUM"));
    o.payerName = firm.str(QStringLiteral("NAMEORG")).trimmed();
    o.payerBin = bank::normalized(firm.str(QStringLiteral("BINIIN")));
    o.payerAccount = bank::normalized(firm.str(QStringLiteral("IIK")));
    o.payerBik = firm.str(QStringLiteral("BIK")).trimmed();
    o.payerBank = firm.str(QStringLiteral("BANK")).trimmed();
    o.payerKbe = firm.str(QStringLiteral("KBE")).trimmed();
    o.receiverName = d.str(QStringLiteral("NAMEORG")).trimmed();
    o.receiverBin = bank::normalized(d.str(QStringLiteral("BINIIN")));
    o.receiverAccount = bank::normalized(d.str(QStringLiteral("IIK")));
    o.receiverBik = d.str(QStringLiteral("BIK")).trimmed();
    o.receiverBank = d.str(QStringLiteral("BANK")).trimmed();
    o.receiverKbe = d.str(QStringLiteral("KBE")).trimmed();
    o.knp = d.str(QStringLiteral("KNP")).trimmed();
    o.kbk = d.str(QStringLiteral("KBK")).trimmed();
    // the purpose with its VAT line, as the printed order has it
    o.purpose = QStringLiteral("%1 %2").arg(d.str(QStringLiteral("NAZNPLAT")).simplified(), d.str(QStringLiteral("ndsplat")));
    o.valueDate = d.date(QStringLiteral("DATADOV"));
    resetAfterPrint(dm);
    return o;
}

QStringList missing(const bank::Document &o)
{
    QStringList out;
    if (o.receiverAccount.isEmpty())
        out << QStringLiteral("ИИК ПОЛУЧАТЕЛЯ");
    if (o.receiverBin.isEmpty())
        out << QStringLiteral("БИН/ИИН ПОЛУЧАТЕЛЯ");
    if (!(o.amount > 0))
        out << QStringLiteral("СУММА");
    if (o.knp.isEmpty())
        out << QStringLiteral("КНП");
    return out;
}

void write(DataModule &dm, const QString &path)
{
    const bank::Document o = of(dm);
    const QStringList lacks = missing(o);
    if (!lacks.isEmpty())
        throw Failure(QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ НЕ ЗАПИСАНО: НЕ ЗАПОЛНЕНО %1. ЗАПОЛНИТЕ НА ВКЛАДКЕ «ПЛАТЕЖНОЕ "
                                     "ПОРУЧЕНИЕ» ОКНА СДЕЛКИ.")
                          .arg(lacks.join(QStringLiteral(", "))));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bank::writePaymentOrder(o)) < 0 || !f.commit())
        throw Failure(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(path), fileProblem(f, path)));
}

} // namespace paymentorder
