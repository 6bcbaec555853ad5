// The multiple-contig file: every layout built byte by byte, round trips, damaged files.
#include "contig_testing.h"
#include "contig/contigfile.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace contig;
using namespace contigtest;

namespace {

// Builds file bytes field by field.
struct Bytes {
  std::string s;
  std::vector<size_t> marks;  // section boundaries, for cutting the file there
  size_t rowsEnd = 0;         // where the last row record ends
  Bytes& raw(std::string_view v) { s.append(v); return *this; }
  Bytes& i32(int32_t v) {
    // Low byte first, whatever the machine's own order: -2 becomes FE FF FF FF. The cast to
    // unsigned keeps the shift well defined for negative values.
    for (int i = 0; i < 4; ++i) s.push_back(char(uint32_t(v) >> (8 * i) & 0xFF));
    return *this;
  }
  Bytes& byte(int v) { s.push_back(char(v)); return *this; }
  // The length is a byte count and no terminator follows, so a std::string with a zero byte inside
  // is written whole.
  Bytes& text(std::string_view v) { return i32(int32_t(v.size())).raw(v); }
  Bytes& mark() { marks.push_back(s.size()); return *this; }
};

// One contig row: "AC-G" over track "AC*G", one read; extraItems -1 leaves the K block out.
void contigRow(Bytes& b, const std::string& title, int extraItems) {
  // The two bytes after the sequence are the standard and consensus flags. Both are zero here,
  // which makes this a contig row with all the arrays below.
  b.text(title).text("AC-G").byte(0).byte(0).mark();
  // Five qualities for four columns: element 0 stands before the first column. The track and the
  // ungapped bases below follow the same rule, with 5 bytes for 4 characters and 4 for 3.
  b.raw(std::string("\x07\x10\x11\xff\x12", 5)).mark();
  b.text("AC*G").raw(std::string("\x00\x10\x11\x00\x12", 5)).mark();
  b.text("ACG").raw(std::string("\x00\x10\x11\x12", 4)).mark();
  b.text("/data/a.ace").byte(1).byte(1).mark();
  b.i32(1).text("r1").text("AC*G").text("term").text("big").text("Mon").byte(1).text("none").text("r1.phd");
  // The -2 and 1 are the read's padded start and end. Both ends count, so they span the four
  // characters of "AC*G".
  for (int v : {1, 4, -2, 1, 1, 4}) b.i32(v);
  b.mark();
  // Zero would still write a count of four bytes, which is not the same as leaving the block out.
  if (extraItems >= 0) {
    b.i32(extraItems);
    for (int i = 0; i < extraItems; ++i) b.text("x").i32(1).i32(2);
    b.mark();
  }
}

Bytes fileOf(ContigFileLayout layout) {
  Bytes b;
  b.raw(kContigFileMagic);
  // The unversioned layout has the extra items too, so only 1.0.0 goes without them.
  const bool k = layout != ContigFileLayout::V100;
  // An unversioned file gets no text here: its row count follows the magic directly.
  if (layout == ContigFileLayout::V100) b.raw("version1.0.0");
  if (layout == ContigFileLayout::V120) b.raw("version1.2.0");
  if (layout == ContigFileLayout::V130) b.raw("version1.3.0");
  b.mark().i32(3).mark();
  b.text("standard").text("ACGG").byte(1).byte(0).mark();
  contigRow(b, "contig1", k ? 2 : -1);
  b.text("consensus").text("AC G").byte(0).byte(1).mark();
  b.rowsEnd = b.s.size();
  // Features come after all the rows, as one counted list per row in row order: none for the
  // standard, two for the contig, and a negative count for the consensus.
  if (layout == ContigFileLayout::V120 || layout == ContigFileLayout::V130) {
    b.i32(0).mark();  // the standard: no features
    b.i32(2);
    for (int f = 0; f < 2; ++f) {
      for (int v : {1, 2, 1, 2, 0xC0C0C0, 3}) b.i32(v);
      // 1.3.0 stores description, key index and name, while 1.2.0 stores only the name and an old
      // type code that the reader has to translate.
      if (layout == ContigFileLayout::V130) b.text(f ? "" : "a note").i32(10).text("cds 1");
      else b.text("gene " + std::to_string(f)).i32(f ? 13 : 11);
    }
    b.mark().i32(-1).mark();  // a count below 1: none
  }
  return b;
}

void expectContigRow(const seqStruct& r) {
  EXPECT_EQ(r.title, "contig1");
  EXPECT_EQ(str(r.seqData.sequence), "AC-G");
  EXPECT_EQ(str(r.columnQualities), std::string("\x07\x10\x11\xff\x12", 5));  // element 0 kept
  EXPECT_EQ(str(r.editTrack), "AC*G");
  EXPECT_EQ(str(r.baseQualities), std::string("\x00\x10\x11\x12", 4));
  EXPECT_TRUE(r.complemented);
  // Every layout keeps the .ace file a row was read from: Join contigs tells pieces of one
  // assembly by it.
  EXPECT_EQ(r.sourceFile, "/data/a.ace");
  ASSERT_EQ(r.readCount, 1);
  EXPECT_EQ(r.readSeqs[0], "AC*G");
  EXPECT_EQ(r.phdFiles[0], "r1.phd");
  EXPECT_EQ(r.paddedStart[0], -2);  // before the contig's first position
  EXPECT_EQ(r.qualClipEnd[0], 4);
  EXPECT_EQ(r.qualClipStart[0], 1);
  EXPECT_EQ(r.paddedEnd[0], 1);
}

TEST(ContigFile, ReadsEveryLayout) {
  for (auto layout : {ContigFileLayout::Unversioned, ContigFileLayout::V100, ContigFileLayout::V120,
                      ContigFileLayout::V130}) {
    SCOPED_TRACE(int(layout));
    ContigDocument doc;
    const auto res = readContigFileBytes(fileOf(layout).s, doc);
    ASSERT_TRUE(res.ok());
    ASSERT_EQ(doc.rowCount(), 3);
    EXPECT_TRUE(res.hadConsensus);
    EXPECT_TRUE(doc.row(0).isStandard);
    EXPECT_TRUE(doc.row(2).isConsensus);
    expectContigRow(doc.row(1));
    const auto& fs = doc.row(1).annotations;
    if (layout == ContigFileLayout::V120) {
      ASSERT_EQ(fs.size(), 2u);
      EXPECT_EQ(fs[0].keyIndex, 10);  // old code 11 is "cds"
      EXPECT_EQ(fs[1].keyIndex, 0);   // 13 is unknown
      EXPECT_EQ(fs[0].name, "gene 0");
      EXPECT_EQ(fs[0].description, "");
    } else if (layout == ContigFileLayout::V130) {
      ASSERT_EQ(fs.size(), 2u);
      EXPECT_EQ(fs[0].description, "a note");
      EXPECT_EQ(fs[0].keyIndex, 10);
      EXPECT_EQ(fs[0].color, 0xC0C0C0);
      EXPECT_EQ(fs[0].shape, 3);
    } else {
      EXPECT_TRUE(fs.empty());
    }
    // The count of -1 for this row in the newer layouts means no features and is not damage,
    // unlike a negative row or read count.
    EXPECT_TRUE(doc.row(2).annotations.empty());
  }
}

TEST(ContigFile, OldFeatureCodes) {
  // Codes 1 to 12 have a key; the values tried outside that range, -1, 0 and 13, give 0.
  const std::pair<int, int> table[] = {{1, 17}, {2, 20}, {3, 53}, {4, 18},  {5, 45},  {6, 55}, {7, 63},
                                       {8, 32}, {9, 44}, {10, 61}, {11, 10}, {12, 42}, {0, 0},  {13, 0}, {-1, 0}};
  for (auto [code, key] : table) EXPECT_EQ(FeatureTypeCodeToKeyIndex(code), key) << code;
}

// Builds a contig whose values are hard to store: a negative start, positions beyond 16 bits
// (40000 is over 32767, 70000 over 65535), an empty read, a typed base and a line break in a
// description. A field narrowed on the way to the file or back would change them.
seqStruct& richContig(ContigDocument& doc) {
  auto& r = addContig(doc, "big", "ACGT-A", std::string("AC*GT") + storedForm('A'),
                      {{"ACGT", -3}, {"GT*A", 40000}, {"", 70000}});
  r.columnQualities.edit()[0] = char(0x5A);  // element 0 survives too
  r.readTime[0] = std::string("a\0b", 3).substr(0, 1);
  r.qualClipStart[1] = -40000;
  r.alignClipEnd[2] = 100000;  // past 16 bits
  r.sourceFile = "/x/y.ace";
  r.joinLevel = 4;
  annotationStruct f;
  f.alignStart = 2;
  f.alignEnd = 5;
  f.trueStart = 2;
  f.trueEnd = 4;
  f.color = 0x00FF00;
  f.keyIndex = 67;
  f.name = "";  // written as length 0
  f.description = "two\r\nlines";
  r.annotations = {f, f};
  return r;
}

TEST(ContigFile, WritesVersion130AndRoundTripsByteForByte) {
  ContigDocument doc;
  addStandard(doc, "ACGTAA");
  richContig(doc);
  // The consensus goes in at row 1, right after the standard, so the contig moves from row 1 to
  // row 2. The checks on the reread document use that index.
  doc.ComputeConsensus();
  doc.row(0).annotations = {annotationStruct{}};
  const std::string bytes = writeContigFileBytes(doc);
  // The magic takes 23 bytes and the version text 12, which makes 35.
  EXPECT_EQ(bytes.substr(0, 35), "**multiple phrap file**version1.3.0");
  ContigDocument back;
  ASSERT_TRUE(readContigFileBytes(bytes, back).ok());
  ASSERT_EQ(back.rowCount(), 3);
  // Writing the reread document again compares all stored fields at once. It can't show a field
  // that the writer leaves out, so the values below are checked one by one as well.
  EXPECT_EQ(writeContigFileBytes(back), bytes);
  const auto& r = back.row(2);
  EXPECT_EQ(r.paddedStart, (std::vector<int32_t>{-3, 40000, 70000}));
  EXPECT_EQ(r.qualClipStart[1], -40000);
  EXPECT_EQ(r.alignClipEnd[2], 100000);
  EXPECT_EQ(qualityAt(r.columnQualities, 0), 0x5A);
  EXPECT_EQ(r.joinLevel, 4);
  EXPECT_EQ(r.annotations.size(), 2u);
  EXPECT_EQ(r.annotations[0].description, "two\r\nlines");
  EXPECT_EQ(back.row(1).isConsensus, true);
}

TEST(ContigFile, TextsAreCutAtAZeroByteWithTheirQualities) {
  Bytes b;
  b.raw(kContigFileMagic).raw("version1.0.0").i32(1);
  b.text("ti\0tle").text(std::string("AC\0G", 4)).byte(0).byte(0);
  // The qualities match the stored length of 4, not the shortened text. The reader must take all
  // five bytes before it cuts, or the track after them would be read from the wrong place.
  b.raw(std::string("\x00\x01\x02\x03\x04", 5)).text("ACG").raw(std::string(4, '\x05')).text("ACG");
  b.raw(std::string(4, '\x06')).text("").byte(0).byte(1).i32(0);
  ContigDocument doc;
  ASSERT_TRUE(readContigFileBytes(b.s, doc).ok());
  EXPECT_EQ(doc.row(0).title, "ti");
  EXPECT_EQ(str(doc.row(0).seqData.sequence), "AC");
  // Two bases are left before the zero byte, and with element 0 that makes three qualities.
  EXPECT_EQ(doc.row(0).columnQualities.size(), 3u);
}

TEST(ContigFile, HeadersDecideTheLayout) {
  // An unversioned file whose row count has zero bytes is still unversioned.
  Bytes un;
  un.raw(kContigFileMagic).i32(1).text("s").text("AC").byte(1).byte(0);
  ContigDocument doc;
  EXPECT_TRUE(readContigFileBytes(un.s, doc).ok());
  EXPECT_EQ(doc.rowCount(), 1);

  Bytes unknown;
  unknown.raw(kContigFileMagic).raw("version9.9.9").i32(0);
  ContigDocument doc2;
  // The magic matches, so the file counts as a damaged contig file and not as some other kind of
  // file.
  EXPECT_EQ(readContigFileBytes(unknown.s, doc2).status, ContigFileResult::Damaged);

  ContigDocument doc3;
  EXPECT_EQ(readContigFileBytes("**multiple phrap fil", doc3).status, ContigFileResult::NotAContigFile);
  EXPECT_EQ(readContigFileBytes("", doc3).status, ContigFileResult::NotAContigFile);
}

// Every complete row read from a damaged file matches its arrays.
void expectWholeRows(const ContigDocument& doc) {
  for (int i = 0; i < doc.rowCount(); ++i) {
    const auto& r = doc.row(i);
    // The file holds quality arrays and reads for contig rows only, so the sizes below do not
    // apply to the standard or the consensus.
    if (!r.isContigRow()) continue;
    EXPECT_EQ(r.columnQualities.size(), r.seqData.sequence.size() + 1);
    EXPECT_EQ(r.trackQualities.size(), r.editTrack.size() + 1);
    EXPECT_EQ(r.baseQualities.size(), r.assemblyConsensus.size() + 1);
    EXPECT_EQ(int(r.readSeqs.size()), r.readCount);
    EXPECT_EQ(int(r.paddedEnd.size()), r.readCount);
  }
}

TEST(ContigFile, DamagedFilesKeepOnlyWholeRows) {
  for (auto layout : {ContigFileLayout::Unversioned, ContigFileLayout::V100, ContigFileLayout::V130}) {
    const Bytes full = fileOf(layout);
    // Cut at every byte, section boundaries included.
    for (size_t cut = 0; cut < full.s.size(); ++cut) {
      ContigDocument doc;
      const auto res = readContigFileBytes(std::string_view(full.s).substr(0, cut), doc);
      EXPECT_FALSE(res.ok()) << "cut at " << cut;
      expectWholeRows(doc);
      // A cut inside a row's record loses that row only.
      EXPECT_EQ(doc.rowCount(), res.rowsAdded);
      // At exactly rowsEnd all three rows are complete. Only 1.3.0 gets here, because in the other
      // two layouts tried the file ends with its last row.
      if (cut >= full.rowsEnd) {
        EXPECT_EQ(doc.rowCount(), 3);  // only the features were cut
      }
    }
  }
}

TEST(ContigFile, HugeAndNegativeCountsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> build;
  };
  const Case cases[] = {
      {"row count", [](Bytes& b) { b.i32(0x7FFFFFFF); }},
      {"negative row count", [](Bytes& b) { b.i32(-1); }},
      {"title length", [](Bytes& b) { b.i32(1).i32(0x7FFFFFF0); }},
      {"negative title length", [](Bytes& b) { b.i32(1).i32(-5); }},
      {"read count", [](Bytes& b) {
         b.i32(1).text("c").text("A").byte(0).byte(0).raw("\0\0").text("A").raw("\0\0").text("A").raw("\0\0");
         b.text("").byte(0).byte(1).i32(100000000);
       }},
      {"negative read count", [](Bytes& b) {
         // The row is well formed up to its read count, with two quality bytes for each one-letter
         // text, so the count itself is what gets refused.
         b.i32(1).text("c").text("A").byte(0).byte(0).raw(std::string(2, '\0')).text("A").raw(std::string(2, '\0'));
         b.text("A").raw(std::string(2, '\0')).text("").byte(0).byte(1).i32(-3);
       }},
      {"extra items", [](Bytes& b) {
         b.i32(1).text("c").text("A").byte(0).byte(0).raw(std::string(2, '\0')).text("A").raw(std::string(2, '\0'));
         // Zero reads are valid, so the reader goes on to the extra item count, 0x40000000, with
         // no bytes behind it.
         b.text("A").raw(std::string(2, '\0')).text("").byte(0).byte(1).i32(0).i32(0x40000000);
       }},
      {"feature count", [](Bytes& b) { b.i32(1).text("s").text("A").byte(1).byte(0).i32(0x10000000); }},
  };
  for (const auto& c : cases) {
    Bytes b;
    // Version 1.3.0 has both the extra items and the feature lists, so each of the counts can be
    // reached.
    b.raw(kContigFileMagic).raw("version1.3.0");
    c.build(b);
    ContigDocument doc;
    EXPECT_EQ(readContigFileBytes(b.s, doc).status, ContigFileResult::Damaged) << c.what;
    expectWholeRows(doc);
  }
}

class ContigFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array and not a literal.
    char tmpl[] = "/tmp/contigfileXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  void put(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the test reads it.
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string dir;
  // Documents in the tests keep a pointer to this. As a fixture member it outlives those local
  // documents.
  ScriptedBoxes boxes;
};

TEST_F(ContigFileOnDisk, MessagesOfAFailedRead) {
  put("notes.caf", "just some text, long enough to look at");
  ContigDocument doc(&boxes);
  EXPECT_FALSE(ReadMultiplePhrapFile(dir + "/notes.caf", doc));
  EXPECT_FALSE(ReadMultiplePhrapFile(dir + "/missing.caf", doc));
  const Bytes full = fileOf(ContigFileLayout::V130);
  // The file ends with a four-byte feature count, of which this leaves one byte. All the rows are
  // complete before it.
  put("cut.caf", full.s.substr(0, full.s.size() - 3));
  EXPECT_FALSE(ReadMultiplePhrapFile(dir + "/cut.caf", doc));
  // The same document served all three reads, so the first two added no rows.
  EXPECT_EQ(doc.rowCount(), 3);  // the rows before the damage stay
  // Only a file of another kind is named in its message; a missing file and a damaged one give the
  // same text.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"File notes.caf is not a multiple contig alignment",
                                                     "Error: Unable to open file", "Error: Unable to open file"}));
}

