/*
 * Asks the quantity of one goods line and decides whether the stock card moves now. The variant is
 * fixed in the constructor from NomenklMode: the receipt variant edits KOLVO of DSetDetRasx, and
 * its first button adds a card row taken from the expense header DSetRasx. The other variant edits
 * DSetDetail, and its first button adds a row taken from DSetDocs, passing the SPISAN field. The
 * second button and Escape only post the line. The close box is hidden and close requests are
 * ignored, so only a button or Escape ends the dialog.
 */
#include "stock/TfrmKolvo.h"

#include "data/DataModule.h"
#include "platform/FixedDialog.h"
#include "platform/DbControls.h"
#include "data/Format.h"
#include "platform/Messages.h"
#include "stock/StockCard.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmKolvo::TfrmKolvo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmKolvo"));
    setWindowTitle(QStringLiteral("КОЛИЧЕСТВО ТОВАРОВ/УСЛУГ"));
    // no close box: the dialog ends through one of its buttons
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DataModule &m = dm();
    m_receipt = m.NomenklMode == 4 || m.NomenklMode == 5;
    // The same two captions serve as the button texts and are quoted inside the explanatory
    // labels.
    const QString first = m_receipt ? QStringLiteral("ПРИХОД НА СКЛАД") : QStringLiteral("ОТГРУЗКА СО СКЛАДА");
    const QString second = m_receipt ? QStringLiteral("БЕЗ ОФОРМЛЕНИЯ") : QStringLiteral("ПРОСТО ДОКУМЕНТЫ");

    auto *root = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("ВВЕДИТЕ КОЛИЧЕСТВО"), this);
    auto *gl = new QVBoxLayout(group);
    label1 = new QLabel(group);
    label2 = new QLabel(group);
    for (QLabel *l : {label1, label2}) {
        l->setWordWrap(true);
        l->setFixedWidth(460);
    }
    label1->setText(m_receipt ? QStringLiteral("НАЖМИТЕ \"%1\" ЕСЛИ ТОВАР НЕ ТРЕБУЕТСЯ ОПРИХОДОВАТЬ НА СКЛАДЕ И УКАЖИТЕ КОЛИЧЕСТВО "
                                               "ТОВАРА В ДОКУМЕНТЕ - ПРИХОД НЕ ОТОБРАЗИТСЯ В КАРТОЧКЕ УЧЕТА.")
                                    .arg(second)
                              : QStringLiteral("НАЖМИТЕ \"%1\" ЕСЛИ ТОВАР ЕЩЕ НЕ БЫЛ ОТГРУЖЕН И УКАЖИТЕ КОЛИЧЕСТВО ТОВАРА В "
                                               "ДОКУМЕНТЕ И СПИСАНИЕ ПРОИЗВЕДЕТСЯ ПОЗДНЕЕ.")
                                    .arg(second));
    label2->setText(m_receipt ? QStringLiteral("НАЖМИТЕ \"%1\" И УКАЗАННОЕ КОЛИЧЕСТВО БУДЕТ ПРИБАВЛЕНО К УКАЗАННОМУ ОСТАТКУ НА СКЛАДЕ "
                                               "И ОТОБРАЗИТСЯ В КАРТОЧКЕ СКЛАДСКОГО УЧЕТА")
                                    .arg(first)
                              : QStringLiteral("НАЖМИТЕ \"%1\" И УКАЗАННОЕ КОЛИЧЕСТВО БУДЕТ ВЫЧТЕНО ИЗ УКАЗАННОГО ОСТАТКА НА СКЛАДЕ "
                                               "И ОТОБРАЗИТСЯ В КАРТОЧКЕ СКЛАДСКОГО УЧЕТА")
                                    .arg(first));
    gl->addWidget(label1);
    gl->addWidget(label2);
    // Bound to the line's KOLVO, so the typed quantity is in the line once it is posted.
    edKolvo = new DbEdit(m_receipt ? m.DSetDetRasx : m.DSetDetail, QStringLiteral("KOLVO"), group);
    edKolvo->setObjectName(QStringLiteral("edKolvo"));
    gl->addWidget(edKolvo);
    root->addWidget(group);

    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(first, this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(second, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    makeFixedSize(this);

    connect(btnOk, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnCancelClick(); }); });
    // Focus and selection let a typed number replace the current quantity at once.
    edKolvo->setFocus();
    edKolvo->selectAll();
}


