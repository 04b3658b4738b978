/*
 * Provides a list window over DSetKNP: an editable grid with add, delete, print, search and header
 * sorting. On first show it opens the dataset and enters choose mode when KnpMode is non-zero.
 * Every action first stores the pending row through postPending. A choice in a non-zero mode
 * copies the current KNP code into the document in DSetDocs.
 */
#include "reference/TfrmKNP.h"

#include "data/DataModule.h"
#include "data/SqlText.h"
#include "platform/Messages.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

TfrmKNP::TfrmKNP(QWidget *parent) : ListWindow("TfrmKNP", QStringLiteral("СПРАВОЧНИК КНП (КОДОВ НАЗНАЧЕНИЯ ПЛАТЕЖЕЙ)"), parent)
{
    DBGrid1 = new DbGrid(dm().DSetKNP,
                         {{QStringLiteral("KNP"), QStringLiteral("КНП"), 90}, {QStringLiteral("NAME"), QStringLiteral("ОПИСАНИЕ КНП"), 420}},
                         this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Rows are typed straight into the grid; postPending stores them.
    DBGrid1->setEditable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    btnAdd = makeButton("btnAdd", QStringLiteral("ДОБАВИТЬ"));
    btnDel = makeButton("btnDel", QStringLiteral("УДАЛИТЬ"));
    btnPrint = makeButton("btnPrint", QStringLiteral("ПЕЧАТЬ"));
    setGrid(DBGrid1, QStringLiteral("ТАБЛИЦА ИСПОЛЬЗУЕМЫХ КНП"), {btnAdd, btnDel, btnPrint});
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    connect(DBGrid1, &DbGrid::titleClicked, this, [this](const QString &f) { guarded(this, [this, f] { titleClick(f); }); });
    resize(760, 520);
}

// Only the first show clears the shared SortDirection, so the first header click sorts ascending,
// and opens the dataset.
void TfrmKNP::showEvent(QShowEvent *e)
{
    ListWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    dm().SortDirection.clear();
    guarded(this, [] { dm().DSetKNP->open(); });
    setChooseMode(dm().KnpMode != 0);
}

void TfrmKNP::postPending()
{
    // what is typed is stored; a new row left empty goes
    dm().DSetKNP->checkBrowseMode();
}

// The pending row is stored before insert starts a new one; focus goes to the grid so typing fills
// the new row.
void TfrmKNP::btnAddClick()
{
    postPending();
    Dataset *k = dm().DSetKNP;
    k->insert();
    DBGrid1->setFocus();
}

void TfrmKNP::btnDelClick()
{
    postPending();
    Dataset *k = dm().DSetKNP;
    // An empty table gets a message instead of the confirm.
    if (k->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        k->remove();
}

// The search text is lower-cased with the current locale and matched against lower(NAME); empty
// text lists every row. Either way rows are ordered by NAME.
void TfrmKNP::search()
{
    postPending();
    const QString text = QLocale().toLower(edSearch->text());
    QString sql = QStringLiteral("select * from KNP ");
    if (!text.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + sqltext::contains(QStringLiteral("lower(NAME)"), text);
    }
    sql += QStringLiteral(" order by NAME");
    dm().DSetKNP->replaceSql(sql);
}

// KOD is read before the requery and located after it, so the same row stays current. The field
// gets the current direction, and then the direction flips: the first click is ascending, the next
// one descending. SortDirection lives in the data module and is also used by the counterparty
// list.
void TfrmKNP::titleClick(const QString &field)
{
    DataModule &m = dm();
    Dataset *k = m.DSetKNP;
    postPending();
    const QVariant kod = k->value(QStringLiteral("KOD"));
    k->replaceSql(QStringLiteral("select * from KNP order by ") + field + m.SortDirection);
    m.SortDirection = m.SortDirection == QLatin1String(" DESC") ? QString() : QStringLiteral(" DESC");
    if (kod.isValid())
        k->locate(QStringLiteral("KOD"), kod);
}

void TfrmKNP::btnPrintClick()
{
    report::showPreview(report::prepareList(dm().DSetKNP, QStringLiteral("repKNP"), QStringLiteral("DSetKNP"), dm().workingDir()), this);
}

// In mode 0 a single click closes the window as accepted; a double click does nothing.
void TfrmKNP::choose(bool doubleClick)
{
    postPending();
    DataModule &m = dm();
    if (m.KnpMode == 0) {
        if (!doubleClick)
            accept();
        return;
    }
    Dataset *docs = m.DSetDocs;
    // The document enters edit mode if it is not already in it, before the code is copied.
    if (!docs->inEditMode())
        docs->edit();
    docs->setCopied(QStringLiteral("KNP"), m.DSetKNP->value(QStringLiteral("KNP")));
    finishChoice();
}
