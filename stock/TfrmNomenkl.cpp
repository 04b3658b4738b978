/*
 * Shows the items of one kind per tab, where the tab index is the TIP value the SQL filters on. It
 * lets the user add, delete, sort, search, print and import rows in the grid. When NomenklMode is
 * 1 to 5 it copies the chosen item into a document line, an expense line or the contract subject
 * through chooseGoods. Every change of filter or order first stores pending grid edits through
 * postPending, then replaces the SQL of the shared DSetNomenkl and, where a KOD was current,
 * locates that row again. The picture box reads the same dataset and is reloaded after each reload
 * and on each change of current row.
 */
#include "stock/TfrmNomenkl.h"

#include "data/Esf.h"

#include "data/DataModule.h"
#include "data/SqlText.h"
#include "data/Vat.h"
#include "stock/TfrmJurn.h"
#include "stock/TfrmKolvo.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "data/Pictures.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The classifier codes of units for the electronic invoices; none: by the unit's text.
std::vector<GridChoice> unitCodeChoices()
{
    // The first choice carries a null value, so an empty EDKOD has its own entry in the list;
    // every classifier unit follows, shown as its code and then its name.
    std::vector<GridChoice> out{{QVariant(), QStringLiteral("ПО ЕД. ИЗМ.")}};
    for (const esf::Unit &u : esf::units())
        out.push_back({u.code, QStringLiteral("%1 %2").arg(u.code, u.name)});
    return out;
}

// The origin sign of the item's lines; none: by its kind (goods 4, services 6).
std::vector<GridChoice> originChoices()
{
    // As with the units, the null value comes first and stands for a PRIZNAK left empty; the codes
    // and texts follow in the order esf::originChoices gives them.
    std::vector<GridChoice> out{{QVariant(), QStringLiteral("ПО ВИДУ")}};
    for (const esf::OriginChoice &c : esf::originChoices())
        out.push_back({c.code, c.text});
    return out;
}

// The largest line number of a view plus one; 1 for the first line.
int nextNumber(Dataset *numbers, const QString &sql)
{
    // Closing first lets setSql take effect on the next open; an empty sql keeps the view's
    // current statement, which is how the mode-4 call reopens DSetNumDetRasx.
    numbers->close();
    if (!sql.isEmpty())
        numbers->setSql(sql);
    numbers->open();
    numbers->first();
    // With the mode-1 statement ordered by NUM desc, the first row holds the largest number: lines
    // numbered 1 to 7 give 8, and no lines at all give 1.
    const int next = numbers->isEmpty() ? 1 : numbers->integer(QStringLiteral("NUM")) + 1;
    numbers->close();
    return next;
}

// Copies the current item into the current document line, which must already be in insert or edit
// state. Text fields go through setCopied, the item's TIP goes into USLUGA, its price into
// CENASHT, and its VAT rate is translated by lineRateFor into the line's rate.
void fillDocumentLine(DataModule &dm, Dataset &line)
{
    Dataset &item = *dm.DSetNomenkl;
    line.setCopied(QStringLiteral("NAME"), item.value(QStringLiteral("NAME")));
    line.setValue(QStringLiteral("USLUGA"), item.value(QStringLiteral("TIP")));
    line.setCopied(QStringLiteral("EDIZM"), item.value(QStringLiteral("EDIZM")));
    line.setValue(QStringLiteral("CENASHT"), item.value(QStringLiteral("CENA")));
    line.setCopied(QStringLiteral("ROOT"), item.value(QStringLiteral("ROOT")));
    line.setValue(QStringLiteral("STNDS"), dm.lineRateFor(item.value(QStringLiteral("STNDS"))));
}

} // namespace

