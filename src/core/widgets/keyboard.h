#pragma once

class QWidget;

// Keyboard use across the application, installed once (idempotent):
// - the control that has the keyboard focus (buttons, pills, menu entries,
//   fields, check boxes, drop-downs) shows a green ring, unless the focus came
//   from the mouse;
// - Enter (either key) on a focused button presses it, as Space does.
namespace Keyboard {

void install();
// The ring's widget while it is shown around `target`; null otherwise.
QWidget *ringAround(const QWidget *target);

} // namespace Keyboard
