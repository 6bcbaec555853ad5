// The SCF reader of every version and the version 3.00 writer.
#include "trace_testing.h"

#include "traces/abireader.h"
#include "traces/scf.h"

#include <clocale>
#include <locale>

using namespace traces;
using namespace tracetest;

namespace {

// The bytes are copied because a std::string keeps a terminating NUL after its data, so a read one
// byte too far would land in memory the string owns and go unnoticed. In the vector the block ends
// with the last file byte. The default path matters only where a test looks at the sample name,
// which falls back to the file name.
TraceRead read(const std::string& bytes, std::string_view path = "/traces/run/read7.scf") {
  std::vector<uint8_t> exact(bytes.begin(), bytes.end());  // exactly sized for ASan
  return readScf(exact.data(), exact.size(), path);
}

// An SCF file laid out by hand: header, samples, bases, comment.
struct ScfBuilder {
  std::string version = "3.00";
  uint32_t sampleSize = 2;
  int32_t codeSet = 0;
  // Encoded by the caller in the layout that goes with version: channel after channel as second
  // differences for 3, or one value of each channel per point for 2.
  std::string samples;  // already encoded
  uint32_t points = 0;
  // Needs one entry per base. The version 2 branch indexes it by base, and in version 3 a
  // different count would shift the sections behind it while the header still counts 12 bytes a
  // base.
  std::vector<uint32_t> peaks;
  std::string bases;
  std::string comment;

  std::string bytes() const {
    // Only the first character picks the layout, so "3,00" is laid out like "3.00".
    const bool v3 = version[0] >= '3';
    std::string b;
    if (v3) {
      for (uint32_t p : peaks) b += be32s(p);
      // Version 3 stores columns: every peak, four probability arrays, the letters, then three
      // spare arrays. That is 4 + 4 + 1 + 3 = 12 bytes a base, the same total as the version 2
      // records below, which keep each base's 12 bytes together.
      b += std::string(4 * bases.size(), '\0') + bases + std::string(3 * bases.size(), '\0');
    } else {
      for (size_t i = 0; i < bases.size(); ++i) b += be32s(peaks[i]) + std::string(4, '\0') + bases[i] + std::string(3, '\0');
    }
    // The offsets follow from the sizes: bases start at 128 plus the samples, the comment right
    // after the bases. The version must have four characters, or the sample size and code set
    // behind it would move.
    std::string h = ".scf" + be32s(points) + be32s(128) + be32s(uint32_t(bases.size())) + be32s(0) + be32s(0) +
                    be32s(uint32_t(128 + samples.size())) + be32s(uint32_t(comment.size())) +
                    be32s(uint32_t(128 + samples.size() + b.size())) + version.substr(0, 4) + be32s(sampleSize) +
                    be32s(uint32_t(codeSet)) + be32s(0);
    // The fields above fill 52 bytes; the rest of the fixed 128-byte header is zero.
    h.resize(128, '\0');
    return h + samples + b + comment;
  }
};

// A record as the ABI reader leaves it, with order G, A, T, C.
TraceRecord abiRecord() {
  TraceRecord t;
  t.baseOrder = "GATC";
  // The tens digit tells the channels apart: G starts at 10, A at 20, T at 30, C at 40, so a
  // swapped channel shows at once.
  t.traces = {std::vector<int32_t>{10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}, {40, 41, 42, 43}};
  t.traceCounts = {4, 4, 4, 4};
  t.editableSequence = "ACGT";
  // Differs from the editable text in its last letter, so a test can tell which of the two was
  // written.
  t.calledSequence = "ACGA";
  t.peakPositions = {0, 1, 2, 3};
  t.baseCount = 4;
  t.sampleName = "read 7";
  t.comment = "old comment";
  t.dyeSetPrimer = "DT.mob";
  t.lane = 15;
  t.signalStrengths = {53, 80, 61, 57};
  t.firstPoint = 1566;
  t.lastPoint = 10200;
  t.matrixName = "?? no 'MTXF' field";
  t.runMonth = 2;
  t.runDay = 19;
  t.runYear = 2009;
  t.modelName = "3730";
  t.basecallerName = "KB.bcp";
  t.softwareVersion = "KB 1.4.0";
  t.codeSet = 4;
  return t;
}

}  // namespace

