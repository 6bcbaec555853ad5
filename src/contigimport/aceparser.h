#pragma once
// phrap .ace assembly files, bytes in and plain contig records out. Knows nothing of
// the contig window: ReadAceFile turns each contig handed over here into a row.
//
// Both layouts are read line by line: a record counts only at the start of a line, and
// tag blocks (CT{, RT{, WA{, WR{ ...) are passed over up to their closing "}", so text
// inside a tag never starts a contig. Tables grow as needed; positions are 32-bit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ace {

struct Read {
  std::string name;          // under the naming rule
  bool complemented = false;
  int32_t paddedStart = 0;   // may be 0 or negative
  std::string paddedText;    // printable characters, '*' pads included
  int32_t qualClipStart = 0, qualClipEnd = 0, alignClipStart = 0, alignClipEnd = 0;
  // DS values as written (empty when missing); the old layout gives "unknown" chemistry and dye.
  std::string chromatFile, phdFile, chem, dye, time;

  // The parser keeps only reads whose end fits 32 bits.
  int32_t paddedEnd() const { return int32_t(int64_t(paddedStart) + int64_t(paddedText.size()) - 1); }
};

struct Contig {
  size_t line = 0;               // line of its header (from 1)
  std::string name;              // as its header gives it ("Contig3")
  bool complemented = false;
  std::string paddedConsensus;   // case kept, '*' pads included
  std::string consensus;         // the same without its pads
  std::vector<uint8_t> qualities;  // the base qualities in order
  std::vector<Read> reads;       // in the order of the placement lines
};

// Shortens read names to the part between a left and a right mark.
struct NamingRule {
  bool enabled = false;
  std::string left = "-";
  std::string right = "_";

  std::string apply(std::string_view token) const;
  // The same into name, which keeps its room.
  void applyTo(std::string_view token, std::string& name) const;
};

enum class Outcome {
  Complete,           // every contig read
  NotAce,             // neither layout (or an old-layout file that breaks its rules)
  NotSequential,      // the file ends inside a contig's block (named in Result::contig): the contigs before it stay
  ReadCountMismatch,  // placements and read blocks differ: the file's contigs do not stay
  Malformed,          // a number that does not convert, a missing QA line, a read ending outside 32 bits:
                      // the file's contigs do not stay
  NoContigs,          // "AS " but no contig
  Stopped,            // the sink asked to stop
  Changed,            // the file changed or ended while it was read: its contigs do not stay
};

struct Result {
  Outcome outcome = Outcome::Complete;
  bool oldLayout = false;
  size_t contigsHanded = 0;  // contigs given to the sink
  size_t line = 0;           // where a fault was found (from 1)
  std::string detail;        // what was wrong on that line
  std::string contig;        // NotSequential: the name of the contig the file ends inside

  // Whether the contigs handed to the sink stay once the file is done.
  bool keepsContigs() const {
    return outcome == Outcome::Complete || outcome == Outcome::NotSequential || outcome == Outcome::Stopped;
  }
};

// Receives each complete contig; returning false stops the reading (Outcome::Stopped).
using ContigSink = std::function<bool(Contig&&)>;

// Reads a whole file's bytes. A file that does not begin with "AS " is read in the old layout.
Result parse(std::string_view bytes, const NamingRule& naming, const ContigSink& sink);

// The same from a file, read through a window of windowBytes (the phrap layout) so that
// only the contigs take memory; nothing when the file cannot be opened. A small window
// costs a few more reads of the file, but every fresh page of memory costs its first touch.
// A file whose size or modification time at the end is not what it was at the open (cut
// short, grown or rewritten meanwhile) gives Outcome::Changed, whatever was read.
inline constexpr size_t kWindowBytes = size_t(256) << 10;
std::optional<Result> parseFile(const std::string& path, const NamingRule& naming, const ContigSink& sink,
                                size_t windowBytes = kWindowBytes);

struct Parsed {
  Result result;
  std::vector<Contig> contigs;  // only those the file keeps
};
Parsed parse(std::string_view bytes, const NamingRule& naming = {});

// The message a user sees for a result, naming the file (without folder); empty for none.
std::string message(const Result& r, const std::string& fileName);

// The trace or phd path of a DS value: the .ace file's folder, the relative folder
// setting (when not empty) and the value, joined with '/'; "none" for an empty value.
std::string joinReadPath(std::string_view aceFolder, std::string_view relativeFolder, std::string_view value);
// What joinReadPath puts before a value that is not empty.
std::string readPathPrefix(std::string_view aceFolder, std::string_view relativeFolder);

// A signed decimal number that fits 32 bits; false for anything else.
bool toInt32(std::string_view s, int32_t& out);

}  // namespace ace
