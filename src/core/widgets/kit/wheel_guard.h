#pragma once

// Combo boxes, spin boxes and date fields take the mouse wheel only while they
// have the keyboard focus: otherwise the wheel scrolls the page under the
// pointer, so scrolling past a field never changes its value unnoticed.
// Installed once for the whole application (idempotent).
namespace Kit::WheelGuard {

void install();

} // namespace Kit::WheelGuard
