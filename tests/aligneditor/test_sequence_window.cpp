// The whole-sequence commands as the window runs them: menu items, messages, undo, the
// mask labels, and copying from one window into another through the frame's buffer.
#include "aligneditor/model/seqclipboard.h"
#include "aligneditor/model/seqcommands.h"
#include "documents/textformats.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

// Runs the sequence commands through TAlignForm windows and checks the records, messages, labels,
// undo and clipboard afterwards. The fixture supplies scripted dialogs, fake services and one
// frame whose copy buffer all its windows share. A test gets its windows from window(), which also
// lists them for deletion in TearDown, and fires menu items by name through trigger(). A dialog's
// answer has to be queued before the command that asks, because the question comes up while
// trigger() runs.
struct FrameWithBuffer : MainStandIn {
  seqclip::CopyBuffer buffer;
  std::vector<seqclip::copyStruct>* sequenceBuffer() override { return &buffer; }
};

struct SequenceWindowTest : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  testing_support::FakeServices services;
  FrameWithBuffer main;
  // TearDown deletes every window in this list while main is still alive. A test that deletes one
  // itself must also take it off the list, or it would be deleted twice.
  std::vector<TAlignForm*> windows;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root() + "/temp";
    plat::createFolders(main.temp);
  }
  void TearDown() override {
    for (TAlignForm* w : windows) {
      w->doc.modified = false;
      delete w;
    }
    // Objects handed to deleteLater would otherwise wait for an event loop and could outlive the
    // test, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TAlignForm* window(const std::vector<std::pair<std::string, std::string>>& rows) {
    auto* w = new TAlignForm(nullptr, 0, &main);
    windows.push_back(w);
    for (const auto& [title, text] : rows) w->doc.addSequence(title, text, "DNA", docs::ClassNucleotide);
    w->doc.updateAlignmentLength();
    w->doc.modified = false;
    return w;
  }
  static std::vector<std::string> texts(const TAlignForm* w) {
    std::vector<std::string> out;
    for (const auto& s : w->doc.seqs) out.push_back(s->title + ":" + s->data.residues.str());
    return out;
  }
  // The ASSERT macros return from the enclosing function, so it must return void, and a failure
  // ends this helper but not the calling test. The enabled check matters because a disabled action
  // ignores trigger().
  static void trigger(TAlignForm* w, const char* item) {
    QAction* a = w->item(item);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
  }
};

TEST_F(SequenceWindowTest, MenuCommandsChangeTheSelectedRowsAndUndoRestoresThem) {
  struct Case {
    const char* item;
    std::vector<std::string> expected;
  };
  // Stripping reaches b although only a is selected: column 3 goes for b's gap, 4 for a's, and 5
  // because b ends at 4. Minimizing finds no column made of gaps alone, and the titles are already
  // in order, so those two leave the texts as they were but must still mark the document and
  // enable undo.
  const Case cases[] = {
      {"UPPERCASE1", {"a:ACG~T", "b:tt-a"}},
      {"Reverse1", {"a:t~gca", "b:tt-a"}},
      {"ReverseComplement1", {"a:a~cgt", "b:tt-a"}},
      {"DNARNA1", {"a:acg~u", "b:tt-a"}},
      {"Degap1", {"a:acgt", "b:tt-a"}},
      {"LockGaps1", {"a:acg-t", "b:tt-a"}},
      {"MinimizeAlignment1", {"a:acg~t", "b:tt-a"}},
      {"Stipcolumnscontaininggaps1", {"a:ac", "b:tt"}},
      {"ByTitle1", {"a:acg~t", "b:tt-a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TAlignForm* w = window({{"a", "acg~t"}, {"b", "tt-a"}});
    w->doc[0].selected = true;
    const auto before = texts(w);
    trigger(w, c.item);
    EXPECT_EQ(texts(w), c.expected);
    EXPECT_TRUE(w->doc.modified);
    EXPECT_TRUE(w->item("EditUndo")->isEnabled());
    w->EditUndoClick();
    EXPECT_EQ(texts(w), before);
  }
}

// A Clustal file's gaps are read locked ('-') and its conservation line becomes a
// consensus row at the end.
TEST_F(SequenceWindowTest, DegapOfLockedGapsSaysWhyAndSortingKeepsTheConsensusRow) {
  TAlignForm* w = window({});
  ASSERT_TRUE(docs::readClustal(w->doc, std::string(VELMORA_FIXTURES) + "/documents/three_in_two_blocks.aln"));
  ASSERT_EQ(w->doc.seqCount(), 4);
  ASSERT_TRUE(w->doc[3].consensusRow);
  for (auto& s : w->doc.seqs) s->selected = true;
  const auto read = texts(w);
  trigger(w, "Degap1");
  EXPECT_EQ(texts(w), read);
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{seqcmd::kDegapLockedGaps});
  dialogs.messages.clear();
  // Unlocked, the same command removes the gap and says nothing.
  trigger(w, "UnlockGaps1");
  trigger(w, "Degap1");
  EXPECT_EQ(w->doc[0].data.residues, "ACGTACGTACGTACGTAAAA");
  EXPECT_TRUE(dialogs.messageTexts().empty());
  // A residue selection over locked gaps is refused the same way; one without gaps is not.
  trigger(w, "LockGaps1");
  for (auto& s : w->doc.seqs) s->selected = false;
  TAlignForm* v = window({{"a", "AC-GT"}, {"b", "ACGGT"}});
  for (int row : {0, 1}) {
    auto& d = v->doc[row].data;
    d.hasSelection = true;
    // Row a covers C-G with its locked gap, row b covers AC with none; one such gap is enough for
    // the message.
    d.selStart = row == 0 ? 2 : 1;
    d.selEnd = row == 0 ? 4 : 2;
  }
  trigger(v, "Degap1");
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{seqcmd::kDegapLockedGaps});
  dialogs.messages.clear();
  v->doc[0].data.hasSelection = false;
  trigger(v, "Degap1");
  EXPECT_TRUE(dialogs.messageTexts().empty());

  // Sorting orders the sequences; the consensus row stays where the file put it.
  trigger(w, "ByTitle1");
  std::vector<std::string> titles;
  for (const auto& s : w->doc.seqs) titles.push_back(s->title);
  // A blank sorts before 1, so seq two leads. By its letter C the consensus title would come
  // first, so its last place shows that it wasn't sorted.
  EXPECT_EQ(titles, (std::vector<std::string>{"seq two", "seq1", "seq3", "Clustal Consensus"}));
}

