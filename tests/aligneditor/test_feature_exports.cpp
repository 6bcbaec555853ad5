// The feature exports of a real alignment window offscreen: the true-positions table, GenBank
// with the features, and the spliced and translated alignments.
#include "savewindow_fixture.h"

#include "aligneditor/model/annotations.h"

#include <QAction>

using testing_support::readText;

namespace {

docs::annotationStruct feature(int s, int e, int key, const char* name = "f") {
  docs::annotationStruct f;
  f.name = name;
  f.alignStart = s;
  f.alignEnd = e;
  f.keyIndex = key;
  return f;
}

struct FeatureExportTest : SaveWindowTest {
  void SetUp() override {
    SaveWindowTest::SetUp();
    auto& a = w->doc.addSequence("first sequence title", std::string("ATG-AAATTTGGGTAA"), "DNA", docs::ClassNucleotide);
    a.annotations = {feature(9, 16, 10), feature(1, 6, 10)};
    auto& b = w->doc.addSequence("b", std::string("ATGCCCAAATAG"), "DNA", docs::ClassNucleotide);
    b.annotations = {feature(7, 12, 17), feature(1, 3, 17), feature(12, 10, 10)};
    w->doc.updateAlignmentLength();
    for (int i = 0; i < w->doc.seqCount(); ++i) {
      auto& s = w->doc[i];
      aledit::truePosFromAlignPos(s);
    }
  }
  void trigger(const char* name) { w->item(name)->trigger(); }
  void useTable1() {
    plat::IniFile("Velmora.ini")
        .writeString("Codon Table", "Codon Table", std::string(VELMORA_FIXTURES) + "/annotation/table1.tab");
  }
};

TEST_F(FeatureExportTest, MenuItemsAreEnabled) {
  for (const char* name : {"Translatedalignment1", "Splicedalignment1", "TrueSequencepositionsofselectedsequences1",
                           "GeneBankformatwithfeatureannotationsforFEATURESfiled1"}) {
    ASSERT_NE(w->item(name), nullptr) << name;
    EXPECT_TRUE(w->item(name)->isEnabled()) << name;
  }
  EXPECT_EQ(w->item("Splicedalignment1")->text(), "Spliced alignment (using exon features)");
  EXPECT_EQ(w->item("Translatedalignment1")->text(), "Translated alignment (using CDS features)");
}

TEST_F(FeatureExportTest, TruePositionsTable) {
  // Nothing selected: the message and no dialog.
  trigger("TrueSequencepositionsofselectedsequences1");
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"There are no selected sequences."});
  EXPECT_TRUE(dialogs->fileRequests.empty());

  w->doc[1].selected = true;
  struct Case {
    int filter;
    const char* file;
    const char* golden;
    bool message;
  };
  const Case cases[] = {
      {1, "t.txt", "truepositions_tab.txt", false},
      {2, "t.csv", "truepositions_comma.csv", false},
      {3, "t.any", "truepositions_tab.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dialogs->messages.clear();
    dialogs->answerSave(path(c.file), c.filter);
    trigger("TrueSequencepositionsofselectedsequences1");
    EXPECT_EQ(dialogs->fileRequests.back().title, "Save exported file as ...");
    EXPECT_EQ(readText(path(c.file)), readText(std::string(VELMORA_FIXTURES) + "/annotation/" + c.golden));
    EXPECT_EQ(dialogs->messageTexts(),
              c.message ? std::vector<std::string>{"The file type was not specified.\nthe default of tab-delimited "
                                                   "will be used."}
                        : std::vector<std::string>{});
  }
  // Cancelled: nothing written.
  dialogs->answerSave("", 1);
  trigger("TrueSequencepositionsofselectedsequences1");
  EXPECT_FALSE(plat::fileExists(path("")));
  // A file that cannot be created is reported with its path.
  dialogs->messages.clear();
  const std::string bad = folders.root() + "/missing/t.txt";
  dialogs->answerSave(bad, 1);
  trigger("TrueSequencepositionsofselectedsequences1");
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0].rfind("Unable to write " + bad + "\n", 0), 0u) << dialogs->messageTexts()[0];
}

TEST_F(FeatureExportTest, GenBankWithFeatures) {
  dialogs->answerSave(path("f.gb"), 1);
  trigger("GeneBankformatwithfeatureannotationsforFEATURESfiled1");
  EXPECT_EQ(dialogs->fileRequests.back().title, "Export GenBank File ...");
  EXPECT_EQ(readText(path("f.gb")), readText(std::string(VELMORA_FIXTURES) + "/annotation/features.gb"));
  EXPECT_FALSE(w->doc.modified);
  const std::string bad = folders.root() + "/missing/f.gb";
  dialogs->answerSave(bad, 1);
  trigger("GeneBankformatwithfeatureannotationsforFEATURESfiled1");
  ASSERT_EQ(dialogs->messageTexts().size(), 1u);
  EXPECT_EQ(dialogs->messageTexts()[0].rfind("Unable to write " + bad + "\n", 0), 0u);
}

