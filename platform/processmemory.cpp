#include "platform/processmemory.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    // An arena count chosen by the user (MALLOC_ARENA_MAX) is kept.
    if (!qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 2);
#endif
}
