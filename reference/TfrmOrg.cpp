/*
 * Shows counterparties on four tabs, where the tab index is the CLIENTS tip value, filtered by
 * legal or natural person and by search text. Editing happens in the TfrmAddClient card and bases
 * in TfrmOsnovanie. chooseCounterpartyIn opens the list in a choose mode through the shared
 * OrgMode. chooseCounterparty then copies the current client into the document, journal or expense
 * record, or gives its name to nameSink. Handlers post a pending client edit before a requery or
 * action, and the picture is reloaded after the current row or the query changes.
 */
#include "reference/TfrmOrg.h"

#include "data/DataModule.h"
#include "data/SqlText.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "data/Pictures.h"
#include "reference/TfrmAddClient.h"
#include "reference/TfrmOsnovanie.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// Each mode picks its target and fields. Mode 1 copies the full requisites into the document; mode
// 3 copies only KOMU, PASPVYD and TIPUL; mode 6 copies the supplier name into the journal; mode 10
// copies the name into the expense. Modes 0 and any other number write nothing.
void chooseCounterparty(DataModule &dm, int orgMode, const std::function<void(const QString &)> &nameSink)
{
    Dataset &c = *dm.DSetClients;
    auto v = [&](const char *f) { return c.value(QString::fromLatin1(f)); };
    switch (orgMode) {
    case 1: {
        Dataset &d = *dm.DSetDocs;
        if (!d.inEditMode())
            d.edit();
        // These ten fields have the same names in CLIENTS and DOCS; the fields below map one
        // client field onto a differently named document field.
        for (const char *f : {"NAMEORG", "KBE", "BINIIN", "ADRES", "IIK", "BANK", "BIK", "DIRECTOR", "TEL", "NAOSN"})
            d.setCopied(QString::fromLatin1(f), v(f));
        d.setCopied(QStringLiteral("ADRES2"), v("ADRES"));
        d.setCopied(QStringLiteral("DIRECTOR2"), v("VLICE"));
        d.setCopied(QStringLiteral("KOMU"), v("NAMEORG"));
        d.setCopied(QStringLiteral("PASPVYD"), v("NAOSN"));
        d.setCopied(QStringLiteral("TIPUL"), v("TIPLICA"));
        break;
    }
    case 3: {
        Dataset &d = *dm.DSetDocs;
        if (!d.inEditMode())
            d.edit();
        d.setCopied(QStringLiteral("KOMU"), v("NAMEORG"));
        d.setCopied(QStringLiteral("PASPVYD"), v("NAOSN"));
        d.setCopied(QStringLiteral("TIPUL"), v("TIPLICA"));
        break;
    }
    case 6: {
        Dataset &j = *dm.DSetJurn;
        if (!j.inEditMode())
            j.edit();
        j.setCopied(QStringLiteral("POSTAV"), v("NAMEORG"));
        break;
    }
    case 10: {
        Dataset &r = *dm.DSetRasx;
        if (!r.inEditMode())
            r.edit();
        r.setCopied(QStringLiteral("NAMEORG"), v("NAMEORG"));
        break;
    }
    case 11: {
        Dataset &d = *dm.DSetDocs;
        if (!d.inEditMode())
            d.edit();
        // The client's TIPLICA decides the value: 1 copies NAMEORG, anything else copies DIRECTOR.
        // For example, an employee with TIPLICA 1 gives their own name.
        d.setCopied(QStringLiteral("PODOVER"), c.integer(QStringLiteral("TIPLICA")) == 1 ? v("NAMEORG") : v("DIRECTOR"));
        break;
    }
    // These modes write into no record; the name reaches the caller only if nameSink is set.
    case 2: case 4: case 5: case 7: case 8: case 9:
        if (nameSink)
            nameSink(c.str(QStringLiteral("NAMEORG")));
        break;
    default:
        break;
    }
}

// OrgMode is set before the window is built, since its first show and choice read it. It is put
// back to 0 both on return and when an exception passes through.
bool chooseCounterpartyIn(QWidget *parent, int orgMode, const std::function<void(const QString &)> &nameSink)
{
    dm().OrgMode = orgMode;
    bool chosen = false;
    try {
        TfrmOrg w(parent);
        w.nameSink = nameSink;
        // Only true when the dialog was accepted and the window reports a choice.
        chosen = w.exec() == QDialog::Accepted && w.chosen();
    } catch (...) {
        dm().OrgMode = 0;
        throw;
    }
    dm().OrgMode = 0;
    return chosen;
}

