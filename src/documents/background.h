#pragma once

// Documents are made off the window's thread, so the window keeps repainting and
// answering while a long journal or export is drawn. The caller copies what the
// document needs into the function (implicitly shared Qt values are safe to copy);
// the function must touch no widget and no object of the window's thread.

#include <QByteArray>
#include <QCoroTask>
#include <functional>

namespace Documents {

// Runs `build` in a worker thread and resumes the caller in its own thread with the
// bytes. An exception thrown by `build` comes back as std::runtime_error with its text.
// The embedded faces are loaded into the font database first, in the calling thread.
QCoro::Task<QByteArray> inBackground(std::function<QByteArray()> build);

// Test seam: while held, workers wait before building, so a test sees the page's busy
// state and can close the page meanwhile. `waiting()` counts the workers held now;
// `finished()` the results handed back so far (the caller has run its next step by the
// time the event loop turns again).
void holdWorkers(bool hold);
int waiting();
int finished();

} // namespace Documents
