// A big phrap .ace file read in parts on several threads: wherever the parts start (at a
// contig, inside a read, at a "CO " line inside a tag or a read's text, in a file cut short),
// the contigs, the result and the rows are those of the reading in order.
#include "contig/contigdocument.h"
#include "contig/contigfile.h"
#include "contigimport/aceimport.h"
#include "documents/formatcommon.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"

#include "../../bench/acegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {

constexpr size_t kNoStop = std::numeric_limits<size_t>::max();

// Readings in parts of one test that took contigs from more than one part.
size_t readingsSplit = 0;

// Places the parts for one test (offsets taken as they are) and puts the settings back.
class PlacedParts {
 public:
  PlacedParts() : saved_(docs::fmt::partSettings()) {
    place({});
    readingsSplit = 0;
  }
  ~PlacedParts() { docs::fmt::partSettings() = saved_; }
  // Parts at these offsets; none: as many even parts as `count` (0: one a core).
  void place(std::vector<size_t> starts, size_t count = 0) {
    docs::fmt::PartSettings& s = docs::fmt::partSettings();
    s.from = 0;
    s.parts = count;
    s.starts = std::move(starts);
  }
  // In one part, whatever the size.
  void none() {
    place({});
    docs::fmt::partSettings().from = size_t(1) << 40;
  }
  size_t splitReadings() const { return readingsSplit; }

 private:
  docs::fmt::PartSettings saved_;
};

// Keeps what a reading in parts hands over, in the order it is taken.
struct Taken : ace::ContigParts {
  std::vector<std::vector<ace::Contig>> made;
  std::vector<size_t> takenFrom;  // contigs taken from each part
  std::vector<ace::Contig> contigs;
  size_t stopAfter = kNoStop;
  void begin(size_t parts) override {
    made.assign(parts, {});
    takenFrom.assign(parts, 0);
  }
  void make(size_t part, ace::Contig&& c) override { made[part].push_back(std::move(c)); }
  bool take(size_t part, size_t index) override {
    if (contigs.size() >= stopAfter) return false;
    contigs.push_back(std::move(made[part][index]));
    ++takenFrom[part];
    return true;
  }
  // Whether the contigs came from more than one part.
  bool split() const { return std::count_if(takenFrom.begin(), takenFrom.end(), [](size_t n) { return n > 0; }) > 1; }
};

struct Reading {
  ace::Result result;
  std::vector<ace::Contig> contigs;
};

// The reading in order.
Reading inOrder(std::string_view bytes, size_t stopAfter = kNoStop, const ace::NamingRule& naming = {}) {
  Reading r;
  r.result = ace::parse(bytes, naming, [&](ace::Contig&& c) {
    if (r.contigs.size() >= stopAfter) return false;
    r.contigs.push_back(std::move(c));
    return true;
  });
  return r;
}

Reading inParts(std::string_view bytes, size_t stopAfter = kNoStop, const ace::NamingRule& naming = {}) {
  Taken t;
  t.stopAfter = stopAfter;
  Reading r;
  r.result = ace::parse(bytes, naming, t);
  readingsSplit += t.split();
  r.contigs = std::move(t.contigs);
  return r;
}

// Everything but the line a contig starts at, which counts from its part's first line.
void expectSame(const Reading& want, const Reading& got) {
  EXPECT_EQ(got.result.outcome, want.result.outcome);
  EXPECT_EQ(got.result.oldLayout, want.result.oldLayout);
  EXPECT_EQ(got.result.contigsHanded, want.result.contigsHanded);
  EXPECT_EQ(got.result.line, want.result.line);
  EXPECT_EQ(got.result.detail, want.result.detail);
  EXPECT_EQ(got.result.contig, want.result.contig);
  EXPECT_EQ(ace::message(got.result, "f.ace"), ace::message(want.result, "f.ace"));
  ASSERT_EQ(got.contigs.size(), want.contigs.size());
  for (size_t i = 0; i < want.contigs.size(); ++i) {
    SCOPED_TRACE("contig " + std::to_string(i));
    const ace::Contig &a = want.contigs[i], &b = got.contigs[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.complemented, a.complemented);
    EXPECT_EQ(b.paddedConsensus, a.paddedConsensus);
    EXPECT_EQ(b.consensus, a.consensus);
    EXPECT_EQ(b.qualities, a.qualities);
    ASSERT_EQ(b.reads.size(), a.reads.size());
    for (size_t k = 0; k < a.reads.size(); ++k) {
      const ace::Read &x = a.reads[k], &y = b.reads[k];
      EXPECT_EQ(y.name, x.name);
      EXPECT_EQ(y.complemented, x.complemented);
      EXPECT_EQ(y.paddedStart, x.paddedStart);
      EXPECT_EQ(y.paddedText, x.paddedText);
      EXPECT_EQ(std::vector<int32_t>({y.qualClipStart, y.qualClipEnd, y.alignClipStart, y.alignClipEnd}),
                std::vector<int32_t>({x.qualClipStart, x.qualClipEnd, x.alignClipStart, x.alignClipEnd}));
      EXPECT_EQ(std::vector<std::string>({y.chromatFile, y.phdFile, y.chem, y.dye, y.time}),
                std::vector<std::string>({x.chromatFile, x.phdFile, x.chem, x.dye, x.time}));
    }
  }
}