TfrmOrg::TfrmOrg(QWidget *parent)
    : ListWindow("TfrmOrg", QStringLiteral("СПИСОК КЛИЕНТОВ, ПАРТНЕРОВ, ПОСТАВЩИКОВ, СОТРУДНИКОВ"), parent)
{
    DataModule &m = dm();
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ПОКАЗЫВАТЬ:"), this));
    cbPerson = new QComboBox(this);
    cbPerson->setObjectName(QStringLiteral("cbPerson"));
    cbPerson->addItems({QStringLiteral("ВСЕХ"), QStringLiteral("ЮРИДИЧЕСКИЕ ЛИЦА"), QStringLiteral("ФИЗИЧЕСКИЕ ЛИЦА")});
    top->addWidget(cbPerson);
    top->addStretch();
    btnImport = makeButton("btnImport", QStringLiteral("ИМПОРТ"));
    btnMove = makeButton("btnMove", QStringLiteral("ПЕРЕНОС"));
    top->addWidget(btnImport);
    top->addWidget(btnMove);
    rootLayout()->addLayout(top);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    for (const QString &t : {QStringLiteral("КЛИЕНТЫ"), QStringLiteral("ПАРТНЕРЫ"), QStringLiteral("ПОСТАВЩИКИ"), QStringLiteral("СОТРУДНИКИ")})
        tabs->addTab(t);
    tabs->setExpanding(false);
    rootLayout()->addWidget(tabs);

    dbgrOrg = new DbGrid(m.DSetClients,
                         {{QStringLiteral("NAMEORG"), QStringLiteral("НАИМЕНОВАНИЕ КОМПАНИИ"), 230},
                          {QStringLiteral("KBE"), QStringLiteral("КБЕ"), 40},
                          {QStringLiteral("BINIIN"), QStringLiteral("БИН (ИИН)"), 100},
                          {QStringLiteral("ADRES"), QStringLiteral("АДРЕС"), 200},
                          {QStringLiteral("IIK"), QStringLiteral("ИИК № РАСЧЕТНОГО СЧЕТА"), 170},
                          {QStringLiteral("BANK"), QStringLiteral("БАНК"), 160},
                          {QStringLiteral("BIK"), QStringLiteral("БИК"), 80},
                          {QStringLiteral("DIRECTOR"), QStringLiteral("ПРЕДСТАВИТЕЛЬ"), 150},
                          {QStringLiteral("TEL"), QStringLiteral("КОНТАКТЫ"), 140}},
                         this);
    dbgrOrg->setObjectName(QStringLiteral("dbgrOrg"));
    dbgrOrg->setEditable(true);
    // The picture follows the ROOT column of the current client.
    picture = new PictureBox(QString(), m.DSetClients, QStringLiteral("ROOT"), QSize(160, 160), PictureBox::Captions(), this);
    // The existing comment explains this; the four load and file buttons are hidden in the list.
    for (QPushButton *b : {picture->btnLoad, picture->btnRemove, picture->btnOpen, picture->btnFolder})
        b->hide(); // the list shows the picture; the card changes it
    btnAdd = makeButton("btnAdd", QStringLiteral("ДОБАВИТЬ"));
    btnDel = makeButton("btnDel", QStringLiteral("УДАЛИТЬ"));
    btnEdit = makeButton("btnEdit", QStringLiteral("ИЗМЕНИТЬ"));
    btnOsnov = makeButton("btnOsnov", QStringLiteral("ОСНОВАНИЯ"));
    btnPrint = makeButton("btnPrint", QStringLiteral("ПЕЧАТЬ"));
    setGrid(dbgrOrg, QString(), {btnAdd, btnDel, btnEdit, btnOsnov, btnPrint}, picture);

    // The bases window is opened with OsnovanieMode 0, so it lists the bases of the current client
    // without choosing. The caller's mode is restored afterwards.
    openBases = [this] {
        const int mode = dm().OsnovanieMode;
        dm().OsnovanieMode = 0;
        TfrmOsnovanie w(this);
        w.exec();
        dm().OsnovanieMode = mode;
    };
    // Returns whether the card was accepted; openCardAndFollow does not use the result.
    openCard = [this] {
        TfrmAddClient card(this);
        return card.exec() == QDialog::Accepted;
    };

    // Changing tabs reloads without the search text; picking a person type runs search, which
    // keeps it. activated fires only on user picks, not on setCurrentIndex.
    connect(tabs, &QTabBar::currentChanged, this, [this] { guarded(this, [this] { loadTab(); }); });
    connect(cbPerson, &QComboBox::activated, this, [this] { guarded(this, [this] { search(); }); });
    connect(dbgrOrg, &DbGrid::titleClicked, this, [this](const QString &f) { guarded(this, [this, f] { titleClick(f); }); });
    // The picture is reloaded whenever the current client row changes.
    connect(m.DSetClients, &Dataset::currentChanged, this, [this] { picture->reload(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(btnOsnov, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOsnovClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { importRows(dm().DSetClients, importing::Table::Counterparties, importing::Layout::Old); });
    });
    connect(btnMove, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { importRows(dm().DSetClients, importing::Table::Counterparties, importing::Layout::Current); });
    });
    resize(1220, 620);
}

