#include "report/Manual.h"

#include "data/Failure.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <vector>

namespace manual {

namespace {

constexpr int Dpi = 300;

[[noreturn]] void fail(const QString &text)
{
    throw Failure(text);
}

} // namespace

Built build(const QString &markdownFile, const QString &pdfOut)
{
    QFile in(markdownFile);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("НЕ УДАЛОСЬ ПРОЧИТАТЬ ФАЙЛ «%1».").arg(markdownFile));
    const QString text = QString::fromUtf8(in.readAll());
    const QDir base = QFileInfo(markdownFile).absoluteDir();

    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 15, 18),
                             QPageLayout::Millimeter);
    // the text is printed inside margins of 2 cm of its own within the page's printable part
    const double textWidthMm = layout.paintRect(QPageLayout::Millimeter).width() - 2 * 20.0;

    QTextDocument doc;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'Liberation Mono'; }"));
    doc.setMarkdown(text);

    Built built;
    struct Placed {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Placed> placed;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0)
            built.sections << b.text();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                placed.push_back({f.position(), f.length(), f.charFormat().toImageFormat()});
        }
    }
    // Pictures are loaded here and fitted to the width of the page.
    for (Placed &p : placed) {
        const QString name = p.format.name();
        QImage picture(base.filePath(name));
        if (picture.isNull()) {
            built.missingPictures << name;
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
        // sizes of pictures are in screen pixels (1/96 inch); never wider than the text
        const double width = std::min<double>(textWidthMm / 25.4 * 96.0, picture.width());
        QTextImageFormat size;
        size.setWidth(width);
        size.setHeight(width * picture.height() / picture.width());
        QTextCursor c(&doc);
        c.setPosition(p.position);
        c.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(size);
        ++built.pictures;
    }
    if (!built.missingPictures.isEmpty())
        fail(QStringLiteral("В РУКОВОДСТВЕ НЕТ РИСУНКОВ: %1.").arg(built.missingPictures.join(QStringLiteral(", "))));
    // the document lays itself out on the pages and numbers them
    QPdfWriter pdf(pdfOut);
    pdf.setTitle(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5. Руководство пользователя"));
    pdf.setCreator(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5"));
    pdf.setResolution(Dpi);
    pdf.setPageLayout(layout);
    doc.print(&pdf);
    if (!QFileInfo(pdfOut).isFile())
        fail(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ «%1».").arg(pdfOut));
    return built;
}

QString installedManual()
{
    const QDir app(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {app.filePath(QStringLiteral("README.PDF")),
                                     app.filePath(QStringLiteral("../share/tallyvo/README.PDF"))}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QString();
}

bool copyInto(const QString &workingDir)
{
    const QString target = QDir(workingDir).filePath(QStringLiteral("README.PDF"));
    if (QFileInfo::exists(target))
        return true;
    const QString source = installedManual();
    if (source.isEmpty())
        return false;
    return QFile::copy(source, target) && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner
                                                                            | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace manual
