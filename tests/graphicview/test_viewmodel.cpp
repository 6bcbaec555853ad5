/*
 * Checks how a ViewModel turns copied rows, stored settings and the source's readings into cell
 * marks and translations. The tests build rows in memory with modelOf, then prepare reads the
 * settings and, outside the feature view, computes the marks. Later changes go in through
 * selectMatrix, refreshSource or startCodonsChanged, and computeShading or translations then gives
 * the new result. Marks are addressed by row from 0 and by column from 1.
 */
#include "graphicview/viewmodel.h"
#include "harness/folders_fixture.h"
#include "platform/errors.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>

using namespace graphicview;
using testing_support::TempFolders;
using testing_support::writeText;

namespace {

ViewModel modelOf(const std::vector<std::string>& texts, bool protein, const std::string& programDir) {
  docs::GraphicRows g;
  g.protein = protein;
  for (const std::string& t : texts) {
    docs::GraphicRow r;
    r.residues = docs::SharedText(t);
    r.residueClass = protein ? 0 : 1;
    g.longest = std::max(g.longest, int(t.size()));
    g.rows.push_back(r);
  }
  ViewModel m;
  m.rows = copyRows(g);
  // Must be set before prepare, which reads the matrix file under this folder.
  m.programDir = programDir;
  return m;
}

// X and N are in neither set, so the tests use them as residues that are not included.
SourceReadings source(bool featureView = false) {
  return {alignview::IncludedChars::from("ACDEFGHIKLMNPQRSTVWY", "ACGT"), featureView};
}

TEST(GraphicViewModel, PreparationReadsTheSettingsAndMatrixAndMarksTheCells) {
  TempFolders tf;
  writeText(tf.program("tables/PAM250"), "  A  C\nA 4 1 \nC 1 4 \n");
  writeText(tf.settings("Tervala.ini"), "[Graphic View]\nMatrix=PAM250\nshade threshhold=60\n");
  // Column 1 holds A, A, C, X: A alone is 2 of 4, 50 %, below the threshold of 60, but C scores 1
  // against A and lifts the similar share to 3 of 4. Column 2 has C in 3 of 4 rows, so identity
  // alone reaches 75 %.
  ViewModel m = modelOf({"AC", "AC", "CC", "X-"}, true, tf.programDir());
  const std::string ignored = m.prepare(plat::IniFile("Tervala.ini"), source());
  EXPECT_EQ(m.settings.shadeThreshold, 60);
  EXPECT_EQ(m.matrix.at('A', 'C'), 1);
  EXPECT_EQ(m.mark(0, 1), kSimilar);  // A and C are 75 % similar to A
  EXPECT_EQ(m.mark(0, 2), kIdentical);
  EXPECT_EQ(m.mark(3, 1), kPlain);
  EXPECT_EQ(ignored, "X");  // the gap is the alignment's own
  EXPECT_EQ(m.shading.markShadeColor[kIdentical], m.settings.identityShade);
  // Once the user ticked "Don't Notify me again", no list comes back.
  m.warnIgnored = false;
  EXPECT_EQ(m.computeShading(), "");
}

TEST(GraphicViewModel, TheFeatureViewHasNoMarksAndKeepsTheStoredDefaults) {
  TempFolders tf;
  writeText(tf.settings("Tervala.ini"), "[Graphic View]\nSequences in color=1\n");
  plat::IniFile f("Tervala.ini");
  ViewModel m = modelOf({"AAAA", "AAAA"}, true, tf.programDir());
  EXPECT_EQ(m.prepare(f, source(true)), "");
  EXPECT_FALSE(m.settings.shadedView);
  EXPECT_FALSE(m.settings.sequencesInColor);
  EXPECT_EQ(m.mark(0, 1), kPlain);
  EXPECT_TRUE(m.shading.cellMarks.empty());
  ASSERT_TRUE(m.writeBack(f));
  plat::IniFile::clearCache();
  plat::IniFile back("Tervala.ini");
  EXPECT_TRUE(back.readBool("Graphic View", "Sequences in color", false));
  // The file never held this key, so with false as the fallback only a written 1 can pass: the
  // forced-off value was not saved.
  EXPECT_TRUE(back.readBool("Graphic View", "Shaded view", false));
}

TEST(GraphicViewModel, ANewMatrixIsReadOnceAndMarksTheShadingStale) {
  TempFolders tf;
  ViewModel m = modelOf({"A", "A"}, true, tf.programDir());
  m.prepare(plat::IniFile("Tervala.ini"), source());
  EXPECT_FALSE(m.shadingStale);
  // BLOSUM62 is already the matrix in use on a fresh file, so choosing it again leaves the marks
  // valid.
  m.selectMatrix("BLOSUM62");
  EXPECT_FALSE(m.shadingStale);
  m.selectMatrix("MATCH");
  EXPECT_TRUE(m.shadingStale);
  EXPECT_EQ(m.matrix.at('A', 'C'), -1);
  m.computeShading();
  EXPECT_FALSE(m.shadingStale);
}

TEST(GraphicViewModel, TheSourcesLastReadingsStayAfterItCloses) {
  TempFolders tf;
  ViewModel m = modelOf({"AN", "AN"}, false, tf.programDir());
  m.prepare(plat::IniFile("Tervala.ini"), source());
  EXPECT_EQ(m.mark(0, 2), kPlain);  // N is not included
  SourceReadings wider = source();
  wider.included = alignview::IncludedChars::from("", "ACGTN");
  wider.featureView = true;  // recorded once: later readings do not change it
  m.refreshSource(wider);
  // The source has closed: the view computes with what it was given last.
  m.computeShading();
  EXPECT_EQ(m.mark(0, 2), kIdentical);
  EXPECT_FALSE(m.featureView);
}

TEST(GraphicViewModel, TheCodonTableIsLoadedOnceAndRowsTranslatedAgainAfterAStartChange) {
  TempFolders tf;
  ViewModel m = modelOf({"CCATGAAA"}, false, tf.programDir());
  m.prepare(plat::IniFile("Tervala.ini"), source());
  int loads = 0;
  auto declined = [&]() -> std::optional<analysis::CodonTable> {
    ++loads;
    return std::nullopt;
  };
  // These are the stored codes, not the one-letter form: V is the code that oneLetter shows as X.
  // Each stands under the middle base of its codon, here ATG at 2 to 4 and AAA at 5 to 7.
  EXPECT_EQ(m.translations(declined, "ATG")[0], "   V  V ");  // no table: every codon unknown
  m.translations(declined, "ATG");
  EXPECT_EQ(loads, 1);  // asked at most once
  m.startCodonsChanged();
  // With any start the frame begins at the first base: CCA, TGA, and two bases left over that stay
  // blank.
  EXPECT_EQ(m.translations(declined, "Any")[0], " V  V   ");
  EXPECT_EQ(loads, 1);
  // A table whose count column is no number: the next drawing tries again.
  ViewModel n = modelOf({"ATG"}, false, tf.programDir());
  auto broken = [&]() -> std::optional<analysis::CodonTable> { throw plat::Error("'x' is not a valid integer value"); };
  EXPECT_THROW(n.translations(broken, "ATG"), plat::Error);
  // Unlike a declined load, which counts as done, a throw leaves the flag unset.
  EXPECT_FALSE(n.codonTableLoaded);
}

}  // namespace
