// The ABI reader: which entry each field comes from, derived values, and refusals.
#include "trace_testing.h"

#include "traces/abireader.h"

using namespace traces;
using namespace tracetest;

namespace {

// The path is only a label for the result: the reader is given the bytes directly, and the default
// path is what the test of `fileName` expects back.
TraceRead read(const std::string& bytes, std::string_view path = "/data/run/x.ab1") {
  return readAbi(u8(bytes), bytes.size(), path);
}

// A file in the usual layout with every field read, numbers ascending within a tag.
AbiBuilder fullFile() {
  // The builder is returned rather than its bytes, so a test can still look up the position of an
  // entry through `items` before damaging it.
  AbiBuilder b;
  // Each value names its tag number, so a channel taken from the wrong entry shows at once: DATA
  // 11 holds 1100, 1101, 1102. Numbers 5 to 8 are present but must not reach the record.
  for (int n = 1; n <= 12; ++n) b.samples("DATA", n, {n * 100, n * 100 + 1, n * 100 + 2});
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "ACGTNacg");
  b.chars("PBAS", 2, "ACGTTA");
  b.samples("PLOC", 1, {9, 9, 9, 9, 9, 9, 9, 9});
  // 40000 does not fit a signed 16-bit value, so peak positions must be read as unsigned, unlike
  // the trace samples.
  b.samples("PLOC", 2, {0, 1, 2, 40000, 5, 6});
  b.text("SMPL", 1, "sample one");
  b.text("GELN", 1, "gel");
  // Where a tag has several numbers, each gets a different value, so the expected field tells
  // which number was used. The record takes number 2 for PDMF but number 1 for MTXF.
  b.text("PDMF", 1, "first.mob");
  b.text("PDMF", 2, "second.mob");
  b.text("CMNT", 1, "a comment");
  b.text("MTXF", 1, "matrix one");
  b.text("MTXF", 2, "matrix two");
  // SPAC 1 and 3 are not text here. The basecaller name must come from number 2, even though its
  // neighbours share the tag.
  b.add("SPAC", 1, 7, 4, 1, be32s(0x415D70A4));
  b.text("SPAC", 2, "Basecaller.bcp");
  b.add("SPAC", 3, 7, 4, 1, be32s(0x415D70A4));
  b.text("SVER", 1, "Data Collection 3.0");
  b.text("SVER", 2, "KB 1.4.0");
  b.text("SVER", 3, "1.2");  // 4 bytes: held in the entry
  b.chars("MODL", 1, "3730");
  b.short1("LANE", 1, 56);
  b.samples("S/N%", 1, {53, 80, 61, 57});
  b.short1("ASPt", 1, 1566);
  b.short1("ASPt", 2, 1);
  b.short1("AEPt", 1, 10200);
  b.short1("AEPt", 2, 2);
  // Year in two bytes, then month and day in one each: 0x02 and 0x13 give February 19. RUND 2
  // holds another date, which must not be used.
  b.add("RUND", 1, 10, 4, 1, be16s(2009) + "\x02\x13");
  b.add("RUND", 2, 10, 4, 1, be16s(2010) + "\x03\x04");
  // The explicit length of 4 keeps the final zero byte, which a plain string literal would drop.
  // The bytes 0x01 and 0x13 are hour 1 and minute 19.
  b.add("RUNT", 1, 11, 4, 1, std::string("\x01\x13\x1e\x00", 4));
  b.add("RUNT", 2, 11, 4, 1, std::string("\x04\x04\x0f\x00", 4));
  return b;
}

}  // namespace

