#include "graphicview/rtfexport.h"
#include "graphicview/viewmodel.h"
#include "harness/folders_fixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace graphicview;
using testing_support::fixture;
using testing_support::readText;
using testing_support::writeText;

namespace {

struct Row {
  std::string title, residues;
  int cls = 0;
};

ViewModel modelOf(const std::vector<Row>& rows) {
  docs::GraphicRows g;
  for (const Row& r : rows) {
    docs::GraphicRow gr;
    gr.residues = docs::SharedText(r.residues);
    gr.title = r.title;
    gr.residueClass = r.cls;
    if (r.cls == 1) g.protein = false;
    g.longest = std::max(g.longest, int(r.residues.size()));
    g.rows.push_back(gr);
  }
  ViewModel m;
  m.rows = copyRows(g);
  // Every cell plain unless a case marks it.
  m.shading.rows = m.rows.rowCount();
  m.shading.stride = m.rows.longestRow + 1;
  m.shading.cellMarks.assign(size_t(m.shading.rows) * size_t(m.shading.stride), kPlain);
  return m;
}

void markColumn(ViewModel& m, int column, Mark mark) {
  for (int r = 0; r < m.shading.rows; ++r)
    m.shading.cellMarks[size_t(r) * size_t(m.shading.stride) + size_t(column)] = mark;
}

ViewSettings plainSettings() {
  ViewSettings s;
  s.shadedView = false;
  s.blocksOf10 = false;
  return s;
}

colortab::Rows someColours() {
  colortab::Rows c;
  c.amino['A'] = 0x0000FF;     // red
  c.amino['C'] = 0xFF0000;     // blue
  c.amino['G'] = 13158600;     // the similarity shade's grey: merged with it
  c.nucleotide['A'] = 0x00FF00;
  c.nucleotide['T'] = 0x0000FF;  // red again: merged with the amino acids' red
  return c;
}

std::string unrtfText(const std::string& path) {
  QProcess p;
  p.start("unrtf", {"--text", QString::fromStdString(path)});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return "<unrtf failed>";
  return p.readAllStandardOutput().toStdString();
}

// The residues read back in layout order: each piece found after the one before, blanks ignored.
void expectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
  std::string flat;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r') flat += c;
  size_t at = 0;
  for (const std::string& p : pieces) {
    const size_t hit = flat.find(p, at);
    ASSERT_NE(hit, std::string::npos) << "\"" << p << "\" not found in order in:\n" << text;
    at = hit + p.size();
  }
}

struct GoldenCase {
  const char* golden;
  std::vector<Row> rows;
  std::function<void(ViewModel&)> setup;
  RtfExportOptions options;
  std::vector<std::string> contains;   // exact pieces of the RTF
  std::vector<std::string> readBack;   // unrtf's text, in order
};

std::string seq(const std::string& unit, int n) {
  std::string s;
  while (int(s.size()) < n) s += unit;
  s.resize(size_t(n));
  return s;
}

