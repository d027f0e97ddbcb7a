#pragma once

class QApplication;
class QWidget;

// Names, settings files, fonts and theme, before the first window.
void startUp(QApplication &app);
// Qt's own French texts (the save dialog, standard buttons), kept for the application's life.
// False when the catalogue is not found.
bool installQtFrench(QApplication &app);
// With MIRVOLA_FIRST_FRAME set in the environment (the start benchmark and its
// test), writes "first frame" on stdout once `window` has painted its first frame,
// then "cpu <ns>", the processor time of all its threads by then.
void reportFirstFrame(QWidget *window);
