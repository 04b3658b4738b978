/*
 * Shows a prepared report in a modal dialog whose scroll area holds a PagesView that paints each
 * page from its items at the current zoom. Toolbar actions and keys go through a few methods:
 * setZoom and zoomToPageWidth change the view's scale, goToPage moves the vertical scroll bar, and
 * currentPage reads the page back from that scroll position. The page box follows from
 * currentPage, so it tracks both navigation and free scrolling. Printing and page setup share one
 * printer made on first use, and find keeps its last hit between calls. showPreview either runs
 * the window or, when a hook is set, hands the report to the hook instead.
 */
#include "report/PreviewWindow.h"

#include "platform/Messages.h"
#include "report/Painter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {
// Pixels per inch at zoom 1.0; with 25.4 mm per inch, 1 mm is 96 / 25.4 ≈ 3.78 pixels.
constexpr double ScreenDpi = 96.0;
// Pixels of grey above, between and beside the pages in the view.
constexpr int PageGap = 12;
}

// The pages one under the other, painted straight from the page items at the zoom.
class PagesView : public QWidget {
public:
    // Keeps a reference to the window's report rather than a copy, and lays the pages out at once
    // so the scroll area has a size to show.
    explicit PagesView(const PreparedReport &r, QWidget *parent) : QWidget(parent), m_r(r) { relayout(); }

    // Recomputes page positions and the view's size before repainting, since both scale with the
    // zoom.
    void setZoom(double z)
    {
        m_zoom = z;
        relayout();
        update();
    }
    double zoom() const { return m_zoom; }
    double dpi() const { return ScreenDpi * m_zoom; }
    // The index is clamped into range, so callers may pass -1 or a number past the end; with no
    // pages it gives 0.
    int pageTop(int i) const { return m_tops.empty() ? 0 : m_tops[std::clamp(i, 0, int(m_tops.size()) - 1)]; }
    // Last page whose top is at most PageGap below y. goToPage scrolls to top - PageGap, so
    // reading that scroll value back (top - PageGap + PageGap = top) gives the same page, not the
    // one above.
    int pageAt(int y) const
    {
        int page = 0;
        for (int i = 0; i < int(m_tops.size()); ++i)
            if (m_tops[i] <= y + PageGap)
                page = i;
        return page;
    }
    // mmRect is in millimetres on the page; page -1 or a null rect shows no highlight.
    void setHighlight(int page, QRectF mmRect)
    {
        m_hlPage = page;
        m_hlRect = mmRect;
        update();
    }

protected:
    // Only pages meeting the exposed rectangle are painted; each gets a dark shadow offset 3
    // pixels, a white sheet, its items, then the search highlight converted from millimetres with
    // k pixels per mm.
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        // At zoom 1.0, k = 96 / 25.4 ≈ 3.78, so an A4 page of 210 × 297 mm is about 793 × 1122
        // pixels.
        const double k = dpi() / 25.4;
        for (int i = 0; i < int(m_r.pages.size()); ++i) {
            const Page &pg = m_r.pages[i];
            const QRect r(pageLeft(pg), m_tops[i], int(pg.width * k), int(pg.height * k));
            if (!r.intersects(e->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(80, 80, 80));
            p.fillRect(r, Qt::white);
            paintPage(p, pg, dpi(), r.topLeft());
            if (i == m_hlPage && !m_hlRect.isNull()) {
                const QRectF h(r.left() + m_hlRect.left() * k, r.top() + m_hlRect.top() * k, m_hlRect.width() * k,
                               m_hlRect.height() * k);
                p.fillRect(h, QColor(255, 200, 0, 90));
            }
        }
    }

private:
    // Centres the page in the view's width but no closer than PageGap to the left edge, so a page
    // wider than the view starts at 12 pixels.
    int pageLeft(const Page &pg) const { return std::max(PageGap, (width() - int(pg.width * dpi() / 25.4)) / 2); }
    // Stacks pages with PageGap above each: at zoom 1.0 two A4 pages get tops 12 and 12 + 1122 +
    // 12 = 1146, height 2292 and width 793 + 24 = 817. The view sizes itself because the scroll
    // area does not resize its widget.
    void relayout()
    {
        const double k = dpi() / 25.4;
        m_tops.clear();
        int y = PageGap, w = 0;
        for (const Page &pg : m_r.pages) {
            m_tops.push_back(y);
            y += int(pg.height * k) + PageGap;
            w = std::max(w, int(pg.width * k) + 2 * PageGap);
        }
        setMinimumSize(w, y);
        resize(std::max(w, width()), y);
    }

