#pragma once
// "О ПРОГРАММЕ": what the program is and who makes it; also the start-up splash.

#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QLabel;

// The program's one picture: the desktop entry's icon, drawn at a size; and as the icon of
// every window.
QPixmap logo(int size);
QIcon programIcon();

class QPushButton;
class TfrmRestore;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // The splash: no OK button, no caption, the busy cursor of a starting program.
    void showAsSplash();
    // On the splash: what the start-up is doing (an older file brought up to date).
    void showStep(const QString &step);

    QPushButton *btnOk = nullptr;
    QPushButton *btnManual = nullptr;
    // the second folder of the automatic copies: chosen here, shown under the last copy
    QPushButton *btnSecondFolder = nullptr;
    QLabel *lblBackup = nullptr;
    QLabel *lblStep = nullptr;
    QPushButton *btnRestore = nullptr;
    // how the restore window is shown (tests answer it)
    std::function<void(TfrmRestore &)> runRestore;

    void btnSecondFolderClick();
    void btnRestoreClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void btnManualClick();
    void showBackups();
};
