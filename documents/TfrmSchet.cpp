/*
 * A modal editor for one deal: the record in DSetDocs and its lines in DSetDetail, with nine tabs
 * of document fields over one shared grid of lines. The constructor sets up the replaceable
 * pickers (openGoods, openCounterparties, openKnp, openBases), builds the screen, starts a
 * DataModule::WindowWork so that the window's work can be kept or dropped as a whole, disables the
 * parent, and either inserts a new record (SchetMode 1) or loads the date pickers from the record.
 * Switching tabs or invoice variants posts pending edits and reopens DSetDetail with another SQL
 * filter; dates live in DateBox pickers and are written to the record only in btnOkClick. Closing
 * runs closeStep once, which recomputes the deal's totals, payment mark and VAT rate from its
 * lines and resets the shared DataModule state.
 */
#include "documents/TfrmSchet.h"

#include "data/Computations.h"
#include "data/Vat.h"
#include "data/DataModule.h"
#include "documents/LineTools.h"
#include "documents/Numbering.h"
#include "documents/VatQuestion.h"
#include "documents/TfrmPlatezhi.h"
#include "data/Format.h"
#include "data/Payments.h"
#include "data/fb/fb.h"
#include "reference/TfrmKNP.h"
#include "reference/TfrmOrg.h"
#include "reference/TfrmOsnovanie.h"
#include "stock/TfrmNomenkl.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/DoubtfulValues.h"
#include "platform/Messages.h"
#include "data/Pictures.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QDate ZeroDate = DateBox::emptyDate(); // an empty date, shown blank

// The views of DSetDetail: TIP is the invoice variant in the order of pgctrlSchet's tabs (0 main,
// 1 prepayment, 2 final, 3 proposal), and USLUGA 1 splits service lines, shown on the act, from
// the others, shown on the waybill; the proposal view is ordered by POMESH first.
const QString ViewTip0 = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=0 order by NUM");
const QString ViewAct = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=0 and USLUGA=1 order by NUM");
const QString ViewWaybill = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=0 and USLUGA<>1 order by NUM");
const QString ViewProposal = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=3 order by POMESH, NUM");

// variantView(2) gives the lines with TIP=2, ordered by NUM.
QString variantView(int variant)
{
    return QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD and TIP=") + QString::number(variant)
           + QStringLiteral(" order by NUM");
}

// Grid columns: NUM, NAME, EDIZM, KOLVO, CENASHT, [VAT], STREALIZ, [excise], [ТИП].
enum Col { cNum, cName, cEdizm, cKolvo, cCena, cBezNds, cStNds, cSumNds, cStrealiz, cStAkciz, cSumAkciz, cUsluga };

// Object names of the № buttons, indexed by the kind passed to numberButtonClick; kind 0 has no
// button, and the tabs use kinds 1 to 9 in tab order.
const char *const NumberButtons[10] = {nullptr, "btnNumSch", "btnNumSchF", "btnNumAct", "btnNumNakl", "btnNumPrix",
                                       "btnNumDov", "btnNumPlat", "btnNumDog", "btnNumPredl"};

} // namespace

