/*
 * Builds the stock card dialog over the data module's datasets: the item's details are bound to
 * DSetNomenkl and the card's movements are shown in a grid over DSetJurn. On first show the card
 * is reset through stockcard, and the period boxes take the span of its rows, or today. ЗАПРОС
 * narrows the card to that period and the typed counterparty. Receipt, issue and correction each
 * reset the card first and then run TfrmVvod through the replaceable runEntry. Every click runs
 * through guarded, and every way of closing posts pending item edits before the dialog is
 * accepted.
 */
#include "stock/TfrmJurn.h"

#include "data/DataModule.h"
#include "data/Vat.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "reference/TfrmOrg.h"
#include "report/PreviewWindow.h"
#include "stock/StockCard.h"
#include "stock/TfrmVvod.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool(QWidget *)> &TfrmJurn::documentPicker()
{
    // A function-local static, so one picker is shared by every TfrmJurn and stays empty until
    // something assigns it; entry checks it for emptiness before calling it.
    static std::function<bool(QWidget *)> picker;
    return picker;
}

TfrmJurn::TfrmJurn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmJurn"));
    setWindowTitle(QStringLiteral("КАРТОЧКА СКЛАДСКОГО УЧЕТА"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    DataModule &m = dm();
    auto *root = new QVBoxLayout(this);

    // period and organisation
    auto *top = new QHBoxLayout;
    auto *period = new QGroupBox(QStringLiteral("ПЕРИОД"), this);
    auto *pl = new QHBoxLayout(period);
    date1 = new DateBox("date1", false, period);
    date2 = new DateBox("date2", false, period);
    pl->addWidget(new QLabel(QStringLiteral("С:"), period));
    pl->addWidget(date1);
    pl->addWidget(new QLabel(QStringLiteral("ПО:"), period));
    pl->addWidget(date2);
    top->addWidget(period);
    auto *org = new QGroupBox(QStringLiteral("ОРГАНИЗАЦИЯ"), this);
    auto *ol = new QHBoxLayout(org);
    edOrg = new QLineEdit(org);
    edOrg->setObjectName(QStringLiteral("edOrg"));
    btnOrg = makeButton(org, "btnOrg", QStringLiteral("..."), QStringLiteral("Выбрать из списка"));
    btnOrg->setFixedWidth(32);
    btnClear = makeButton(org, "btnClear", QStringLiteral("СБРОС"));
    btnZapros = makeButton(org, "btnZapros", QStringLiteral("ЗАПРОС"));
    ol->addWidget(edOrg, 1);
    ol->addWidget(btnOrg);
    ol->addWidget(btnClear);
    ol->addWidget(btnZapros);
    top->addWidget(org, 1);
    root->addLayout(top);

    // the item
    auto *info = new QGroupBox(QStringLiteral("ИНФОРМАЦИЯ О ТОВАРЕ/УСЛУГЕ"), this);
    auto *il = new QHBoxLayout(info);
    auto *form = new QFormLayout;
    // The item controls below all edit the current DSetNomenkl row; their changes stay pending
    // until accept posts them.
    Dataset *item = m.DSetNomenkl;
    edName = new DbEdit(item, QStringLiteral("NAME"), info);
    edEdizm = new DbEdit(item, QStringLiteral("EDIZM"), info);
    edCena = new DbEdit(item, QStringLiteral("CENA"), info);
    edOstatok = new DbEdit(item, QStringLiteral("OSTATOK"), info);
    edOstatok->setReadOnly(true);
    edNote = new DbEdit(item, QStringLiteral("NOTE"), info);
    form->addRow(QStringLiteral("НАИМЕНОВАНИЕ:"), edName);
    form->addRow(QStringLiteral("ЕД. ИЗМ.:"), edEdizm);
    form->addRow(QStringLiteral("СТОИМОСТЬ:"), edCena);
    cbStNds = new DbChoiceBox(item, QStringLiteral("STNDS"), gridChoices(vat::itemChoices()), info);
    cbStNds->setObjectName(QStringLiteral("cbStNds"));
    form->addRow(QStringLiteral("СТАВКА НДС:"), cbStNds);
    form->addRow(QStringLiteral("ОСТАТОК:"), edOstatok);
    form->addRow(QStringLiteral("КОММЕНТАРИЙ"), edNote);
    il->addLayout(form, 1);
    rgTip = new DbRadioGroup(QStringLiteral("СМЕНИТЬ ТИП:"), {QStringLiteral("ТОВАР"), QStringLiteral("УСЛУГА"), QStringLiteral("ПРОЧЕЕ")},
                             item, QStringLiteral("TIP"), 1, info);
    rgTip->setObjectName(QStringLiteral("rgTip"));
    il->addWidget(rgTip);
    PictureBox::Captions captions;
    captions.load = QStringLiteral("ВЫБРАТЬ");
    captions.remove = QStringLiteral("ОЧИСТИТЬ");
    captions.open = QStringLiteral("ОТКРЫТЬ");
    captions.folder = QStringLiteral("ПАПКА");
    // The picture comes from the item's ROOT field and is reloaded in showEvent once the card and
    // item are set up.
    picture = new PictureBox(QStringLiteral("ИЗОБРАЖЕНИЕ"), item, QStringLiteral("ROOT"), QSize(150, 110), captions, info);
    il->addWidget(picture);
    root->addWidget(info);

    // the card
    auto *middle = new QHBoxLayout;
    auto *moves = new QGroupBox(QStringLiteral("ПРИХОД-РАСХОД ТОВАРА/УСЛУГИ"), this);
    auto *ml = new QVBoxLayout(moves);
    // One row per movement with its balance in OSTATOK; a double-click on a row opens its
    // correction just as ИЗМЕНИТЬ does.
    grid = new DbGrid(m.DSetJurn,
                      {{QStringLiteral("DATA"), QStringLiteral("ДАТА"), 90},
                       {QStringLiteral("POST_POKU"), QStringLiteral("ОТ КОГО ПОЛУЧЕНО/КОМУ ПОСТАВЛЕНО"), 300},
                       {QStringLiteral("PRIXOD"), QStringLiteral("ПРИХОД"), 80},
                       {QStringLiteral("RASXOD"), QStringLiteral("РАСХОД"), 80},
                       {QStringLiteral("OSTATOK"), QStringLiteral("ОСТАТОК"), 80},
                       {QStringLiteral("CENA"), QStringLiteral("СТОИМОСТЬ"), 100}},
                      moves);
    grid->setObjectName(QStringLiteral("grid"));
    grid->horizontalHeader()->setStretchLastSection(true);
    ml->addWidget(grid);
    middle->addWidget(moves, 1);
    auto *side = new QVBoxLayout;
    btnPrixod = makeButton(this, "btnPrixod", QStringLiteral("ПРИХОД"));
    btnRasxod = makeButton(this, "btnRasxod", QStringLiteral("РАСХОД"));
    btnEdit = makeButton(this, "btnEdit", QStringLiteral("ИЗМЕНИТЬ"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("УДАЛИТЬ"));
    btnPrnt = makeButton(this, "btnPrnt", QStringLiteral("ПЕЧАТЬ"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    // ЗАКРЫТЬ is kept out of this loop and added after the stretch so it sits apart at the bottom
    // of the column.
    for (QPushButton *b : {btnPrixod, btnRasxod, btnEdit, btnDel, btnPrnt}) {
        b->setMinimumWidth(120);
        side->addWidget(b);
    }
    side->addStretch();
    btnClose->setMinimumWidth(120);
    side->addWidget(btnClose);
    middle->addLayout(side);
    root->addLayout(middle, 1);

    // The default runs TfrmVvod modally and reports whether it ended with ОК; entry does not use
    // that result.
    runEntry = [](TfrmVvod &d) { return d.exec() == QDialog::Accepted; };
    // The default hands the mode and the sink to chooseCounterpartyIn with this dialog as parent
    // and returns its result.
    openCounterparties = [this](int orgMode, const std::function<void(const QString &)> &sink) {
        return chooseCounterpartyIn(this, orgMode, sink);
    };

    // Wraps each member handler in guarded with this dialog, so every button goes through the same
    // wrapper whose result accept relies on.
    auto on = [this](QPushButton *b, void (TfrmJurn::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { guarded(this, [this, f] { (this->*f)(); }); });
    };
    on(btnClear, &TfrmJurn::btnClearClick);
    on(btnZapros, &TfrmJurn::btnZaprosClick);
    on(btnOrg, &TfrmJurn::btnOrgClick);
    on(btnPrixod, &TfrmJurn::btnPrixodClick);
    on(btnRasxod, &TfrmJurn::btnRasxodClick);
    on(btnEdit, &TfrmJurn::btnEditClick);
    on(btnDel, &TfrmJurn::btnDelClick);
    on(btnPrnt, &TfrmJurn::btnPrntClick);
    on(btnClose, &TfrmJurn::btnCloseClick);
    connect(grid, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });
    resize(1000, 640);
}

void TfrmJurn::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent also fires when the window is shown again; only the first show resets the card and
    // the dates, so a later one keeps a narrowed card and typed period.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded(this, [this] {
        DataModule &m = dm();
        // Reset comes before first and span so the period is taken from the whole card and the
        // cursor starts on its first row; an empty card gives invalid span dates and both boxes
        // show today.
        stockcard::reset(m);
        m.DSetJurn->first();
        const stockcard::Span s = stockcard::span(m);
        date1->setDate(s.first.isValid() ? s.first : Clock::today());
        date2->setDate(s.last.isValid() ? s.last : Clock::today());
        picture->reload();
    });
    // Set outside guarded so the grid gets focus even when the setup above fails.
    grid->setFocus();
}

