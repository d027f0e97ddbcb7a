#pragma once

// The wheel never changes a value: a combo box, spin box or date field takes no
// wheel turn, focused or not (an open popup list takes it, being a window of its
// own); the turn scrolls the page under the pointer instead. A field turned by
// the wheel while the pointer crosses it would change a payment mode or a date
// unseen. One rule for the whole application, installed by the kit's fields
// themselves (idempotent).
namespace Kit::WheelGuard {

void install();

} // namespace Kit::WheelGuard
