#pragma once
// The editor's tools on the lines of a deal: the write-off of a line's goods from the
// stock, the fill of an advance or final invoice from the main invoice, the basis from
// the contract, the contract sum from the lines and the pictures of lines. Each works on
// the editor's record (DSetDocs) and its lines view (DSetDetail).

#include <QDate>

class DataModule;
class QWidget;

namespace linetools {

// "РАСХОД": the current line's quantity leaves the stock with an issue row dated
// invoiceFactureDate on the card of the item of the same name.
void writeOff(QWidget *parent, DataModule &dm, const QDate &invoiceFactureDate);

// "ЗАПОЛНИТЬ" on the advance (variant 1) or final (variant 2) invoice: the main invoice
// lines appended with the prepayment's share of their prices.
void fillFromMain(QWidget *parent, DataModule &dm, int variant);

// The basis "Договор №N от DD.MM.YYYY" when the contract has a number.
void basisFromContract(DataModule &dm, const QDate &contractDate);

// The contract sum: the lines of the view added up.
void contractSum(DataModule &dm);

// Pictures of lines: choose a file into the picture folder, clear, open, show in the folder.
void choosePicture(QWidget *parent, DataModule &dm);
void clearPicture(DataModule &dm);
void openPicture(QWidget *parent, DataModule &dm);
void showPictureInFolder(QWidget *parent, DataModule &dm);

} // namespace linetools