// The same bytes in order and in parts at `starts`; stops the first failure's flood.
void compareAt(const std::string& bytes, const std::vector<size_t>& starts, PlacedParts& parts,
               size_t stopAfter = kNoStop) {
  const Reading want = inOrder(bytes, stopAfter);
  parts.place(starts);
  const Reading got = inParts(bytes, stopAfter);
  std::string where;
  for (size_t s : starts) where += " " + std::to_string(s);
  SCOPED_TRACE("parts at" + where);
  expectSame(want, got);
}

// Offsets worth a part's start: around every line start, and every few bytes between.
std::vector<size_t> offsets(const std::string& bytes, size_t step = 13) {
  std::vector<size_t> v;
  for (size_t q = 1; q < bytes.size(); ++q) {
    const bool nearLineStart = bytes[q - 1] == '\n' || bytes[q - 1] == '\r' || bytes[q] == '\n' || bytes[q] == '\r' ||
                               (q + 1 < bytes.size() && (bytes[q + 1] == '\n' || bytes[q + 1] == '\r'));
    if (nearLineStart || q % step == 0) v.push_back(q);
  }
  return v;
}

std::string generated(int contigs, uint64_t seed) {
  acegen::Shape shape;
  shape.contigs = contigs;
  shape.maxConsensus = 300;
  shape.maxReads = 5;
  shape.maxReadLength = 100;
  shape.seed = seed;
  return acegen::generate(shape);
}

// One small contig in the phrap layout.
std::string contig(const std::string& name, const std::string& read, const std::string& readTail = "") {
  return "CO " + name + " 4 1 1 U\nACGT\n\nBQ\n10 20 30 40\n\nAF " + read + " U 1\nBS 1 4 " + read + "\n\nRD " + read +
         " 4 0 0\nACGT\n" + readTail + "\nQA 1 4 1 4\nDS CHROMAT_FILE: " + read + ".ab1 PHD_FILE: " + read +
         ".ab1.phd.1 CHEM: term DYE: big TIME: Thu Sep 12 15:42:38 1996\n\n";
}

// Contig headers of the assemblers' own form where the reading in order sees no contig: in a
// read's tag, in a comment, in a contig tag, in the whole-assembly tags, in a read's text.
std::string headersInTags() {
  return "AS 4 4\n\n" + contig("Contig1", "a") +
         "RT{\na matchElsewhereHighQual phrap 1 2 990101:101010\nCO Contig7 4 1 1 U\n}\n\n" + contig("Contig2", "b") +
         "RT{\nb comment consed 1 2 990101:101010\nCOMMENT{\nCO Contig8 4 1 1 U\nC}\n}\n\n" + contig("Contig3", "c") +
         "CT{\nContig3 repeat consed 1 2 990101:101010\nCO Contig9 4 1 1 U\n}\n\n" + contig("Contig4", "d") +
         "WA{\nphrapAssembly phrap 990101:101010\nCO Contig10 4 1 1 U\n}\n";
}

TEST(AceParts, ASplitAnywhereGivesTheReadingInOrder) {
  PlacedParts parts;
  const std::string bytes = generated(4, 3);
  for (size_t q : offsets(bytes)) compareAt(bytes, {q}, parts);
  // Two and three parts, at offsets that step through the file at different paces.
  for (size_t q = 1; q + 2 < bytes.size(); q += 37) compareAt(bytes, {q, q + 1 + q % 977, q + 2 + q % 1733}, parts);
  EXPECT_GT(parts.splitReadings(), 0u);
}

