#include "report/Manual.h"

#include "data/Failure.h"
#include "data/FileProblem.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>

#include <cmath>
#include <vector>

namespace manual {

namespace {

constexpr int Dpi = 300;

[[noreturn]] void fail(const QString &text)
{
    throw Failure(text);
}

// Moves to the next page every block that a page boundary would cut (a paragraph, a step
// of a list, a line with a picture) and every heading or lead-in ("…:") whose next block
// starts on the next page. A block taller than half a page is left to flow; a lead-in
// follows a picture of up to most of a page.
void keepBlocksWhole(QTextDocument &doc, double pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const auto pageOf = [&](double y) { return int(y / pageHeight); };
    // the block's lines, without its margins (it is laid out as a side effect of asking)
    const auto linesOf = [&](const QTextBlock &b) {
        if (layout->blockBoundingRect(b).isNull() || b.layout()->lineCount() == 0)
            return QRectF();
        const QTextLayout *l = b.layout();
        const QTextLine first = l->lineAt(0), last = l->lineAt(l->lineCount() - 1);
        return QRectF(0, l->position().y() + first.y(), 1, last.y() + last.height() - first.y());
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = linesOf(b);
        if (r.isNull() || r.height() > pageHeight / 2
            || b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        bool move = pageOf(r.top()) != pageOf(r.bottom() - 1);
        const bool leadsIn = b.blockFormat().headingLevel() > 0 || b.text().trimmed().endsWith(QLatin1Char(':'));
        if (!move && leadsIn && b.next().isValid()) {
            const QRectF next = linesOf(b.next());
            move = !next.isNull() && next.height() < pageHeight * 0.8 && pageOf(next.bottom() - 1) > pageOf(r.top());
        }
        if (move && r.top() > 0) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).mergeBlockFormat(f);
            // the layout would redo only this block: everything after it moves too
            doc.markContentsDirty(b.position(), doc.characterCount() - b.position());
        }
    }
}

QTextCharFormat textIn(const QFont &font, double points, bool bold, bool italic)
{
    QFont f = font;
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    QTextCharFormat format;
    format.setFont(f);
    return format;
}

// Under every picture that stands alone in its paragraph, its words in the text ("![…]")
// as a numbered caption.
void addCaptions(QTextDocument &doc, const QFont &font)
{
    int number = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed() != QString(QChar::ObjectReplacementCharacter))
            continue;
        const QTextCharFormat f = b.begin().fragment().charFormat();
        const QString words = f.isImageFormat() ? f.property(QTextFormat::ImageAltText).toString().trimmed() : QString();
        if (words.isEmpty())
            continue;
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(2);
        centred.setBottomMargin(10);
        const QTextCharFormat small = textIn(font, 9.5, false, true);
        c.insertBlock(centred, small);
        c.insertText(QStringLiteral("Рисунок %1. %2").arg(++number).arg(words), small);
        b = c.block();
    }
}

// The contents after the title: every section and its parts with the page it starts on.
struct Entry {
    QTextBlock heading, line;
};

std::vector<Entry> addContents(QTextDocument &doc, const QFont &font, double width)
{
    const QTextBlock title = doc.begin();
    if (title.blockFormat().headingLevel() != 1)
        return {};
    std::vector<QTextBlock> headings;
    for (QTextBlock b = title.next(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 2 || b.blockFormat().headingLevel() == 3)
            headings.push_back(b);
    if (headings.empty())
        return {};
    QTextCursor c(title);
    c.movePosition(QTextCursor::EndOfBlock);
    QTextBlockFormat head;
    head.setTopMargin(12);
    head.setBottomMargin(6);
    const QTextCharFormat bold = textIn(font, 13, true, false);
    c.insertBlock(head, bold);
    c.insertText(QStringLiteral("Содержание"), bold);
    std::vector<Entry> entries;
    QTextCharFormat plain;
    plain.setFont(font);
    for (size_t i = 0; i < headings.size(); ++i) {
        QTextBlockFormat line;
        const int indent = headings[i].blockFormat().headingLevel() - 2;
        // the page numbers stand in one column at the right, an indented part's too
        line.setTabPositions({QTextOption::Tab(width - 2 - indent * doc.indentWidth(), QTextOption::RightTab)});
        line.setIndent(indent);
        line.setBottomMargin(1);
        // the intro starts the next page
        if (i + 1 == headings.size())
            line.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        c.insertBlock(line, plain);
        c.insertText(headings[i].text() + QStringLiteral("\t000"), plain);
        entries.push_back({headings[i], c.block()});
    }
    return entries;
}

} // namespace

