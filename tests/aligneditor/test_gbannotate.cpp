// "&Automatically annotate from GenBank Feature Fields" in a real alignment window offscreen:
// the selected sequences' features from their FEATURES texts through the options dialog.
#include "savewindow_fixture.h"

#include "contigimport/TgbAnnotateForm.h"
#include "harness/scripted.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

struct GbAnnotateTest : SaveWindowTest {
  testing_support::ScriptedForms forms;

  void SetUp() override {
    SaveWindowTest::SetUp();
    const std::string q21(21, ' ');
    auto& a = w->doc.addSequence("a", std::string("AC--GTACGTACGTAC"), "DNA", docs::ClassNucleotide);
    a.features = "     gene            <1..>14\r\n" + q21 + "/gene=\"g\"\r\n" +
                 "     CDS             join(2..4,complement(9..30))\r\n" + q21 + "/note=\"c\"\r\n" +
                 "     misc_gene       3..5\r\n";
    auto& b = w->doc.addSequence("b", std::string("ACGT"), "DNA", docs::ClassNucleotide);
    b.features = "     exon            1..2\r\n";
    docs::annotationStruct old;
    old.name = "old";
    b.annotations = {old};
    auto& c = w->doc.addSequence("c", std::string("ACGTAC"), "DNA", docs::ClassNucleotide);
    c.features = "     CDS             2..3\r\n";
    w->doc.updateAlignmentLength();
  }
  void include(std::vector<std::string> keys, bool ok = true) {
    forms.expect("TgbAnnotateForm", [keys, ok](QDialog& d) {
      auto& f = static_cast<TgbAnnotateForm&>(d);
      for (const auto& k : keys) f.excludeItemsBox->findItems(QString::fromStdString(k), Qt::MatchExactly).front()->setSelected(true);
      f.rightShiftBtn->click();
      (ok ? f.okBtn : f.cancelBtn)->click();
      return f.result();
    });
  }
};

TEST_F(GbAnnotateTest, SelectedSequencesTakeTheirFeatures) {
  QAction* item = w->item("AutomaticallyannotatefromGenBankFields1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "&Automatically annotate from GenBank Feature Fields");
  w->doc[0].selected = true;
  w->doc[1].selected = true;
  include({"Gene", "CDS"});  // the table writes it "Gene"
  item->trigger();
  const auto& a = w->doc[0].annotations;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].name, "Gene 1");
  EXPECT_EQ(std::vector<int>({a[0].trueStart, a[0].trueEnd, a[0].alignStart, a[0].alignEnd}),
            std::vector<int>({1, 14, 1, 16}));
  EXPECT_EQ(a[0].description, "/gene=\"g\"");
  EXPECT_EQ(a[1].name, "CDS 1");
  EXPECT_EQ(a[1].description, "/note=\"c\"");
  // The reversed piece past the row's 14 residues: its columns stay on the row.
  EXPECT_EQ(std::vector<int>({a[2].trueStart, a[2].trueEnd, a[2].alignStart, a[2].alignEnd}),
            std::vector<int>({30, 9, 16, 11}));
  EXPECT_EQ(a[2].description, "join #1 to CDS 1");
  // Colours by place in the include list, which keeps the table's order: CDS, then Gene.
  EXPECT_EQ(a[0].color, 0xFFFF00);
  EXPECT_EQ(a[1].color, 0xC0C0C0);
  // b has no entry of an included key: its features stay; c was not selected.
  ASSERT_EQ(w->doc[1].annotations.size(), 1u);
  EXPECT_EQ(w->doc[1].annotations[0].name, "old");
  EXPECT_TRUE(w->doc[2].annotations.empty());

  include({"exon"}, false);
  item->trigger();
  EXPECT_EQ(w->doc[1].annotations[0].name, "old");
}

// An entry with a negative position makes no feature and is named in one message after the
// command; the sequence's other entries are made.
TEST_F(GbAnnotateTest, NegativePositionsAreNamedOnce) {
  const std::string q21(21, ' ');
  w->doc[1].features = "     exon            complement(-2..3)\r\n" + q21 + "/note=\"n\"\r\n" +
                       "     exon            one-of(1,2)..4\r\n";
  w->doc[2].features = "     exon            -1..4\r\n";
  w->doc[1].selected = true;
  w->doc[2].selected = true;
  include({"exon"});
  w->item("AutomaticallyannotatefromGenBankFields1")->trigger();
  EXPECT_EQ(dialogs->messageTexts(),
            std::vector<std::string>{"These GenBank entries made no feature: their locations hold a negative "
                                     "position.\n\nb: exon complement(-2..3)\nc: exon -1..4"});
  ASSERT_EQ(w->doc[1].annotations.size(), 1u);
  EXPECT_EQ(w->doc[1].annotations[0].name, "exon 1");
  EXPECT_EQ(w->doc[1].annotations[0].trueStart, 1);
  EXPECT_EQ(w->doc[1].annotations[0].trueEnd, 4);
  EXPECT_TRUE(w->doc[2].annotations.empty());
}

}  // namespace
