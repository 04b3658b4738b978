#pragma once
// Turns a template and its data into pages: placeholders, word wrap, growth of cells and
// bands, page breaks, repeated headers and page footers.

#include "report/Pages.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <QFont>

namespace report {

// Text insets of a cell and the extra spacing between its lines, in mm.
constexpr double InsetX = 0.5;
constexpr double InsetY = 0.25;
constexpr double LineGap = 0.5;
// How far a growing cell's text may eat into its insets before the cell grows.
constexpr double GrowSlack = 0.25;
// The smallest size a shrinking cell goes down to, in points.
constexpr double MinShrunkSize = 4;

// The font a template names, with Arial drawn by the metric-compatible Liberation Sans.
QFont makeFont(const FontSpec &font);

struct LaidText {
    std::vector<TextLine> lines; // positions relative to the text's top left corner
    double height = 0;           // all lines with their gaps
};

// Lays out a text in a width (mm): word wrap, explicit line breaks, formatted text.
LaidText layoutText(const QString &text, bool rich, const FontSpec &font, double width, bool wrap, HAlign align);

// Whether a cell's text is one number ("1 234 567,89", "-12.5", "16 %"), which is never
// broken over lines.
bool isNumberText(const QString &text);

// Runs the template over the data and returns its pages. With after, the template goes
// on under the last band of that report (one printout made of two lists).
PreparedReport prepare(const Template &t, ReportData &data, const PreparedReport *after = nullptr);

} // namespace report
