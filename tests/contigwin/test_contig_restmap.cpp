// The contig window's restriction map commands in a real window offscreen: which row goes to
// the map window, the refusals, and the enzyme browser item.
#include "contigwin/TcontigAlignForm.h"

#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "harness/stubmain.h"
#include "platform/inifile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct MapMain : testing_support::StubMainWindow {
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

struct ContigRestMap : ::testing::Test {
  testing_support::TempFolders folders;
  testing_support::ScriptedDialogs dialogs;
  MapMain main;
  std::unique_ptr<TcontigAlignForm> w;

  void SetUp() override {
    main.program = folders.programDir();
    testing_support::writeText(folders.program("apps/accApp.ini"), "");
    plat::IniFile::clearCache();
    w = std::make_unique<TcontigAlignForm>(nullptr, -1, &main);
    w->resize(700, 400);
    w->show();
    w->fileName = "x.caf";
  }
  void TearDown() override {
    w->doc.modified = false;
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // type: 1 nucleic acid, 0 protein; residueClass as detected when the row was added.
  void add(const std::string& name, const std::string& text, int type, int residueClass, bool selected) {
    w->doc.addSequence(name, docs::SharedText(text));
    contig::seqStruct& r = w->doc.row(w->doc.rowCount() - 1);
    r.seqType = type;
    r.typeName = type ? "DNA" : "Protein";
    r.seqData.type = residueClass;
    r.titleSelected = selected;
  }
  void run() {
    QAction* a = w->item("RestrictionMap1");
    ASSERT_TRUE(a);
    a->trigger();
  }
};

TEST_F(ContigRestMap, ItemsAreEnabled) {
  QAction* map = w->item("RestrictionMap1");
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->isEnabled());
  EXPECT_EQ(map->parent()->objectName(), "NucleicAcid1");
  QAction* browse = w->item("ViewRestrictionEnzymesbyCompany1");
  ASSERT_TRUE(browse);
  EXPECT_TRUE(browse->isEnabled());
  browse->trigger();
  EXPECT_EQ(main.browsed, 1);
}

TEST_F(ContigRestMap, TheSelectedRowGoesOverAsDnaText) {
  add("read1", "acgu-*ua(n)", 1, 1, false);
  add("read2", "ACGT", 1, 1, true);
  run();
  ASSERT_EQ(main.maps.size(), 1u);
  EXPECT_EQ(main.maps[0].title, "read2");
  EXPECT_EQ(main.maps[0].residues, "ACGT");
  EXPECT_EQ(main.maps[0].source, "x.caf");
  EXPECT_TRUE(main.maps[0].withSequence);

  w->doc.row(1).titleSelected = false;
  w->doc.row(0).titleSelected = true;
  run();
  ASSERT_EQ(main.maps.size(), 2u);
  EXPECT_EQ(main.maps[1].residues, "acgu-*ua(n)");  // the map window makes it acgtta n
}

TEST_F(ContigRestMap, RefusalsAndTheEmptyMap) {
  add("p", "MKV", 0, 0, false);
  add("d", "ACGT", 1, 1, false);
  add("x", "ACGT", 1, 0, false);
  // No row selected: row 0 is tested, and a protein row 0 refuses.
  run();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"This sequence type is Protein"});
  EXPECT_TRUE(main.maps.empty());
  dialogs.messages.clear();
  // Two selected rows.
  w->doc.row(1).titleSelected = w->doc.row(2).titleSelected = true;
  run();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"More than one sequence selected!"});
  dialogs.messages.clear();
  // A row not detected as nucleic acid: the map opens empty, then the message says why.
  w->doc.row(1).titleSelected = false;
  run();
  ASSERT_EQ(main.maps.size(), 1u);
  EXPECT_FALSE(main.maps[0].withSequence);
  EXPECT_EQ(dialogs.messageTexts(),
            std::vector<std::string>{"Not detected as nucleic acid\n(If this is wrong, change the sequence type\n"
                                     "in the squence editing box"});
  dialogs.messages.clear();
  // Nothing selected and a nucleic-acid row 0: an empty map window.
  w->doc.row(2).titleSelected = false;
  w->doc.row(0).seqType = 1;
  run();
  ASSERT_EQ(main.maps.size(), 2u);
  EXPECT_FALSE(main.maps[1].withSequence);
  EXPECT_EQ(main.maps[1].source, "x.caf");
}

}  // namespace
