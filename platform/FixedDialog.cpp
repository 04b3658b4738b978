#include "platform/FixedDialog.h"

#include <QDialog>
#include <QLayout>

void makeFixedSize(QDialog *dialog)
{
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    Qt::WindowFlags f = dialog->windowFlags();
    // a dialog that has chosen its title bar buttons (none, for one that ends only through
    // its own buttons) keeps that choice; any other gets the close box alone
    const bool chosen = f.testFlag(Qt::CustomizeWindowHint);
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!chosen)
        f |= Qt::WindowCloseButtonHint;
    f &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    dialog->setWindowFlags(f);
}