TfrmSchet::TfrmSchet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSchet"));
    // Numbers taken by an earlier editor are forgotten; btnOkClick checks only the ones taken in
    // this window, and closeStep clears the list again.
    dm().TakenNumbers.clear();
    setWindowTitle(QStringLiteral("РАБОТА С ЗАПИСЬЮ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Each picker sets its mode field in DataModule before opening its window and sets it back to
    // 0 after; it returns true only for OK with something chosen. openGoods also passes the
    // invoice-facture date as MovesDate, and the scope guard resets both fields even when the
    // window throws.
    openGoods = [this](int mode) {
        dm().NomenklMode = mode;
        dm().MovesDate = shownDate("dateSchetFac", "DATASCHF");
        const auto done = qScopeGuard([] {
            dm().NomenklMode = 0;
            dm().MovesDate = QDate();
        });
        TfrmNomenkl w(this);
        return w.exec() == QDialog::Accepted && w.chosen();
    };
    openCounterparties = [this](int orgMode) {
        dm().OrgMode = orgMode;
        TfrmOrg w(this);
        const bool chosen = w.exec() == QDialog::Accepted && w.chosen();
        dm().OrgMode = 0;
        return chosen;
    };
    openKnp = [this] {
        dm().KnpMode = 1;
        TfrmKNP w(this);
        const bool chosen = w.exec() == QDialog::Accepted && w.chosen();
        dm().KnpMode = 0;
        return chosen;
    };
    openBases = [this] {
        dm().OsnovanieMode = 1;
        TfrmOsnovanie w(this);
        const bool chosen = w.exec() == QDialog::Accepted && w.chosen();
        dm().OsnovanieMode = 0;
        return chosen;
    };
    buildUi();

    // Opening: a new record with today's dates, or the pickers loaded from the record.
    DataModule &m = dm();
    // The work is opened before the new record is inserted below, so m_work->keep and m_work->drop
    // in btnOkClick and takeBack cover everything the window does.
    m_work = std::make_unique<DataModule::WindowWork>(m, QStringLiteral("DEAL_EDITOR"));
    // The parent stays disabled while the editor is open; closeStep and the destructor enable it
    // again, and the explicit enable keeps the editor usable.
    if (parentWidget())
        parentWidget()->setEnabled(false);
    setEnabled(true);
    const QDate today = Clock::today();
    // For a new record every picker gets today, the validity and work-end dates get today plus 10
    // days, and a row is inserted with DATASCH and DATASCHF set to today, so pickers and record
    // agree from the start; other modes take their dates from the record.
    if (m.SchetMode == 1) {
        for (DateBox *d : std::as_const(pickers))
            d->setDate(today);
        picker("dateDeistv")->setDate(today.addDays(10));
        picker("dateDT2")->setDate(today.addDays(10));
        guarded(this, [&] {
            m.DSetDocs->insert();
            m.DSetDocs->setValue(QStringLiteral("DATASCH"), today);
            m.DSetDocs->setValue(QStringLiteral("DATASCHF"), today);
        });
    } else {
        loadPickers();
    }
}

TfrmSchet::~TfrmSchet()
{
    // gone without ОК or ОТМЕНА (the program ending): nothing of it stays
    if (m_work && m_work->open())
        guarded(nullptr, [this] { takeBack(); });
    // Enabled again here too, for a window that never reached closeStep.
    if (parentWidget())
        parentWidget()->setEnabled(true);
}

DateBox *TfrmSchet::picker(const char *name)
{
    // Looked up by the object name each DateBox was given in buildTab; an unknown name gives null.
    return pickers.value(QString::fromLatin1(name));
}

QDate TfrmSchet::pickerDate(const char *name) const
{
    const DateBox *d = pickers.value(QString::fromLatin1(name));
    return d ? d->date() : QDate();
}

QDate TfrmSchet::shownDate(const char *pickerName, const char *field) const
{
    // the date as the user sees it in its picker; the record's until the picker holds one
    const QDate d = pickerDate(pickerName);
    // A picker holding a real date wins; otherwise the stored field is read, and an empty or zero
    // stored date gives an invalid QDate.
    if (d.isValid() && d != ZeroDate)
        return d;
    const QDate stored = dm().DSetDocs->date(QString::fromLatin1(field));
    return stored.isValid() && stored != ZeroDate ? stored : QDate();
}

void TfrmSchet::setPicker(const char *name, const QVariant &value, const QDate &fallback)
{
    DateBox *d = picker(name);
    // An empty date (NULL) is one the user emptied, and stays empty; only the zero date of
    // older files, which meant "not filled in yet", takes the fallback.
    if (!value.isValid() || value.isNull()) {
        d->setDate(ZeroDate);
        return;
    }
    // toDateTime().date() reads both date and timestamp values; a value that is the zero date, or
    // does not convert, takes the fallback, or stays empty without one.
    const QDate v = value.toDateTime().date();
    if (v.isValid() && v != ZeroDate)
        d->setDate(v);
    else
        d->setDate(fallback.isValid() ? fallback : ZeroDate);
}

void TfrmSchet::loadPickers()
{
    // Only the pickers are loaded here; the text boxes are DbEdits bound to DSetDocs fields.
    const Dataset &r = *dm().DSetDocs;
    auto v = [&](const char *f) { return r.value(QString::fromLatin1(f)); };
    setPicker("dateSchet", v("DATASCH"));
    setPicker("dateSchetFac", v("DATASCHF"));
    setPicker("dateAct", v("DATAACT"));
    setPicker("datePrix", v("DATAPRIX"));
    setPicker("dateRasx", v("DATANAKL"));
    setPicker("dateDover", v("DATADOV"));
    setPicker("dateDeistv", v("DEISTVDO"));
    setPicker("datePlat", v("DATAPLAT"));
    setPicker("datevalut_dov", v("DATAVAL"));
    // these fall back to the invoice date when empty
    const QDate sch = r.date(QStringLiteral("DATASCH"));
    setPicker("dateopl", v("DATAOPL"), sch);
    setPicker("dateDT1", v("DT1"), sch);
    setPicker("dateDog", v("DATADOG"), sch);
    setPicker("datePredl", v("DATAPREDL"), sch);
    setPicker("dateDVRX", v("DATERXDV"), sch);
    setPicker("DateSchPred", v("DATASCHPRED"), sch);
    setPicker("DateSchOkon", v("DATASCHOKON"), sch);
    // DT2 falls back to ten days after the invoice, as for a new record: an invoice of 05.03 gives
    // 15.03; with no invoice date it stays empty.
    setPicker("dateDT2", v("DT2"), sch.isValid() ? sch.addDays(10) : QDate());
}

// ---------------------------------------------------------------- screen

void TfrmSchet::buildUi()
{
    DataModule &m = dm();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    const QStringList captions = {QStringLiteral("СЧЕТ"), QStringLiteral("СЧЕТ-ФАКТУРА"), QStringLiteral("АКТ ВЫП.РАБОТ"),
                                  QStringLiteral("РАСХ.НАКЛАДНАЯ"), QStringLiteral("ПРИХОДН.КАС.ОРДЕР"), QStringLiteral("ДОВЕРЕННОСТЬ"),
                                  QStringLiteral("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ"), QStringLiteral("ДОГОВОР"), QStringLiteral("ПРЕДЛОЖЕНИЕ")};
    // The tab index is also the buildTab case and the index pgCtrlChange tests: 0 invoice, 1
    // invoice-facture, 2 act, 3 waybill, 4 cash receipt, 5 power of attorney, 6 payment order, 7
    // contract, 8 proposal.
    for (int i = 0; i < captions.size(); ++i)
        pgCtrl->addTab(buildTab(i), captions[i]);
    root->addWidget(pgCtrl);

    // the lines of the deal
    auto *middle = new QHBoxLayout;
    dbgrTovar = new QGroupBox(QStringLiteral("ТАБЛИЧНАЯ ЧАСТЬ ДОКУМЕНТА"), this);
    dbgrTovar->setObjectName(QStringLiteral("dbgrTovar"));
    auto *gl = new QHBoxLayout(dbgrTovar);
    // The columns must stay in the order of enum Col, since pgCtrlChange shows and hides them by
    // those indexes.
    DBGrid1 = new DbGrid(m.DSetDetail,
                         {{QStringLiteral("NUM"), QStringLiteral("№"), 40},
                          {QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 330},
                          {QStringLiteral("EDIZM"), QStringLiteral("ЕД.ИЗМ."), 70},
                          {QStringLiteral("KOLVO"), QStringLiteral("КОЛ-ВО"), 70},
                          {QStringLiteral("CENASHT"), QStringLiteral("ЦЕНА"), 95, false, 2},
                          {QStringLiteral("CENASUMBEZNDS"), QStringLiteral("СТ-ТЬ БЕЗ НДС"), 100, false, 2},
                          {QStringLiteral("STNDS"), QStringLiteral("СТ. НДС"), 70, false, -1, true, gridChoices(vat::lineChoices())},
                          {QStringLiteral("SUMNDS"), QStringLiteral("СУМ. НДС"), 90, false, 2},
                          {QStringLiteral("STREALIZ"), QStringLiteral("СТ-ТЬ РЕАЛИЗАЦИИ"), 115, false, 2},
                          {QStringLiteral("STAKCIZ"), QStringLiteral("СТ.АКЦИЗ"), 70},
                          {QStringLiteral("SUMAKCIZ"), QStringLiteral("СУМ.АКЦИЗ"), 80, false, 2},
                          {QStringLiteral("USLUGA"), QStringLiteral("ТИП"), 40}},
                         dbgrTovar);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    DBGrid1->setAppendOnDown(true);
    DBGrid1->setEnterStaysInGrid(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    gl->addWidget(DBGrid1, 1);
    auto *lineButtons = new QVBoxLayout;
    btnAdd = makeButton(dbgrTovar, "btnAdd", QStringLiteral("ДОБАВИТЬ"), QStringLiteral("Добавить товар, услугу"));
    btnDel = makeButton(dbgrTovar, "btnDel", QStringLiteral("УДАЛИТЬ"), QStringLiteral("Удалить товар, услугу"));
    btnEdit = makeButton(dbgrTovar, "btnEdit", QStringLiteral("ИЗМЕНИТЬ"));
    BitBtn1 = makeButton(dbgrTovar, "BitBtn1", QStringLiteral("РАСХОД"),
                         QStringLiteral("Оформить расход выбранного товара со склада с занесением в карточку складского учета"));
    for (QPushButton *b : {btnAdd, btnDel, btnEdit, BitBtn1}) {
        b->setMinimumWidth(110);
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch();
    gl->addLayout(lineButtons);
    middle->addWidget(dbgrTovar, 1);

    grbImg = new QGroupBox(QStringLiteral("ИЗОБРАЖЕНИЕ ТОВАРА/УСЛУГИ"), this);
    grbImg->setObjectName(QStringLiteral("grbImg"));
    auto *il = new QVBoxLayout(grbImg);
    imgLine = new QLabel(grbImg);
    imgLine->setFixedSize(170, 100);
    imgLine->setFrameShape(QFrame::StyledPanel);
    imgLine->setAlignment(Qt::AlignCenter);
    il->addWidget(imgLine);
    std::vector<QPushButton *> pictureButtons;
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, QString>>{
             {"btnOpen", QStringLiteral("ОТКРЫТЬ")}, {"btnImg", QStringLiteral("ВЫБРАТЬ")},
             {"Button2", QStringLiteral("ОЧИСТИТЬ")}, {"Button4", QStringLiteral("ОТКРЫТЬ ПАПКУ")}}) {
        QPushButton *b = makeButton(grbImg, name, caption);
        il->addWidget(b);
        pictureButtons.push_back(b);
    }
    // The four picture buttons act on the current line; after each action, even one that guarded
    // reported as failed, the picture is drawn again.
    const std::function<void()> pictureActions[] = {
        [this] { linetools::openPicture(this, dm()); }, [this] { linetools::choosePicture(this, dm()); },
        [this] { linetools::clearPicture(dm()); }, [this] { linetools::showPictureInFolder(this, dm()); }};
    for (int i = 0; i < 4; ++i)
        connect(pictureButtons[i], &QPushButton::clicked, this, [this, action = pictureActions[i]] {
            guarded(this, action);
            showLinePicture();
        });
    // The picture box is shown only on the proposal tab, by pgCtrlChange.
    grbImg->hide();
    middle->addWidget(grbImg);
    root->addLayout(middle, 1);

    // the editor's status: which date decides the VAT rate, a reminder of the rate in force
    lblVat = new QLabel(this);
    lblVat->setObjectName(QStringLiteral("lblVat"));
    lblVat->hide();
    root->addWidget(lblVat);

    // bottom: the note and the two buttons
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("ПРИМЕЧАНИЕ:"), this));
    auto *note = new DbEdit(m.DSetDocs, QStringLiteral("NOTE"), this);
    // edits is keyed by object name; pgctrlSchetChange and showEvent look up edNumSch and its
    // neighbours there.
    edits.insert(note->objectName(), note);
    bottom->addWidget(note, 1);
    lblOplata = new QLabel(this);
    lblOplata->setObjectName(QStringLiteral("lblOplata"));
    btnPlatezhi = makeButton(this, "btnPlatezhi", QStringLiteral("ПЛАТЕЖИ…"), QStringLiteral("Платежи по сделке из выписок банка"));
    bottom->addSpacing(12);
    bottom->addWidget(lblOplata);
    bottom->addWidget(btnPlatezhi);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("ОТМЕНА"), QStringLiteral("Отменить изменения"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("ОК"), QStringLiteral("Принять изменения"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancel->setMinimumWidth(110);
    btnOk->setMinimumWidth(110);
    bottom->addSpacing(20);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOk);
    root->addLayout(bottom);

    // Tabs 0 to 6 first put the record in edit mode; the contract and proposal tabs do not. Every
    // change then runs pgCtrlChange.
    connect(pgCtrl, &QTabWidget::currentChanged, this, [this](int tab) {
        guarded(this, [this, tab] {
            if (tab <= 6)
                tbShetShow();
            pgCtrlChange();
        });
    });
    connect(pgctrlSchet, &QTabBar::currentChanged, this, [this] { guarded(this, [this] { pgctrlSchetChange(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnCancelClick(); }); });
    connect(btnPlatezhi, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPlatezhiClick(); }); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnAddClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { linetools::writeOff(this, dm(), shownDate("dateSchetFac", "DATASCHF")); });
    });
    connect(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { DBGrid1DblClick(); }); });
    // The picture follows the current line only while the proposal tab shows it.
    connect(m.DSetDetail, &Dataset::currentChanged, this, [this] {
        if (grbImg->isVisible())
            showLinePicture();
    });
    // fits a 1366×768 laptop with its panel and the title bar; the tab pages and the grid give up height
    resize(1180, 680);
}

