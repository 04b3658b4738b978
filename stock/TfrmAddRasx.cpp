/*
 * Edits one expense of the firm. The header fields are bound to DSetRasx and the grid to its lines
 * in DSetDetRasx. The date picker holds the document date until ОК writes it into DATA. At
 * construction a DataModule::WindowWork named EXPENSE_EDITOR is opened before anything is stored,
 * so the header, the lines and any receipts into the stock card made with ПРИХОД form one piece of
 * work: ОК keeps it, and takeBack drops it. Every button handler runs inside guarded(this, …), and
 * the goods, counterparty and bases windows are reached through replaceable std::function members.
 */
#include "stock/TfrmAddRasx.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "reference/TfrmOrg.h"
#include "reference/TfrmOsnovanie.h"
#include "stock/Balance.h"
#include "stock/StockCard.h"
#include "stock/TfrmNomenkl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// The mode decides how opening and taking back treat the current expense: New appends a row, while
// Edit and Copy edit the current row of DSetRasx. A Copy row is deleted by takeBack only after the
// work is dropped.
TfrmAddRasx::TfrmAddRasx(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TfrmAddRasx"));
    setWindowTitle(QStringLiteral("РАСХОД ПРЕДПРИЯТИЯ"));
    // no window buttons of its own: it ends through OK or ОТМЕНА (Escape)
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DataModule &m = dm();
    Dataset *rasx = m.DSetRasx;
    auto *root = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    edPostav = new DbEdit(rasx, QStringLiteral("NAMEORG"), this);
    edPostav->setObjectName(QStringLiteral("edPostav"));
    btnPostav = makeButton(this, "btnPostav", QStringLiteral("..."), QStringLiteral("Выбрать из списка"));
    edOsnov = new DbEdit(rasx, QStringLiteral("OSNOVANIE"), this);
    edOsnov->setObjectName(QStringLiteral("edOsnov"));
    btnOsnov = makeButton(this, "btnOsnov", QStringLiteral("..."), QStringLiteral("Выбрать из списка"));
    dateRasx = new DateBox("dateRasx", false, this);
    edNumDoc = new DbEdit(rasx, QStringLiteral("NUMDOC"), this);
    edNumDoc->setObjectName(QStringLiteral("edNumDoc"));
    for (QPushButton *b : {btnPostav, btnOsnov})
        b->setFixedWidth(32);
    // Each label is given its field as buddy, so the label's shortcut moves the focus to that
    // field.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    top->addWidget(label(QStringLiteral("ПОСТАВЩИК:"), edPostav), 0, 0);
    top->addWidget(edPostav, 0, 1);
    top->addWidget(btnPostav, 0, 2);
    top->addWidget(label(QStringLiteral("НА ОСНОВАНИИ:"), edOsnov), 1, 0);
    top->addWidget(edOsnov, 1, 1);
    top->addWidget(btnOsnov, 1, 2);
    top->addWidget(label(QStringLiteral("ДАТА ДОКУМЕНТА:"), dateRasx->lineEdit()), 0, 3);
    top->addWidget(dateRasx, 0, 4);
    top->addWidget(label(QStringLiteral("№ ДОКУМЕНТА:"), edNumDoc), 1, 3);
    top->addWidget(edNumDoc, 1, 4);
    top->setColumnStretch(1, 1);
    root->addLayout(top);

    auto *table = new QGroupBox(QStringLiteral("ТАБЛИЧНАЯ ЧАСТЬ ДОКУМЕНТА"), this);
    auto *tl = new QHBoxLayout(table);
    grid = new DbGrid(m.DSetDetRasx,
                      {{QStringLiteral("NUM"), QStringLiteral("№"), 40},
                       {QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 300},
                       {QStringLiteral("EDIZM"), QStringLiteral("ЕД.ИЗМ."), 70},
                       {QStringLiteral("KOLVO"), QStringLiteral("КОЛ-ВО"), 70},
                       {QStringLiteral("CENA"), QStringLiteral("ЦЕНА"), 90, false, 2},
                       {QStringLiteral("SUMMA"), QStringLiteral("СУММА"), 100, false, 2}},
                      table);
    grid->setObjectName(QStringLiteral("grid"));
    // ОК is the dialog's default button, so Enter is kept inside the editable grid rather than
    // passed on.
    grid->setEditable(true);
    grid->setEnterStaysInGrid(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    tl->addWidget(grid, 1);
    auto *side = new QVBoxLayout;
    btnAdd = makeButton(table, "btnAdd", QStringLiteral("ДОБАВИТЬ"), QStringLiteral("Добавить товар, услугу"));
    btnDel = makeButton(table, "btnDel", QStringLiteral("УДАЛИТЬ"), QStringLiteral("Удалить товар, услугу"));
    btnPrixod = makeButton(table, "btnPrixod", QStringLiteral("ПРИХОД"),
                           QStringLiteral("Оформить приход выбранного товара на склад с занесением в карточку складского учета"));
    btnEdit = makeButton(table, "btnEdit", QStringLiteral("ИЗМЕНИТЬ"), QStringLiteral("Добавить товар, услугу"));
    for (QPushButton *b : {btnAdd, btnDel, btnPrixod, btnEdit}) {
        b->setMinimumWidth(110);
        side->addWidget(b);
    }
    side->addStretch();
    tl->addLayout(side);
    root->addWidget(table, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOk = makeButton(this, "btnOk", QStringLiteral("ОК"), QStringLiteral("Принять изменения"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("ОТМЕНА"), QStringLiteral("Отменить изменения"));
    for (QPushButton *b : {btnOk, btnCancel}) {
        b->setMinimumWidth(110);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    // NomenklMode and MovesDate are shared DataModule state that the goods window reads. The scope
    // guard resets them to 0 and an invalid date even when exec throws, so no later window sees
    // them. Mode 4 adds a line and mode 5 edits the current one.
    openGoods = [this](int nomenklMode) {
        dm().NomenklMode = nomenklMode;
        dm().MovesDate = dateRasx->date();
        const auto done = qScopeGuard([] {
            dm().NomenklMode = 0;
            dm().MovesDate = QDate();
        });
        TfrmNomenkl w(this);
        w.exec();
    };
    // Opens the counterparty list in mode 10 without a sink, unlike the reconciliation window,
    // which passes one.
    openSuppliers = [this] { chooseCounterpartyIn(this, 10); };
    // OsnovanieMode is 2 only while the bases window is open. It is reset to 0 on a normal return
    // and before an exception is rethrown.
    openBases = [this] {
        dm().OsnovanieMode = 2;
        try {
            TfrmOsnovanie w(this);
            w.exec();
        } catch (...) {
            dm().OsnovanieMode = 0;
            throw;
        }
        dm().OsnovanieMode = 0;
    };

    // Wires a button to a member function, so that each click runs its handler inside
    // guarded(this, …).
    auto on = [this](QPushButton *b, void (TfrmAddRasx::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { guarded(this, [this, f] { (this->*f)(); }); });
    };
    on(btnAdd, &TfrmAddRasx::btnAddClick);
    on(btnEdit, &TfrmAddRasx::btnEditClick);
    on(btnDel, &TfrmAddRasx::btnDelClick);
    on(btnPrixod, &TfrmAddRasx::btnPrixodClick);
    on(btnOk, &TfrmAddRasx::btnOkClick);
    // ОТМЕНА goes straight to the overridden reject, which runs takeBack.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddRasx::reject);
    connect(btnPostav, &QPushButton::clicked, this, [this] { guarded(this, [this] { openSuppliers(); }); });
    // The expense is put into edit mode, if it is not in it already, before the bases window
    // opens.
    connect(btnOsnov, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            Dataset *r = dm().DSetRasx;
            if (!r->inEditMode())
                r->edit();
            openBases();
        });
    });
    connect(grid, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });

    // Opening: a new expense exists from now on, so that its lines can refer to it.
    guarded(this, [&] {
        // The work is opened first, so the new row appended below already belongs to it.
        m_work = std::make_unique<DataModule::WindowWork>(m, QStringLiteral("EXPENSE_EDITOR"));
        const QDate today = Clock::today();
        if (mode == New) {
            // stored in the open transaction only: nothing of it is durable before ОК
            rasx->append();
            // Posting gives the new expense a stored row that its lines can refer to. The edit
            // that follows reopens it so DATA can be set.
            rasx->post();
            rasx->edit();
            rasx->setValue(QStringLiteral("DATA"), QDateTime(today, QTime(0, 0)));
            dateRasx->setDate(today);
        } else {
            const QDate d = rasx->date(QStringLiteral("DATA"));
            // An Edit or Copy shows its stored DATA; when that date is invalid, the picker shows
            // today instead.
            dateRasx->setDate(d.isValid() ? d : today);
            rasx->edit();
        }
        // The lines are opened only if they are not already open.
        if (!m.DSetDetRasx->isOpen())
            m.DSetDetRasx->open();
    });
    resize(900, 520);
}

