// Translation in a real alignment window offscreen: the commands through their menu items,
// the report window, Undo after toggles, the save path and the translation toggle panel.
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/model/residueedit.h"
#include "aligneditor/model/seqclipboard.h"
#include "analysis/translation.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <fstream>

namespace {

// Stands in for the main frame that the window reports to. A report is kept as a caption and text
// pair instead of being shown, and a question is counted and answered with No, so no test waits
// for a user.
struct ReportingMain : MainStandIn {
  std::vector<std::pair<std::string, std::string>> reports;
  int asked = 0;
  void showTextReport(const std::string& caption, const std::string& text) override { reports.emplace_back(caption, text); }
  // The comma operator counts the question first and then yields false, so code that asks always
  // gets No.
  bool askYesNo(const std::string&, const std::string&) override { return ++asked, false; }
};

// Gives each test a real window on its own temp folders. The window holds a pointer to main, so
// TearDown deletes it by hand before the members go.
struct TranslationWindow : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  ReportingMain main;
  TAlignForm* w = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root();
    // The program and temp folders are set first, so whatever the window reads from main while it
    // is being built already points into the test's folders.
    w = new TAlignForm(nullptr, 0, &main);
    w->resize(900, 500);
    w->show();
  }
  void TearDown() override {
    w->doc.modified = false;
    delete w;
    // No event loop runs here, so objects handed to deleteLater would outlive the test. This
    // deletes them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Adds straight to the document, past the window's own commands, so the alignment length and the
  // painted rows have to be brought up to date here.
  void add(const std::string& title, const std::string& text, bool protein = false) {
    w->doc.addSequence(title, docs::SharedText(text), protein ? "Protein" : "DNA",
                       protein ? docs::ClassProtein : docs::ClassNucleotide);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  std::string text(int i) const { return w->doc[i].data.residues.str(); }
  // Clears the selection first, so the rows given are the whole selection. An empty list leaves
  // nothing selected.
  void select(std::initializer_list<int> rows) {
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
  // QAction::trigger does nothing on a disabled action, so a command that was off would look like
  // one without effect; hence the check. A failed ASSERT leaves only this helper, and the calling
  // test runs on.
  void trigger(const char* name) {
    QAction* a = w->item(name);
    ASSERT_TRUE(a) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  bool undoEnabled() const { return w->item("EditUndo")->isEnabled(); }
};

TEST_F(TranslationWindow, MenuItemsStandWhereTheUserLooks) {
  struct Item {
    const char* name;
    const char* caption;
    const char* parent;
  } items[] = {
      {"Simple1", "&Translate or Reverse-Translate (permanent)", "Sequence1"},
      {"Translateinselectedframepermanent1", "Translate in selected frame (permanent)", "Sequence1"},
      {"ViewTranslation2", "To&ggle Translation", "Sequence1"},
      {"ToggleTranslation1", "Toggle translation in selected frame", "Sequence1"},
      {"Frame11", "Frame &1", "Translate1"},
      {"Frame21", "Frame &2", "Translate1"},
      {"Frame31", "Frame &3", "Translate1"},
      {"Selection1", "Selection", "Translate1"},
      {"ViewTranslation1", "&Toggle Translation", "Alignment1"},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.name);
    QAction* a = w->item(i.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QString(i.caption));
    // Guards front(), which must not be called on an empty list. The front entry is taken as the
    // menu the action was put in, and its object name is compared with the expected parent.
    ASSERT_FALSE(a->associatedObjects().isEmpty());
    auto* m = qobject_cast<QMenu*>(a->associatedObjects().front());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->objectName(), QString(i.parent));
  }
  // Translate1 is both an entry of NucleicAcid1 and a submenu itself. Looking it up as a menu and
  // through its action must give the same object, or the Frame items would hang in a menu the user
  // cannot open.
  EXPECT_EQ(w->menu("Translate1"), qobject_cast<QMenu*>(w->item("Translate1")->menu()));
  EXPECT_TRUE(w->menu("NucleicAcid1")->actions().contains(w->item("Translate1")));
}

TEST_F(TranslationWindow, CommandsChangeTheSelectedSequences) {
  // The shipped table counts every codon alike: the first listed is the one written back.
  struct Case {
    // In the first case row 0 goes from DNA to MA and row 1 from MA to ATGGCG: alanine comes back
    // as GCG, not the GCC of row 0, so the permanent command does not restore the original codons.
    // Row 2 is not selected and stays ATG. ViewTranslation2 likewise leaves the unselected CCC
    // alone, while ViewTranslation1 turns it into P as well.
    const char* item;
    std::vector<const char*> before;
    std::vector<int> selected;
    std::vector<const char*> after;
    bool undo;
  } cases[] = {
      {"Simple1", {"ATGGCC", "MA", "ATG"}, {0, 1}, {"MA", "ATGGCG", "ATG"}, true},
      {"Translateinselectedframepermanent1", {"ATGGCC"}, {0}, {"MA"}, true},
      {"ViewTranslation2", {"ATG---GCC", "CCC"}, {0}, {"M-A", "CCC"}, false},
      {"ViewTranslation1", {"ATGGCC", "CCC"}, {0}, {"MA", "P"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    w->doc.seqs.clear();
    std::vector<bool> protein;
    // MA is the only protein text in the table, so comparing with it is enough to choose the type.
    // Another protein in the cases would be added as DNA.
    for (const char* t : c.before) add("r", t, std::string(t) == "MA");
    select({});
    for (int i : c.selected) w->SelectSequence(i, w);
    // Adding rows and selecting them is setup. Clearing the flag here makes the check below
    // measure the command alone.
    w->doc.modified = false;
    trigger(c.item);
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(text(int(i)), c.after[i]) << i;
    EXPECT_EQ(w->doc.modified, c.undo);  // a toggle only shows: it leaves nothing to save
    EXPECT_EQ(undoEnabled(), c.undo);
    EXPECT_EQ(w->seqRows[0]->text, c.after[0]);  // what the row paints
  }
  EXPECT_TRUE(dialogs.messages.empty());
  select({});
  trigger("Simple1");
  EXPECT_EQ(dialogs.messageTexts().back(), "No sequence selected");
}

// The permanent run on row 0 leaves an undo step, and the toggle on row 1 must drop it: restoring
// that snapshot later would bring back a document from before the toggle. Row 0 keeps its
// permanent MA throughout, while row 1 goes from AAATTT to KF and back.
TEST_F(TranslationWindow, ToggleAfterAPermanentRunLeavesNoStaleUndo) {
  add("a", "ATGGCC");
  add("b", "AAATTT");
  select({0});
  trigger("Simple1");
  EXPECT_TRUE(undoEnabled());
  select({1});
  trigger("ViewTranslation2");
  EXPECT_EQ(text(1), "KF");
  EXPECT_FALSE(undoEnabled());
  select({1});
  trigger("ViewTranslation2");
  EXPECT_EQ(text(1), "AAATTT");
  EXPECT_FALSE(undoEnabled());
  EXPECT_EQ(text(0), "MA");
}

TEST_F(TranslationWindow, ReportsGoToATextWindowAndChangeNothing) {
  add("one", "ATGGCCAAGTTT");
  add("two", "MK", true);
  w->doc.fileName = "/data/seqs.fas";
  select({0, 1});
  w->doc.modified = false;
  trigger("Frame21");
  ASSERT_EQ(main.reports.size(), 1u);
  EXPECT_EQ(main.reports[0].first, "Translation from /data/seqs.fas: Frame 2");
  const std::string& r = main.reports[0].second;
  // Frame 2 starts at the second base, so ATGGCCAAGTTT is read without its first A as TGG CCA AGT.
  // The 21 characters compared end inside the third codon.
  EXPECT_EQ(r.substr(0, 21), ">one\n\n2     TGG CCA A");
  EXPECT_NE(r.find(">two\n\n"), std::string::npos);
  EXPECT_EQ(text(0), "ATGGCCAAGTTT");
  EXPECT_FALSE(w->doc.modified);
  // The report goes to main as text, so no scratch file may be left in the temp folder.
  EXPECT_FALSE(std::ifstream(folders.root() + "/~out.tmp").good());

  // Selection: only records with a residue selection; the frame comes from its first column.
  w->doc[0].data.hasSelection = true;
  // Columns count from 1 and include the end: 4 to 9 is GCCAAG, read as Ala Lys. Column 4 begins
  // the second codon, so the caption says Frame 1.
  w->doc[0].data.selStart = 4;
  w->doc[0].data.selEnd = 9;
  trigger("Selection1");
  ASSERT_EQ(main.reports.size(), 2u);
  EXPECT_EQ(main.reports[1].first, "Translation from /data/seqs.fas: Frame 1");
  EXPECT_EQ(main.reports[1].second.find(">two"), std::string::npos);
  EXPECT_NE(main.reports[1].second.find("    Ala Lys     "), std::string::npos);
}

TEST_F(TranslationWindow, MissingTableAsksAndEndsWithoutOutput) {
  // Both places a table could come from are emptied: the setting names a file that does not exist,
  // and the table in the program folder is removed. With only one gone the load might still
  // succeed and no question would come.
  plat::IniFile("Velmora.ini").writeString("Codon Table", "Codon Table", folders.root() + "/gone.tab");
  std::remove(folders.program("tables/codon.tab").c_str());
  add("a", "ATGGCC");
  select({0});
  trigger("ViewTranslation2");
  EXPECT_EQ(main.asked, 1);
  EXPECT_EQ(text(0), "ATGGCC");
  // The flag must stay false after a failed load, or later commands would take the table as
  // present.
  EXPECT_FALSE(w->translationSettingsLoaded);
}

TEST_F(TranslationWindow, SavingPutsBackNucleotidesWithTheProteinsGaps) {
  add("a", "ATGGCCAAG");
  add("b", "CCCGGG");
  select({0});
  trigger("ViewTranslation2");
  ASSERT_EQ(text(0), "MAK");
  w->doc[0].data.residues = docs::SharedText("M-AK");  // a gap typed into the protein
  // The save path needs no genetic code to put nucleotides back.
  std::remove(folders.program("tables/codon.tab").c_str());
  // Makes any need for the table visible: a load would fail and ask a question, and the count of
  // questions is checked to be 0 at the end.
  w->translationSettingsLoaded = false;
  w->RevertToggledTranslations();
  // The gap in M-AK widens to three columns and the kept codons fill in around it: ATG, ---, GCC,
  // AAG.
  EXPECT_EQ(text(0), "ATG---GCCAAG");
  // Class and type text have to return together with the letters, or the row would hold
  // nucleotides still marked as protein.
  EXPECT_EQ(w->doc[0].data.residueClass, docs::ClassNucleotide);
  EXPECT_EQ(w->doc[0].typeText, "DNA");
  EXPECT_TRUE(w->doc[0].selected);
  EXPECT_FALSE(w->doc[1].selected);
  EXPECT_EQ(main.asked, 0);
}

TEST_F(TranslationWindow, ToggledAndRevertedRowsPaintTheirLetters) {
  add("a", "ATG---GCC");
  add("b", "TTTAAA");
  w->RepaintSequences();
  // Renders the grid afresh on each call, so the pictures show what is painted and not just what
  // the row objects store.
  auto picture = [&] { return w->control("gridHost")->grab().toImage(); };
  const QImage before = picture();
  EXPECT_EQ(w->seqRows[0]->text, "ATG---GCC");
  trigger("ViewTranslation1");
  EXPECT_EQ(w->seqRows[0]->text, "M-A");
  EXPECT_EQ(w->seqRows[1]->text, "FK");
  EXPECT_NE(picture(), before);
  w->RevertToggledTranslations();
  EXPECT_EQ(w->seqRows[0]->text, "ATG---GCC");
  EXPECT_EQ(w->seqRows[1]->text, "TTTAAA");
  // An exact match with the first picture shows that no protein letter or colour stays behind
  // after the revert.
  EXPECT_EQ(picture(), before);
}

TEST_F(TranslationWindow, ToggleSelectionKeepsItsPlaceOnScreen) {
  add("a", std::string(300, 'A') + "ATGGCCAAG" + std::string(300, 'C'));
  select({0});
  w->HorizontalBar->setValue(290);
  // The screen columns count from 0 and are added to the scroll position: 290 + 10 + 1 = 301 and
  // 290 + 18 + 1 = 309, the stretch ATGGCCAAG.
  w->SetResidueSelection(0, 10, 18, 290, false);  // columns 301-309
  trigger("ViewTranslation2");
  const auto& d = w->doc[0].data;
  EXPECT_EQ(d.selStart, 301 / 3 + 1);
  EXPECT_EQ(d.selEnd, 309 / 3 + 1);
  // The selection began 11 columns right of the scroll position (301 - 290) and must do so again.
  // It now starts at 301 / 3 + 1 = 101, so the view has to scroll to 90.
  EXPECT_EQ(w->hpos(), d.selStart - (301 - 290));
}

// ---- The toggle panel -------------------------------------------------------------------------

TEST_F(TranslationWindow, PanelBoxesAreExclusiveAndSaved) {
  w->autoUpdate = true;
  // The menu item flips the panel, so it is triggered only when the panel is hidden. Triggering it
  // regardless could close an open panel.
  if (w->toggleLabel->isHidden()) trigger("TranslationToggleControl1");
  ASSERT_FALSE(w->ignoreCheck->isHidden());
  EXPECT_EQ(w->toggleLabel->text(), "Translation Toggling:");
  EXPECT_EQ(w->ignoreCheck->text(), "Ignore gaps that split codons");
  EXPECT_EQ(w->ignoreCheck->toolTip(), "Don't rearrange gaps to make intact codons when translation toggling");
  EXPECT_EQ(w->forceCheck->text(), "Force contiguous codons");
  EXPECT_EQ(w->forceCheck->toolTip(), "Rearrange gaps to make intact codons when translation toggling");
  EXPECT_TRUE(w->item("TranslationToggleControl1")->isChecked());
  // The default "?" matches neither "1" nor "0", so a key that was not written fails the check
  // instead of passing as off.
  auto saved = [](const char* key) { return plat::IniFile("Velmora.ini").readString("Translation Toggling", key, "?"); };
  struct Step {
    QCheckBox* box;
    bool ignore, force;
  } steps[] = {{w->ignoreCheck, true, false}, {w->forceCheck, false, true}, {w->ignoreCheck, true, false},
               {w->ignoreCheck, false, false}, {w->forceCheck, false, true}, {w->forceCheck, false, false}};
  // Checking one box clears the other, and clicking a checked box leaves both off, so both off is
  // allowed but both on is not. The settings are read back after each click because one click can
  // change two keys. The steps end with both boxes off, which the click on forceCheck further down
  // relies on.
  for (const Step& s : steps) {
    ASSERT_TRUE(s.box->isEnabled());
    s.box->click();
    EXPECT_EQ(w->ignoreCheck->isChecked(), s.ignore);
    EXPECT_EQ(w->forceCheck->isChecked(), s.force);
    EXPECT_EQ(saved("Ignore gaps in codons"), s.ignore ? "1" : "0");
    EXPECT_EQ(saved("Force contiguous codons"), s.force ? "1" : "0");
  }
  // The engine reads the boxes: forced codons when toggling.
  add("a", "AT-GGCC");
  select({0});
  w->forceCheck->click();
  trigger("ViewTranslation2");
  // The gap in AT-GGCC splits the first codon. Forcing moves it behind ATG and widens it to three
  // columns written as ~, so the protein shows one ~ between M and A.
  EXPECT_EQ(text(0), "M~A");
  EXPECT_EQ(w->doc[0].data.savedResidues, "ATG~~~GCC");
  trigger("ViewTranslation2");
  // Toggling back writes the ~ as ordinary gaps, so the row ends as ATG---GCC and not as the
  // AT-GGCC it began with.
  EXPECT_EQ(text(0), "ATG---GCC");
  // Hiding the panel keeps the examiner hidden; showing it again hides the examiner.
  trigger("TranslationToggleControl1");
  EXPECT_TRUE(w->toggleLabel->isHidden());
  EXPECT_FALSE(w->item("TranslationToggleControl1")->isChecked());
  EXPECT_TRUE(w->MILabel->isHidden());
}

// A toggle keeps the text it turned into protein instead of a copy, so the undo copy, the
// clipboard, a gap typed into the protein and the save all meet storage that others share:
// each step must give what it gave with copies of its own.
TEST_F(TranslationWindow, ToggledTextsStayApartFromWhatSharesThem) {
  // A case follows row a: shown after the toggle, kept as its nucleotides, edited once a gap is
  // typed, back after the second toggle, and file for the saved result. In the second case M-~A
  // gives three columns for each of its two gaps, hence ATG------GCC.
  struct Case {
    const char* text;
    bool force;
    const char* shown;
    const char* kept;
    const char* edited;  // a gap typed after the first amino acid
    const char* back;
    const char* file;
  } cases[] = {
      {"ATGGCCAAG", false, "MAK", "ATGGCCAAG", "M-AK", "ATG---GCCAAG",
       ">a\nATG---GCCAAG\n>b\nATGGCCAAG\n>a\nATGGCCAAG\n"},
      {"AT-GGCC", true, "M~A", "ATG~~~GCC", "M-~A", "ATG------GCC",
       ">a\nATG------GCC\n>b\nAT-GGCC\n>a\nATG---GCC\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    w->doc.seqs.clear();
    // The cases share one window, so the snapshot of the previous case is dropped along with its
    // rows.
    w->doc.undo = docs::UndoSnapshot{};
    add("a", c.text);
    add("b", c.text);
    // The box also carries over between cases, and a click flips it, so it is clicked only when it
    // differs from what the case wants.
    if (w->forceCheck->isChecked() != c.force) w->forceCheck->click();
    select({0});
    ASSERT_TRUE(w->doc.saveUndo());  // the snapshot holds the nucleotides the toggle keeps
    trigger("ViewTranslation2");
    ASSERT_EQ(text(0), c.shown);
    EXPECT_EQ(w->doc[0].data.savedResidues, c.kept);
    // Copied while row a is toggled, so the clipboard has to carry both the protein and its
    // nucleotides. It is pasted only after row a has been edited and turned back.
    const seqclip::CopyBuffer clip = seqclip::copySelected(w->doc);

    auto typeGap = [&] {
      // With the cursor at column 1 the gap lands behind the first amino acid: MAK becomes M-AK.
      w->doc.cursorPlaced = true;
      w->doc.cursorSeq = 0;
      w->doc.cursorColumn = 1;
      ASSERT_TRUE(w->doc.saveUndo());
      alignedit::keyEdit(w->doc, alignedit::vk::OemMinus, false, false, false);
      EXPECT_EQ(text(0), c.edited);
    };
    // Typed, undone and typed again: the first round shows that Undo restores the protein and its
    // kept nucleotides, the second leaves the edited text for the steps below.
    typeGap();
    ASSERT_TRUE(w->doc.restoreUndo());
    EXPECT_EQ(text(0), c.shown);
    EXPECT_EQ(w->doc[0].data.savedResidues, c.kept);
    typeGap();
    // A letter of the kept text written in place reaches no other holder.
    const char first = w->doc[0].data.savedResidues[0];
    // Both cases start with A, so writing C is a real change. It must show in neither the
    // clipboard nor row b, and it is put back before the toggle turns this text into the visible
    // row.
    w->doc[0].data.savedResidues[0] = 'C';
    EXPECT_EQ(clip[0].untranslated, c.kept);
    EXPECT_EQ(text(1), c.text);
    w->doc[0].data.savedResidues[0] = first;

    select({0});
    trigger("ViewTranslation2");
    EXPECT_EQ(text(0), c.back);
    // The two texts have changed places: the nucleotides are visible and the edited protein is now
    // the kept one.
    EXPECT_EQ(w->doc[0].data.savedResidues, c.edited);
    // The copied record comes back toggled, and the save turns it back too.
    select({});
    ASSERT_EQ(seqclip::pasteRecords(w->doc, clip), 1);
    EXPECT_EQ(text(2), c.shown);
    EXPECT_EQ(w->doc[2].data.savedResidues, c.kept);
    w->UpdateAlignmentLength();
    const std::string path = folders.root() + "/shared.fas";
    w->doc.formatCode = docs::FormatFasta;
    w->doc.fileName = path;
    ASSERT_TRUE(w->SaveDocument());
    // The pasted record was copied before the gap was typed, so it is saved without it, as
    // ATGGCCAAG or ATG---GCC. Row b was never toggled and keeps even the split codon AT-GGCC.
    EXPECT_EQ(testing_support::readText(path), c.file);
    EXPECT_EQ(text(1), c.text);
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
