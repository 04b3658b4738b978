#pragma once
// The preview of a prepared report: pages at 100 % at first, zoom, page navigation, search,
// printing through the print dialog, page setup and export to every format.

#include "report/Export.h"
#include "report/Pages.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class PagesView;

// Sends a shown document by e-mail ("ОТПРАВИТЬ ПО ПОЧТЕ…"); given by the print step of a
// document that has a recipient.
using Mailer = std::function<void(QWidget *window, const PreparedReport &report)>;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(PreparedReport report, QWidget *parent = nullptr);
    // Shows "ОТПРАВИТЬ ПО ПОЧТЕ…", which hands the report to the mailer.
    void setMailer(Mailer mailer);
    ~PreviewWindow() override;

    const PreparedReport &report() const { return m_report; }
    double zoom() const;
    void setZoom(double zoom);         // 1.0 is 100 %
    void zoomToPageWidth();
    int currentPage() const;           // from 0
    void goToPage(int page);
    // Finds the text (any case) from the page after the last hit; false when not found.
    bool find(const QString &text);
    // Asks for a file and exports; progress shown, cancel possible.
    void exportTo(ExportFormat format);
    void print();
    void pageSetup();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void updatePageControls();

    PreparedReport m_report;
    PagesView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QLineEdit *m_findBox = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QAction *m_mailAction = nullptr;
    Mailer m_mailer;
    int m_findPage = -1;
    int m_findBoxIndex = -1;
};

// Shows the report modally and returns when the preview is closed.
void showPreview(PreparedReport report, QWidget *parent, Mailer mailer = {});

// Tests take the prepared report instead of a window on the screen.
using PreviewHook = std::function<void(const PreparedReport &)>;
void setPreviewHook(PreviewHook hook);

} // namespace report
