#pragma once
// A step the program could not do, told to the user in its own Russian words; whatever
// the step had begun is taken back before it is thrown.

#include <QString>

#include <stdexcept>

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
