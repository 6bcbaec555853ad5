#pragma once
// Residue texts shared between a document, its undo snapshot and split panes.
// Copying is a reference-count bump; the first write through edit() makes the
// text private, so an edit never reaches another holder.
//
// A text is either its own string or a slice of a block that a reader filled for many
// records at once (TextBlock): big files then cost one allocation instead of one per
// record, and the block lives as long as any slice of it.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace docs {

class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string s)  // NOLINT: implicit on purpose, texts arrive as std::string
      : own_(s.empty() ? nullptr : std::make_shared<std::string>(std::move(s))) {}
  SharedText(const char* s) : SharedText(std::string(s)) {}
  SharedText(std::string_view s) : SharedText(std::string(s)) {}
  // A slice of a block; `block` keeps the bytes alive.
  SharedText(std::shared_ptr<const char> block, const char* data, size_t size)
      : slice_(size ? std::shared_ptr<const char>(std::move(block), data) : nullptr), size_(size) {}

  std::string_view view() const {
    if (own_) return *own_;
    return slice_ ? std::string_view(slice_.get(), size_) : std::string_view();
  }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  size_t size() const { return own_ ? own_->size() : size_; }
  size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  char operator[](size_t i) const { return view()[i]; }

  // A private, writable text: copied first when someone else shares it.
  std::string& edit() {
    if (!own_) {
      own_ = std::make_shared<std::string>(view());
      slice_.reset();
      size_ = 0;
    } else if (own_.use_count() > 1) {
      own_ = std::make_shared<std::string>(*own_);
    }
    return *own_;
  }
  SharedText& operator=(std::string s) {
    *this = SharedText(std::move(s));
    return *this;
  }

  bool sharesWith(const SharedText& o) const {
    return (own_ && own_ == o.own_) || (slice_ && !own_ && !o.own_ && slice_.get() == o.slice_.get());
  }
  // Bytes this text holds on its own (a slice's bytes belong to its block).
  size_t capacity() const { return own_ ? own_->capacity() : size_; }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    const std::string_view x = a.view(), y = b.view();
    return x.size() == y.size() && (x.data() == y.data() || x == y);
  }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.view() == b; }

 private:
  std::shared_ptr<std::string> own_;
  std::shared_ptr<const char> slice_;
  size_t size_ = 0;
};

// A shared text for fields that were plain strings and are still read as one: it converts
// to std::string where one is asked for, and a letter written through [] makes it private
// first. Copying it, as toggling a translation and taking an undo copy do, copies nothing.
class KeptText : public SharedText {
 public:
  using SharedText::SharedText;
  KeptText() = default;
  KeptText(SharedText t) : SharedText(std::move(t)) {}  // NOLINT: shares the text

  operator std::string() const { return str(); }  // NOLINT: read as the string it was
  char operator[](size_t i) const { return view()[i]; }
  char& operator[](size_t i) { return edit()[i]; }

  template <class Stream>
  friend auto operator<<(Stream& o, const KeptText& t) -> decltype(o << std::string_view()) {
    return o << t.view();
  }
};

// One block that a reader fills with the residue texts of many records, front to back or
// in fixed slots. Its memory is reserved at once and committed in large steps (huge pages
// where the system gives them), and the unused tail is given back at the end.
class TextBlock {
 public:
  // commitAll: commit the whole capacity now; else prepare() commits ahead of the cursor.
  explicit TextBlock(size_t capacity, bool commitAll = true);
  ~TextBlock();
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  char* cursor() { return base_ + used_; }
  size_t room() const { return capacity_ - used_; }
  // The next `size` bytes written at cursor() become one text.
  SharedText take(size_t size);
  // Commits at least the next `bytes` after the cursor, so writing them takes no page faults.
  // Only a hint: uncommitted memory is committed by the first write anyway.
  void prepare(size_t bytes) {
    if (used_ + bytes > committed_) commit(used_ + bytes);
  }
  // Slots: the reader writes texts anywhere in [base(), base() + capacity) and cuts them
  // out with slice(); take() and cursor() are then not used.
  char* base() { return base_; }
  SharedText slice(size_t offset, size_t size) const;
  // Slots of a block made without commitAll: commits [offset, offset + bytes), so each
  // thread that fills slots clears its own fresh pages. Threads may commit distinct ranges
  // side by side.
  void commitSlots(size_t offset, size_t bytes) const;
  void shrinkToFit();  // call once the reader is done (front to back use only)

 private:
  void commit(size_t upTo);
  char* base_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  size_t committed_ = 0;
  bool mapped_ = false;
  std::shared_ptr<void> memory_;
  std::shared_ptr<const char> owner_;
};

}  // namespace docs
