/*
 * Cuts a metafile's bytes into records by the type and size at the start of each, and decodes
 * little-endian numbers and UTF-16 text at byte offsets counted from the record's start.
 */
#include "harness/emf_reader.h"

namespace testing_support {

uint32_t EmfRecord::u32(int at) const {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + i]);
  return v;
}

int16_t EmfRecord::i16(int at) const {
  return int16_t(uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)));
}

QString EmfRecord::utf16(int at, int chars) const {
  QString s;
  for (int i = 0; i < chars; ++i) s += QChar(uint16_t(uint8_t(bytes[at + 2 * i]) | (uint8_t(bytes[at + 2 * i + 1]) << 8)));
  return s;
}

// The pointers go into records and hold only while that vector is unchanged.
std::vector<const EmfRecord*> Emf::of(uint32_t type) const {
  std::vector<const EmfRecord*> r;
  for (const auto& rec : records)
    if (rec.type == type) r.push_back(&rec);
  return r;
}

Emf readEmf(const QByteArray& data) {
  Emf e;
  int at = 0;
  while (at + 8 <= data.size()) {
    EmfRecord r;
    r.bytes = data.mid(at, 8);
    r.type = r.u32(0);
    const uint32_t size = r.u32(4);
    // Stops at the first bad size, keeping the records before it and leaving sizesAddUp false.
    if (size < 8 || size % 4 || at + int(size) > data.size()) return e;
    r.bytes = data.mid(at, int(size));
    e.records.push_back(r);
    at += int(size);
  }
  e.sizesAddUp = at == data.size();
  return e;
}

}  // namespace testing_support