QVariant TfrmKolvo::movesDate(const QVariant &stored)
{
    // the date the user sees in the open document, which may differ from the one it was stored with
    const QDate shown = dm().MovesDate;
    // A valid shown date becomes a QDateTime at midnight; with no MovesDate set, the header's
    // stored DATA or DATASCHF passes through unchanged.
    return shown.isValid() ? QVariant(QDateTime(shown, QTime(0, 0))) : stored;
}

void TfrmKolvo::btnOkClick()
{
    DataModule &m = dm();
    Dataset *item = m.DSetNomenkl;
    if (m_receipt) {
        Dataset *line = m.DSetDetRasx;
        // The line is posted before KOLVO and CENA are read, so moveLine gets what was just typed.
        if (line->inEditMode())
            line->post();
        Dataset *rasx = m.DSetRasx;
        const QVariant date = movesDate(rasx->value(QStringLiteral("DATA")));
        // The receipt passes no field name where the issue passes SPISAN and 1 where the issue
        // passes 2; the party text combines the header's NAMEORG, its document number and the date
        // above. Unlike the issue, a receipt is not checked against the balance.
        stockcard::moveLine(m, line, QString(), 1, date,
                            stockcard::partyText(rasx->str(QStringLiteral("NAMEORG")), QStringLiteral(" (№ ДОК."),
                                                 rasx->value(QStringLiteral("NUMDOC")), date),
                            line->num(QStringLiteral("KOLVO")), line->value(QStringLiteral("CENA")));
        // OSTATOK is read after moveLine, so the message shows the balance that follows the new
        // row.
        messages().info(this, QStringLiteral("ЗАПИСЬ О ПРИХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ")
                                  + fmt::plainNumber(item->num(QStringLiteral("OSTATOK"))));
        accept();
        return;
    }

    Dataset *line = m.DSetDetail;
    Dataset *docs = m.DSetDocs;
    if (line->inEditMode())
        line->post();
    const double kolvo = line->num(QStringLiteral("KOLVO"));
    item->refreshRecord(); // the balance other users left, not the one read at opening
    // With a balance of 3 and a quantity of 5, 3 - 5 = -2 is below zero, so the user is asked; yes
    // lets the row be added and the balance go negative.
    if (item->num(QStringLiteral("OSTATOK")) - kolvo < 0
        && !messages().confirm(this, QStringLiteral("КОЛИЧЕСТВО ПРЕВЫШАЕТ ОСТАТОК, ЧТО ПРИВЕДЕТ К ОТРИЦАТЕЛЬНОМУ ЗНАЧЕНИЮ ОСТАТКА, В "
                                                    "СЛУЧАЕ ПРОДОЛЖЕНИЯ - СКОРРЕКТИРУЙТЕ ЗНАЧЕНИЕ В КАРТОЧКЕ СКЛАДСКОГО УЧЕТА ВРУЧНУЮ."))) {
        // nothing moves: the dialog stays for another quantity or the other button
        edKolvo->setFocus();
        return;
    }
    // The issue takes its date and number from the invoice fields DATASCHF and NUMSCHF of the
    // document header.
    const QVariant date = movesDate(docs->value(QStringLiteral("DATASCHF")));
    stockcard::moveLine(m, line, QStringLiteral("SPISAN"), 2, date,
                        stockcard::partyText(docs->str(QStringLiteral("NAMEORG")), QStringLiteral(" (СЧ-Ф №"),
                                             docs->value(QStringLiteral("NUMSCHF")), date),
                        kolvo, line->value(QStringLiteral("CENASHT")));
    messages().info(this, QStringLiteral("ЗАПИСЬ О РАСХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ")
                              + fmt::plainNumber(item->num(QStringLiteral("OSTATOK"))));
    accept();
}

void TfrmKolvo::btnCancelClick()
{
    // the quantity stays in the line; the stock does not move
    Dataset *line = m_receipt ? dm().DSetDetRasx : dm().DSetDetail;
    if (line->inEditMode())
        line->post();
    // The base reject is called directly, because the overridden reject calls this method and
    // would loop.
    QDialog::reject();
}

void TfrmKolvo::reject()
{
    // Escape presses the second button
    guarded(this, [this] { btnCancelClick(); });
}

void TfrmKolvo::closeEvent(QCloseEvent *e)
{
    // The dialog's own reject, reached through Escape or a button, is not a close event, so it
    // still ends the dialog.
    e->ignore();
}
