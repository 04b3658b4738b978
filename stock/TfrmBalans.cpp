/*
 * Shows the firm's income and expenses side by side. On the left are the invoices in DSetDocs with
 * their lines in DSetDetail, and on the right the expenses in DSetRasx with their lines in
 * DSetDetRasx. One builder makes both sides from a period group, a name filter with choose, reset
 * and query buttons, two dates and two grids. Choosing a period either resets a side or sets its
 * dates and runs its query. Only the expense side can be added to, edited, copied or deleted, each
 * through a TfrmAddRasx run by runEditor. The three report buttons preview a report that balance
 * prepares.
 */
#include "stock/TfrmBalans.h"

#include "data/DataModule.h"
#include "data/Periods.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/Messages.h"
#include "reference/TfrmOrg.h"
#include "report/PreviewWindow.h"
#include "stock/Balance.h"
#include "stock/TfrmAddRasx.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The order matters: index 3, ВСЕ, is taken by periodD and periodR as a reset, while indexes 0 to
// 2 go to periods::around.
const QStringList PeriodItems = {QStringLiteral("МЕСЯЦ"), QStringLiteral("КВАРТАЛ"), QStringLiteral("ГОД"), QStringLiteral("ВСЕ")};

} // namespace

TfrmBalans::TfrmBalans(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmBalans"));
    setWindowTitle(QStringLiteral("БАЛАНС: ДОХОДЫ И РАСХОДЫ ПРЕДПРИЯТИЯ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    DataModule &m = dm();
    auto *root = new QHBoxLayout(this);

    // One side: its period group, the name filter, the dates, the list and its lines.
    struct Side {
        RadioGroup *period;
        QLineEdit *name;
        QPushButton *pick, *reset, *query;
        DateBox *from, *to;
        DbGrid *list, *lines;
    };
    // Each call adds its group to the root layout, so the income side comes first, to the left of
    // the expense side. Both column lists are moved into their grids.
    auto side = [&](const QString &title, const QString &periodTitle, const QString &nameTitle, const char *nameBox,
                    const char *resetName, const char *queryName, const char *fromName, const char *toName,
                    std::vector<GridColumn> listColumns, Dataset *list, std::vector<GridColumn> lineColumns, Dataset *lines) {
        Side s;
        auto *group = new QGroupBox(title, this);
        auto *gl = new QVBoxLayout(group);
        s.period = new RadioGroup(periodTitle, PeriodItems, 4, group);
        // Each side starts on ВСЕ.
        s.period->setItemIndex(3);
        gl->addWidget(s.period);
        auto *nameGroup = new QGroupBox(nameTitle, group);
        auto *nl = new QHBoxLayout(nameGroup);
        s.name = new QLineEdit(nameGroup);
        s.name->setObjectName(QString::fromLatin1(nameBox));
        // The choose button gets no object name, unlike the reset and query buttons.
        s.pick = makeButton(nameGroup, nullptr, QStringLiteral("..."), QStringLiteral("Выбрать из списка"));
        s.pick->setFixedWidth(32);
        s.reset = makeButton(nameGroup, resetName, QStringLiteral("СБРОСИТЬ"));
        s.query = makeButton(nameGroup, queryName, QStringLiteral("ЗАПРОС"));
        nl->addWidget(s.name, 1);
        nl->addWidget(s.pick);
        nl->addWidget(s.reset);
        nl->addWidget(s.query);
        gl->addWidget(nameGroup);
        auto *dates = new QHBoxLayout;
        s.from = new DateBox(fromName, false, group);
        s.to = new DateBox(toName, false, group);
        dates->addWidget(new QLabel(QStringLiteral("С:"), group));
        dates->addWidget(s.from);
        dates->addWidget(new QLabel(QStringLiteral("ПО:"), group));
        dates->addWidget(s.to);
        dates->addStretch();
        gl->addLayout(dates);
        s.list = new DbGrid(list, std::move(listColumns), group);
        s.list->horizontalHeader()->setStretchLastSection(true);
        // The list takes three parts of the height and the lines grid two.
        gl->addWidget(s.list, 3);
        auto *linesGroup = new QGroupBox(QStringLiteral("ТАБЛИЧНАЯ ЧАСТЬ ДОКУМЕНТА"), group);
        auto *ll = new QVBoxLayout(linesGroup);
        s.lines = new DbGrid(lines, std::move(lineColumns), linesGroup);
        s.lines->horizontalHeader()->setStretchLastSection(true);
        ll->addWidget(s.lines);
        gl->addWidget(linesGroup, 2);
        root->addWidget(group, 1);
        return s;
    };
    const Side income = side(QStringLiteral("ДОХОДЫ ВЫБОРКА ЗАПИСИ СЧ-Ф ТОЛЬКО ЧТЕНИЕ"), QStringLiteral("ВЫБРАТЬ ПЕРИОД ПО ДАТЕ СЧ-Ф"),
                             QStringLiteral("ВЫБРАТЬ КЛИЕНТА"), "edOrg", "btnSbrosD", "btnZapD", "dateD1", "dateD2",
                             {{QStringLiteral("DATASCHF"), QStringLiteral("ДАТА"), 85},
                              {QStringLiteral("NAMEORG"), QStringLiteral("ОРГАНИЗАЦИЯ"), 230},
                              {QStringLiteral("STREALIZSUM"), QStringLiteral("СУММА"), 100, false, 2}},
                             m.DSetDocs,
                             {{QStringLiteral("NUM"), QStringLiteral("№"), 35},
                              {QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 200},
                              {QStringLiteral("EDIZM"), QStringLiteral("ЕД.ИЗМ."), 60},
                              {QStringLiteral("KOLVO"), QStringLiteral("КОЛ-ВО"), 60},
                              {QStringLiteral("CENASHT"), QStringLiteral("ЦЕНА"), 80, false, 2},
                              {QStringLiteral("STREALIZ"), QStringLiteral("СУММА"), 90, false, 2}},
                             m.DSetDetail);
    const Side expenses = side(QStringLiteral("РАСХОДЫ"), QStringLiteral("ВЫБРАТЬ ПЕРИОД ПО ДАТЕ ДОКУМЕНТА"),
                               QStringLiteral("ПОСТАВЩИК"), "edPostav", "btnSbrosR", "btnZapR", "dateR1", "dateR2",
                               {{QStringLiteral("DATA"), QStringLiteral("ДАТА"), 85},
                                {QStringLiteral("NAMEORG"), QStringLiteral("ПОСТАВЩИК"), 230},
                                {QStringLiteral("SUMMA"), QStringLiteral("СУММА"), 100, false, 2}},
                               m.DSetRasx,
                               {{QStringLiteral("NUM"), QStringLiteral("№"), 35},
                                {QStringLiteral("NAME"), QStringLiteral("НАИМЕНОВАНИЕ"), 200},
                                {QStringLiteral("EDIZM"), QStringLiteral("ЕД.ИЗМ."), 60},
                                {QStringLiteral("KOLVO"), QStringLiteral("КОЛ-ВО"), 60},
                                {QStringLiteral("CENA"), QStringLiteral("ЦЕНА"), 80, false, 2},
                                {QStringLiteral("SUMMA"), QStringLiteral("СУММА"), 90, false, 2}},
                               m.DSetDetRasx);
    // The radio groups are named here, because the builder names only the name box and the
    // buttons.
    rgPeriodD = income.period;
    rgPeriodD->setObjectName(QStringLiteral("rgPeriodD"));
    edOrg = income.name;
    btnOrgD = income.pick;
    btnSbrosD = income.reset;
    btnZapD = income.query;
    dateD1 = income.from;
    dateD2 = income.to;
    gridD = income.list;
    gridDetail = income.lines;
    rgPeriodR = expenses.period;
    rgPeriodR->setObjectName(QStringLiteral("rgPeriodR"));
    edPostav = expenses.name;
    btnOrgR = expenses.pick;
    btnSbrosR = expenses.reset;
    btnZapR = expenses.query;
    dateR1 = expenses.from;
    dateR2 = expenses.to;
    gridR = expenses.list;
    gridDetRasx = expenses.lines;

    auto *buttons = new QVBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("ДОБАВИТЬ"));
    btnEdit = makeButton(this, "btnEdit", QStringLiteral("ИЗМЕНИТЬ"));
    btnCopy = makeButton(this, "btnCopy", QStringLiteral("КОПИРОВАТЬ"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("УДАЛИТЬ"));
    btnDoxod = makeButton(this, "btnDoxod", QStringLiteral("ДОХОДЫ"));
    btnRasxod = makeButton(this, "btnRasxod", QStringLiteral("РАСХОДЫ"));
    btnDR = makeButton(this, "btnDR", QStringLiteral("СОВМЕСТНЫЙ"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    for (QPushButton *b : {btnAdd, btnEdit, btnCopy, btnDel}) {
        b->setMinimumWidth(120);
        buttons->addWidget(b);
    }
    buttons->addSpacing(24);
    buttons->addWidget(new QLabel(QStringLiteral("ОТЧЕТЫ:"), this));
    for (QPushButton *b : {btnDoxod, btnRasxod, btnDR}) {
        b->setMinimumWidth(120);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    btnClose->setMinimumWidth(120);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    // runEditor runs the editor modally. It is a replaceable member, so something other than exec
    // can be used.
    runEditor = [](TfrmAddRasx &e) { e.exec(); };
    // The income side chooses in mode 8 and the supplier side in mode 9; each sink writes the
    // chosen name into its side's field.
    openCounterparties = [this](int orgMode, const std::function<void(const QString &)> &sink) {
        chooseCounterpartyIn(this, orgMode, sink);
    };

    auto on = [this](QPushButton *b, void (TfrmBalans::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { guarded(this, [this, f] { (this->*f)(); }); });
    };
    on(btnSbrosD, &TfrmBalans::btnSbrosDClick);
    on(btnZapD, &TfrmBalans::btnZapDClick);
    on(btnSbrosR, &TfrmBalans::btnSbrosRClick);
    on(btnZapR, &TfrmBalans::btnZapRClick);
    on(btnAdd, &TfrmBalans::btnAddClick);
    on(btnEdit, &TfrmBalans::btnEditClick);
    on(btnCopy, &TfrmBalans::btnCopyClick);
    on(btnDel, &TfrmBalans::btnDelClick);
    on(btnDoxod, &TfrmBalans::btnDoxodClick);
    on(btnRasxod, &TfrmBalans::btnRasxodClick);
    on(btnDR, &TfrmBalans::btnDRClick);
    // ЗАКРЫТЬ ends the window with accept.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(rgPeriodD, &RadioGroup::clicked, this, [this](int i) { guarded(this, [this, i] { periodD(i); }); });
    connect(rgPeriodR, &RadioGroup::clicked, this, [this](int i) { guarded(this, [this, i] { periodR(i); }); });
    connect(btnOrgD, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { openCounterparties(8, [this](const QString &n) { edOrg->setText(n); }); });
    });
    connect(btnOrgR, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { openCounterparties(9, [this](const QString &n) { edPostav->setText(n); }); });
    });
    // Only the expense list opens its editor on a double click.
    connect(gridR, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { btnEditClick(); }); });

    // it opens with all income and all expenses
    guarded(this, [this] {
        btnSbrosDClick();
        btnSbrosRClick();
    });
    resize(1300, 720);
}

