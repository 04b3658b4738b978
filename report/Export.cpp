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

#include "data/FileProblem.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

[[noreturn]] void failWrite(const QString &path, const QString &why = {})
{
    throw std::runtime_error(QStringLiteral("НЕ УДАЛОСЬ ЗАПИСАТЬ ФАЙЛ %1: %2. ФАЙЛ НЕ ЗАПИСАН.")
                                 .arg(QDir::toNativeSeparators(path),
                                      why.isEmpty() ? QStringLiteral("ПАПКА НЕ НАЙДЕНА, ЗАКРЫТА ДЛЯ ЗАПИСИ ИЛИ ДИСК ПОЛОН") : why)
                                 .toStdString());
}

// The library of spreadsheets writes its own English words to the terminal when a write
// fails; the user is told in Russian instead, so they are kept off it meanwhile.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
        }
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int m_saved = -1;
};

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

// Written whole under a working name and renamed, or not at all.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // a write the disk takes only in part fails at the flush, which commit() would not tell
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || !f.commit())
        failWrite(path, fileProblem(f, path));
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
    // under a working name, renamed when whole: a full disk leaves no cut PDF
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, fileProblem(file, path));
    QPdfWriter pdf(&file);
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
            file.cancelWriting();
            return;
        }
    }
    if (!p.end() || !file.flush() || !file.commit())
        failWrite(path, fileProblem(file, path));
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
        QImageWriter writer(&buf, format);
        if (format == QByteArray("jpg"))
            writer.setQuality(92);
        if (format == QByteArray("tiff"))
            writer.setCompression(1); // LZW: a page of 6 MB is some 100 KB
        try {
            if (!writer.write(img))
                failWrite(file);
            writeFile(file, bytes);
        } catch (...) {
            // the pages of one export go whole or not at all
            for (const QString &written : std::as_const(files))
                QFile::remove(written);
            throw;
        }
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