TEST(AceParts, HeadersInsideTagsOrReadsAreNoContigStarts) {
  PlacedParts parts;
  const std::string bytes = headersInTags();
  ASSERT_EQ(inOrder(bytes).contigs.size(), 4u);
  for (size_t q : offsets(bytes, 1)) compareAt(bytes, {q}, parts);
  // A part placed right at each header in a tag: the part before reads on over it, so every
  // contig comes from the first part.
  std::vector<size_t> atTags;
  for (const char* h : {"CO Contig7", "CO Contig8", "CO Contig9", "CO Contig10"}) atTags.push_back(bytes.find(h));
  compareAt(bytes, atTags, parts);
  Taken t;
  ace::parse(bytes, {}, t);
  EXPECT_EQ(t.takenFrom, (std::vector<size_t>{4, 0, 0, 0, 0}));

  // A header in a read's text ends the read before its QA line; the message names the file's lines.
  const std::string inRead = "AS 3 3\n\n" + contig("Contig1", "a") + contig("Contig2", "b", "CO Contig5 4 1 1 U\n") +
                             contig("Contig3", "c");
  for (size_t q : offsets(inRead)) compareAt(inRead, {q}, parts);
  EXPECT_EQ(inParts(inRead).result.detail, inOrder(inRead).result.detail);
}

TEST(AceParts, AFileCutAnywhere) {
  PlacedParts parts;
  const std::string whole = headersInTags() + generated(2, 5).substr(std::string("AS 2 0\n\n").size());
  std::vector<size_t> cuts = offsets(whole, 7);
  cuts.push_back(whole.size());
  for (size_t cut : cuts) {
    const std::string bytes = whole.substr(0, cut);
    SCOPED_TRACE("cut at " + std::to_string(cut));
    compareAt(bytes, {cut / 3, cut / 2, cut - cut / 5}, parts);
    compareAt(bytes, {whole.find("CO Contig2"), whole.find("CO Contig9"), whole.find("CO Contig1 ", 200)}, parts);
  }
}

TEST(AceParts, FailuresInALaterPartKeepTheirMessagesAndLines) {
  PlacedParts parts;
  const std::string head = "AS 4 4\n\n" + contig("Contig1", "a") + contig("Contig2", "b");
  std::string badCount = contig("Contig3", "c");
  badCount.insert(badCount.find("BS 1"), "AF e U 1\n");
  std::string badStart = contig("Contig3", "c");
  badStart.replace(badStart.find("AF c U 1"), 8, "AF c U 12-");
  std::string noQa = contig("Contig3", "c");
  noQa.erase(noQa.find("QA 1 4 1 4\n"), 11);
  std::string far = contig("Contig3", "c");
  far.replace(far.find("AF c U 1"), 8, "AF c U 2147483647");
  for (const std::string* third : {&badCount, &badStart, &noQa, &far}) {
    const std::string bytes = head + *third + contig("Contig4", "d");
    ASSERT_NE(inOrder(bytes).result.outcome, ace::Outcome::Complete);
    for (size_t q : offsets(bytes)) compareAt(bytes, {q, bytes.find("CO Contig4")}, parts);
    compareAt(bytes, {bytes.find("CO Contig2"), bytes.find("CO Contig3"), bytes.find("CO Contig4")}, parts);
  }
  // Cut inside the third contig's read.
  const std::string cut = head + contig("Contig3", "c").substr(0, 80);
  for (size_t q : offsets(cut)) compareAt(cut, {q, cut.find("CO Contig3")}, parts);
}

TEST(AceParts, OneContigAndManySmallOnes) {
  PlacedParts parts;
  const std::string one = generated(1, 9);
  for (size_t q = 1; q < one.size(); q += 7) compareAt(one, {q, q + one.size() / 3}, parts);

  std::string many = "AS 500 500\n\n";
  for (int c = 1; c <= 500; ++c) many += contig("Contig" + std::to_string(c), "r" + std::to_string(c));
  for (size_t count : {2u, 7u, 64u, 499u}) {
    SCOPED_TRACE(count);
    const Reading want = inOrder(many);
    const size_t before = parts.splitReadings();
    parts.place({}, count);
    expectSame(want, inParts(many));
    EXPECT_EQ(parts.splitReadings(), before + 1);
  }
}

TEST(AceParts, TheTakerStopsWhereItSays) {
  PlacedParts parts;
  const std::string bytes = generated(5, 11);
  for (size_t stop = 0; stop <= 5; ++stop)
    for (size_t q = 1; q < bytes.size(); q += 53) compareAt(bytes, {q, q + bytes.size() / 4}, parts, stop);
}

