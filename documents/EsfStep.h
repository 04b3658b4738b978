#pragma once
// "ЭСФ (XML)…" of the register and of the deal window: the current deal's invoice-facture as
// a file for the electronic invoices' system, asked before a second time, then marked.

class DataModule;
class QWidget;

void exportEsfOfCurrentDeal(QWidget *window, DataModule &dm);
