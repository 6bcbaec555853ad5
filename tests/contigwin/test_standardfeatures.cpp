// The contig window's standard features: importing them from GenBank, project and template
// files onto the standard row, every path of the two "Fix standard?" questions, and the
// template export read back.
#include "contigwin/TcontigAlignForm.h"

#include "contigimport/TalignProgressForm.h"
#include "contigimport/TgbAnnotateForm.h"
#include "documents/projectfile.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/stringlist.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using testing_support::writeText;

namespace {

// Imports features onto the standard row of a contig window and checks their positions, the
// questions asked and the features that stay. The fixture builds a window whose standard has gaps
// and one old feature, and writes source files in the GenBank and project formats. Dialog answers
// are queued before the import starts, because the import runs its boxes and forms to the end
// before it returns. Features are compared in residue positions; the columns follow from the gaps
// of the standard row.
struct FakeMain : testing_support::StubMainWindow {
};

// The seed fixes the sequence: the C++ standard defines the output of mt19937, and taking it
// modulo 4 avoids the distributions, whose results may differ between libraries.
std::string randomDna(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[g() % 4];
  return s;
}

using Ranges = std::vector<std::pair<int, int>>;

// Each test gets its own window, and a test may call SetUp again for a fresh one. The window is
// declared after the main window and the scripted answers, so it is destroyed before them.
struct StandardFeaturesTest : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;
  FakeMain main;
  std::unique_ptr<TcontigAlignForm> w;
  // The standard's residues; its row carries a few gaps.
  const std::string S = randomDna(300, 7);

  void SetUp() override {
    main.program = folders.programDir();
    writeText(folders.program("apps/accApp.ini"), "");
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(900, 500);
    w->show();
    // Two gaps follow residue 5 and one follows residue 105. Residues 1 to 5 keep their column, 6
    // to 105 stand two columns further on and the rest three, 303 columns in all.
    const std::string gapped = S.substr(0, 5) + "--" + S.substr(5, 100) + "~" + S.substr(105);
    w->doc.addSequence("standard", docs::SharedText(gapped));
    w->doc.row(0).isStandard = true;
    w->doc.addSequence("contig", docs::SharedText(gapped));
    // The marker feature: a path that must leave the standard alone is recognised by this feature
    // still being there by itself.
    docs::annotationStruct old;
    old.name = "old";
    old.trueStart = 1;
    old.trueEnd = 2;
    w->doc.row(0).annotations = {old};
    w->fileName = "x.caf";
  }
  std::string path(const std::string& name) { return folders.root() + "/" + name; }
  // Positions count residues without gaps. A feature on the complementary strand comes out with
  // its start greater than its end.
  Ranges standard() const {
    Ranges r;
    for (const auto& f : w->doc.row(0).annotations) r.emplace_back(f.trueStart, f.trueEnd);
    return r;
  }
  bool keptOld() const {
    return w->doc.row(0).annotations.size() == 1 && w->doc.row(0).annotations[0].name == "old";
  }
  // A GenBank file of these residues with CDS features at the given locations.
  std::string genBank(const std::string& residues, const std::vector<std::string>& locations, bool definition = true) {
    std::string t = "LOCUS       SRC  " + std::to_string(residues.size()) + " bp    DNA\n" +
                    (definition ? "DEFINITION  source.\n" : "") + "FEATURES             Location/Qualifiers\n";
    for (const auto& l : locations) t += "     CDS             " + l + "\n                     /note=\"n\"\n";
    t += "ORIGIN\n";
    for (size_t i = 0; i < residues.size(); i += 60) {
      // The position is right-aligned in nine characters and followed by up to six blocks of ten
      // residues, each after a blank. The last block may be shorter, since substr stops at the
      // end.
      t += std::string(9 - std::to_string(i + 1).size(), ' ') + std::to_string(i + 1);
      for (size_t k = i; k < std::min(residues.size(), i + 60); k += 10) t += " " + residues.substr(k, 10);
      t += "\n";
    }
    t += "//\n";
    const std::string p = path("src.gb");
    writeText(p, t);
    return p;
  }
  // Queues the handler for the annotation form, so it has to be called before the import. It moves
  // CDS out of the excluded list and then accepts.
  void includeCds() {
    forms.expect("TgbAnnotateForm", [](QDialog& d) {
      auto& f = static_cast<TgbAnnotateForm&>(d);
      f.excludeItemsBox->findItems("CDS", Qt::MatchExactly).front()->setSelected(true);
      f.rightShiftBtn->click();
      f.okBtn->click();
      return f.result();
    });
  }
  // A project file whose first sequence is `residues` with features at the ranges.
  std::string project(const std::string& residues, const Ranges& ranges) {
    docs::AlignDocument d;
    d.addSequence("first", docs::SharedText(residues), "DNA", 1);
    d.addSequence("second", docs::SharedText(std::string("ACGT")), "DNA", 1);
    for (auto [a, b] : ranges) {
      docs::annotationStruct f;
      f.trueStart = a;
      f.trueEnd = b;
      // The column positions are dummies; the ranges are carried by trueStart and trueEnd.
      f.alignStart = f.alignEnd = 1;
      f.name = "p";
      f.keyIndex = 10;
      d[0].annotations.push_back(f);
    }
    // The second sequence gets the same features, so an import that also read this one would show
    // them twice.
    d[1].annotations = d[0].annotations;
    const std::string p = path("src.tvl");
    writeText(p, docs::projectBytes(d));
    return p;
  }
  static const char* fixQuestion() { return "Fix standard?"; }
};

