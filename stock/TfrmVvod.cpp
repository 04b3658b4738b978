/*
 * Edits one row of the stock card held in DSetJurn. The constructor inserts a new receipt or issue
 * row, or puts an existing row into edit for correction, and binds the quantity, party and price
 * boxes to it. On ОК the date and required fields are checked; then, inside a savepoint, the
 * balance rules are checked against the item's OSTATOK and the card's running balances before the
 * row and the item are posted together. A refusal returns with the dialog open and nothing posted,
 * while an exception rolls back the savepoint and restores the card and the item before it is
 * rethrown. finish and reject both set VvodMode, which the constructor set, back to 0.
 */
#include "stock/TfrmVvod.h"

#include "data/DataModule.h"
#include "data/fb/fb.h"
#include "platform/FixedDialog.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/Messages.h"
#include "stock/StockCard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both texts say that the row falls before the end of the card, after which stockcard::recalc
// recomputes the running balances.
const QString NotLast = QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
const QString NotLastIssue =
    QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ В ТАБЛИЦЕ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
// Shown when an issue would become the first row of the card.
const QString FirstIsIssue = QStringLiteral(
    "ПЕРВАЯ ЗАПИСЬ В КАРТОЧКЕ НЕ МОЖЕТ БЫТЬ РАСХОДНОЙ ОПЕРАЦИЕЙ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННУЮ ДАТУ.");

// Reads a number as typed: spaces are dropped and a comma becomes the point, so "1 234,5" gives
// 1234.5. Text that still does not parse, an empty box included, gives 0, which checksPass treats
// as no quantity.
double number(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

// Card dates are stored with the time at 00:00, so every row of one day carries the same DATA
// value whatever the clock time was.
QDateTime midnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

TfrmVvod::TfrmVvod(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmVvod"));
    // fixed size, no window buttons of its own: it ends through ОК or ОТМЕНА
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DataModule &m = dm();
    // VvodMode holds the dialog's mode while it is open; finish and reject set it back to 0.
    m.VvodMode = mode;
    Dataset *card = m.DSetJurn;
    if (mode == Correction) {
        // A correction keeps the row's own kind: TIP 1 is a receipt and any other value an issue.
        m_receipt = card->integer(QStringLiteral("TIP")) == 1;
        setWindowTitle(QStringLiteral("КОРРЕКТИРОВКА ЗАПИСИ"));
    } else {
        m_receipt = mode == Receipt;
        setWindowTitle(m_receipt ? QStringLiteral("ПРИХОД ТОВАРА") : QStringLiteral("РАСХОД ТОВАРА"));
    }

    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    DatePR = new DateBox("DatePR", false, this);
    form->addRow(QStringLiteral("ДАТА:"), DatePR);
    // The quantity box is bound to PRIXOD for a receipt and RASXOD for an issue, and the party box
    // to POSTAV or POKUP in the same way.
    edRasxPrix = new DbEdit(card, quantityField(), this);
    edRasxPrix->setObjectName(QStringLiteral("edRasxPrix"));
    form->addRow(QStringLiteral("КОЛИЧЕСТВО:"), edRasxPrix);
    lbPrixRasx = new QLabel(m_receipt ? QStringLiteral("ПОСТАВЩИК:") : QStringLiteral("НА ОСНОВАНИИ:"), this);
    lbPrixRasx->setObjectName(QStringLiteral("lbPrixRasx"));
    auto *party = new QHBoxLayout;
    DBEdit2 = new DbEdit(card, m_receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP"), this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMinimumWidth(330);
    btnPick = new QPushButton(QStringLiteral("..."), this);
    btnPick->setObjectName(QStringLiteral("btnPick"));
    btnPick->setToolTip(QStringLiteral("Выбрать из списка"));
    btnPick->setAutoDefault(false);
    btnPick->setFixedWidth(32);
    party->addWidget(DBEdit2);
    party->addWidget(btnPick);
    lbPrixRasx->setBuddy(DBEdit2);
    form->addRow(lbPrixRasx, party);
    edCena = new DbEdit(card, QStringLiteral("CENA"), this);
    edCena->setObjectName(QStringLiteral("edCena"));
    form->addRow(QStringLiteral("СТОИМОСТЬ:"), edCena);
    root->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("ОТМЕНА"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    makeFixedSize(this);

    // Opening: a new row, or the row to correct with what it held.
    if (mode == Correction) {
        // For a correction the row goes into edit at once, so the bound boxes edit it; the date
        // box is filled by hand from DATA.
        card->edit();
        m_rowKod = card->value(QStringLiteral("KOD"));
        DatePR->setDate(card->date(QStringLiteral("DATA")));
        m_earlier.data = card->value(QStringLiteral("DATA"));
        // The earlier quantity is read from the bound box, so it is the row's stored PRIXOD or
        // RASXOD; okCorrection compares the new values against it and against the earlier date.
        m_earlier.quantity = number(edRasxPrix->text());
    } else {
        card->insert();
        // TIP 1 marks a receipt and 2 an issue, the same values a correction reads back.
        card->setValue(QStringLiteral("TIP"), m_receipt ? 1 : 2);
        DatePR->setDate(Clock::today());
    }

    // The default pickers choose nothing, so the party box is reloaded only when a picker assigned
    // later reports a choice.
    pickDocument = [] { return false; };
    pickSupplier = [] { return false; };
    connect(btnOk, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVvod::reject);
    connect(btnPick, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            if (m_receipt ? pickSupplier() : pickDocument())
                DBEdit2->link()->reload();
        });
    });
}

