/*
 * Mails a deal's documents as PDF attachments of one letter. The Documents table ties each kind to
 * its title and to the columns of its number and date; documentTitle builds a heading from them.
 * mailChosenDocuments asks which kinds to send, prepares each through printDocument and passes
 * them to mailDocuments. That function exports every report into a ПОЧТА folder under the working
 * folder, writes the subject and body, and finds the counterparty's addresses. If no address is
 * found or composing fails, it offers to open that folder.
 */
#include "documents/MailStep.h"

#include "data/DataModule.h"
#include "platform/Mail.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "report/Export.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A document kind with its printed title and the column names of its number and its date.
struct Numbered {
    DocKind kind;
    const char *title, *number, *date;
};

// This order is the order of the dialog's checkboxes and of the attachments.
const Numbered Documents[] = {
    {DocKind::Invoice, "Счет на оплату", "NUMSCH", "DATASCH"},
    {DocKind::InvoiceFacture, "Счет-фактура", "NUMSCHF", "DATASCHF"},
    {DocKind::Act, "Акт выполненных работ", "NUMACT", "DATAACT"},
    {DocKind::Waybill, "Накладная на отпуск запасов", "NUMNAKL", "DATANAKL"},
    {DocKind::CashOrder, "Приходный кассовый ордер", "NUMPRIX", "DATAPRIX"},
    {DocKind::Attorney, "Доверенность", "NUMDOV", "DATADOV"},
    {DocKind::PaymentOrder, "Платежное поручение", "NUMPLAT", "DATAPLAT"},
    {DocKind::Contract, "Договор", "NUMDOG", "DATADOG"},
    {DocKind::Proposal, "Коммерческое предложение", "NUMPREDL", "DATAPREDL"},
};

// The counterparty's addresses, from its card: the deal's found by БИН/ИИН, else by name.
QStringList recipients(DataModule &dm, const QString &named, QString *who)
{
    Dataset *docs = dm.DSetDocs;
    *who = named.isEmpty() ? docs->str(QStringLiteral("NAMEORG")).trimmed() : named;
    const QString tin = named.isEmpty() ? docs->str(QStringLiteral("BINIIN")).trimmed() : QString();
    fb::Statement s(dm.transaction());
    dm.transaction().startIfInactive();
    s.prepare(tin.isEmpty() ? QStringLiteral("select first 1 EMAIL, EMAIL2 from CLIENTS where NAMEORG = :V order by TIP, KOD")
                            : QStringLiteral("select first 1 EMAIL, EMAIL2 from CLIENTS where BINIIN = :V order by TIP, KOD"));
    // who is filled before the query, so the no-address message can name the counterparty even
    // when no card matches.
    s.setParameter(QStringLiteral("V"), tin.isEmpty() ? *who : tin);
    s.execute();
    QStringList fields;
    if (s.fetch())
        fields = {s.value(1).toString(), s.value(0).toString()}; // the accounts department's first
    s.closeCursor();
    return mail::addresses(fields);
}

void offerFolder(QWidget *window, const QString &why, const QString &folder)
{
    if (messages().confirm(window, why + QStringLiteral("\nДОКУМЕНТЫ ЗАПИСАНЫ В ПАПКУ %1. ОТКРЫТЬ ЕЕ?").arg(QDir::toNativeSeparators(folder))))
        openOrTell(window, QUrl::fromLocalFile(folder).toString());
}

} // namespace

QString documentTitle(const DataModule &dm, DocKind kind)
{
    const Dataset *docs = dm.DSetDocs;
    for (const Numbered &n : Documents) {
        if (n.kind != kind)
            continue;
        // For example, "Счет-фактура" with NUMSCHF 15 and no valid date gives "Счет-фактура № 15";
        // a blank number or invalid date is simply left out.
        QString title = QString::fromUtf8(n.title);
        const QString number = docs->str(QString::fromLatin1(n.number)).trimmed();
        const QDate date = docs->date(QString::fromLatin1(n.date));
        if (!number.isEmpty())
            title += QStringLiteral(" № ") + number;
        if (date.isValid())
            title += QStringLiteral(" от ") + date.toString(QStringLiteral("dd.MM.yyyy"));
        return title;
    }
    // A kind that is not in the table gets an empty title.
    return {};
}

