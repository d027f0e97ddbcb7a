#pragma once

class QApplication;

// Names, settings files, fonts and theme, before the first window.
void startUp(QApplication &app);
// Qt's own French texts (the save dialog, standard buttons), kept for the application's life.
// False when the catalogue is not found.
bool installQtFrench(QApplication &app);
