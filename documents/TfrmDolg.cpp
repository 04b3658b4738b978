#include "documents/TfrmDolg.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "documents/DebtorsReport.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/Messages.h"
#include "report/PreviewWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// the columns of the list: title and the row's field
const std::pair<const char *, const char *> Columns[] = {
    {"КОНТРАГЕНТ", "ORG"}, {"БИН/ИИН", "BIN"}, {"ДОКУМЕНТ", "DOC"},     {"ДАТА", "DATA"},
    {"СУММА", "SUMMA"},     {"ОПЛАЧЕНО", "PAID"}, {"ОСТАТОК", "REST"},   {"ДНЕЙ", "DAYS"},
    {"0–30", "B0"},         {"31–60", "B1"},     {"61–90", "B2"},      {"СВЫШЕ 90", "B3"}};

} // namespace

TfrmDolg::TfrmDolg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDolg"));
    setWindowTitle(QStringLiteral("ДОЛЖНИКИ"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("НА ДАТУ:"), this));
    dateOn = new DateBox("dateOn", false, this);
    dateOn->setDate(Clock::today());
    dateOn->setMaximumWidth(150);
    top->addWidget(dateOn);
    btnShow = makeButton(this, "btnShow", QStringLiteral("ПОКАЗАТЬ"), QStringLiteral("Должники на выбранную дату"));
    top->addWidget(btnShow);
    top->addStretch();
    root->addLayout(top);

    grid = new QTableWidget(0, int(std::size(Columns)), this);
    grid->setObjectName(QStringLiteral("grid"));
    QStringList titles;
    for (const auto &[title, field] : Columns)
        titles << QString::fromUtf8(title);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    root->addWidget(grid, 1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    root->addWidget(lblTotal);

    auto *bottom = new QHBoxLayout;
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("ПЕЧАТЬ"), QStringLiteral("Просмотр и печать списка должников"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    bottom->addStretch();
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    connect(btnShow, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnShowClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { guarded(this, [this, row] { gridDblClick(row); }); });
    resize(1180, 600);
    guarded(this, [this] { btnShowClick(); });
}

void TfrmDolg::btnShowClick()
{
    m_list = debtors::on(dm().transaction(), dateOn->date().isValid() ? dateOn->date() : Clock::today());
    const QList<QVariantMap> rows = debtorsreport::rows(m_list);
    grid->setRowCount(int(rows.size()));
    m_deals.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap &row = rows[r];
        const bool subtotal = row.value(QStringLiteral("DEAL")).toInt() == 0;
        m_deals << row.value(QStringLiteral("DEAL")).toInt();
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            auto *item = new QTableWidgetItem(row.value(QString::fromLatin1(Columns[c].second)).toString());
            if (c >= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (subtotal) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setBackground(QColor(235, 235, 235));
            }
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    QStringList ages;
    for (int b = 0; b < debtors::Buckets; ++b)
        ages << QStringLiteral("%1: %2").arg(debtors::bucketTitle(b), fmt::money(m_list.byAge[b]));
    lblTotal->setText(m_list.debts.empty() ? QStringLiteral("НЕТ ДОЛЖНИКОВ")
                                           : QStringLiteral("ВСЕГО НЕ ОПЛАЧЕНО: %1   (%2)")
                                                 .arg(fmt::money(m_list.total), ages.join(QStringLiteral("; "))));
}

void TfrmDolg::btnPrintClick()
{
    report::showPreview(debtorsreport::prepare(dm(), m_list), this);
}

void TfrmDolg::gridDblClick(int row)
{
    const int deal = row >= 0 && row < m_deals.size() ? m_deals[row] : 0;
    if (deal == 0 || !openDeal)
        return;
    openDeal(deal);
    btnShowClick();
}
