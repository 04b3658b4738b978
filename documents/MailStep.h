#pragma once
// "ОТПРАВИТЬ ПО ПОЧТЕ…": a deal's documents written as PDF into the firm's folder ПОЧТА, each
// named after the document («Счет на оплату № 12 от 05.03.2026.pdf»), and a new letter in
// the desktop's mail program to the counterparty's addresses, with them attached.

#include "documents/PrintStep.h"

#include <QString>

#include <functional>
#include <vector>

class DataModule;
class QDialog;
class QWidget;

// The title a document of the current deal is sent under: «Счет на оплату № 12 от 05.03.2026».
QString documentTitle(const DataModule &dm, DocKind kind);

struct MailedDocument {
    QString title;
    const report::PreparedReport *report;
};

// Writes the documents and opens the letter to the current deal's counterparty, or to the one
// named. Without a mail program or without an address in the counterparty's card, says so
// and offers to open the folder with the files.
void mailDocuments(QWidget *window, DataModule &dm, const std::vector<MailedDocument> &documents,
                   const QString &counterparty = {});

// The register's "ПО ПОЧТЕ…": the documents of the current deal the user ticks, in one letter.
// answer runs the choice (tests); the dialog is modal by default.
void mailChosenDocuments(QWidget *window, DataModule &dm, const PrintToggles &toggles,
                         const std::function<bool(QDialog &)> &answer = {});
