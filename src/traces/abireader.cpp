/*
 * Reads an ABI chromatogram from a buffer in memory into a trace record. Reader first walks the
 * directory into a list of entries, and its lookups then pick an entry by tag and number. The
 * text, number and channel readers fetch that entry's bytes through one bounds check. An absent
 * entry is not an error and leaves the field as it was, whereas data reaching past the end of the
 * file refuses the whole read. readAbi runs these steps in order, and a refused read leaves an
 * empty record and the first reason found.
 */
#include "traces/abireader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

namespace traces {

namespace {

// Packs four letters with the first in the highest byte, the order be32 gives for the same bytes
// in the file, so tags compare as single numbers. The text must have at least four characters.
constexpr uint32_t tagKey(const char* t) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

// One directory entry, decoded from its 28 bytes. count is in elements and size in bytes; both
// come from the file and are not checked against each other here.
struct Entry {
  uint32_t key;  // the four tag letters
  char name[4];
  int32_t number;
  uint16_t type;
  uint32_t count;
  uint32_t size;
  size_t at;  // file offset of the entry
};

constexpr uint16_t kTypeCString = 19;

// Works on the caller's buffer without copying it, so the buffer must outlive the reader and the
// spans it returns. walk must succeed before the lookups have anything to find.
class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}

  bool fail(std::string r) {
    // Only the first reason is kept, so a later failure cannot hide the cause. The result is false
    // so that callers can return it directly.
    if (reason_.empty()) reason_ = std::move(r);
    return false;
  }
  const std::string& reason() const { return reason_; }