bool chooseGoods(DataModule &dm, int mode)
{
    Dataset &item = *dm.DSetNomenkl;
    // Only items of TIP 0, the goods tab, ask for a quantity afterwards; services and other items
    // never open the quantity dialog.
    const bool goods = item.integer(QStringLiteral("TIP")) == 0;
    switch (mode) {
    case 1: {
        // The next number is counted among DETAILDOCS rows whose KODDOCS matches the :KOD
        // parameter and whose TIP is dm.CurTip, so each document type numbers its lines on its
        // own.
        const int num = nextNumber(dm.DSetNumDetail, QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=")
                                                         + QString::number(dm.CurTip) + QStringLiteral(" order by NUM desc"));
        Dataset &line = *dm.DSetDetail;
        line.append();
        fillDocumentLine(dm, line);
        line.setValue(QStringLiteral("NUM"), num);
        line.post();
        // read the lines again, so that the new one stands where the order puts it
        const QVariant kod = line.value(QStringLiteral("KOD"));
        line.close();
        line.open();
        // Reopening moves to the first row; locating the KOD read before closing makes the new
        // line current again.
        line.locate(QStringLiteral("KOD"), kod);
        return goods;
    }
    case 2: {
        Dataset &line = *dm.DSetDetail;
        // Mode 2 overwrites the current line in place and keeps its NUM, which fillDocumentLine
        // does not touch.
        line.edit();
        fillDocumentLine(dm, line);
        line.post();
        return goods;
    }
    case 3: {
        Dataset &docs = *dm.DSetDocs;
        // The documents row may already be in edit from the caller; edit() is called only when it
        // is not, so changes already pending there are posted together with TEXZD.
        if (!docs.inEditMode())
            docs.edit();
        docs.setCopied(QStringLiteral("TEXZD"), item.value(QStringLiteral("NAME")));
        docs.post();
        // The contract subject takes only the name, so no quantity dialog follows, even for goods.
        return false;
    }
    case 4:
    case 5: {
        Dataset &line = *dm.DSetDetRasx;
        // Mode 4 inserts a new expense line numbered after the largest existing one, and mode 5
        // edits the current line; both then copy the name, unit and price.
        if (mode == 4) {
            const int num = nextNumber(dm.DSetNumDetRasx, QString());
            line.insert();
            line.setValue(QStringLiteral("NUM"), num);
        } else {
            line.edit();
        }
        line.setCopied(QStringLiteral("NAME"), item.value(QStringLiteral("NAME")));
        line.setCopied(QStringLiteral("EDIZM"), item.value(QStringLiteral("EDIZM")));
        line.setValue(QStringLiteral("CENA"), item.value(QStringLiteral("CENA")));
        line.post();
        return goods;
    }
    // Any other mode writes nothing.
    default:
        return false;
    }
}

// Builds a tab bar of three kinds whose indexes 0, 1 and 2 are the TIP values the SQL filters on,
// the zero-balance box, the editable grid over DSetNomenkl, and a side column with the action
// buttons and the picture of the current item.
TfrmNomenkl::TfrmNomenkl(QWidget *parent) : ListWindow("TfrmNomenkl", QStringLiteral("МИНИ-СКЛАД"), parent)
{
    DataModule &m = dm();
    auto *top = new QHBoxLayout;
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    for (const QString &t : {QStringLiteral("ТОВАРЫ"), QStringLiteral("УСЛУГИ"), QStringLiteral("ПРОЧЕЕ")})
        tabs->addTab(t);
    tabs->setExpanding(false);
    top->addWidget(tabs);
    top->addStretch();
    btnImport = makeButton("btnImport", QStringLiteral("ИМПОРТ"));
    btnMove = makeButton("btnMove", QStringLiteral("ПЕРЕНОС"));
    top->addWidget(btnImport);
    top->addWidget(btnMove);
    rootLayout()->addLayout(top);
    cbZero = new QCheckBox(QStringLiteral("СКРЫТЬ ЗАПИСИ С НУЛЕВЫМИ ОСТАТКАМИ"), this);
    cbZero->setObjectName(QStringLiteral("cbZero"));
    rootLayout()->addWidget(cbZero);

    // The STNDS, EDKOD and PRIZNAK columns each carry a list of choices, built from the VAT rates
    // and from the two lists above.
    DBGrid1 = new DbGrid(m.DSetNomenkl,
                         {{QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 330},
                          {QStringLiteral("EDIZM"), QStringLiteral("ЕД. ИЗМ."), 80},
                          {QStringLiteral("CENA"), QStringLiteral("СТОИМОСТЬ"), 110, false, 2},
                          {QStringLiteral("STNDS"), QStringLiteral("СТАВКА НДС"), 125, false, -1, true, gridChoices(vat::itemChoices())},
                          {QStringLiteral("OSTATOK"), QStringLiteral("ОСТАТОК"), 90},
                          {QStringLiteral("EDKOD"), QStringLiteral("КОД ЕД. (ЭСФ)"), 130, false, -1, true, unitCodeChoices()},
                          {QStringLiteral("PRIZNAK"), QStringLiteral("ПРИЗНАК (ЭСФ)"), 130, false, -1, true, originChoices()}},
                         this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    PictureBox::Captions captions;
    captions.load = QStringLiteral("ВЫБРАТЬ");
    captions.remove = QStringLiteral("ОЧИСТИТЬ");
    captions.open = QStringLiteral("ОТКРЫТЬ");
    captions.folder = QStringLiteral("ОТКРЫТЬ ПАПКУ");
    // The picture is keyed by the item's ROOT field, which is also what btnDelClick passes to
    // pictures::removeFile.
    picture = new PictureBox(QStringLiteral("ИЗОБРАЖЕНИЕ"), m.DSetNomenkl, QStringLiteral("ROOT"), QSize(170, 130), captions, this);
    btnAdd = makeButton("btnAdd", QStringLiteral("ДОБАВИТЬ"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("УДАЛИТЬ"));
    btnJurn = makeButton("btnJurn", QStringLiteral("КАРТОЧКА"));
    btnPrint = makeButton("btnPrint", QStringLiteral("ПЕЧАТЬ"));
    auto *side = new QWidget(this);
    auto *sl = new QVBoxLayout(side);
    sl->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnAdd, BitBtn2, btnJurn})
        sl->addWidget(b);
    sl->addWidget(picture);
    setGrid(DBGrid1, QStringLiteral("СПИСОК ПРЕДОСТАВЛЯЕМЫХ ТОВАРОВ И УСЛУГ"), {btnPrint}, side);

    // These are the default dialogs. Both run modally and return only when closed, so the caller
    // goes on with the dataset as the dialog left it.
    openQuantity = [this] {
        TfrmKolvo dialog(this);
        dialog.exec();
    };
    openCard = [this] {
        if (dm().DSetNomenkl->isEmpty()) {
            messages().info(this, QStringLiteral("СПИСОК ПУСТ: КАРТОЧКУ ОТКРЫТЬ НЕ ДЛЯ ЧЕГО."));
            return;
        }
        TfrmJurn card(this);
        card.exec();
    };

    // Changing tabs reloads the list for the new TIP; the handlers that load explicitly block this
    // signal, so that load runs only once.
    connect(tabs, &QTabBar::currentChanged, this, [this] { guarded(this, [this] { loadTab(); }); });
    connect(cbZero, &QCheckBox::clicked, this, [this] { guarded(this, [this] { loadTab(true); }); });
    connect(DBGrid1, &DbGrid::titleClicked, this, [this](const QString &f) { guarded(this, [this, f] { titleClick(f); }); });
    // Every move of the current row, including those caused by reloads, refreshes the picture.
    connect(m.DSetNomenkl, &Dataset::currentChanged, this, [this] { picture->reload(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(btnJurn, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnJurnClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    // ИМПОРТ reads rows in the old layout and ПЕРЕНОС in the current one; reloadAfterImport is
    // overridden to call loadTab.
    connect(btnImport, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { importRows(dm().DSetNomenkl, importing::Table::Goods, importing::Layout::Old); });
    });
    connect(btnMove, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { importRows(dm().DSetNomenkl, importing::Table::Goods, importing::Layout::Current); });
    });
    resize(1050, 600);
}

