#pragma once
// Residue texts shared between a document, its undo snapshot and split panes.
// Copying is a reference-count bump; the first write through edit() makes the
// text private, so an edit never reaches another holder.
#include <memory>
#include <string>
#include <string_view>

namespace docs {

class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string s)  // NOLINT: implicit on purpose, texts arrive as std::string
      : p_(s.empty() ? nullptr : std::make_shared<std::string>(std::move(s))) {}
  SharedText(const char* s) : SharedText(std::string(s)) {}

  const std::string& str() const { return p_ ? *p_ : emptyText(); }
  operator const std::string&() const { return str(); }
  std::string_view view() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return p_ ? p_->size() : 0; }
  size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  char operator[](size_t i) const { return (*p_)[i]; }

  // A private, writable text: copied first when someone else shares it.
  std::string& edit() {
    if (!p_) p_ = std::make_shared<std::string>();
    else if (p_.use_count() > 1) p_ = std::make_shared<std::string>(*p_);
    return *p_;
  }
  SharedText& operator=(std::string s) {
    *this = SharedText(std::move(s));
    return *this;
  }

  bool sharesWith(const SharedText& o) const { return p_ && p_ == o.p_; }
  // Bytes held for this text (its buffer), for memory accounting.
  size_t capacity() const { return p_ ? p_->capacity() : 0; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.view() == b; }

 private:
  static const std::string& emptyText() {
    static const std::string e;
    return e;
  }
  std::shared_ptr<std::string> p_;
};

}  // namespace docs