  bool walk() {
    // The last header field read is the four bytes at 26, which end at byte 30.
    if (n_ < 30) return fail("the file is too short to hold an ABI header");
    if (std::string_view(reinterpret_cast<const char*>(d_), 4) != "ABIF") return fail("the file does not begin with \"ABIF\"");
    const int64_t count = int32_t(be32(d_ + 18));
    const int64_t offset = int32_t(be32(d_ + 26));
    if (count < 0) return fail("the directory's entry count is negative");
    if (offset < 0) return fail("the directory offset is negative");
    // The offset is tested first so the subtraction cannot wrap, and the count is widened to 64
    // bits before it is multiplied. In a file of 3000 bytes, 100 entries need 2800: offset 128
    // leaves 2872 and passes, offset 300 leaves 2700 and is refused.
    if (uint64_t(offset) > n_ || uint64_t(count) * 28 > n_ - uint64_t(offset))
      return fail("the directory (" + std::to_string(count) + " entries at offset " + std::to_string(offset) +
                  ") lies past the end of the file");
    if (count == 0) return fail("its directory has no entries, so it holds no trace");
    entries_.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
      const size_t at = size_t(offset + i * 28);
      const uint8_t* p = d_ + at;
      Entry e;
      std::copy(p, p + 4, e.name);
      e.key = be32(p);
      e.number = int32_t(be32(p + 4));
      e.type = be16(p + 8);
      e.count = be32(p + 12);
      e.size = be32(p + 16);
      // The position is kept because short data lie inside the entry, 20 bytes from its start.
      e.at = at;
      entries_.push_back(e);
    }
    return true;
  }

  static bool is(const Entry& e, const char* tag) { return e.key == tagKey(tag); }

  // Highest tag number; of equal numbers the later entry.
  const Entry* highest(const char* tag) const {
    const Entry* best = nullptr;
    for (const auto& e : entries_)
      if (is(e, tag) && (!best || e.number >= best->number)) best = &e;
    return best;
  }
  // Lowest tag number; of equal numbers the earlier entry.
  const Entry* lowest(const char* tag) const {
    const Entry* best = nullptr;
    for (const auto& e : entries_)
      if (is(e, tag) && (!best || e.number < best->number)) best = &e;
    return best;
  }
  // The entry of the second-lowest number.
  const Entry* secondLowest(const char* tag) const {
    const Entry* first = lowest(tag);
    if (!first) return nullptr;
    const Entry* best = nullptr;
    for (const auto& e : entries_)
      if (is(e, tag) && &e != first && (!best || e.number < best->number)) best = &e;
    return best;
  }
  // When a tag and number occur more than once, the last entry in the directory wins.
  const Entry* numbered(const char* tag, int32_t number) const {
    const Entry* best = nullptr;
    for (const auto& e : entries_)
      if (is(e, tag) && e.number == number) best = &e;
    return best;
  }

  static std::string label(const Entry& e) {
    return std::string(e.name, 4) + " " + std::to_string(e.number);
  }

  // The entry's data: in the entry itself for 4 bytes or fewer, else at its offset.
  std::optional<std::span<const uint8_t>> data(const Entry& e) {
    // This needs no check of its own: walk has already established that all 28 bytes of the entry
    // are in the file.
    if (e.size <= 4) return std::span<const uint8_t>(d_ + e.at + 20, e.size);
    const uint32_t off = be32(d_ + e.at + 20);
    // Compared by subtraction because offset plus size could wrap in 32 bits and pass.
    if (off > n_ || e.size > n_ - off) {
      fail("the data of " + label(e) + " (" + std::to_string(e.size) + " bytes at offset " + std::to_string(off) +
           ") lie past the end of the file");
      return std::nullopt;
    }
    return std::span<const uint8_t>(d_ + off, e.size);
  }
  // Follows the same rule as data but checks nothing, so call it only for an entry whose data were
  // read successfully.
  uint32_t dataOffset(const Entry& e) const { return e.size <= 4 ? uint32_t(e.at + 20) : be32(d_ + e.at + 20); }

  // Text of a string entry: a pString (length byte first), or a C string by its type;
  // ends at its first zero byte.
  bool text(const Entry* e, std::string& out) {
    if (!e) return true;
    auto b = data(*e);
    if (!b) return false;
    std::span<const uint8_t> s = *b;
    if (e->type != kTypeCString && !s.empty()) {
      // The length byte is limited to what follows it: the three bytes 5, 'a', 'b' give "ab" and
      // do not read past the entry.
      const size_t len = std::min<size_t>(s[0], s.size() - 1);
      s = s.subspan(1, len);
    }
    out.assign(reinterpret_cast<const char*>(s.data()), s.size());
    cutAtNul(out);
    return true;
  }
  static void cutAtNul(std::string& s) {
    const auto z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
  }

  // As text, but the first byte is always part of the text, whatever the entry's type.
  bool bytesText(const Entry* e, std::string& out) {
    if (!e) return true;
    auto b = data(*e);
    if (!b) return false;
    out.assign(reinterpret_cast<const char*>(b->data()), b->size());
    cutAtNul(out);
    return true;
  }

  bool short16(const Entry* e, int16_t& out) {
    if (!e) return true;
    auto b = data(*e);
    if (!b) return false;
    // Data shorter than two bytes leave the value unchanged and are not an error.
    if (b->size() >= 2) out = int16_t(be16(b->data()));
    return true;
  }

  // Extremes of a channel as read: the highest sample, and the lowest leaving out the first.
  struct Extremes {
    int32_t max = INT32_MIN;
    int32_t minAfterFirst = INT32_MAX;
  };

  // count signed 16-bit samples; the count must fit in the entry's data.
  bool channel(const Entry* e, std::vector<int32_t>& out, uint32_t& count, Extremes& x) {
    out.clear();
    count = 0;
    if (!e) return true;
    auto b = data(*e);
    if (!b) return false;
    // Widened to 64 bits, since twice a large 32-bit count would wrap and look small enough.
    if (uint64_t(e->count) * 2 > b->size())
      return fail("the sample count of " + label(*e) + " (" + std::to_string(e->count) + ") exceeds its " +
                  std::to_string(b->size()) + " bytes of data");
    const size_t n = e->count;
    out.resize(n);
    const uint8_t* p = b->data();
    int32_t* o = out.data();
    // 16-bit extremes first: that loop runs on packed 16-bit lanes.
    auto sample = [p](size_t i) { return int16_t(uint16_t((p[2 * i] << 8) | p[2 * i + 1])); };
    if (n) {
      // The first sample counts for the maximum only, so the minimum starts at the largest 16-bit
      // value and the loop at 1.
      int16_t mx = sample(0), mn = INT16_MAX;
      for (size_t i = 1; i < n; ++i) {
        const int16_t v = sample(i);
        mx = std::max(mx, v);
        mn = std::min(mn, v);
      }
      x.max = mx;
      if (n > 1) x.minAfterFirst = mn;
    }
    for (size_t i = 0; i < n; ++i) o[i] = sample(i);
    count = e->count;
    return true;
  }

 private:
  const uint8_t* d_;
  size_t n_;
  std::vector<Entry> entries_;
  std::string reason_;
};

}  // namespace

TraceRead readAbi(const uint8_t* data, size_t size, std::string_view path) {
  TraceRead out;
  readAbi(data, size, path, out);
  return out;
}

