/*
 * Hands free heap memory back to the system under glibc; elsewhere it does nothing.
 */
#include "platform/heaptrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace plat