// For items other than ВСЕ, the dates come from periods::around for today, and the query then runs
// with the current name filter.
void TfrmBalans::periodD(int item)
{
    if (item == 3) {
        btnSbrosDClick();
        return;
    }
    const auto [first, last] = periods::around(item, Clock::today());
    dateD1->setDate(first);
    dateD2->setDate(last);
    btnZapDClick();
}

void TfrmBalans::periodR(int item)
{
    if (item == 3) {
        btnSbrosRClick();
        return;
    }
    const auto [first, last] = periods::around(item, Clock::today());
    dateR1->setDate(first);
    dateR2->setDate(last);
    btnZapRClick();
}

void TfrmBalans::btnSbrosDClick()
{
    edOrg->clear();
    rgPeriodD->setItemIndex(3);
    // The dates shown are the span that resetIncome returns for the data it loaded.
    const balance::Span s = balance::resetIncome(dm(), Clock::today());
    dateD1->setDate(s.first);
    dateD2->setDate(s.last);
}

void TfrmBalans::btnZapDClick()
{
    // Runs the query with the dates as shown and the name text as typed, including an empty one.
    balance::queryIncome(dm(), dateD1->date(), dateD2->date(), edOrg->text());
}

void TfrmBalans::btnSbrosRClick()
{
    edPostav->clear();
    rgPeriodR->setItemIndex(3);
    const balance::Span s = balance::resetExpenses(dm(), Clock::today());
    dateR1->setDate(s.first);
    dateR2->setDate(s.last);
}