void TfrmVvod::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus and selection start on the quantity, so typing replaces it.
    edRasxPrix->setFocus();
    edRasxPrix->selectAll();
}

QString TfrmVvod::quantityField() const
{
    return m_receipt ? QStringLiteral("PRIXOD") : QStringLiteral("RASXOD");
}

double TfrmVvod::quantityInBox() const
{
    return number(edRasxPrix->text());
}

bool TfrmVvod::checksPass()
{
    Dataset *card = dm().DSetJurn;
    // The party is read from the card row and the quantity from the box; the first check that
    // fails moves the focus to its box.
    if (m_receipt && card->str(QStringLiteral("POSTAV")).trimmed().isEmpty()) {
        messages().info(this, QStringLiteral("НЕОБХОДИМО УКАЗАТЬ ПОСТАВЩИКА!"));
        DBEdit2->setFocus();
        return false;
    }
    if (!m_receipt && card->str(QStringLiteral("POKUP")).trimmed().isEmpty()) {
        messages().info(this, QStringLiteral("НЕОБХОДИМО УКАЗАТЬ ОСНОВАНИЕ ДЛЯ РАСХОДА!"));
        DBEdit2->setFocus();
        return false;
    }
    if (quantityInBox() == 0) {
        messages().info(this, QStringLiteral("НЕОБХОДИМО УКАЗАТЬ КОЛИЧЕСТВО!"));
        edRasxPrix->setFocus();
        return false;
    }
    return true;
}

void TfrmVvod::btnOkClick()
{
    // The date check runs before DurableStep and the savepoint exist, so a wrong date returns
    // before either is created.
    if (!datesAreRight(this))
        return;
    // Every check is made before anything is written, so that a refusal leaves the card and
    // the item as they were; what passes is stored together.
    DataModule::DurableStep step(dm());
    if (!checksPass())
        return;
    // the card row and the item's balance are stored together or not at all
    fb::Savepoint both(dm().transaction(), QStringLiteral("CARD_ENTRY"));
    try {
        if (m_mode == Correction)
            okCorrection();
        else
            okReceiptOrIssue();
    } catch (...) {
        // The rollback undoes what reached the database; the card's edit buffer, the item's cached
        // record and the card view are then brought back in line before the exception is rethrown.
        both.rollback();
        Dataset *card = dm().DSetJurn;
        if (card->inEditMode())
            card->cancel();
        dm().DSetNomenkl->refreshRecord();
        stockcard::reset(dm());
        throw;
    }
    // A refusal inside the ok methods returns normally, so the savepoint is released in that case
    // too.
    both.release();
}

