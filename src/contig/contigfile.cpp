/*
 * Turns the bytes of a contig file into document rows and writes a document back in the same field
 * order. Reading goes through a bounds-checked Cursor: the magic and version text pick the layout,
 * the rows are then appended to the document one by one, and the features of those rows come last
 * in the layouts that have them. Writing runs through writeContigFile, whose Out fills either a
 * string or a file. A field added to one side needs the same place on the other, since nothing on
 * file marks where a field begins. finishContigFileRead runs after a successful read to bring the
 * document's derived state up to date.
 */
#include "contig/contigfile.h"

#include "documents/sharedtext.h"
#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace contig {

namespace {

// Smallest sizes on file, for checking counts against the bytes left.
constexpr size_t kMinReadRecord = 7 * 4 + 1 + 6 * 4;
// An empty text is just its length, so an item takes at least 4 + 8 = 12 bytes.
constexpr size_t kMinExtraItem = 4 + 2 * 4;
// Counts six ints, one text length and one code, 32 bytes, as in the 1.2.0 layout. A 1.3.0 feature
// also has a description length and so needs 36, which keeps 32 a valid lower bound for both.
constexpr size_t kMinAnnotation = 6 * 4 + 4 + 4;

// The big texts of all rows go into one block: one allocation, committed in large steps,
// instead of six fresh allocations a row that each pay their page faults.
SharedText copy(docs::TextBlock& block, std::string_view v) {
  if (v.empty()) return SharedText();
  // Room must be prepared before the cursor is written to; take then hands out the bytes just
  // copied as a slice.
  block.prepare(v.size());
  std::memcpy(block.cursor(), v.data(), v.size());
  return block.take(v.size());
}

// Reads forward through a byte range without owning it. Each read checks the bytes left first, so
// pos_ stays within the range and left() cannot wrap. A failed text may already have passed its
// length field, so callers give up on the first false instead of trying again.
class Cursor {
 public:
  explicit Cursor(std::string_view b, size_t pos = 0) : b_(b), pos_(pos) {}
  size_t pos() const { return pos_; }
  size_t left() const { return b_.size() - pos_; }
  bool i32(int32_t& v) {
    if (left() < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos_);
    // Little-endian whatever the machine: 2C 01 00 00 gives 300. The bytes are taken as unsigned
    // so that one above 127 does not spread its sign into the higher ones.
    v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    pos_ += 4;
    return true;
  }
  bool byte(uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<uint8_t>(b_[pos_++]);
    return true;
  }
  bool bytes(size_t n, std::string_view& out) {
    if (left() < n) return false;
    out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  // A length and that many bytes; a text is cut at a zero byte inside it. `stored` gets
  // the length on file, which sizes the quality block that follows some texts.
  bool text(std::string& out, size_t* stored = nullptr, bool negativeIsEmpty = false) {
    int32_t n;
    if (!i32(n)) return false;
    if (n < 0 && !negativeIsEmpty) return false;
    std::string_view v;
    if (n > 0 && !bytes(size_t(n), v)) return false;
    if (stored) *stored = n > 0 ? size_t(n) : 0;
    // The cursor has already passed the full length. A stored length of 10 with a zero byte at
    // index 4 gives a text of 4 bytes, while `stored` stays 10.
    out.assign(v.substr(0, v.find('\0')));
    return true;
  }
  // The same, copied into `block` as a slice of it.
  bool text(docs::TextBlock& block, SharedText& out, size_t* stored = nullptr) {
    int32_t n;
    if (!i32(n) || n < 0) return false;
    std::string_view v;
    if (n > 0 && !bytes(size_t(n), v)) return false;
    if (stored) *stored = size_t(n);
    out = copy(block, v.substr(0, v.find('\0')));
    return true;
  }
  // A count of records of at least `minSize` bytes each that must fit in the bytes left.
  bool count(int32_t& n, size_t minSize) {
    if (!i32(n)) return false;
    // The product is taken in 64 bits so a large count cannot wrap round to a small one. With 100
    // bytes left, two reads of at least 53 bytes are refused, as 106 > 100.
    return n >= 0 && uint64_t(n) * minSize <= left();
  }

 private:
  std::string_view b_;
  size_t pos_;
};

// A quality block of stored + 1 bytes, cut to the text it belongs to.
bool quality(Cursor& c, docs::TextBlock& block, size_t stored, size_t textLength, SharedText& out) {
  std::string_view v;
  // The whole block is consumed even when the text was cut, or the next field would start inside
  // it. With 10 bytes stored and 4 kept, 11 quality bytes are passed and 5 are copied.
  if (!c.bytes(stored + 1, v)) return false;
  out = copy(block, v.substr(0, textLength + 1));
  return true;
}

// Fills one row in file order and returns false at the first field that does not fit. `stored` is
// reused for each text and must still hold that text's length on file when its quality block is
// read.
bool readRow(Cursor& c, docs::TextBlock& block, ContigFileLayout layout, seqStruct& r) {
  size_t stored = 0;
  uint8_t flag;
  if (!c.text(r.title) || !c.text(block, r.seqData.sequence, &stored)) return false;
  if (!c.byte(flag)) return false;
  r.isStandard = flag != 0;
  if (!c.byte(flag)) return false;
  r.isConsensus = flag != 0;
  r.joinLevel = 1;
  // Other rows end here on file; writeContigFile skips the rest by the same test.
  if (!r.isContigRow()) return true;
  if (!quality(c, block, stored, r.seqData.sequence.size(), r.columnQualities)) return false;
  if (!c.text(block, r.editTrack, &stored)) return false;
  if (!quality(c, block, stored, r.editTrack.size(), r.trackQualities)) return false;
  if (!c.text(block, r.assemblyConsensus, &stored)) return false;
  if (!quality(c, block, stored, r.assemblyConsensus.size(), r.baseQualities)) return false;
  if (!c.text(r.sourceFile) || !c.byte(flag)) return false;
  r.complemented = flag != 0;
  if (!c.byte(flag)) return false;
  // The byte is signed, so 255 on file reads as -1.
  r.joinLevel = int8_t(flag);
  int32_t n;
  // Checked before the read arrays are sized, so a damaged count cannot ask for more reads than
  // the remaining bytes could describe.
  if (!c.count(n, kMinReadRecord)) return false;
  r.resizeReads(n);
  // The compact text lists take each text from a scratch string.
  std::string t;
  auto listText = [&](TextList& list, size_t j) {
    if (!c.text(t)) return false;
    list.set(j, t);
    return true;
  };
  for (size_t j = 0; j < size_t(n); ++j) {
    if (!listText(r.readNames, j) || !c.text(block, r.readSeqs[j]) || !listText(r.readChem, j) ||
        !listText(r.readDye, j) || !listText(r.readTime, j) || !c.byte(r.readComplemented[j]) ||
        !listText(r.chromatFiles, j) || !listText(r.phdFiles, j))
      return false;
    for (auto* v : {&r.qualClipStart, &r.qualClipEnd, &r.paddedStart, &r.paddedEnd, &r.alignClipStart, &r.alignClipEnd})
      if (!c.i32((*v)[j])) return false;
  }
  // The items are dropped, but they have to be stepped over for the next row to start at the right
  // byte. Version 1.0.0 has no such list; files without a version do.
  if (layout != ContigFileLayout::V100) {
    int32_t k;
    if (!c.count(k, kMinExtraItem)) return false;
    for (int32_t i = 0; i < k; ++i) {
      std::string ignored;
      int32_t a, b;
      if (!c.text(ignored) || !c.i32(a) || !c.i32(b)) return false;
    }
  }
  return true;
}

bool readAnnotations(Cursor& c, ContigFileLayout layout, std::vector<annotationStruct>& out) {
  int32_t n;
  if (!c.i32(n)) return false;
  // A negative count is taken as no features, not as damage.
  if (n < 1) return true;
  if (uint64_t(n) * kMinAnnotation > c.left()) return false;
  out.resize(size_t(n));
  for (auto& a : out) {
    if (!c.i32(a.alignStart) || !c.i32(a.alignEnd) || !c.i32(a.trueStart) || !c.i32(a.trueEnd) || !c.i32(a.color) ||
        !c.i32(a.shape))
      return false;
    // The two layouts differ in order as well as content: 1.3.0 has description, key index and
    // name, while 1.2.0 has the name and then a type code that is mapped to a key index. Negative
    // text lengths count as empty in both.
    if (layout == ContigFileLayout::V130) {
      if (!c.text(a.description, nullptr, true) || !c.i32(a.keyIndex) || !c.text(a.name, nullptr, true)) return false;
    } else {
      int32_t code;
      if (!c.text(a.name, nullptr, true) || !c.i32(code)) return false;
      a.keyIndex = FeatureTypeCodeToKeyIndex(code);
    }
  }
  return true;
}

// Output into a string, or through a buffer into a file that replaces its target whole.
class Out {
 public:
  explicit Out(std::string* s) : s_(s) {}
  explicit Out(plat::AtomicFile* file) : file_(file) { buf_.reserve(kBuffer); }
  void append(std::string_view v) {
    if (s_) {
      s_->append(v);
      return;
    }
    // Flushing first keeps the output in order, also when a piece of 1 MiB or more then bypasses
    // the buffer. With 1,000,000 bytes waiting, a piece of 100,000 would pass 1,048,576, so the
    // waiting bytes go out and the piece is buffered.
    if (buf_.size() + v.size() > kBuffer) flush();
    if (v.size() >= kBuffer) writeOut(v);
    else buf_.append(v);
  }
  void append(size_t n, char c) {
    while (n > 0) {
      const size_t k = std::min<size_t>(n, 4096);
      append(std::string(k, c));
      n -= k;
    }
  }
  void push_back(char c) { append(std::string_view(&c, 1)); }
  // Needed once at the end of a file, or the last buffered bytes are not written. With a string
  // target the buffer stays empty and the result is true.
  bool flush() {
    if (!buf_.empty()) writeOut(buf_);
    buf_.clear();
    return ok_;
  }