TEST_F(FeatureExportTest, SplicedAlignmentIsWrittenThenOpened) {
  dialogs->answerSave(path("s.fas"), 5);
  trigger("Splicedalignment1");
  EXPECT_EQ(dialogs->fileRequests.back().title, "Save Alignment ...");
  // The row without exons is written empty.
  EXPECT_EQ(readText(path("s.fas")), ">first sequence title\n\n>b\nATGAAATAG\n");
  EXPECT_EQ(main.opened, std::vector<std::string>{path("s.fas")});

  // "All Files" leaves the format open: the message, nothing written or opened.
  dialogs->answerSave(path("s2"), 8);
  trigger("Splicedalignment1");
  EXPECT_EQ(dialogs->messageTexts().back(),
            "Please specify the format to save\nby choosing a file type in the\n\"Save as type\" drop-down");
  EXPECT_FALSE(plat::fileExists(path("s2")));
  EXPECT_EQ(main.opened.size(), 1u);
}

TEST_F(FeatureExportTest, AFailedExportOpensNoOlderFile) {
  // A protein refuses the export; the older file of the chosen name stays closed.
  file("old.fas", ">old\nACGT\n");
  w->doc.addSequence("p", std::string("MKV"), "Protein", docs::ClassProtein);
  dialogs->answerSave(path("old.fas"), 5);
  trigger("Splicedalignment1");
  EXPECT_EQ(dialogs->messageTexts().back(), "Some of the sequences in the alignment are not nucleic acid sequences");
  EXPECT_EQ(readText(path("old.fas")), ">old\nACGT\n");
  EXPECT_TRUE(main.opened.empty());

  // A write that fails opens nothing either.
  w->doc.seqs.pop_back();
  dialogs->answerSave(folders.root() + "/missing/x.fas", 5);
  trigger("Translatedalignment1");
  EXPECT_TRUE(main.opened.empty());
}

// Both exports into a new document start in the folder of the document's file, as its
// Save As does.
TEST_F(FeatureExportTest, SplicedAndTranslatedExportsStartBesideTheDocument) {
  w->doc.fileName = path("doc.fas");
  for (const char* name : {"Splicedalignment1", "Translatedalignment1"}) {
    dialogs->answerSave("");
    trigger(name);
    EXPECT_EQ(dialogs->fileRequests.back().initialDir, folders.root() + "/files") << name;
  }
  EXPECT_TRUE(main.opened.empty());
}

TEST_F(FeatureExportTest, TranslatedAlignment) {
  useTable1();
  dialogs->answerSave(path("t.fas"), 5);
  trigger("Translatedalignment1");
  auto back = readBack(path("t.fas"));
  // CDS 1..6 then 9..16 of the first row, joined in column order (ATG -AA TTG GGT AA: the
  // codon the gap splits is X, the two left over give nothing); the reversed CDS of the
  // second row contributes nothing.
  EXPECT_EQ(records(*back), (std::vector<std::pair<std::string, std::string>>{{"first sequence title", "MXLG"},
                                                                             {"b", ""}}));
  EXPECT_EQ(main.opened, std::vector<std::string>{path("t.fas")});
}

TEST_F(FeatureExportTest, TranslatedHonoursTheSavedIgnoreGapsDefault) {
  useTable1();
  plat::IniFile("Velmora.ini").writeBool("Translation Toggling", "Ignore gaps in codons", true);
  dialogs->answerSave(path("g.fas"), 5);
  trigger("Translatedalignment1");
  auto back = readBack(path("g.fas"));
  // ATG -AA TTG GGT AA read across the gap: ATG AAT TGG GTA A.
  EXPECT_EQ(records(*back), (std::vector<std::pair<std::string, std::string>>{{"first sequence title", "MNWV"},
                                                                             {"b", ""}}));
}

TEST_F(FeatureExportTest, TranslatedWithoutCodonTableWritesNothing) {
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", folders.root() + "/none.tab");
  plat::removeFile(main.program + "/tables/codon.tab");
  file("u.fas", ">old\nACGT\n");
  dialogs->answerSave(path("u.fas"), 5);
  dialogs->answerMessage(plat::No);  // "Locate the codon table?"
  trigger("Translatedalignment1");
  EXPECT_EQ(dialogs->messageTexts().back(), "No codon table was loaded.\nThe translated alignment was not written.");
  EXPECT_EQ(readText(path("u.fas")), ">old\nACGT\n");
  EXPECT_TRUE(main.opened.empty());
}

}  // namespace
