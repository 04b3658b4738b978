/*
 * Acts on the current DSetDocs record and the current DSetDetail line, saving a line's pending
 * edits before reading or walking the lines. writeOff finds the stock item by the line's name,
 * asks on a repeat or a negative balance, and records the issue through stockcard::moveLine.
 * fillFromMain appends the main invoice's lines from DSetDetOSN with prices scaled by the
 * prepayment share. basisFromContract and contractSum write header fields. The picture functions
 * store, clear, open or reveal the file that the line's ROOT refers to.
 */
#include "documents/LineTools.h"

#include "data/Computations.h"
#include "data/DataModule.h"
#include "data/Format.h"
#include "data/Pictures.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "stock/StockCard.h"

#include <QDateTime>

namespace linetools {

namespace {

void postLine(DataModule &dm)
{
    // Posts only when a line is being edited, so callers can call it unconditionally.
    if (dm.DSetDetail->inEditMode())
        dm.DSetDetail->post();
}

QString lineReference(DataModule &dm)
{
    Dataset *lines = dm.DSetDetail;
    // An empty result when there is no line makes the open and show-in-folder calls do nothing.
    return lines->isOpen() && !lines->isEmpty() ? lines->str(QStringLiteral("ROOT")).trimmed() : QString();
}

} // namespace

void writeOff(QWidget *parent, DataModule &dm, const QDate &invoiceFactureDate)
{
    Dataset *lines = dm.DSetDetail;
    Dataset *docs = dm.DSetDocs;
    if (!lines->isOpen() || lines->isEmpty()) {
        messages().info(parent, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО ПРОИЗВЕСТИ СПИСАНИЕ!"));
        return;
    }
    // Only a SPISAN of exactly 1 asks for confirmation; every other value goes on without a
    // question.
    if (lines->integer(QStringLiteral("SPISAN")) == 1
        && !messages().confirm(parent, QStringLiteral("ТОВАР УЖЕ ИМЕЕТ ОТМЕТКУ О СПИСАНИИ СО СКЛАДА, ПРОДОЛЖИТЬ В ЛЮБОМ СЛУЧАЕ?")))
        return;
    // Saves the line's typed values first, so the quantity and price read below are the ones
    // stored.
    postLine(dm);
    Dataset *items = dm.DSetNomenkl;
    // The item list is reloaded and matched on the exact NAME value; the first item of that name
    // is used.
    items->replaceSql(QStringLiteral("Select * from NOMENKLOTURA order by NAME"));
    if (!items->locate(QStringLiteral("NAME"), lines->value(QStringLiteral("NAME")))) {
        messages().info(parent, QStringLiteral("ТОВАР ПО НАИМЕНОВАНИЮ НА СКЛАДЕ НЕ НАЙДЕН. СКОРРЕКТИРУЙТЕ КАРТОЧКУ ВРУЧНУЮ."));
        return;
    }
    const double kolvo = lines->num(QStringLiteral("KOLVO"));
    // With OSTATOK 5 and KOLVO 8 the balance is -3, so the user is asked.
    const double balance = items->num(QStringLiteral("OSTATOK")) - kolvo;
    // asked before anything is written: No leaves the line, the card and the item as they were
    if (balance < 0
        && !messages().confirm(parent, QStringLiteral("КОЛИЧЕСТВО ПРЕВЫШАЕТ ОСТАТОК, ЧТО ПРИВЕДЕТ К ОТРИЦАТЕЛЬНОМУ ЗНАЧЕНИЮ ОСТАТКА, В "
                                                      "СЛУЧАЕ ПРОДОЛЖЕНИЯ - СКОРРЕКТИРУЙТЕ ЗНАЧЕНИЕ В КАРТОЧКЕ СКЛАДСКОГО УЧЕТА "
                                                      "ВРУЧНУЮ.")))
        return;

    // An invalid date becomes a null variant, used both as the card row's date and in the party
    // text.
    const QVariant date = invoiceFactureDate.isValid() ? QVariant(QDateTime(invoiceFactureDate, QTime(0, 0))) : QVariant();
    stockcard::moveLine(dm, lines, QStringLiteral("SPISAN"), 2, date,
                        stockcard::partyText(docs->str(QStringLiteral("NAMEORG")), QStringLiteral(" (СЧ-Ф №"),
                                             docs->value(QStringLiteral("NUMSCHF")), date),
                        kolvo, lines->value(QStringLiteral("CENASHT")));
    // The balance shown is OSTATOK as the items dataset holds it after moveLine.
    messages().info(parent, QStringLiteral("ЗАПИСЬ О РАСХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ")
                                + fmt::plainNumber(items->num(QStringLiteral("OSTATOK"))));
}

void fillFromMain(QWidget *parent, DataModule &dm, int variant)
{
    Dataset *docs = dm.DSetDocs;
    Dataset *lines = dm.DSetDetail;
    if (docs->inEditMode())
        docs->post();
    postLine(dm);
    if (!messages().confirm(parent, QStringLiteral("СПИСОК ТОВАРОВ/УСЛУГ БУДЕТ ДОБАВЛЕН ИЗ ОСНОВНОГО СЧЕТА")))
        return;
    const double predsum = docs->num(QStringLiteral("PREDSUM"));
    // Any variant other than 1 is treated as the final invoice. With PREDSUM 30, variant 1 gives
    // 0.30 and variant 2 gives 0.70, rounded to two decimals.
    const double factor = computations::r2(variant == 1 ? predsum / 100.0 : (100.0 - predsum) / 100.0);
    const QString suffix = variant == 1 ? QStringLiteral(" (предоплата ") + fmt::plainNumber(predsum) + QStringLiteral("%)")
                                        : QStringLiteral(" (окончательный расчет)");
    Dataset *main = dm.DSetDetOSN;
    main->close();
    main->open();
    const int usluga = dm.CurUsluga;
    // CurUsluga is set to each main line's USLUGA while its copy is appended, and is restored to
    // its earlier value afterwards.
    for (main->first(); !main->eof(); main->next()) {
        dm.CurUsluga = main->integer(QStringLiteral("USLUGA"));
        lines->append();
        lines->setValue(QStringLiteral("NUM"), main->value(QStringLiteral("NUM")));
        lines->setCopied(QStringLiteral("NAME"), main->str(QStringLiteral("NAME")) + suffix);
        lines->setValue(QStringLiteral("EDIZM"), main->value(QStringLiteral("EDIZM")));
        lines->setValue(QStringLiteral("STNDS"), main->value(QStringLiteral("STNDS")));
        lines->setValue(QStringLiteral("KOLVO"), main->value(QStringLiteral("KOLVO")));
        // The price is scaled but not rounded here: 1000 × 0.30 gives 300.
        lines->setValue(QStringLiteral("CENASHT"), main->num(QStringLiteral("CENASHT")) * factor);
        lines->setValue(QStringLiteral("ROOT"), main->value(QStringLiteral("ROOT")));
        lines->post();
    }
    dm.CurUsluga = usluga;
    main->close();
}

void basisFromContract(DataModule &dm, const QDate &contractDate)
{
    Dataset *docs = dm.DSetDocs;
    // The record is left in edit even when the zero-number check below returns.
    if (!docs->inEditMode())
        docs->edit();
    // A null or zero contract number counts as none, and the basis is left unchanged.
    if (docs->integer(QStringLiteral("NUMDOG")) == 0)
        return;
    docs->setCopied(QStringLiteral("OSNOVANIE"), QStringLiteral("Договор №") + fmt::display(docs->value(QStringLiteral("NUMDOG")))
                                                     + QStringLiteral(" от ")
                                                     + fmt::date(contractDate.isValid() ? QVariant(contractDate) : QVariant()));
}

void contractSum(DataModule &dm)
{
    Dataset *docs = dm.DSetDocs;
    Dataset *lines = dm.DSetDetail;
    postLine(dm);
    if (!docs->inEditMode())
        docs->edit();
    double sum = 0;
    // The current line is remembered and restored after the walk; a negative recNo is not
    // restored.
    const int row = lines->recNo();
    for (lines->first(); !lines->eof(); lines->next())
        sum = computations::r2(sum + lines->num(QStringLiteral("STREALIZ")));
    if (row >= 0)
        lines->setRecNo(row);
    docs->setValue(QStringLiteral("SUM1"), sum);
    // The header is posted at once, so the sum is saved without a further OK.
    docs->post();
}

void choosePicture(QWidget *parent, DataModule &dm)
{
    Dataset *lines = dm.DSetDetail;
    if (!lines->isOpen() || lines->isEmpty()) {
        messages().info(parent, QStringLiteral("В ТАБЛИЦЕ НЕТ СТРОКИ: СНАЧАЛА ДОБАВЬТЕ ТОВАР ИЛИ УСЛУГУ."));
        return;
    }
    const QString file = messages().openFileName(parent, QStringLiteral("ВЫБЕРИТЕ ИЗОБРАЖЕНИЕ"), pictures::dialogFilter());
    if (file.isEmpty())
        return;
    // The line's KOD goes to pictures::store, and the reference it returns is what ROOT keeps.
    const QString ref = pictures::store(dm.workingDir(), lines->integer(QStringLiteral("KOD")), file);
    lines->setCopied(QStringLiteral("ROOT"), ref);
}

void clearPicture(DataModule &dm)
{
    Dataset *lines = dm.DSetDetail;
    if (!lines->isOpen() || lines->isEmpty())
        return;
    // the file stays in the folder: another line or item may show it
    lines->setNull(QStringLiteral("ROOT"));
}

void openPicture(QWidget *parent, DataModule &dm)
{
    const QString ref = lineReference(dm);
    // Does nothing when the line has no picture reference.
    if (!ref.isEmpty())
        openOrTell(parent, pictures::resolve(dm.workingDir(), ref));
}

void showPictureInFolder(QWidget *parent, DataModule &dm)
{
    const QString ref = lineReference(dm);
    if (!ref.isEmpty())
        showInFolderOrTell(parent, pictures::resolve(dm.workingDir(), ref));
}

} // namespace linetools
