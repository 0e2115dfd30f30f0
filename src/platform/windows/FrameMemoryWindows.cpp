// A frame's memory on Windows: large frames straight from the system's virtual memory, whole
// pages that are zero and need no heap's bookkeeping, small ones from the heap.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "platform/Platform.h"

namespace platform {

namespace {
constexpr size_t kLargeFrame = size_t{2} << 20;
}  // namespace

void* AllocateFrameBytes(size_t bytes) {
  void* p = bytes < kLargeFrame
                ? std::malloc(bytes == 0 ? 1 : bytes)
                : VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeFrameBytes(void* p, size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kLargeFrame) {
    std::free(p);
  } else {
    VirtualFree(p, 0, MEM_RELEASE);
  }
}

}  // namespace platform
