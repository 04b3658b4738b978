#pragma once
// The main window: the register of deals with its filter, the lines of the current deal,
// the column chooser, and the buttons that open every other window and print.

#include "data/DataModule.h"
#include "data/FirmList.h"
#include "documents/PrintStep.h"
#include "documents/RegisterFilter.h"
#include "documents/TfrmSpisok.h"

#include <QDate>
#include <QMainWindow>

#include <functional>

class DbGrid;
class DateBox;
class QStackedWidget;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class RadioGroup;
class TfrmAbout;
class TfrmFirms;
class ColumnChooser;

class TfrmMain : public QMainWindow, public RegisterView {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    void setAboutWindow(TfrmAbout *about) { m_about = about; }

    // RegisterView
    void setRecordActionsEnabled(bool enabled) override;
    void setRegisterCaption(const QString &caption) override;

    // Handlers, as the buttons and groups run them.
    void btnClearClick();
    void btnZaprosClick();
    void rgrPeriodClick();
    void rgrTipDocsClick();
    void dbgrSchetsTitleClick(const QString &field);
    void dbgrSchetsDblClick();
    void btnAddClick();
    void btnEditClick();
    void btnUseClick();
    // Opens the editor with SchetMode set; true for OK.
    bool openEditorIn(int mode);
    // "ФИРМЫ": another firm chosen ends this one and opens it in the same run.
    void btnFirmsClick();
    // The firm open now, as the list of firms knows it.
    firms::Firm currentFirm() const;
    // The deal window's "ЭСФ (XML)…", once the register has stored and committed the deal.
    void exportEsfIfAsked();
    void btnDelClick();
    void btnVArchivClick();
    void btnVernutClick();
    void paymentMarkClick(int tipopl);
    void chooserItemChanged(int index);
    void applyChooser();
    void btnSch1Click(DocKind kind);
    void btnZapOrgClick();
    // Payments: a bank statement in, who still owes, the payment order out.
    void btnVypiskaClick();
    void btnDolgClick();
    void btnPlatBankClick();
    // Shows the deal in the register (the filter is cleared when it hides it) and opens
    // it in the deal window.
    void openDealOf(int kod);

    // The register statement parts of the query: type, organisation, dates.
    QString typeCondition() const;
    QString orgCondition(bool trailingBlank) const;
    QString dateCondition() const;

    static const QStringList ChooserItems;     // the 22 items of the column chooser

    // Controls, named as the window names them.
    QPushButton *btnFirms, *btnRekviz, *BitBtn1, *btnTovUsl, *btnOrg, *BitBtn3, *btnAktSverki, *BitBtn2, *btnVypiska, *btnDolg, *btnSvodka;
    RadioGroup *rgrPeriod, *rgrTipDocs;
    QStackedWidget *editSlot = nullptr;   // ИЗМЕНИТЬ, or ВЕРНУТЬ in the archive view
    DateBox *date1, *date2;
    QPushButton *btnZapros, *btnClear, *btnZapOrg, *BitBtn4;
    QLineEdit *edOrg;
    QGroupBox *grpOplata;
    QPushButton *btnWhite, *btnRed, *btnYellow, *btnGreen;
    QPushButton *btnAdd, *btnEdit, *btnUse, *btnDel, *btnVArchiv, *btnVernut, *btnClose;
    QPushButton *btnSch1, *btnSchFac, *btnActVyp, *btnRasxNakl, *btnPrixKas, *btnDov, *btnPlat, *btnPlatBank, *btnDogovor, *btnPredl,
        *btnEsf, *btnMail;
    QToolButton *btnBezPechat, *btnSPechat, *btnActAlb, *btnActKn, *btnRasxAlb, *btnRasxKn;
    DbGrid *dbgrSchets, *dbgrLines;
    ColumnChooser *CheckListBox1;
    QMenu *popupMenu;

    PrintToggles printToggles() const;
    // The filter and columns of the register, for the document picker.
    RegisterState registerState() const;

    // Opens the document editor with SchetMode set; returns whether it closed with OK.
    // Replaced in tests of the register before the editor exists.
    std::function<bool(int schetMode)> openEditor;
    // runs the firms' window (tests answer it; modal by default)
    std::function<void(TfrmFirms &)> openFirms;
    bool m_esfAsked = false; // the deal window was closed by "ЭСФ (XML)…"
    // The balance window, opened maximised, and the reconciliation act (tests replace them).
    std::function<void()> openBalance;
    std::function<void()> openReconciliation;
    // The statement review and the debtors list (tests drive them before they show).
    std::function<void(class TfrmVypiska &)> showStatement;
    std::function<void(class TfrmDolg &)> showDebtors;
    std::function<void(class TfrmSvodka &)> showOverview;

    // the colour of a payment mark (TIPOPL 0..3); invalid for none
    static QColor markColour(int tipopl);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void saveColumnSettings();
    void writeColumnSettings();
    void moveRecord(int kodarchiv, const QString &question);
    void BitBtn2Click();
    void btnAktSverkiClick();
    QColor paymentColour(int row) const;
    int defaultWidth(int index) const;

    TfrmAbout *m_about = nullptr;
    bool m_savedSettings = false;
    RegisterFilter m_filter;
    QList<QPushButton *> m_recordButtons;
};
