#pragma once

// Gives the memory the allocator keeps free back to the system. glibc keeps the
// pages of freed buffers for the process, so after a large document (a 50,000-row
// export holds its feed and its sheet at once) the client would stay as large as
// at its peak. Call it once the document's buffers are gone; elsewhere a no-op.
namespace MemoryTrim {
void giveBack();
// From the first call on, buffers of 256 KiB and more get pages of their own, which
// go back to the system as each is freed. glibc otherwise raises that bound to the
// largest buffer freed so far, and the next large buffers land in the heap among
// small long-lived ones that keep their pages resident even once trimmed.
void keepLargeBuffersApart();
// The size from which a buffer gets pages of its own once the above is called.
inline constexpr long long kApartBytes = 256 * 1024;
} // namespace MemoryTrim