void mailDocuments(QWidget *window, DataModule &dm, const std::vector<MailedDocument> &documents, const QString &counterparty)
{
    if (documents.empty())
        return;
    const QString folder = QDir(dm.workingDir()).filePath(QStringLiteral("ПОЧТА"));
    // The folder is created if it is missing, so the exports below have somewhere to go.
    QDir().mkpath(folder);
    mail::Letter letter;
    QStringList titles;
    for (const MailedDocument &d : documents) {
        // Each PDF is named from its document's title, so the file names match the titles in the
        // letter.
        const QString file = QDir(folder).filePath(mail::fileName(d.title) + QStringLiteral(".pdf"));
        report::exportReport(*d.report, report::ExportFormat::Pdf, file);
        letter.attachments << file;
        titles << d.title;
    }
    const QString firm = dm.DSetRekvizity->isOpen() ? dm.DSetRekvizity->str(QStringLiteral("NAMEORG")).trimmed() : QString();
    // The subject lists the titles and adds the firm's name only when the requisites are open and
    // the name is not blank.
    letter.subject = titles.join(QStringLiteral(", ")) + (firm.isEmpty() ? QString() : QStringLiteral(" — ") + firm);
    // The body uses the singular word for one document and the plural for several.
    letter.body = QStringLiteral("Здравствуйте!\n\nНаправляем %1: %2.\n\nС уважением,\n%3")
                      .arg(titles.size() == 1 ? QStringLiteral("документ") : QStringLiteral("документы"),
                           titles.join(QStringLiteral(", ")), firm);
    QString who;
    letter.to = recipients(dm, counterparty, &who);
    // With no address, no letter is composed, but the PDFs already written stay in the folder.
    if (letter.to.isEmpty()) {
        offerFolder(window, QStringLiteral("В КАРТОЧКЕ КОНТРАГЕНТА «%1» НЕТ АДРЕСА ЭЛЕКТРОННОЙ ПОЧТЫ (ПОЛЯ «ПОЧТА E-MAIL» И "
                                           "«E-MAIL БУХГАЛТЕРИИ»): ПИСЬМО НЕ СОСТАВЛЕНО.")
                                .arg(who),
                    folder);
        return;
    }
    // An empty string from compose means the letter was made; any text is shown with the offer of
    // the folder.
    const QString problem = mail::compose(letter);
    if (!problem.isEmpty())
        offerFolder(window, problem + QStringLiteral(": ПИСЬМО НЕ СОСТАВЛЕНО."), folder);
}

void mailChosenDocuments(QWidget *window, DataModule &dm, const PrintToggles &toggles, const std::function<bool(QDialog &)> &answer)
{
    if (dm.DSetDocs->isEmpty())
        return;
    QDialog ask(window);
    ask.setObjectName(QStringLiteral("MailDocuments"));
    ask.setWindowTitle(QStringLiteral("ОТПРАВИТЬ ПО ПОЧТЕ"));
    auto *layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(QStringLiteral("Документы сделки, которые отправить одним письмом:"), &ask));
    std::vector<std::pair<DocKind, QCheckBox *>> boxes;
    for (const Numbered &n : Documents) {
        auto *box = new QCheckBox(documentTitle(dm, n.kind), &ask);
        // Only the invoice is checked at first.
        box->setChecked(n.kind == DocKind::Invoice);
        layout->addWidget(box);
        boxes.push_back({n.kind, box});
    }
    auto *buttons = new QDialogButtonBox(&ask);
    buttons->addButton(QStringLiteral("ОТПРАВИТЬ"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("ОТМЕНА"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    layout->addWidget(buttons);
    // When answer is given, it decides in place of exec: false cancels as Cancel does.
    if (answer ? !answer(ask) : ask.exec() != QDialog::Accepted)
        return;
    std::vector<report::PreparedReport> reports;
    std::vector<QString> titles;
    for (const auto &[kind, box] : boxes) {
        if (!box->isChecked())
            continue;
        // The titles are pushed in the same order as the reports, so index i pairs them below.
        titles.push_back(documentTitle(dm, kind));
        printDocument(dm, kind, toggles, [&](report::PreparedReport &r) { reports.push_back(std::move(r)); });
    }
    std::vector<MailedDocument> documents;
    // Pointers into reports are taken only after it has stopped growing, so they stay valid.
    for (size_t i = 0; i < reports.size(); ++i)
        documents.push_back({titles[i], &reports[i]});
    mailDocuments(window, dm, documents);
}