void TfrmJurn::btnClearClick()
{
    DataModule &m = dm();
    edOrg->clear();
    stockcard::reset(m);
    const stockcard::Span s = stockcard::span(m);
    const QDate today = Clock::today();
    date1->setDate(s.first.isValid() ? s.first : today);
    // Unlike the first show, the end is never earlier than today: a card whose last movement is
    // before today ends at today, one with later movements keeps its last date.
    date2->setDate(s.last.isValid() && s.last >= today ? s.last : today);
}

void TfrmJurn::btnZaprosClick()
{
    // The card stays narrowed until СБРОС, an entry, a correction or a deletion, since all of them
    // call btnClearClick.
    stockcard::narrow(dm(), date1->date(), date2->date(), edOrg->text());
}

void TfrmJurn::btnOrgClick()
{
    // The chosen name only fills edOrg; the card is not narrowed until ЗАПРОС.
    openCounterparties(5, [this](const QString &name) { edOrg->setText(name); });
}

void TfrmJurn::entry(int mode)
{
    // Both lambdas are stored in the stack dialog and capture this and the dialog, which stay
    // alive until runEntry returns.
    TfrmVvod dialog(TfrmVvod::Mode(mode), this);
    dialog.pickSupplier = [this] { return openCounterparties(6, {}); };
    dialog.pickDocument = [&dialog] {
        const auto &picker = documentPicker();
        // With no picker registered the user is told to type the basis, and false tells the dialog
        // nothing was chosen.
        if (!picker) {
            messages().info(&dialog, QStringLiteral("ВЫБОР ДОКУМЕНТА ДОСТУПЕН ИЗ КАРТОЧКИ, ОТКРЫТОЙ ИЗ ГЛАВНОГО ОКНА. "
                                                    "УКАЖИТЕ ОСНОВАНИЕ ВРУЧНУЮ."));
            return false;
        }
        return picker(&dialog);
    };
    runEntry(dialog);
}

