/*
 * Asks for a counterparty and a period, then shows their reconciliation act in a preview. The name
 * can be typed or chosen from the counterparty list in mode 4, whose choice is written into the
 * name field. The period starts as the thirty days up to today. СФОРМИРОВАТЬ builds the act,
 * prepares its report and shows it, offering e-mail only when mail is set, and calls
 * reconciliation::clear afterwards whether the preview returned or threw.
 */
#include "stock/TfrmAktSverki.h"

#include "data/DataModule.h"
#include "platform/FixedDialog.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/Messages.h"
#include "reference/TfrmOrg.h"
#include "report/PreviewWindow.h"
#include "stock/Reconciliation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAktSverki::TfrmAktSverki(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAktSverki"));
    setWindowTitle(QStringLiteral("СФОРМИРОВАТЬ АКТ СВЕРКИ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *root = new QVBoxLayout(this);
    auto *who = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("ВЫБРАТЬ КЛИЕНТА:"), this);
    edKontrag = new QLineEdit(this);
    edKontrag->setObjectName(QStringLiteral("edKontrag"));
    edKontrag->setMinimumWidth(320);
    label->setBuddy(edKontrag);
    btnKontrag = makeButton(this, "btnKontrag", QStringLiteral("..."), QStringLiteral("Выбрать из списка"));
    btnKontrag->setFixedWidth(32);
    who->addWidget(label);
    who->addWidget(edKontrag, 1);
    who->addWidget(btnKontrag);
    root->addLayout(who);
    auto *period = new QGroupBox(QStringLiteral("ВЫБОР ПЕРИОДА:"), this);
    auto *pl = new QHBoxLayout(period);
    date1 = new DateBox("date1", false, period);
    date2 = new DateBox("date2", false, period);
    pl->addWidget(new QLabel(QStringLiteral("С:"), period));
    pl->addWidget(date1);
    pl->addWidget(new QLabel(QStringLiteral("По:"), period));
    pl->addWidget(date2);
    pl->addStretch();
    root->addWidget(period);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSform = makeButton(this, "btnSform", QStringLiteral("СФОРМИРОВАТЬ"));
    btnSform->setDefault(true);
    btnSform->setAutoDefault(true);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("ОТМЕНА"));
    buttons->addWidget(btnSform);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // The fixed size is set after every widget has joined the layout, so it fits them all.
    makeFixedSize(this);

    const QDate today = Clock::today();
    date2->setDate(today);
    // The default period is thirty days back from today; for example, a 31st of March gives the
    // 1st of March to the 31st.
    date1->setDate(today.addDays(-30));

    openCounterparties = [this] { chooseCounterpartyIn(this, 4, [this](const QString &name) { edKontrag->setText(name); }); };
    connect(btnKontrag, &QPushButton::clicked, this, [this] { guarded(this, [this] { openCounterparties(); }); });
    connect(btnSform, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnSformClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAktSverki::btnSformClick()
{
    const QString name = edKontrag->text();
    // A name typed by hand is used as it stands; only an empty field is refused.
    if (name.isEmpty()) {
        messages().info(this, QStringLiteral("ПОЖАЛУЙСТА ВЫБЕРИТЕ КОНТРАГЕНТА"));
        return;
    }
    DataModule &m = dm();
    try {
        const reconciliation::Act act = reconciliation::build(m, name, date1->date(), date2->date());
        report::Mailer mailer;
        // An empty mail leaves the mailer empty as well. The title joins the name and both dates
        // in dd.MM.yyyy form.
        if (mail) {
            const QString title = QStringLiteral("Акт сверки с %1 за %2–%3")
                                      .arg(name, date1->date().toString(QStringLiteral("dd.MM.yyyy")),
                                           date2->date().toString(QStringLiteral("dd.MM.yyyy")));
            // The title and the name are captured by value; the preview supplies its window and
            // the report it shows.
            mailer = [this, title, name](QWidget *w, const report::PreparedReport &shown) { mail(w, shown, title, name); };
        }
        report::showPreview(reconciliation::prepare(m, name, date1->date(), date2->date(), act), this, mailer);
    } catch (...) {
        reconciliation::clear(m);
        throw;
    }
    reconciliation::clear(m);
}
