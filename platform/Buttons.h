#pragma once
// Buttons of the windows' forms. They never take Enter for themselves: Enter belongs to the
// field being typed in or to the window's own default button.

#include <QString>

class QPushButton;
class QWidget;

// A named button with its hint; name may be null for buttons nobody looks up.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {});
