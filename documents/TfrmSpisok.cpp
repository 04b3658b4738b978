/*
 * A modal picker of register documents. The constructor lays out the period and type groups, the
 * date range, the counterparty box and a grid over DSetDocs, then hands those controls to a
 * RegisterFilter that does the querying and resetting. On the first showing, the register's saved
 * state is copied into the controls, the column layout is restored and one query is run. ВЫБРАТЬ
 * or a double-click writes the current document's counterparty, number and date into POKUP of
 * DSetJurn and accepts, while ОТМЕНА only rejects.
 */
#include "documents/TfrmSpisok.h"

#include "data/DataModule.h"
#include "documents/Register.h"
#include "platform/DateBox.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "data/Format.h"
#include "platform/Messages.h"
#include "reference/TfrmOrg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSpisok::TfrmSpisok(const RegisterState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmSpisok"));
    setWindowTitle(QStringLiteral("ВЫБРАТЬ ДОКУМЕНТ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *root = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    rgrPeriod = new RadioGroup(QStringLiteral("ТЕКУЩИЙ ПЕРИОД"),
                               {QStringLiteral("МЕСЯЦ"), QStringLiteral("КВАРТАЛ"), QStringLiteral("ГОД"), QStringLiteral("ВСЕ")}, 2, this);
    filters->addWidget(rgrPeriod);
    auto *filter = new QGroupBox(QStringLiteral("ФИЛЬТР"), this);
    auto *fl = new QHBoxLayout(filter);
    auto *period = new QGroupBox(QStringLiteral("ПЕРИОД ПО ДАТЕ СЧЕТА"), filter);
    auto *pl = new QGridLayout(period);
    auto picker = [&](const char *name) { return new DateBox(name, false, period); };
    date1 = picker("date1");
    date2 = picker("date2");
    pl->addWidget(new QLabel(QStringLiteral("С:"), period), 0, 0);
    pl->addWidget(date1, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("ПО:"), period), 1, 0);
    pl->addWidget(date2, 1, 1);
    fl->addWidget(period);
    auto *org = new QGroupBox(QStringLiteral("ОРГАНИЗАЦИЯ"), filter);
    auto *ol = new QHBoxLayout(org);
    edOrg = new QLineEdit(org);
    edOrg->setObjectName(QStringLiteral("edOrg"));
    btnZapOrg = new QPushButton(QStringLiteral("…"), org);
    btnZapOrg->setObjectName(QStringLiteral("btnZapOrg"));
    btnZapOrg->setToolTip(QStringLiteral("Выбрать из справочника"));
    btnZapOrg->setFixedWidth(28);
    ol->addWidget(edOrg);
    ol->addWidget(btnZapOrg);
    fl->addWidget(org);
    auto *qb = new QVBoxLayout;
    btnZapros = new QPushButton(QStringLiteral("ЗАПРОС"), filter);
    btnClear = new QPushButton(QStringLiteral("СБРОС"), filter);
    qb->addWidget(btnZapros);
    qb->addWidget(btnClear);
    fl->addLayout(qb);
    filters->addWidget(filter);
    rgrTipDocs = new RadioGroup(QStringLiteral("ТИП ДОКУМЕНТОВ"),
                                {QStringLiteral("ТЕКУЩИЕ"), QStringLiteral("АРХИВНЫЕ"), QStringLiteral("ВСЕ ЗАПИСИ")}, 1, this);
    // The filter takes all five controls, so it is built after rgrTipDocs, the last of them to be
    // created.
    m_filter = RegisterFilter(edOrg, rgrPeriod, rgrTipDocs, date1, date2);
    filters->addWidget(rgrTipDocs);
    filters->addStretch();
    root->addLayout(filters);

    auto *group = new QGroupBox(QStringLiteral("ТЕКУЩИЕ ДОКУМЕНТЫ ПОКАЗЫВАТЬ:"), this);
    auto *gl = new QVBoxLayout(group);
    // Every column starts 80 wide here; showEvent later decides which are shown and gives them
    // their saved widths.
    dbgrSchets = new DbGrid(dm().DSetDocs, registerview::columns([](int) { return 80; }), group);
    dbgrSchets->setObjectName(QStringLiteral("dbgrSchets"));
    gl->addWidget(dbgrSchets);
    root->addWidget(group, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnCancel = new QPushButton(QStringLiteral("ОТМЕНА"), this);
    btnClose = new QPushButton(QStringLiteral("ВЫБРАТЬ"), this);
    // Only ВЫБРАТЬ is the default button, and auto-default is off on the other four, so Enter
    // picks the current document even while one of those buttons has focus.
    btnClose->setDefault(true);
    for (QPushButton *b : {btnZapros, btnClear, btnZapOrg, btnCancel})
        b->setAutoDefault(false);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // Mode 7 holds only while the counterparty window is open and is put back to 0 once exec
    // returns; the chosen name reaches edOrg through nameSink.
    openCounterparties = [this] {
        dm().OrgMode = 7;
        TfrmOrg w(this);
        w.nameSink = [this](const QString &name) { edOrg->setText(name); };
        w.exec();
        dm().OrgMode = 0;
    };

    connect(btnZapros, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnZaprosClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnClearClick(); }); });
    connect(rgrPeriod, &RadioGroup::changed, this, [this] { guarded(this, [this] { rgrPeriodClick(); }); });
    connect(rgrTipDocs, &RadioGroup::changed, this, [this] { guarded(this, [this] { rgrTipDocsClick(); }); });
    connect(btnZapOrg, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnZapOrgClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnCloseClick(); }); });
    // A double-click on a row does the same as ВЫБРАТЬ.
    connect(dbgrSchets, &DbGrid::rowDoubleClicked, this, [this] { guarded(this, [this] { btnCloseClick(); }); });
    // ОТМЕНА goes straight to reject and leaves DSetJurn untouched.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(1150, 600);
}