// The library writes a number with 16 digits, so that 8896,55 is stored as
// 8896.549999999999; the amounts go into the sheet as the tiyn they are, in 15 digits,
// which read back as the same number.
bool tidyNumbers(const QByteArray &file)
{
    int error = 0;
    zip_t *z = zip_open(file.constData(), 0, &error);
    if (!z)
        return false;
    const char *sheet = "xl/worksheets/sheet1.xml";
    zip_stat_t st;
    zip_file_t *in = zip_stat(z, sheet, 0, &st) == 0 ? zip_fopen(z, sheet, 0) : nullptr;
    if (!in) {
        zip_discard(z);
        return false;
    }
    QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
    const bool read = zip_fread(in, xml.data(), st.size) == zip_int64_t(st.size);
    zip_fclose(in);
    if (!read) {
        zip_discard(z);
        return false;
    }
    static const QRegularExpression number(QStringLiteral("<v>(-?\\d+\\.\\d+(?:E[-+]?\\d+)?)</v>"));
    QString text = QString::fromUtf8(xml);
    QString out;
    qsizetype last = 0;
    for (auto m = number.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch n = m.next();
        out += QStringView(text).mid(last, n.capturedStart(1) - last);
        out += QString::number(n.captured(1).toDouble(), 'g', 15);
        last = n.capturedEnd(1);
    }
    out += QStringView(text).mid(last);
    const QByteArray tidy = out.toUtf8(); // read by zip_close
    zip_source_t *src = zip_source_buffer(z, tidy.constData(), zip_uint64_t(tidy.size()), 0);
    if (!src || zip_file_add(z, sheet, src, ZIP_FL_OVERWRITE) < 0) {
        if (src)
            zip_source_free(src);
        zip_discard(z);
        return false;
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

void exportXlsx(const PreparedReport &r, const QString &path, const Progress &progress)
{
    // under a working name beside the file, renamed when the library has closed it whole
    const QString working = path + QStringLiteral(".part");
    const QByteArray file = QFile::encodeName(working);
    lxw_workbook *wb = nullptr;
    {
        QuietStderr quiet;
        wb = workbook_new(file.constData());
    }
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
    // the form's width on one page, and each printed page on a page of its own
    worksheet_fit_to_pages(ws, 1, uint16_t(std::min<std::size_t>(r.pages.size(), 32767)));
    // columns at every distinct edge of the whole report, to the half millimetre
    std::set<long> edges;
    for (const Page &p : r.pages)
        for (const TextBox &b : p.boxes) {
            edges.insert(std::lround(b.rect.left() * 2));
            edges.insert(std::lround(b.rect.right() * 2));
        }
    std::vector<long> cols(edges.begin(), edges.end());
    auto colOf = [&](double x) {
        return int(std::lower_bound(cols.begin(), cols.end(), std::lround(x * 2)) - cols.begin());
    };
    for (int c = 0; c + 1 < int(cols.size()); ++c) {
        const double w = (cols[c + 1] - cols[c]) / 2.0; // mm
        // a column's width counts characters of the default font: some 1.9 mm each
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), w / 1.9, nullptr);
    }
    std::map<std::tuple<bool, bool, bool, bool, bool, int, int, int, int, QString>, lxw_format *> formats;
    auto formatFor = [&](const TextBox &b, int decimals) {
        const auto key = std::make_tuple(b.frame.left, b.frame.top, b.frame.right, b.frame.bottom, b.font.bold, int(b.halign),
                                         int(b.valign), decimals, int(std::lround(b.font.size * 2)), b.font.family);
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb);
        // the form's own font (Arial, as the forms name it), not the spreadsheet's default
        const QByteArray family = b.font.family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, std::round(b.font.size * 2) / 2);
        // words wrap in their cell; a number shrinks to fit it, never shown as ###
        if (decimals >= 0)
            format_set_shrink(f);
        else
            format_set_text_wrap(f);
        format_set_align(f, b.valign == VAlign::Middle   ? LXW_ALIGN_VERTICAL_CENTER
                              : b.valign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                           : LXW_ALIGN_VERTICAL_TOP);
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
        const Page &page = r.pages[i];
        // the page's rows at every distinct top and bottom of its boxes, each as high as the
        // paper between them: the sheet is as long as the page, and a box spans the rows it covers
        std::set<long> lines{std::lround(r.marginTop * 2)};
        for (const TextBox &b : page.boxes) {
            lines.insert(std::lround(b.rect.top() * 2));
            lines.insert(std::lround(b.rect.bottom() * 2));
        }
        const std::vector<long> ys(lines.begin(), lines.end());
        auto rowOf = [&](double y) { return int(std::lower_bound(ys.begin(), ys.end(), std::lround(y * 2)) - ys.begin()); };
        const int nRows = std::max(1, int(ys.size()) - 1);
        for (int k = 0; k < nRows; ++k) {
            const double mm = k + 1 < int(ys.size()) ? (ys[k + 1] - ys[k]) / 2.0 : 5.0;
            worksheet_set_row(ws, lxw_row_t(row + k), mm / MmPerInch * 72, nullptr);
        }
        // boxes that lie over others on paper share no cell: a box reaching into another's
        // columns ends before them (a wide name beside a right-aligned reference), one reaching
        // into another's rows ends above it; two that start in one cell keep the first there
        // and put the other on a row under the page
        struct Span {
            const TextBox *b;
            int r0, r1, c0, c1;
        };
        std::vector<Span> spans;
        std::vector<const TextBox *> overlapping;
        for (const auto &line : rows(page))
            for (const TextBox *b : line) {
                Span s{b, rowOf(b->rect.top()), 0, colOf(b->rect.left()), 0};
                s.r1 = std::min(std::max(s.r0, rowOf(b->rect.bottom()) - 1), nRows - 1);
                s.c1 = std::min(std::max(s.c0, colOf(b->rect.right()) - 1), int(cols.size()) - 1);
                if (s.r0 >= nRows || s.c0 >= int(cols.size()))
                    overlapping.push_back(b);
                else
                    spans.push_back(s);
            }
        auto meet = [](int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; };
        for (std::size_t a = 0; a < spans.size(); ++a)
            for (std::size_t b = a + 1; b < spans.size(); ++b) {
                Span &x = spans[a], &y = spans[b];
                if (!meet(x.r0, x.r1, y.r0, y.r1) || !meet(x.c0, x.c1, y.c0, y.c1))
                    continue;
                if (x.c0 < y.c0)
                    x.c1 = y.c0 - 1;
                else if (y.c0 < x.c0)
                    y.c1 = x.c0 - 1;
                else if (x.r0 < y.r0)
                    x.r1 = y.r0 - 1;
                else if (y.r0 < x.r0)
                    y.r1 = x.r0 - 1;
            }
        std::vector<std::vector<bool>> taken(std::size_t(nRows), std::vector<bool>(cols.size(), false));
        auto write = [&](const TextBox &b, lxw_row_t r0, lxw_row_t r1, int c0, int c1) {
            const QString text = boxText(b);
            const QByteArray utf8 = text.toUtf8();
            double value = 0;
            int decimals = -1;
            // amounts stay numbers, so that the sheet can count with them
            const bool isNumber = printedNumber(text.trimmed(), &value, &decimals);
            lxw_format *f = formatFor(b, isNumber ? decimals : -1);
            if (r1 > r0 || c1 > c0)
                worksheet_merge_range(ws, r0, lxw_col_t(c0), r1, lxw_col_t(c1), "", f);
            if (isNumber)
                worksheet_write_number(ws, r0, lxw_col_t(c0), value, f);
            else
                worksheet_write_string(ws, r0, lxw_col_t(c0), utf8.constData(), f);
        };
        for (const Span &s : spans) {
                const TextBox *b = s.b;
                const int r0 = s.r0, c0 = s.c0;
                int r1 = s.r1, c1 = s.c1;
                if (taken[std::size_t(r0)][std::size_t(c0)]) {
                    overlapping.push_back(b);
                    continue;
                }
                // up to the first cell another box holds, across and down
                for (int c = c0 + 1; c <= c1; ++c)
                    if (taken[std::size_t(r0)][std::size_t(c)]) {
                        c1 = c - 1;
                        break;
                    }
                for (int rr = r0 + 1; rr <= r1; ++rr) {
                    bool free = true;
                    for (int c = c0; c <= c1 && free; ++c)
                        free = !taken[std::size_t(rr)][std::size_t(c)];
                    if (!free) {
                        r1 = rr - 1;
                        break;
                    }
                }
                for (int rr = r0; rr <= r1; ++rr)
                    for (int c = c0; c <= c1; ++c)
                        taken[std::size_t(rr)][std::size_t(c)] = true;
                write(*b, lxw_row_t(row + r0), lxw_row_t(row + r1), c0, c1);
            }
        // pictures (stamp, letterhead) stand at the row and column of their top left corner
        for (const PictureItem &pi : page.pictures) {
            // with its transparency, as the page shows it
            const QImage img = pictureImage(pi, ImageDpi);
            if (img.isNull())
                continue;
            const int at = std::max(0, std::min(nRows - 1, int(std::upper_bound(ys.begin(), ys.end(), std::lround(pi.rect.top() * 2)) - ys.begin()) - 1));
            const double atTop = ys.empty() ? pi.rect.top() : ys[std::size_t(at)] / 2.0;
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
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(row + at), lxw_col_t(col),
                                              reinterpret_cast<const unsigned char *>(images.back().constData()),
                                              std::size_t(images.back().size()), &opt);
        }
        row += lxw_row_t(nRows);
        // a box printed over another keeps its words on a row of its own under the page
        for (const TextBox *b : overlapping) {
            const int c0 = std::min(colOf(b->rect.left()), int(cols.size()) - 1);
            const int c1 = std::max(c0, std::min(colOf(b->rect.right()) - 1, int(cols.size()) - 1));
            worksheet_set_row(ws, row, std::max(12.0, b->rect.height() / MmPerInch * 72), nullptr);
            write(*b, row, row, std::max(0, c0), c1);
            ++row;
        }
        if (i + 1 < int(r.pages.size()))
            breaks.push_back(row);
        if (!tick(progress, i + 1, int(r.pages.size())))
            break;
    }
    breaks.push_back(0);
    if (breaks.size() > 1)
        worksheet_set_h_pagebreaks(ws, breaks.data());
    lxw_error closed = LXW_NO_ERROR;
    {
        QuietStderr quiet;
        errno = 0;
        closed = workbook_close(wb);
    }
    const int why = errno;
    if (closed != LXW_NO_ERROR || !tidyNumbers(file)) {
        QFile::remove(working);
        failWrite(path, why != 0 ? systemProblem(why) : QString());
    }
    if (::rename(file.constData(), QFile::encodeName(path).constData()) != 0) {
        const int renameWhy = errno;
        QFile::remove(working);
        failWrite(path, systemProblem(renameWhy));
    }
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
            const QImage img = pictureImage(pi, ImageDpi);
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