void TfrmVvod::okReceiptOrIssue()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    Dataset *item = m.DSetNomenkl;
    const double q = quantityInBox();
    const QDate d = DatePR->date();
    stockcard::lockItem(m);
    // The balance is the item's total plus a receipt or minus an issue: OSTATOK 10 with an issue
    // of 4 gives 6, and an issue of 12 gives -2, which is refused below.
    const double balance = item->num(QStringLiteral("OSTATOK")) + (m_receipt ? q : -q);
    const QString negative = QStringLiteral("ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ "
                                            "УКАЗАННОЕ В РАСХОДЕ КОЛИЧЕСТВО.");
    if (!m_receipt && balance < 0) {
        messages().info(this, negative);
        edRasxPrix->setFocus();
        return;
    }
    if (!m_receipt && !stockcard::anyRowBefore(m, d, QVariant())) {
        // an issue cannot open a card: the stock it takes was never there
        messages().info(this, FirstIsIssue);
        DatePR->setFocus();
        return;
    }
    // a backdated issue takes from the stock of its own day and of every day after it
    if (!m_receipt) {
        // lowestFrom gives the lowest running balance on or after d. If the balances from d read
        // 5, 3 and 8, an issue of 4 takes the lowest to -1 and is refused, with negativeOn's text
        // added to the message; the 1e-9 margin lets rounding noise pass.
        const stockcard::Lowest low = stockcard::lowestFrom(m, d);
        if (low.balance - q < -1e-9) {
            messages().info(this, negative + QLatin1Char('\n') + stockcard::negativeOn(low, -q));
            edRasxPrix->setFocus();
            return;
        }
    }
    card->setValue(quantityField(), q);
    // The new row's OSTATOK is the item's new total, which is right for a row at the end of the
    // card; a row placed earlier is brought right by recalc below.
    card->setValue(QStringLiteral("OSTATOK"), balance);
    // POST_POKU copies the party text, so both kinds of row carry it in one column.
    card->setValue(QStringLiteral("POST_POKU"), card->value(m_receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP")));
    card->setValue(QStringLiteral("DATA"), midnight(d));
    card->post();
    const QVariant rowKod = card->value(QStringLiteral("KOD"));
    item->setValue(QStringLiteral("OSTATOK"), balance);
    item->post();
    stockcard::reset(m);
    // After reset the row is found again by its KOD. recNo counts from 0 here, so a row not at
    // recordCount - 1 has later rows whose balances must be recomputed.
    card->locate(QStringLiteral("KOD"), rowKod);
    if (card->recNo() != card->recordCount() - 1) {
        messages().info(this, m_receipt ? NotLast : NotLastIssue);
        stockcard::recalc(m);
        // The new row is located once more after recalc, so it stays current.
        card->locate(QStringLiteral("KOD"), rowKod);
    }
    finish();
}

void TfrmVvod::okCorrection()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    Dataset *item = m.DSetNomenkl;
    const double q = quantityInBox();
    const double q0 = m_earlier.quantity.toDouble();
    const QDate d = DatePR->date();
    const QDate d0 = m_earlier.data.toDate();
    stockcard::lockItem(m);
    // A receipt raises the balance by its increase and an issue lowers it. An issue corrected from
    // 5 to 8 gives change -3 and, with OSTATOK 10, a balance of 7; a receipt corrected from 5 to 2
    // also gives -3.
    const double change = m_receipt ? q - q0 : -(q - q0);
    const double balance = item->num(QStringLiteral("OSTATOK")) + change;
    // only a change that lowers the balances is checked, from the row on: a card that went
    // below zero before is no reason to refuse a change that does not
    if (change < -1e-9) {
        const QString negative = QStringLiteral("ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ "
                                                "УКАЗАННОЕ КОЛИЧЕСТВО.");
        QString refusal = balance < 0 ? negative : QString();
        // The card's own balances are checked only when the date stays the same: with balances of
        // 4, 2 and 6 from the row on, a change of -3 takes 2 to -1 and is refused. A row moved to
        // another date is checked here against the item total alone.
        if (refusal.isEmpty() && d == d0) {
            const stockcard::Lowest low = stockcard::lowestFrom(m, QDate(), m_rowKod);
            if (low.balance + change < -1e-9)
                refusal = negative + QLatin1Char('\n') + stockcard::negativeOn(low, change);
        }
        if (!refusal.isEmpty()) {
            messages().info(this, refusal);
            edRasxPrix->setFocus();
            return;
        }
    }
    // Any change of quantity or date alters the balances of later rows, so the user must agree to
    // a recalculation.
    const bool moved = q != q0 || d != d0;
    if (moved) {
        if (!messages().warnOkCancel(this, QStringLiteral("БЫЛИ ИЗМЕНЕНЫ ДАННЫЕ ПРИХОДА/РАСХОДА И(ИЛИ) ДАТА, БУДЕТ "
                                                          "ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА."))) {
            // declined: the row stays as it was
            card->cancel();
            // Declining still closes the dialog as accepted, through finish.
            finish();
            return;
        }
        // An issue moved to an earlier date must still have a row before it, this row not counted;
        // a card of one row is let through, since the corrected row is then the card's only row.
        if (!m_receipt && d < d0 && card->recordCount() > 1 && !stockcard::anyRowBefore(m, d, m_rowKod)) {
            messages().info(this, FirstIsIssue);
            DatePR->setFocus();
            return;
        }
    }
    if (!card->inEditMode())
        card->edit();
    card->setValue(quantityField(), q);
    // the party text follows the party box only when the user changed it: rows written by
    // documents keep their own text ("NAME (СЧ-Ф №12 от …)")
    const QString party = m_receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP");
    if (card->fieldChanged(party))
        card->setValue(QStringLiteral("POST_POKU"), card->value(party));
    // DATA is rewritten only when the date changed; otherwise the stored value stays exactly as it
    // was.
    if (d != d0)
        card->setValue(QStringLiteral("DATA"), midnight(d));
    card->post();
    // The item is posted only when its balance actually changes, so a correction of the price or
    // the party alone leaves it untouched.
    if (std::fabs(item->num(QStringLiteral("OSTATOK")) - balance) > 1e-9) {
        item->setValue(QStringLiteral("OSTATOK"), balance);
        item->post();
    }
    if (moved) {
        // the whole card follows, so rows the corrected one moved past count it no more
        stockcard::reset(m);
        stockcard::recalc(m);
        // The corrected row is located again by its KOD after the card is reread and recomputed.
        card->locate(QStringLiteral("KOD"), m_rowKod);
    }
    finish();
}

void TfrmVvod::finish()
{
    // Mode 0 is none of Receipt, Issue or Correction, and VvodMode is reset to the same value
    // before the dialog is accepted.
    m_mode = Mode(0);
    dm().VvodMode = 0;
    accept();
}

void TfrmVvod::reject()
{
    // nothing was written before ОК passed its checks: ОТМЕНА only drops what was typed
    guarded(this, [] {
        // A cancel is needed only for a row still in insert or edit; an ОК that succeeded has
        // already posted its row.
        Dataset *card = dm().DSetJurn;
        if (card->inEditMode())
            card->cancel();
    });
    m_mode = Mode(0);
    dm().VvodMode = 0;
    QDialog::reject();
}