QWidget *TfrmSchet::buildTab(int tab)
{
    // Builds one tab page with two fields per row: each takes a label, a box and a cell of extra
    // buttons, in grid columns 0 to 2 and 4 to 6, with columns 1 and 5 stretching. place moves row
    // and col on; boxes, pickers and buttons are kept in edits, pickers and buttons under their
    // object names for the handlers.
    DataModule &m = dm();
    Dataset *docs = m.DSetDocs;
    auto *page = new QWidget(this);
    const char *pageNames[] = {"tbShet", "tbShetFac", "tbActVyp", "tbRasxNakl", "tbPrixKas", "tbDov",
                               "TabSheet1", "TabSheet2", "TabSheet3"};
    page->setObjectName(QString::fromLatin1(pageNames[tab]));
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0, col = 0; // two columns of fields: label, box, buttons

    auto tool = [&](const char *name, const QString &caption, const QString &hint) {
        auto *b = makeButton(page, name, caption, hint);
        // Captions longer than two characters, such as "ЭСФ (XML)…", get a 90-pixel button, the
        // one-character ones 26 pixels.
        b->setFixedWidth(caption.size() > 2 ? 90 : 26);
        buttons.insert(b->objectName(), b);
        return b;
    };
    auto chooseButton = [&](const char *name) {
        return tool(name, QStringLiteral("…"), tab == 3 ? QStringLiteral("Выбрать из списка") : QStringLiteral("Выбрать из справочника"));
    };
    auto autoButton = [&](const char *name) { return tool(name, QStringLiteral("А"), QStringLiteral("Проставить автоматически")); };
    auto place = [&](const QString &label, QWidget *field, std::initializer_list<QWidget *> extras = {}) {
        auto *l = new QLabel(label, page);
        l->setBuddy(field);
        grid->addWidget(l, row, col * 4);
        grid->addWidget(field, row, col * 4 + 1);
        auto *ex = new QHBoxLayout;
        ex->setSpacing(2);
        for (QWidget *w : extras)
            ex->addWidget(w);
        ex->addStretch();
        grid->addLayout(ex, row, col * 4 + 2);
        // After the right-hand field the next one starts a new row on the left; after a left-hand
        // field the next one goes to the right.
        if (col == 1) {
            col = 0;
            ++row;
        } else {
            col = 1;
        }
    };
    // Starts a new row only when the left half of the current row is taken, so a full-width item
    // placed next begins at column 0 without leaving an empty row.
    auto newRow = [&] {
        if (col == 1) {
            col = 0;
            ++row;
        }
    };
    auto edit = [&](const QString &field, const char *name = nullptr) {
        auto *e = new DbEdit(docs, field, page);
        if (name)
            e->setObjectName(QString::fromLatin1(name));
        else
            e->setObjectName(QStringLiteral("ed") + field + QLatin1Char('_') + QString::number(tab));
        edits.insert(e->objectName(), e);
        return e;
    };
    auto date = [&](const char *name) {
        auto *d = new DateBox(name, true, page);
        d->setMinimumWidth(110);
        d->setMaximumWidth(130);
        pickers.insert(d->objectName(), d);
        return d;
    };
    auto numberButton = [&](int kind) {
        QPushButton *b = tool(NumberButtons[kind], QStringLiteral("№"), QStringLiteral("Получить номер автоматически"));
        connect(b, &QPushButton::clicked, this, [this, kind] { guarded(this, [this, kind] { btnNumSchClick(kind); }); });
        return b;
    };
    auto orgButton = [&](const char *name, int orgMode) {
        QPushButton *b = chooseButton(name);
        connect(b, &QPushButton::clicked, this, [this, orgMode] { guarded(this, [this, orgMode] { openCounterparties(orgMode); }); });
        return b;
    };
    // The А button fills OSNOVANIE from the contract using the contract date as shown; the …
    // button opens the list of bases.
    auto addBasis = [&](const QString &label, const char *autoName, const char *chooseName) {
        QPushButton *a = autoButton(autoName);
        connect(a, &QPushButton::clicked, this, [this] {
            guarded(this, [this] { linetools::basisFromContract(dm(), shownDate("dateDog", "DATADOG")); });
        });
        QPushButton *c = chooseButton(chooseName);
        connect(c, &QPushButton::clicked, this, [this] { guarded(this, [this] { openBases(); }); });
        place(label, edit(QStringLiteral("OSNOVANIE")), {a, c});
    };
    auto numberAndDate = [&](const QString &numField, int kind, const char *dateName) {
        place(QStringLiteral("№ ДОКУМЕНТА:"), edit(numField), {numberButton(kind)});
        place(QStringLiteral("ДАТА ДОКУМЕНТА:"), date(dateName));
    };

    switch (tab) {
    case 0: {
        // the number and date follow the invoice variant: one box and picker per variant
        auto *numBox = new QWidget(page);
        auto *nl = new QHBoxLayout(numBox);
        nl->setContentsMargins(0, 0, 0, 0);
        nl->addWidget(edit(QStringLiteral("NUMSCH"), "edNumSch"));
        nl->addWidget(edit(QStringLiteral("NUMSCHPRED"), "edNumSchPred"));
        nl->addWidget(edit(QStringLiteral("NUMSCHOKON"), "edNumSchOkon"));
        // The three number boxes share one row; pgctrlSchetChange shows only the one of the
        // current variant.
        place(QStringLiteral("№ ДОКУМЕНТА:"), numBox, {numberButton(1)});
        auto *dateBox = new QWidget(page);
        auto *dl = new QHBoxLayout(dateBox);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->addWidget(date("dateSchet"));
        dl->addWidget(date("DateSchPred"));
        dl->addWidget(date("DateSchOkon"));
        dl->addStretch();
        place(QStringLiteral("ДАТА ДОКУМЕНТА:"), dateBox);
        QPushButton *knp = chooseButton("btnKNP");
        connect(knp, &QPushButton::clicked, this, [this] { guarded(this, [this] { openKnp(); }); });
        place(QStringLiteral("КОД НАЗН.ПЛАТЕЖА:"), edit(QStringLiteral("KNP")), {knp});
        place(QStringLiteral("ПЛАТЕЛЬЩИК:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg", 1)});
        newRow();
        addBasis(QStringLiteral("ОСНОВАНИЕ:"), "btnOsnov", "btnOsn");
        newRow();
        pgctrlSchet = new QTabBar(page);
        pgctrlSchet->setObjectName(QStringLiteral("pgctrlSchet"));
        for (const QString &v : {QStringLiteral("СЧЕТ ОСНОВНОЙ"), QStringLiteral("СЧЕТ ПРЕДОПЛАТА"), QStringLiteral("СЧЕТ ОКОНЧАТЕЛЬНЫЙ"),
                                 QStringLiteral("ПРЕДЛОЖЕНИЕ")})
            pgctrlSchet->addTab(v);
        pgctrlSchet->setExpanding(false);
        // The variant bar takes the left half of its row and the prepayment box the right half.
        grid->addWidget(pgctrlSchet, row, 0, 1, 3);
        predsumBox = new QWidget(page);
        auto *pl = new QHBoxLayout(predsumBox);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(new QLabel(QStringLiteral("% ПРЕДОПЛАТЫ:"), predsumBox));
        auto *proc = new DbEdit(docs, QStringLiteral("PREDSUM"), predsumBox);
        proc->setObjectName(QStringLiteral("edProc"));
        proc->setMaximumWidth(70);
        edits.insert(proc->objectName(), proc);
        pl->addWidget(proc);
        btnZapoln = new QPushButton(QStringLiteral("ЗАПОЛНИТЬ"), predsumBox);
        btnZapoln->setObjectName(QStringLiteral("btnZapoln"));
        btnZapoln->setToolTip(QStringLiteral("Заполнить таблицу автоматически"));
        btnZapoln->setAutoDefault(false);
        connect(btnZapoln, &QPushButton::clicked, this, [this] {
            guarded(this, [this] { linetools::fillFromMain(this, dm(), pgctrlSchet->currentIndex()); });
        });
        pl->addWidget(btnZapoln);
        pl->addStretch();
        grid->addWidget(predsumBox, row, 4, 1, 3);
        ++row;
        rgrTipPrnt = new DbRadioGroup(QStringLiteral("ОТПРАВЛЯТЬ НА ПЕЧАТЬ"),
                                      {QStringLiteral("ОСНОВНОЙ СЧЕТ"), QStringLiteral("ПРЕДВАРИТЕЛЬНЫЙ"), QStringLiteral("ОКОНЧАТЕЛЬНЫЙ"),
                                       QStringLiteral("ПО ПРЕДЛОЖЕНИЮ")},
                                      docs, QStringLiteral("TIPSCHPRNT"), 4, page);
        rgrTipPrnt->setObjectName(QStringLiteral("rgrTipPrnt"));
        grid->addWidget(rgrTipPrnt, row, 0, 1, 7);
        ++row;
        // the payment mark, its amount and date are kept but not shown here
        date("dateopl")->hide();
        break;
    }
    case 1:
        numberAndDate(QStringLiteral("NUMSCHF"), 2, "dateSchetFac");
        place(QStringLiteral("ПОКУПАТЕЛЬ:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg1", 1)});
        addBasis(QStringLiteral("ОСНОВАНИЕ:"), "btnOsnov1", "btnOsn1");
        place(QStringLiteral("БИН(ИИН):"), edit(QStringLiteral("BINIIN")));
        place(QStringLiteral("АДРЕС:"), edit(QStringLiteral("ADRES")));
        place(QStringLiteral("БАНК:"), edit(QStringLiteral("BANK")));
        place(QStringLiteral("ИИК (№Р/С):"), edit(QStringLiteral("IIK")));
        place(QStringLiteral("БИК:"), edit(QStringLiteral("BIK")));
        place(QStringLiteral("УСЛОВИЯ ОПЛАТЫ:"), edit(QStringLiteral("USLOVOPLATY")));
        place(QStringLiteral("ПУНКТ НАЗНАЧЕНИЯ:"), edit(QStringLiteral("PUNKTNAZN")));
        place(QStringLiteral("ПО ДОВЕРЕННОСТИ:"), edit(QStringLiteral("DVRSCHF")));
        place(QStringLiteral("СПОСОБ ОТПРАВЛЕНИЯ:"), edit(QStringLiteral("SPOSOBOTPR")));
        place(QStringLiteral("НАКЛАДНАЯ:"), edit(QStringLiteral("NAKL")));
        {
            // the day the invoice-facture went to a file for the electronic invoices' system
            DbEdit *sent = edit(QStringLiteral("ESFDATA"));
            sent->setReadOnly(true);
            sent->setToolTip(QStringLiteral("Дата выгрузки счета-фактуры в файл ЭСФ; пусто — не выгружалась"));
            QPushButton *esf = tool("btnEsf", QStringLiteral("ЭСФ (XML)…"),
                                    QStringLiteral("Сохранить сделку (как ОК) и записать счет-фактуру файлом для портала ЭСФ"));
            // m_esfAfter records that the window was closed by this button; it is cleared when
            // btnOkClick returns without accepting, for example after a failed date check.
            connect(esf, &QPushButton::clicked, this, [this] {
                guarded(this, [this] {
                    m_esfAfter = true;
                    btnOkClick();
                    if (result() != QDialog::Accepted)
                        m_esfAfter = false;
                });
            });
            place(QStringLiteral("ВЫГРУЖЕНА В ЭСФ:"), sent, {esf});
        }
        break;
    case 2:
        numberAndDate(QStringLiteral("NUMACT"), 3, "dateAct");
        place(QStringLiteral("ЗАКАЗЧИК:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg2", 1)});
        addBasis(QStringLiteral("ОСНОВАНИЕ:"), "btnOsnov2", "btnOsn2");
        place(QStringLiteral("АДРЕС:"), edit(QStringLiteral("ADRES")));
        place(QStringLiteral("БАНК:"), edit(QStringLiteral("BANK")));
        place(QStringLiteral("ИИК (№Р/С):"), edit(QStringLiteral("IIK")));
        place(QStringLiteral("БИК:"), edit(QStringLiteral("BIK")));
        place(QStringLiteral("БИН(ИИН):"), edit(QStringLiteral("BINIIN")));
        place(QStringLiteral("КОНТАКТЫ:"), edit(QStringLiteral("TEL")));
        break;
    case 3: {
        numberAndDate(QStringLiteral("NUMNAKL"), 4, "dateRasx");
        place(QStringLiteral("ПОКУПАТЕЛЬ:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg3", 1)});
        addBasis(QStringLiteral("ОСНОВАНИЕ:"), "btnOsnov3", "btnOsn3");
        newRow();
        auto *recv = new QGroupBox(QStringLiteral("ПОЛУЧАТЕЛЬ"), page);
        auto *rl = new QGridLayout(recv);
        rl->addWidget(new QLabel(QStringLiteral("ФИО:"), recv), 0, 0);
        auto *podover = new DbEdit(docs, QStringLiteral("PODOVER"), recv);
        edits.insert(podover->objectName(), podover);
        rl->addWidget(podover, 0, 1, 1, 3);
        QPushButton *fio = new QPushButton(QStringLiteral("…"), recv);
        fio->setObjectName(QStringLiteral("SpeedButton18"));
        fio->setToolTip(QStringLiteral("Выбрать из списка"));
        fio->setFixedWidth(26);
        fio->setAutoDefault(false);
        buttons.insert(fio->objectName(), fio);
        connect(fio, &QPushButton::clicked, this, [this] { guarded(this, [this] { openCounterparties(11); }); });
        rl->addWidget(fio, 0, 4);
        rl->addWidget(new QLabel(QStringLiteral("ПО ДОВЕРЕННОСТИ №:"), recv), 1, 0);
        auto *numdvrx = new DbEdit(docs, QStringLiteral("NUMDVRX"), recv);
        edits.insert(numdvrx->objectName(), numdvrx);
        numdvrx->setMaximumWidth(90);
        rl->addWidget(numdvrx, 1, 1);
        rl->addWidget(new QLabel(QStringLiteral("ОТ:"), recv), 1, 2);
        DateBox *dvrx = date("dateDVRX");
        // The picker moves into the group box but stays in pickers, so it is loaded and saved like
        // the others.
        dvrx->setParent(recv);
        rl->addWidget(dvrx, 1, 3);
        podover->setMinimumWidth(320);
        // the group keeps the size of what it holds
        grid->addWidget(recv, row, 0, 1, 3, Qt::AlignLeft | Qt::AlignTop);
        ++row;
        break;
    }
    case 4:
        numberAndDate(QStringLiteral("NUMPRIX"), 5, "datePrix");
        place(QStringLiteral("ПРИНЯТО ОТ:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg4", 1)});
        addBasis(QStringLiteral("ОСНОВАНИЕ:"), "btnOsnov4", "btnOsn4");
        break;
    case 5: {
        numberAndDate(QStringLiteral("NUMDOV"), 6, "dateDover");
        place(QStringLiteral("ДЕЙСТВИТЕЛЕН ДО:"), date("dateDeistv"));
        QPushButton *komu = chooseButton("btnKomu");
        connect(komu, &QPushButton::clicked, this, [this] { guarded(this, [this] { openCounterparties(3); }); });
        place(QStringLiteral("ВЫДАНА КОМУ:"), edit(QStringLiteral("KOMU")), {komu});
        place(QStringLiteral("ДОКУМЕНТ УД.ЛИЧН.:"), edit(QStringLiteral("PASPVYD")));
        place(QStringLiteral("НА ПОЛУЧЕНИЕ ОТ:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg5", 1)});
        place(QStringLiteral("НА ОСНОВАНИИ:"), edit(QStringLiteral("OSNOVANIE")));
        break;
    }
    case 6: {
        numberAndDate(QStringLiteral("NUMPLAT"), 7, "datePlat");
        place(QStringLiteral("БЕНЕФИЦИАР:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg6", 1)});
        place(QStringLiteral("БИН(ИИН):"), edit(QStringLiteral("BINIIN")));
        place(QStringLiteral("БАНК:"), edit(QStringLiteral("BANK")));
        place(QStringLiteral("ИИК (№Р/С):"), edit(QStringLiteral("IIK")));
        place(QStringLiteral("БИК:"), edit(QStringLiteral("BIK")));
        place(QStringLiteral("КБЕ:"), edit(QStringLiteral("KBE")));
        QPushButton *knp = chooseButton("btnKNP2");
        connect(knp, &QPushButton::clicked, this, [this] { guarded(this, [this] { openKnp(); }); });
        place(QStringLiteral("КНП:"), edit(QStringLiteral("KNP")), {knp});
        place(QStringLiteral("КБК:"), edit(QStringLiteral("KBK")));
        place(QStringLiteral("НАЗН. ПЛАТЕЖА:"), edit(QStringLiteral("NAZNPLAT")));
        place(QStringLiteral("СТАВКА НДС %:"), edit(QStringLiteral("STNDS")));
        place(QStringLiteral("ДАТА ВАЛЮТИРОВАНИЯ:"), date("datevalut_dov"));
        break;
    }
    case 7: {
        numberAndDate(QStringLiteral("NUMDOG"), 8, "dateDog");
        rgrTipDog = new DbRadioGroup(QStringLiteral("ТИП ДОГОВОРА"),
                                     {QStringLiteral("ДОГОВОР КУПЛИ-ПРОДАЖИ"), QStringLiteral("ДОГОВОР ОКАЗАНИЯ УСЛУГ")}, docs,
                                     QStringLiteral("TIPDOG"), 2, page);
        rgrTipDog->setObjectName(QStringLiteral("rgrTipDog"));
        grid->addWidget(rgrTipDog, row, 0, 1, 7);
        ++row;
        place(QStringLiteral("ЗАКАЗЧИК:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg7", 1)});
        place(QStringLiteral("АДРЕС:"), edit(QStringLiteral("ADRES2")));
        place(QStringLiteral("РУКОВОДИТЕЛЬ:"), edit(QStringLiteral("DIRECTOR")));
        place(QStringLiteral("В ЛИЦЕ:"), edit(QStringLiteral("DIRECTOR2")));
        place(QStringLiteral("НА ОСНОВАНИИ:"), edit(QStringLiteral("NAOSN")));
        place(QStringLiteral("ГОРОД:"), edit(QStringLiteral("CITY")));
        QPushButton *sum = autoButton("SpeedButton16");
        connect(sum, &QPushButton::clicked, this, [this] { guarded(this, [this] { linetools::contractSum(dm()); }); });
        place(QStringLiteral("ОБЩАЯ СТОИМОСТЬ:"), edit(QStringLiteral("SUM1")), {sum});
        place(QStringLiteral("ПРЕДОПЛАТА %:"), edit(QStringLiteral("PREDSUM")));
        place(QStringLiteral("ДНЕЙ НА ПОСТАВКУ:"), edit(QStringLiteral("SROK")));
        place(QStringLiteral("ГАРАНТИЯ МЕСЯЦЕВ:"), edit(QStringLiteral("SROK2")));
        newRow();
        auto *works = new QGroupBox(QStringLiteral("СРОК ВЫПОЛНЕНИЯ РАБОТ"), page);
        auto *wl = new QHBoxLayout(works);
        wl->addWidget(new QLabel(QStringLiteral("С:"), works));
        DateBox *dt1 = date("dateDT1");
        dt1->setParent(works);
        wl->addWidget(dt1);
        wl->addWidget(new QLabel(QStringLiteral("ПО:"), works));
        DateBox *dt2 = date("dateDT2");
        dt2->setParent(works);
        wl->addWidget(dt2);
        wl->addStretch();
        grid->addWidget(works, row, 0, 1, 3);
        auto *subject = new QWidget(page);
        auto *sl = new QVBoxLayout(subject);
        sl->setContentsMargins(0, 0, 0, 0);
        auto *sh = new QHBoxLayout;
        sh->addWidget(new QLabel(QStringLiteral("ТОВАР/УСЛУГА:"), subject));
        sh->addStretch();
        auto *load = new QPushButton(QStringLiteral("ЗАГРУЗИТЬ"), subject);
        load->setObjectName(QStringLiteral("Button1"));
        load->setAutoDefault(false);
        buttons.insert(load->objectName(), load);
        connect(load, &QPushButton::clicked, this, [this] {
            guarded(this, [this] {
                // A line being edited is posted before the goods window opens in mode 3.
                if (dm().DSetDetail->state() == Dataset::State::Edit)
                    dm().DSetDetail->post();
                openGoods(3);
            });
        });
        sh->addWidget(load);
        sl->addLayout(sh);
        richTexzd = new DbRichEdit(docs, QStringLiteral("TEXZD"), subject);
        richTexzd->setMaximumHeight(70);
        sl->addWidget(richTexzd);
        grid->addWidget(subject, row, 4, 1, 3);
        ++row;
        break;
    }
    case 8:
        numberAndDate(QStringLiteral("NUMPREDL"), 9, "datePredl");
        place(QStringLiteral("КОМУ:"), edit(QStringLiteral("NAMEORG")), {orgButton("btnOrg8", 1)});
        place(QStringLiteral("ЗАГОЛОВОК:"), edit(QStringLiteral("SPEC")));
        newRow();
        grid->addWidget(new QLabel(QStringLiteral("ИТОГОВАЯ ЧАСТЬ"), page), row, 0);
        richItog = new DbRichEdit(docs, QStringLiteral("ITOG"), page);
        richItog->setMaximumHeight(60);
        grid->addWidget(richItog, row, 1, 1, 6);
        ++row;
        break;
    default:
        break;
    }
    // The row after the last takes the spare height, so the fields stay at the top of the page.
    grid->setRowStretch(row + 1, 1);

    return page;
}

