#include "ui/AnsiString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

static_assert(std::is_standard_layout_v<AnsiString>, "AnsiString keeps the record's layout");

namespace {

// Lies immediately before the text. The count is atomic so that a string handed to another
// thread (a host callback may copy the record) is still released exactly once.
struct Header {
  std::atomic<int> refCount;
  int length;
};

// Keeps the text aligned the way the header needs, whatever the header's size.
constexpr size_t kHeaderSize = (sizeof(Header) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t);

Header* HeaderOf(char* text) { return reinterpret_cast<Header*>(text - kHeaderSize); }

char* Allocate(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > static_cast<size_t>(INT32_MAX) - kHeaderSize - 1) throw std::bad_alloc();
  auto* block = static_cast<char*>(std::malloc(kHeaderSize + text.size() + 1));
  if (block == nullptr) throw std::bad_alloc();
  auto* header = new (block) Header{};
  header->refCount.store(1, std::memory_order_relaxed);
  header->length = static_cast<int>(text.size());
  char* body = block + kHeaderSize;
  std::memcpy(body, text.data(), text.size());
  body[text.size()] = '\0';
  return body;
}

}  // namespace

AnsiString::AnsiString(const char* text)
    : text_(Allocate(text != nullptr ? std::string_view(text) : std::string_view())) {}

AnsiString::AnsiString(const std::string& text) : text_(Allocate(text)) {}

AnsiString::AnsiString(std::string_view text) : text_(Allocate(text)) {}

AnsiString::AnsiString(const AnsiString& other) noexcept : text_(other.text_) {
  if (text_ != nullptr) HeaderOf(text_)->refCount.fetch_add(1, std::memory_order_relaxed);
}

AnsiString::AnsiString(AnsiString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

AnsiString& AnsiString::operator=(const AnsiString& other) noexcept {
  // Sharing the same buffer already (which includes assigning to itself) changes nothing.
  if (this == &other || text_ == other.text_) return *this;
  // Taking the new reference first keeps self-sharing strings alive.
  if (other.text_ != nullptr)
    HeaderOf(other.text_)->refCount.fetch_add(1, std::memory_order_relaxed);
  Release();
  text_ = other.text_;
  return *this;
}

AnsiString& AnsiString::operator=(AnsiString&& other) noexcept {
  if (this == &other) return *this;
  Release();
  text_ = other.text_;
  other.text_ = nullptr;
  return *this;
}

AnsiString::~AnsiString() { Release(); }

void AnsiString::Release() noexcept {
  if (text_ == nullptr) return;
  Header* header = HeaderOf(text_);
  if (header->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    header->~Header();
    std::free(text_ - kHeaderSize);
  }
  text_ = nullptr;
}

int AnsiString::Length() const noexcept { return text_ != nullptr ? HeaderOf(text_)->length : 0; }

int AnsiString::RefCount() const noexcept {
  return text_ != nullptr ? HeaderOf(text_)->refCount.load(std::memory_order_relaxed) : 0;
}

bool operator==(const AnsiString& a, const AnsiString& b) noexcept {
  if (a.text_ == b.text_) return true;
  if (a.Length() != b.Length()) return false;
  return std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}
