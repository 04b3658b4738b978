/*
 * Shows the payments of a bank statement in a grid, each row coloured by what ПРИМЕНИТЬ will do
 * with it, and lets the user give a row another deal or none before all of them are stored at
 * once. The constructor builds the widgets and calls fill, which draws every row through fillRow
 * and then the totals line through fillSummary. СДЕЛКА… and УБРАТЬ СДЕЛКУ change the Statement
 * through choose, then refreshDeals redraws only the rows that share a deal with the change. The
 * window keeps a reference to the caller's Statement, so that Statement must outlive it.
 * chooseDeal and stopApplying can be replaced after construction.
 */
#include "documents/TfrmVypiska.h"

#include "data/DataModule.h"
#include "data/Failure.h"
#include "data/Format.h"
#include "platform/Buttons.h"
#include "platform/CellColours.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The item is selectable and enabled but not editable, so the grids can only be read.
QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment(align);
    return i;
}

// "ВЫБОР СДЕЛКИ": the deals still owed, the payer's own first; a search narrows them by
// number or name. Enter or a double click takes the deal, Escape takes none.
int chooseInWindow(QWidget *parent, const std::vector<payments::Deal> &deals)
{
    // Table rows are filled in the order of deals, and the search only hides rows, so the returned
    // row number is also the index into deals.
    QDialog w(parent);
    w.setWindowTitle(QStringLiteral("ВЫБОР СДЕЛКИ"));
    auto *root = new QVBoxLayout(&w);
    auto *search = new QLineEdit(&w);
    search->setPlaceholderText(QStringLiteral("Поиск по номеру счета или контрагенту"));
    root->addWidget(search);
    auto *table = new QTableWidget(int(deals.size()), 4, &w);
    table->setHorizontalHeaderLabels({QStringLiteral("ДОКУМЕНТ"), QStringLiteral("КОНТРАГЕНТ"), QStringLiteral("БИН/ИИН"),
                                      QStringLiteral("ОСТАТОК")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    for (int r = 0; r < int(deals.size()); ++r) {
        table->setItem(r, 0, cell(deals[r].title()));
        table->setItem(r, 1, cell(deals[r].org));
        table->setItem(r, 2, cell(deals[r].bin));
        table->setItem(r, 3, cell(fmt::money(deals[r].rest()), Qt::AlignRight | Qt::AlignVCenter));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // The first deal is selected in advance, so an Enter straight away takes it.
    table->selectRow(0);
    root->addWidget(table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &w);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ВЫБРАТЬ"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ОТМЕНА"));
    root->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &w, &QDialog::reject);
    // A double click makes the clicked row current before accept, so that row is the one returned.
    QObject::connect(table, &QTableWidget::cellDoubleClicked, &w, &QDialog::accept);
    // A row stays visible when the search is empty or when its document, counterparty or BIN
    // contains the text, ignoring case; the rest column is not searched. The first visible row
    // gets selected. When nothing matches, the selection stays on a row that is now hidden.
    QObject::connect(search, &QLineEdit::textChanged, &w, [table](const QString &text) {
        int first = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
            bool hit = text.isEmpty();
            for (int c = 0; c < 3 && !hit; ++c)
                hit = table->item(r, c)->text().contains(text, Qt::CaseInsensitive);
            table->setRowHidden(r, !hit);
            if (hit && first < 0)
                first = r;
        }
        if (first >= 0)
            table->selectRow(first);
    });
    w.resize(760, 460);
    // Cancel, no current row, or a current row hidden by the search all give -1, so a deal the
    // user cannot see is never taken.
    if (w.exec() != QDialog::Accepted || table->currentRow() < 0 || table->isRowHidden(table->currentRow()))
        return -1;
    return table->currentRow();
}

} // namespace

namespace {

// the colours of the rows, said in the legend under the grid
const QColor Applying(220, 245, 220), Overpaid(255, 215, 200), Unmatched(255, 245, 200), Skipped(235, 235, 235);

// The swatch is four non-breaking spaces on the row colour, followed by the escaped text; its text
// colour comes from textOn like the grid's own cells.
QString swatch(const QColor &c, const QString &text)
{
    return QStringLiteral("<span style=\"background-color:%1; color:%2\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%3")
        .arg(c.name(), textOn(c).name(), text.toHtmlEscaped());
}

} // namespace

