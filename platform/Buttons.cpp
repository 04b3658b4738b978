/*
 * Builds a form button with an optional object name and tooltip; auto-default is switched off so
 * Enter never presses it.
 */
#include "platform/Buttons.h"

#include <QPushButton>

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    if (name)
        b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}
