/*
 * Lists the OSNOVANIE rows (contract bases) of one counterparty, editable in the grid. On first
 * show the window reads OsnovanieMode. Modes 1 and 2 look up the counterparty named in the
 * document or the expense, and a choice copies the selected basis back into that record. Other
 * modes show the bases of the current client and accept on a single click. When no counterparty is
 * found, the dataset gets a query with no rows and adding and searching do nothing. The destructor
 * restores BasesSql so that empty query is not left to the next window.
 */
#include "reference/TfrmOsnovanie.h"

#include "data/DataModule.h"
#include "data/SqlText.h"
#include "platform/Messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
// The text of a query that never returns a row; the destructor recognises it by comparing this
// text.
const QString NoBases = QStringLiteral("select * from OSNOVANIE where 1=0");
}

TfrmOsnovanie::TfrmOsnovanie(QWidget *parent)
    : ListWindow("TfrmOsnovanie", QStringLiteral("РАБОТА С КЛИЕНТОМ ОСУЩЕТСВЛЯЕТСЯ НА ОСНОВАНИИ"), parent)
{
    DBGrid1 = new DbGrid(dm().DSetOsnovanie, {{QStringLiteral("OSNOVANIE"), QStringLiteral("НАИМЕНОВАНИЕ И ОПИСАНИЕ"), 500}}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    btnAdd = makeButton("btnAdd", QStringLiteral("ДОБАВИТЬ"), QStringLiteral("Добавить строку"));
    btnDel = makeButton("btnDel", QStringLiteral("УДАЛИТЬ"), QStringLiteral("Удалить строку"));
    setGrid(DBGrid1, QStringLiteral("№ И ДАТА ДОГОВОРА, КОНТРАКТА, БЕЗ ДОГОВОРА И ПР..."), {btnAdd, btnDel});
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    resize(720, 480);
}

// The instance check covers a destructor run without a data module. A database error is swallowed
// so that no exception leaves the destructor.
TfrmOsnovanie::~TfrmOsnovanie()
{
    // the empty list of an unknown counterparty is not left to the next window
    if (DataModule::instance() && dm().DSetOsnovanie->sql() == NoBases) {
        try {
            dm().DSetOsnovanie->replaceSql(DataModule::BasesSql);
        } catch (const fb::Error &) {
        }
    }
}

void TfrmOsnovanie::showEvent(QShowEvent *e)
{
    ListWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DataModule &m = dm();
    // The mode is read once, on the first show.
    const int mode = m.OsnovanieMode;
    guarded(this, [&] {
        Dataset *bases = m.DSetOsnovanie;
        if (mode == 1 || mode == 2) {
            // the counterparty whose name the document or the expense carries, of any kind
            const QString name = (mode == 1 ? m.DSetDocs : m.DSetRasx)->str(QStringLiteral("NAMEORG"));
            // DSetClients, which the counterparty list also uses, is reloaded with every client of
            // any tip, so the name can be found whatever its tab.
            m.DSetClients->replaceSql(QStringLiteral("select * from CLIENTS order by NAMEORG"));
            // the whole name in any letter case first, else a name that begins with it
            m_hasCounterparty = !name.isEmpty()
                                && (m.DSetClients->locate(QStringLiteral("NAMEORG"), name, true, false)
                                    || m.DSetClients->locate(QStringLiteral("NAMEORG"), name, true, true));
            // With a counterparty found, the full bases query is used; otherwise the rows-free
            // query is used and the label says why.
            if (m_hasCounterparty) {
                bases->replaceSql(DataModule::BasesSql);
                lblInfo->setText(QStringLiteral("КОНТРАГЕНТ: %1").arg(name));
            } else {
                // nothing is shown or added for a stranger
                bases->replaceSql(NoBases);
                lblInfo->setText(name.isEmpty()
                                     ? QStringLiteral("В ДОКУМЕНТЕ НЕ УКАЗАН КОНТРАГЕНТ: ВЫБЕРИТЕ ЕГО ИЗ СПРАВОЧНИКА, ЧТОБЫ ВЕСТИ ЕГО ОСНОВАНИЯ.")
                                     : QStringLiteral("КОНТРАГЕНТ «%1» НЕ НАЙДЕН В СПРАВОЧНИКЕ: ЕГО ОСНОВАНИЯ НЕЛЬЗЯ ПОКАЗАТЬ ИЛИ ДОБАВИТЬ.")
                                           .arg(name));
            }
        } else {
            // Outside modes 1 and 2 the dataset is opened with whatever statement it holds, and
            // the label names the current client.
            bases->open();
            lblInfo->setText(QStringLiteral("КОНТРАГЕНТ: %1").arg(m.DSetClients->str(QStringLiteral("NAMEORG"))));
        }
        lblInfo->show();
    });
    // Add is disabled without a counterparty; btnAddClick checks the same flag.
    btnAdd->setEnabled(m_hasCounterparty);
    setChooseMode(mode != 0);
}

void TfrmOsnovanie::postPending()
{
    // what is typed is stored; a new row left empty goes
    dm().DSetOsnovanie->checkBrowseMode();
}

void TfrmOsnovanie::btnAddClick()
{
    if (!m_hasCounterparty)
        return;
    // The pending row is stored before insert starts a new one.
    postPending();
    Dataset *b = dm().DSetOsnovanie;
    b->insert();
    DBGrid1->setFocus();
}

void TfrmOsnovanie::btnDelClick()
{
    postPending();
    Dataset *b = dm().DSetOsnovanie;
    // An empty table gets a message instead of the confirm.
    if (b->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        b->remove();
}

// The search is ignored without a counterparty. Otherwise it filters the bases with KODORG=:KOD,
// matching the lower-cased text against lower(OSNOVANIE), ordered by OSNOVANIE.
void TfrmOsnovanie::search()
{
    if (!m_hasCounterparty)
        return;
    postPending();
    const QString text = QLocale().toLower(edSearch->text());
    QString sql = QStringLiteral("select * from OSNOVANIE where KODORG=:KOD");
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND ") + sqltext::contains(QStringLiteral("lower(OSNOVANIE)"), text);
    }
    sql += QStringLiteral(" order by OSNOVANIE");
    dm().DSetOsnovanie->replaceSql(sql);
}

void TfrmOsnovanie::choose(bool doubleClick)
{
    postPending();
    DataModule &m = dm();
    const int mode = m.OsnovanieMode;
    // Outside modes 1 and 2 there is no record to fill: a single click accepts and a double click
    // does nothing.
    if (mode != 1 && mode != 2) {
        if (!doubleClick)
            accept();
        return;
    }
    // Mode 1 writes into the document and mode 2 into the expense, entering edit mode first if
    // needed.
    Dataset *target = mode == 1 ? m.DSetDocs : m.DSetRasx;
    if (!target->inEditMode())
        target->edit();
    target->setCopied(QStringLiteral("OSNOVANIE"), m.DSetOsnovanie->value(QStringLiteral("OSNOVANIE")));
    finishChoice();
}
