#pragma once
// The per-read texts of a contig row (names, file paths, chemistry, dye, time), one list
// per kind. A big assembly has a hundred thousand reads: as strings of their own each text
// cost a string object and an allocation, more than the text itself. Here the texts stand
// one after another in a single byte block, with eight bytes per read beside them.
//
// Read it like a vector of strings: list[i] compares with and converts to a string, and
// assigning to it stores a new text. Where a caller binds list[i] to std::string& (to edit
// it or read into it), that text moves out into a string of its own first, which stays.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace contig {

class TextList {
 public:
  using value_type = std::string;

  // One text of a writable list.
  class Ref {
   public:
    Ref(TextList& list, size_t i) : list_(&list), i_(i) {}
    Ref& operator=(std::string_view s) {
      list_->set(i_, s);
      return *this;
    }
    Ref& operator=(const std::string& s) { return *this = std::string_view(s); }
    Ref& operator=(const char* s) { return *this = std::string_view(s); }
    Ref& operator=(const Ref& o) { return *this = o.str(); }
    // A string of its own, kept in the list from now on.
    operator std::string&() const { return list_->own(i_); }  // NOLINT: stands in for std::string&

    std::string str() const { return list_->at(i_); }
    size_t size() const { return list_->sizeOf(i_); }
    bool empty() const { return size() == 0; }

    friend bool operator==(const Ref& a, std::string_view b) { return a.list_->equals(a.i_, b); }
    friend bool operator==(std::string_view a, const Ref& b) { return b == a; }
    friend bool operator!=(const Ref& a, std::string_view b) { return !(a == b); }
    friend bool operator!=(std::string_view a, const Ref& b) { return !(b == a); }
    friend std::ostream& operator<<(std::ostream& os, const Ref& r);

   private:
    TextList* list_;
    size_t i_;
  };

  TextList() = default;
  TextList(const TextList& o);
  TextList& operator=(const TextList& o);
  TextList(TextList&&) noexcept = default;
  TextList& operator=(TextList&&) noexcept = default;

  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  // New texts are empty.
  void resize(size_t n) { slots_.resize(n); }
  void clear();
  // Room for n texts of `bytes` bytes together.
  void reserve(size_t n, size_t bytes);

  void push_back(std::string_view s);
  void set(size_t i, std::string_view s);
  // Adds prefix() followed by rest; the prefix is held once for the whole list.
  void pushPrefixed(std::string_view rest);
  // The prefix of pushPrefixed; set while no text uses it.
  void setPrefix(std::string_view p);
  const std::string& prefix() const { return prefix_; }
  // Adds the same text as entry i (which must be a text of this list), sharing its bytes.
  void pushSameAs(size_t i);

  std::string at(size_t i) const;
  size_t sizeOf(size_t i) const;
  bool equals(size_t i, std::string_view s) const;
  // The text's own bytes behind the prefix, for entries stored with it; else the whole text.
  std::string_view stored(size_t i) const;
  bool isPrefixed(size_t i) const { return (slots_[i].len & kPrefixed) != 0; }

  std::string operator[](size_t i) const { return at(i); }
  Ref operator[](size_t i) { return Ref(*this, i); }
  // The text as a string of its own, kept in the list from now on.
  std::string& own(size_t i);

  friend bool operator==(const TextList& a, const TextList& b);
  friend bool operator!=(const TextList& a, const TextList& b) { return !(a == b); }
  friend std::ostream& operator<<(std::ostream& os, const TextList& l);

 private:
  // A text: bytes [off, off + length) of the block, or owned_[off] when kOwned is set;
  // kPrefixed puts prefix_ before the bytes.
  struct Slot {
    uint32_t off = 0;
    uint32_t len = 0;
  };
  static constexpr uint32_t kOwned = 0x80000000u;
  static constexpr uint32_t kPrefixed = 0x40000000u;
  static constexpr uint32_t kLength = 0x3fffffffu;

  Slot append(std::string_view s);

  std::vector<Slot> slots_;
  std::string bytes_;
  std::string prefix_;
  std::vector<std::unique_ptr<std::string>> owned_;
};

}  // namespace contig