void TfrmNomenkl::showEvent(QShowEvent *e)
{
    ListWindow::showEvent(e);
    // Setup runs only on the first show, so hiding and showing the window again keeps the tab,
    // sort and row the user had.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DataModule &m = dm();
    // CurUsluga 1 opens the window on the services tab; the signal is blocked so that the load
    // below is the only one.
    if (m.CurUsluga == 1) {
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(1);
    }
    // Clearing the direction makes the first title click sort ascending.
    m.SortDirection.clear();
    guarded(this, [this] { loadTab(); });
    // NomenklMode 1 to 5 are the modes chooseGoods handles; any other value opens the window as a
    // plain reference book.
    const bool choosing = m.NomenklMode >= 1 && m.NomenklMode <= 5;
    setChooseMode(choosing);
}

QString TfrmNomenkl::zeroFilter() const
{
    // The filter is appended after the tip condition, so it joins with AND; when the box is
    // unchecked it adds nothing.
    return cbZero->isChecked() ? QStringLiteral(" AND OSTATOK>0") : QString();
}

void TfrmNomenkl::postPending()
{
    // what is typed is stored; a new row left empty goes
    dm().DSetNomenkl->checkBrowseMode();
}

void TfrmNomenkl::loadTab(bool byCheckBox)
{
    DataModule &m = dm();
    // The tab is stored before the reload, so it matches the tab whose rows will be shown.
    m.NomenklTab = tabs->currentIndex();
    Dataset *n = m.DSetNomenkl;
    // The current KOD is read before the pending row is stored and the SQL replaced; on the first
    // load the dataset is closed, so no row is relocated.
    const QVariant kod = n->isOpen() ? n->value(QStringLiteral("KOD")) : QVariant();
    postPending();
    n->replaceSql(QStringLiteral("select * from NOMENKLOTURA where tip=") + QString::number(tabs->currentIndex()) + zeroFilter()
                  + (byCheckBox ? QStringLiteral(" order by NAME") : QStringLiteral(" order by name")));
    // Locating succeeds only when the item is among the new rows, so an item hidden by the zero
    // box cannot become current again.
    if (kod.isValid())
        n->locate(QStringLiteral("KOD"), kod);
    picture->reload();
}