// Only the first show resets the sort direction and the person filter to ВСЕХ, loads the current
// tab and sets choose mode from OrgMode.
void TfrmOrg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DataModule &m = dm();
    m.SortDirection.clear();
    cbPerson->setCurrentIndex(0);
    guarded(this, [this] { loadTab(); });
    setChooseMode(m.OrgMode != 0);
}

// Index 1 gives legal persons (TIPLICA=0) and 2 natural persons (TIPLICA=1). The text starts with
// AND so it is appended after the tip condition.
QString TfrmOrg::personFilter() const
{
    switch (cbPerson->currentIndex()) {
    case 1: return QStringLiteral("AND TIPLICA=0 ");
    case 2: return QStringLiteral("AND TIPLICA=1 ");
    default: return {};
    }
}

void TfrmOrg::loadTab()
{
    DataModule &m = dm();
    Dataset *c = m.DSetClients;
    // The current tab is recorded in the data module before the query.
    m.ClientsTab = tabs->currentIndex();
    if (c->inEditMode())
        c->post();
    // A closed dataset has no current row, so on the first load nothing is relocated.
    const QVariant kod = c->isOpen() ? c->value(QStringLiteral("KOD")) : QVariant();
    c->replaceSql(QStringLiteral("select * from CLIENTS where tip=") + QString::number(tabs->currentIndex()) + personFilter()
                  + QStringLiteral(" order by nameORG"));
    if (kod.isValid())
        c->locate(QStringLiteral("KOD"), kod);
    picture->reload();
}

// Within the current tab and person filter, the lower-cased text is matched against lower(NAMEORG)
// or against BINIIN as stored.
void TfrmOrg::search()
{
    Dataset *c = dm().DSetClients;
    if (c->inEditMode())
        c->post();
    const QString text = QLocale().toLower(edSearch->text());
    QString sql = QStringLiteral("select * from CLIENTS where tip=") + QString::number(tabs->currentIndex());
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (") + sqltext::contains(QStringLiteral("lower(NAMEORG)"), text) + QStringLiteral(" OR ")
               + sqltext::contains(QStringLiteral("BINIIN"), text) + QLatin1Char(')');
    }
    sql += personFilter() + QStringLiteral(" order by NAMEORG");
    c->replaceSql(sql);
    picture->reload();
}

void TfrmOrg::btnResetClick()
{
    cbPerson->setCurrentIndex(0);
    edSearch->clear();
    loadTab();
}

