/*
 * Paints prepared pages, whose items are in millimetres, onto any QPainter device by scaling them
 * with dpi/25.4. Pictures from files go through one process-wide cache, while program-made
 * drawings are replayed as vector graphics. paintPage draws a page's pictures first and then its
 * boxes, so frames and text lie on top. renderPage and pictureImage wrap that painting into raster
 * images.
 */
#include "report/Painter.h"

#include "report/Layout.h"

#include <QHash>
#include <QPainter>

namespace report {

// Pictures are read once per file; the white-transparent form is made once too.
const QImage &printedPicture(const QString &path, bool whiteTransparent)
{
    // Keyed by a "w:" or "n:" prefix plus the path, so the plain and white-transparent forms of
    // one file are cached apart.
    static QHash<QString, QImage> cache;
    static const QImage none;
    if (path.isEmpty())
        return none;
    const QString key = (whiteTransparent ? QStringLiteral("w:") : QStringLiteral("n:")) + path;
    auto it = cache.find(key);
    if (it != cache.end())
        return it.value();
    // A file that fails to load is cached as a null image too, so it is not read again.
    QImage img(path);
    if (!img.isNull() && whiteTransparent) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                    line[x] = 0;
        }
    }
    return cache.insert(key, img).value();
}

namespace {

// A drawing fitted to a rectangle of the device; it replays at the device's resolution, so
// that resolution is taken back out.
void drawPicture(QPainter &p, const QPicture &picture, const QRectF &target)
{
    const QRect source = picture.boundingRect();
    if (source.isEmpty() || !p.device())
        return;
    p.save();
    p.translate(target.topLeft());
    // The first scale maps the drawing's bounding rect onto the target, e.g. a 400-unit-wide
    // drawing into 590 px gives 1.475.
    p.scale(target.width() / source.width(), target.height() / source.height());
    // The second scale cancels the ratio of the picture's logical dpi to the device's, because the
    // replay would apply it again.
    p.scale(double(picture.logicalDpiX()) / p.device()->logicalDpiX(), double(picture.logicalDpiY()) / p.device()->logicalDpiY());
    p.translate(-source.topLeft());
    p.drawPicture(0, 0, picture);
    p.restore();
}

} // namespace

QImage pictureImage(const PictureItem &pi, double dpi)
{
    if (pi.drawing.isNull())
        return printedPicture(pi.path, pi.whiteTransparent);
    // The target size in pixels truncates, e.g. 50 mm at 300 dpi gives int(590.55) = 590.
    const QSize size(int(pi.rect.width() / 25.4 * dpi), int(pi.rect.height() / 25.4 * dpi));
    QImage img(size, QImage::Format_ARGB32);
    // Filling with white means the returned image has a white background where the drawing leaves
    // gaps.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPicture(p, pi.drawing, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

void paintPage(QPainter &p, const Page &page, double dpi, const QPointF &origin)
{
    const double k = dpi / 25.4;
    auto px = [&](double mm) { return mm * k; };
    // Each position is offset by origin, so the page can be placed anywhere on the device.
    auto pt = [&](double xmm, double ymm) { return QPointF(origin.x() + px(xmm), origin.y() + px(ymm)); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    for (const PictureItem &pi : page.pictures) {
        if (!pi.drawing.isNull()) {
            // a drawing stays lines and words on paper and in PDF
            const QRectF target(pt(pi.rect.left(), pi.rect.top()), QSizeF(px(pi.rect.width()), px(pi.rect.height())));
            drawPicture(p, pi.drawing, target);
            continue;
        }
        const QImage &img = printedPicture(pi.path, pi.whiteTransparent);
        if (img.isNull())
            continue;
        p.drawImage(QRectF(pt(pi.rect.left(), pi.rect.top()), QSizeF(px(pi.rect.width()), px(pi.rect.height()))), img);
    }

    for (const TextBox &b : page.boxes) {
        const QRectF r(pt(b.rect.left(), b.rect.top()), QSizeF(px(b.rect.width()), px(b.rect.height())));
        if (b.frame.any()) {
            QPen pen(Qt::black);
            // The pen is kept at least half a device pixel wide, so a zero-width frame still
            // shows.
            pen.setWidthF(std::max(px(b.frame.width), 0.5));
            pen.setStyle(b.frame.dotted ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            // Frame lines are drawn without antialiasing, and antialiasing is turned back on for
            // the text below.
            p.setRenderHint(QPainter::Antialiasing, false);
            // The top and bottom edges are drawn only when this page holds that part of a box
            // split across pages.
            if (b.frame.top && b.topEdge)
                p.drawLine(r.topLeft(), r.topRight());
            if (b.frame.bottom && b.bottomEdge)
                p.drawLine(r.bottomLeft(), r.bottomRight());
            if (b.frame.left)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (b.frame.right)
                p.drawLine(r.topRight(), r.bottomRight());
            p.setRenderHint(QPainter::Antialiasing, true);
        }
        if (b.lines.empty())
            continue;
        p.save();
        // The clip is the box grown by one device pixel on each side.
        p.setClipRect(r.adjusted(-1, -1, 1, 1));
        p.setPen(Qt::black);
        for (const TextLine &l : b.lines) {
            for (const Run &run : l.runs) {
                FontSpec f = b.font;
                f.bold = run.bold;
                f.italic = run.italic;
                f.underline = run.underline;
                // The font is built for the device, so point sizes map to its resolution.
                p.setFont(QFont(makeFont(f), p.device()));
                p.drawText(pt(run.x, l.baseline), run.text);
            }
        }
        p.restore();
    }
    p.restore();
}

QImage renderPage(const Page &page, double dpi)
{
    // For A4 at 300 dpi the image is lround(2480.3) × lround(3507.9) = 2480 × 3508 pixels.
    const QSize size(int(std::lround(page.width / 25.4 * dpi)), int(std::lround(page.height / 25.4 * dpi)));
    QImage img(size, QImage::Format_RGB32);
    // The image records its resolution, e.g. 300 dpi is stored as 11811 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpi);
    p.end();
    return img;
}

} // namespace report