void TfrmJurn::btnPrixodClick()
{
    // Each new entry starts from the whole card, with the organisation text cleared and the period
    // of all its rows.
    btnClearClick();
    entry(TfrmVvod::Receipt);
}

void TfrmJurn::btnRasxodClick()
{
    btnClearClick();
    entry(TfrmVvod::Issue);
}

void TfrmJurn::btnEditClick()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    // A closed or empty card has no row to correct, so nothing happens.
    if (!card->isOpen() || card->isEmpty())
        return;
    btnClearClick();
    // an older card may open with a receipt that has a balance and no quantity: the balance
    // is its quantity (an issue that comes first after a deletion is no such row)
    if (card->recNo() == 0 && card->integer(QStringLiteral("TIP")) == 1 && card->num(QStringLiteral("OSTATOK")) > 0
        && card->num(QStringLiteral("PRIXOD")) == 0) {
        card->edit();
        card->setValue(QStringLiteral("PRIXOD"), card->value(QStringLiteral("OSTATOK")));
    }
    entry(TfrmVvod::Correction);
}

void TfrmJurn::btnDelClick()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    if (!card->isOpen() || card->isEmpty())
        return;
    btnClearClick();
    // The KOD of a neighbour is taken before removal: the next row if there is one, else the
    // previous. With three rows and the last one current (row 2), row 2 + 1 is not below 3, so row
    // 1 is used; a single row gives no KOD and nothing is located afterwards.
    const int row = card->recNo();
    const int count = card->recordCount();
    const QVariant show = row + 1 < count ? card->valueAt(row + 1, card->fieldIndex(QStringLiteral("KOD")))
                          : row > 0       ? card->valueAt(row - 1, card->fieldIndex(QStringLiteral("KOD")))
                                          : QVariant();
    // refused before anything is asked
    if (const QString refusal = stockcard::removalRefusal(m); !refusal.isEmpty()) {
        messages().info(this, refusal);
        return;
    }
    // Either of the two questions can be refused, and each refusal leaves the card untouched.
    if (!messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        return;
    if (!messages().warnOkCancel(this, QStringLiteral("БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.")))
        return;
    stockcard::removeRow(m);
    // The cursor is found again by KOD rather than by position, because the rows after the removed
    // one shift.
    if (show.isValid())
        card->locate(QStringLiteral("KOD"), show);
}

void TfrmJurn::btnPrntClick()
{
    // The card printout is prepared from the data module and shown in a preview over this dialog.
    report::showPreview(stockcard::prepareCard(dm()), this);
}

void TfrmJurn::btnCloseClick()
{
    // The overridden accept does the posting, so this button, Escape and the close box all behave
    // alike.
    accept();
}

void TfrmJurn::reject()
{
    // the close box and Escape keep what was typed about the item, as ЗАКРЫТЬ does
    accept();
}

void TfrmJurn::accept()
{
    // a detail of the item the program cannot store keeps the window open to correct it
    const bool stored = guarded(this, [] {
        Dataset *item = dm().DSetNomenkl;
        // An item with no pending edit has nothing to post, and the dialog closes at once.
        if (item->inEditMode())
            item->post();
    });
    if (stored)
        QDialog::accept();
}
