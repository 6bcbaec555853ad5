#pragma once
// Shared pieces of the text format readers and writers.
#include "documents/aligndocument.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace docs::fmt {

inline bool printable(unsigned char c) { return c >= 33 && c <= 126; }

// The file's text ends at its first NUL byte.
inline std::string_view untilNul(std::string_view t) {
  const size_t z = t.find('\0');
  return z == std::string_view::npos ? t : t.substr(0, z);
}

// Residue letters that make a record protein or RNA.
enum : uint8_t { kProteinLetter = 1, kRnaLetter = 2 };
constexpr std::array<uint8_t, 256> makeLetterKinds() {
  std::array<uint8_t, 256> t{};
  for (char c : std::string_view("DdEeFfIiLlPpQq")) t[static_cast<unsigned char>(c)] = kProteinLetter;
  t['U'] = t['u'] = kRnaLetter;
  return t;
}
inline constexpr std::array<uint8_t, 256> kLetterKind = makeLetterKinds();

// Type text and class of one record under the FASTA rules: any U gives RNA and sets the
// read's RNA mark; otherwise protein letters give protein while the mark is clear.
struct MarkedClassifier {
  bool rnaMark = false;
  void decide(uint8_t seen, std::string& type, int32_t& cls) {
    if (seen & kRnaLetter) {
      type = "RNA"; cls = ClassNucleotide; rnaMark = true;
    } else if ((seen & kProteinLetter) && !rnaMark) {
      type = "Protein"; cls = ClassProtein;
    } else {
      type = "DNA"; cls = ClassNucleotide;
    }
  }
};

// The rule of the PHYLIP, GCG and Clustal readers: the last protein letter or U decides.
struct LastLetterClassifier {
  uint8_t last = 0;
  void see(unsigned char c) { if (kLetterKind[c]) last = kLetterKind[c]; }
  const char* type() const { return last == kProteinLetter ? "Protein" : last == kRnaLetter ? "RNA" : "DNA"; }
  int32_t cls() const { return last == kProteinLetter ? ClassProtein : ClassNucleotide; }
};

// Appends the printable bytes (33 to 126) of t[i, end) to out, at most `limit` of them,
// a run at a time, and shows the classifier the last letter that decides. Returns the
// position after the last byte taken or passed; `taken` gets the count appended.
inline size_t appendPrintable(const char* t, size_t i, size_t end, size_t limit, std::string& out,
                              LastLetterClassifier& cls, size_t& taken) {
  taken = 0;
  while (i < end && taken < limit) {
    size_t e = i;
    const size_t cap = std::min(end, i + (limit - taken));
    while (e < cap && printable(static_cast<unsigned char>(t[e]))) ++e;
    if (e > i) {
      out.append(t + i, e - i);
      for (size_t q = e; q > i; --q)
        if (const uint8_t k = kLetterKind[static_cast<unsigned char>(t[q - 1])]) {
          cls.last = k;
          break;
        }
      taken += e - i;
      i = e;
    }
    if (taken == limit) break;
    while (i < end && !printable(static_cast<unsigned char>(t[i]))) ++i;
  }
  return i;
}

// Gives back spare capacity of a residue text read in pieces, so the store stays near
// its residue bytes.
inline void trimCapacity(std::string& s) {
  if (s.capacity() - s.size() > s.size() / 16) s.shrink_to_fit();
}

// The loading handshake of the readers that let the user interface run: the flag is set
// while they read; closing the window clears it, and the reader stops after its current
// record and closes the window itself.
class Loading {
 public:
  explicit Loading(AlignDocument& d) : doc_(d) { doc_.loading = true; }
  ~Loading() { doc_.loading = false; }
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;
  // Lets the user interface run every 100 records; false once the window was closed.
  bool keepGoing(int records) {
    if (records % 100 == 0) doc_.host().processMessages();
    return doc_.loading;
  }
  bool closed() const { return !doc_.loading; }
  // After the read: closes the window when the user asked to; true when it stays.
  bool finish() {
    const bool stays = doc_.loading;
    if (!stays) doc_.host().closeWindow();
    doc_.loading = false;
    return stays;
  }

 private:
  AlignDocument& doc_;
};

// Count label, repaint, modified flag cleared: how every reader finishes.
void finishRead(AlignDocument& doc);

// Asks the consensus question when the document holds a consensus row; false on No.
bool consensusQuestion(const AlignDocument& doc);
// Streams a file's text through one fixed buffer into an atomic save: the file appears
// whole and synced, or the old one stays. Nothing the size of the file is built in memory.
class FileOut {
 public:
  explicit FileOut(const std::string& path);
  ~FileOut();
  FileOut(const FileOut&) = delete;
  FileOut& operator=(const FileOut&) = delete;
  // n writable bytes at the end of the text (n at most kChunk); advance() keeps them.
  char* room(size_t n) {
    if (size_t(end_ - at_) < n) flush();
    return at_;
  }
  void advance(size_t n) { at_ += n; }
  void put(std::string_view s);
  void put(char c) { *room(1) = c; ++at_; }
  // Writes the rest, syncs and puts the file in place; reports a failure as saveBytes does.
  bool finish();
  static constexpr size_t kChunk = size_t(4) << 20;

 private:
  void flush();
  struct File;
  File* file_;
  std::string buffer_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
};

// Replaces the file atomically; reports "Unable to Save File in specified location" on failure.
bool saveBytes(const std::string& path, std::string_view bytes);
// After a complete write: repaint when asked, set the format code and file name, clear modified.
void finishWrite(AlignDocument& doc, const std::string& path, int32_t code, bool repaint);

// Shown when a file holds more sequences than a document can; the read stops with nothing added.
void tooManySequences();

// Integer conversion of a header count; a bad text raises plat::Error.
int32_t toInt(std::string_view s);

}  // namespace docs::fmt