TEST(AbiReader, TakesEachFieldFromItsEntryByTagNumber) {
  const auto r = read(fullFile().bytes());
  ASSERT_TRUE(r.ok) << r.reason;
  const TraceRecord& t = r.record;
  // Channels follow the DATA numbers and are not rearranged by the base order GATC: raw channel j
  // is DATA j + 1 and analysed channel j is DATA j + 9. For j = 2 these are DATA 3 (from 300) and
  // DATA 11 (from 1100).
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(t.rawTraces[j], (std::vector<int32_t>{int(j + 1) * 100, int(j + 1) * 100 + 1, int(j + 1) * 100 + 2}));
    EXPECT_EQ(t.traces[j], (std::vector<int32_t>{int(j + 9) * 100, int(j + 9) * 100 + 1, int(j + 9) * 100 + 2}));
    EXPECT_EQ(t.traceCounts[j], 3u);
    EXPECT_EQ(t.rawCounts[j], 3u);
  }
  EXPECT_EQ(t.calledSequence, "ACGTTA");
  EXPECT_EQ(t.editableSequence, "ACGTNacg");  // its own size, not the called text's
  EXPECT_EQ(t.baseCount, 6u);
  EXPECT_EQ(t.peakPositions, (std::vector<uint32_t>{0, 1, 2, 40000, 5, 6}));
  EXPECT_EQ(t.baseOrder, "GATC");
  EXPECT_EQ(t.sampleName, "sample one");
  EXPECT_EQ(t.gelName, "gel");
  EXPECT_EQ(t.dyeSetPrimer, "second.mob");
  EXPECT_EQ(t.comment, "a comment");
  EXPECT_EQ(t.matrixName, "matrix one");
  EXPECT_EQ(t.basecallerName, "Basecaller.bcp");
  EXPECT_EQ(t.softwareVersion, "1.2");
  EXPECT_EQ(t.modelName, "3730");
  EXPECT_EQ(t.lane, 56);
  EXPECT_EQ(t.signalStrengths, (std::array<int16_t, 4>{53, 80, 61, 57}));
  EXPECT_EQ(t.firstPoint, 1566);
  EXPECT_EQ(t.lastPoint, 10200);
  EXPECT_EQ(t.runYear, 2009);
  EXPECT_EQ(t.runMonth, 2);
  EXPECT_EQ(t.runDay, 19);
  EXPECT_EQ(t.runHour, 1);
  EXPECT_EQ(t.runMinute, 19);
  // The largest sample of DATA 12 is 1200 + 2. DATA 4 likewise gives the raw maximum, 400 + 2.
  EXPECT_EQ(t.traceMax, 1202);
  EXPECT_EQ(t.rawMax, 402);
  // The lowest raw sample is 100, but it is the first of raw channel 0 and does not count towards
  // the minimum, which leaves 101.
  EXPECT_EQ(t.rawMin, 101);
  EXPECT_EQ(t.calledSequenceRC, "TAACGT");
  // The editable text ACGTNacg read backwards is gcaNTGCA; complementing it gives CGTNACGT, with
  // the lower-case letters raised.
  EXPECT_EQ(t.editableSequenceRC, "CGTNACGT");
  EXPECT_EQ(t.shownSequence, t.calledSequence);
  EXPECT_EQ(t.codeSet, 4);
  EXPECT_EQ(t.codeSetName, "{A,C,G,T,N}   (ABI 373A)");
  EXPECT_FALSE(t.fromScf);
  EXPECT_EQ(t.fileName, "/data/run/x.ab1");
}

TEST(AbiReader, DirectoryOrderDoesNotDecideWhichEntryIsTaken) {
  // Analysed channels listed before the raw ones, tags in descending number order.
  AbiBuilder b;
  // Every channel is one sample equal to its tag number, so the value alone shows which entry a
  // channel was filled from.
  for (int n = 12; n >= 9; --n) b.samples("DATA", n, {n});
  for (int n = 4; n >= 1; --n) b.samples("DATA", n, {n});
  b.chars("PBAS", 2, "CALLED");
  b.chars("PBAS", 1, "EDITABLE");
  // SVER 3 is listed first and SPAC 2 in the middle, so neither "first found" nor "last found"
  // would satisfy both expectations below.
  b.text("SVER", 3, "third version");
  b.text("SVER", 1, "first version");
  b.text("SPAC", 3, "third");
  b.text("SPAC", 2, "second");
  b.text("SPAC", 1, "first");
  const auto r = read(b.bytes());
  ASSERT_TRUE(r.ok) << r.reason;
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(r.record.traces[j], std::vector<int32_t>{int(9 + j)});
    EXPECT_EQ(r.record.rawTraces[j], std::vector<int32_t>{int(1 + j)});
  }
  EXPECT_EQ(r.record.calledSequence, "CALLED");
  EXPECT_EQ(r.record.editableSequence, "EDITABLE");
  EXPECT_EQ(r.record.softwareVersion, "third version");
  EXPECT_EQ(r.record.basecallerName, "second");
}

TEST(AbiReader, TagLettersInsideDataAreNotEntries) {
  AbiBuilder b;
  b.chars("PBAS", 1, "ACGT");
  b.chars("PBAS", 2, "ACGTA");
  b.text("CMNT", 1, "PBAS DATA SMPL in a comment");
  std::string f = b.bytes();
  // Data after the directory that spells a tag name.
  f += "SMPL" + be32s(1) + be16s(18) + be16s(1) + be32s(5) + be32s(5) + be32s(0) + be32s(0);
  // The appended 28 bytes have the shape of a whole SMPL entry. They lie outside the directory
  // that the header locates and counts, so a reader that searched for tag letters would pick them
  // up and fail here.
  const auto r = read(f);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.record.sampleName, "");
  EXPECT_EQ(r.record.calledSequence, "ACGTA");
  EXPECT_EQ(r.record.editableSequence, "ACGT");
}

