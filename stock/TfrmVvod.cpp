#include "stock/TfrmVvod.h"

#include "data/DataModule.h"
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

namespace {

const QString NotLast = QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
const QString NotLastIssue =
    QStringLiteral("ЗАПИСЬ НЕ ЯВЛЯЕТЯ ПОСЛЕДНЕЙ В ТАБЛИЦЕ - БУДЕТ ПРОИЗВЕДЕН ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА.");
const QString FirstIsIssue = QStringLiteral(
    "ПЕРВАЯ ЗАПИСЬ В КАРТОЧКЕ НЕ МОЖЕТ БЫТЬ РАСХОДНОЙ ОПЕРАЦИЕЙ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ УКАЗАННУЮ ДАТУ.");

double number(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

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
    m.VvodMode = mode;
    Dataset *card = m.DSetJurn;
    if (mode == Correction) {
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
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: a new row, or the row to correct with what it held.
    if (mode == Correction) {
        card->edit();
        m_rowKod = card->value(QStringLiteral("KOD"));
        DatePR->setDate(card->date(QStringLiteral("DATA")));
        m_earlier.data = card->value(QStringLiteral("DATA"));
        m_earlier.quantity = number(edRasxPrix->text());
        m_earlier.ostatok = card->value(QStringLiteral("OSTATOK"));
        m_earlier.cena = card->value(QStringLiteral("CENA"));
        m_earlier.postav = card->value(QStringLiteral("POSTAV"));
        m_earlier.pokup = card->value(QStringLiteral("POKUP"));
        m_earlier.postPoku = card->value(QStringLiteral("POST_POKU"));
        m_earlier.itemBalance = m.DSetNomenkl->num(QStringLiteral("OSTATOK"));
    } else {
        card->insert();
        card->setValue(QStringLiteral("TIP"), m_receipt ? 1 : 2);
        DatePR->setDate(Clock::today());
    }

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
    // the row, the balances after it and the item's balance are stored together
    DataModule::DurableStep step(dm());
    Dataset *card = dm().DSetJurn;
    // after a refusal the row may already be stored: it is edited again
    if (!card->inEditMode())
        goToRow();
    if (!checksPass())
        return;
    if (m_mode == Correction)
        okCorrection();
    else
        okReceiptOrIssue();
}

void TfrmVvod::goToRow()
{
    Dataset *card = dm().DSetJurn;
    if (m_rowKod.isValid() && !m_rowKod.isNull() && card->value(QStringLiteral("KOD")) != m_rowKod)
        card->locate(QStringLiteral("KOD"), m_rowKod);
    if (!card->inEditMode())
        card->edit();
}

void TfrmVvod::okReceiptOrIssue()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    Dataset *item = m.DSetNomenkl;
    const double q = quantityInBox();
    stockcard::lockItem(m);
    const double balance = item->num(QStringLiteral("OSTATOK")) + (m_receipt ? q : -q);
    if (!m_receipt && balance < 0) {
        messages().info(this, QStringLiteral("ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ "
                                             "УКАЗАННОЕ В РАСХОДЕ КОЛИЧЕСТВО."));
        edRasxPrix->setFocus();
        card->setValue(QStringLiteral("OSTATOK"), 0.0);
        m_onCancel = OnCancel::DeleteRow;
        return;
    }
    card->setValue(quantityField(), q);
    card->setValue(QStringLiteral("OSTATOK"), balance);
    card->setValue(QStringLiteral("POST_POKU"), card->value(m_receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP")));
    card->setValue(QStringLiteral("DATA"), midnight(DatePR->date()));
    card->post();
    m_rowKod = card->value(QStringLiteral("KOD"));
    item->setValue(QStringLiteral("OSTATOK"), balance);
    item->post();
    stockcard::reset(m);
    card->locate(QStringLiteral("KOD"), m_rowKod);
    const bool first = card->recNo() == 0;
    const bool last = card->recNo() == card->recordCount() - 1;
    if (!m_receipt && first) {
        // an issue cannot open a card: the stock it takes was never there
        messages().info(this, FirstIsIssue);
        DatePR->setFocus();
        item->setValue(QStringLiteral("OSTATOK"), item->num(QStringLiteral("OSTATOK")) + q);
        item->post();
        card->setValue(QStringLiteral("OSTATOK"), 0.0);
        card->post();
        m_onCancel = OnCancel::DeleteRow;
        return;
    }
    if (!last) {
        messages().info(this, m_receipt ? NotLast : NotLastIssue);
        stockcard::recalc(m);
    }
    card->locate(QStringLiteral("KOD"), m_rowKod);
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
    const double balance = item->num(QStringLiteral("OSTATOK")) + (m_receipt ? q - q0 : -(q - q0));
    if (balance < 0) {
        messages().info(this, QStringLiteral("ЗНАЧЕНИЕ ОСТАТКА НЕ МОЖЕТ БЫТЬ ОТРИЦАТЕЛЬНЫМ ЧИСЛОМ - ПОЖАЛУЙСТА ПРОВЕРЬТЕ "
                                             "УКАЗАННОЕ КОЛИЧЕСТВО."));
        edRasxPrix->setFocus();
        m_onCancel = OnCancel::Restore;
        return;
    }
    item->setValue(QStringLiteral("OSTATOK"), balance);
    item->post();
    card->setValue(quantityField(), q);
    card->setValue(QStringLiteral("POST_POKU"), card->value(m_receipt ? QStringLiteral("POSTAV") : QStringLiteral("POKUP")));
    card->setValue(QStringLiteral("DATA"), midnight(d));
    card->post();
    if (q == q0 && d == d0) {
        finish();
        return;
    }
    if (!messages().warnOkCancel(this, QStringLiteral("БЫЛИ ИЗМЕНЕНЫ ДАННЫЕ ПРИХОДА/РАСХОДА И(ИЛИ) ДАТА, БУДЕТ ПРОИЗВЕДЕН "
                                                      "ПЕРЕРАСЧЕТ КАРТОЧКИ СКЛАДСКОГО УЧЕТА."))) {
        // the row and the item's balance go back together
        restoreEarlier();
        finish();
        return;
    }
    stockcard::reset(m);
    card->locate(QStringLiteral("KOD"), m_rowKod);
    if (d < d0 && !m_receipt && card->recNo() == 0 && card->recordCount() > 1) {
        messages().info(this, FirstIsIssue);
        DatePR->setFocus();
        m_onCancel = OnCancel::Restore;
        return;
    }
    // the whole card follows, so rows the corrected one moved past count it no more
    stockcard::recalc(m);
    card->locate(QStringLiteral("KOD"), m_rowKod);
    finish();
}

void TfrmVvod::restoreEarlier()
{
    DataModule &m = dm();
    Dataset *card = m.DSetJurn;
    if (card->inEditMode())
        card->cancel();
    goToRow();
    card->setValue(QStringLiteral("DATA"), m_earlier.data);
    card->setValue(quantityField(), m_earlier.quantity);
    card->setValue(QStringLiteral("OSTATOK"), m_earlier.ostatok);
    card->setValue(QStringLiteral("CENA"), m_earlier.cena);
    card->setValue(QStringLiteral("POST_POKU"), m_earlier.postPoku);
    card->setValue(QStringLiteral("POSTAV"), m_earlier.postav);
    card->setValue(QStringLiteral("POKUP"), m_earlier.pokup);
    card->post();
    Dataset *item = m.DSetNomenkl;
    if (item->num(QStringLiteral("OSTATOK")) != m_earlier.itemBalance) {
        item->setValue(QStringLiteral("OSTATOK"), m_earlier.itemBalance);
        item->post();
    }
    stockcard::reset(m);
}

void TfrmVvod::finish()
{
    m_mode = Mode(0);
    dm().VvodMode = 0;
    accept();
}

void TfrmVvod::reject()
{
    guarded(this, [this] {
        DataModule &m = dm();
        DataModule::DurableStep step(m);
        Dataset *card = m.DSetJurn;
        switch (m_onCancel) {
        case OnCancel::DropChanges:
            if (card->inEditMode())
                card->cancel();
            break;
        case OnCancel::DeleteRow:
            if (card->state() == Dataset::State::Insert) {
                card->cancel();
            } else {
                if (card->inEditMode())
                    card->cancel();
                if (m_rowKod.isValid() && card->locate(QStringLiteral("KOD"), m_rowKod))
                    card->remove();
            }
            break;
        case OnCancel::Restore:
            restoreEarlier();
            break;
        }
    });
    m_mode = Mode(0);
    dm().VvodMode = 0;
    QDialog::reject();
}
