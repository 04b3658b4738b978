// Files open with the desktop's own programs; where the desktop has none for a file, the
// user is told so in Russian with the file's name, never left with a button that does nothing.

#include "platform/Messages.h"
#include "platform/Shell.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// xdg-mime and xdg-open of a desktop that knows a program for PDF files or for none; the
// opener writes down what it was asked to open.
class FakeDesktop {
public:
    explicit FakeDesktop(bool knowsPdf)
    {
        bin.write(QStringLiteral("xdg-mime"), QStringLiteral("#!/bin/sh\n%1\n")
                                                  .arg(knowsPdf ? QStringLiteral("[ \"$3\" = application/pdf ] && echo okular.desktop")
                                                                : QStringLiteral("exit 0"))
                                                  .toUtf8());
        bin.write(QStringLiteral("xdg-open"), QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened()).toUtf8());
        for (const char *f : {"xdg-mime", "xdg-open"})
            QFile::setPermissions(bin.file(QString::fromLatin1(f)), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    }
    ~FakeDesktop() { qputenv("PATH", path); }
    QString opened() const { return bin.file(QStringLiteral("opened.txt")); }
    QString openedText() const
    {
        QFile f(opened());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    TestDir bin;
    QByteArray path;
};

} // namespace

TEST(Shell, AFileOpensOnlyWhereTheDesktopHasAProgramForIt)
{
    TestDir dir;
    const QString pdf = dir.write(QStringLiteral("СЧЕТ 12.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    struct Case {
        const char *what;
        bool knowsPdf;
        bool opens;
    } cases[] = {{"a desktop with a PDF viewer", true, true}, {"a desktop with none", false, false}};
    for (const auto &c : cases) {
        FakeDesktop desktop(c.knowsPdf);
        ScopedMessages boxes;
        EXPECT_EQ(openOrTell(nullptr, pdf), c.opens) << c.what;
        if (c.opens) {
            // the opener is started on its own: wait for its note
            for (int i = 0; i < 100 && desktop.openedText().isEmpty(); ++i)
                QThread::msleep(20);
            EXPECT_TRUE(desktop.openedText().contains(QFileInfo(pdf).fileName())) << c.what;
            EXPECT_TRUE(boxes.script.shown.empty()) << c.what;
        } else {
            EXPECT_TRUE(desktop.openedText().isEmpty()) << c.what << ": nothing was started";
            ASSERT_EQ(boxes.script.texts(QStringLiteral("error")).size(), 1) << c.what;
            const QString said = boxes.script.texts(QStringLiteral("error")).first();
            EXPECT_TRUE(said.contains(pdf)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("НЕТ ПРОГРАММЫ"))) << said.toStdString();
        }
    }
}
