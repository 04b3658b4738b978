#pragma once
// A desktop logout, a closed terminal or a kill ends the program as "ВЫХОД" does: an open
// editor or list closes as its close box would, then the main window closes, which saves
// the settings and commits. The database library installs signal handlers of its own when
// it attaches, so this is installed after the database is open.

class QWidget;

void exitOnSignals(QWidget *mainWindow);
// Takes the signals back from the database library after an attach, where exitOnSignals
// was called before (a message of the start-up must end on a signal too).
void keepSignalHandlers();
// Whether the program is ending because of such a signal.
bool endedBySignal();
