#include "report/Export.h"

#include "report/Layout.h"
#include "report/Painter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <list>
#include <stdexcept>

namespace report {

namespace {

constexpr double ImageDpi = 150;
constexpr double PdfDpi = 1200;

[[noreturn]] void failWrite(const QString &path)
{
    throw std::runtime_error(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ %1: ПАПКА НЕ НАЙДЕНА, ЗАКРЫТА ДЛЯ ЗАПИСИ ИЛИ ДИСК ПОЛОН.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
}

// A file that cannot be written is found before any writer starts, so that no writer
// reports it in its own words.
void checkWritable(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isWritable() || info.isDir())
            failWrite(path);
        return;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        failWrite(path);
    probe.close();
    probe.remove();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        failWrite(path);
}

bool tick(const Progress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

// Boxes with text of one page, ordered top to bottom, left to right.
std::vector<const TextBox *> textBoxes(const Page &p)
{
    std::vector<const TextBox *> out;
    for (const TextBox &b : p.boxes)
        if (!b.lines.empty())
            out.push_back(&b);
    std::stable_sort(out.begin(), out.end(), [](const TextBox *a, const TextBox *b) {
        const double ta = std::round(a->rect.top() * 2), tb = std::round(b->rect.top() * 2);
        return ta != tb ? ta < tb : a->rect.left() < b->rect.left();
    });
    return out;
}

// A cell's text as it stands: its own line breaks and repeated blanks kept, never the
// blanks where the layout wrapped it. Formatted text and a box split across pages are
// read from the lines printed on this page.
QString boxText(const TextBox &b)
{
    if (!b.text.isEmpty() && b.topEdge && b.bottomEdge && !b.text.trimmed().startsWith(QLatin1Char('<')))
        return b.text;
    QStringList parts;
    for (const TextLine &l : b.lines)
        parts << l.text();
    return parts.join(QLatin1Char('\n'));
}

// Rows of boxes that start at the same height (within half a millimetre).
std::vector<std::vector<const TextBox *>> rows(const Page &p)
{
    std::vector<std::vector<const TextBox *>> out;
    double rowTop = -1e9;
    for (const TextBox *b : textBoxes(p)) {
        if (out.empty() || std::fabs(b->rect.top() - rowTop) > 0.5) {
            out.emplace_back();
            rowTop = b->rect.top();
        }
        out.back().push_back(b);
    }
    return out;
}

QString csvField(QString s)
{
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))) {
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString fontCss(const FontSpec &f, const Run &r)
{
    QString family = f.family;
    return QStringLiteral("font-family:'%1','Liberation Sans',sans-serif;font-size:%2pt;%3%4%5")
        .arg(family)
        .arg(f.size)
        .arg(r.bold ? QStringLiteral("font-weight:bold;") : QString())
        .arg(r.italic ? QStringLiteral("font-style:italic;") : QString())
        .arg(r.underline ? QStringLiteral("text-decoration:underline;") : QString());
}

void exportPdf(const PreparedReport &r, const QString &path, const Progress &progress)
{
    QPdfWriter pdf(path);
    pdf.setResolution(int(PdfDpi));
    pdf.setTitle(r.title.isEmpty() ? r.name : r.title);
    pdf.setCreator(QStringLiteral("ОРВЕНДА ТАЛЛИВО 1.5"));
    const Page &first = r.pages.front();
    pdf.setPageSize(QPageSize(QSizeF(first.width, first.height), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&pdf))
        failWrite(path);
    for (int i = 0; i < int(r.pages.size()); ++i) {
        if (i > 0) {
            pdf.setPageSize(QPageSize(QSizeF(r.pages[i].width, r.pages[i].height), QPageSize::Millimeter));
            pdf.newPage();
        }
        paintPage(p, r.pages[i], PdfDpi);
        if (!tick(progress, i + 1, int(r.pages.size()))) {
            p.end();
            QFile::remove(path);
            return;
        }
    }
    if (!p.end())
        failWrite(path);
}

QStringList exportImages(const PreparedReport &r, const QString &path, const char *format, const Progress &progress)
{
    // a format the toolkit cannot write here is named as such, not blamed on the folder
    if (!QImageWriter::supportedImageFormats().contains(QByteArray(format)))
        throw std::runtime_error(QStringLiteral("РИСУНКИ В ФОРМАТЕ %1 НА ЭТОМ КОМПЬЮТЕРЕ НЕ ЗАПИСЫВАЮТСЯ: НЕ УСТАНОВЛЕН МОДУЛЬ "
                                                "ЭТОГО ФОРМАТА (ПАКЕТ qt6-image-formats-plugins). ВЫБЕРИТЕ PDF ИЛИ PNG.")
                                     .arg(QString::fromLatin1(format).toUpper())
                                     .toStdString());
    QStringList files;
    const QFileInfo fi(path);
    const int n = int(r.pages.size());
    for (int i = 0; i < n; ++i) {
        const QString file = n == 1 ? path
                                    : fi.dir().filePath(QStringLiteral("%1-%2.%3").arg(fi.completeBaseName()).arg(i + 1).arg(fi.suffix()));
        const QImage img = renderPage(r.pages[i], ImageDpi);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, format, format == QByteArray("jpg") ? 92 : -1))
            failWrite(file);
        writeFile(file, bytes);
        files << file;
        if (!tick(progress, i + 1, n))
            break;
    }
    return files;
}