TEST_F(StandardFeaturesTest, GenBankOfTheSameSequenceNeedsNoQuestion) {
  // The source is in lower case while the standard is in upper case, which must not count as a
  // mismatch.
  std::string lower = S;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string p = genBank(lower, {"10..20", "complement(40..50)"});
  includeCds();
  dialogs.answerOpen({p});
  w->item("Importfeaturesforstandard1")->trigger();
  EXPECT_EQ(dialogs.fileRequests.back().title, "Import standard template");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(standard(), (Ranges{{10, 20}, {50, 40}}));
  // Columns follow the standard row's gaps: residue 10 sits two columns on.
  EXPECT_EQ(w->doc.row(0).annotations[0].alignStart, 12);
  EXPECT_EQ(w->doc.row(0).annotations[0].name, "CDS 1");
  EXPECT_EQ(w->doc.row(0).annotations[0].description, "/note=\"n\"");

  // A second import whose form is cancelled: the two features of the first import have to stay.
  forms.expect("TgbAnnotateForm", [](QDialog& d) {
    static_cast<TgbAnnotateForm&>(d).cancelBtn->click();
    return d.result();
  });
  w->ImportStandardFeatures(genBank(S, {"1..5"}));
  EXPECT_EQ(standard(), (Ranges{{10, 20}, {50, 40}}));
}

TEST_F(StandardFeaturesTest, GenBankWithoutADefinitionLineIsKnown) {
  std::string lower = S;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  includeCds();
  w->ImportStandardFeatures(genBank(lower, {"10..20"}, false));
  // The text after << is evaluated when the check fails, so front() is not called on an empty list
  // in a passing run.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().front();
  EXPECT_EQ(standard(), (Ranges{{10, 20}}));
}

