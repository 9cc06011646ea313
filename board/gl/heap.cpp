#include "board/gl/heap.h"

#include <malloc.h>

namespace chess {

void retainFreedHeapMemory() {
    // Blocks up to 32 MB come from the heap rather than from mappings of their own (a render
    // target of 1280 x 960 with 4 samples holds 20 MB), and up to 256 MB of free heap stays.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace chess