TEST_F(ContigFileOnDisk, AFileWithoutConsensusGetsOneAndFigures) {
  ContigDocument doc(&boxes);
  addStandard(doc, "ACGTAA");
  richContig(doc);
  ASSERT_TRUE(WriteMultiplePhrapFile(dir + "/a.caf", doc));
  ContigDocument back(&boxes);
  ASSERT_TRUE(ReadMultiplePhrapFile(dir + "/a.caf", back));
  // The file held two rows, the standard and the contig. The third is the consensus made while
  // reading, which pushes the contig to row 2.
  ASSERT_EQ(back.rowCount(), 3);
  EXPECT_EQ(back.findConsensus(), 1);
  // The track is "AC*GT" and a typed A: five bases, with the pad not counted.
  EXPECT_EQ(back.row(2).summaryLabels[0], "5");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ContigFileOnDisk, TooManyRowsStopAtTheLimit) {
  Bytes b;
  b.raw(kContigFileMagic).raw("version1.3.0").i32(2001);
  // A row flagged as standard needs only title, text and flags, which keeps 2001 of them short.
  for (int i = 0; i < 2001; ++i) b.text("s").text("A").byte(1).byte(0);
  put("many.caf", b.s);
  ContigDocument doc(&boxes);
  EXPECT_FALSE(ReadMultiplePhrapFile(dir + "/many.caf", doc));
  EXPECT_EQ(doc.rowCount(), 2000);
  // Two messages appear: the limit when row 2001 is refused, then the general failure of the read.
  // The 2000 rows already read stay.
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"You've reached the maximum number of contigs supported: 2000",
                                                     "Error: Unable to open file"}));
}