// Stores the current line when it is in the Edit state, before the goods window works with the
// table.
void TfrmAddRasx::postLine()
{
    Dataset *lines = dm().DSetDetRasx;
    if (lines->state() == Dataset::State::Edit)
        lines->post();
}

void TfrmAddRasx::btnAddClick()
{
    postLine();
    openGoods(4);
}

void TfrmAddRasx::btnEditClick()
{
    postLine();
    // ИЗМЕНИТЬ on an empty table behaves like ДОБАВИТЬ (mode 4).
    openGoods(dm().DSetDetRasx->isEmpty() ? 4 : 5);
}

void TfrmAddRasx::btnDelClick()
{
    Dataset *lines = dm().DSetDetRasx;
    if (lines->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО УДАЛИТЬ!"));
        return;
    }
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        lines->remove();
}

// Receives the goods of the current line into the stock card of the item with the same NAME. The
// card row and the line's OPRIXOD mark are written together, inside the window's work, so ОТМЕНА
// also takes back the receipt.
void TfrmAddRasx::btnPrixodClick()
{
    DataModule &m = dm();
    Dataset *lines = m.DSetDetRasx;
    Dataset *rasx = m.DSetRasx;
    if (lines->isEmpty()) {
        messages().info(this, QStringLiteral("ТАБЛИЦА ПУСТА. НЕВОЗМОЖНО ПРОИЗВЕСТИ ПРИХОД!"));
        return;
    }
    // A line already marked asks again, because repeating the receipt appends a second card row.
    if (lines->integer(QStringLiteral("OPRIXOD")) == 1
        && !messages().confirm(this, QStringLiteral("ТОВАР УЖЕ ИМЕЕТ ОТМЕТКУ О ПРИЕМЕ НА СКЛАД, ПРОДОЛЖИТЬ В ЛЮБОМ СЛУЧАЕ?")))
        return;
    // The line is posted first, so that moveLine works from its stored values.
    if (lines->inEditMode())
        lines->post();
    Dataset *items = m.DSetNomenkl;
    // The full item list is reloaded, so locate searches every item and not a narrowed view.
    items->replaceSql(QStringLiteral("Select * from NOMENKLOTURA order by NAME"));
    if (!items->locate(QStringLiteral("NAME"), lines->value(QStringLiteral("NAME")))) {
        messages().info(this, QStringLiteral("ТОВАР ПО НАИМЕНОВАНИЮ НА СКЛАДЕ НЕ НАЙДЕН. СКОРРЕКТИРУЙТЕ КАРТОЧКУ ВРУЧНУЮ."));
        return;
    }
    // the date as the picker shows it: the expense's date is written at OK
    const QVariant date = QDateTime(dateRasx->date(), QTime(0, 0));
    // The receipt is TIP 1, so the balance grows by KOLVO. The party text has the form "NAMEORG (№
    // ДОК.NUMDOC от date)".
    stockcard::moveLine(m, lines, QStringLiteral("OPRIXOD"), 1, date,
                        stockcard::partyText(rasx->str(QStringLiteral("NAMEORG")), QStringLiteral(" (№ ДОК."),
                                             rasx->value(QStringLiteral("NUMDOC")), date),
                        lines->num(QStringLiteral("KOLVO")), lines->value(QStringLiteral("CENA")));
    // The OSTATOK shown is read from the item after moveLine has moved it; for example, 5 received
    // onto a balance of 10 shows 15.
    messages().info(this, QStringLiteral("ЗАПИСЬ О ПРИХОДЕ УСПЕШНО ДОБАВЛЕНА В КАРТОЧКУ СКЛАДСКОГО УЧЕТА. ОСТАТОК ТОВАРА: ")
                              + fmt::plainNumber(items->num(QStringLiteral("OSTATOK"))));
}