TEST(AbiReader, ASinglePbasServesBothTextsAndMissingTagsLeaveFieldsEmpty) {
  AbiBuilder b;
  b.chars("PBAS", 1, "ACGTACGT");
  const auto r = read(b.bytes());
  ASSERT_TRUE(r.ok) << r.reason;
  const auto& t = r.record;
  EXPECT_EQ(t.calledSequence, "ACGTACGT");
  EXPECT_EQ(t.editableSequence, "ACGTACGT");
  EXPECT_TRUE(t.peakPositions.empty());
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_TRUE(t.traces[j].empty());
    EXPECT_EQ(t.traceCounts[j], 0u);
  }
  // A missing matrix name is reported in words, while other absent texts stay empty.
  EXPECT_EQ(t.matrixName, "?? no 'MTXF' field");
  EXPECT_EQ(t.sampleName, "");
  EXPECT_EQ(t.baseOrder, "");
  // 32000 is what the minimum holds when no raw sample has lowered it.
  EXPECT_EQ(t.rawMin, 32000);
}

TEST(AbiReader, ZeroByteEndsTheCalledTextAndItsPeaks) {
  AbiBuilder b;
  // The explicit length keeps the zero byte and the two letters after it, so the entry really has
  // 6 bytes and the text must stop at the third.
  b.add("PBAS", 2, 2, 1, 6, std::string("ACG\0TA", 6));
  b.samples("PLOC", 2, {10, 20, 30, 40, 50, 60});
  const auto r = read(b.bytes());
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.record.calledSequence, "ACG");
  // Six positions are stored, but only those of the three remaining bases are kept, so that
  // letters and peaks stay paired.
  EXPECT_EQ(r.record.peakPositions, (std::vector<uint32_t>{10, 20, 30}));
}

TEST(AbiReader, SampleSignsAndRawMinimum) {
  AbiBuilder b;
  // Raw channel 0: a low first sample is left out of the minimum; the rest exceed 32000.
  b.samples("DATA", 1, {5, 32001, 32002});
  b.samples("DATA", 9, {0x8000, 0xFFFF, 7});
  const auto r = read(b.bytes());
  ASSERT_TRUE(r.ok) << r.reason;
  // The 5 is skipped as the first sample, and 32001 and 32002 are not below the starting value, so
  // 32000 stands.
  EXPECT_EQ(r.record.rawMin, 32000);
  EXPECT_EQ(r.record.rawMax, 32002);
  // Samples are signed 16-bit: 0x8000 is -32768 and 0xFFFF is -1. Read as unsigned they would also
  // spoil the maximum of 7.
  EXPECT_EQ(r.record.traces[0], (std::vector<int32_t>{-32768, -1, 7}));
  EXPECT_EQ(r.record.traceMax, 7);
}

TEST(AbiReader, EditableBasesOffsetPointsAtTheLowestPbasData) {
  std::vector<size_t> at;
  AbiBuilder b;
  b.chars("PBAS", 1, "ACGTAC");
  b.chars("PBAS", 2, "ACGTACG");
  const std::string f = b.bytes(&at);
  const auto r = read(f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(f.substr(r.record.editableBasesOffset, 6), "ACGTAC");
  EXPECT_EQ(r.record.editableBasesSize, 6u);
  // Four bases are held in the entry: the offset is that of the entry's value field.
  AbiBuilder s;
  s.chars("PBAS", 1, "ACGT");
  std::vector<size_t> sat;
  const std::string sf = s.bytes(&sat);
  const auto sr = read(sf);
  ASSERT_TRUE(sr.ok);
  // The value field follows the tag (4 bytes), number (4), type (2), element size (2), count (4)
  // and data size (4), which makes 20.
  EXPECT_EQ(sr.record.editableBasesOffset, sat[0] + 20);
  EXPECT_EQ(sr.record.editableSequence, "ACGT");
}

TEST(AbiReader, CStringEntriesAreReadByTheirType) {
  AbiBuilder b;
  // Type 19 ends with a zero byte and has no leading length byte. Read as a length-prefixed
  // string, the "s" would be taken for the length.
  b.add("SMPL", 1, 19, 1, 8, std::string("sample7\0", 8));
  const auto r = read(b.bytes());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.sampleName, "sample7");
}

