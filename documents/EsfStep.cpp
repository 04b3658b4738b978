/*
 * Exports the current deal's invoice-facture to an XML file. It refuses an empty register and
 * unsaved edits. It first runs the XML build only to collect problems, then asks about each
 * earlier export, and only then asks for a file name. A successful export stamps ESFDATA with
 * today's date at midnight and tells the user the next steps.
 */
#include "documents/EsfStep.h"

#include "data/DataModule.h"
#include "data/Esf.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QDir>

void exportEsfOfCurrentDeal(QWidget *window, DataModule &dm)
{
    Dataset *docs = dm.DSetDocs;
    if (docs->isEmpty())
        return;
    // the file is made from the stored deal: what is typed and not yet confirmed would be missing
    if (docs->modified()) {
        messages().error(window, QStringLiteral("СДЕЛКА ИЗМЕНЕНА И ЕЩЕ НЕ СОХРАНЕНА: НАЖМИТЕ «ОК», ЗАТЕМ ВЫГРУЗИТЕ ЭСФ."));
        return;
    }
    const qint64 kod = docs->value(QStringLiteral("KOD")).toLongLong();
    fb::Transaction &tr = dm.transaction();
    // The checks and the export below read through this transaction, so it must be active first.
    tr.startIfInactive();
    // every problem is told before a file name is asked for
    QStringList problems;
    // Only the problem list is used here. The build is repeated by exportDeals once a file is
    // chosen.
    esf::xmlOf(tr, {kod}, &problems);
    if (!problems.isEmpty()) {
        messages().error(window, QStringLiteral("СЧЕТ-ФАКТУРА НЕ ВЫГРУЖЕНА В ЭСФ, ФАЙЛ НЕ ЗАПИСАН:\n— ") + problems.join(QStringLiteral("\n— ")));
        return;
    }
    // One question per earlier export: any answer of No ends the step before a file is chosen.
    for (const esf::Exported &e : esf::exportedBefore(tr, {kod}))
        if (!messages().confirm(window, QStringLiteral("СЧЕТ-ФАКТУРА %1 УЖЕ ВЫГРУЖЕНА В ЭСФ %2. ВЫГРУЗИТЬ ЕЕ ЕЩЕ РАЗ? ПОРТАЛ "
                                                       "ЭСФ ПРИМЕТ ЕЕ ВТОРЫМ ЧЕРНОВИКОМ.")
                                            .arg(e.invoice, e.on.toString(QStringLiteral("dd.MM.yyyy")))))
            return;
    const QString number = docs->value(QStringLiteral("NUMSCHF")).toString();
    // The suggested name carries the invoice-facture number and sits in the working folder.
    const QString suggested = QDir(dm.workingDir()).filePath(QStringLiteral("ЭСФ_%1.xml").arg(number));
    const QString file = messages().saveFileName(window, QStringLiteral("ЭСФ: ФАЙЛ ДЛЯ ЗАГРУЗКИ В ПОРТАЛ"), suggested,
                                                 QStringLiteral("Файл ЭСФ (*.xml)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    const QDate today = Clock::today();
    const esf::Outcome o = esf::exportDeals(tr, {kod}, file, false, today);
    // An empty file in the outcome means nothing was written; its problems are listed instead.
    if (o.file.isEmpty()) {
        messages().error(window, QStringLiteral("СЧЕТ-ФАКТУРА НЕ ВЫГРУЖЕНА В ЭСФ:\n— ") + o.problems.join(QStringLiteral("\n— ")));
        return;
    }
    // This is the same ESFDATA that a copied deal gets cleared, so a copy starts unexported.
    docs->takeStoredValue(QStringLiteral("ESFDATA"), QDateTime(today, QTime(0, 0)));
    messages().info(window, QStringLiteral("СЧЕТ-ФАКТУРА № %1 ЗАПИСАНА В ФАЙЛ %2. ЗАГРУЗИТЕ ЕГО В ПОРТАЛЕ ЭСФ (ИМПОРТ ИЗ "
                                           "ФАЙЛА), ПРОВЕРЬТЕ ЧЕРНОВИК, ПОДПИШИТЕ ЕГО СВОЕЙ ЭЦП И ОТПРАВЬТЕ.")
                                .arg(number, QDir::toNativeSeparators(file)));
}
