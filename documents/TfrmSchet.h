#pragma once
// "РАБОТА С ЗАПИСЬЮ": the document editor of one register record with its nine document
// tabs and the lines of the deal.

#include "data/DataModule.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class DbEdit;
class DbGrid;
class DbRadioGroup;
class DbRichEdit;
class DateBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class QWidget;

class TfrmSchet : public QDialog {
    Q_OBJECT
public:
    // The editor works on the current record of DSetDocs in the mode SchetMode says.
    explicit TfrmSchet(QWidget *parent = nullptr);
    ~TfrmSchet() override;

    // Handlers, as the controls run them.
    void pgCtrlChange();
    void pgctrlSchetChange();
    void tbShetShow();
    void btnOkClick();
    void btnCancelClick();
    // Whether the window was closed by "ЭСФ (XML)…" (the deal stored as by ОК).
    bool esfAsked() const { return m_esfAfter; }
    void btnAddClick();
    void btnEditClick();
    void btnDelClick();
    void DBGrid1DblClick();
    void btnNumSchClick(int kind);

    // The tabs, the invoice variant strip and the date pickers by their names.
    QTabWidget *pgCtrl = nullptr;
    QTabBar *pgctrlSchet = nullptr;
    DbGrid *DBGrid1 = nullptr;
    QGroupBox *dbgrTovar = nullptr, *grbImg = nullptr;
    QLabel *imgLine = nullptr;
    // What the deal's payments from bank statements add up to; ПЛАТЕЖИ… lists them.
    QLabel *lblOplata = nullptr;
    QLabel *lblVat = nullptr; // the status: the date that decides the rate, a reminder
    QPushButton *btnPlatezhi = nullptr;
    void btnPlatezhiClick();
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnEdit = nullptr, *BitBtn1 = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnZapoln = nullptr;
    QWidget *predsumBox = nullptr;
    QHash<QString, DateBox *> pickers;   // dateSchet, DateSchPred … by name
    QHash<QString, DbEdit *> edits;        // bound boxes by object name
    QHash<QString, QPushButton *> buttons; // number and chooser buttons by name
    DbRadioGroup *rgrTipPrnt = nullptr, *rgrTipDog = nullptr;
    DbRichEdit *richTexzd = nullptr, *richItog = nullptr;

    // Windows of other issues are reached through these, so that the editor can be driven
    // in tests: the goods window (NomenklMode 1 add, 2 replace, 3 contract subject), the
    // counterparty list (OrgMode), payment codes and bases. Each returns whether a choice was made.
    std::function<bool(int nomenklMode)> openGoods;
    std::function<bool(int orgMode)> openCounterparties;
    std::function<bool()> openKnp;
    std::function<bool()> openBases;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showPaid();
    void buildUi();
    QWidget *buildTab(int tab);
    void setLinesView(const QString &sql);
    void loadPickers();
    void closeStep();
    // ОТМЕНА's work: the deal as it was when the window opened
    void takeBack();
    // A new invoice date on the other side of a change of the standard rate: the lines at the
    // firm's rate of the old date take the rate of the new one, and the user is told.
    void followRateOfDate(const QDate &from, const QDate &to, double firmRateBefore);
    // The date that decides the rate of the firm-rate lines: the invoice's, unless a turnover
    // the deal has (invoice-facture, act, waybill) falls on the other side of a change of rate;
    // decidedBy gets the document's word ("СЧЕТА-ФАКТУРЫ").
    QDate rateDate(QString *decidedBy = nullptr) const;
    void showVatNote();
    void showLinePicture();
    void postLine();
    void postRecord();
    DateBox *picker(const char *name);
    QDate pickerDate(const char *name) const;
    // A date the record holds in its picker, or in its column while the picker is empty.
    QDate shownDate(const char *pickerName, const char *field) const;
    void setPicker(const char *name, const QVariant &value, const QDate &fallback = QDate());

    bool m_shown = false;
    bool m_closed = false;
    bool m_removed = false;     // Cancel took the new record away
    bool m_cancelled = false;   // ОТМЕНА: the deal keeps the totals it had
    bool m_esfAfter = false;    // "ЭСФ (XML)…": stored as ОК, then written out
    // lines, stock moves and whatever inner windows store, kept by ОК and dropped by ОТМЕНА
    std::unique_ptr<DataModule::WindowWork> m_work;
    int m_lastTab = 0;
    int m_variantBeforeProposal = 0;
};

// Shows the editor modally for the register (SchetMode already set); true for OK. esfAsked
// tells whether it was closed by "ЭСФ (XML)…": the register writes the file once it has
// stored and committed the deal.
bool runDocumentEditor(QWidget *parent, bool *esfAsked = nullptr);