TEST_F(SequenceWindowTest, LockedSequencesMakeTheColumnRemovalsAsk) {
  TAlignForm* w = window({{"a", "A-C"}, {"b", "G~T"}});
  w->doc[1].gapsLocked = true;
  // Only row b is locked and no row is selected, yet the command asks. Answering No must leave
  // both the texts and the modified flag alone.
  dialogs.answerMessage(plat::No);
  trigger(w, "MinimizeAlignment1");
  EXPECT_EQ(texts(w), (std::vector<std::string>{"a:A-C", "b:G~T"}));
  EXPECT_FALSE(w->doc.modified);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].text,
            "There are locked sequences in this alignment.\nDo you want to go ahead with the minimization anyway?\n"
            "Note: Even the locked sequences may be affected.");
  dialogs.answerMessage(plat::Yes);
  trigger(w, "MinimizeAlignment1");
  EXPECT_EQ(texts(w), (std::vector<std::string>{"a:AC", "b:GT"}));
}

TEST_F(SequenceWindowTest, MaskCommandsAndTheirMessages) {
  TAlignForm* w = window({{"a", "ACGTAC"}, {"b", "ACGT"}});
  // With nothing selected the two commands give different messages, the first two in the list
  // below. The third comes from the first item again, now with two rows selected.
  trigger(w, "SetasMask1");
  trigger(w, "SetasNumberingMask1");
  w->doc[0].selected = w->doc[1].selected = true;
  trigger(w, "SetasMask1");
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{"No Mask Applied", "No sequence selected",
                                                              "More than one sequence selected"}));
  trigger(w, "ToggleMask1");
  EXPECT_EQ(dialogs.messageTexts().back(), "There is no mask!");
  trigger(w, "Minimizetomask1");
  EXPECT_EQ(dialogs.messageTexts().back(), "There is no mask set");

  trigger(w, "CreateNewMask1");
  EXPECT_EQ(w->doc[0].title, "Mask");
  EXPECT_EQ(w->doc[0].data.residues, "******");
  EXPECT_EQ(w->maskLabel->text(), "Mask");
  EXPECT_EQ(w->mask2Label->text(), "Mask");
  trigger(w, "ClearMask1");
  EXPECT_EQ(w->maskLabel->text(), "None");
  EXPECT_EQ(w->doc.seqMaskIndex, -1);
}

