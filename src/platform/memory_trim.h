#pragma once

// Hands the heap's free pages back to the system after a large document or export, so the
// client's resident memory falls back to what it was before. A no-op where the C library
// keeps no such pages.

namespace Memory {

void giveBack();

} // namespace Memory