TEST_F(ContigFileOnDisk, AFailedWriteKeepsTheOldFile) {
  ContigDocument doc(&boxes);
  addStandard(doc, "ACGT");
  EXPECT_FALSE(WriteMultiplePhrapFile(dir + "/no/such/folder/a.caf", doc));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Unable to Save File in specified location\n\n" + dir +
                                                    "/no/such/folder/a.caf\nThe folder " + dir +
                                                    "/no/such/folder does not exist."});
  put("old.caf", "old");
  // A half file a killed save left, in the program's one temporary name, goes at the next save.
  put("old.caf.~2000000000-4.tmp", "half");
  ASSERT_TRUE(WriteMultiplePhrapFile(dir + "/old.caf", doc));
  std::ifstream in(dir + "/old.caf", std::ios::binary);
  // istreambuf_iterator passes on raw bytes without skipping white space, which a byte comparison
  // needs.
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, writeContigFileBytes(doc));
  EXPECT_FALSE(std::ifstream(dir + "/old.caf.~2000000000-4.tmp").good());
}

}  // namespace

namespace {

// Rows from mutated files may disagree with themselves (a track with fewer bases than the
// text, reads longer than their span): edits on them must not reach outside any text.
TEST(ContigFile, EditsOnRowsFromMutatedFilesStayInBounds) {
  // The fixed seed makes each run change the same bytes, so a failing round can be repeated. No
  // values are compared here; a stray access shows as a crash or a sanitizer report.
  std::mt19937 rng(5);
  const std::string good = fileOf(ContigFileLayout::V130).s;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    // Changes one to four bytes from offset 40 on. Magic and version fill 35 bytes and the row
    // count the next four, so these stay whole and the damage falls on the rows and features.
    for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) bytes[40 + rng() % (bytes.size() - 40)] = char(rng() % 256);
    ContigDocument doc;
    // The result is not checked, because a damaged file can still leave whole rows, and those are
    // edited below.
    readContigFileBytes(bytes, doc);
    doc.setUndoCapacity(50);
    for (int i = 0; i < doc.rowCount(); ++i) {
      // Both lengths are taken before the edits. The insertions lengthen the text, but the loops
      // keep to the old bounds.
      const int L = int(doc.row(i).seqData.sequence.size());
      const int T = int(doc.row(i).editTrack.size());
      // L + 1 is the place just after the last column, so inserting at the end is tried too.
      for (int c = 1; c <= L + 1; ++c) doc.PushUndo(doc.InsertBase(i, c, 'A', true, nullptr));
      // Odd columns get a gap and even ones an A.
      for (int c = 1; c <= L; ++c) doc.PushUndo(doc.OverwriteBase(i, c, "A-"[c % 2], true, nullptr));
      for (int t = 1; t <= T; ++t) doc.PushUndo(doc.EditBaseFromTrace(&doc.row(i), t, t % 3 ? 'G' : '-', true, nullptr));
      // The length is read afresh, since the edits above have changed it, and the deletion runs
      // from column 1 to the current end.
      doc.PushUndo(doc.DeleteColumns(i, 1, int(doc.row(i).seqData.sequence.size()), nullptr));
      // Asked right after that deletion, so column 2 may lie beyond the text that is left.
      doc.ReadPosToColumn(nullptr, i, 2);
      doc.ColumnToConsensusPos(i, 2);
      doc.UpdateSummaryRows(i, i);
    }
    while (doc.undoCount() > 0) doc.Undo();
  }
}

}  // namespace
