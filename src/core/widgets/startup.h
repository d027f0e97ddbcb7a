#pragma once

#include <thread>

class QApplication;
class QWidget;

// The system's font set-up (fontconfig's files), read on a thread of its own from
// its creation: the longest step before the first frame, and it needs nothing of Qt.
// Made before the QApplication, so that Qt's own start goes side by side with it.
class FontSetUp
{
public:
    FontSetUp();
    ~FontSetUp();
    FontSetUp(const FontSetUp &) = delete;
    FontSetUp &operator=(const FontSetUp &) = delete;
    // Returns once the set-up is read; a font must not be used before.
    void wait();

private:
    std::thread m_thread;
};

// Names, settings files, fonts and theme, before the first window. With `fonts`,
// its set-up is awaited before the first font is touched.
void startUp(QApplication &app, FontSetUp *fonts = nullptr);
// Qt's own French texts (the save dialog, standard buttons), kept for the application's life.
// False when the catalogue is not found.
bool installQtFrench(QApplication &app);
// With MIRVOLA_FIRST_FRAME set in the environment (the start benchmark and its
// test), writes "first frame" on stdout once `window` has painted its first frame,
// then "cpu <ns>", the processor time of all its threads by then.
void reportFirstFrame(QWidget *window);
