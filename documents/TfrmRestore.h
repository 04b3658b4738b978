#pragma once
// "ВОССТАНОВИТЬ ИЗ КОПИИ": the firm brought back from one of its copies, or from any backup
// file: into a new firm folder, which then opens, or in place of the firm itself after a
// fresh copy of its present state. Never half a firm: a damaged copy changes nothing.

#include "data/Backup.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

class TfrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRestore(QWidget *parent = nullptr);

    QTableWidget *grid = nullptr;
    QPushButton *btnFile = nullptr, *btnNewFolder = nullptr, *btnReplace = nullptr, *btnClose = nullptr;

    void btnFileClick();
    void btnNewFolderClick();
    void btnReplaceClick();

private:
    void showCopies();
    // the copy of the selected row; empty, after saying so, when none is chosen
    const backup::Copy *chosen();
    // runs a long step under a progress window that says what is being done
    void withProgress(const QString &what, const std::function<void(const backup::Progress &)> &work);

    std::vector<backup::Copy> m_copies;
    bool m_onServer = false; // the firm's database is a server's: it is not replaced from here
};