Built build(const QString &markdownFile, const QString &pdfOut)
{
    QFile in(markdownFile);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("НЕ УДАЛОСЬ ПРОЧИТАТЬ ФАЙЛ «%1».").arg(markdownFile));
    const QString text = QString::fromUtf8(in.readAll());
    const QDir base = QFileInfo(markdownFile).absoluteDir();

    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 10, 15, 12),
                             QPageLayout::Millimeter);
    QPdfWriter pdf(pdfOut);
    pdf.setTitle(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5. Руководство пользователя"));
    pdf.setCreator(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5"));
    pdf.setResolution(Dpi);
    pdf.setPageLayout(layout);
    const double textWidthMm = layout.paintRect(QPageLayout::Millimeter).width();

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
    // Pictures are shown at their own size; only one wider than the text is made smaller.
    for (Placed &p : placed) {
        const QString name = p.format.name();
        QImage picture(base.filePath(name));
        if (picture.isNull()) {
            built.missingPictures << name;
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), picture);
        // sizes of pictures are in screen pixels (1/96 inch); a printed page keeps the size of its paper
        const double dpi = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
        const double own = picture.width() * 96.0 / (std::abs(dpi - 96.0) < 2 ? 96.0 : dpi);
        const double width = std::min<double>(textWidthMm / 25.4 * 96.0, own);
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
    addCaptions(doc, font);
    const std::vector<Entry> contents = addContents(doc, font, textWidthMm / 25.4 * 96.0);

    // The text is laid out on the PDF's pages here, not by the document's own printing, so
    // that a step, a paragraph or a picture is never cut by a page and a heading never
    // ends a page: such a block starts the next page.
    const QRect body = layout.paintRectPixels(Dpi);
    const double pageHeight = body.height();
    doc.documentLayout()->setPaintDevice(&pdf);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    // in screen pixels: room for the page number at the foot, and a head that keeps each
    // page's first line clear of the page above
    frame.setMargin(0);
    frame.setTopMargin(5.0 / 25.4 * 96.0);
    frame.setBottomMargin(12.0 / 25.4 * 96.0);
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(body.size());
    keepBlocksWhole(doc, pageHeight);
    doc.documentLayout()->blockBoundingRect(doc.lastBlock()); // laid out to the end
    // the contents' page numbers, once the sections have their pages; a number takes no more
    // room than the place held for it, so nothing moves
    for (const Entry &e : contents) {
        // where its first line stands: a heading moved to the next page starts there
        const QTextLayout *lines = e.heading.layout();
        const double top = lines->lineCount() > 0 ? lines->position().y() + lines->lineAt(0).y()
                                                  : doc.documentLayout()->blockBoundingRect(e.heading).top();
        const int page = int(top / pageHeight) + 1;
        QTextCursor c(e.line);
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 3);
        c.insertText(QString::number(page));
    }
    doc.documentLayout()->blockBoundingRect(doc.lastBlock());

    QPainter painter(&pdf);
    QFont numberFont = font;
    numberFont.setPointSizeF(9);
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        painter.save();
        const QRectF view(0, page * pageHeight, body.width(), pageHeight);
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        painter.drawText(QRectF(0, 0, body.width(), pageHeight), Qt::AlignRight | Qt::AlignBottom,
                         QString::number(page + 1));
    }
    painter.end();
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

QString copyInto(const QString &workingDir)
{
    const QString target = QDir(workingDir).filePath(QStringLiteral("README.PDF"));
    if (QFileInfo::exists(target))
        return {};
    const QString source = installedManual();
    if (source.isEmpty())
        return {};
    const QString working = target + QStringLiteral(".part");
    QFile::remove(working);
    QFile in(source);
    QFile out(working);
    bool whole = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (whole) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        whole = out.write(chunk) == chunk.size();
    }
    whole = whole && in.error() == QFileDevice::NoError && out.flush();
    const QString problem = whole ? QString() : fileProblem(out, working);
    out.close();
    if (!whole || !QFile::rename(working, target)) {
        QFile::remove(working);
        return QStringLiteral("РУКОВОДСТВО README.PDF НЕ СКОПИРОВАНО В ПАПКУ %1: %2. ОНО ЕСТЬ И ЗДЕСЬ: %3.")
            .arg(QDir::toNativeSeparators(workingDir), problem.isEmpty() ? QStringLiteral("ФАЙЛ НЕ ПЕРЕИМЕНОВАН") : problem,
                 QDir::toNativeSeparators(source));
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return {};
}

} // namespace manual