void TfrmNomenkl::search()
{
    postPending();
    const QString text = QLocale().toLower(edSearch->text());
    QString sql = QStringLiteral("select * from NOMENKLOTURA where tip=") + QString::number(tabs->currentIndex());
    // Empty text gives the whole tab, still filtered by the zero box.
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND ") + sqltext::contains(QStringLiteral("lower(NAME)"), text);
    }
    sql += zeroFilter() + QStringLiteral(" order by NAME");
    // Unlike loadTab, search does not relocate the previous item, and it always orders by NAME
    // whatever title was clicked.
    dm().DSetNomenkl->replaceSql(sql);
    picture->reload();
}

void TfrmNomenkl::titleClick(const QString &field)
{
    DataModule &m = dm();
    Dataset *n = m.DSetNomenkl;
    const QVariant kod = n->value(QStringLiteral("KOD"));
    postPending();
    const QString sql = QStringLiteral("select * from NOMENKLOTURA where tip=") + QString::number(tabs->currentIndex()) + zeroFilter()
                        + QStringLiteral(" order by ") + field + m.SortDirection;
    // The direction is toggled after the SQL is built and is shared by all columns. After
    // showEvent clears it, a first click on CENA sorts by "order by CENA" and the next by "order
    // by CENA DESC"; a click on NAME after that sorts ascending again.
    m.SortDirection = m.SortDirection == QLatin1String(" DESC") ? QString() : QStringLiteral(" DESC");
    n->replaceSql(sql);
    if (kod.isValid())
        n->locate(QStringLiteral("KOD"), kod);
}

void TfrmNomenkl::btnAddClick()
{
    postPending();
    dm().NomenklTab = tabs->currentIndex();
    Dataset *n = dm().DSetNomenkl;
    // Focus goes to the grid so the user can type into the new row at once.
    n->insert();
    DBGrid1->setFocus();
    picture->reload();
}

void TfrmNomenkl::btnDelClick()
{
    DataModule &m = dm();
    postPending();
    Dataset *n = m.DSetNomenkl;
    // This is checked after postPending, since a new row left empty and dropped there can leave
    // the list empty.
    if (n->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОИТЕ УДАЛИТЬ ЗАПИСЬ И КАРТОЧКУ СКЛАДСКОГО УЧЕТА?"))) {
        // the picture and the stock card go with the item
        pictures::removeFile(m.workingDir(), n->str(QStringLiteral("ROOT")));
        // The card view is reopened so it holds fresh rows; the loop removes the current row until
        // the view is empty, and then the item itself is removed.
        Dataset *card = m.DSetJurn;
        card->close();
        card->open();
        while (!card->isEmpty())
            card->remove();
        n->remove();
    }
    picture->reload();
}

void TfrmNomenkl::btnJurnClick()
{
    postPending();
    // The card may change the item, its kind included, while it is open.
    openCard();
    // an item whose kind changed in its card is shown on its new tab, still current
    Dataset *n = dm().DSetNomenkl;
    if (n->isOpen() && !n->isEmpty()) {
        const int tip = n->integer(QStringLiteral("TIP"));
        // A TIP outside the tab range leaves the tab as it is; blocking the signal keeps loadTab
        // below as the only reload.
        if (tip >= 0 && tip < tabs->count() && tip != tabs->currentIndex()) {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(tip);
        }
    }
    loadTab();
}

void TfrmNomenkl::btnPrintClick()
{
    postPending();
    // The list report is prepared from DSetNomenkl as it stands, with the working directory passed
    // along, and shown in a preview.
    report::showPreview(
        report::prepareList(dm().DSetNomenkl, QStringLiteral("repNomenkl"), QStringLiteral("DSetNomenkl"), dm().workingDir()), this);
}

void TfrmNomenkl::btnChooseClick(bool doubleClick)
{
    DataModule &m = dm();
    postPending();
    const int mode = m.NomenklMode;
    // Outside the choosing modes, a double click opens the item's card and any other choose action
    // closes the window as accepted.
    if (mode < 1 || mode > 5) {
        if (doubleClick)
            btnJurnClick();
        else
            accept();
        return;
    }
    if (m.DSetNomenkl->isEmpty()) {
        messages().info(this, QStringLiteral("СПИСОК ПУСТ: ВЫБИРАТЬ НЕЧЕГО."));
        return;
    }
    if (chooseGoods(m, mode))
        openQuantity();
    // finishChoice runs whether or not the quantity dialog was opened.
    finishChoice();
}
