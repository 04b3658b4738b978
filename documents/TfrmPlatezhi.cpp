/*
 * Shows the bank-statement payments stored for one deal in a read-only table with their total, and
 * lets the user remove a payment loaded to the wrong deal. The constructor builds the table and
 * buttons, then runs fill, which reads m_payments again for m_deal and rebuilds every row from it.
 * btnDelClick removes the selected payment, keeps the deal's new payment figures in changed for
 * the caller to read after exec, makes the change durable and calls fill again, so the table and
 * total match what is stored. Both fill and the delete handler run inside guarded, which reports a
 * failure on this window.
 */
#include "documents/TfrmPlatezhi.h"

#include "data/DataModule.h"
#include "data/Format.h"
#include "platform/Buttons.h"
#include "platform/ListTable.h"
#include "platform/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmPlatezhi::TfrmPlatezhi(int deal, QWidget *parent) : QDialog(parent), m_deal(deal)
{
    setObjectName(QStringLiteral("TfrmPlatezhi"));
    setWindowTitle(QStringLiteral("ПЛАТЕЖИ ПО СДЕЛКЕ"));
    auto *root = new QVBoxLayout(this);
    grid = makeListTable(this, "grid",
                         {QStringLiteral("ДАТА"), QStringLiteral("№"), QStringLiteral("ПЛАТЕЛЬЩИК"), QStringLiteral("СУММА"),
                          QStringLiteral("НАЗНАЧЕНИЕ")});
    root->addWidget(grid, 1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    root->addWidget(lblTotal);
    auto *bottom = new QHBoxLayout;
    btnDel = makeButton(this, "btnDel", QStringLiteral("УДАЛИТЬ ПЛАТЕЖ"), QStringLiteral("Убрать платеж, загруженный к этой сделке по ошибке"));
    btnClose = makeButton(this, "btnClose", QStringLiteral("ЗАКРЫТЬ"));
    bottom->addWidget(btnDel);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    root->addLayout(bottom);
    btnClose->setDefault(true);
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnDelClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 360);
    // fill runs last because it writes into grid, lblTotal and btnDel, which must exist by then.
    guarded(this, [this] { fill(); });
}

void TfrmPlatezhi::fill()
{
    m_payments = payments::ofDeal(dm().transaction(), m_deal);
    // The row count comes from the list just read, so rows left over from an earlier fill go away;
    // with no payments the grid is empty.
    grid->setRowCount(int(m_payments.size()));
    double sum = 0;
    for (int r = 0; r < int(m_payments.size()); ++r) {
        const payments::Payment &p = m_payments[r];
        const QStringList texts = {p.date.toString(QStringLiteral("dd.MM.yyyy")), p.number, p.payer, fmt::money(p.amount),
                                   p.purpose};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Column 3 is СУММА, aligned right so that the amounts line up.
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
        sum += p.amount;
    }
    grid->resizeColumnsToContents();
    lblTotal->setText(m_payments.empty() ? QStringLiteral("ПЛАТЕЖЕЙ ИЗ ВЫПИСОК НЕТ")
                                         : QStringLiteral("ВСЕГО ОПЛАЧЕНО: %1").arg(fmt::money(sum)));
    // The delete button is off when there is nothing to remove; otherwise the last row is
    // selected, so currentRow points at a payment from the start.
    btnDel->setEnabled(!m_payments.empty());
    if (!m_payments.empty())
        grid->selectRow(int(m_payments.size()) - 1);
}

void TfrmPlatezhi::btnDelClick()
{
    const int r = grid->currentRow();
    // currentRow is -1 with no selection; the bounds check turns that into no action.
    if (r < 0 || r >= int(m_payments.size()))
        return;
    const payments::Payment &p = m_payments[r];
    if (!messages().confirm(this, QStringLiteral("УДАЛИТЬ ПЛАТЕЖ № %1 ОТ %2 НА СУММУ %3? ОПЛАТА СДЕЛКИ БУДЕТ ПЕРЕСЧИТАНА.")
                                      .arg(p.number, p.date.toString(QStringLiteral("dd.MM.yyyy")), fmt::money(p.amount))))
        return;
    // changed is overwritten by each removal, so after exec it holds the figures of the last one.
    changed = payments::remove(dm().transaction(), p.kod);
    // confirmed, so stored at once
    dm().makeDurable();
    fill();
}
