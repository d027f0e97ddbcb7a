#include "platform/memory_trim.h"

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

} // namespace MemoryTrim
