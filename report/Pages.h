#pragma once
// A prepared report: pages of positioned items in millimetres from the top left corner
// of the paper. The preview, the printer, PDF, pictures and the text exporters all read
// these same items.

#include "report/Template.h"

#include <QPicture>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace report {

struct Run {
    QString text;
    double x = 0;        // mm, left edge of the run
    double width = 0;    // mm
    bool bold = false, italic = false, underline = false;
};

struct TextLine {
    double top = 0;      // mm
    double height = 0;   // mm, the font's line height
    double baseline = 0; // mm
    std::vector<Run> runs;
    QString text() const;
    double left() const { return runs.empty() ? 0 : runs.front().x; }
    double right() const { return runs.empty() ? 0 : runs.back().x + runs.back().width; }
};

// One cell of the template as printed: its frame, its text lines and the box that
// clips them (the whole box; a fixed cell cuts off what does not fit).
struct TextBox {
    QRectF rect;
    Frame frame;
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    QString text;        // the cell's text after placeholders, for exports and search
    std::vector<TextLine> lines;
    // for a box split across pages: which of its horizontal edges are on this page
    bool topEdge = true, bottomEdge = true;
};

struct PictureItem {
    QRectF rect;
    QString path;        // resolved file; empty or missing draws nothing
    bool whiteTransparent = false;
    QPicture drawing;    // or a drawing the program made (a chart): lines and words, not dots
};

struct Page {
    double width = 210, height = 297;
    std::vector<PictureItem> pictures;
    std::vector<TextBox> boxes;
};

struct PreparedReport {
    QString name;
    QString title;
    // the template's page margins, mm (left, top, right, bottom), for spreadsheet page setup
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    std::vector<Page> pages;
    double contentBottom = 0; // mm from the paper's top: where the last band ended on the last page
    // every text of a page in reading order, for search and checks
    QString pageText(int page) const;
};

} // namespace report