// The questions' paths: for each, the answers given and what the standard holds then.
TEST_F(StandardFeaturesTest, EveryPathOfTheFixQuestions) {
  // Ten residues in front shift every source position by 10: 40..200 becomes 30..190, and 5..15 is
  // cut at the first residue to 1..5. With the first ten residues missing the shift goes the other
  // way, so 5..15 becomes 15..25.
  const std::string extra = "GGGGGGGGGG";
  // Residues 151 to 170 are missing. The feature 40..200 spans the hole, so its end moves to 220
  // and its start stays; 5..15 lies before it and does not move.
  const std::string withGap = S.substr(0, 150) + S.substr(170);  // 20 residues missing
  std::string mutated = S;
  // Changes ten residues, at indexes 20, 50 and so on to 290, each to a different letter. The
  // length stays 300, but the sequences are no longer the same.
  for (size_t i = 20; i < S.size(); i += 30) mutated[i] = mutated[i] == 'A' ? 'C' : 'A';
  struct Case {
    const char* what;
    std::string source;
    std::vector<plat::Button> answers;
    Ranges want;  // empty with keepsOld: the old feature stays
    // Refusing the first question keeps the old feature. After a Yes to it the old feature is
    // gone, even if the second question is refused or the realignment finds another sequence.
    bool keepsOld;
    const char* lastMessage;  // nullptr: the last box was a question
  } cases[] = {
      {"No to the first question", extra + S, {plat::No}, {}, true, "kept"},
      {"anchor: ten residues in front", extra + S, {plat::Yes}, {{1, 5}, {30, 190}}, false, nullptr},
      {"anchor: starting ten residues in", S.substr(10), {plat::Yes}, {{15, 25}, {50, 210}}, false, nullptr},
      {"No to the second question", withGap, {plat::Yes, plat::No}, {}, false, nullptr},
      {"realigned", withGap, {plat::Yes, plat::Yes}, {{5, 15}, {40, 220}}, false, nullptr},
      {"realigned, not the same sequence", mutated, {plat::Yes, plat::Yes}, {}, false,
       "These two sequences don't appear to represent the exact same sequence.\nThe annotations cannot be created."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds a new window with the old feature for every case, as the case before may have
    // replaced or removed it. The dialogs object stays the same, so its messages are cleared
    // below.
    SetUp();
    const std::string p = project(c.source, {{5, 15}, {40, 200}});
    dialogs.messages.clear();
    for (plat::Button b : c.answers) dialogs.answerMessage(b);
    w->ImportStandardFeatures(p);
    EXPECT_EQ(keptOld(), c.keepsOld);
    if (!c.keepsOld) {
      EXPECT_EQ(standard(), c.want);
    }
    // Guards the indexing below: there must be at least one message for each queued answer.
    ASSERT_GE(dialogs.messages.size(), c.answers.size());
    EXPECT_EQ(dialogs.messages[0].caption, fixQuestion());
    EXPECT_EQ(dialogs.messages[0].text, "The current standard and the standard from " + p +
                                            "\ndo not match in sequence.\nTry to align the standard and fix feature "
                                            "positions?");
    if (c.answers.size() > 1) {
      EXPECT_EQ(dialogs.messages[1].text,
                "The sequences could not be matched quickly and directly.\nSome data may have been removed.\nTry to "
                "dynamically align and fix the feature positions automatically?");
    }
    // The word "kept" stands for the longer text that contains this case's path. Any other text is
    // compared as it is, and a null pointer means that no box came after the questions.
    if (c.lastMessage && std::string(c.lastMessage) == "kept")
      EXPECT_EQ(dialogs.messages.back().text, "The features of " + p + " were not imported.\nThe standard keeps its features.");
    else if (c.lastMessage)
      EXPECT_EQ(dialogs.messages.back().text, c.lastMessage);
    else
      EXPECT_EQ(dialogs.messages.size(), c.answers.size());
  }
}

// Stopping the realignment keeps the standard's features.
TEST_F(StandardFeaturesTest, CancelledRealignmentKeepsTheFeatures) {
  const std::string p = project(S.substr(0, 150) + S.substr(170), {{5, 15}});
  dialogs.answerMessage(plat::Yes);
  dialogs.answerMessage(plat::Yes);
  // A timer of zero runs as soon as events are processed, which here is during the realignment,
  // when the progress form is up. It looks for the form among the top-level widgets because the
  // import creates it itself.
  QTimer::singleShot(0, [] {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TalignProgressForm*>(t)) f->Button1Click();
  });
  w->ImportStandardFeatures(p);
  // Stopping differs from answering No to the second question: there the standard ends up empty,
  // here it keeps its old feature.
  EXPECT_TRUE(keptOld());
  EXPECT_EQ(dialogs.messageTexts().back(), "The features of " + p + " were not imported.\nThe standard keeps its features.");
}