// Sorting keeps only the tab condition, so the person filter and search text do not apply to the
// sorted list. KOD is kept and located as in the KNP list.
void TfrmOrg::titleClick(const QString &field)
{
    DataModule &m = dm();
    Dataset *c = m.DSetClients;
    if (c->inEditMode())
        c->post();
    const QVariant kod = c->value(QStringLiteral("KOD"));
    c->replaceSql(QStringLiteral("select * from CLIENTS where tip=") + QString::number(tabs->currentIndex())
                  + QStringLiteral(" order by ") + field + m.SortDirection);
    m.SortDirection = m.SortDirection == QLatin1String(" DESC") ? QString() : QStringLiteral(" DESC");
    if (kod.isValid())
        c->locate(QStringLiteral("KOD"), kod);
}

// After the card closes, the TIP of the current row decides the tab. For example, a client edited
// on tab 0 whose TIP is now 2 switches the bar to ПОСТАВЩИКИ. The signal blocker stops that switch
// from calling loadTab on its own, so loadTab runs exactly once below. A TIP outside 0 to 3 leaves
// the tab alone.
void TfrmOrg::openCardAndFollow()
{
    openCard();
    // the card may have moved the counterparty to another tab: the list follows it
    Dataset *c = dm().DSetClients;
    const int tip = c->isOpen() && !c->isEmpty() ? c->integer(QStringLiteral("TIP")) : tabs->currentIndex();
    if (tip >= 0 && tip < tabs->count() && tip != tabs->currentIndex()) {
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(tip);
    }
    loadTab();
}

void TfrmOrg::btnAddClick()
{
    Dataset *c = dm().DSetClients;
    if (c->inEditMode())
        c->post();
    // The tab is recorded before the insert.
    dm().ClientsTab = tabs->currentIndex();
    c->insert();
    // employees are people, everyone else a firm
    c->setValue(QStringLiteral("TIPLICA"), tabs->currentIndex() == 3 ? 1 : 0);
    openCardAndFollow();
}

void TfrmOrg::btnEditClick()
{
    Dataset *c = dm().DSetClients;
    if (c->inEditMode())
        c->post();
    c->edit();
    openCardAndFollow();
}

// The order is: the client's accounts (DSetSchets) and bases are removed, then the picture file
// while ROOT can still be read, then the client row.
void TfrmOrg::btnDelClick()
{
    DataModule &m = dm();
    Dataset *c = m.DSetClients;
    if (c->inEditMode())
        c->post();
    if (c->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (!messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        return;
    // accounts, bases and the picture go with the counterparty
    // every basis, whatever search the bases window was left with
    m.DSetOsnovanie->setSql(DataModule::BasesSql);
    for (Dataset *d : {m.DSetSchets, m.DSetOsnovanie}) {
        // Each dataset is reopened so the loop works on freshly fetched rows; it removes the
        // current row until none is left.
        d->close();
        d->open();
        while (!d->isEmpty())
            d->remove();
    }
    pictures::removeFile(m.workingDir(), c->str(QStringLiteral("ROOT")));
    c->remove();
    picture->reload();
}

void TfrmOrg::btnOsnovClick()
{
    Dataset *c = dm().DSetClients;
    if (c->inEditMode())
        c->post();
    // The bases window is not opened when there is no client.
    if (c->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО ОТКРЫТЬ!"));
        return;
    }
    openBases();
}

void TfrmOrg::btnPrintClick()
{
    DataModule &m = dm();
    report::showPreview(report::prepareList(m.DSetClients, QStringLiteral("repOrg"), QStringLiteral("DSetOrg"), m.workingDir()), this);
    // The picture is reloaded once the preview closes.
    picture->reload();
}

// In mode 0 a double click opens the card: a new row when the list is empty, the current one
// otherwise. A single click accepts the window. Any other mode writes the choice and finishes it.
void TfrmOrg::btnChooseClick(bool doubleClick)
{
    DataModule &m = dm();
    Dataset *c = m.DSetClients;
    if (c->inEditMode())
        c->post();
    if (m.OrgMode == 0) {
        if (doubleClick) {
            if (c->isEmpty())
                btnAddClick();
            else
                btnEditClick();
            return;
        }
        accept();
        return;
    }
    chooseCounterparty(m, m.OrgMode, nameSink);
    finishChoice();
}

void TfrmOrg::postPending()
{
    Dataset *c = dm().DSetClients;
    if (c->inEditMode())
        c->post();
}

// Goes through the same reject as Escape.
void TfrmOrg::btnCancelClick()
{
    reject();
}