TfrmVypiska::TfrmVypiska(payments::Statement &statement, const QString &fileName, QWidget *parent)
    : QDialog(parent), m_st(statement)
{
    setObjectName(QStringLiteral("TfrmVypiska"));
    setWindowTitle(QStringLiteral("ВЫПИСКА БАНКА: %1").arg(fileName));
    auto *root = new QVBoxLayout(this);
    grid = new QTableWidget(0, Columns, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("ДАТА"), QStringLiteral("№"), QStringLiteral("ПЛАТЕЛЬЩИК"),
                                     QStringLiteral("БИН/ИИН"), QStringLiteral("СУММА"), QStringLiteral("НАЗНАЧЕНИЕ"),
                                     QStringLiteral("СДЕЛКА"), QStringLiteral("КАК НАЙДЕНА / ОСТАТОК")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // widths from the first rows: a statement of thousands opens at once
    grid->horizontalHeader()->setResizeContentsPrecision(100);
    root->addWidget(grid, 1);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    root->addWidget(lblSummary);
    lblLegend = new QLabel(this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setTextFormat(Qt::RichText);
    lblLegend->setText(QStringList{swatch(Applying, QStringLiteral("будет записан")),
                                   swatch(Overpaid, QStringLiteral("переплата")),
                                   swatch(Unmatched, QStringLiteral("сделка не найдена или убрана")),
                                   swatch(Skipped, QStringLiteral("пропущен (расход, не на счет фирмы, уже загружен)"))}
                           .join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    root->addWidget(lblLegend);
    auto *buttons = new QHBoxLayout;
    btnDeal = makeButton(this, "btnDeal", QStringLiteral("СДЕЛКА…"), QStringLiteral("Выбрать сделку, которую оплачивает платеж"));
    btnClearDeal = makeButton(this, "btnClearDeal", QStringLiteral("УБРАТЬ СДЕЛКУ"), QStringLiteral("Не применять этот платеж"));
    btnApply = makeButton(this, "btnApply", QStringLiteral("ПРИМЕНИТЬ"), QStringLiteral("Записать платежи к сделкам"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("ОТМЕНА"), QStringLiteral("Закрыть, ничего не записывая"));
    buttons->addWidget(btnDeal);
    buttons->addWidget(btnClearDeal);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    root->addLayout(buttons);
    // Enter presses ПРИМЕНИТЬ, which always asks for confirmation before storing anything.
    btnApply->setDefault(true);

    // Tests can overwrite this after construction to pick a deal by script.
    chooseDeal = [this](const std::vector<payments::Deal> &deals) { return chooseInWindow(this, deals); };
    connect(btnDeal, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDealClick(); }); });
    // A double click on a grid row does the same as the СДЕЛКА… button.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { guarded(this, [this] { btnDealClick(); }); });
    connect(btnClearDeal, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnClearDealClick(); }); });
    connect(btnApply, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnApplyClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Rows are filled before the columns are measured. The purpose and deal columns then get fixed
    // widths, because their texts can be long.
    fill();
    grid->resizeColumnsToContents();
    grid->setColumnWidth(ColPurpose, 220);
    grid->setColumnWidth(ColDeal, 240);
    resize(1180, 560);
}

