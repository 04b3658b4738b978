#pragma once
// "СФОРМИРОВАТЬ АКТ СВЕРКИ": the counterparty and the period of a reconciliation act.

#include <QDialog>

#include <functional>

namespace report {
struct PreparedReport;
}

class DateBox;
class QLineEdit;
class QPushButton;

class TfrmAktSverki : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAktSverki(QWidget *parent = nullptr);

    void btnSformClick();

    QLineEdit *edKontrag = nullptr;
    QPushButton *btnKontrag, *btnSform, *btnCancel;
    DateBox *date1 = nullptr, *date2 = nullptr;

    // The counterparty list in its choose mode 4 (tests replace it).
    std::function<void()> openCounterparties;
    // Sends the act shown by e-mail to the counterparty (its preview's "ОТПРАВИТЬ ПО ПОЧТЕ…"),
    // under the title given; none: the preview offers no e-mail.
    std::function<void(QWidget *window, const report::PreparedReport &act, const QString &title, const QString &counterparty)> mail;
};
