// The alignment window's restriction map commands in a real window offscreen: what
// "Restriction &Map" checks and hands to the frame, and the enzyme browser item.
#include "savewindow_fixture.h"

#include <QAction>
#include <QMenu>

namespace {

// Records the calls the alignment window makes to its frame, so no map window or browser is
// opened. Each test triggers a menu item and then checks what arrived here, or which message came
// up instead. Returning true tells the caller that the map was opened.
struct MapOpeningMain : MainStandIn {
  struct Opened {
    std::string title, residues, source;
    bool withSequence;
  };
  std::vector<Opened> maps;
  int browsed = 0;
  bool openRestrictionMap(QWidget*, const std::string& title, const std::string& residues, const std::string& source,
                          bool withSequence) override {
    maps.push_back({title, residues, source, withSequence});
    return true;
  }
  void viewEnzymesByCompany() override { ++browsed; }
};

struct RestMapOpener : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  MapOpeningMain main;
  TAlignForm* w = nullptr;

  void SetUp() override {
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = folders.programDir();
    w->resize(900, 500);
    w->show();
    w->doc.fileName = "/data/seqs.gb";
  }
  void TearDown() override {
    w->doc.modified = false;
    delete w;
    // Runs the deletions that are still queued, since no event loop does it between tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Type text and class are passed separately, because the refusal message names the type while
  // the class marks a row as nucleic acid, protein or mask.
  void add(const std::string& title, const std::string& text, const std::string& type, int cls) {
    w->doc.addSequence(title, docs::SharedText(text), type, cls);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  void select(std::initializer_list<int> rows) {
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
};

TEST_F(RestMapOpener, ItemsAreEnabledWhereTheMenusPutThem) {
  QAction* map = w->item("RestrictionMap1");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->text(), "Restriction &Map");
  EXPECT_TRUE(map->isEnabled());
  EXPECT_TRUE(w->menu("NucleicAcid1")->actions().contains(map));
  QAction* browse = w->item("ViewRestrictionEnzymesbyCompany1");
  ASSERT_TRUE(browse);
  EXPECT_TRUE(browse->isEnabled());
  // The item goes straight to the frame: one trigger gives one call, with no row in the document.
  browse->trigger();
  EXPECT_EQ(main.browsed, 1);
}

TEST_F(RestMapOpener, ChecksTheSelectionAndHandsOverOneNucleicAcid) {
  add("rna1", "ACGU-UA", "RNA", docs::ClassNucleotide);
  add("dna2", "ACGT", "DNA", docs::ClassNucleotide);
  add("prot", "MKV", "Protein", 0);
  add("mask", "1111", "Mask", 2);
  const struct {
    // The lists are initialised inside the table itself, which keeps their arrays alive as long as
    // the table.
    std::initializer_list<int> rows;
    const char* message;
  } refused[] = {{{}, "No sequence is selected"},
                 {{0, 1}, "More than one sequence selected!"},
                 {{2}, "This sequence type is Protein"}};
  for (const auto& c : refused) {
    select(c.rows);
    w->item("RestrictionMap1")->trigger();
    // Exactly one message per refusal, so a selection with a fault must not go on to a second
    // check. The list is cleared before the next case.
    ASSERT_EQ(dialogs.messageTexts().size(), 1u) << c.message;
    EXPECT_EQ(dialogs.messageTexts().back(), c.message);
    dialogs.messages.clear();
  }
  // Since no refusal reached the frame, the first entry below must come from the accepted
  // selection.
  EXPECT_TRUE(main.maps.empty());
  // A selected mask row is not counted.
  select({0, 3});
  // Two rows are selected here as in the refused {0, 1}; that the second is a mask is what lets
  // the command through.
  w->item("RestrictionMap1")->trigger();
  ASSERT_EQ(main.maps.size(), 1u);
  EXPECT_EQ(main.maps[0].title, "rna1");
  // The text is handed over as it stands, with its U and its gap.
  EXPECT_EQ(main.maps[0].residues, "ACGU-UA");  // the map window turns it into DNA
  EXPECT_EQ(main.maps[0].source, "/data/seqs.gb");
  EXPECT_TRUE(main.maps[0].withSequence);
}

}  // namespace