// The number a printed amount stands for, and its decimals ("2150,00" → 2150 with 2);
// false for text, and for digits that are a code (a leading zero, as in "0012").
bool printedNumber(const QString &text, double *value, int *decimals)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    const QString digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0')) && digits[1] != QLatin1Char(','))
        return false;
    if (digits.section(QLatin1Char(','), 0, 0).size() > 15)
        return false; // an account number is text, not an amount
    *decimals = int(m.captured(1).size());
    QString n = text;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = n.toDouble(&ok);
    return ok;
}

void exportXlsx(const PreparedReport &r, const QString &path, const Progress &progress)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb)
        failWrite(path);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    // the page as the report sets it
    if (!r.pages.empty()) {
        const Page &first = r.pages.front();
        if (first.width > first.height)
            worksheet_set_landscape(ws);
        else
            worksheet_set_portrait(ws);
        if (std::lround(std::min(first.width, first.height)) == 210 && std::lround(std::max(first.width, first.height)) == 297)
            worksheet_set_paper(ws, 9); // A4
    }
    constexpr double MmPerInch = 25.4;
    worksheet_set_margins(ws, r.marginLeft / MmPerInch, r.marginRight / MmPerInch, r.marginTop / MmPerInch,
                          r.marginBottom / MmPerInch);
    // the form's width on one page, as it prints; its length runs on over the pages
    worksheet_fit_to_pages(ws, 1, 0);
    // columns at every distinct left edge of the whole report
    std::set<long> edges;
    for (const Page &p : r.pages)
        for (const TextBox &b : p.boxes)
            edges.insert(std::lround(b.rect.left() * 2));
    std::vector<long> cols(edges.begin(), edges.end());
    auto colOf = [&](double left) {
        return int(std::lower_bound(cols.begin(), cols.end(), std::lround(left * 2)) - cols.begin());
    };
    for (int c = 0; c < int(cols.size()); ++c) {
        const double w = (c + 1 < int(cols.size()) ? cols[c + 1] - cols[c] : 40) / 2.0; // mm
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(2.0, w / 2.0), nullptr);
    }
    std::map<std::tuple<bool, bool, bool, bool, bool, int, int, int, QString>, lxw_format *> formats;
    auto formatFor = [&](const TextBox &b, int decimals) {
        const auto key = std::make_tuple(b.frame.left, b.frame.top, b.frame.right, b.frame.bottom, b.font.bold, int(b.halign),
                                         decimals, int(std::lround(b.font.size * 2)), b.font.family);
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb);
        // the form's own font (Arial, as the forms name it), not the spreadsheet's default
        const QByteArray family = b.font.family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, std::round(b.font.size * 2) / 2);
        format_set_text_wrap(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (b.font.bold)
            format_set_bold(f);
        format_set_align(f, b.halign == HAlign::Center    ? LXW_ALIGN_CENTER
                              : b.halign == HAlign::Right   ? LXW_ALIGN_RIGHT
                              : b.halign == HAlign::Justify ? LXW_ALIGN_JUSTIFY
                                                            : LXW_ALIGN_LEFT);
        if (b.frame.left)
            format_set_left(f, LXW_BORDER_THIN);
        if (b.frame.top)
            format_set_top(f, LXW_BORDER_THIN);
        if (b.frame.right)
            format_set_right(f, LXW_BORDER_THIN);
        if (b.frame.bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        // a number keeps the decimals it was printed with
        if (decimals >= 0)
            format_set_num_format(f, decimals == 0 ? "0" : ("0." + std::string(std::size_t(decimals), '0')).c_str());
        formats[key] = f;
        return f;
    };
    std::list<QByteArray> images; // kept until the workbook is written
    lxw_row_t row = 0;
    std::vector<lxw_row_t> breaks;
    for (int i = 0; i < int(r.pages.size()); ++i) {
        std::vector<std::pair<double, lxw_row_t>> rowTops; // where each row of this page begins, mm
        // the empty room between rows of the printed page is kept (under a letterhead, say),
        // so that pictures stand over empty rows as they stand over blank paper
        double printedBottom = r.marginTop;
        for (const auto &line : rows(r.pages[i])) {
            const double top = line.front()->rect.top();
            if (top > printedBottom + 2.0) {
                rowTops.emplace_back(printedBottom, row);
                worksheet_set_row(ws, row, (top - printedBottom) / MmPerInch * 72, nullptr);
                ++row;
            }
            // Boxes of one row whose columns meet share no cell: a box that finds its first
            // column taken goes to a row of its own below, so that no two merged ranges overlap.
            std::vector<const TextBox *> pending(line.begin(), line.end());
            while (!pending.empty()) {
                std::set<int> used;
                std::vector<const TextBox *> later;
                double height = 0;
                rowTops.emplace_back(pending.front()->rect.top(), row);
                for (const TextBox *b : pending) {
                    const int col = colOf(b->rect.left());
                    if (used.count(col)) {
                        later.push_back(b);
                        continue;
                    }
                    // the cell spans the columns its box covers, up to the next taken one
                    int lastCol = std::max(col, colOf(b->rect.right() - 0.1) - 1);
                    for (int c = col + 1; c <= lastCol; ++c)
                        if (used.count(c)) {
                            lastCol = c - 1;
                            break;
                        }
                    for (int c = col; c <= lastCol; ++c)
                        used.insert(c);
                    const QString text = boxText(*b);
                    const QByteArray utf8 = text.toUtf8();
                    double value = 0;
                    int decimals = -1;
                    // amounts stay numbers, so that the sheet can count with them
                    const bool isNumber = printedNumber(text.trimmed(), &value, &decimals);
                    lxw_format *f = formatFor(*b, isNumber ? decimals : -1);
                    if (lastCol > col)
                        worksheet_merge_range(ws, row, lxw_col_t(col), row, lxw_col_t(lastCol), "", f);
                    if (isNumber)
                        worksheet_write_number(ws, row, lxw_col_t(col), value, f);
                    else
                        worksheet_write_string(ws, row, lxw_col_t(col), utf8.constData(), f);
                    // as high as the box, and never lower than its printed lines need
                    const double lines = double(std::max<std::size_t>(1, b->lines.size()));
                    height = std::max({height, b->rect.height() / MmPerInch * 72, lines * b->font.size * 1.25 + 2});
                    printedBottom = std::max(printedBottom, b->rect.bottom());
                }
                worksheet_set_row(ws, row, std::max(12.0, height), nullptr);
                ++row;
                pending = later;
            }
        }
        // pictures (stamp, letterhead) stand at the row and column of their top left corner
        for (const PictureItem &pi : r.pages[i].pictures) {
            // with its transparency, as the page shows it
            const QImage &img = printedPicture(pi.path, pi.whiteTransparent);
            if (pi.path.isEmpty() || img.isNull())
                continue;
            lxw_row_t at = rowTops.empty() ? row : rowTops.front().second;
            double atTop = rowTops.empty() ? pi.rect.top() : rowTops.front().first;
            for (const auto &[top, rr] : rowTops)
                if (top <= pi.rect.top() + 0.5) {
                    at = rr;
                    atTop = top;
                }
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            images.push_back(png);
            lxw_image_options opt = {};
            // the sheet draws pictures at 96 points per inch
            opt.x_scale = pi.rect.width() / MmPerInch * 96 / img.width();
            opt.y_scale = pi.rect.height() / MmPerInch * 96 / img.height();
            // at its own place within the cell of its top left corner
            const int col = std::max(0, int(std::upper_bound(cols.begin(), cols.end(), std::lround(pi.rect.left() * 2)) - cols.begin()) - 1);
            const double colLeft = cols.empty() ? pi.rect.left() : cols[std::size_t(col)] / 2.0;
            opt.x_offset = int(std::max(0.0, (pi.rect.left() - colLeft) / MmPerInch * 96));
            opt.y_offset = int(std::max(0.0, (pi.rect.top() - atTop) / MmPerInch * 96));
            worksheet_insert_image_buffer_opt(ws, at, lxw_col_t(col),
                                              reinterpret_cast<const unsigned char *>(images.back().constData()),
                                              std::size_t(images.back().size()), &opt);
        }
        if (i + 1 < int(r.pages.size()))
            breaks.push_back(row);
        if (!tick(progress, i + 1, int(r.pages.size())))
            break;
    }
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(ws, breaks.data());
    if (workbook_close(wb) != LXW_NO_ERROR)
        failWrite(path);
}

} // namespace