TEST(ScfWriter, HeaderLayoutAndChannelsByLetter) {
  TraceRecord t = abiRecord();
  // This record did not come from an SCF file, so the comment is composed from its fields. The
  // signal strengths take their letters from baseOrder, which is why 53 is shown for G and 80 for
  // A.
  const std::string comment = scfComment(t, "Velmora 2.0.9", "12/14/2026");
  EXPECT_EQ(comment,
            "SMPL=read 7\nCMNT=old comment\nDyeset/Primer=DT.mob\nLANE=15\nSignal=G:53 A:80 T:61 C:57\n"
            "Points=1566 to 10200\nMatrix=?? no 'MTXF' field\nRun date=2/19/2009\nModel=3730\n"
            "Version=KB.bcp KB 1.4.0\nCONV=Velmora 2.0.9\nEDIT=12/14/2026");
  const std::string f = scfBytes(t, comment);
  const uint8_t* p = u8(f);
  EXPECT_EQ(f.substr(0, 4), ".scf");
  EXPECT_EQ(be32(p + 4), 4u);                 // points
  EXPECT_EQ(be32(p + 8), 128u);               // samples offset
  EXPECT_EQ(be32(p + 12), 4u);                // bases
  EXPECT_EQ(be32(p + 16), 0u);
  EXPECT_EQ(be32(p + 20), 0u);
  // Four channels of four points at two bytes each take 32 bytes.
  EXPECT_EQ(be32(p + 24), 128u + 32);         // bases offset
  EXPECT_EQ(be32(p + 28), comment.size());
  // Four bases at 12 bytes each take 48 bytes, so the comment starts at 208.
  EXPECT_EQ(be32(p + 32), 128u + 32 + 48);    // comment offset
  EXPECT_EQ(f.substr(36, 4), "3.00");
  EXPECT_EQ(be32(p + 40), 2u);
  EXPECT_EQ(be32(p + 44), 4u);
  EXPECT_EQ(f.substr(48, 80), std::string(80, '\0'));
  EXPECT_EQ(f.size(), 128u + 32 + 48 + comment.size());
  // Second differences of the A channel (channel 1, "A" in GATC): 20 21 22 23 -> 20 -19 0 0.
  EXPECT_EQ(f.substr(128, 8), shorts({20, -19, 0, 0}));
  // The file's channel order is A, C, G, T whatever the record's order is. C is the record's last
  // channel, 40 41 42 43: the first pass gives 40 1 1 1, the second 40 -39 0 0.
  EXPECT_EQ(f.substr(128 + 8, 8), shorts({40, -39, 0, 0}));  // C
  EXPECT_EQ(f.substr(128 + 16, 8), shorts({10, -9, 0, 0}));  // G
  EXPECT_EQ(f.substr(128 + 24, 8), shorts({30, -29, 0, 0}));  // T
  EXPECT_EQ(f.substr(160, 16), be32s(0) + be32s(1) + be32s(2) + be32s(3));
  EXPECT_EQ(f.substr(176, 16), std::string(16, '\0'));  // probabilities
  EXPECT_EQ(f.substr(192, 4), "ACGT");                   // the editable text
  EXPECT_EQ(f.substr(196, 12), std::string(12, '\0'));   // spare
  EXPECT_EQ(f.substr(208), comment);

  const auto r = read(f);
  ASSERT_TRUE(r.ok) << r.reason;
  // The reader keeps the file's order, so its channel 0 is the A channel that the source record
  // held at index 1.
  EXPECT_EQ(r.record.traces[0], t.traces[1]);  // A
  EXPECT_EQ(r.record.traces[1], t.traces[3]);  // C
  EXPECT_EQ(r.record.traces[2], t.traces[0]);  // G
  EXPECT_EQ(r.record.traces[3], t.traces[2]);  // T
  EXPECT_EQ(r.record.editableSequence, "ACGT");
  EXPECT_EQ(r.record.peakPositions, t.peakPositions);
  EXPECT_EQ(r.record.comment, comment);
  EXPECT_EQ(r.record.sampleName, "read 7");
  EXPECT_EQ(r.record.baseOrder, "ACGT");
  EXPECT_EQ(r.record.scfVersion, "3.00");
  EXPECT_EQ(r.record.sampleSize, 2);
  EXPECT_EQ(r.record.codeSetName, "{A,C,G,T,N}   (ABI 373A)");
  EXPECT_TRUE(r.record.fromScf);
  EXPECT_EQ(r.record.shownSequence, "ACGT");
  // ACGT is its own reverse complement.
  EXPECT_EQ(r.record.editableSequenceRC, "ACGT");
  // The file holds one base text, and it goes to the editable sequence; the called one stays
  // empty.
  EXPECT_TRUE(r.record.calledSequence.empty());
}

