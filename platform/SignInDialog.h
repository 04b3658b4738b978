#pragma once
// "ВХОД НА СЕРВЕР": the name and password of the user's own account on the Firebird
// server that holds the firm's database. The password is kept only in memory, for this run.

#include <QDialog>

class QLineEdit;

class SignInDialog : public QDialog {
    Q_OBJECT
public:
    SignInDialog(const QString &database, const QString &refused, const QString &user, QWidget *parent = nullptr);
    QString user() const;
    QString password() const;

private:
    QLineEdit *edtUser;
    QLineEdit *edtPassword;
};