const std::vector<GoldenCase>& goldenCases() {
  static const std::vector<GoldenCase> cases = {
      // Default settings: shaded, identical residues on solid black; the colour table of the file
      // holds black, white, the grey shade, then the residue colours (equal ones merged).
      {"graphicview/rtf_default_colours.rtf",
       {{"alpha", "ACGAC"}, {"beta", "ACGTC"}},
       [](ViewModel& m) {
         markColumn(m, 1, kIdentical);
         markColumn(m, 2, kSimilar);
       },
       {},
       {"{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red200\\green200\\blue200;"
        "\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}",
        "{\\highlight1\\cf2 A}", "{\\highlight3\\cf1 C}", "{\\cb2\\cf1 G}"},
       {"alpha", "ACGAC", "beta", "ACGTC"}},
      // No shading, no colour: every cell black on white.
      {"graphicview/rtf_plain_cells.rtf",
       {{"one", "MKV-L"}},
       [](ViewModel& m) { m.settings = plainSettings(); },
       {},
       {"{\\cf1\\cb2 M}{\\cf1\\cb2 K}{\\cf1\\cb2 V}{\\cf1\\cb2 -}{\\cf1\\cb2 L}"},
       {"one", "MKV-L"}},
      // Blocks of ten: the tenth cell carries the gap, the tick line a blank after its tenth mark.
      {"graphicview/rtf_blocks_of_ten.rtf",
       {{"ten", seq("ACDEFGHIKL", 25)}},
       [](ViewModel& m) {
         m.settings = plainSettings();
         m.settings.blocksOf10 = true;
       },
       {},
       {"{\\cf1\\cb2 L\\plain\\f0\\fs20\\cf1\\cb2  }{\\cf1\\cb2 A}", "....|....| ....|....| ....|\\par "},
       {"ACDEFGHIKL", "ACDEFGHIKL", "ACDEF"}},
      // A longest row of 120 with 60 a line: three blocks, the last with titles and no residues.
      {"graphicview/rtf_three_blocks.rtf",
       {{"long", seq("ACDEFGHIKLMNPQRSTVWY", 120)}, {"short", "MKV"}},
       [](ViewModel& m) { m.settings = plainSettings(); },
       {},
       {},
       {"long", seq("ACDEFGHIKLMNPQRSTVWY", 60), "short", "MKV", "long", seq("ACDEFGHIKLMNPQRSTVWY", 120).substr(60),
        "short", "long", "short"}},
      // Numbers on both sides from 1: 1 and 60, 61 and 120, 121 and 150.
      {"graphicview/rtf_numbers.rtf",
       {{"n", seq("MKVLAG", 150)}},
       [](ViewModel& m) {
         m.settings = plainSettings();
         m.settings.numbersLeft = m.settings.numbersRight = true;
       },
       {},
       {"n\\plain\\f0\\fs20\\cf1\\cb2   1   \\cgrid ", "\\plain\\f0\\fs20\\cf1\\cb2  60  \\par ",
        "  61  \\cgrid ", " 120 \\par ", " 121 \\cgrid ", " 150 \\par "},
       {"n1" + seq("MKVLAG", 60) + "60", "n61" + seq("MKVLAG", 120).substr(60) + "120",
        "n121" + seq("MKVLAG", 150).substr(120) + "150"}},
      // Titles, the main title and residues are escaped; letters above 127 as cp1252 codes, which
      // unrtf gives back as those bytes.
      {"graphicview/rtf_escaped_texts.rtf",
       {{"a{b}\\c", "AC{"}, {"caf\xc3\xa9", "AC\\"}},
       [](ViewModel& m) { m.settings = plainSettings(); },
       {0, true, "main {title} \\ \xc3\xa9"},
       {"main \\{title\\} \\\\ \\'e9\\par \\par \\par ", "a\\{b\\}\\\\c", "caf\\'e9", "{\\cf1\\cb2 \\{}",
        "{\\cf1\\cb2 \\\\}"},
       {"main{title}\\\xe9", "a{b}\\c", "AC{", "caf\xe9", "AC\\"}},
  };
  return cases;
}

}  // namespace

TEST(RtfExport, GoldenFilesAndWhatAWordProcessorReadsBack) {
  const bool update = qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN");
  const bool haveUnrtf = !QStandardPaths::findExecutable("unrtf").isEmpty();
  QTemporaryDir dir;
  for (const GoldenCase& c : goldenCases()) {
    SCOPED_TRACE(c.golden);
    ViewModel m = modelOf(c.rows);
    if (c.setup) c.setup(m);
    const std::string text = rtfExportText(m, someColours(), c.options);
    if (update) writeText(fixture(c.golden), text);
    EXPECT_EQ(text, readText(fixture(c.golden)));
    for (const std::string& piece : c.contains) EXPECT_NE(text.find(piece), std::string::npos) << piece;
    if (!haveUnrtf) continue;
    const std::string out = dir.filePath("case.rtf").toStdString();
    writeText(out, text);
    expectInOrder(unrtfText(out), c.readBack);
  }
  if (!haveUnrtf) GTEST_SKIP() << "unrtf is not installed (Debian package unrtf, in scripts/setup): read-back skipped";
}

TEST(RtfExport, ColourSlotsMergeEqualColoursInSlotOrder) {
  ViewSettings s;
  s.titleColor = 0x0000FF;  // slot 3 red, the same as the residue A
  const RtfColors c = rtfColors(s, someColours());
  EXPECT_EQ(c.slot[1], 1);
  EXPECT_EQ(c.slot[2], 2);
  EXPECT_EQ(c.slot[3], 3);
  EXPECT_EQ(c.slot[4], 1);   // ruler black
  EXPECT_EQ(c.slot[6], 2);   // identity letters white
  EXPECT_EQ(c.slot[10], 4);  // similarity grey
  EXPECT_EQ(c.characterNumber(0, 'A'), 3);
  EXPECT_EQ(c.characterNumber(0, 'G'), 4);
  EXPECT_EQ(c.characterNumber(1, 'T'), 3);
  EXPECT_EQ(c.characterNumber(0, 'W'), 1);  // no colour of its own
  EXPECT_EQ(c.characterNumber(3, 'A'), 1);  // a mask row has no character colours
  EXPECT_EQ(c.table.size(), 6u);
}

