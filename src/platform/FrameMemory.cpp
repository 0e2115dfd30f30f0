// The memory of frames' pixels.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/Platform.h"

namespace platform {

// Huge pages are 2 MB on this platform. A frame of at least that much is placed on their
// boundaries, so that the kernel can back it with them; its length is rounded up to a whole
// huge page when that wastes little (a 1920 x 1080 frame takes 94 KB more and is all huge
// pages), and otherwise its last part stays in ordinary pages (1024 x 768: one huge page and a
// megabyte of ordinary ones, rather than a megabyte more).
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPage = 4096;

size_t MappedLength(size_t bytes) {
  const size_t up = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (up - bytes <= bytes / 8) return up;
  return (bytes + kPage - 1) / kPage * kPage;
}

void* AllocateFrameBytes(size_t bytes) {
  if (bytes < kHugePage) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const size_t length = MappedLength(bytes);
  void* p =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Keep only the aligned part of what was mapped: one huge page more than needed was asked
  // for, so that whatever lies before the first boundary and after the end can go back.
  char* base = static_cast<char*>(p);
  const size_t lead = (kHugePage - reinterpret_cast<uintptr_t>(base) % kHugePage) % kHugePage;
  char* aligned = base + lead;
  if (lead > 0) munmap(base, lead);
  munmap(aligned + length, kHugePage - lead);
  // Only advice: where the kernel has no huge pages to give, ordinary ones serve.
  madvise(aligned, length / kHugePage * kHugePage, MADV_HUGEPAGE);
  return aligned;
}

void FreeFrameBytes(void* p, size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kHugePage) {
    std::free(p);
    return;
  }
  munmap(p, MappedLength(bytes));
}

}  // namespace platform
