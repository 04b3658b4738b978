/*
 * Edits one counterparty row of DSetClients in place: a type group, data-bound edits with labels
 * that follow the type, a picture and kind group, and an AccountsBox over DSetSchets. A WindowWork
 * opened at construction spans the edit; ОК checks doubtful values, posts pending rows and keeps
 * it. ОТМЕНА, Escape and destruction while the work is still open all reach takeBack, which
 * cancels pending edits, removes a counterparty stored early for its accounts, drops the work and
 * re-reads the accounts. Type labels are reset on every type change, current-row change and show.
 */
#include "reference/TfrmAddClient.h"

#include "data/DataModule.h"
#include "platform/Buttons.h"
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/DoubtfulValues.h"
#include "platform/Messages.h"
#include "platform/PictureBox.h"
#include "platform/Shell.h"
#include "reference/AccountsBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAddClient::TfrmAddClient(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAddClient"));
    setWindowTitle(QStringLiteral("ДОБАВЛЕНИЕ/ИЗМЕНЕНИЕ ДАННЫХ"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DataModule &m = dm();
    Dataset *c = m.DSetClients;
    // The work spans the whole card: ОК keeps it, takeBack drops it, and the destructor takes back
    // only while it still reports open().
    m_work = std::make_unique<DataModule::WindowWork>(m, QStringLiteral("COUNTERPARTY_CARD"));

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    // Item order gives the indexes rgrTipLicaChange reads: 0 for a legal entity, 1 for a person.
    rgrTipLica = new DbRadioGroup(QStringLiteral("ВЫБЕРИТЕ ТИП"), {QStringLiteral("ЮРИДИЧЕСКОЕ ЛИЦО"), QStringLiteral("ФИЗИЧЕСКОЕ ЛИЦО")}, c,
                                  QStringLiteral("TIPLICA"), 2, this);
    rgrTipLica->setObjectName(QStringLiteral("rgrTipLica"));
    left->addWidget(rgrTipLica);

    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3); // fifteen rows and the accounts fit a laptop screen
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Each call adds a label and a DbEdit bound to that column of DSetClients on the next grid
    // row, stores both under the column name and, when given, puts a tool button in a third
    // column; call order is screen order, and lookups such as the EMAIL2 tooltip below need their
    // call to have run.
    auto add = [&](const QString &column, const QString &label, QToolButton *extra = nullptr) {
        auto *l = new QLabel(label, fields);
        labels.insert(column, l);
        auto *e = new DbEdit(c, column, fields);
        l->setBuddy(e);
        edits.insert(column, e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto tool = [&](const QString &text, const QString &hint) {
        auto *b = new QToolButton(fields);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    // The tool buttons are made before the rows so that add can place them beside the address,
    // e-mail and site fields.
    QToolButton *copy = tool(QStringLiteral("⇩"), QStringLiteral("Скопировать значение"));
    QToolButton *mail = tool(QStringLiteral("@"), QStringLiteral("Написать письмо"));
    QToolButton *web = tool(QStringLiteral("www"), QStringLiteral("Перейти на сайт"));
    add(QStringLiteral("NAMEORG"), QStringLiteral("НАИМЕНОВАНИЕ:"));
    add(QStringLiteral("ADRES"), QStringLiteral("ЮРИДИЧЕСКИЙ АДРЕС:"), copy);
    add(QStringLiteral("ADRES2"), QStringLiteral("ФАКТИЧЕСКИЙ АДРЕС:"));
    add(QStringLiteral("TEL"), QStringLiteral("КОНТАКТНЫЙ ТЕЛЕФОН:"));
    add(QStringLiteral("EMAIL"), QStringLiteral("ПОЧТА E-MAIL:"), mail);
    add(QStringLiteral("EMAIL2"), QStringLiteral("E-MAIL БУХГАЛТЕРИИ:"));
    edits.value(QStringLiteral("EMAIL2"))->setToolTip(QStringLiteral("Куда отправлять счета и акты; несколько адресов — через «;» или «,»"));
    add(QStringLiteral("WEB"), QStringLiteral("ВЕБ САЙТ:"), web);
    add(QStringLiteral("BINIIN"), QStringLiteral("БИН (ИИН):"));
    add(QStringLiteral("KBE"), QStringLiteral("КБЕ:"));
    add(QStringLiteral("DIRECTOR"), QStringLiteral("ДОЛЖНОСТЬ И ФИО\nПРЕДСТАВИТЕЛЯ:"));
    add(QStringLiteral("VLICE"), QStringLiteral("ДОЛЖНОСТЬ И\nФИО В ЛИЦЕ:"));
    add(QStringLiteral("NAOSN"), QStringLiteral("НА ОСНОВАНИИ:"));
    add(QStringLiteral("NOTE"), QStringLiteral("КОММЕНТАРИЙ\nОПИСАНИЕ:"));
    add(QStringLiteral("BANK"), QStringLiteral("БАНК:"));
    add(QStringLiteral("BIK"), QStringLiteral("БИК:"));
    add(QStringLiteral("IIK"), QStringLiteral("ИИК (№ Р/С):"));
    left->addWidget(fields);
    top->addLayout(left, 1);

    PictureBox::Captions captions;
    picture = new PictureBox(QStringLiteral("ФОТОГРАФИЯ/ЛОГОТИП"), c, QStringLiteral("ROOT"), QSize(150, 150), captions, this);
    picture->btnRemove->setToolTip(QStringLiteral("Удалить изображение"));
    // the kind stands under the picture, so that the card fits a laptop of 1280×720
    rgrTip = new DbRadioGroup(QStringLiteral("СМЕНИТЬ ТИП"),
                              {QStringLiteral("КЛИЕНТ"), QStringLiteral("ПАРТНЕР"), QStringLiteral("ПОСТАВЩИК"), QStringLiteral("СОТРУДНИК")}, c,
                              QStringLiteral("TIP"), 1, this);
    rgrTip->setObjectName(QStringLiteral("rgrTip"));
    auto *right = new QVBoxLayout;
    right->addWidget(picture);
    right->addWidget(rgrTip);
    right->addStretch();
    top->addLayout(right);
    root->addLayout(top);

    accounts = new AccountsBox(QStringLiteral("СПИСОК РАСЧЕТНЫХ СЧЕТОВ "), m.DSetSchets, c,
                               {{QStringLiteral("IIK"), QStringLiteral("ИИК (№ РАСЧЕТНОГО СЧЕТА)"), 220},
                                {QStringLiteral("BANK"), QStringLiteral("НАИМЕНОВАНИЕ БАНКА"), 260},
                                {QStringLiteral("BIK"), QStringLiteral("БИК"), 100}},
                               QStringLiteral("select * from RASSCHET where KODORG=:KOD order by "),
                               QStringLiteral("Выбрать выделенный расчетный счет в качестве используемого по умолчанию"), this);
    // an account belongs to a counterparty that exists: a new one is saved first
    accounts->beforeAdd = [this, c] {
        if (c->state() == Dataset::State::Insert) {
            c->post();
            m_storedEarly = true;
        }
    };
    dbgrSchets = accounts->grid;
    dbgrSchets->setObjectName(QStringLiteral("dbgrSchets"));
    root->addWidget(accounts);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("ОТМЕНА"), QStringLiteral("Отменить изменения"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("ОК"), QStringLiteral("Сохранить изменения"));
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancel->setMinimumWidth(110);
    btnOk->setMinimumWidth(110);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOk);
    root->addLayout(bottom);

    connect(rgrTipLica, &RadioGroup::changed, this, [this] { rgrTipLicaChange(); });
    // Labels follow both a change of the type buttons and a move to another counterparty row.
    connect(c, &Dataset::currentChanged, this, [this] { rgrTipLicaChange(); });
    connect(copy, &QToolButton::clicked, this, [this] { guarded(this, [this] { copyAddressClick(); }); });
    // Mail and site clicks are not guarded: openOrTell itself tells the user when the desktop
    // cannot open the address.
    connect(mail, &QToolButton::clicked, this, [this] { mailClick(); });
    connect(web, &QToolButton::clicked, this, [this] { webClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    rgrTipLicaChange();
    resize(860, 680);
}

void TfrmAddClient::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Each time the card shows, the picture is reloaded and the labels are set for the record
    // current then.
    picture->reload(true);
    rgrTipLicaChange();
}

void TfrmAddClient::rgrTipLicaChange()
{
    // Index 0 gives the legal-entity labels and БИН, 1 gives the person labels and ИИН; any other
    // index, such as none selected, keeps the legal-entity labels but shows БИН (ИИН).
    const int t = rgrTipLica->itemIndex();
    const bool person = t == 1;
    labels.value(QStringLiteral("NAMEORG"))->setText(person ? QStringLiteral("ФИО:") : QStringLiteral("НАИМЕНОВАНИЕ:"));
    labels.value(QStringLiteral("BINIIN"))->setText(t == 0 ? QStringLiteral("БИН:") : person ? QStringLiteral("ИИН:") : QStringLiteral("БИН (ИИН):"));
    labels.value(QStringLiteral("ADRES"))->setText(person ? QStringLiteral("АДРЕС РЕГИСТРАЦИИ:") : QStringLiteral("ЮРИДИЧЕСКИЙ АДРЕС:"));
    labels.value(QStringLiteral("ADRES2"))->setText(person ? QStringLiteral("АДРЕС ПРОЖИВАНИЯ:") : QStringLiteral("ФАКТИЧЕСКИЙ АДРЕС:"));
    labels.value(QStringLiteral("DIRECTOR"))->setText(person ? QStringLiteral("ДОЛЖНОСТЬ:") : QStringLiteral("ДОЛЖНОСТЬ И ФИО\nПРЕДСТАВИТЕЛЯ:"));
    labels.value(QStringLiteral("VLICE"))->setText(person ? QStringLiteral("ДАТА РОЖДЕНИЯ:") : QStringLiteral("ДОЛЖНОСТЬ И\nФИО В ЛИЦЕ:"));
    labels.value(QStringLiteral("NAOSN"))->setText(person ? QStringLiteral("ПАСПОРТ:") : QStringLiteral("НА ОСНОВАНИИ:"));
}

void TfrmAddClient::copyAddressClick()
{
    Dataset *c = dm().DSetClients;
    // The record enters edit mode only when needed, and the actual address takes the legal
    // address's text as its edit shows it.
    if (!c->inEditMode())
        c->edit();
    c->setValue(QStringLiteral("ADRES2"), edits.value(QStringLiteral("ADRES"))->text());
}

void TfrmAddClient::mailClick()
{
    // The address is prefixed with mailto:; an empty field still opens a bare mailto: address.
    openOrTell(this, QStringLiteral("mailto:") + edits.value(QStringLiteral("EMAIL"))->text());
}

void TfrmAddClient::webClick()
{
    openOrTell(this, edits.value(QStringLiteral("WEB"))->text());
}

void TfrmAddClient::btnOkClick()
{
    // The card's own doubtful boxes and the edited accounts are asked about together; a refusal
    // keeps the card open with nothing posted.
    auto doubtful = doubtfulBoxes(this);
    for (auto &d : accounts->doubtful())
        doubtful.push_back(d);
    if (!keepDoubtfulValues(this, doubtful))
        return;
    // an account row left empty goes
    dm().DSetSchets->checkBrowseMode();
    if (dm().DSetClients->inEditMode())
        dm().DSetClients->post();
    // the counterparty and its accounts become durable together
    m_work->keep();
    accept();
}

void TfrmAddClient::takeBack()
{
    DataModule &m = dm();
    // Pending edits are cancelled first, accounts before the counterparty, so the removals below
    // act on stored rows.
    m.DSetSchets->cancel();
    m.DSetClients->cancel();
    if (m_storedEarly) {
        // a cancelled new counterparty keeps no row, nor do the accounts typed for it
        // (removed first, so that the lists forget them)
        m_storedEarly = false;
        while (m.DSetSchets->isOpen() && !m.DSetSchets->isEmpty())
            m.DSetSchets->remove();
        m.DSetClients->remove();
    }
    m_work->drop();
    // accounts added to a stored counterparty went back with the rest
    if (m.DSetSchets->isOpen()) {
        // Closing and opening again re-reads the accounts, so the grid no longer shows rows the
        // dropped work took back.
        m.DSetSchets->close();
        m.DSetSchets->open();
    }
}

TfrmAddClient::~TfrmAddClient()
{
    // gone without ОК or ОТМЕНА (the program ending): nothing of it stays
    if (m_work && m_work->open())
        guarded(nullptr, [this] { takeBack(); });
}

void TfrmAddClient::btnCancelClick()
{
    // takeBack runs guarded and the dialog then rejects through QDialog::reject; calling
    // this->reject would come back here, since reject forwards to btnCancelClick.
    guarded(this, [this] { takeBack(); });
    QDialog::reject();
}

void TfrmAddClient::reject()
{
    // Escape therefore cancels exactly as the ОТМЕНА button does.
    btnCancelClick();
}

void TfrmAddClient::closeEvent(QCloseEvent *e)
{
    // the close box asks what becomes of the card
    askBeforeClosing(this, e, QStringLiteral("СОХРАНИТЬ ИЗМЕНЕНИЯ КОНТРАГЕНТА?"), [this] { btnOkClick(); },
                     [this] { btnCancelClick(); });
}