void TfrmVypiska::fill()
{
    // Painting is held off while thousands of rows are filled, so the grid repaints once instead
    // of once per row.
    grid->setUpdatesEnabled(false);
    grid->setRowCount(int(m_st.rows.size()));
    for (int r = 0; r < int(m_st.rows.size()); ++r)
        fillRow(r);
    grid->setUpdatesEnabled(true);
    fillSummary();
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

// Draws one row, either for the first time or again after a choice. The background colour is
// chosen by the same three cases that fillSummary counts.
void TfrmVypiska::fillRow(int r)
{
    const payments::Row &row = m_st.rows[r];
    const bank::Document &d = row.doc;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QString how = payments::howText(row);
    // Only a row that applies gets the deal's rest appended to how its deal was found.
    if (row.applies())
        how += QStringLiteral(", ") + m_st.restText(row);
    const QString texts[Columns] = {d.date.toString(QStringLiteral("dd.MM.yyyy")), d.number, d.payerName, d.payerBin,
                                    fmt::money(d.amount), d.purpose, row.deal ? m_st.dealsOf(row) : QString(), how};
    QColor back;
    // A row that applies is Overpaid when restAfter is at or below -Tolerance. For example, a
    // restAfter of -50 is Overpaid whenever Tolerance is at most 50; a restAfter of 0 stays
    // Applying.
    if (row.applies())
        back = row.restAfter <= -payments::Tolerance ? Overpaid : Applying;
    else if (row.side == payments::Side::Incoming && row.how != payments::How::Seen)
        back = Unmatched;
    else
        back = Skipped;
    for (int c = 0; c < Columns; ++c) {
        QTableWidgetItem *item = grid->item(r, c);
        // Items are created on the first fill and reused on redraws, so their alignment is set
        // only once and redraws change just the text and colours.
        if (!item) {
            item = cell(bank::printable(texts[c]), c == ColAmount ? right : Qt::AlignLeft | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        } else {
            item->setText(bank::printable(texts[c]));
        }
        item->setBackground(back);
        item->setForeground(textOn(back));
    }
    // where the row stands in the file, for a question to the bank
    grid->item(r, ColDate)->setToolTip(QStringLiteral("СТРОКА ФАЙЛА %1").arg(d.line));
}

void TfrmVypiska::fillSummary()
{
    // Counts rows in the same three cases that fillRow colours.
    int applying = 0, unmatched = 0, skipped = 0;
    double sum = 0;
    // what the deals are paid over, by each deal's rest after its last payment here
    QHash<int, double> lastRest;
    for (const payments::Row &row : m_st.rows) {
        if (row.applies()) {
            ++applying;
            sum += row.doc.amount;
            // Rows are read in statement order, and a later row overwrites the earlier rest of the
            // same deal. If two rows of one deal have restAfter -50 and then -100, the overpayment
            // adds 100, not 150. Rows with parts are left out of this sum.
            if (row.parts.empty())
                lastRest[row.deal] = row.restAfter;
        } else if (row.side == payments::Side::Incoming && row.how != payments::How::Seen) {
            ++unmatched;
        } else {
            ++skipped;
        }
    }
    double over = 0;
    for (const double rest : lastRest)
        if (rest <= -payments::Tolerance)
            over -= rest;
    lblSummary->setText(QStringLiteral("БУДЕТ ПРИМЕНЕНО: %1 НА СУММУ %2; БЕЗ СДЕЛКИ: %3; ПРОПУЩЕНО: %4")
                            .arg(applying)
                            .arg(fmt::money(sum))
                            .arg(unmatched)
                            .arg(skipped)
                        + (over > 0 ? QStringLiteral("; ПЕРЕПЛАТА: %1").arg(fmt::money(over)) : QString()));
    // ПРИМЕНИТЬ can be pressed only while at least one row applies.
    btnApply->setEnabled(applying > 0);
}

void TfrmVypiska::refreshDeals(const QList<int> &deals)
{
    // a choice moves the rests of its deals only: the rows of those deals are shown again
    for (int r = 0; r < int(m_st.rows.size()); ++r) {
        const payments::Row &row = m_st.rows[r];
        // A row is redrawn when its own deal or the deal of any of its parts is in the list.
        bool touched = deals.contains(row.deal);
        for (const payments::Part &p : row.parts)
            touched |= deals.contains(p.deal);
        if (touched)
            fillRow(r);
    }
    // The totals are recounted after every change, because the change can move rows between the
    // three cases.
    fillSummary();
}

void TfrmVypiska::btnDealClick()
{
    // Returns quietly when no row is current. Refused rows are payments that did not come into the
    // firm's account and payments already loaded from another statement.
    const int r = grid->currentRow();
    if (r < 0)
        return;
    const payments::Row &row = m_st.rows[r];
    if (row.side != payments::Side::Incoming) {
        messages().info(this, QStringLiteral("ЭТОТ ПЛАТЕЖ НЕ ПОСТУПИЛ НА СЧЕТ ФИРМЫ: ЕГО НЕЛЬЗЯ ЗАПИСАТЬ К СДЕЛКЕ."));
        return;
    }
    if (row.how == payments::How::Seen) {
        messages().info(this, QStringLiteral("ЭТОТ ПЛАТЕЖ УЖЕ ЗАГРУЖЕН ИЗ ДРУГОЙ ВЫПИСКИ. УДАЛИТЬ ЕГО МОЖНО В ОКНЕ СДЕЛКИ."));
        return;
    }
    const auto deals = m_st.candidates(row.doc.payerBin, 300, r);
    if (deals.empty()) {
        messages().info(this, QStringLiteral("НЕТ СДЕЛОК С НЕОПЛАЧЕННЫМ ОСТАТКОМ."));
        return;
    }
    // The returned index is checked against the list, because chooseDeal may be a test script.
    const int picked = chooseDeal(deals);
    if (picked < 0 || picked >= int(deals.size()))
        return;
    // The old deal and the deals of the old parts are collected before choose changes the row. The
    // reference row points into the statement, so after choose it would already show the new
    // values.
    QList<int> touched{row.deal, deals[picked].kod};
    for (const payments::Part &p : row.parts)
        touched << p.deal;
    m_st.choose(r, deals[picked].kod);
    // The chosen row is drawn first; refreshDeals then redraws every row of the old and new deals
    // and recounts the totals.
    fillRow(r);
    refreshDeals(touched);
}

void TfrmVypiska::btnClearDealClick()
{
    const int r = grid->currentRow();
    // Only a row that applies has a deal to remove.
    if (r < 0 || !m_st.rows[r].applies())
        return;
    // The deals are collected before choose(r, 0) changes the row, so the rows of the removed deal
    // are redrawn with their new rests.
    QList<int> touched{m_st.rows[r].deal};
    for (const payments::Part &p : m_st.rows[r].parts)
        touched << p.deal;
    m_st.choose(r, 0);
    fillRow(r);
    refreshDeals(touched);
}

void TfrmVypiska::btnApplyClick()
{
    // the statement is seen before it is stored: an Enter right after the window opened
    // stores nothing unasked
    double sum = 0;
    // The same sum as the summary line, shown again in the question.
    for (const payments::Row &r : m_st.rows)
        if (r.applies())
            sum += r.doc.amount;
    if (!messages().confirm(this, QStringLiteral("ЗАПИСАТЬ %1?").arg(payments::countText(m_st.countApplying(), sum))))
        return;
    // stored whole, and on disk before the window closes; should the disk refuse, the
    // window stays, and ПРИМЕНИТЬ again never stores a payment twice. A long statement shows
    // its progress, and ОТМЕНА there stores nothing of it.
    QProgressDialog bar(QStringLiteral("ЗАПИСЬ ПЛАТЕЖЕЙ К СДЕЛКАМ…"), QStringLiteral("ОТМЕНА"), 0, m_st.countApplying(), this);
    bar.setWindowTitle(windowTitle());
    // The bar blocks this window only. It appears only if storing takes longer than 400 ms.
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(400);
    // Called by applyTold as payments are stored; it returns false to stop. processEvents lets the
    // bar repaint and lets its ОТМЕНА click through. When stopApplying is set, it replaces the
    // bar's cancel.
    const auto progress = [&](int done, int total) {
        bar.setMaximum(total);
        bar.setValue(done);
        QApplication::processEvents();
        return !(stopApplying ? stopApplying(done) : bar.wasCanceled());
    };
    try {
        // added up: a ПРИМЕНИТЬ again after the disk refused the first stores nothing twice and
        // must still tell what the first one stored
        applied += m_st.applyTold(progress);
    } catch (const Failure &e) {
        // On a Failure the message is shown and the window stays open. applied is not increased,
        // because applyTold did not return.
        messages().info(this, e.message());
        return;
    }
    // The window closes only after makeDurable has returned.
    dm().makeDurable();
    accept();
}
