// Revert to Saved: asked first when the setting says so, read into a fresh document and
// swapped in only when the file was read.
#include "savewindow_fixture.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <filesystem>
#include <unistd.h>

using testing_support::writeText;

namespace {

using RevertTest = SaveWindowTest;

// Checks the revert command by giving the window's document a state that differs from its file,
// running the command and comparing titles, residues, markers, trees and flags afterwards. The
// usual path is readFasta into w->doc, openedAs or writeProject to fix the saved state,
// editedSinceSave to move away from it, then the click handler or the menu item. That order
// matters, because edits made before the save would be part of the saved copy. The title "three"
// shows that the edited document stayed; its absence shows that the file's records came in.
constexpr const char* kSavedFasta = ">one\r\nACGTACGT\r\n>two\r\nACGAACGT\r\n";
constexpr const char* kVerify = "Are you sure you want to revert to your last saved copy of this file?";

// The window's document after edits since the save of kSavedFasta.
void editedSinceSave(docs::AlignDocument& d) {
  // Only the first four residues change, ACGTACGT to TTTTACGT, so the residues tell the edited
  // record from the saved one while its title and length stay the same.
  d[0].data.residues = std::string("TTTTACGT");
  d.addSequence("three", std::string("GGGG"), "DNA", docs::ClassNucleotide);
  d.markers.push_back({3, 1, false, "Positional marker #1"});
  d.trees.push_back({});
  d.modified = true;
}

// Comparing the whole list checks the number and the order of the records at once.
std::vector<std::string> titles(const docs::AlignDocument& d) {
  std::vector<std::string> out;
  for (const auto& s : d.seqs) out.push_back(s->title);
  return out;
}

TEST_F(RevertTest, AsksFirstOnlyWhenTheSettingSaysSo) {
  struct Case {
    const char* name;
    const char* ini;  // "General" "Verify revert to saved"
    // An empty list also means that no message may appear at all; the checks after the command
    // branch on it.
    std::vector<plat::Button> answers;
    bool reverted;
  } cases[] = {
      {"off", "0", {}, true},
      {"missing key", nullptr, {}, true},
      {"on, No", "1", {plat::No}, false},
      {"on, Yes", "1", {plat::Yes}, true},
  };
  const std::string p = file("saved.fas", kSavedFasta);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block destroys ini before the command runs, so the setting reaches it through
      // Velmora.ini and not through a live object.
      plat::IniFile ini("Velmora.ini");
      if (c.ini) ini.writeString("General", "Verify revert to saved", c.ini);
      else ini.deleteKey("General", "Verify revert to saved");
    }
    // The same window serves every case, and the case before left two or three records in it.
    w->doc.seqs.clear();
    docs::readFasta(w->doc, kSavedFasta);
    openedAs(docs::FormatFasta, p);
    editedSinceSave(w->doc);
    // A new script for each case, made before the command runs, so the message count below is for
    // this case alone.
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    for (plat::Button b : c.answers) script->answerMessage(b);
    // Goes through the menu item, which also proves that it is wired to the command; the other
    // tests call the handler directly.
    w->item("RevertToSaved1")->trigger();
    if (c.reverted) {
      EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two"}));
      EXPECT_EQ(w->doc[0].data.residues.str(), "ACGTACGT");
    } else {
      EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two", "three"}));
      EXPECT_EQ(w->doc[0].data.residues.str(), "TTTTACGT");
    }
    if (!c.answers.empty()) {
      ASSERT_EQ(script->messages.size(), 1u);
      EXPECT_EQ(script->messages[0].text, kVerify);
      EXPECT_EQ(script->messages[0].caption, "Confirmation");
      EXPECT_EQ(script->messages[0].buttons, plat::Yes | plat::No);
      EXPECT_EQ(script->messages[0].icon, plat::Icon::Question);
    } else {
      EXPECT_TRUE(script->messages.empty());
    }
  }
}

TEST_F(RevertTest, TextDocumentsKeepMarkersAndTreesAndCountAsModified) {
  const std::string p = file("saved.fas", kSavedFasta);
  docs::readFasta(w->doc, kSavedFasta);
  openedAs(docs::FormatFasta, p);
  editedSinceSave(w->doc);
  w->ReverttoSaved1Click();
  EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two"}));
  // Both saved records have eight residues; the added GGGG no longer counts.
  EXPECT_EQ(w->doc.alignLength, 8);
  EXPECT_EQ(w->doc.markers.size(), 1u);
  EXPECT_EQ(w->doc.trees.size(), 1u);
  EXPECT_TRUE(w->doc.modified);
  // Format and path must survive the swap, as the fresh document was filled from the file's text
  // alone.
  EXPECT_EQ(w->doc.formatCode, docs::FormatFasta);
  EXPECT_EQ(w->doc.fileName, p);
  // The document as it was before the revert is one Undo away.
  ASSERT_TRUE(w->doc.restoreUndo());
  EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(w->doc[0].data.residues.str(), "TTTTACGT");
}

