/*
 * Turns the current deal into a bank::Document for the bank's payment-order file: the receiver's
 * details come from DSetDocs, the payer's from the firm's DSetRekvizity, and the amount and VAT
 * sentence from the print step's values. problems lists everything the bank would refuse; checked
 * throws one Failure that names each problem; write serializes and saves atomically. The intended
 * order is of, then problems, then write, and the DataModule overload of write runs that whole
 * chain.
 */
#include "documents/PaymentOrderFile.h"

#include "data/DataModule.h"
#include "data/FileProblem.h"
#include "data/IdChecks.h"
#include "documents/PrintStep.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace paymentorder {

namespace {

// The user's purpose, then the VAT sentence once: "Оплата по счету № 3. В т.ч. НДС(16%) - 160".
QString purposeWithVat(const QString &typed, const QString &vatSentence)
{
    // Trailing punctuation is stripped so the join below does not double it: "Оплата по счету №
    // 3.;" becomes "Оплата по счету № 3", then ". " and the VAT sentence.
    QString own = typed.simplified();
    while (!own.isEmpty() && QStringLiteral(".,;: ").contains(own.back()))
        own.chop(1);
    // An empty purpose stays empty instead of becoming only the VAT sentence, so problems reports
    // it as missing.
    if (own.isEmpty() || vatSentence.isEmpty())
        return own;
    return own + QStringLiteral(". ") + vatSentence;
}

} // namespace

bank::Document of(DataModule &dm)
{
    // Only the values are kept; the lines view and CurTip that prepareDocument set are restored at
    // once.
    const computations::PrintValues printed = prepareDocument(dm, DocKind::PaymentOrder);
    resetAfterPrint(dm);
    const Dataset &d = *dm.DSetDocs;
    const Dataset &firm = *dm.DSetRekvizity;
    bank::Document o;
    o.kind = QStringLiteral("Платежное поручение");
    o.created = QDate::currentDate();
    // A number of 0 or less becomes empty, which problems reports as not filled in.
    o.number = d.integer(QStringLiteral("NUMPLAT")) > 0 ? d.str(QStringLiteral("NUMPLAT")) : QString();
    o.date = d.date(QStringLiteral("DATAPLAT"));
    o.amount = printed.value(QStringLiteral("STREALIZSUM")).toDouble();
    o.payerName = firm.str(QStringLiteral("NAMEORG")).trimmed();
    // BIN/IIN and account are passed through bank::normalized, the other fields are only trimmed.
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
    o.purpose = purposeWithVat(d.str(QStringLiteral("NAZNPLAT")), printed.value(QStringLiteral("NDSPLAT")).toString());
    o.valueDate = d.date(QStringLiteral("DATAVAL"));
    return o;
}

QStringList problems(const bank::Document &o)
{
    QStringList out;
    if (o.number.isEmpty())
        out << QStringLiteral("НЕ ЗАПОЛНЕН НОМЕР ПОРУЧЕНИЯ");
    if (!o.date.isValid())
        out << QStringLiteral("НЕ ЗАПОЛНЕНА ДАТА ПОРУЧЕНИЯ");
    if (o.purpose.isEmpty())
        out << QStringLiteral("НЕ ЗАПОЛНЕНО НАЗНАЧЕНИЕ ПЛАТЕЖА");
    // Written as a negation so that zero, negative amounts and NaN are all reported.
    if (!(o.amount > 0))
        out << QStringLiteral("НЕТ СУММЫ: В СДЕЛКЕ НЕТ СТРОК СЧЕТА С СУММОЙ");
    if (o.knp.isEmpty())
        out << QStringLiteral("НЕ ЗАПОЛНЕН КНП");
    else if (!QRegularExpression(QStringLiteral("^\\d{3}$")).match(o.knp).hasMatch())
        out << QStringLiteral("КНП «%1» — ЭТО ТРИ ЦИФРЫ").arg(o.knp);
    // The table holds references into o, which outlives the loop; the receiver's numbers are
    // reported before the firm's.
    const struct {
        const char *what;
        idcheck::Kind kind;
        const QString &value;
    } ids[] = {
        {"ИИК ПОЛУЧАТЕЛЯ", idcheck::Kind::Iik, o.receiverAccount},
        {"БИН/ИИН ПОЛУЧАТЕЛЯ", idcheck::Kind::BinIin, o.receiverBin},
        {"ИИК ФИРМЫ", idcheck::Kind::Iik, o.payerAccount},
        {"БИН/ИИН ФИРМЫ", idcheck::Kind::BinIin, o.payerBin},
    };
    for (const auto &id : ids) {
        const QString what = QString::fromUtf8(id.what);
        // An empty number is reported as missing; otherwise its check digits are tested, and the
        // message carries idcheck's explanation.
        if (id.value.isEmpty())
            out << QStringLiteral("НЕ ЗАПОЛНЕН %1").arg(what);
        else if (!idcheck::valid(id.kind, id.value))
            out << QStringLiteral("%1 «%2» НЕВЕРЕН: %3").arg(what, id.value, idcheck::problem(id.kind));
    }
    return out;
}

bank::Document checked(DataModule &dm)
{
    const bank::Document o = of(dm);
    const QStringList wrong = problems(o);
    // Joined with ";\n— " so each problem appears on its own dashed line under the heading.
    if (!wrong.isEmpty())
        throw Failure(QStringLiteral("БАНК НЕ ПРИМЕТ ЭТО ПЛАТЕЖНОЕ ПОРУЧЕНИЕ, ФАЙЛ НЕ ЗАПИСАН:\n— %1.\nИСПРАВЬТЕ НА ВКЛАДКЕ "
                                     "«ПЛАТЕЖНОЕ ПОРУЧЕНИЕ» ОКНА СДЕЛКИ; ИИК И БИН/ИИН ФИРМЫ — В РЕКВИЗИТАХ ФИРМЫ.")
                          .arg(wrong.join(QStringLiteral(";\n— "))));
    return o;
}

void write(const bank::Document &o, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure at
    // any step leaves the old file as it was.
    QSaveFile f(path);
    const QByteArray bytes = bank::writePaymentOrder(o);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || !f.commit())
        throw Failure(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1»: %2.").arg(QDir::toNativeSeparators(path), fileProblem(f, path)));
}

void write(DataModule &dm, const QString &path)
{
    // The check runs first, so an order with problems never reaches the file.
    write(checked(dm), path);
}

} // namespace paymentorder
