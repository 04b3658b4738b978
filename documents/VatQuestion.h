#pragma once
// The one question a firm still on the old VAT rate is asked when it makes or dates a
// document after the rate changed.

#include <QDate>

class DataModule;
class QWidget;

// Asks, once for each change of the rate, whether the firm's rate is to follow the law:
// Да writes the new rate into the requisites, Нет keeps the firm's rate; either way the
// answer is stored at once and the question is not asked again.
void askAboutVatChange(QWidget *window, DataModule &dm, const QDate &documentDate);
