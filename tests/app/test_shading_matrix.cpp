// The similarity matrix setting as alignment windows in the main frame use it: the
// viewer finds the file the shading reads, and a window saved with similarity shading
// tells the user when the matrix cannot be read.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "app/textwindow.h"
#include "mainframe_fixture.h"
#include "platform/inifile.h"
#include "platform/richtext.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

struct ShadingMatrix : MainFrameTest {
  void SetUp() override {
    start();
    frame->show();
  }
  TAlignForm* open(const char* fasta) {
    const int slot = frame->NewAlignmentWindow(fasta, "Fasta", 4, "x");
    EXPECT_GE(slot, 0);
    return slot >= 0 ? frame->alignWindow(slot) : nullptr;
  }
  TMainForm* textWindow(const std::string& title) {
    for (QWidget* w : frame->childWindows())
      if (auto* t = qobject_cast<TMainForm*>(w); t && t->windowTitle().toStdString() == title) return t;
    return nullptr;
  }
};

// The setting's default is spelt "Blosum62" while the shipped file is "BLOSUM62": the
// viewer shows the file the shading loads, with no error.
TEST_F(ShadingMatrix, ViewerFindsTheMatrixOfTheDefaultSetting) {
  TAlignForm* w = open(">a\r\nMKW\r\n");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->matrixLoaded);
  QAction* view = w->item("ViewSelectedshadingmatrix1");
  EXPECT_EQ(view->text().toStdString(), "View Blosum62 matrix file");
  view->trigger();
  EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messageTexts().front();
  TMainForm* t = textWindow("Blosum62 matrix file");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->RichEdit1->text().find("A   R   N   D"), std::string::npos);
}

// Saved with similarity shading, opened without a readable matrix: a protein window says
// why and shows the normal view; the saved choice stays; nucleotides need no matrix.
TEST_F(ShadingMatrix, SavedSimilarityShadingWithoutItsMatrixIsReported) {
  ini("[View Default]\r\nSimilarity/Identity shading=1\r\nNormal Color=0\r\nAuto-Update=1\r\n"
      "Similarity Matrix=NOSUCH\r\n");
  plat::IniFile::clearCache();
  TAlignForm* protein = open(">a\r\nMKWE\r\n>b\r\nMKFE\r\n");
  ASSERT_NE(protein, nullptr);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0],
            "Could not read the similarity matrix file " + programDir() + "/tables/NOSUCH");
  EXPECT_FALSE(protein->idSimShading);
  EXPECT_FALSE(protein->seqRows[0]->idSimShading);
  EXPECT_TRUE(protein->item("NormalView1")->isChecked());
  EXPECT_FALSE(protein->item("IdentitySimilarityshading1")->isChecked());
  EXPECT_EQ(plat::IniFile("Velmora.ini").readInteger("View Default", "Similarity/Identity shading", 0), 1);

  TAlignForm* dna = open(">a\r\nACGT\r\n>b\r\nACGA\r\n");
  ASSERT_NE(dna, nullptr);
  EXPECT_EQ(dialogs->messages.size(), 1u);
  EXPECT_TRUE(dna->idSimShading);
}

}  // namespace