const std::vector<FormatInfo> &exportFormats()
{
    static const std::vector<FormatInfo> f = {
        {ExportFormat::Pdf, QStringLiteral("Документ PDF"), QStringLiteral("pdf")},
        {ExportFormat::Xlsx, QStringLiteral("Таблица Excel (XLSX)"), QStringLiteral("xlsx")},
        {ExportFormat::Html, QStringLiteral("Страница HTML"), QStringLiteral("html")},
        {ExportFormat::Text, QStringLiteral("Текст"), QStringLiteral("txt")},
        {ExportFormat::Csv, QStringLiteral("Таблица CSV"), QStringLiteral("csv")},
        {ExportFormat::Png, QStringLiteral("Рисунок PNG"), QStringLiteral("png")},
        {ExportFormat::Jpeg, QStringLiteral("Рисунок JPEG"), QStringLiteral("jpg")},
        {ExportFormat::Bmp, QStringLiteral("Рисунок BMP"), QStringLiteral("bmp")},
        {ExportFormat::Tiff, QStringLiteral("Рисунок TIFF"), QStringLiteral("tiff")},
    };
    return f;
}

bool formatForFile(const QString &path, ExportFormat *format)
{
    QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    if (ext == QLatin1String("tif"))
        ext = QStringLiteral("tiff");
    if (ext == QLatin1String("htm"))
        ext = QStringLiteral("html");
    for (const FormatInfo &f : exportFormats())
        if (f.extension == ext) {
            *format = f.format;
            return true;
        }
    return false;
}

