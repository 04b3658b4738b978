#pragma once
// Draws the pages of a prepared report on any paint device: preview, printer, PDF, pictures.

#include "report/Pages.h"

#include <QImage>

class QPainter;

namespace report {

// Draws a page with its top left corner at origin (device pixels), dpi device pixels per inch.
void paintPage(QPainter &p, const Page &page, double dpi, const QPointF &origin = QPointF());
// A page as a picture with a white background.
QImage renderPage(const Page &page, double dpi);
// A picture as the pages show it: a white-transparent one with its white see-through.
const QImage &printedPicture(const QString &path, bool whiteTransparent);
// A page's picture as dots, for the formats that take no drawings (spreadsheet, web page).
QImage pictureImage(const PictureItem &picture, double dpi);

} // namespace report
