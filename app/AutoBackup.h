#pragma once
// The backup the program makes by itself at exit after a run that stored something.

class DataModule;

// Writes and checks a backup into backup/ beside the database, with a progress window
// when it takes more than a moment. A failure is told in a message box; it never stops
// the exit and never touches the database.
void backUpOnExit(DataModule &dm);