TEST(ScfWriter, SamplesRoundTripThroughSteepChangesAndAreClamped) {
  TraceRecord t = abiRecord();
  t.baseOrder = "ACGT";
  // Jumps across the full range make second differences that do not fit 16 bits, so both sides
  // must calculate modulo 65536. For 0, 65535, 0 the last one is -131070, stored as 2; the running
  // sums then give 1 and finally 65536, which is 0 again.
  t.traces = {std::vector<int32_t>{0, 65535, 0, 65535, 1, 40000}, {-5, 70000, 3, 2, 1, 0},
              {32767, 32768, 0, 0, 65535, 65534}, {1, 2, 3, 4, 5, 6}};
  t.traceCounts = {6, 6, 6, 6};
  const auto r = read(scfBytes(t, ""));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.traces[0], t.traces[0]);
  // Values are clamped before the differences are taken: -5 becomes 0 and 70000 becomes 65535.
  // Without the clamp -5 would wrap to 65531.
  EXPECT_EQ(r.record.traces[1], (std::vector<int32_t>{0, 65535, 3, 2, 1, 0}));
  EXPECT_EQ(r.record.traces[2], t.traces[2]);
  EXPECT_EQ(r.record.traceMax, 65535);
}

TEST(ScfWriter, MissingLettersShortChannelsAndBasesPastThePeaks) {
  TraceRecord t = abiRecord();
  t.baseOrder = "GAT";  // no C
  // The point count is still 4, from traceCounts, so the writer must not index this channel up to
  // the count; the two absent samples are written as 0.
  t.traces[0] = {1, 2};  // G shorter than the point count
  t.editableSequence = "ACGTAA";
  t.peakPositions = {0, 1, 3};
  const auto r = read(scfBytes(t, ""));
  ASSERT_TRUE(r.ok);
  // A letter absent from baseOrder gives a channel of zeros. The record's fourth channel has no
  // letter and is not written.
  EXPECT_EQ(r.record.traces[1], (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(r.record.traces[2], (std::vector<int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(r.record.editableSequence, "ACGTAA");
  // Six bases but three peaks: every base past the end of the list gets the last peak, 3.
  EXPECT_EQ(r.record.peakPositions, (std::vector<uint32_t>{0, 1, 3, 3, 3, 3}));
}

TEST(ScfWriter, CommentUpkeepOfAnScfTrace) {
  TraceRecord t;
  // With this set, scfComment keeps the existing text and touches only the EDIT= and PRGM= lines,
  // instead of composing a comment from the fields.
  t.fromScf = true;
  struct Case {
    std::string before, after;
  } cases[] = {
      {"", "EDIT=1/2/2027\nPRGM=Velmora 2"},
      {"NAME=x", "NAME=x\nEDIT=1/2/2027\nPRGM=Velmora 2"},
      {"NAME=x\n", "NAME=x\nEDIT=1/2/2027\nPRGM=Velmora 2"},
      {"edit=old\nNAME=x\nprgm=old program", "edit=1/2/2027\nNAME=x\nprgm=Velmora 2"},
      {"NAME=x\nEDIT=old\nEDIT=older", "NAME=x\nEDIT=1/2/2027\nEDIT=older\nPRGM=Velmora 2"},
  };
  // Keys match in either case and keep their spelling and place. Only the first EDIT= line is
  // replaced, a missing line is appended, and a line break is put before it only when the text
  // does not already end in one.
  for (const auto& c : cases) {
    t.comment = c.before;
    EXPECT_EQ(scfComment(t, "Velmora 2", "1/2/2027"), c.after) << c.before;
  }
  // Saved twice on different days: one PRGM= line, the later date.
  t.comment = "NAME=x";
  t.comment = scfComment(t, "Velmora 2", "1/2/2027");
  EXPECT_EQ(scfComment(t, "Velmora 2", "1/3/2027"), "NAME=x\nEDIT=1/3/2027\nPRGM=Velmora 2");
}

TEST(ScfWriter, WritesAtomicallyAndReportsFailure) {
  QTemporaryDir dir;
  TraceRecord t = abiRecord();
  const std::string path = dir.path().toStdString() + "/out.scf";
  // An existing file at the path must be replaced, not appended to or refused.
  spit(path, "previous");
  ASSERT_TRUE(writeScfFile(t, path, "Velmora 2", "1/2/2027"));
  EXPECT_EQ(t.fileName, path);
  EXPECT_TRUE(t.fromScf);
  EXPECT_EQ(t.scfVersion, "3.00");
  const auto r = read(slurp(path));
  ASSERT_TRUE(r.ok);
  // writeScfFile stores the stamped comment in the record, so the record and the file agree after
  // saving.
  EXPECT_EQ(r.record.comment, t.comment);
  EXPECT_NE(t.comment.find("EDIT=1/2/2027"), std::string::npos);

  const std::string bad = dir.path().toStdString() + "/missing/folder/out.scf";
  TraceRecord u = abiRecord();
  EXPECT_FALSE(writeScfFile(u, bad, "Velmora 2", "1/2/2027"));
  EXPECT_EQ(u.fileName, bad);  // the record keeps its new name and comment, as a saved window does
  // Only a successful write marks the record as an SCF trace.
  EXPECT_FALSE(u.fromScf);
}

TEST(ScfReader, EveryVersionAndSampleSize) {
  // Channel values A: 1 2 300, C: 4 5 6, G: 7 8 9, T: 10 11 255.
  const std::vector<std::vector<int>> ch = {{1, 2, 300}, {4, 5, 6}, {7, 8, 9}, {10, 11, 255}};
  // Takes differences twice, as version 3 samples are stored. Each pass runs from the end so that
  // v[j - 1] is still the undifferenced value, and the second modulo lifts negative results into
  // range. For 1 2 300 modulo 65536 the passes give 1 1 298 and then 1 0 297.
  auto deltas = [](std::vector<int> v, int mod) {
    for (int pass = 0; pass < 2; ++pass)
      for (size_t j = v.size(); j-- > 1;) v[j] = ((v[j] - v[j - 1]) % mod + mod) % mod;
    return v;
  };
  struct Case {
    const char* name;
    std::string version;
    uint32_t size;
    std::string samples;
    std::vector<int> a;  // channel A as read
  };
  std::string v3two, v3one, v2one, v2two;
  for (const auto& c : ch) v3two += shorts(deltas(c, 65536));
  for (const auto& c : ch)
    for (int x : deltas(c, 256)) v3one += char(x);
  // Version 2 interleaves the channels, with plain values: A, C, G, T of point 0, then of point 1.
  // With one byte 300 keeps only its low 8 bits, 44.
  for (size_t j = 0; j < 3; ++j)
    for (const auto& c : ch) v2one += char(c[j] & 0xFF), v2two += be16s(uint16_t(c[j]));
  const Case cases[] = {
      {"3.00 two bytes", "3.00", 2, v3two, {1, 2, 300}},
      {"3.00 one byte wraps at 8 bits", "3.00", 1, v3one, {1, 2, 44}},
      {"2.00 one byte", "2.00", 1, v2one, {1, 2, 44}},
      {"2.02 two bytes", "2.02", 2, v2two, {1, 2, 300}},
      {"comma version", "3,00", 2, v3two, {1, 2, 300}},
  };
  for (const auto& c : cases) {
    ScfBuilder b;
    b.version = c.version;
    b.sampleSize = c.size;
    b.samples = c.samples;
    b.points = 3;
    b.peaks = {0, 2};
    b.bases = "AT";
    // With no SMPL= line, the SAMP= line supplies the sample name.
    b.comment = "NAME=x\nSAMP=sample two";
    const auto r = read(b.bytes());
    ASSERT_TRUE(r.ok) << c.name << ": " << r.reason;
    EXPECT_EQ(r.record.traces[0], std::vector<int32_t>(c.a.begin(), c.a.end())) << c.name;
    EXPECT_EQ(r.record.traces[1], (std::vector<int32_t>{4, 5, 6})) << c.name;
    EXPECT_EQ(r.record.traces[3][2], 255) << c.name;
    EXPECT_EQ(r.record.peakPositions, (std::vector<uint32_t>{0, 2})) << c.name;
    EXPECT_EQ(r.record.editableSequence, "AT") << c.name;
    EXPECT_EQ(r.record.sampleName, "sample two") << c.name;
    EXPECT_EQ(r.record.traceCounts, (std::array<uint32_t, 4>{3, 3, 3, 3})) << c.name;
    EXPECT_EQ(r.record.sampleSize, int32_t(c.size));
  }
}

TEST(ScfReader, VersionReadsAlikeUnderACommaLocale) {
  const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  std::string old = std::setlocale(LC_ALL, nullptr);
  // The first locale installed is used; if none is, the read runs under the current one.
  for (const char* l : locales)
    if (std::setlocale(LC_ALL, l)) break;
  ScfBuilder b;
  b.version = "3.00";
  // A file without points, bases or comment is still accepted.
  b.points = 0;
  const auto r = read(b.bytes());
  // Restored before the assertion, which would leave the test early and pass the changed locale on
  // to the tests that follow.
  std::setlocale(LC_ALL, old.c_str());
  ASSERT_TRUE(r.ok) << r.reason;
  b.version = "2.00";
  b.sampleSize = 1;
  b.samples = std::string("\x01\x02\x03\x04", 4);
  b.points = 1;
  const auto r2 = read(b.bytes());
  ASSERT_TRUE(r2.ok);
  EXPECT_EQ(r2.record.traces[3], std::vector<int32_t>{4});  // interleaved, no running sums
}

TEST(ScfReader, SampleNameRules) {
  struct Case {
    std::string comment, path, name;
  } cases[] = {
      {"SMPL=first\nSAMP=second", "/a/b.scf", "first"},
      {"SAMP=second\nSMPL=first", "/a/b.scf", "second"},
      {"x=1\nsmpl=lower\r\nz=2", "/a/b.scf", "lower\r"},
      {"SMPL=\nSAMP=later", "/a/b.scf", "/a/b.scf"},
      {"NAME=none", "/data/runs/read9.scf", "read9.scf"},
      {"", "plain.scf", "plain.scf"},
      {"SMPL=tail", "/a/b.scf", "tail"},
  };
  // The earlier of SMPL= and SAMP= wins, in either case. The value runs to the line feed, so a
  // carriage return stays in it. An empty value falls back to the file name and does not look for
  // a later line.
  for (const auto& c : cases) {
    ScfBuilder b;
    b.comment = c.comment;
    const auto r = read(b.bytes(), c.path);
    ASSERT_TRUE(r.ok);
    // A row whose name equals its path expects the path's last part. For "plain.scf" rfind finds
    // no slash, and npos + 1 wraps to 0, which keeps the whole text.
    const std::string want = c.name == c.path ? c.path.substr(c.path.rfind('/') + 1) : c.name;
    EXPECT_EQ(r.record.sampleName, want) << c.comment;
  }
}

TEST(ScfReader, CodeSetNames) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "{A,C,G,T,-}   (default)"}, {1, "Staden"}, {2, "IUPAC (NC-IUB)"}, {3, "Pharmacia A.L.F. (NC-IUB)"},
      {4, "{A,C,G,T,N}   (ABI 373A)"}, {5, "IBI/Pustell"}, {6, "DNA*"}, {7, "DNASIS"}, {8, "IG/PC-Gene"},
      {9, "MicroGenie"}, {10, "10"}, {12, "12"}, {-1, "-1"}};  // codes without a name show their number
  for (const auto& [code, name] : cases) {
    ScfBuilder b;
    // The builder writes -1 as 0xFFFFFFFF, so the reader has to take the field as signed.
    b.codeSet = code;
    const auto r = read(b.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.record.codeSetName, name) << code;
    EXPECT_EQ(r.record.codeSet, code);
  }
}

TEST(ScfReader, RobustnessTable) {
  ScfBuilder b;
  b.samples = shorts({1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
  b.points = 3;
  b.peaks = {0, 1};
  b.bases = "AC";
  b.comment = "SMPL=x";
  const std::string good = b.bytes();
  // The unpatched file must read, or the refusals below would prove nothing about the patched
  // field.
  ASSERT_TRUE(read(good).ok);
  // Overwrites one big-endian header word in a copy, leaving every other byte valid.
  auto patched = [&](size_t at, uint32_t v) {
    std::string f = good;
    f.replace(at, 4, be32s(v));
    return f;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reasonPart;
  };
  std::string badVersion = good;
  badVersion.replace(36, 4, "x.00");
  std::string nulVersion = good;
  nulVersion.replace(36, 4, std::string(4, '\0'));
  // The good file has 182 bytes, 54 of them behind the header, so one point too many is 7, needing
  // 56. The huge counts also catch 32-bit arithmetic: 0xFFFFFFFF points times 8 plus 128 would
  // wrap to 120 and seem to fit.
  const Case cases[] = {
      {"empty", "", "too short"},
      {"short header", good.substr(0, 127), "too short"},
      {"bad magic", ".scg" + good.substr(4), ".scf"},
      {"huge point count", patched(4, 0xFFFFFFFFu), "sample points"},
      {"point count one too many", patched(4, uint32_t((good.size() - 128) / 8 + 1)), "sample points"},
      {"samples offset past the end", patched(8, 0xFFFFFFFFu), "sample points"},
      {"huge base count", patched(12, 0xFFFFFFFFu), "bases"},
      {"bases offset past the end", patched(24, uint32_t(good.size())), "bases"},
      {"huge comment", patched(28, 0xFFFFFFFFu), "comment"},
      {"comment offset past the end", patched(32, 0xFFFFFFFFu), "comment"},
      {"sample size 4", patched(40, 4), "sample size"},
      {"sample size 0", patched(40, 0), "sample size"},
      {"version not a number", badVersion, "not a number"},
      {"version empty", nulVersion, "not a number"},
      {"truncated comment", good.substr(0, good.size() - 1), "comment"},
  };
  for (const auto& c : cases) {
    const auto r = read(c.bytes);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << c.name << ": " << r.reason;
  }
  // The comment is the last section and its size is in the header, so even a cut of one byte must
  // be refused.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(read(good.substr(0, n)).ok) << "cut at " << n;
}

TEST(ScfWriter, AbiSampleWrittenAndReadBack) {
  REQUIRE_SAMPLE(f, "3730.ab1");
  auto a = readAbi(u8(f), f.size(), "3730.ab1");
  ASSERT_TRUE(a.ok);
  const auto r = read(scfBytes(a.record, scfComment(a.record, "V", "D")));
  ASSERT_TRUE(r.ok);
  const std::string order = a.record.baseOrder;
  for (size_t k = 0; k < 4; ++k) {
    // Finds the ABI channel for each letter, since the record read back is in the order A, C, G,
    // T.
    const auto& src = a.record.traces[order.find("ACGT"[k])];
    ASSERT_EQ(r.record.traces[k].size(), src.size());
    // SCF samples are unsigned 16-bit numbers, so an ABI value outside that range comes back
    // clamped.
    for (size_t j = 0; j < src.size(); ++j) ASSERT_EQ(r.record.traces[k][j], std::clamp(src[j], 0, 65535)) << k << " " << j;
  }
  EXPECT_EQ(r.record.editableSequence, a.record.editableSequence);
  EXPECT_EQ(r.record.peakPositions, a.record.peakPositions);
}
