// "Create Plasmid from Sequence" of a real contig window offscreen: both menu items, the
// refusals, and a map of the chosen row in upper case.
#include "contigwin/TcontigAlignForm.h"
#include "plasmid/TvecMapForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Triggers the two Create Plasmid items of a real contig window and checks either the refusal
// message or the map window that opens. SetUp writes an enzyme table with a single enzyme and adds
// four rows, among them one with a gap, one protein and one of lower-case DNA. A test picks rows
// with select, triggers an item and then looks at dialogs or at plasmidWindow.
struct Main : testing_support::StubMainWindow {
};

struct ContigPlasmid : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  Main main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    testing_support::writeText(folders.program("apps/accApp.ini"), "");
    testing_support::writeText(folders.settings("enzyme.tab"), "..\nEcoRI      1 G'AATTC      4 !                >FKNR\n");
    plat::IniFile::clearCache();
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->programDir = folders.programDir();
    w->doc.addSequence("consensus", docs::SharedText("ACGTACGTAC"));
    w->doc.addSequence("gapped", docs::SharedText("ACGTACGTA-"));
    w->doc.addSequence("prot", docs::SharedText("MKLVMKLV"), "Protein", 0);
    w->doc.addSequence("pLow", docs::SharedText("acgtgaattcaaaaaaaaaaaa"));
    w->doc.modified = false;
  }
  // The map window goes before the contig window, with its modified flag cleared first. No event
  // loop runs here, so a deletion that close() defers is carried out by sending the posted
  // DeferredDelete events.
  void TearDown() override {
    if (w->plasmidWindow) {
      static_cast<TvecMapForm*>(w->plasmidWindow.data())->modified = false;
      w->plasmidWindow->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    w->doc.modified = false;
    w.reset();
  }
  void select(std::initializer_list<int> rows) {
    for (int i = 0; i < w->doc.rowCount(); ++i) w->doc.row(i).titleSelected = false;
    for (int i : rows) w->doc.row(i).titleSelected = true;
  }
};

}  // namespace

TEST_F(ContigPlasmid, OnTheSequenceMenuAndTheNucleicAcidSubmenu) {
  EXPECT_TRUE(w->menu("Sequence1")->actions().contains(w->item("CreatePlasmidfromSequence2")));
  auto* na = w->menu("Sequence1")->findChild<QMenu*>("NucleicAcid1", Qt::FindDirectChildrenOnly);
  ASSERT_NE(na, nullptr);
  EXPECT_TRUE(na->actions().contains(w->item("CreatePlasmidfromSequence1")));
}

TEST_F(ContigPlasmid, RefusalsNameWhatIsWrong) {
  struct Case {
    std::initializer_list<int> rows;
    const char* message;
  } cases[] = {
      {{0, 3}, "More than one sequence is selected!"},
      {{}, "No sequence is selected!"},
      {{2}, "This sequence type is Protein"},
      {{1}, "This sequence has gaps in it. Please degap it before doing a plasmid map"},
  };
  for (const Case& c : cases) {
    select(c.rows);
    w->item("CreatePlasmidfromSequence1")->trigger();
    // Messages pile up over the cases, so only the last one belongs to this case.
    EXPECT_EQ(dialogs.messageTexts().back(), c.message);
    EXPECT_FALSE(w->plasmidWindow);
  }
}

TEST_F(ContigPlasmid, TheChosenRowBecomesAMapInUpperCase) {
  select({3});
  w->item("CreatePlasmidfromSequence2")->trigger();
  EXPECT_TRUE(dialogs.messageTexts().empty());
  ASSERT_TRUE(w->plasmidWindow);
  auto* map = static_cast<TvecMapForm*>(w->plasmidWindow.data());
  EXPECT_EQ(map->doc.sequence, "ACGTGAATTCAAAAAAAAAAAA");
  EXPECT_EQ(map->doc.map.title, "pLow");
  ASSERT_EQ(map->enzymes.size(), 1u);
  // The site GAATTC starts at base 5 of the row and the enzyme cuts after its G, so 6 is the first
  // base behind the cut.
  EXPECT_EQ(map->enzymes[0].positions, (std::vector<int32_t>{6}));
}
