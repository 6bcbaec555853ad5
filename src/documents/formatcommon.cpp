/*
 * Gives the text format readers and writers the steps they share: finding where a text ends,
 * splitting a big one into parts, saving output and undoing a read. A reader that works in parts
 * gets their number from partCount() and their places from partStarts(), then follows each part
 * with a PartPages whose finish() tells whether a NUL turned up. Both functions read the one
 * settings object behind partSettings(), so changes to it belong before a read. Output goes out
 * whole through saveBytes() or piecewise through FileOut, where finish() must follow the last
 * put(). A ReadMark has to be made before the reader adds anything.
 */
#include "documents/formatcommon.h"

#include "documents/mappedfile.h"
#include "documents/textformats.h"
#include "platform/cores.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/atomicfile.h"
#include "platform/folders.h"
#include "platform/text.h"


#include <cstring>

#include <fcntl.h>


namespace docs::fmt {

// Returns a view into the same memory, so it lives no longer than t. Only pieces already searched
// are reported as passed; with no NUL the whole text comes back.
std::string_view untilNul(std::string_view t) {
  PassedPages pages(t);
  const size_t kPiece = PassedPages::stepFor(t.size());
  for (size_t at = 0; at < t.size(); at += kPiece) {
    const size_t m = std::min(kPiece, t.size() - at);
    if (const void* z = std::memchr(t.data() + at, 0, m)) {
      // Where a file was cut short under its mapping, the zeros begin at the cut: the read
      // stops here rather than go through the text before it for nothing.
      throwIfChanged(t);
      return t.substr(0, size_t(static_cast<const char*>(z) - t.data()));
    }
    pages.passed(t.data() + at + m);
  }
  return t;
}

// The difference is held at 0 before it becomes a size_t, since a negative one would turn into a
// huge row count. Doubling example: 1000 rows at capacity 1000 plus 10 more reserve 2000, not
// 1010.
RowRoom::RowRoom(AlignDocument& doc, size_t rows) {
  // Past the document's limit no row is made.
  rows = std::min(rows, size_t(std::max(kMaxSequences - doc.seqCount(), 0)));
  // Grown as push_back grows it, so that many small reads into one document stay linear.
  if (doc.seqs.size() + rows > doc.seqs.capacity()) doc.seqs.reserve(std::max(doc.seqs.size() + rows, 2 * doc.seqs.capacity()));
  if (rows >= kRoomFrom) records_.emplace(rows * sizeof(seqStruct));
}

PartSettings& partSettings() {
  static PartSettings s;
  return s;
}

// The division keeps from * scale from overflowing: a threshold too big to multiply simply means
// one part.
size_t partCount(size_t n, size_t scale) {
  const PartSettings& s = partSettings();
  if (s.from >= size_t(-1) / scale || n < s.from * scale) return 1;
  return s.parts ? s.parts : std::clamp<size_t>(plat::usableCores(), 1, 8);
}

std::vector<size_t> partStarts(size_t from, size_t n, size_t parts, bool checked,
                               const std::function<size_t(size_t)>& next) {
  std::vector<size_t> starts{from};
  const std::vector<size_t>& given = partSettings().starts;
  if (!given.empty()) {
    // Given starts that don't lie strictly between the last accepted start and n are skipped, so
    // no part is empty or out of order.
    for (size_t q : given) {
      if (q <= starts.back() || q >= n) continue;
      const size_t at = checked ? q : next(q);
      if (at > starts.back() && at < n) starts.push_back(at);
    }
    return starts;
  }
  // Starting the search past the last start keeps the starts rising when one record spans several
  // shares. With from 0, n 100 and 4 parts, if next(25) gives 60, the second search begins at 61
  // rather than 50. Fewer parts than asked for may come out.
  for (size_t k = 1; k < parts; ++k) {
    const size_t q = std::max(starts.back() + 1, from + (n - from) / parts * k);
    const size_t at = q < n ? next(q) : n;
    if (at >= n) break;
    starts.push_back(at);
  }
  return starts;
}

struct PartPages::Pages {
  PassedPages passed;
};

PartPages::PartPages(const char* begin, const char* end)
    : pages_(new Pages{PassedPages(std::string_view(begin, size_t(end - begin)))}),
      checked_(begin),
      end_(end),
      step_(PassedPages::stepFor(size_t(end - begin))) {}

PartPages::~PartPages() { delete pages_; }

// A reader may run past its part's end, so upTo is cut to end_. Once a NUL is found the searching
// stops, but pages are still passed on.
void PartPages::check(const char* upTo) {
  upTo = std::min(upTo, end_);
  if (upTo <= checked_) return;
  if (!nul_ && std::memchr(checked_, 0, size_t(upTo - checked_))) nul_ = true;
  checked_ = upTo;
  pages_->passed.passed(upTo);
}

const char* PartPages::find(const char* from, const char* to, char c) const { return pages_->passed.find(from, to, c); }

void PartPages::stopIfCut() const { pages_->passed.stopIfCut(); }

bool PartPages::finish() {
  check(end_);
  return nul_;
}

void finishRead(AlignDocument& doc) {
  doc.showSequenceCount();
  doc.host().repaintSequences();
  doc.modified = false;
}

bool consensusQuestion(const AlignDocument& doc) { return consensusQuestion(doc.hasConsensusRow()); }

// Without a consensus row nothing is asked and the save goes on; any answer but Yes stops it.
bool consensusQuestion(bool present) {
  if (!present) return true;
  return plat::messageBox(
             "This document contains a consensus sequence.\n"
             "Because this sequence may contain non-standard characters,\n"
             "the consesus sequence(s) will not be saved in this format.\n"
             "To save a consensus sequence, you must save in Tervala format.\n"
             "Continue with save?",
             "Confirmation", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
}

bool saveBytes(const std::string& path, std::string_view bytes) {
  std::string reason;
  if (plat::writeFileAtomic(path, bytes, reason)) return true;
  plat::showMessage(plat::saveFailedText(path, reason));
  return false;
}

struct FileOut::File {
  std::string path;
  plat::AtomicFile f;
};

// A failed open shows no message here; it only sets failed_, so callers can keep writing as usual.
FileOut::FileOut(const std::string& path) : file_(new File{path, plat::AtomicFile(path)}) {
  failed_ = !file_->f.ok();
  buffer_.reset(new char[kChunk]);
  at_ = buffer_.get();
  end_ = at_ + kChunk;
}

FileOut::~FileOut() {
  delete file_;  // an unfinished file goes with it
}

// The buffer is emptied even after a failure, when its text is dropped, so room() always has space
// again.
void FileOut::flush() {
  const char* full = buffer_.get();
  const size_t n = size_t(at_ - full);
  if (!failed_ && n > 0 && !file_->f.write(std::string_view(full, n))) failed_ = true;
  at_ = buffer_.get();
}

// room() can offer at most kChunk bytes, so longer text goes in pieces: 300000 bytes are copied as
// 131072, 131072 and 37856.
void FileOut::put(std::string_view s) {
  while (!s.empty()) {
    const size_t k = std::min(s.size(), kChunk);
    std::memcpy(room(k), s.data(), k);
    at_ += k;
    s.remove_prefix(k);
  }
}

bool FileOut::finish() {
  flush();
  std::string reason;
  if (!file_->f.finish(reason)) {
    plat::showMessage(plat::saveFailedText(file_->path, reason));
    return false;
  }
  return true;
}

ReadMark::ReadMark(AlignDocument& doc)
    : doc_(doc),
      seqs_(doc.seqs.size()),
      groups_(doc.groups.size()),
      trees_(doc.trees.size()),
      markers_(doc.markers),
      anchors_(doc.anchors),
      alignLength_(doc.alignLength),
      seqMaskIndex_(doc.seqMaskIndex),
      numberingMaskIndex_(doc.numberingMaskIndex),
      structureMask_(doc.structureMask),
      modified_(doc.modified),
      readStopped_(doc.readStopped) {}

// Cuts the lists back to their old sizes, which is right only if the read appended to them. The
// saved markers and anchors are moved out, so a mark can be restored once.
void ReadMark::restore() {
  if (doc_.seqs.size() > seqs_) doc_.seqs.erase(doc_.seqs.begin() + ptrdiff_t(seqs_), doc_.seqs.end());
  if (doc_.groups.size() > groups_) doc_.groups.erase(doc_.groups.begin() + ptrdiff_t(groups_), doc_.groups.end());
  // Runs after both records and groups are cut back, so it works from the lists that remain.
  doc_.rebuildGroupMembers();
  if (doc_.trees.size() > trees_) doc_.trees.erase(doc_.trees.begin() + ptrdiff_t(trees_), doc_.trees.end());
  doc_.markers = std::move(markers_);
  doc_.anchors = std::move(anchors_);
  doc_.alignLength = alignLength_;
  doc_.seqMaskIndex = seqMaskIndex_;
  doc_.numberingMaskIndex = numberingMaskIndex_;
  doc_.structureMask = structureMask_;
  doc_.modified = modified_;
  doc_.readStopped = readStopped_;
  doc_.loading = false;
  doc_.showSequenceCount();
  doc_.host().updateLayout();
  doc_.host().repaintSequences();
}

void finishWrite(AlignDocument& doc, const std::string& path, int32_t code, bool repaint) {
  if (repaint) doc.host().repaintSequences();
  doc.formatCode = code;
  doc.modified = false;
  doc.fileName = path;
}

// Never returns: the throw ends the read after the message.
void tooManySequences() {
  plat::showMessage("This file holds more sequences than the " + std::to_string(kMaxSequences) +
                    " supported; nothing was read.");
  throw plat::SilentAbort();
}

int32_t toInt(std::string_view s) {
  auto v = plat::parseInt(s);
  if (!v) throw plat::Error("'" + std::string(s) + "' is not a valid integer value");
  return *v;
}

}  // namespace docs::fmt

namespace docs {

// Drops '-', '~' and '.' and keeps all else, blanks included: "A-C~G.T" gives "ACGT".
std::string stripGapChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '-' && c != '~' && c != '.') out.push_back(c);
  return out;
}

}  // namespace docs