TEST(RtfExport, CellColourWordsFollowTheShadingKind) {
  struct Case {
    const char* name;
    std::function<void(ViewSettings&)> set;
    Mark mark;
    const char* cell;
  };
  const Case cases[] = {
      {"in colour, unshaded", [](ViewSettings& s) { s.shadedView = false; s.sequencesInColor = true; }, kPlain,
       "{\\cf4\\cb2 A}"},
      {"shaded, plain, solid background", [](ViewSettings& s) { s.backgroundSolid = true; }, kPlain,
       "{\\highlight2\\cf1 A}"},
      {"shaded, identical, not solid", [](ViewSettings& s) { s.identityShadeSolid = false; }, kIdentical,
       "{\\cb2\\cf2 A}"},
      {"shaded, plain, in colour", [](ViewSettings& s) { s.sequencesInColor = true; }, kPlain, "{\\cb2\\cf4 A}"},
      {"colour table shading, identical on red: white letter",
       [](ViewSettings& s) { s.shadedView = false; s.shadeWithAlignmentColors = true; }, kIdentical,
       "{\\highlight4\\cf2 A}"},
      {"colour table shading, plain", [](ViewSettings& s) { s.shadedView = false; s.shadeWithAlignmentColors = true; },
       kPlain, "{\\cb2\\cf1 A}"},
      {"colour table shading, plain, solid background",
       [](ViewSettings& s) {
         s.shadedView = false;
         s.shadeWithAlignmentColors = true;
         s.backgroundSolid = true;
       },
       kPlain, "{\\highlight2\\cf1 A}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewModel m = modelOf({{"t", "A"}});
    m.settings.blocksOf10 = false;
    c.set(m.settings);
    markColumn(m, 1, c.mark);
    const std::string text = rtfExportText(m, someColours(), {});
    EXPECT_NE(text.find(c.cell), std::string::npos) << text;
  }
}

TEST(RtfExport, TranslationLinesStandUnderTheMiddleBases) {
  ViewModel m = modelOf({{"dna", "ATGGCCTAA", 1}});
  m.settings = plainSettings();
  m.settings.titlesLeft = false;
  m.settings.rulerShown = false;
  m.settings.oneLetterShown = true;
  m.rowTranslations = {" J  E  N "};  // Met, Ala, End as code letters
  std::string text = rtfExportText(m, {}, {});
  EXPECT_NE(text.find("\\cb2\\cf1  M \\cb2\\cf1  A \\cb2\\cf1  * \\plain"), std::string::npos) << text;
  m.settings.oneLetterShown = false;
  m.settings.threeLetterShown = true;
  text = rtfExportText(m, {}, {});
  EXPECT_NE(text.find("\\cb2\\cf1 Met\\cb2\\cf1 Ala\\cb2\\cf1 End\\plain"), std::string::npos) << text;
}

TEST(RtfExport, ExportFromALaterPageStartsAtItsBlockAndLine) {
  ViewModel m = modelOf({{"r0", "AAAAAC"}, {"r1", "GGGGGT"}, {"r2", "KKKKKL"}});
  m.settings = plainSettings();
  m.settings.residuesPerLine = 5;
  RtfExportOptions o;
  o.pageStartBlock = 1;
  o.pageStartLine = 3;  // the ruler's two lines, then row 0: the block goes on at row 1
  const std::string text = rtfExportText(m, {}, o);
  EXPECT_EQ(text.find("r0"), std::string::npos);
  EXPECT_EQ(text.find("{\\cf1\\cb2 A}"), std::string::npos);
  EXPECT_NE(text.find("r1"), std::string::npos);
  EXPECT_NE(text.find("{\\cf1\\cb2 T}"), std::string::npos);
  EXPECT_EQ(text.find("....|"), std::string::npos);  // the first block written has no ruler
}

TEST(RtfExport, PiecesOfAnySizeGiveTheSameText) {
  ViewModel m = modelOf({{"long", seq("ACDEFGHIKLMNPQRSTVWY", 333)}, {"x", "MK"}});
  m.settings.numbersLeft = m.settings.numbersRight = true;
  const std::string whole = rtfExportText(m, someColours(), {});
  RtfExportWriter w(m, someColours(), {});
  std::string pieces;
  char buf[7];
  while (const size_t n = w.fill(buf, sizeof buf)) pieces.append(buf, n);
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(whole.back(), '}');
}

TEST(RtfExport, AFailedWriteLeavesNoFileAndSaysWhy) {
  QTemporaryDir dir;
  ViewModel m = modelOf({{"t", "ACGT"}});
  std::string reason;
  const std::string missing = dir.filePath("no/such/folder/out.rtf").toStdString();
  EXPECT_FALSE(writeRtfExport(missing, m, {}, {}, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
  // A target that is a folder stays a folder, and no temporary file is left beside it.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.rtf"));
  reason.clear();
  EXPECT_FALSE(writeRtfExport(dir.filePath("taken.rtf").toStdString(), m, {}, {}, reason));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken.rtf"});
  // A good write is whole.
  const std::string good = dir.filePath("good.rtf").toStdString();
  ASSERT_TRUE(writeRtfExport(good, m, {}, {}, reason)) << reason;
  EXPECT_EQ(readText(good), rtfExportText(m, {}, {}));
}

TEST(RtfExport, NumberingOffsetOfTheStartBox) {
  EXPECT_EQ(numberingOffset("1"), 0);
  EXPECT_EQ(numberingOffset("101"), 100);
  EXPECT_EQ(numberingOffset("-4"), -5);
  EXPECT_EQ(numberingOffset("x1"), std::nullopt);
  EXPECT_EQ(numberingOffset(""), std::nullopt);
}