    const PreparedReport &m_r;
    double m_zoom = 1.0;
    // Top edge in pixels of each page, in page order; filled only by relayout.
    std::vector<int> m_tops;
    int m_hlPage = -1;
    QRectF m_hlRect;
};

PreviewWindow::PreviewWindow(PreparedReport report, QWidget *parent) : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("ПРЕДВАРИТЕЛЬНЫЙ ПРОСМОТР: %1").arg(m_report.title.isEmpty() ? m_report.name : m_report.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 800);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *printAct = bar->addAction(QStringLiteral("ПЕЧАТЬ"), this, &PreviewWindow::print);
    printAct->setObjectName(QStringLiteral("actPrint"));
    printAct->setShortcut(QKeySequence::Print);
    printAct->setToolTip(QStringLiteral("Печать на принтере (Ctrl+P)"));
    bar->addAction(QStringLiteral("ПАРАМЕТРЫ СТРАНИЦЫ"), this, &PreviewWindow::pageSetup)->setObjectName(QStringLiteral("actPageSetup"));

    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(QStringLiteral("ЭКСПОРТ"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    // Each export format gets a menu entry; the lambda keeps its own copy of the format value.
    for (const FormatInfo &f : exportFormats())
        menu->addAction(f.name, this, [this, fmt = f.format] { exportTo(fmt); });
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    // Hidden until setMailer gives a mailer; a click with none set does nothing.
    m_mailAction = bar->addAction(QStringLiteral("ОТПРАВИТЬ ПО ПОЧТЕ…"), this, [this] {
        if (m_mailer)
            m_mailer(this, m_report);
    });
    m_mailAction->setObjectName(QStringLiteral("actMail"));
    m_mailAction->setToolTip(QStringLiteral("Документ в PDF — новым письмом в почтовой программе, адрес из карточки контрагента"));
    m_mailAction->setVisible(false);
    bar->addSeparator();

    bar->addAction(QStringLiteral("−"), this, [this] { setZoom(zoom() / 1.25); })->setToolTip(QStringLiteral("Уменьшить"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Data -1.0 marks the fit-to-width entry; the activated handler tells it apart from the
    // presets by its sign.
    m_zoomBox->addItem(QStringLiteral("ПО ШИРИНЕ СТРАНИЦЫ"), -1.0);
    // Index 2 is the 100 % entry, matching the view's starting zoom of 1.0.
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z < 0)
            zoomToPageWidth();
        else
            setZoom(z);
    });
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("+"), this, [this] { setZoom(zoom() * 1.25); })->setToolTip(QStringLiteral("Увеличить"));
    bar->addSeparator();

    bar->addAction(QStringLiteral("|◀"), this, [this] { goToPage(0); })->setToolTip(QStringLiteral("Первая страница"));
    bar->addAction(QStringLiteral("◀"), this, [this] { goToPage(currentPage() - 1); })->setToolTip(QStringLiteral("Предыдущая страница"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("sePage"));
    // At least 1, so the range stays valid for a report with no pages.
    m_pageBox->setRange(1, std::max(1, int(m_report.pages.size())));
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { goToPage(m_pageBox->value() - 1); });
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" из %1 ").arg(m_report.pages.size()), this);
    bar->addWidget(m_pageCount);
    bar->addAction(QStringLiteral("▶"), this, [this] { goToPage(currentPage() + 1); })->setToolTip(QStringLiteral("Следующая страница"));
    bar->addAction(QStringLiteral("▶|"), this, [this] { goToPage(int(m_report.pages.size()) - 1); })
        ->setToolTip(QStringLiteral("Последняя страница"));
    bar->addSeparator();

    m_findBox = new QLineEdit(this);
    m_findBox->setObjectName(QStringLiteral("edFind"));
    m_findBox->setPlaceholderText(QStringLiteral("ПОИСК ТЕКСТА"));
    m_findBox->setMaximumWidth(200);
    bar->addWidget(m_findBox);
    // An empty box does nothing; otherwise the search goes on from the last hit and a miss shows a
    // message.
    auto findNext = [this] {
        if (m_findBox->text().isEmpty())
            return;
        if (!find(m_findBox->text()))
            messages().info(this, QStringLiteral("ТЕКСТ «%1» НЕ НАЙДЕН.").arg(m_findBox->text()));
    };
    connect(m_findBox, &QLineEdit::returnPressed, this, findNext);
    bar->addAction(QStringLiteral("НАЙТИ"), this, findNext)->setShortcut(QKeySequence::FindNext);
    bar->addSeparator();
    bar->addAction(QStringLiteral("ЗАКРЫТЬ"), this, &QDialog::reject);

    m_view = new PagesView(m_report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    // The view sets its own size in relayout, so the scroll area must not stretch it.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Keeps the page box in step with scrolling by mouse or keys.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::updatePageControls);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);
    // Sets the page box for the starting position before the window is shown.
    updatePageControls();
}