void TfrmSpisok::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The restore runs on the first showing only, so a later hide and show keeps whatever the user
    // has set since.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded(this, [this] {
        // the register's filter: the groups run their handlers, the dates and the text settle it
        rgrPeriod->setItemIndex(m_state.period);
        rgrTipDocs->setItemIndex(m_state.type);
        date1->setDate(m_state.date1);
        date2->setDate(m_state.date2);
        edOrg->setText(m_state.org);
        // the register's columns with their saved widths
        Dataset *tb = dm().DSetTbNst;
        if (!tb->isOpen())
            tb->open();
        // A column is shown only if shownColumns has a true entry at its index, so a shorter
        // vector hides the rest. A shown column takes its width from column B of the DSetTbNst row
        // whose A equals the index; it keeps 80 when no such row exists, and hidden columns always
        // get 80.
        for (int i = 0; i < int(registerview::Fields.size()); ++i) {
            const bool shown = i < int(m_state.shownColumns.size()) && m_state.shownColumns[i];
            int width = 80;
            if (shown && tb->locate(QStringLiteral("A"), i))
                width = tb->integer(QStringLiteral("B"));
            dbgrSchets->setColumnShown(i, shown, width);
        }
        // This one query runs after the dates and the text are set, so it takes them into account
        // whatever the group handlers queried before.
        btnZaprosClick();
    });
}

void TfrmSpisok::btnZaprosClick()
{
    m_filter.query(dm());
}

void TfrmSpisok::btnClearClick()
{
    m_filter.reset(dm());
}

void TfrmSpisok::rgrPeriodClick()
{
    // When applyPeriod reports true, the new period is queried at once. Otherwise the whole filter
    // is reset, unless a reset is already under way, so this handler never starts a reset inside a
    // reset.
    if (m_filter.applyPeriod())
        btnZaprosClick();
    else if (!m_filter.resetting())
        btnClearClick();
}

void TfrmSpisok::rgrTipDocsClick()
{
    // While the filter is resetting, a change of type runs no query of its own.
    if (!m_filter.resetting())
        btnZaprosClick();
}

void TfrmSpisok::btnZapOrgClick()
{
    openCounterparties();
}

void TfrmSpisok::btnCloseClick()
{
    DataModule &m = dm();
    Dataset *docs = m.DSetDocs;
    Dataset *card = m.DSetJurn;
    // The card is put into edit only if it is not there already, and it is still in edit after
    // accept, because nothing here posts it.
    if (!card->inEditMode())
        card->edit();
    // Example: NAMEORG "Альфа" and NUMSCHF 12 give "Альфа (СЧ-Ф №12 от …)", with DATASCHF written
    // in the form of fmt::date.
    card->setValue(QStringLiteral("POKUP"), docs->str(QStringLiteral("NAMEORG")) + QStringLiteral(" (СЧ-Ф №")
                                                + fmt::display(docs->value(QStringLiteral("NUMSCHF"))) + QStringLiteral(" от ")
                                                + fmt::date(docs->value(QStringLiteral("DATASCHF"))) + QLatin1Char(')'));
    accept();
}