void TfrmBalans::btnZapRClick()
{
    balance::queryExpenses(dm(), dateR1->date(), dateR2->date(), edPostav->text());
}

// The editor is a local object, destroyed when runEditor returns. Its destructor takes back any
// work that neither ОК nor ОТМЕНА has ended.
void TfrmBalans::editExpense(int mode)
{
    TfrmAddRasx editor(TfrmAddRasx::Mode(mode), this);
    runEditor(editor);
}

void TfrmBalans::btnAddClick()
{
    editExpense(TfrmAddRasx::New);
}

void TfrmBalans::btnEditClick()
{
    // ИЗМЕНИТЬ on an empty list opens a new expense.
    editExpense(dm().DSetRasx->isEmpty() ? TfrmAddRasx::New : TfrmAddRasx::Edit);
}

void TfrmBalans::btnCopyClick()
{
    if (!messages().confirm(this, QStringLiteral("СКОПИРОВАТЬ ВЫДЕЛЕННУЮ ЗАПИСЬ?")))
        return;
    // The copy is stored before the editor opens in Copy mode. If that editor is cancelled,
    // takeBack deletes the copy after dropping its work.
    balance::copyExpense(dm(), Clock::today());
    editExpense(TfrmAddRasx::Copy);
}

void TfrmBalans::btnDelClick()
{
    // an empty list has nothing to delete
    if (dm().DSetRasx->isEmpty())
        return;
    if (messages().confirm(this, QStringLiteral("ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ УДАЛИТЬ ВЫДЛЕННУЮ ЗАПИСЬ?")))
        balance::deleteExpense(dm());
}

void TfrmBalans::btnDoxodClick()
{
    // The income report is previewed without a mailer, as are the other two reports.
    report::showPreview(balance::incomeReport(dm()), this);
}

void TfrmBalans::btnRasxodClick()
{
    report::showPreview(balance::expenseReport(dm()), this);
}

void TfrmBalans::btnDRClick()
{
    report::showPreview(balance::combinedReport(dm()), this);
}
