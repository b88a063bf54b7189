/*
 * Sets glibc's mmap threshold to 1,048,576 bytes, which also stops its automatic adjustment, and
 * trims the heap on request.
 */
#include "base/memory.h"

#include <malloc.h>

namespace base {

void map_large_blocks_apart() { ::mallopt(M_MMAP_THRESHOLD, 1 << 20); }

void give_back_free_memory() { ::malloc_trim(0); }

}  // namespace base
