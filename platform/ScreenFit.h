#pragma once
// A window opens inside the screen it opens on, less the desktop's panels and its own frame,
// however large it would like to be: on a laptop's 1366×768 or 1280×720 its buttons stay in sight.

#include <QRect>

class QWidget;

// The frame a window manager puts around a window that has not been shown yet.
constexpr int AssumedTitleBar = 32;
constexpr int AssumedBorder = 4;

// Where a window goes in the available part of a screen: one that fits keeps its size and
// place; one larger than that less its frame gets the room (never less than its own minimum)
// and the position of its frame such that it is wholly inside.
QRect placeOnScreen(const QWidget *window, const QRect &available);

// Every top-level window is placed so when it first shows (installed once at start-up).
void installScreenFit();
