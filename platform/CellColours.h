#pragma once
// A cell or a box painted in a colour of its own sets its text colour with it: under a dark
// desktop theme the text takes the theme's light colour, which cannot be read on a light mark.

#include <QColor>
#include <QString>

// Black on a light background, white on a dark one.
inline QColor textOn(const QColor &background)
{
    return background.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

// The style sheet of an edit box marked by its background.
inline QString markedEditStyle(const QColor &background)
{
    return QStringLiteral("QLineEdit { background: %1; color: %2; }").arg(background.name(), textOn(background).name());
}