PreviewWindow::~PreviewWindow() = default;

double PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::setZoom(double z)
{
    // Kept between 10 % and 800 %, so repeated "+" or "−" stop at the limits.
    z = std::clamp(z, 0.1, 8.0);
    // The page is read before the view changes scale, and goToPage at the end brings that same
    // page back to the top.
    const int page = currentPage();
    m_view->setZoom(z);
    // Presets are matched by exact value; 1.0 × 1.25 = 1.25 selects the 125 % entry.
    const int idx = m_zoomBox->findData(z);
    if (idx >= 0)
        m_zoomBox->setCurrentIndex(idx);
    else
        m_zoomBox->setEditText(QStringLiteral("%1 %").arg(std::lround(z * 100)));
    goToPage(page);
}

void PreviewWindow::zoomToPageWidth()
{
    if (m_report.pages.empty())
        return;
    // The viewport width less the page gaps on both sides and 8 pixels more; a 1000-pixel viewport
    // with A4 pages gives 968 / 793.7 ≈ 1.22. Only the first page's width is used.
    const double avail = m_scroll->viewport()->width() - 2 * PageGap - 8;
    setZoom(avail / (m_report.pages.front().width / 25.4 * ScreenDpi));
}

int PreviewWindow::currentPage() const
{
    return m_view->pageAt(m_scroll->verticalScrollBar()->value());
}

void PreviewWindow::goToPage(int page)
{
    if (m_report.pages.empty())
        return;
    // Clamped, so "previous" on the first page and "next" on the last stay where they are.
    page = std::clamp(page, 0, int(m_report.pages.size()) - 1);
    // Scrolls so the gap above the page stays in sight.
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - PageGap);
    updatePageControls();
}

void PreviewWindow::updatePageControls()
{
    // Blocks the box's signals while its value is set from code.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(currentPage() + 1);
}

bool PreviewWindow::find(const QString &text)
{
    const int nPages = int(m_report.pages.size());
    // With no earlier hit the search starts at the top of the current page; otherwise just after
    // the last hit box on its page.
    int page = m_findPage < 0 ? currentPage() : m_findPage;
    int box = m_findPage < 0 ? -1 : m_findBoxIndex;
    // nPages + 1 passes wrap round to the start page once more from its first box, covering the
    // boxes before the last hit. With 3 pages and a last hit on page 1 box 4: page 1 from box 5,
    // page 2, page 0, then page 1 from box 0.
    for (int step = 0; step <= nPages; ++step) {
        const auto &boxes = m_report.pages[page].boxes;
        for (int b = box + 1; b < int(boxes.size()); ++b) {
            if (boxes[b].text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findBoxIndex = b;
                m_view->setHighlight(page, boxes[b].rect);
                goToPage(page);
                // The target is the page top plus the box's top in pixels; ensureVisible keeps 60
                // pixels of margin above and below it.
                const double k = m_view->dpi() / 25.4;
                m_scroll->ensureVisible(m_scroll->horizontalScrollBar()->value() + 10,
                                        m_view->pageTop(page) + int(boxes[b].rect.top() * k), 10, 60);
                return true;
            }
        }
        page = (page + 1) % nPages;
        box = -1;
    }
    // After a full miss the state is cleared, so the next search starts again from the current
    // page.
    m_findPage = -1;
    m_findBoxIndex = -1;
    m_view->setHighlight(-1, {});
    return false;
}

