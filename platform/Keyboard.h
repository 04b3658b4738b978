#pragma once
// Keyboard rules that hold in every window: Tab goes through the controls top to bottom,
// left to right within a group; a focused button is pressed with Enter as with Space.

class QWidget;

// Installs the rules for the whole program (once, at start-up).
void installKeyboardRules();

// Orders the Tab chain of a window by where its controls stand on the screen.
void orderTabs(QWidget *window);