TEST(AceParts, LineEndsAndNamingRule) {
  PlacedParts parts;
  const std::string lf = headersInTags();
  std::string crlf, cr;
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (const std::string* text : {&crlf, &cr})
    for (size_t q : offsets(*text)) compareAt(*text, {q}, parts);
  ace::NamingRule naming;
  naming.enabled = true;
  naming.left = "K";
  naming.right = "-";
  const std::string bytes = generated(3, 2);
  const Reading want = inOrder(bytes, kNoStop, naming);
  parts.place({bytes.size() / 3, bytes.size() / 2});
  expectSame(want, inParts(bytes, kNoStop, naming));
  EXPECT_EQ(want.contigs[0].reads[0].name, "1");

  // The old layout is read in one part whatever is asked.
  const std::string old = "DNA Contig1\nAC\nAssembled_from r 1 2\nDNA r\nAC\nSequence r\nClipping 1 2 1 2\n";
  for (size_t q : offsets(old, 1)) compareAt(old, {q}, parts);
}

// A text whose last byte is a CR, in a buffer of exactly its size (a part's first line must
// not be looked for past it).
TEST(AceParts, ATextEndingInACr) {
  PlacedParts parts;
  for (const std::string text : {"AS 1 1\rCO Contig13\r", "AS 1 1\r\nCO Contig13 4 1 1 U\r", "AS 1 1\rCO\r"}) {
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view bytes(exact.get(), text.size());
    const Reading want = inOrder(bytes);
    for (size_t q = 1; q < text.size(); ++q) {
      SCOPED_TRACE(q);
      parts.place({q});
      expectSame(want, inParts(bytes));
    }
    for (size_t count = 2; count <= 8; ++count) {
      SCOPED_TRACE(count);
      parts.place({}, count);
      expectSame(want, inParts(bytes));
    }
  }
}

// A file read in parts through windows of every size gives what its bytes give in order.
TEST(AceParts, FilesReadInPartsThroughAWindow) {
  PlacedParts parts;
  const std::string path = ::testing::TempDir() + "/parts" + std::to_string(::getpid()) + ".ace";
  const std::string bytes = headersInTags() + generated(3, 4).substr(std::string("AS 3 0\n\n").size());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const Reading want = inOrder(bytes);
  for (size_t window : {1u, 2u, 7u, 64u, 4096u}) {
    for (size_t q = 1; q < bytes.size(); q += 29) {
      SCOPED_TRACE("window " + std::to_string(window) + ", part at " + std::to_string(q));
      parts.place({q, q + bytes.size() / 3});
      Taken t;
      const auto r = ace::parseFile(path, {}, t, window);
      ASSERT_TRUE(r.has_value());
      expectSame(want, {*r, std::move(t.contigs)});
    }
  }
  Taken t;
  EXPECT_FALSE(ace::parseFile(path + ".missing", {}, t).has_value());
  std::remove(path.c_str());
}

// The rows of a document and the messages the user sees.
class AcePartsImport : public ::testing::Test {
 protected:
  struct Opened {
    ace::FileRead read;
    int rowCount = 0;
    std::string rows;  // the document as its contig file
    std::vector<std::string> messages;
  };
  Opened open(const std::string& bytes, bool placed, bool qualityArrays = false) {
    const std::string path = folders.root() + "/edit_dir/run.ace";
    testing_support::writeText(path, bytes);
    if (placed)
      parts.place({bytes.size() / 4, bytes.size() / 2, bytes.size() - bytes.size() / 4});
    else
      parts.none();
    testing_support::ScriptedDialogs dialogs;
    contig::ContigDocument doc{&dialogs};
    Opened o;
    // The quality arrays made by the reader, or by the caller after it as they used to be.
    if (qualityArrays)
      o.read = ace::ReadAceFile(doc, path, {}, ace::kWithQualityArrays);
    else
      o.read = ace::ReadAceFile(doc, path, [](contig::seqStruct& row) { ace::buildQualityArrays(row); });
    o.rowCount = doc.rowCount();
    o.rows = contig::writeContigFileBytes(doc);
    o.messages = dialogs.messageTexts();
    return o;
  }
  void expectSameOpen(const std::string& bytes) {
    const Opened want = open(bytes, false), got = open(bytes, true);
    EXPECT_EQ(got.read, want.read);
    EXPECT_EQ(got.rows, want.rows);
    EXPECT_EQ(got.messages, want.messages);
  }
  testing_support::TempFolders folders;
  PlacedParts parts;
};

