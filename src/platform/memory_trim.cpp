#include "platform/memory_trim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Memory {

void giveBack()
{
#ifdef __GLIBC__
    // glibc keeps freed small blocks in its arenas; the pages between them go back only when asked.
    malloc_trim(0);
#endif
}

} // namespace Memory
