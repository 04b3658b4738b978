#pragma once
// A report template: page, bands, text cells and picture boxes, in millimetres. Read from
// the template files of forms/ (format described in forms/README.md).

#include <QRectF>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace report {

enum class BandKind { Title, Header, Line, Footer, PageFooter };
enum class Growth { Fixed, Fit, Row };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Middle, Bottom };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    bool dotted = false;
    double width = 25.4 / 96; // one device pixel at 96 dpi
    bool any() const { return left || top || right || bottom; }
};

struct Cell {
    QRectF box;               // mm: left from the left margin, top from the top of the band
    QString text;             // lines joined by '\n'; placeholders in square brackets
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    Frame frame;
    Growth growth = Growth::Fixed;
    QString format;           // "" plain, "%2.2f", "text"
    int row = 0;              // table row of a *row* cell; 0: cells with the same top
    bool rich = false;        // text is formatted (paragraphs, bold, italic, underline)
    bool wordWrap = true;
    bool shrink = false;      // a text too big for its box prints smaller rather than broken or cut
};

struct Picture {
    QRectF box;
    QString source;           // placeholder giving the picture reference
    bool whiteTransparent = false;
};

struct Band {
    BandKind kind = BandKind::Title;
    QString name;             // the line band is MasterData1 for sum expressions
    double height = 0;
    bool grows = false;
    bool repeated = false;    // header: again on every page that continues the lines
    double repeatFrom = 0;    // header: only its part from this top down is repeated (the columns' captions)
    bool notOnLastPage = false; // page footer
    bool severalPages = false;  // page footer: only in a document of more than one page
    std::vector<Cell> cells;
    std::vector<Picture> pictures;
};

struct PageSpec {
    double width = 210, height = 297;
    bool landscape = false;
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
};

struct Template {
    QString name;
    QString title;            // what the preview window shows
    QStringList datasets;
    QString lineDataset = QStringLiteral("DSetDetail");
    PageSpec page;
    std::vector<Band> bands;

    const Band *band(BandKind kind) const;
};

class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString &m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Parses the text of a template file; throws TemplateError with the line number.
Template parseTemplate(const QString &text, const QString &fileName = QString());
// Loads a template built into the program by its name (repSchet, repOrg …).
Template loadTemplate(const QString &name);
// Registers the templates built into the library (a static library registers by hand).
void initResources();
// Whether the program has a template of this name.
bool hasTemplate(const QString &name);

} // namespace report