TEST_F(AcePartsImport, RowsAndMessagesAreThoseOfTheReadingInOrder) {
  const std::string whole = generated(6, 21);
  expectSameOpen(whole);
  // Cut short inside its fifth contig: the contigs before it stay, and the message says so.
  const std::string cut = whole.substr(0, whole.find("CO Contig5") + 300);
  expectSameOpen(cut);
  EXPECT_EQ(open(cut, true).messages,
            std::vector<std::string>{"File run.ace ends inside contig Contig5\nusing the 4 contigs before it"});
  // A bad count in the last contig: no row stays.
  std::string bad = whole;
  bad.insert(bad.find("BS 1", bad.find("CO Contig6")), "AF extra U 1\n");
  expectSameOpen(bad);
  EXPECT_EQ(open(bad, true).rowCount, 0);
}

// A reading started before its document is at hand gives the same rows; one never finished
// stops its threads and leaves nothing behind.
TEST_F(AcePartsImport, AReadingStartedEarlyGivesTheSameRows) {
  const std::string bytes = generated(6, 23);
  const Opened want = open(bytes, false);  // writes the file
  const std::string path = folders.root() + "/edit_dir/run.ace";
  parts.place({bytes.size() / 5, bytes.size() / 2, bytes.size() - bytes.size() / 5});
  auto ready = [](contig::seqStruct& row) { ace::buildQualityArrays(row); };
  testing_support::ScriptedDialogs dialogs;
  {
    ace::StartedAceFile unfinished(path, ready);
  }
  ace::StartedAceFile started(path, ready);
  contig::ContigDocument doc{&dialogs};
  EXPECT_EQ(ace::ReadAceFile(doc, started), want.read);
  EXPECT_EQ(contig::writeContigFileBytes(doc), want.rows);
  EXPECT_TRUE(dialogs.messageTexts().empty());
}

// A file read in one part lays its rows' contig-long texts out in one block: the rows are
// those each row's own texts make (read in parts), whoever makes the quality arrays, and a
// file cut short or failing keeps the rows (or none) that it keeps in parts.
TEST_F(AcePartsImport, RowsLaidOutInOneBlockAreTheSame) {
  acegen::Shape shape{.contigs = 5,
                      .minConsensus = 30000,
                      .maxConsensus = 40000,
                      .minReads = 60,
                      .maxReads = 90,
                      .minReadLength = 300,
                      .maxReadLength = 600,
                      .seed = 5};
  const std::string whole = acegen::generate(shape);
  ASSERT_GT(whole.find("CO Contig5"), size_t(600) << 10);  // each big enough for a block
  std::string bad = whole;
  bad.insert(bad.find("BS 1", bad.find("CO Contig5")), "AF extra U 1\n");
  const std::string cut = whole.substr(0, whole.find("CO Contig5") + 5000);
  // Three base qualities a contig: the texts outgrow the block, and the last rows have texts of
  // their own.
  shape.minConsensus = 120000;
  shape.maxConsensus = 150000;
  shape.minReads = 10;
  shape.maxReads = 20;
  std::string few = acegen::generate(shape);
  for (size_t at = few.find("\nBQ\n"); at != std::string::npos; at = few.find("\nBQ\n", at + 1))
    few.replace(at + 4, few.find("\n\n", at + 4) - (at + 4), "10 20 30");
  ASSERT_GT(few.size(), size_t(600) << 10);
  for (const std::string& bytes : {whole, cut, bad, few}) {
    SCOPED_TRACE(bytes.size());
    const Opened own = open(bytes, true, true);
    for (bool qualityArrays : {false, true}) {
      const Opened block = open(bytes, false, qualityArrays);
      EXPECT_EQ(block.read, own.read);
      EXPECT_EQ(block.rowCount, own.rowCount);
      EXPECT_TRUE(block.rows == own.rows) << "the rows differ";  // megabytes: not printed
      EXPECT_EQ(block.messages, own.messages);
    }
  }
}

TEST_F(AcePartsImport, TheRowLimitStopsWhereItDoes) {
  std::string many = "AS 2005 2005\n\n";
  for (int c = 1; c <= contig::kMaxContigRows + 5; ++c) many += contig("Contig" + std::to_string(c), "r");
  expectSameOpen(many);
  EXPECT_EQ(open(many, true).read, ace::FileRead::RowLimit);
}

}  // namespace