// Fills a record the caller may use again for file after file. The path is copied only at the end,
// after out was cleared, so it must not view a text inside out.
void readAbi(const uint8_t* data, size_t size, std::string_view path, TraceRead& out) {
  {
    // Everything starts afresh except the channels' buffers, which keep their room.
    std::array<std::vector<int32_t>, 4> traces = std::move(out.record.traces), raw = std::move(out.record.rawTraces);
    out = TraceRead{};
    out.record.traces = std::move(traces);
    out.record.rawTraces = std::move(raw);
  }
  Reader r(data, size);
  auto refused = [&] {
    out.ok = false;
    out.reason = r.reason();
    // Drops all that was read so far, the kept channel buffers included, so no half-filled record
    // is left behind.
    out.record = TraceRecord{};
  };
  if (!r.walk()) return refused();
  TraceRecord& t = out.record;

  // Base calls: the highest-numbered PBAS is the caller's text, the lowest the editable one.
  const Entry* called = r.highest("PBAS");
  const Entry* editable = r.lowest("PBAS");
  if (!r.bytesText(called, t.calledSequence) || !r.bytesText(editable, t.editableSequence)) return refused();
  if (editable) {
    // Where the editable letters lie in the file. The size is the entry's own and may exceed the
    // text, which was cut at a zero byte.
    t.editableBasesOffset = r.dataOffset(*editable);
    t.editableBasesSize = editable->size;
  }
  t.baseCount = uint32_t(t.calledSequence.size());

  if (!r.text(r.highest("SMPL"), t.sampleName)) return refused();
  if (!r.bytesText(r.highest("FWO_"), t.baseOrder)) return refused();
  if (t.baseOrder.size() > 4) t.baseOrder.resize(4);

  if (const Entry* ploc = r.highest("PLOC")) {
    auto b = r.data(*ploc);
    if (!b) return refused();
    // There are no more peaks than called bases, and there may be fewer: 500 bases with 900 bytes
    // of positions give 450 peaks. Code that pairs the two must check both lengths.
    const size_t n = std::min<size_t>(t.calledSequence.size(), b->size() / 2);
    t.peakPositions.resize(n);
    for (size_t i = 0; i < n; ++i) t.peakPositions[i] = be16(b->data() + 2 * i);
  }

  // Maxima from 0; the raw minimum from 32000, leaving out each channel's first sample.
  int32_t traceMax = 0, rawMax = 0, rawMin = 32000;
  for (int j = 0; j < 4; ++j) {
    Reader::Extremes tx, rx;
    // Entries 9 to 12 fill the four traces and 1 to 4 the raw ones, each in channel order. A
    // missing one leaves that channel empty with a count of 0.
    if (!r.channel(r.numbered("DATA", 9 + j), t.traces[size_t(j)], t.traceCounts[size_t(j)], tx)) return refused();
    if (!r.channel(r.numbered("DATA", 1 + j), t.rawTraces[size_t(j)], t.rawCounts[size_t(j)], rx)) return refused();
    traceMax = std::max(traceMax, tx.max);
    rawMax = std::max(rawMax, rx.max);
    rawMin = std::min(rawMin, rx.minAfterFirst);
  }
  t.traceMax = traceMax;
  t.rawMax = rawMax;
  t.rawMin = rawMin;

  if (!r.text(r.highest("GELN"), t.gelName) || !r.text(r.highest("PDMF"), t.dyeSetPrimer) ||
      !r.text(r.highest("CMNT"), t.comment) || !r.text(r.secondLowest("SPAC"), t.basecallerName) ||
      !r.text(r.highest("SVER"), t.softwareVersion))
    return refused();
  if (const Entry* m = r.lowest("MTXF")) {
    if (!r.text(m, t.matrixName)) return refused();
  } else {
    t.matrixName = kNoMatrixText;
  }
  if (const Entry* sn = r.highest("S/N%")) {
    auto b = r.data(*sn);
    if (!b) return refused();
    // Stops at the last complete pair of bytes: six bytes set three strengths, and the fourth
    // keeps its initial value.
    for (size_t i = 0; i < 4 && 2 * i + 2 <= b->size(); ++i) t.signalStrengths[i] = int16_t(be16(b->data() + 2 * i));
  }
  if (!r.short16(r.highest("LANE"), t.lane) || !r.bytesText(r.highest("MODL"), t.modelName) ||
      !r.short16(r.lowest("ASPt"), t.firstPoint) || !r.short16(r.lowest("AEPt"), t.lastPoint))
    return refused();
  if (const Entry* d = r.lowest("RUND")) {
    auto b = r.data(*d);
    if (!b) return refused();
    // Two bytes of year, then one each for month and day: 07 E6 05 11 is 17 May 2022. Shorter data
    // leave the whole date unset.
    if (b->size() >= 4) {
      t.runYear = int16_t(be16(b->data()));
      t.runMonth = (*b)[2];
      t.runDay = (*b)[3];
    }
  }
  if (const Entry* tm = r.lowest("RUNT")) {
    auto b = r.data(*tm);
    if (!b) return refused();
    if (b->size() >= 2) {
      t.runHour = (*b)[0];
      t.runMinute = (*b)[1];
    }
  }

  // Made after the texts were cut at their zero bytes, so each complement matches the text as it
  // is kept.
  t.editableSequenceRC = ReverseComplementText(t.editableSequence);
  t.calledSequenceRC = ReverseComplementText(t.calledSequence);
  t.shownSequence = t.calledSequence;
  t.codeSet = 4;
  t.codeSetName = codeSetNameOf(4);
  t.fromScf = false;
  t.fileName = std::string(path);
  t.fileLength = uint32_t(std::min<size_t>(size, UINT32_MAX));
  // Set last, once nothing more can refuse the file.
  out.ok = true;
}

}  // namespace traces
