/*
 * Prints a document of the current register record. For a document kind it chooses the Russian
 * name and the template, points the shared DSetDetail view at that document's lines, sets CurTip
 * and computes the print values. printDocument validates the record and the template, prepares the
 * lines, exposes the firm, the record with the print values laid over it, and the lines to the
 * report under their dataset names, and hands the prepared report to show. It restores CurTip and
 * the main lines view on every exit path, including a thrown error.
 */
#include "documents/PrintStep.h"

#include "data/Computations.h"
#include "data/DataModule.h"
#include "report/Layout.h"
#include "report/ReportData.h"
#include "report/Template.h"

QString docKindName(DocKind kind)
{
    switch (kind) {
    case DocKind::Invoice: return QStringLiteral("СЧЕТ НА ОПЛАТУ");
    case DocKind::InvoiceFacture: return QStringLiteral("СЧЕТ-ФАКТУРА");
    case DocKind::Act: return QStringLiteral("АКТ ВЫПОЛНЕННЫХ РАБОТ");
    case DocKind::Waybill: return QStringLiteral("РАСХОДНАЯ НАКЛАДНАЯ");
    case DocKind::CashOrder: return QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР");
    case DocKind::Attorney: return QStringLiteral("ДОВЕРЕННОСТЬ");
    case DocKind::PaymentOrder: return QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ");
    case DocKind::Contract: return QStringLiteral("ДОГОВОР");
    case DocKind::Proposal: return QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString templateFor(DocKind kind, const DataModule &dm, const PrintToggles &toggles)
{
    switch (kind) {
    case DocKind::Invoice:
        // A VARRASCHET of 2 selects the templates without VAT; the stamp toggle adds the _spechat
        // suffix in either case.
        if (dm.DSetRekvizity->integer(QStringLiteral("VARRASCHET")) == 2)
            return toggles.stamp ? QStringLiteral("repSchet_beznds_spechat") : QStringLiteral("repSchet_beznds");
        return toggles.stamp ? QStringLiteral("repSchet_spechat") : QStringLiteral("repSchet");
    case DocKind::InvoiceFacture: return QStringLiteral("repSchF");
    case DocKind::Act: return toggles.actPortrait ? QStringLiteral("repActAlb") : QStringLiteral("repActKn");
    case DocKind::Waybill: return toggles.waybillPortrait ? QStringLiteral("repNaklAlb") : QStringLiteral("repNaklKn");
    case DocKind::CashOrder: return QStringLiteral("repPrix");
    case DocKind::Attorney: return QStringLiteral("repDov");
    case DocKind::PaymentOrder: return QStringLiteral("repPlat");
    case DocKind::Contract: {
        // TIPDOG 0 or 1 selects the pair of templates and TIPUL 0 selects the first of the pair:
        // e.g. TIPDOG 1 with TIPUL 0 gives repDogUU. Any other TIPDOG gives an empty name, so
        // nothing is shown.
        const int tipdog = dm.DSetDocs->integer(QStringLiteral("TIPDOG"));
        const bool legal = dm.DSetDocs->integer(QStringLiteral("TIPUL")) == 0;
        if (tipdog == 0)
            return legal ? QStringLiteral("repDogTU") : QStringLiteral("repDogTF");
        if (tipdog == 1)
            return legal ? QStringLiteral("repDogUU") : QStringLiteral("repDogUF");
        return {};
    }
    case DocKind::Proposal: return QStringLiteral("repPredl");
    }
    return {};
}

computations::PrintValues prepareDocument(DataModule &dm, DocKind kind)
{
    Dataset &docs = *dm.DSetDocs;
    // The line kind and the lines of the document: the act prints services, the waybill goods.
    int curTip = 0;
    // The invoice prints the line kind stored in TIPSCHPRNT, the proposal kind 3, and every other
    // document kind 0.
    if (kind == DocKind::Invoice)
        curTip = docs.integer(QStringLiteral("TIPSCHPRNT"));
    else if (kind == DocKind::Proposal)
        curTip = 3;
    QString condition;
    if (kind == DocKind::Act)
        condition = QStringLiteral(" and USLUGA=1 ");
    else if (kind == DocKind::Waybill)
        condition = QStringLiteral(" and USLUGA<>1 ");
    else if (kind == DocKind::Attorney)
        condition = QStringLiteral(" and coalesce(USLUGA, 0)<>1 "); // assets are received; a line of an older file is goods
    Dataset &lines = *dm.DSetDetail;
    // CurTip is set before the view opens and stays set until resetAfterPrint puts it back to 0.
    dm.CurTip = curTip;
    lines.close();
    // E.g. an act gives "Select * from DETAILDOCS where KODDOCS=:KOD and TIP=0 and USLUGA=1 order
    // by NUM".
    lines.setSql(QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=") + QString::number(curTip) + condition
                 + QStringLiteral(" order by NUM"));
    lines.open();
    computations::PrintValues values = computations::preparePrint(dm, kind == DocKind::PaymentOrder, lines);
    // Rewinds the lines so the report starts at the first row, wherever preparePrint left the
    // cursor.
    lines.first();
    return values;
}

void resetAfterPrint(DataModule &dm)
{
    dm.CurTip = 0;
    Dataset &lines = *dm.DSetDetail;
    lines.close();
    // DetailSql is the statement the main invoice lines view normally runs on.
    lines.setSql(DataModule::DetailSql);
    lines.open();
}

void printDocument(DataModule &dm, DocKind kind, const PrintToggles &toggles,
                   const std::function<void(report::PreparedReport &)> &show)
{
    Dataset &docs = *dm.DSetDocs;
    // Checked before anything is changed, so no reset is needed on this path.
    if (!docs.isOpen() || docs.isEmpty())
        throw computations::PrintError(QStringLiteral("В РЕЕСТРЕ НЕТ ЗАПИСИ ДЛЯ ПЕЧАТИ."));
    const QString name = templateFor(kind, dm, toggles);
    // An empty name passes this check: such a record is still prepared and reset, but nothing is
    // shown.
    if (!name.isEmpty() && !report::hasTemplate(name))
        throw computations::PrintError(
            QStringLiteral("ПЕЧАТНАЯ ФОРМА «%1» ЕЩЕ НЕ ДОБАВЛЕНА В ПРОГРАММУ.").arg(docKindName(kind)));
    // Anything thrown in here, including from show, first puts CurTip and the lines view back,
    // then passes on.
    try {
        const computations::PrintValues values = prepareDocument(dm, kind);
        // a waybill or an attorney of services alone would print a form with nothing on it
        if ((kind == DocKind::Waybill || kind == DocKind::Attorney) && dm.DSetDetail->isEmpty())
            throw computations::PrintError(
                kind == DocKind::Waybill
                    ? QStringLiteral("В СДЕЛКЕ НЕТ ТОВАРОВ ДЛЯ ОТПУСКА: НАКЛАДНАЯ НЕ ПЕЧАТАЕТСЯ. ОТМЕТЬТЕ ТОВАРЫ В СТРОКАХ СЧЕТА "
                                     "(УСЛУГИ ИДУТ В АКТ ВЫПОЛНЕННЫХ РАБОТ).")
                    : QStringLiteral("В СДЕЛКЕ НЕТ ТОВАРОВ: ДОВЕРЕННОСТЬ НА ПОЛУЧЕНИЕ АКТИВОВ НЕ ПЕЧАТАЕТСЯ (УСЛУГИ ПО "
                                     "ДОВЕРЕННОСТИ НЕ ПОЛУЧАЮТ)."));
        if (!name.isEmpty()) {
            // These sources are locals and are registered under the dataset names the templates
            // use; the record goes in through the overlay, so the report reads the print values as
            // well as the record.
            report::DatasetSource rek(dm.DSetRekvizity), record(dm.DSetDocs), det(dm.DSetDetail);
            report::OverlaySource doc(&record, values);
            report::ReportData data;
            data.add(QStringLiteral("DSetRekvizity"), &rek);
            data.add(QStringLiteral("DSetDocs"), &doc);
            data.add(QStringLiteral("DSetDetail"), &det);
            data.workingDir = dm.workingDir();
            report::PreparedReport prepared = report::prepare(report::loadTemplate(name), data);
            // prepared and the sources it reads are destroyed when show returns, so show must not
            // keep references to them.
            show(prepared);
        }
    } catch (...) {
        resetAfterPrint(dm);
        throw;
    }
    resetAfterPrint(dm);
}
