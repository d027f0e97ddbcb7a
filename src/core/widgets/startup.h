#pragma once

class QApplication;

// Names, settings files, fonts and theme, before the first window.
void startUp(QApplication &app);