namespace {

// A text in pieces of at most width characters, broken only between words: a word or a
// number longer than the room stays whole (an account number copied from the text must
// be the number printed).
QStringList wrapWords(const QString &text, int width)
{
    QStringList out;
    QString line;
    const QStringList words = text.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        if (line.isEmpty() && i == 0) {
            line = w;
        } else if (line.size() + 1 + w.size() <= width) {
            line += QLatin1Char(' ') + w;
        } else {
            out << line;
            line = w;
        }
    }
    out << line;
    return out;
}

} // namespace

QString toText(const PreparedReport &r)
{
    // Each line of text goes on a grid of 2 mm per character, so that columns stay aligned.
    // A line longer than its box is carried on, word by word, to the next text rows of the
    // same column, so that it never runs into the column beside it.
    struct Piece {
        int col;
        int width;
        QString text;
    };
    QStringList out;
    for (int i = 0; i < int(r.pages.size()); ++i) {
        std::map<long, std::vector<Piece>> byRow;
        for (const TextBox &b : r.pages[i].boxes) {
            const int width = std::max(1, int(std::floor(b.rect.width() / 2.0)) - 1);
            for (const TextLine &l : b.lines)
                if (!l.text().trimmed().isEmpty())
                    byRow[std::lround(l.baseline / 1.5)].push_back({int(std::lround(l.left() / 2.0)), width, l.text()});
        }
        for (auto &[key, pieces] : byRow) {
            Q_UNUSED(key);
            std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.col < b.col; });
            // the room of a piece ends where the next one begins
            for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
                pieces[k].width = std::max(1, std::min(pieces[k].width, pieces[k + 1].col - pieces[k].col - 1));
            std::vector<QString> rowsOut;
            for (const Piece &p : pieces) {
                const QStringList parts = wrapWords(p.text, p.width);
                for (int part = 0; part < parts.size(); ++part) {
                    if (int(rowsOut.size()) <= part)
                        rowsOut.emplace_back();
                    QString &s = rowsOut[part];
                    if (s.size() < p.col)
                        s += QString(p.col - s.size(), QLatin1Char(' '));
                    else if (!s.isEmpty())
                        s += QLatin1Char(' ');
                    s += parts[part];
                }
            }
            for (QString &s : rowsOut)
                out << s;
        }
        if (i + 1 < int(r.pages.size()))
            out << QStringLiteral("\f");
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString toCsv(const PreparedReport &r)
{
    QStringList out;
    for (const Page &p : r.pages)
        for (const auto &line : rows(p)) {
            QStringList fields;
            for (const TextBox *b : line)
                fields << csvField(boxText(*b));
            out << fields.join(QLatin1Char(';'));
        }
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString toHtml(const PreparedReport &r)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                        "<style>body{background:#888;margin:0;padding:8mm 0}"
                        ".page{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden}"
                        ".box{position:absolute;box-sizing:border-box}"
                        ".t{position:absolute;white-space:pre;line-height:1;color:#000}</style></head><body>\n")
             .arg(htmlEscape(r.title.isEmpty() ? r.name : r.title));
    for (const Page &p : r.pages) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(p.width), mm(p.height));
        for (const PictureItem &pi : p.pictures) {
            QFile f(pi.path);
            if (pi.path.isEmpty() || !f.open(QIODevice::ReadOnly))
                continue;
            QImage img(pi.path);
            if (img.isNull())
                continue;
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            h += QStringLiteral("<img style=\"position:absolute;left:%1;top:%2;width:%3;height:%4%5\" src=\"data:image/png;base64,%6\">\n")
                     .arg(mm(pi.rect.left()), mm(pi.rect.top()), mm(pi.rect.width()), mm(pi.rect.height()),
                          pi.whiteTransparent ? QStringLiteral(";mix-blend-mode:multiply") : QString(),
                          QString::fromLatin1(png.toBase64()));
        }
        for (const TextBox &b : p.boxes) {
            if (b.frame.any()) {
                const QString line = QStringLiteral("%1 %2 #000").arg(mm(b.frame.width), b.frame.dotted ? QStringLiteral("dotted") : QStringLiteral("solid"));
                h += QStringLiteral("<div class=\"box\" style=\"left:%1;top:%2;width:%3;height:%4;%5%6%7%8\"></div>\n")
                         .arg(mm(b.rect.left()), mm(b.rect.top()), mm(b.rect.width()), mm(b.rect.height()),
                              b.frame.left ? QStringLiteral("border-left:") + line + QLatin1Char(';') : QString(),
                              b.frame.top && b.topEdge ? QStringLiteral("border-top:") + line + QLatin1Char(';') : QString(),
                              b.frame.right ? QStringLiteral("border-right:") + line + QLatin1Char(';') : QString(),
                              b.frame.bottom && b.bottomEdge ? QStringLiteral("border-bottom:") + line + QLatin1Char(';') : QString());
            }
            for (const TextLine &l : b.lines)
                for (const Run &run : l.runs)
                    h += QStringLiteral("<span class=\"t\" style=\"left:%1;top:%2;%3\">%4</span>\n")
                             .arg(mm(run.x), mm(l.top), fontCss(b.font, run), htmlEscape(run.text));
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

QStringList exportReport(const PreparedReport &r, ExportFormat format, const QString &path, const Progress &progress)
{
    if (r.pages.empty())
        return {};
    checkWritable(path);
    const QByteArray bom("\xEF\xBB\xBF");
    switch (format) {
    case ExportFormat::Pdf:
        exportPdf(r, path, progress);
        return QFileInfo::exists(path) ? QStringList{path} : QStringList{};
    case ExportFormat::Png:
        return exportImages(r, path, "png", progress);
    case ExportFormat::Jpeg:
        return exportImages(r, path, "jpg", progress);
    case ExportFormat::Bmp:
        return exportImages(r, path, "bmp", progress);
    case ExportFormat::Tiff:
        return exportImages(r, path, "tiff", progress);
    case ExportFormat::Html:
        writeFile(path, toHtml(r).toUtf8());
        break;
    case ExportFormat::Text:
        writeFile(path, bom + toText(r).toUtf8());
        break;
    case ExportFormat::Csv:
        writeFile(path, bom + toCsv(r).toUtf8());
        break;
    case ExportFormat::Xlsx:
        exportXlsx(r, path, progress);
        break;
    }
    tick(progress, int(r.pages.size()), int(r.pages.size()));
    return {path};
}

} // namespace report