void PreviewWindow::exportTo(ExportFormat format)
{
    QString ext, name;
    // Name and extension come from the export format list; a format absent from it leaves both
    // empty.
    for (const FormatInfo &f : exportFormats())
        if (f.format == format) {
            ext = f.extension;
            name = f.name;
        }
    const QString suggested = (m_report.title.isEmpty() ? m_report.name : m_report.title) + QLatin1Char('.') + ext;
    QString path = messages().saveFileName(this, QStringLiteral("ЭКСПОРТ: %1").arg(name), suggested,
                                           QStringLiteral("%1 (*.%2)").arg(name, ext));
    if (path.isEmpty())
        return;
    // Adds the extension when the chosen name has none, so "list" becomes "list." plus the
    // format's extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    // The maximum starts at the page count and is reset from each progress call's total.
    QProgressDialog progress(QStringLiteral("ЭКСПОРТ…"), QStringLiteral("ОТМЕНА"), 0, int(m_report.pages.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the export runs longer than 400 ms.
    progress.setMinimumDuration(400);
    try {
        exportReport(m_report, format, path, [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            // Lets the dialog repaint and receive the cancel click during the export; the returned
            // flag tells exportReport whether to go on.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const std::exception &e) {
        messages().error(this, QString::fromStdString(e.what()));
    }
}

void PreviewWindow::print()
{
    // Made on first use and kept, so choices made in the print or page setup dialog carry over to
    // later prints.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Full page puts the painter's origin at the paper's corner, which paintPage's default
        // origin takes as the page corner.
        m_printer->setFullPage(true);
        if (!m_report.pages.empty()) {
            const Page &p = m_report.pages.front();
            m_printer->setPageSize(QPageSize(QPageSize::A4));
            // A4 in the orientation of the first page: wider than high gives landscape.
            m_printer->setPageOrientation(p.width > p.height ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        m_printer->setDocName(m_report.title.isEmpty() ? m_report.name : m_report.title);
    }
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("ПЕЧАТЬ"));
    dialog.setMinMax(1, int(m_report.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = int(m_report.pages.size()) - 1;
    // The dialog's page numbers start at 1; they are turned into indexes and clamped to the
    // report.
    if (m_printer->printRange() == QPrinter::PageRange) {
        from = std::max(0, m_printer->fromPage() - 1);
        to = std::min(to, m_printer->toPage() - 1);
    }
    QPainter p;
    if (!p.begin(m_printer.get())) {
        messages().error(this, QStringLiteral("НЕ УДАЛОСЬ НАЧАТЬ ПЕЧАТЬ НА ПРИНТЕРЕ %1.").arg(m_printer->printerName()));
        return;
    }
    for (int i = from; i <= to; ++i) {
        // A new sheet before every page except the first, so no blank sheet comes out at the
        // start.
        if (i > from)
            m_printer->newPage();
        // Painted at the printer's own resolution, so millimetres on the page map to device
        // pixels.
        paintPage(p, m_report.pages[i], m_printer->resolution());
    }
    p.end();
}

// Shares the printer with print; when it is made here, print skips its A4, orientation and
// document name settings because the printer already exists.
void PreviewWindow::pageSetup()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setFullPage(true);
    }
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

// PageUp and PageDown step one page, Ctrl+Home and Ctrl+End go to the first and last; every other
// key goes to QDialog, which handles Escape and the like.
void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        goToPage(currentPage() + 1);
        return;
    case Qt::Key_PageUp:
        goToPage(currentPage() - 1);
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            goToPage(int(m_report.pages.size()) - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

namespace {
// Set only by setPreviewHook; while it holds a function, showPreview opens no window.
PreviewHook g_hook;
}

void setPreviewHook(PreviewHook hook)
{
    g_hook = std::move(hook);
}

void PreviewWindow::setMailer(Mailer mailer)
{
    m_mailer = std::move(mailer);
    // Shows the mail action only while a mailer is set.
    m_mailAction->setVisible(bool(m_mailer));
}

// Blocks in exec until the window closes; the window lives on the stack for that time.
void showPreview(PreparedReport report, QWidget *parent, Mailer mailer)
{
    if (g_hook) {
        g_hook(report);
        return;
    }
    PreviewWindow w(std::move(report), parent);
    w.setMailer(std::move(mailer));
    w.setWindowState(Qt::WindowMaximized);
    w.exec();
}

} // namespace report