TEST(ReverseComplement, ComplementsTheEightBaseLettersToUpperCaseAndReverses) {
  EXPECT_EQ(ReverseComplementText("aCgN"), "NCGT");
  // Letters outside A, C, G and T keep both their form and their case: the U, u, dash and star are
  // only moved.
  EXPECT_EQ(ReverseComplementText("AaCcGgTt-Uu*"), "*uU-AACCGGTT");
  EXPECT_EQ(ReverseComplementText(""), "");
}

// Damaged files: each is refused with a reason or read within its bytes (run under the
// sanitizers), and nothing past the buffer is touched.
TEST(AbiReader, RobustnessTable) {
  std::vector<size_t> at;
  size_t dir = 0;
  AbiBuilder b = fullFile();
  const std::string good = b.bytes(&at, &dir);
  ASSERT_TRUE(read(good).ok);
  // `at` and `b.items` run in parallel, so an item's index gives the file position of its
  // directory entry.
  auto entryOf = [&](const std::string& tag, int number) {
    for (size_t i = 0; i < b.items.size(); ++i)
      if (b.items[i].tag == tag && b.items[i].number == number) return at[i];
    // ASSERT macros need a function returning void, so a missing entry is recorded as a failure
    // and a dummy position is returned.
    ADD_FAILURE() << tag << number;
    return size_t(0);
  };
  // Overwrites four bytes in a fresh copy, so each case carries just one fault and the file keeps
  // its length.
  auto patched = [&](size_t offset, uint32_t value) {
    std::string f = good;
    f.replace(offset, 4, be32s(value));
    return f;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reasonPart;  // nullptr: read, with checks below
  };
  const size_t data9 = entryOf("DATA", 9), pbas2 = entryOf("PBAS", 2), smpl = entryOf("SMPL", 1);
  std::string longPString = good;
  // The entry's offset field leads to the string's length byte. It was 10 for "sample one" and now
  // claims 255, far more than the entry's 11 bytes of data.
  longPString[be32(u8(good) + smpl + 20)] = char(0xFF);
  // Header offsets 18 and 26 hold the entry count and the directory offset; within an entry, 12,
  // 16 and 20 hold count, size and data offset. DATA 9 has 3 samples in 6 bytes, so a count of 4
  // would need 8. Keep the pString case last, because the code after the loop fetches it with
  // `back()`.
  std::vector<Case> cases = {
      {"empty file", "", "too short"},
      {"header only", good.substr(0, 29), "too short"},
      {"not ABIF", "ABIX" + good.substr(4), "ABIF"},
      {"directory offset past the end", patched(26, uint32_t(good.size() + 1)), "directory"},
      {"directory offset 0xFFFFFFFF", patched(26, 0xFFFFFFFFu), "negative"},
      {"directory offset negative", patched(26, 0x80000000u), "negative"},
      {"entry count one too many", patched(18, uint32_t(b.items.size() + 1)), "directory"},
      {"directory without entries", patched(18, 0), "its directory has no entries, so it holds no trace"},
      {"entry count 0xFFFFFFFF", patched(18, 0xFFFFFFFFu), "negative"},
      {"entry count 0x7FFFFFFF", patched(18, 0x7FFFFFFFu), "directory"},
      {"truncated inside the directory", good.substr(0, dir + 28 * 3 + 5), "directory"},
      {"data offset past the end", patched(data9 + 20, uint32_t(good.size())), "DATA 9"},
      {"data offset 0xFFFFFFFF", patched(data9 + 20, 0xFFFFFFFFu), "DATA 9"},
      {"data size past the end", patched(data9 + 16, uint32_t(good.size())), "DATA 9"},
      {"data size 0xFFFFFFFF", patched(data9 + 16, 0xFFFFFFFFu), "DATA 9"},
      {"sample count beyond the data", patched(data9 + 12, 4), "sample count of DATA 9"},
      {"sample count 0xFFFFFFFF", patched(data9 + 12, 0xFFFFFFFFu), "sample count of DATA 9"},
      {"PBAS size 0xFFFFFFFF", patched(pbas2 + 16, 0xFFFFFFFFu), "PBAS 2"},
      {"PBAS offset 0x80000000", patched(pbas2 + 20, 0x80000000u), "PBAS 2"},
      {"pString longer than its data", longPString, nullptr},
  };
  for (const auto& c : cases) {
    const std::string copy = c.bytes;  // exactly sized, so ASan catches any overread
    // A `std::string` keeps a terminator after its last byte, so reading one byte too far would go
    // unnoticed there. The vector has no such spare byte.
    std::vector<uint8_t> exact(copy.begin(), copy.end());
    const auto r = readAbi(exact.data(), exact.size(), "damaged.ab1");
    if (c.reasonPart) {
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << c.name << ": " << r.reason;
      // A refusal must not leave a half-filled record behind.
      EXPECT_TRUE(r.record.calledSequence.empty()) << c.name;
    } else {
      EXPECT_TRUE(r.ok) << c.name << ": " << r.reason;
    }
  }
  // A pString longer than its data keeps to the data.
  std::string f = cases.back().bytes;
  const auto r = read(f);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.sampleName, "sample one");
}

