#pragma once
// The common frame of the reference lists (counterparties, payment codes, bases, goods):
// a grid with buttons at its side, and at the bottom the quick search, "СБРОСИТЬ",
// "ОТМЕНА" and the button that reads "ЗАКРЫТЬ" when browsing and "ВЫБРАТЬ" when choosing.

#include "data/Import.h"
#include "platform/DbGrid.h"

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Files with more rows than this show their progress while imported.
constexpr int ProgressFrom = 300;

class ListWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit *edSearch = nullptr;
    QPushButton *btnSearch = nullptr, *btnReset = nullptr, *btnCancel = nullptr, *btnChoose = nullptr;
    QLabel *lblInfo = nullptr;   // a line above the grid for what the window wants to say
    bool chosen() const { return m_chosen; }

protected:
    ListWindow(const char *name, const QString &caption, QWidget *parent);

    // Builds the grid area: the grid (in its group when groupTitle is given) and the side buttons.
    void setGrid(DbGrid *grid, const QString &groupTitle, const QList<QPushButton *> &sideButtons, QWidget *sideTop = nullptr);
    QPushButton *makeButton(const char *name, const QString &caption, const QString &hint = {});
    QVBoxLayout *rootLayout() const { return m_root; }

    // Called when the window shows (the mode is known by then).
    void setChooseMode(bool choosing);
    bool choosing() const { return m_choosing; }

    // What the window does; the frame wires the buttons and keys to them.
    virtual void runSearch() = 0;
    virtual void resetSearch();
    virtual void choose(bool doubleClick) = 0;
    virtual void postPending() = 0;

    void finishChoice() { m_chosen = true; accept(); }
    // "ИМПОРТ" and "ПЕРЕНОС": the rows of another database file appended to the list.
    void importRows(Dataset *list, importing::Table table, importing::Layout layout);
    virtual void reloadAfterImport() {}
    void reject() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QVBoxLayout *m_root;
    bool m_choosing = false;
    bool m_chosen = false;
};
