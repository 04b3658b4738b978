#pragma once
// A letter handed to the desktop's mail program (xdg-email, the freedesktop way): the
// addresses, the subject, a short text and the files attached. The program sends nothing
// itself; the user checks the letter and sends it from her mail program.

#include <QString>
#include <QStringList>

namespace mail {

struct Letter {
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments;
};

// The addresses of e-mail fields ("a@b.kz; c@d.kz, …"), each once, in order.
QStringList addresses(const QStringList &fields);
// A document's title as a file name: the characters no file system takes replaced.
QString fileName(const QString &title);
// Opens a new letter in the desktop's mail program. Empty when it opened, else why not, in
// Russian (no mail program, the program refused).
QString compose(const Letter &letter);

} // namespace mail