 private:
  static constexpr size_t kBuffer = size_t(1) << 20;
  void writeOut(std::string_view v) {
    // The first failure sticks: later pieces are dropped, and flush reports it at the end.
    if (ok_ && !v.empty()) ok_ = file_->ok() && file_->write(v);
  }
  std::string* s_ = nullptr;
  plat::AtomicFile* file_ = nullptr;
  std::string buf_;
  bool ok_ = true;
};

void putI32(Out& out, int32_t v) {
  const auto u = uint32_t(v);
  const char b[4] = {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24 & 0xFF)};
  out.append(std::string_view(b, 4));
}
void putText(Out& out, std::string_view s) {
  putI32(out, int32_t(s.size()));
  out.append(s);
}
// Exactly one byte more than the text, whatever the array held.
void putQuality(Out& out, const SharedText& q, size_t textLength) {
  const auto v = q.view().substr(0, textLength + 1);
  out.append(v);
  // The reader takes length + 1 bytes without any count, so a short array is filled up. A text of
  // 5 with 3 qualities gets 3 more bytes, 6 in all.
  out.append(textLength + 1 - v.size(), char(kNoQuality));
}

std::string fileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Appends to whatever rows the document already holds. On Damaged or RowLimit the rows added so
// far stay in it, and rowsAdded tells how many there are.
ContigFileResult readContigFileBytes(std::string_view bytes, ContigDocument& doc,
                                     const std::function<void(size_t)>& consumed) {
  ContigFileResult result;
  if (bytes.substr(0, kContigFileMagic.size()) != kContigFileMagic) {
    result.status = ContigFileResult::NotAContigFile;
    return result;
  }
  const size_t magic = kContigFileMagic.size();
  ContigFileLayout layout = ContigFileLayout::Unversioned;
  size_t start = magic;
  // Without a version text the row count follows the magic directly, and `start` stays there.
  if (bytes.substr(magic, 7) == "version") {
    const auto version = bytes.substr(magic, kContigFileVersion.size());
    if (version == "version1.0.0") layout = ContigFileLayout::V100;
    else if (version == "version1.2.0") layout = ContigFileLayout::V120;
    else if (version == "version1.3.0") layout = ContigFileLayout::V130;
    else {
      // A version this program does not know: its layout cannot be trusted.
      result.status = ContigFileResult::Damaged;
      return result;
    }
    start = magic + kContigFileVersion.size();
  }
  Cursor c(bytes, start);
  int32_t n;
  // The smallest row is two text lengths and two flag bytes, 10 bytes.
  if (!c.count(n, 4 + 4 + 2)) {
    result.status = ContigFileResult::Damaged;
    return result;
  }
  // Features are later given only to rows from this index on, so rows present before the read keep
  // theirs.
  const int first = doc.rowCount();
  // Every text is a part of the bytes left, so they bound the block.
  docs::TextBlock block(c.left(), false);
  // Gives back the block's unused room on every way out, the early returns included. It is
  // declared after the block, so it runs while the block still exists.
  struct Shrink {
    docs::TextBlock& b;
    ~Shrink() { b.shrinkToFit(); }
  } shrink{block};
  for (int32_t i = 0; i < n; ++i) {
    auto r = std::make_unique<seqStruct>();
    r->typeName = "DNA";
    if (!readRow(c, block, layout, *r)) {
      result.status = ContigFileResult::Damaged;
      return result;
    }
    // Read before the move below, which leaves `r` empty.
    const bool consensus = r->isConsensus;
    if (!doc.addRow(std::move(r))) {
      result.status = ContigFileResult::RowLimit;
      return result;
    }
    result.hadConsensus = result.hadConsensus || consensus;
    ++result.rowsAdded;
    // Called only once the row's texts have been copied, so the caller may let go of the bytes
    // before this position.
    if (consumed) consumed(c.pos());
  }
  // The features stand behind all rows, one list per row in row order, which relies on addRow
  // appending.
  if (layout == ContigFileLayout::V120 || layout == ContigFileLayout::V130) {
    for (int i = first; i < doc.rowCount(); ++i) {
      std::vector<annotationStruct> features;
      if (!readAnnotations(c, layout, features)) {
        result.status = ContigFileResult::Damaged;
        return result;
      }
      doc.row(i).annotations = std::move(features);
    }
  }
  return result;
}

namespace {

// Only sizes the first reservation; the string still grows if the guess is low. Texts with a
// quality block count twice, once for each.
size_t estimatedSize(const ContigDocument& doc) {
  size_t size = 64;
  for (int i = 0; i < doc.rowCount(); ++i) {
    const auto& r = doc.row(i);
    size += 64 + r.title.size() + 2 * r.seqData.sequence.size() + 2 * r.editTrack.size() +
            2 * r.assemblyConsensus.size() + r.sourceFile.size() + size_t(r.annotationCount()) * 64;
    for (int j = 0; j < r.readCount; ++j)
      size += kMinReadRecord + r.readNames.sizeOf(size_t(j)) + r.readSeqs[size_t(j)].size() +
              r.readChem.sizeOf(size_t(j)) + r.readDye.sizeOf(size_t(j)) + r.readTime.sizeOf(size_t(j)) +
              r.chromatFiles.sizeOf(size_t(j)) + r.phdFiles.sizeOf(size_t(j));
  }
  return size;
}

// Writes the document from the first byte to the last for both the string and the file target.
// Contig rows carry qualities and reads; other rows stop after their two flags.
void writeContigFile(const ContigDocument& doc, Out& out) {
  out.append(kContigFileMagic);
  out.append(kContigFileVersion);
  putI32(out, doc.rowCount());
  for (int i = 0; i < doc.rowCount(); ++i) {
    const auto& r = doc.row(i);
    putText(out, r.title);
    putText(out, r.seqData.sequence.view());
    out.push_back(r.isStandard ? 1 : 0);
    out.push_back(r.isConsensus ? 1 : 0);
    if (!r.isContigRow()) continue;
    putQuality(out, r.columnQualities, r.seqData.sequence.size());
    putText(out, r.editTrack.view());
    putQuality(out, r.trackQualities, r.editTrack.size());
    putText(out, r.assemblyConsensus.view());
    putQuality(out, r.baseQualities, r.assemblyConsensus.size());
    putText(out, r.sourceFile);
    out.push_back(r.complemented ? 1 : 0);
    out.push_back(char(r.joinLevel));
    putI32(out, r.readCount);
    for (size_t j = 0; j < size_t(r.readCount); ++j) {
      auto listText = [&](const TextList& list) {
        if (list.isPrefixed(j))
          putText(out, list.at(j));
        else
          putText(out, list.stored(j));
      };
      listText(r.readNames);
      putText(out, r.readSeqs[j]);
      listText(r.readChem);
      listText(r.readDye);
      listText(r.readTime);
      out.push_back(char(r.readComplemented[j]));
      listText(r.chromatFiles);
      listText(r.phdFiles);
      for (auto* v : {&r.qualClipStart, &r.qualClipEnd, &r.paddedStart, &r.paddedEnd, &r.alignClipStart, &r.alignClipEnd})
        putI32(out, (*v)[j]);
    }
    putI32(out, 0);  // no extra items
  }
  for (int i = 0; i < doc.rowCount(); ++i) {
    const auto& r = doc.row(i);
    // Written for each row, even with a count of 0, because the reader expects one list per row.
    putI32(out, r.annotationCount());
    for (const auto& a : r.annotations) {
      for (int32_t v : {a.alignStart, a.alignEnd, a.trueStart, a.trueEnd, a.color, a.shape}) putI32(out, v);
      putText(out, a.description);
      putI32(out, a.keyIndex);
      putText(out, a.name);
    }
  }
}

}  // namespace

std::string writeContigFileBytes(const ContigDocument& doc) {
  std::string bytes;
  bytes.reserve(estimatedSize(doc));
  Out out(&bytes);
  writeContigFile(doc, out);
  return bytes;
}

void finishContigFileRead(ContigDocument& doc, bool hadConsensus) {
  // Comes first so that the row count and longestRow, read further down, already reflect whatever
  // it changes.
  if (!hadConsensus) doc.ComputeConsensus();
  doc.showSequenceCount();
  doc.updateAlignmentLength();
  doc.UpdateSummaryRows(0, doc.rowCount() - 1);
  doc.UpdateConsensusRange(1, doc.longestRow);
}

bool ReadMultiplePhrapFile(const std::string& path, ContigDocument& doc) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    doc.message("Error: Unable to open file");
    return false;
  }
  const size_t size = size_t(st.st_size);
  // Mapping a length of 0 fails, so an empty file skips it and is parsed as an empty text. The
  // mapping stays valid after the descriptor is closed.
  void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  ::close(fd);
  if (size && map == MAP_FAILED) {
    doc.message("Error: Unable to open file");
    return false;
  }
  const char* base = static_cast<const char*>(map);
  if (map) ::madvise(map, size, MADV_SEQUENTIAL);
  // The rows take the bytes' place in memory: pages already read are given back.
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  size_t released = 0;
  auto release = [&](size_t consumed) {
    // Rounded down to a page, as madvise needs an aligned start and the last page may still hold
    // unread bytes. Steps of at least 8 MiB keep the calls few: with 4096-byte pages, 10,000,000
    // bytes consumed releases 9,998,336, and the next release waits for 8,388,608 more.
    const size_t upTo = consumed / page * page;
    if (upTo >= released + (size_t(8) << 20)) {
      ::madvise(const_cast<char*>(base) + released, upTo - released, MADV_DONTNEED);
      released = upTo;
    }
  };
  const auto result = readContigFileBytes(std::string_view(base ? base : "", size), doc, release);
  // The rows hold copies of their texts, so they do not depend on the mapping.
  if (map) ::munmap(map, size);
  switch (result.status) {
    case ContigFileResult::Ok:
      finishContigFileRead(doc, result.hadConsensus);
      return true;
    case ContigFileResult::NotAContigFile:
      doc.message("File " + fileNamePart(path) + " is not a multiple contig alignment");
      return false;
    case ContigFileResult::RowLimit:
    case ContigFileResult::Damaged:
      doc.message("Error: Unable to open file");
      return false;
  }
  return false;
}

bool WriteMultiplePhrapFile(const std::string& path, ContigDocument& doc) {
  plat::AtomicFile file(path);
  Out out(&file);
  writeContigFile(doc, out);
  std::string reason;
  const bool written = out.flush();  // a failed write leaves the file unfinished with its reason
  // finish runs whatever `written` says, so the reason is there for the message; success needs
  // both.
  if (file.finish(reason) && written) return true;
  doc.message(plat::saveFailedText(path, reason));
  return false;
}

}  // namespace contig