TEST(AbiReader, PbasOfZeroFourAndFiveBytes) {
  // Up to four bytes are held in the entry itself and five are stored elsewhere, so these sizes
  // cover empty data and both sides of that limit.
  for (const std::string bases : {"", "ACGT", "ACGTA"}) {
    AbiBuilder b;
    b.chars("PBAS", 1, bases);
    b.chars("PBAS", 2, bases);
    b.samples("PLOC", 2, {1, 2, 3, 4, 5});
    const std::string f = b.bytes();
    std::vector<uint8_t> exact(f.begin(), f.end());
    const auto r = readAbi(exact.data(), exact.size());
    ASSERT_TRUE(r.ok) << bases.size() << ": " << r.reason;
    EXPECT_EQ(r.record.calledSequence, bases);
    EXPECT_EQ(r.record.editableSequence, bases);
    // PLOC 2 has five positions every time; the list is cut to the number of bases, so 0, 4 or 5
    // remain.
    EXPECT_EQ(r.record.peakPositions.size(), bases.size());
  }
}

TEST(AbiReader, EveryTruncationIsRefusedOrReadWithinItsBytes) {
  const std::string good = fullFile().bytes();
  // The full length is left out, since only that one is readable. Even losing the last byte cuts
  // into the final directory entry.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> exact(good.begin(), good.begin() + ptrdiff_t(n));
    const auto r = readAbi(exact.data(), exact.size());
    EXPECT_FALSE(r.ok) << "cut at " << n;  // the directory lies at the end
    EXPECT_FALSE(r.reason.empty());
  }
}

TEST(AbiReader, PackageSamples) {
  REQUIRE_SAMPLE(f310, "310.ab1");
  auto r = read(f310, "/x/310.ab1");
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.record.softwareVersion, "1.2");  // SVER 3 is held in its entry
  EXPECT_EQ(r.record.baseOrder, "GATC");
  EXPECT_EQ(r.record.sampleName, "D11F");
  EXPECT_EQ(r.record.calledSequence.size(), 868u);
  EXPECT_EQ(r.record.peakPositions.size(), 868u);
  EXPECT_EQ(r.record.matrixName, "Seq E 260100.mtx");
  EXPECT_EQ(r.record.basecallerName, "Basecaller-310POP6.bcp");

  REQUIRE_SAMPLE(nosmpl, "no_smpl1.ab1");
  r = read(nosmpl);
  ASSERT_TRUE(r.ok) << r.reason;
  // DATA 9-12 stand before DATA 1-4 in its directory: both kinds are read, channels in order.
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(r.record.traceCounts[j], 15716u);
    EXPECT_EQ(r.record.rawCounts[j], 15716u);
  }
  // Channel 1 of the analysed traces is DATA 10, and channel 0 of the raw ones below is DATA 1.
  EXPECT_EQ(std::vector<int32_t>(r.record.traces[1].begin(), r.record.traces[1].begin() + 3),
            (std::vector<int32_t>{101, 94, 88}));
  EXPECT_EQ(std::vector<int32_t>(r.record.rawTraces[0].begin(), r.record.rawTraces[0].begin() + 3),
            (std::vector<int32_t>{52, 58, 68}));
  EXPECT_EQ(r.record.sampleName, "");

  REQUIRE_SAMPLE(fake, "fake.ab1");
  r = read(fake);
  EXPECT_FALSE(r.ok);
  // `rfind` with start position 0 can match only at the beginning, so this checks that the message
  // starts with the fixed wording and the path.
  EXPECT_EQ(refusalMessage("/x/fake.ab1", r.reason).rfind("Cannot read the trace file /x/fake.ab1: ", 0), 0u);
}
