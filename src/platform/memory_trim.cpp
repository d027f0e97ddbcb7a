#include "platform/memory_trim.h"

#include <cstdlib> // defines __GLIBC__ on glibc, which the test below needs
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryTrim {

void giveBack()
{
#if defined(__GLIBC__)
    // Every arena, the worker threads' too, and the free pages inside them.
    malloc_trim(0);
#endif
}

void keepLargeBuffersApart()
{
#if defined(__GLIBC__)
    static const bool set = mallopt(M_MMAP_THRESHOLD, int(kApartBytes)) == 1;
    (void)set;
#endif
}

} // namespace MemoryTrim
