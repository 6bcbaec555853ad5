// "Create Plasmid from Sequence" in a real alignment window offscreen: the refusals and
// their messages, and the new map window for one selected nucleic-acid sequence.
#include "plasmid/TvecMapForm.h"
#include "savewindow_fixture.h"

#include <QAction>
#include <QMenu>

namespace {

struct PlasmidOpener : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  MainStandIn main;
  TAlignForm* w = nullptr;

  void SetUp() override {
    // The enzyme table holds a single enzyme, so the map test can expect exactly one entry. It is
    // written before the window is made and programDir is pointed at its folder.
    testing_support::writeText(folders.settings("enzyme.tab"), "..\nEcoRI      1 G'AATTC      4 !                >FKNR\n");
    main.program = folders.programDir();
    main.temp = folders.root();
    w = new TAlignForm(nullptr, 0, &main);
    w->programDir = folders.programDir();
    w->resize(900, 500);
    w->show();
  }
  void TearDown() override {
    // The map window exists only after a successful command, hence the test for it. Its modified
    // flag is dropped before closing, and it goes before the alignment window that holds the
    // pointer to it.
    if (w->plasmidWindow) {
      static_cast<TvecMapForm*>(w->plasmidWindow.data())->modified = false;
      w->plasmidWindow->close();
    }
    w->doc.modified = false;
    delete w;
    // deleteLater() only posts an event, and no event loop runs here, so pending deletions are
    // delivered by hand before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void add(const std::string& title, const std::string& text, int cls = docs::ClassNucleotide,
           const std::string& type = "DNA") {
    w->doc.addSequence(title, docs::SharedText(text), type, cls);
    w->UpdateAlignmentLength();
  }
  void select(std::initializer_list<int> rows) {
    // Clearing first makes the given rows the whole selection, whatever an earlier case left
    // selected. Rows are 0-based, in the order of the add calls.
    w->UnselectAll1Click(w);
    for (int i : rows) w->SelectSequence(i, w);
  }
};

TEST_F(PlasmidOpener, TheItemSitsInTheNucleicAcidSubmenu) {
  ASSERT_NE(w->item("CreatePlasmidfromSequence1"), nullptr);
  EXPECT_TRUE(w->menu("NucleicAcid1")->actions().contains(w->item("CreatePlasmidfromSequence1")));
}

TEST_F(PlasmidOpener, RefusalsNameWhatIsWrong) {
  add("one", "ACGTGAATTC");
  add("two", "ACGT");
  add("prot", "MKLV", docs::ClassProtein, "Protein");
  add("gapped", "ACGTACG-");
  add("mask", "XXXX", 2);
  struct Case {
    std::initializer_list<int> rows;
    const char* message;
  } cases[] = {
      {{0, 1}, "More than one sequence is selected!"},
      {{}, "No sequence is selected!"},
      {{4}, "No sequence is selected!"},  // a mask row is not counted
      {{2}, "This sequence type is Protein"},
      {{3}, "This sequence has gaps in it. Please degap it before doing a plasmid map"},
  };
  for (const Case& c : cases) {
    select(c.rows);
    w->item("CreatePlasmidfromSequence1")->trigger();
    // Messages pile up over the cases, so the newest one is compared.
    EXPECT_EQ(dialogs.messageTexts().back(), c.message);
    EXPECT_FALSE(w->plasmidWindow);
  }
}

TEST_F(PlasmidOpener, OneSequenceOpensAMapOfItInUpperCase) {
  add("mask", "XXXXXXXXXX", 2);
  add("pSmall", "acgtgaattcaaaaaaaaaaaaaaaaaaaa");
  select({0, 1});  // the mask row beside it is not counted
  w->item("CreatePlasmidfromSequence1")->trigger();
  EXPECT_TRUE(dialogs.messageTexts().empty());
  ASSERT_TRUE(w->plasmidWindow);
  auto* map = static_cast<TvecMapForm*>(w->plasmidWindow.data());
  EXPECT_EQ(map->doc.sequence, "ACGTGAATTCAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(map->doc.map.title, "pSmall");
  EXPECT_EQ(map->windowTitle().toStdString(), "Tervala Vector Map: Untitled");
  ASSERT_EQ(map->enzymes.size(), 1u);
  // In ACGTGAATTC the site GAATTC starts at base 5 and G'AATTC cuts after its G, so the expected
  // position 6 is the first base behind the cut.
  EXPECT_EQ(map->enzymes[0].positions, (std::vector<int32_t>{6}));
}

}  // namespace