TEST_F(StandardFeaturesTest, TemplateExportReadsBackAndMismatchIsRefused) {
  docs::annotationStruct f;
  f.keyIndex = 58;
  f.trueStart = 3;
  f.trueEnd = 9;
  // The line breaks test the escaping in a format made of lines. The name comes back unchanged,
  // while "\r\n" in the description is read back as "\n".
  f.name = "loop\nsecond";
  f.description = "one\r\ntwo";
  f.color = 255;
  w->doc.row(0).annotations = {f};
  dialogs.answerSave(path("s.stp"));
  w->item("ExportstandardasVelmoracontigstandardtemplatefile1")->trigger();
  EXPECT_EQ(dialogs.fileRequests.back().title, "Export standard as ...");
  std::string text;
  ASSERT_TRUE(plat::loadFile(path("s.stp"), text));
  // Searching backwards from position 0 can match at the very start alone, so this tests a prefix.
  // The length given is 300 residues, not the 303 columns of the row.
  EXPECT_EQ(text.rfind("Velmora standard template\nGenerated with " + main.versionText() +
                           "\n\nOrigin file: x.caf\nStandard Length: 300\n",
                       0),
            0u);

  // Emptied first, so the feature found afterwards must come from the file.
  w->doc.row(0).annotations.clear();
  w->ImportStandardFeatures(path("s.stp"));
  ASSERT_EQ(w->doc.row(0).annotations.size(), 1u);
  auto g = w->doc.row(0).annotations[0];
  EXPECT_EQ(g.name, "loop\nsecond");
  EXPECT_EQ(g.description, "one\ntwo");
  EXPECT_EQ(g.keyIndex, 58);
  // The columns are worked out from the standard row on import: residue 3 lies before the two gaps
  // and keeps column 3, residue 9 lies behind them and gets column 11.
  EXPECT_EQ(g.alignStart, 3);
  EXPECT_EQ(g.alignEnd, 11);

  // Only the start of the standard, or another sequence: refused, features unchanged.
  for (const std::string& residues : {S.substr(0, 120), randomDna(300, 9)}) {
    writeText(path("m.stp"), "Velmora standard template\nBEGIN SEQUENCE\n" + residues +
                                 "\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     START: 1\nEND FEATURES\n");
    w->ImportStandardFeatures(path("m.stp"));
    EXPECT_EQ(dialogs.messageTexts().back(),
              "The current standard and the standard from " + path("m.stp") + "\ndo not match in sequence.");
    ASSERT_EQ(w->doc.row(0).annotations.size(), 1u);
  }
  // A block without its START line is left out and counted.
  writeText(path("k.stp"), "Velmora standard template\nBEGIN SEQUENCE\n" + S +
                               "\nEND SEQUENCE\nBEGIN FEATURES\nexon\n     END: 4\ngene\n     START: 2\n     END: 4\n"
                               "END FEATURES\n");
  w->ImportStandardFeatures(path("k.stp"));
  // The block that does have a START line is imported and replaces the loop feature; the
  // incomplete one does not stop the import.
  EXPECT_EQ(standard(), (Ranges{{2, 4}}));
  EXPECT_EQ(dialogs.messageTexts().back(),
            "1 feature of " + path("k.stp") + " without a \"START: \" line was left out.");
}

TEST_F(StandardFeaturesTest, FileKindsAndTheirMessages) {
  w->ImportStandardFeatures(path("none.gb"));
  EXPECT_EQ(dialogs.messageTexts().back(), "File " + path("none.gb") + " was not found.");
  writeText(path("plain.txt"), "just text\n");
  w->ImportStandardFeatures(path("plain.txt"));
  EXPECT_EQ(dialogs.messageTexts().back(),
            "Format of file " + path("plain.txt") +
                " is not recognized as a standard template.\nPlease make sure the file is in GenBank, Velmora template, "
                "or Tervala format.");
  // A project file of the same sequence: its first sequence's features, no question.
  const std::string p = project(S, {{7, 9}});
  w->ImportStandardFeatures(p);
  EXPECT_EQ(standard(), (Ranges{{7, 9}}));

  // Import and export both need a row marked as the standard. Clearing the flag is enough to make
  // them stop with a message, although the row is still there.
  w->doc.row(0).isStandard = false;
  w->ImportStandardFeatures(p);
  EXPECT_EQ(dialogs.messageTexts().back(), "There is no standard.");
  // Cleared so that the comparison below also proves that the export gives exactly one message.
  dialogs.messages.clear();
  w->ExportstandardasVelmoracontigstandardtemplatefile1Click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"There is no standard."});
}

}  // namespace