TEST_F(RevertTest, ProjectDocumentsDropTreesMarkersAndAnchorsAddedSinceTheSave) {
  docs::readFasta(w->doc, kSavedFasta);
  // One marker and one anchor go into the file. A count of 1 after the revert therefore differs
  // both from an empty document (0) and from the edited one (2).
  w->doc.markers.push_back({1, 0, false, "Positional marker #1"});
  w->doc.anchors.push_back({4, 4, "Column Anchor #1"});
  // The two masks name different records, so labels that were swapped would show.
  w->doc.seqMaskIndex = 0;
  w->doc.numberingMaskIndex = 1;
  const std::string p = path("saved.tvl");
  ASSERT_TRUE(docs::writeProject(w->doc, p));
  editedSinceSave(w->doc);
  w->doc.anchors.push_back({6, 6, "Column Anchor #2"});
  w->ReverttoSaved1Click();
  EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(w->doc.markers.size(), 1u);
  EXPECT_EQ(w->doc.anchors.size(), 1u);
  EXPECT_TRUE(w->doc.trees.empty());
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->doc.formatCode, docs::FormatProject);
  // Each mask label shows its own mask's title.
  EXPECT_EQ(w->maskLabel->text().toStdString(), "one");
  EXPECT_EQ(w->mask2Label->text().toStdString(), "two");
}

TEST_F(RevertTest, NothingChangesWhenTheFileCannotBeRead) {
  struct Case {
    const char* name;
    // FormatNone alone stops the revert without a message: the "imported" case has a readable file
    // on disk and is still left as it is.
    int32_t code;
    std::string fileName;
    std::string bytes;  // written to fileName when not empty
    std::vector<std::string> messages;
  } cases[] = {
      {"untitled", docs::FormatNone, "Untitled", "", {}},
      {"imported", docs::FormatNone, path("imported.fas"), kSavedFasta, {}},
      {"file gone", docs::FormatFasta, path("gone.fas"), "", {"File not found"}},
      {"a folder", docs::FormatFasta, folders.root() + "/files", "", {"File not found"}},
      {"unknown content", docs::FormatFasta, path("odd.fas"), "Dear colleague, see you at 10:30 (room 4).\r\n", {"Unknown file format"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->doc.seqs.clear();
    docs::readFasta(w->doc, kSavedFasta);
    // Empty bytes leave the path unwritten, which is what makes gone.fas missing.
    if (!c.bytes.empty()) writeText(c.fileName, c.bytes);
    openedAs(c.code, c.fileName);
    editedSinceSave(w->doc);
    auto script = std::make_unique<testing_support::ScriptedDialogs>();
    w->ReverttoSaved1Click();
    EXPECT_EQ(script->messageTexts(), c.messages);
    EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(w->doc[0].data.residues.str(), "TTTTACGT");
    EXPECT_TRUE(w->doc.modified);
    // A revert that failed must not leave an undo step behind, since nothing was replaced.
    EXPECT_FALSE(w->doc.undo.available);
  }
}

TEST_F(RevertTest, AnUntitledDocumentNeverReadsAFileOfTheSameNameInTheCurrentFolder) {
  // The working directory belongs to the whole process, so it is remembered here and put back.
  const std::string here = std::filesystem::current_path().string();
  writeText(path("Untitled"), kSavedFasta);
  ASSERT_EQ(::chdir((folders.root() + "/files").c_str()), 0);
  w->doc.addSequence("mine", std::string("AAAA"), "DNA", docs::ClassNucleotide);
  openedAs(docs::FormatNone, "Untitled");
  w->doc.modified = true;
  w->ReverttoSaved1Click();
  // Restored before the titles are checked, so a failed expectation cannot leave later tests in
  // this folder.
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_EQ(titles(w->doc), std::vector<std::string>{"mine"});
}

TEST_F(RevertTest, ADamagedProjectFileLeavesTheDocument) {
  docs::readFasta(w->doc, kSavedFasta);
  const std::string p = path("broken.tvl");
  ASSERT_TRUE(docs::writeProject(w->doc, p));
  std::string bytes = testing_support::readText(p);
  // The first half is kept, so the file still begins like a real project.
  writeText(p, bytes.substr(0, bytes.size() / 2));  // cut short
  editedSinceSave(w->doc);
  w->ReverttoSaved1Click();
  EXPECT_EQ(dialogs->messages.size(), 1u);  // the reader says why
  EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(w->doc.trees.size(), 1u);
}

TEST_F(RevertTest, ClosingTheWindowDuringTheReadStopsItAndKeepsTheDocument) {
  // GenBank is read with the user interface running, so the user can close the window.
  docs::AlignDocument saved;
  saved.addSequence("one", std::string("ACGTACGT"), "DNA", docs::ClassNucleotide);
  saved.addSequence("two", std::string("ACGAACGT"), "DNA", docs::ClassNucleotide);
  saved.updateAlignmentLength();
  const std::string p = path("saved.gb");
  ASSERT_TRUE(docs::writeGenBank(saved, p));
  // The window holds the FASTA text's records under the GenBank path; the edits then set them
  // apart from the file.
  docs::readFasta(w->doc, kSavedFasta);
  openedAs(docs::FormatGenBank, p);
  editedSinceSave(w->doc);
  w->doc.modified = false;  // the close then asks nothing about saving
  w->show();
  // A zero timer fires only when events are processed, so the close lands inside the read that the
  // next line starts. Setting it after the revert call would be too late.
  QTimer::singleShot(0, w, [this] { w->closeForm(); });
  w->ReverttoSaved1Click();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"Loading terminated by user"});
  EXPECT_EQ(titles(w->doc), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(w->doc[0].data.residues.str(), "TTTTACGT");
  // The stopped read must clear this flag too, or the document would go on counting as being
  // loaded.
  EXPECT_FALSE(w->doc.loading);
  EXPECT_FALSE(w->isVisible());  // the close the user asked for went on afterwards
}

}  // namespace
