/*
 * Fills the debtors window. On construction and on each change of date it asks debtors::on for the
 * unpaid deals on that day. It turns that list into display rows through debtorsreport::rows and
 * hands them to a read-only table model. The list is kept in m_list, and ПЕЧАТЬ passes that same
 * list to debtorsreport::prepare, so the printout matches the last refresh. Rows whose DEAL is
 * zero are subtotals, drawn bold on grey. A double click on a deal row calls openDeal, which the
 * owner must set, and then reads the list again.
 */
#include "documents/TfrmDolg.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "documents/DebtorsReport.h"
#include "platform/Buttons.h"
#include "platform/Clock.h"
#include "platform/DateBox.h"
#include "platform/CellColours.h"
#include "platform/ListTable.h"
#include "platform/Messages.h"
#include "report/PreviewWindow.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Background of subtotal rows; their text colour is derived from this same colour through textOn,
// so it stays readable on the grey.
const QColor SubtotalBackground(235, 235, 235);

// the columns of the list: title and the row's field
const std::pair<const char *, const char *> Columns[] = {
    {"КОНТРАГЕНТ", "ORG"}, {"БИН/ИИН", "BIN"}, {"ДОКУМЕНТ", "DOC"},     {"ДАТА", "DATA"},
    {"СУММА", "SUMMA"},     {"ОПЛАЧЕНО", "PAID"}, {"ОСТАТОК", "REST"},   {"ДНЕЙ", "DAYS"},
    {"0–30", "B0"},         {"31–60", "B1"},     {"61–90", "B2"},      {"СВЫШЕ 90", "B3"}};

} // namespace

// The rows of the list as a model, so that a register with tens of thousands of unpaid
// deals shows at once: a subtotal row in bold on grey.
class DebtsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The whole list is replaced inside one model reset, so the view drops every index into the
    // old rows; the rows are moved in rather than copied.
    void setRows(QList<QVariantMap> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Gives the row's DEAL key, or 0 for a subtotal row and for a row outside the list (such as -1
    // when no row is current); gridDblClick takes 0 as nothing to open.
    int dealAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].value(QStringLiteral("DEAL")).toInt() : 0; }
    // A flat table: only the invisible root has rows and columns, so any valid parent reports
    // zero.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(std::size(Columns)); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Only horizontal titles are given; vertical headers and sections out of range get an
        // empty value and fall back to Qt's default.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(std::size(Columns)))
            return QString::fromUtf8(Columns[section].first);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QVariantMap &row = m_rows[index.row()];
        // A row with DEAL 0, or with no DEAL at all (toInt of a missing value gives 0), counts as
        // a subtotal.
        const bool subtotal = row.value(QStringLiteral("DEAL")).toInt() == 0;
        switch (role) {
        // The cell text is the row's value under the field named at the same position in Columns;
        // for example column 6 reads REST.
        case Qt::DisplayRole: return row.value(QString::fromLatin1(Columns[index.column()].second)).toString();
        case Qt::TextAlignmentRole:
            // Columns from index 4 (СУММА) onward hold figures and are right-aligned; the first
            // four are text and are left-aligned.
            return index.column() >= 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (subtotal) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::BackgroundRole: return subtotal ? QVariant(SubtotalBackground) : QVariant();
        case Qt::ForegroundRole: return subtotal ? QVariant(textOn(SubtotalBackground)) : QVariant();
        default: return {};
        }
    }

private:
    QList<QVariantMap> m_rows;
};

TfrmDolg::TfrmDolg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDolg"));
    setWindowTitle(QStringLiteral("ДОЛЖНИКИ"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("НА ДАТУ:"), this));
    // The date box starts on today, so the window opens on the current day's debtors.
    dateOn = new DateBox("dateOn", false, this);
    dateOn->setDate(Clock::today());
    dateOn->setMaximumWidth(150);
    top->addWidget(dateOn);
    btnShow = makeButton(this, "btnShow", QStringLiteral("ПОКАЗАТЬ"), QStringLiteral("Должники на выбранную дату"));
    btnShow->setDefault(true); // Enter in the date box shows, never prints
    top->addWidget(btnShow);
    top->addStretch();
    root->addLayout(top);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    m_model = new DebtsModel(this);
    grid->setModel(m_model);
    makeRowList(grid);
    // Row height follows the font plus 6 pixels, not the style's default height.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // the counterparty takes the room the figures leave: «СВЫШЕ 90» stays in sight on a laptop
    const int widths[] = {0, 92, 150, 72, 88, 88, 88, 42, 80, 80, 80, 80};
    // Starts at 1 because column 0 is stretched below and gets no fixed width, so widths[0] is
    // never used.
    for (int c = 1; c < int(std::size(widths)); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setMinimumSectionSize(40);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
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
    // a date typed and ended with Enter, or picked, shows its debtors at once: the list never
    // stands on another day than the date in the box
    connect(dateOn, &DateBox::dateChanged, this, [this] { guarded(this, [this] { btnShowClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked index gives the row; for a subtotal row dealAt yields 0 and gridDblClick does
    // nothing.
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { guarded(this, [this, i] { gridDblClick(i.row()); }); });
    resize(1180, 600);
    // The first read runs in the constructor, guarded like the signals, so the window opens
    // already filled.
    guarded(this, [this] { btnShowClick(); });
}

void TfrmDolg::btnShowClick()
{
    // An invalid or empty date falls back to today, so debtors::on is never asked about an invalid
    // day.
    m_list = debtors::on(dm().transaction(), dateOn->date().isValid() ? dateOn->date() : Clock::today());
    m_model->setRows(debtorsreport::rows(m_list));
    QStringList ages;
    // Builds one part per age bucket, pairing the bucket's title with its sum from byAge; the
    // parts are joined with «; » into the total line.
    for (int b = 0; b < debtors::Buckets; ++b)
        ages << QStringLiteral("%1: %2").arg(debtors::bucketTitle(b), fmt::money(m_list.byAge[b]));
    // With no debts only НЕТ ДОЛЖНИКОВ is shown; otherwise the line shows the grand total followed
    // by the per-age sums.
    lblTotal->setText(m_list.debts.empty() ? QStringLiteral("НЕТ ДОЛЖНИКОВ")
                                           : QStringLiteral("ВСЕГО НЕ ОПЛАЧЕНО: %1   (%2)")
                                                 .arg(fmt::money(m_list.total), ages.join(QStringLiteral("; "))));
}

void TfrmDolg::btnPrintClick()
{
    // Prints m_list from the last btnShowClick, not a fresh read, so the paper matches the screen.
    report::showPreview(debtorsreport::prepare(dm(), m_list), this);
}

void TfrmDolg::gridDblClick(int row)
{
    const int deal = m_model->dealAt(row);
    // Subtotal rows and a window without an opener do nothing.
    if (deal == 0 || !openDeal)
        return;
    openDeal(deal);
    // The list is read again after the deal window, since that window may have changed what the
    // deal has paid.
    btnShowClick();
}
