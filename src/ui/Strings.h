#pragma once
// TStrings: an ordered list of texts, as the items of a combo box hold them. Lookups ignore
// letter case (through the Windows-1250 tables), as the class library's list does.

#include <functional>
#include <string>
#include <vector>

class TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws Exception "List index out of bounds (i)" for an index outside 0..Count-1.
  const std::string& Strings(int index) const;
  void SetStrings(int index, const std::string& text);
  const std::string& operator[](int index) const { return Strings(index); }

  // Appends and returns the new index.
  int Add(const std::string& text);
  // Inserts before index (index == Count appends).
  void Insert(int index, const std::string& text);
  void Delete(int index);
  void Clear();
  // First index whose text equals `text` ignoring letter case, or -1.
  int IndexOf(const std::string& text) const;
  void Assign(const TStrings& other);

  // The items joined with "\r\n" after each one; setting it splits at line breaks.
  std::string Text() const;
  void SetText(const std::string& text);

  // Fires after every change; the owning control repaints and keeps its selection valid.
  std::function<void()> OnChange;

 private:
  void CheckIndex(int index, int count) const;
  void Changed();
  std::vector<std::string> items_;
};
