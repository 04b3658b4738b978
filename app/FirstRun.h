#pragma once
// The firm folder the program works in, and the first start in a folder without a database.

#include "data/FirmList.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

// The folder named on the command line; else the current folder when it holds the
// database (as always); else the firm folder "Tallyvo" in the home folder.
QString firmFolder(const QStringList &arguments, const QString &current, const QString &home, bool onServer = false);

// The firm the program starts with: the one named on the command line (a folder or a
// database file anywhere); a server's named by serverDatabase (TALLYVO_DATABASE) with the
// current folder as its working folder; the current folder when it holds the database; else
// the firm opened last; else the folder "Tallyvo" in the home folder. When the last firm
// cannot be opened and others are known, "ФИРМЫ" asks (choose); false when the user leaves.
bool startingFirm(const QStringList &arguments, const QString &current, const QString &home, const QString &serverDatabase,
                  firms::Firm *firm, const std::function<bool(firms::Firm *)> &choose);

// Offers a new database in a folder that has none: an empty one or one with sample data.
class TfrmFirstRun : public QDialog {
    Q_OBJECT
public:
    enum Choice { Leave, Empty, Sample };
    explicit TfrmFirstRun(const QString &folder, QWidget *parent = nullptr);
    Choice choice() const { return m_choice; }

    QLabel *lblText = nullptr;
    QPushButton *btnEmpty = nullptr, *btnSample = nullptr, *btnExit = nullptr;

private:
    Choice m_choice = Leave;
};

// Makes the folder and its database as the user chooses, with the manual beside it.
// False when the user leaves or the database cannot be made (the reason has been shown).
bool prepareFirmFolder(const QString &folder);

// Puts a firm restored from a copy in place of the firm of the folder, where one waits (and
// says so); false, after saying why, when it could not: the program does not start then.
bool finishRestoredFirm(const QString &folder);
