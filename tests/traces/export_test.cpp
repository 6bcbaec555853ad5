// The tab-delimited trace values export, in the trace window's two layouts and the
// contig panel's.
#include "trace_testing.h"

#include "traces/abireader.h"
#include "traces/scf.h"
#include "traces/traceexport.h"

#include <cstdlib>

using namespace traces;
using namespace tracetest;

namespace {

std::string golden(const std::string& name) { return std::string(VELMORA_FIXTURES) + "/traces/" + name; }

// Compares with a golden file; VELMORA_UPDATE_GOLDEN=1 rewrites it instead.
void expectGolden(const std::string& text, const std::string& name) {
  if (std::getenv("VELMORA_UPDATE_GOLDEN")) spit(golden(name), text);
  EXPECT_EQ(text, slurp(golden(name))) << name;
}

// A small ABI trace: raw channels longer than the analysed ones, a short analysed channel.
TraceRecord smallAbi() {
  AbiBuilder b;
  b.samples("DATA", 1, {100, 101, 102, 103, 104, 105});
  b.samples("DATA", 2, {200, 201, 202, 203, 204, 205});
  b.samples("DATA", 3, {300, 301, 302, 303, 304, 305});
  b.samples("DATA", 4, {400, 401, 402, 403, 404});
  b.samples("DATA", 9, {1, 2, 3, 4});
  b.samples("DATA", 10, {5, 6, 7, 8});
  b.samples("DATA", 11, {9, 10, 11});
  b.samples("DATA", 12, {-1, 0x7FFF, 13, 14});
  b.chars("FWO_", 1, "GATC");
  b.chars("PBAS", 1, "gatcN");
  b.chars("PBAS", 2, "GATCN");
  b.samples("PLOC", 2, {1, 3, 4, 6, 6});
  b.text("SMPL", 1, "sample A");
  b.text("CMNT", 1, "run comment");
  b.text("PDMF", 2, "DT3730POP7{BD}.mob");
  b.text("SVER", 3, "6258050-03 KB");
  b.chars("MODL", 1, "3730");
  b.short1("LANE", 1, 56);
  b.samples("S/N%", 1, {53, 80, 61, 57});
  b.short1("ASPt", 1, 1566);
  b.short1("AEPt", 1, 10200);
  b.add("RUND", 1, 10, 4, 1, be16s(2016) + "\x08\x07");
  const std::string f = b.bytes();
  auto r = readAbi(u8(f), f.size(), "/data/run 5/sample A.ab1");
  EXPECT_TRUE(r.ok) << r.reason;
  return r.record;
}

TraceRecord smallScf() {
  TraceRecord t = smallAbi();
  t.comment = scfComment(t, "Velmora 2.0.9", "12/14/2026");
  const std::string f = scfBytes(t, t.comment);
  auto r = readScf(u8(f), f.size(), "/data/run 5/sample A.scf");
  EXPECT_TRUE(r.ok) << r.reason;
  return r.record;
}

}  // namespace

TEST(TraceExport, AbiLayoutGolden) {
  const TraceRecord t = smallAbi();
  expectGolden(traceValuesText(t, {"Velmora 2.0.9", t.calledSequence, ""}), "export_abi.txt");
}

TEST(TraceExport, ScfLayoutGolden) {
  const TraceRecord t = smallScf();
  expectGolden(traceValuesText(t, {"Velmora 2.0.9", t.editableSequence, ""}), "export_scf.txt");
}

TEST(TraceExport, PanelLayoutHasItsNoticeAndLf) {
  const TraceRecord t = smallAbi();
  const std::string panel = traceValuesText(t, {"Velmora 2.0.9", t.calledSequence, kPanelExportNotice});
  std::string window = traceValuesText(t, {"Velmora 2.0.9", t.calledSequence, ""});
  // The panel's file is the window's with the notice and its empty line as lines 3 and 4, in LF.
  std::string expected;
  size_t line = 0;
  for (size_t at = 0; at < window.size();) {
    const size_t nl = window.find('\n', at);
    const std::string text = window.substr(at, nl - at);
    ++line;
    if (line == 3) expected += std::string(kPanelExportNotice) + "\n";
    expected += text + "\n";
    at = nl + 1;
  }
  EXPECT_EQ(panel, expected);
  // Even for a trace saved as SCF, the panel writes the ABI layout.
  TraceRecord s = t;
  s.fromScf = true;
  EXPECT_EQ(traceValuesText(s, {"Velmora 2.0.9", t.calledSequence, kPanelExportNotice}), panel);
}

namespace {
std::vector<std::string> rowsOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}
}  // namespace

