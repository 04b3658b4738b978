#pragma once
// A dialog of one size: its layout decides the size, and the window manager shows only the
// close box (no minimise or maximise buttons for a window that cannot change its size).

class QDialog;

void makeFixedSize(QDialog *dialog);
