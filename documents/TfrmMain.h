#pragma once
// The main window: the register of deals.

#include "data/DataModule.h"

#include <QMainWindow>

class TfrmAbout;

class TfrmMain : public QMainWindow, public RegisterView {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    void setAboutWindow(TfrmAbout *about) { m_about = about; }

    void setRecordActionsEnabled(bool enabled) override;
    void setRegisterCaption(const QString &caption) override;

private:
    TfrmAbout *m_about = nullptr;
};