TEST(TraceExport, EdgeCases) {
  TraceRecord t;
  t.baseOrder = "ACGT";
  t.traces = {std::vector<int32_t>{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  t.traceCounts = {2, 2, 2, 2};
  t.peakPositions = {1};
  t.softwareVersion = "12345678";  // eight characters: empty version
  struct Case {
    const char* name;
    bool fromScf;
    std::string bases;
    std::vector<std::string> rows;  // the rows after the two heading lines
  } cases[] = {
      // More bases than samples: only the bases up to the last row; a base without a
      // peak gets an empty peak cell.
      {"abi, bases past the samples and the peaks", false, "ACG",
       {"0\t.\t1\t3\t5\t7\t\t1\tA\t1", "1\tA\t2\t4\t6\t8\t\t2\tC\t"}},
      {"scf, no filler", true, "A", {"0\t.\t1\t3\t5\t7\t\t1\tA\t1", "1\tA\t2\t4\t6\t8"}},
      {"no bases", false, "", {"0\t.\t1\t3\t5\t7\t\t\t\t", "1\t.\t2\t4\t6\t8\t\t\t\t"}},
  };
  for (const auto& c : cases) {
    t.fromScf = c.fromScf;
    const auto lines = rowsOf(traceValuesText(t, {"V", c.bases, ""}));
    const size_t headerLines = c.fromScf ? 9 : 17;
    ASSERT_EQ(lines.size(), headerLines + 2 + c.rows.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + ptrdiff_t(headerLines + 2), lines.end()), c.rows) << c.name;
    if (!c.fromScf) {
      EXPECT_EQ(lines[14], "Version: ") << c.name;
    }
    EXPECT_EQ(lines[headerLines].find("Raw Data") != std::string::npos, !c.fromScf) << c.name;
  }
}

TEST(TraceExport, RawChannelsLongerThanTheAnalysedOnes) {
  const TraceRecord t = smallAbi();
  const auto lines = rowsOf(traceValuesText(t, {"V", t.calledSequence, ""}));
  // Rows 4 and 5 lie past the 4 analysed samples: five tabs, then bases and raw values.
  EXPECT_EQ(lines[17 + 2 + 4], "\t\t\t\t\t\t\t5\tN\t6\t\t4\t104\t204\t304\t404");
  // Row 5 is past the bases too: five tabs, four tabs, then the raw values.
  EXPECT_EQ(lines[17 + 2 + 5], "\t\t\t\t\t\t\t\t\t\t\t5\t105\t205\t305\t");
}

TEST(TraceExport, ReverseComplementedViewExportsFileOrder) {
  // The caller hands the forward text of the kind shown; letters then stand beside their peaks.
  const TraceRecord t = smallAbi();
  const auto lines = rowsOf(traceValuesText(t, {"V", t.calledSequence, ""}));
  EXPECT_EQ(lines[19 + 1].substr(0, 3), "1\tG");
  EXPECT_EQ(lines[19 + 3].substr(0, 3), "3\tA");
}

TEST(TraceExport, WriteReplacesTheFileAndReportsFailure) {
  QTemporaryDir dir;
  const TraceRecord t = smallAbi();
  const std::string path = dir.path().toStdString() + "/values.txt";
  spit(path, "old");
  ASSERT_TRUE(exportTraceValues(path, t, {"V", t.calledSequence, ""}));
  EXPECT_EQ(slurp(path), traceValuesText(t, {"V", t.calledSequence, ""}));
  EXPECT_FALSE(exportTraceValues(dir.path().toStdString() + "/no/such/folder/values.txt", t, {"V", "", ""}));
}

TEST(TraceExport, PackageSampleRowsMatchTheRecord) {
  REQUIRE_SAMPLE(f, "3730.ab1");
  const auto r = readAbi(u8(f), f.size(), "3730.ab1");
  ASSERT_TRUE(r.ok);
  const auto& t = r.record;
  const auto lines = rowsOf(traceValuesText(t, {"V", t.calledSequence, ""}));
  EXPECT_EQ(lines.size(), 19 + std::max(t.traceCounts[0], t.rawCounts[0]));
  // Every called base appears once in the letter column when the peaks rise.
  std::string letters;
  for (size_t i = 19; i < lines.size(); ++i) {
    const auto tab = lines[i].find('\t');
    if (tab != std::string::npos && tab + 1 < lines[i].size() && lines[i][tab + 1] != '.' && tab > 0)
      letters += lines[i][tab + 1];
  }
  EXPECT_EQ(letters, t.calledSequence);
}
