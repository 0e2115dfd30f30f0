#pragma once
// The reference-counted 8-bit string that two fields of the training results record carry.
// Its layout is part of that record: exactly one pointer to NUL-terminated text, null when the
// string is empty. The reference count and the length live in a small header in front of the
// text, in the same allocation, so copying a string copies one pointer.

#include <string>
#include <string_view>

class AnsiString {
 public:
  AnsiString() noexcept = default;
  AnsiString(const char* text);         // NOLINT(google-explicit-constructor): used like a literal
  AnsiString(const std::string& text);  // NOLINT(google-explicit-constructor)
  explicit AnsiString(std::string_view text);
  AnsiString(const AnsiString& other) noexcept;
  AnsiString(AnsiString&& other) noexcept;
  AnsiString& operator=(const AnsiString& other) noexcept;
  AnsiString& operator=(AnsiString&& other) noexcept;
  ~AnsiString();

  // Never null: "" for an empty string.
  const char* c_str() const noexcept { return text_ != nullptr ? text_ : ""; }
  // The raw pointer of the record: null for an empty string.
  const char* data() const noexcept { return text_; }
  int Length() const noexcept;
  bool IsEmpty() const noexcept { return text_ == nullptr; }
  std::string str() const { return std::string(c_str(), static_cast<size_t>(Length())); }

  // How many strings share this text (0 when empty); for tests of the sharing.
  int RefCount() const noexcept;

  friend bool operator==(const AnsiString& a, const AnsiString& b) noexcept;

 private:
  void Release() noexcept;

  char* text_ = nullptr;
};

static_assert(sizeof(AnsiString) == sizeof(void*), "AnsiString must be one pointer");