// ---------------------------------------------------------------- helpers

void TfrmSchet::postLine()
{
    if (dm().DSetDetail->inEditMode())
        dm().DSetDetail->post();
}

void TfrmSchet::postRecord()
{
    if (dm().DSetDocs->inEditMode())
        dm().DSetDocs->post();
}

void TfrmSchet::setLinesView(const QString &sql)
{
    // Each view switch closes the dataset, sets the new SQL and opens it again; unposted changes
    // in the old view must be posted first, which is why callers run postLine before it.
    Dataset *lines = dm().DSetDetail;
    lines->close();
    lines->setSql(sql);
    lines->open();
}

void TfrmSchet::showLinePicture()
{
    Dataset *lines = dm().DSetDetail;
    // No open dataset or no line gives an empty reference; when the resolved file gives no picture
    // the label is cleared.
    const QString ref = lines->isOpen() && !lines->isEmpty() ? lines->str(QStringLiteral("ROOT")) : QString();
    const QPixmap pm(pictures::resolve(dm().workingDir(), ref));
    if (pm.isNull())
        imgLine->clear();
    else
        imgLine->setPixmap(pm.scaled(imgLine->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- handlers

void TfrmSchet::pgCtrlChange()
{
    DataModule &m = dm();
    // Posting the line and then the record first keeps what was typed on the tab being left.
    postLine();
    postRecord();
    grbImg->hide();
    const int tab = pgCtrl->currentIndex();
    // The proposal tab borrows the proposal variant; the invoice gets its own variant back
    // afterwards, so that a visit does not change what the deal's totals describe.
    if (tab == 8 && m_lastTab != 8)
        m_variantBeforeProposal = m_lastTab == 0 && pgctrlSchet->currentIndex() != 3 ? pgctrlSchet->currentIndex() : 0;
    // Coming back to the invoice from the proposal restores the saved variant without a signal and
    // reloads its lines by hand. Example: on tab 0 showing variant 1, a move to tab 8 saves 1, and
    // the return shows prepayment again; arriving at tab 8 from any other tab, or from tab 0 on
    // the proposal variant, saves 0.
    if (tab == 0 && m_lastTab == 8) {
        const QSignalBlocker block(pgctrlSchet);
        pgctrlSchet->setCurrentIndex(m_variantBeforeProposal);
        pgctrlSchetChange();
    }
    m_lastTab = tab;
    // Away from the invoice tab the bar goes back to the main variant without a signal; for tabs 1
    // to 7 pgctrlSchetChange then runs once by hand, setting CurTip to 0 and the number boxes.
    if (tab != 0 && pgctrlSchet->currentIndex() != 0) {
        const QSignalBlocker block(pgctrlSchet);
        pgctrlSchet->setCurrentIndex(0);
    }
    if (tab != 0 && tab != 8)
        pgctrlSchetChange();
    // The ТИП column shows on the invoice tab only, the net, VAT sum and excise columns on the
    // invoice-facture tab only.
    DBGrid1->setColumnShown(cUsluga, tab == 0);
    if (tab == 8) {
        const QSignalBlocker block(pgctrlSchet);
        pgctrlSchet->setCurrentIndex(3);
        pgctrlSchetChange();
    }
    for (int c : {cBezNds, cSumNds, cStAkciz, cSumAkciz})
        DBGrid1->setColumnShown(c, tab == 1);
    DBGrid1->setColumnShown(cStNds, true); // every line's rate can be seen and changed
    // CurUsluga is 1 on the act tab and 0 on every other tab.
    m.CurUsluga = tab == 2 ? 1 : 0;
    // The view set here replaces the one loaded by pgctrlSchetChange: the waybill and act filter
    // TIP 0 lines by USLUGA, and tabs 1 and 4 to 7 show every TIP 0 line; tab 8 gets ViewTip0 here
    // and ViewProposal just below.
    if (tab == 3)
        setLinesView(ViewWaybill);
    else if (tab == 2)
        setLinesView(ViewAct);
    else if (tab == 0)
        setLinesView(variantView(pgctrlSchet->currentIndex()));
    else
        setLinesView(ViewTip0);
    dbgrTovar->setTitle(tab == 7   ? QStringLiteral("СПИСОК ТОВАРОВ/УСЛУГ ПО ДОГОВОРУ")
                        : tab == 8 ? QStringLiteral("КОММЕРЧЕСКОЕ ПРЕДЛОЖЕНИЕ")
                                   : QStringLiteral("ТАБЛИЧНАЯ ЧАСТЬ ДОКУМЕНТА"));
    if (tab == 8) {
        grbImg->show();
        setLinesView(ViewProposal);
        showLinePicture();
    }
}

void TfrmSchet::pgctrlSchetChange()
{
    DataModule &m = dm();
    postLine();
    const int variant = pgctrlSchet->currentIndex();
    // CurTip follows the variant; main and proposal share edNumSch and dateSchet, while prepayment
    // and final have their own number box and picker.
    m.CurTip = variant;
    edits.value(QStringLiteral("edNumSch"))->setVisible(variant == 0 || variant == 3);
    edits.value(QStringLiteral("edNumSchPred"))->setVisible(variant == 1);
    edits.value(QStringLiteral("edNumSchOkon"))->setVisible(variant == 2);
    picker("dateSchet")->setVisible(variant == 0 || variant == 3);
    picker("DateSchPred")->setVisible(variant == 1);
    picker("DateSchOkon")->setVisible(variant == 2);
    // The prepayment percent and the fill button are shown for the prepayment and final variants
    // only.
    predsumBox->setVisible(variant == 1 || variant == 2);
    setLinesView(variantView(variant));
}

void TfrmSchet::tbShetShow()
{
    postLine();
    Dataset *docs = dm().DSetDocs;
    // Edit mode is entered only for an open record that has a row and is not already being edited.
    if (!docs->inEditMode() && docs->isOpen() && !docs->isEmpty())
        docs->edit();
}

void TfrmSchet::btnAddClick()
{
    Dataset *lines = dm().DSetDetail;
    if (lines->state() == Dataset::State::Edit)
        lines->post();
    // Mode 1 of the goods window adds a line.
    openGoods(1);
    showLinePicture();
}

void TfrmSchet::btnEditClick()
{
    postLine();
    // with no line in view, replacing a line means adding one
    if (dm().DSetDetail->isEmpty()) {
        openGoods(1);
    } else {
        openGoods(2);
    }
    showLinePicture();
}

void TfrmSchet::DBGrid1DblClick()
{
    if (dm().DSetDetail->isEmpty())
        btnAddClick();
    else
        btnEditClick();
}

void TfrmSchet::btnDelClick()
{
    Dataset *lines = dm().DSetDetail;
    if (lines->isEmpty()) {
        // With an empty view there is nothing to remove, so the user is told and nothing else
        // happens.
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        lines->remove();
}

void TfrmSchet::btnNumSchClick(int kind)
{
    // The current invoice variant goes with the kind of number asked for.
    numberButtonClick(dm(), kind, pgctrlSchet->currentIndex());
}

void TfrmSchet::btnOkClick()
{
    // The date checks and the question about doubtful values come first; declining either leaves
    // the window open with nothing stored.
    if (!datesAreRight(this) || !keepDoubtfulValues(this, doubtfulBoxes(this)))
        return;
    Dataset *docs = dm().DSetDocs;
    postLine();
    if (!docs->inEditMode())
        docs->edit();
    // Each picker's date goes into its field; an empty or zero date is stored as NULL, not as the
    // zero date.
    auto put = [&](const char *field, const char *pickerName) {
        const QDate d = pickerDate(pickerName);
        // a picker left empty keeps the date empty
        docs->setValue(QString::fromLatin1(field), d.isValid() && d != ZeroDate ? QVariant(d) : QVariant());
    };
    put("DATASCH", "dateSchet");
    put("DATASCHF", "dateSchetFac");
    put("DATAACT", "dateAct");
    put("DATANAKL", "dateRasx");
    put("DATAPRIX", "datePrix");
    put("DATADOV", "dateDover");
    put("DEISTVDO", "dateDeistv");
    put("DATAPLAT", "datePlat");
    put("DATAVAL", "datevalut_dov");
    put("DATADOG", "dateDog");
    put("DATAPREDL", "datePredl");
    put("DT1", "dateDT1");
    put("DT2", "dateDT2");
    put("DATERXDV", "dateDVRX");
    put("DATASCHPRED", "DateSchPred");
    put("DATASCHOKON", "DateSchOkon");
    put("DATAOPL", "dateopl");
    // The numbers are checked and the deal stored under one lock, held until the commit
    // that follows the editor; a failed store lets the lock go at once.
    QStringList told;
    try {
        // With no numbers taken by the № buttons the record is simply posted; otherwise the taken
        // numbers are checked and the record posted inside savepoint EDITOR_OK, which release
        // keeps, and secureTakenNumbers returns messages for the user.
        if (dm().TakenNumbers.isEmpty()) {
            docs->post();
        } else {
            fb::Savepoint ok(dm().transaction(), QStringLiteral("EDITOR_OK"));
            told = secureTakenNumbers(dm());
            docs->post();
            ok.release();
        }
        // on disk before the window closes, so that a full disk keeps the window and what was
        // typed; with it the lines, stock moves and rows of inner windows become durable
        m_work->keep();
    } catch (const fb::Error &e) {
        // Only a full disk is rethrown with advice and the same codes; other errors go up
        // unchanged to guarded, and the window stays open.
        if (!e.isDiskFull())
            throw;
        throw fb::Error(QStringLiteral("СДЕЛКА НЕ ЗАПИСАНА И ОСТАЛАСЬ В ОКНЕ.") + QLatin1Char(' ') + DiskFullAdvice
                            + QStringLiteral(", И НАЖМИТЕ ОК ЕЩЕ РАЗ.\n") + e.message(),
                        e.gdsCode(), e.sqlCode());
    }
    // The number messages are shown only after the store succeeded.
    for (const QString &t : told)
        messages().info(this, t);
    accept();
}

void TfrmSchet::btnCancelClick()
{
    // Everything is taken back before the dialog is rejected, so closeStep sees m_cancelled set.
    takeBack();
    reject();
}

void TfrmSchet::takeBack()
{
    DataModule &m = dm();
    Dataset *docs = m.DSetDocs;
    Dataset *lines = m.DSetDetail;
    // Pending line and record edits are cancelled first, so the removals below start from stored
    // rows.
    lines->cancel();
    docs->cancel();
    // m_cancelled stops closeStep from recomputing totals of a deal whose edits are dropped.
    m_cancelled = true;
    const QString allLines = QStringLiteral("Select * from DETAILDOCS where KODDOCS=:KOD order by NUM");
    const auto removeDeal = [&] {
        if (docs->isOpen() && !docs->isEmpty()) {
            // The view is widened to every line of the deal, of every TIP, and each is removed
            // before the record itself.
            setLinesView(allLines);
            while (!lines->isEmpty())
                lines->remove();
            docs->remove();
        }
        // m_removed is set even when there was no row, so closeStep loads DetailSql rather than a
        // tab's view.
        m_removed = true;
    };
    // a new record goes with every line of every kind (removed first, so that the shared
    // lists forget it too); then everything done since the window opened is taken back:
    // lines added or changed, stock issued, rows of inner windows
    if (m.SchetMode == 1)
        removeDeal();
    m_work->drop();
    // a fresh copy was made before the window opened: it goes after
    if (m.SchetMode == 3)
        removeDeal();
}

// ---------------------------------------------------------------- closing

void TfrmSchet::closeStep()
{
    // TakenNumbers is cleared on every call; the rest runs once per window because of m_closed.
    dm().TakenNumbers.clear();
    if (m_closed)
        return;
    m_closed = true;
    DataModule &m = dm();
    Dataset *docs = m.DSetDocs;
    Dataset *lines = m.DSetDetail;
    guarded(this, [&] {
        if (!m_removed && !m_cancelled && docs->isOpen() && !docs->isEmpty()) {
            // the totals of the lines of the variant selected now; closed on the proposal, the
            // invoice's when it has lines, so that a visit to the proposal never changes them
            int variant = pgctrlSchet->currentIndex();
            // Closed on the proposal variant, the deal is totalled over the variant saved before
            // the proposal when that variant has lines, otherwise over the proposal's own lines.
            if (variant == 3) {
                setLinesView(variantView(m_variantBeforeProposal));
                if (!lines->isEmpty())
                    variant = m_variantBeforeProposal;
            }
            m.CurTip = variant;
            setLinesView(variantView(variant));
            if (!docs->inEditMode())
                docs->edit();
            // totalsOf adds up the lines in view with the firm's details; total, VAT, net and
            // count go into STREALIZSUM, VTNDS, SUMBEZNDS and SUMTOV.
            const computations::LineTotals sums = computations::totalsOf(*lines, *m.DSetRekvizity);
            docs->setValue(QStringLiteral("STREALIZSUM"), sums.total);
            docs->setValue(QStringLiteral("VTNDS"), sums.vat);
            docs->setValue(QStringLiteral("SUMBEZNDS"), sums.net);
            docs->setValue(QStringLiteral("SUMTOV"), sums.count);
            // a deal paid by its payments is ОПЛАЧЕН or ЧАСТИЧНО by its new total
            docs->setValue(QStringLiteral("TIPOPL"), payments::markAfterTotal(m.transaction(), docs->integer(QStringLiteral("KOD")),
                                                                              sums.total, docs->integer(QStringLiteral("TIPOPL"))));
            // the rate the deal was made with, so that a deal of an earlier year keeps its own
            docs->setValue(QStringLiteral("STNDS"), computations::recordRate(sums.rates, m.DSetRekvizity->num(QStringLiteral("STNDS")),
                                                                             docs->date(QStringLiteral("DATASCH"))));
        }
        {
            // The bar and the tabs go back to the main invoice without signals, and the handlers
            // are run by hand, so the register behind sees the main invoice's lines.
            const QSignalBlocker block(pgctrlSchet);
            pgctrlSchet->setCurrentIndex(0);
        }
        pgctrlSchetChange();
        {
            const QSignalBlocker block(pgCtrl);
            pgCtrl->setCurrentIndex(0);
        }
        m_lastTab = 0; // the closing view is the main invoice's, whatever tab was left
        // After a removal there is no deal for the tab views, so the full detail SQL of DataModule
        // is put back instead.
        if (!m_removed)
            pgCtrlChange();
        else
            setLinesView(DataModule::DetailSql);
    });
    // The shared DataModule fields go back to their defaults, so that other windows do not inherit
    // this deal's variant, line kind or date.
    m.CurTip = 0;
    m.CurUsluga = 0;
    m.DealDate = QDate();
    if (parentWidget())
        parentWidget()->setEnabled(true);
}

// accept and reject both end here, so closeStep runs before the result is set, whatever closed the
// window.
void TfrmSchet::done(int result)
{
    closeStep();
    QDialog::done(result);
}

void TfrmSchet::closeEvent(QCloseEvent *e)
{
    // the window's close box (or the window manager's close) asks what becomes of the work
    askBeforeClosing(this, e, QStringLiteral("СОХРАНИТЬ ИЗМЕНЕНИЯ СДЕЛКИ?"), [this] { btnOkClick(); },
                     [this] { btnCancelClick(); });
}

void TfrmSchet::keyPressEvent(QKeyEvent *e)
{
    // Escape cancels as ОТМЕНА does, taking back all the work, instead of the plain reject QDialog
    // would do.
    if (e->key() == Qt::Key_Escape) {
        guarded(this, [this] { btnCancelClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmSchet::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The setup runs on the first show only; showing again would connect the date handlers a
    // second time.
    if (m_shown)
        return;
    m_shown = true;
    guarded(this, [this] {
        showPaid();
        pgCtrlChange();
        pgctrlSchetChange();
        // the work starts at the document number of the tab on show
        edits.value(QStringLiteral("edNumSch"))->setFocus(Qt::OtherFocusReason);
        // new lines take the VAT rate in force on the invoice's date; a firm still on an old
        // rate is asked once when it makes or dates a deal after the change
        DataModule &m = dm();
        // DealDate is the date that decides the rate of new lines; the question about a rate
        // change is asked only for a new record here, and for any record when that date changes.
        m.DealDate = rateDate();
        if (m.SchetMode == 1)
            askAboutVatChange(this, m, m.DealDate);
        showVatNote();
        // the invoice's date, and a turnover date (invoice-facture, act, waybill) that falls on
        // the other side of a change of rate, decide the rate of the firm-rate lines
        for (const char *name : {"dateSchet", "dateSchetFac", "dateAct", "dateRasx"})
            connect(picker(name), &DateBox::dateChanged, this, [this] {
                guarded(this, [this] {
                    DataModule &m = dm();
                    const QDate before = m.DealDate;
                    // The firm's rate is read before askAboutVatChange, which may change it, so
                    // followRateOfDate knows the rate the lines were made with.
                    const double firmRate = m.DSetRekvizity->num(QStringLiteral("STNDS"));
                    m.DealDate = rateDate();
                    if (m.DealDate != before) {
                        askAboutVatChange(this, m, m.DealDate);
                        followRateOfDate(before, m.DealDate, firmRate);
                    }
                    showVatNote();
                });
            });
        // the contract's city from the firm's address when the record has none
        Dataset *docs = dm().DSetDocs;
        if (docs->isOpen() && !docs->isEmpty() && docs->str(QStringLiteral("CITY")).isEmpty()) {
            if (!docs->inEditMode())
                docs->edit();
            const QString adres = dm().DSetRekvizity->str(QStringLiteral("ADRES"));
            // The city is the address up to and including its first space: "CITY STREET 1" gives
            // "CITY "; an address with no space gives an empty city.
            const int blank = adres.indexOf(QLatin1Char(' '));
            docs->setValue(QStringLiteral("CITY"), blank >= 0 ? adres.left(blank + 1) : QString());
        }
    });
}

// ---------------------------------------------------------------- payments

void TfrmSchet::showPaid()
{
    Dataset &docs = *dm().DSetDocs;
    // With no record the label is just cleared.
    if (!docs.isOpen() || docs.isEmpty()) {
        lblOplata->clear();
        return;
    }
    // the deal's figures as ДОЛЖНИКИ and the register read them
    const payments::Standing s = payments::standingOf(dm().transaction(), docs.integer(QStringLiteral("KOD")));
    // two lines, so that the window keeps its width
    QString text = payments::standingText(s.total, s.paid, QStringLiteral("\n"));
    // The last payment date is added only when DATAOPL is set and something has been paid.
    if (!docs.isNull(QStringLiteral("DATAOPL")) && s.paid > 0)
        text += QStringLiteral(", ПОСЛЕДНИЙ ПЛАТЕЖ %1").arg(docs.date(QStringLiteral("DATAOPL")).toString(QStringLiteral("dd.MM.yyyy")));
    lblOplata->setText(text);
}

void TfrmSchet::btnPlatezhiClick()
{
    Dataset *docs = dm().DSetDocs;
    if (!docs->isOpen() || docs->isEmpty())
        return;
    TfrmPlatezhi w(docs->integer(QStringLiteral("KOD")), this);
    w.exec();
    // changed is empty when nothing was removed; then the record is left as it was.
    if (!w.changed)
        return;
    // the deal's row already holds the new figures: the window shows them and OK keeps them
    docs->takeStoredValue(QStringLiteral("SUMOPL"), w.changed->sum);
    docs->takeStoredValue(QStringLiteral("DATAOPL"), w.changed->date);
    docs->takeStoredValue(QStringLiteral("TIPOPL"), w.changed->mark);
    // The hidden dateopl picker follows too, so that OK writes back the new payment date rather
    // than the one loaded at opening.
    setPicker("dateopl", w.changed->date, docs->date(QStringLiteral("DATASCH")));
    showPaid();
}

QDate TfrmSchet::rateDate(QString *decidedBy) const
{
    // Returns the date that decides the VAT rate: the invoice date, unless a turnover document
    // that has a number is dated where the standard rate differs from the invoice's; the first
    // such of invoice-facture, act and waybill wins. decidedBy gets the word naming the deciding
    // document for showVatNote. Example: an invoice dated before a rate change and a numbered
    // invoice-facture dated after it give the invoice-facture's date and СЧЕТА-ФАКТУРЫ.
    const QDate invoice = pickerDate("dateSchet");
    if (decidedBy)
        *decidedBy = QStringLiteral("СЧЕТА");
    // An empty invoice date is returned as it is, and no turnover date is looked at.
    if (!invoice.isValid() || invoice == ZeroDate)
        return invoice;
    // a turnover the deal has (its document numbered): the invoice-facture's date first, then
    // the act's and the waybill's
    Dataset &docs = *dm().DSetDocs;
    const struct {
        const char *number, *pickerName;
        const char *word;
    } turnovers[] = {{"NUMSCHF", "dateSchetFac", "СЧЕТА-ФАКТУРЫ"}, {"NUMACT", "dateAct", "АКТА"}, {"NUMNAKL", "dateRasx", "НАКЛАДНОЙ"}};
    const double invoiceRate = vat::standardRate(invoice);
    for (const auto &t : turnovers) {
        // A document counts only when its number field is nonzero.
        if (!docs.isOpen() || docs.isEmpty() || docs.value(QString::fromLatin1(t.number)).toInt() == 0)
            continue;
        const QDate d = pickerDate(t.pickerName);
        if (!d.isValid() || d == ZeroDate || vat::standardRate(d) == invoiceRate)
            continue;
        if (decidedBy)
            *decidedBy = QString::fromUtf8(t.word);
        return d;
    }
    return invoice;
}

void TfrmSchet::showVatNote()
{
    DataModule &m = dm();
    Dataset &rek = *m.DSetRekvizity;
    QString decidedBy;
    const QDate date = rateDate(&decidedBy);
    QStringList notes;
    // Notes appear only for a dated deal of a VAT payer whose VARRASCHET is not 2; otherwise the
    // label is emptied and hidden.
    if (date.isValid() && date != ZeroDate && rek.integer(QStringLiteral("VARRASCHET")) != 2 && m.vatPayer()) {
        const double firm = vat::firmRateOn(rek.num(QStringLiteral("STNDS")), date);
        // The deciding date is named only when it is not the invoice's own date.
        if (date != pickerDate("dateSchet"))
            notes << QStringLiteral("СТАВКА НДС %1 — ПО ДАТЕ %2 %3").arg(vat::rateText(firm), decidedBy, date.toString(QStringLiteral("dd.MM.yyyy")));
        // a firm that chose to stay on an earlier rate is reminded, not asked again
        const double standard = vat::standardRate(date);
        // The reminder needs NDSVOPROS set, a firm rate above 0, and a difference from the
        // standard rate of more than 1e-9.
        if (!rek.isNull(QStringLiteral("NDSVOPROS")) && firm > 0 && std::fabs(firm - standard) > 1e-9)
            notes << QStringLiteral("ФИРМА РАБОТАЕТ ПО СТАВКЕ %1, А НА ЭТУ ДАТУ СТАВКА НДС %2: ИЗМЕНИТЬ ЕЕ МОЖНО В «МОЯ КОМПАНИЯ»")
                         .arg(vat::rateText(firm), vat::rateText(standard));
    }
    lblVat->setText(notes.join(QStringLiteral(". ")));
    lblVat->setVisible(!notes.isEmpty());
}

void TfrmSchet::followRateOfDate(const QDate &from, const QDate &to, double firmRateBefore)
{
    // Moves the lines at the firm's rate on the old date to its rate on the new date, writing
    // straight to DETAILDOCS in the open transaction, then reloads the view and tells the user how
    // many lines changed.
    DataModule &m = dm();
    Dataset *docs = m.DSetDocs;
    const int variant = m.DSetRekvizity->integer(QStringLiteral("VARRASCHET"));
    if (!from.isValid() || !to.isValid() || variant == 2 || !m.vatPayer() || !docs->isOpen() || docs->isEmpty())
        return;
    // Both rates are the firm's rate as it applies on each date; when they are equal within 1e-9
    // nothing is done.
    const double was = vat::firmRateOn(firmRateBefore, from);
    const double now = vat::firmRateOn(m.DSetRekvizity->num(QStringLiteral("STNDS")), to);
    if (std::fabs(was - now) < 1e-9)
        return;
    Dataset *lines = m.DSetDetail;
    if (lines->inEditMode())
        lines->post();
    // the lines at the firm's rate of the old date take the rate of the new one; a line of an
    // item with a rate of its own keeps it (a rate chosen by hand that differs keeps it too)
    fb::Transaction &tr = m.transaction();
    fb::Statement read(tr), own(tr), write(tr);
    read.prepare(QStringLiteral("select KOD, KOLVO, CENASHT, NAME from DETAILDOCS where KODDOCS = :K and STNDS = :R"));
    own.prepare(QStringLiteral("select first 1 STNDS from NOMENKLOTURA where NAME = :N and STNDS is not null"));
    write.prepare(QStringLiteral("update DETAILDOCS set STNDS = :R, CENASUMBEZNDS = :B, SUMNDS = :V, STREALIZ = :S where KOD = :K"));
    read.setParameter(QStringLiteral("K"), docs->value(QStringLiteral("KOD")));
    // Lines are matched by exact equality of STNDS with the old rate, so a line whose rate was set
    // to another value is not touched.
    read.setParameter(QStringLiteral("R"), was);
    read.execute();
    struct Line {
        QVariant kod;
        double kolvo, price;
        QString name;
    };
    // Every matching line is read before any update is made.
    std::vector<Line> found;
    while (read.fetch())
        found.push_back({read.value(0), read.value(1).toDouble(), read.value(2).toDouble(), read.value(3).toString()});
    int changed = 0;
    for (const Line &l : found) {
        own.setParameter(QStringLiteral("N"), l.name);
        own.execute();
        // A goods item of the same name with a rate of its own keeps the line as it is; the cursor
        // is closed each time so that own can run again for the next line.
        const bool ofItsOwn = own.fetch();
        own.closeCursor();
        if (ofItsOwn)
            continue;
        // lineSums works out net, VAT and total from quantity and price at the new rate under the
        // firm's calculation variant.
        const computations::LineSums sums = computations::lineSums(variant, l.kolvo, l.price, now);
        write.setParameter(QStringLiteral("R"), now);
        write.setParameter(QStringLiteral("B"), sums.cenaSumBezNds);
        write.setParameter(QStringLiteral("V"), sums.sumNds);
        write.setParameter(QStringLiteral("S"), sums.strealiz);
        write.setParameter(QStringLiteral("K"), l.kod);
        write.execute();
        ++changed;
    }
    if (changed == 0)
        return;
    // Reopening with the same SQL shows the new sums; with no line changed there is neither a
    // reload nor a message.
    setLinesView(lines->sql());
    messages().info(this, QStringLiteral("СТАВКА НДС СТРОК ПО СТАВКЕ ФИРМЫ ИЗМЕНЕНА С %1 НА %2 ПО ДАТЕ ДОКУМЕНТА %3 "
                                         "(СТРОК: %4). СТРОКИ СО СВОЕЙ СТАВКОЙ ТОВАРА ОСТАЛИСЬ КАК БЫЛИ.")
                              .arg(vat::rateText(was), vat::rateText(now), to.toString(QStringLiteral("dd.MM.yyyy")))
                              .arg(changed));
}

// Runs the editor modally and returns whether it was accepted; esfAsked is set to true only when
// it was accepted and closed by the ЭСФ button.
bool runDocumentEditor(QWidget *parent, bool *esfAsked)
{
    TfrmSchet editor(parent);
    const bool stored = editor.exec() == QDialog::Accepted;
    if (esfAsked)
        *esfAsked = stored && editor.esfAsked();
    return stored;
}
