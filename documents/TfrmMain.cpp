#include "documents/TfrmMain.h"

#include "app/TfrmAbout.h"

#include <QApplication>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(ProgramTitle);
    setMinimumSize(900, 720);
    dm().setRegisterView(this);
    dm().DSetDocs->setSql(QStringLiteral("Select * from DOCS where KODARCHIV=0 order by DATASCH"));
    dm().commitAndRefresh();
}

TfrmMain::~TfrmMain()
{
    if (DataModule::instance()) {
        dm().setRegisterView(nullptr);
        dm().commit();
    }
}

void TfrmMain::setRecordActionsEnabled(bool) {}

void TfrmMain::setRegisterCaption(const QString &caption)
{
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
}