TEST_F(SequenceWindowTest, GapButtonsSwapAndTakeNoSnapshot) {
  TAlignForm* w = window({{"a", "A~C.G"}});
  auto* unlocked = qobject_cast<QToolButton*>(w->control("Unlocked"));
  auto* locked = qobject_cast<QToolButton*>(w->control("Locked"));
  ASSERT_TRUE(unlocked && locked);
  EXPECT_EQ(unlocked->toolTip(), "Lock gaps for entire alignment");
  unlocked->click();
  EXPECT_EQ(w->doc[0].data.residues, "A-C-G");
  EXPECT_TRUE(w->doc.modified);
  // The button changes the text and marks the document, yet leaves nothing to undo. The other
  // button doesn't fully reverse it either: the dot comes back as '~'.
  EXPECT_FALSE(w->item("EditUndo")->isEnabled());
  // isHidden reads the button's own state, while isVisible would also depend on its window being
  // shown.
  EXPECT_TRUE(unlocked->isHidden());
  EXPECT_FALSE(locked->isHidden());
  locked->click();
  EXPECT_EQ(w->doc[0].data.residues, "A~C~G");
}

TEST_F(SequenceWindowTest, CopyInOneWindowPasteInAnother) {
  TAlignForm* from = window({{"x", "AC-GT"}, {"y", "TT"}, {"z", "GG"}});
  TAlignForm* to = window({{"0", "A"}, {"1", "C"}, {"2", "G"}});
  from->doc[0].selected = from->doc[2].selected = true;
  // The clipboard text expected below doesn't contain the definition, so finding it after the
  // paste shows that the records travel through the frame's buffer.
  from->doc[0].definition = "a definition";
  trigger(from, "CopySequences1");
  EXPECT_EQ(services.clipboard, ">x\nAC-GT\n>z\nGG");
  EXPECT_FALSE(from->doc.modified);

  to->doc[0].selected = true;
  // Two records go in behind row 0, so the mask must move from index 1 to 3 to stay on its record.
  to->doc.seqMaskIndex = 1;
  trigger(to, "PasteSequences1");
  EXPECT_EQ(texts(to), (std::vector<std::string>{"0:A", "x:AC-GT", "z:GG", "1:C", "2:G"}));
  EXPECT_EQ(to->doc[1].definition, "a definition");
  EXPECT_EQ(to->doc.seqMaskIndex, 3);
  EXPECT_EQ(to->doc.alignLength, 5);
  EXPECT_EQ(to->numSeqsLabel->text(), "5 total sequences");
  EXPECT_TRUE(to->doc.modified);
  to->EditUndoClick();
  EXPECT_EQ(texts(to), (std::vector<std::string>{"0:A", "1:C", "2:G"}));

  // Cut: copied, then gone; the buffer outlives the window it came from.
  trigger(from, "CutSequences1");
  EXPECT_EQ(texts(from), (std::vector<std::string>{"y:TT"}));
  from->doc.modified = false;
  delete from;
  // The deleted window was created first and so is the first entry; left in the list, it would be
  // used again by TearDown.
  windows.erase(windows.begin());
  to->doc[0].selected = false;
  trigger(to, "PasteSequences1");
  EXPECT_EQ(texts(to), (std::vector<std::string>{"0:A", "1:C", "2:G", "x:AC-GT", "z:GG"}));
}

TEST_F(SequenceWindowTest, OverAThousandAreCopiedButNotPutOnTheClipboard) {
  std::vector<std::pair<std::string, std::string>> rows(1001, {"s", "AC"});
  TAlignForm* w = window(rows);
  for (auto& s : w->doc.seqs) s->selected = true;
  // A known text tells a clipboard left alone from one that was emptied.
  services.clipboard = "before";
  trigger(w, "CopySequences1");
  EXPECT_EQ(services.clipboard, "before");
  // The limit holds for the clipboard text only; the frame's buffer still takes all 1001 records.
  EXPECT_EQ(main.buffer.size(), 1001u);
  EXPECT_EQ(dialogs.messageTexts(), (std::vector<std::string>{seqclip::kTooManyForClipboard}));
}

TEST_F(SequenceWindowTest, FrequencySortMessages) {
  TAlignForm* w = window({{"a", "ACGT"}, {"b", "ACGT"}});
  trigger(w, "ByFrequencyinselectedcolumns1");
  w->doc[0].data.hasSelection = w->doc[1].data.hasSelection = true;
  // Both ranges start at 10 and differ only in their end, 20 against 21, which is enough to be
  // refused. They also lie past the four residues of each row, but the message is about the
  // mismatch.
  w->doc[0].data.selStart = w->doc[1].data.selStart = 10;
  w->doc[0].data.selEnd = 20;
  w->doc[1].data.selEnd = 21;
  trigger(w, "ByFrequencyinselectedcolumns1");
  EXPECT_EQ(dialogs.messageTexts(),
            (std::vector<std::string>{"There are no columns selected.",
                                      "There seems to be a non-symetric selection.\nPlease select the same range in "
                                      "all sequences.\nYou can do this by selecting on the ruler."}));
  EXPECT_FALSE(w->doc.modified);
}

}  // namespace
