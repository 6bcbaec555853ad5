// Identity/similarity shading in a window: the mode command, matrix menus, cut-off box and
// the ignored-residue warning shown after the repaint.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TresidueWarnForm.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/inifile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
// Checks identity and similarity shading through the per-residue shade codes that a real alignment
// window leaves on its row widgets. A test opens a window with chosen settings and rows, switches
// shading on, and reads codes, menu checks, saved settings or the warning dialog. Settings text
// must be given to open(), which writes it before the window is built. The window is declared last
// and so is destroyed first, while the folders and scripted dialogs still exist.
struct IdSimWindow : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  std::unique_ptr<TAlignForm> w;
  void open(const std::vector<std::string>& rows, int cls, const std::string& ini = "") {
    testing_support::writeText(folders.settings("Velmora.ini"), ini);
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    // The matrix is loaded only after programDir points at the source data.
    w->programDir = VELMORA_SOURCE_DATA;
    w->LoadSimilarityMatrix();
    w->resize(900, 600);
    w->show();
    for (const auto& r : rows) w->doc.addSequence("s", docs::SharedText(r), "", cls);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  std::vector<int> codes(int row, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k) out.push_back(w->seqRows[size_t(row)]->shadeCodes.at(size_t(k)));
    return out;
  }
};

// The codes seen here are 2 when the share of identical residues reaches the cut-off, 3 when only
// the share of similar ones does, and 1 for neither. At 100 the A found in 3 of 4 rows drops to 1,
// while V, similar to the whole column, gets 3.
TEST_F(IdSimWindow, ModeShadesRowsAndTheCutOffBoxRecomputes) {
  // BLOSUM62: I/V 3, L/I 2, so column 2 is similar throughout; W/F 1, F/Y 3.
  open({"AIW", "AVF", "ALY", "GIY"}, 0);
  EXPECT_TRUE(w->item("BLOSUM621")->isChecked());
  EXPECT_TRUE(w->item("BLOSUM622")->isChecked());
  EXPECT_EQ(w->item("ViewSelectedshadingmatrix1")->text(), "View Blosum62 matrix file");
  w->simIdButtonClick();
  EXPECT_TRUE(w->idSimShading);
  EXPECT_TRUE(w->item("IdentitySimilarityshading1")->isChecked());
  EXPECT_FALSE(w->shadeBox->isHidden());
  EXPECT_TRUE(w->seqRows[0]->idSimShading);
  EXPECT_EQ(codes(0, 3), (std::vector<int>{2, 2, 3}));  // A 3/4; I 2/4; W similar to F, Y (3/4)
  EXPECT_EQ(codes(3, 3), (std::vector<int>{1, 2, 2}));  // G 1/4, alone
  w->shadeBox->setCurrentIndex(10);
  // The index was set by code and not by a user's choice, so the handler is called directly.
  w->shadeBoxChange(10);
  EXPECT_EQ(w->idSimCutoff, 100);
  EXPECT_EQ(plat::IniFile("Velmora.ini").readInteger("View Default", "Id/Sim CutOff", 0), 100);
  EXPECT_EQ(codes(1, 3), (std::vector<int>{1, 3, 3}));  // A 3/4 fails; V and F similar to all four
  w->NormalView1Click();
  EXPECT_FALSE(w->idSimShading);
  EXPECT_FALSE(w->item("IdentitySimilarityshading1")->isChecked());
}

TEST_F(IdSimWindow, MatrixMenuWritesTheSettingAndMovesTheChecks) {
  open({"AC", "AC"}, 0);
  w->item("PAM2502")->trigger();
  EXPECT_EQ(plat::IniFile("Velmora.ini").readString("View Default", "Similarity Matrix", ""), "PAM250");
  EXPECT_TRUE(w->item("PAM2501")->isChecked());
  EXPECT_FALSE(w->item("BLOSUM621")->isChecked());
  // similarityIndex turns a residue letter into its matrix row and column. PAM250 scores C against
  // C as 12 where BLOSUM62 has 9, so the new matrix is really loaded.
  EXPECT_EQ(w->similarityMatrix[size_t(w->similarityIndex['C'])][size_t(w->similarityIndex['C'])], 12);
}

TEST_F(IdSimWindow, UnreadableOrOutsideMatrixKeepsShadingOff) {
  // One name leads out of the matrix folder and the other matches no matrix. Either way the matrix
  // stays at zero and the button does not switch shading on.
  for (const char* bad : {"../../etc/passwd", "NOSUCH"}) {
    open({"AC", "AC"}, 0, std::string("[View Default]\nSimilarity Matrix=") + bad + "\n");
    w->simIdButtonClick();
    EXPECT_FALSE(w->idSimShading) << bad;
    EXPECT_EQ(w->similarityMatrix[0][0], 0) << bad;
  }
}

TEST_F(IdSimWindow, WarningComesAfterTheRepaintAndCanBeSilenced) {
  open({"AeZ", "Be."}, 0, "");
  // Only A and B count as included, which leaves e, Z and the gap. The e occurs in both rows but
  // is listed once, in upper case.
  w->aminoIncluded = "AB";
  w->countNonIncluded = true;
  std::string listed;
  int shown = 0;
  forms.expect("TresidueWarnForm", [&](QDialog& d) {
    auto& f = static_cast<TresidueWarnForm&>(d);
    listed = f.Label3->text().toStdString();
    ++shown;
    f.notifyCheck->setChecked(true);
    return int(plat::mrOk);
  });
  w->simIdButtonClick();
  EXPECT_EQ(shown, 0);  // not from inside the repaint
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(listed, "E, Z");  // the gap '.' is the alignment's own
  EXPECT_FALSE(w->warnIgnoredResidues);
  // The ticked box cleared warnIgnoredResidues, so another repaint must not queue the dialog
  // again.
  w->RepaintSequences();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
}

// An ordinary protein alignment with every gap character: no warning at all.
TEST_F(IdSimWindow, GapsOfAProteinAlignmentAreNoMissingResidues) {
  open({"MK-VL~W", "MKA.LGW", "M--VLGW"}, 0);
  // The warning is still enabled, so its absence below is due to the gap characters and not to a
  // silenced setting.
  ASSERT_TRUE(w->warnIgnoredResidues);
  w->simIdButtonClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->idSimShading);
  EXPECT_EQ(codes(0, 1), (std::vector<int>{2}));  // M in every row
}

}  // namespace
