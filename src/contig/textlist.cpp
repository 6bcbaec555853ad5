/*
 * Packs many short texts into one byte block, where a slot of offset and length finds each text
 * and two high bits of the length mark the special kinds. New text enters the block through
 * append, which yields a plain slot or an owned one. An owned slot indexes a separate string
 * holding its whole text, so it is never also marked prefixed.
 */
#include "contig/textlist.h"

#include <ostream>

namespace contig {

TextList::TextList(const TextList& o) : slots_(o.slots_), bytes_(o.bytes_), prefix_(o.prefix_) {
  // Owned strings are duplicated in the same order, because the copied slots refer to them by
  // index.
  owned_.reserve(o.owned_.size());
  for (const auto& s : o.owned_) owned_.push_back(std::make_unique<std::string>(*s));
}

TextList& TextList::operator=(const TextList& o) {
  if (this != &o) *this = TextList(o);
  return *this;
}

void TextList::clear() {
  slots_.clear();
  bytes_.clear();
  prefix_.clear();
  owned_.clear();
}

void TextList::reserve(size_t n, size_t bytes) {
  slots_.reserve(n);
  bytes_.reserve(bytes);
}

TextList::Slot TextList::append(std::string_view s) {
  // A text past what 32-bit offsets reach gets a string of its own.
  if (s.size() > kLength || bytes_.size() + s.size() > UINT32_MAX) {
    owned_.push_back(std::make_unique<std::string>(s));
    return {uint32_t(owned_.size() - 1), kOwned};
  }
  const Slot slot{uint32_t(bytes_.size()), uint32_t(s.size())};
  bytes_.append(s);
  return slot;
}

void TextList::push_back(std::string_view s) { slots_.push_back(append(s)); }

void TextList::set(size_t i, std::string_view s) {
  Slot& slot = slots_[i];
  if (slot.len & kOwned) {
    // Assigned in place, so a reference handed out by own stays good and sees the new text.
    owned_[slot.off]->assign(s);
    return;
  }
  // The old bytes stay unused (another entry may share them); texts are set seldom.
  slot = append(s);
}

void TextList::setPrefix(std::string_view p) {
  // Texts stored with the old prefix take their whole text into the block first.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (isPrefixed(i)) set(i, at(i));
  prefix_.assign(p);
}

void TextList::pushPrefixed(std::string_view rest) {
  // With prefix "ab" and rest "c" the block gains one byte and sizeOf gives 3; an owned string
  // takes "abc" itself.
  Slot slot = append(rest);
  if (slot.len & kOwned) {
    owned_[slot.off]->insert(0, prefix_);
  } else {
    slot.len |= kPrefixed;
  }
  slots_.push_back(slot);
}

void TextList::pushSameAs(size_t i) {
  const Slot s = slots_[i];
  if (s.len & kOwned) {
    // Copied, since two slots on one owned string would change together when either is edited.
    push_back(*owned_[s.off]);
    return;
  }
  slots_.push_back(s);
}

std::string_view TextList::stored(size_t i) const {
  const Slot s = slots_[i];
  if (s.len & kOwned) return *owned_[s.off];
  return std::string_view(bytes_.data() + s.off, s.len & kLength);
}

size_t TextList::sizeOf(size_t i) const {
  return stored(i).size() + (isPrefixed(i) ? prefix_.size() : 0);
}

std::string TextList::at(size_t i) const {
  if (!isPrefixed(i)) return std::string(stored(i));
  std::string out;
  const std::string_view rest = stored(i);
  out.reserve(prefix_.size() + rest.size());
  out.append(prefix_);
  out.append(rest);
  return out;
}

bool TextList::equals(size_t i, std::string_view s) const {
  if (!isPrefixed(i)) return stored(i) == s;
  const std::string_view rest = stored(i);
  return s.size() == prefix_.size() + rest.size() && s.substr(0, prefix_.size()) == prefix_ &&
         s.substr(prefix_.size()) == rest;
}

std::string& TextList::own(size_t i) {
  Slot& slot = slots_[i];
  if (!(slot.len & kOwned)) {
    // at resolves the prefix before the slot is replaced, and the unique_ptr keeps the string's
    // address when owned_ grows.
    owned_.push_back(std::make_unique<std::string>(at(i)));
    slot = {uint32_t(owned_.size() - 1), kOwned};
  }
  return *owned_[slot.off];
}

// Compares the texts themselves, so lists that store them differently can be equal.
bool operator==(const TextList& a, const TextList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!b.equals(i, a.at(i))) return false;
  return true;
}

std::ostream& operator<<(std::ostream& os, const TextList::Ref& r) { return os << r.str(); }

std::ostream& operator<<(std::ostream& os, const TextList& l) {
  os << '{';
  for (size_t i = 0; i < l.size(); ++i) os << (i ? ", \"" : "\"") << l.at(i) << '"';
  return os << '}';
}

}  // namespace contig
