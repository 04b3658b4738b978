/*
 * Builds the server sign-in dialog: a selectable label naming the database, a red line with the
 * refusal reason when one is given, a form with the user name and a masked password, and ОК and
 * ОТМЕНА wired to accept and reject. After exec the caller reads user() and password().
 */
#include "platform/SignInDialog.h"

#include "platform/FixedDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInDialog::SignInDialog(const QString &database, const QString &refused, const QString &user, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SignInDialog"));
    setWindowTitle(QStringLiteral("ВХОД НА СЕРВЕР"));
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("БАЗА ДАННЫХ ФИРМЫ НА СЕРВЕРЕ:\n%1").arg(database), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    // An empty refusal text adds no line, as on a first attempt; otherwise the reason wraps within
    // 460 pixels instead of widening the dialog.
    if (!refused.isEmpty()) {
        auto *why = new QLabel(refused, this);
        why->setObjectName(QStringLiteral("lblRefused"));
        why->setWordWrap(true);
        why->setStyleSheet(QStringLiteral("color: #b00000"));
        why->setMaximumWidth(460);
        layout->addWidget(why);
    }
    auto *form = new QFormLayout;
    edtUser = new QLineEdit(user, this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    // The name field takes at most 31 characters; QLineEdit cuts longer typed or pasted text.
    edtUser->setMaxLength(31);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("ПОЛЬЗОВАТЕЛЬ"), edtUser);
    form->addRow(QStringLiteral("ПАРОЛЬ"), edtPassword);
    edtUser->setMinimumWidth(220);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("ОТМЕНА"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // the name is offered: the password is what is typed first
    if (user.isEmpty())
        edtUser->setFocus();
    else
        edtPassword->setFocus();
    makeFixedSize(this);
}

QString SignInDialog::user() const
{
    // Surrounding spaces are trimmed from the name, while password() returns the text exactly as
    // typed.
    return edtUser->text().trimmed();
}

QString SignInDialog::password() const
{
    return edtPassword->text();
}