// If datesAreRight fails, nothing is written. Otherwise the lines are posted before the total, so
// a line still being edited counts in SUMMA. DATA is taken from the picker at midnight.
void TfrmAddRasx::btnOkClick()
{
    if (!datesAreRight(this))
        return;
    DataModule &m = dm();
    Dataset *rasx = m.DSetRasx;
    if (m.DSetDetRasx->inEditMode())
        m.DSetDetRasx->post();
    if (!rasx->inEditMode())
        rasx->edit();
    rasx->setValue(QStringLiteral("DATA"), QDateTime(dateRasx->date(), QTime(0, 0)));
    rasx->setValue(QStringLiteral("SUMMA"), balance::expenseTotal(m));
    rasx->post();
    // the expense, its lines and its receipts onto the stock become durable together
    if (m_work)
        m_work->keep();
    accept();
}

void TfrmAddRasx::btnCancelClick()
{
    reject();
}

void TfrmAddRasx::takeBack()
{
    DataModule &m = dm();
    Dataset *lines = m.DSetDetRasx;
    if (lines->inEditMode())
        lines->cancel();
    if (m.DSetRasx->inEditMode())
        m.DSetRasx->cancel();
    // a new expense goes with its lines (removed first, so that the lists forget them);
    // then everything since the window opened is taken back, receipts onto the stock too
    if (m_mode == New)
        balance::deleteExpense(m);
    if (m_work)
        m_work->drop();
    // The lines are read again after the drop, so that the grid loses rows that no longer exist.
    if (lines->isOpen()) {
        lines->close();
        lines->open();
    }
    // a copy was made before the window opened: it goes after
    if (m_mode == Copy)
        balance::deleteExpense(m);
}

// takeBack runs under guarded with no parent window, because the dialog is being destroyed.
TfrmAddRasx::~TfrmAddRasx()
{
    // gone without ОК or ОТМЕНА (the program ending): nothing of it stays
    if (m_work && m_work->open())
        guarded(nullptr, [this] { takeBack(); });
}

// The dialog closes only when guarded reports that takeBack succeeded; after a failure it stays
// open.
void TfrmAddRasx::reject()
{
    if (guarded(this, [this] { takeBack(); }))
        QDialog::reject();
}

// Answering save runs the same steps as ОК, and answering discard runs the same steps as ОТМЕНА.
void TfrmAddRasx::closeEvent(QCloseEvent *e)
{
    // the window manager's close asks what becomes of the work
    askBeforeClosing(this, e, QStringLiteral("СОХРАНИТЬ ИЗМЕНЕНИЯ РАСХОДА?"), [this] { btnOkClick(); }, [this] { reject(); });
}
