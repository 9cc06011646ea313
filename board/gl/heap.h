#pragma once

namespace chess {

// Keeps memory that the process frees for its own reuse instead of handing it back to the
// kernel at once. Mesa's software rasteriser frees and allocates its per-frame bins and each
// render target's storage again and again; returned to the kernel, every frame and every pick
// faults that memory in anew, which costs several times the drawing itself. Call it once at
// start, before any GL work.
void retainFreedHeapMemory();

}  // namespace chess
