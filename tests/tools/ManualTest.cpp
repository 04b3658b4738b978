// The user manual: README.PDF built from docs/manual.md with pictures of the real windows.

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QString builtManual()
{
    return QFileInfo(cliPath()).dir().filePath(QStringLiteral("README.PDF"));
}

} // namespace

TEST(Manual, BuiltWithEverySectionAndItsPictures)
{
    ASSERT_TRUE(QFileInfo::exists(builtManual()));
    const QString text = run(QStringLiteral("pdftotext"), {builtManual(), QStringLiteral("-")}).simplified();
    for (const char *section : {"Первый запуск", "Реестр сделок", "Сделка от начала до печати", "Справочники",
                                "Карточка складского учета", "Доходы и расходы", "Акт сверки",
                                "Печать и сохранение в файл", "Резервные копии", "Работа на сервере", "Если что-то не так"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
    // every paragraph of the text reaches the pages, the last one too
    EXPECT_TRUE(text.contains(QStringLiteral("позже командой tallyvo-cli backup.")));
    // the server is set up from the manual itself, not from a file the package does not ship
    EXPECT_TRUE(text.contains(QStringLiteral("dpkg-reconfigure firebird3.0-server")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ctrl+Home и Ctrl+End")));

    QFile source(QStringLiteral(TALLYVO_SOURCE_DIR "/docs/manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const int named = int(QString::fromUtf8(source.readAll()).count(QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\("))));
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), builtManual()})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2); // two heading lines
    int pictures = 0;
    for (const QString &line : images)
        if (line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image"))
            ++pictures;
    EXPECT_GE(named, 10);
    EXPECT_EQ(pictures, named);
}

TEST(Manual, MissingPictureIsNamedAndNothingIsWritten)
{
    TestDir dir;
    const QString md = dir.write(QStringLiteral("m.md"), "# Раздел\n\nТекст.\n\n![Окно](screens/none.png)\n");
    int rc = 0;
    const QString out = run(cliPath(), {QStringLiteral("manual"), QStringLiteral("--from"), md, QStringLiteral("--out"),
                                        dir.file(QStringLiteral("R.PDF"))},
                            &rc);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("В РУКОВОДСТВЕ НЕТ РИСУНКОВ: screens/none.png"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("R.PDF"))));
}
