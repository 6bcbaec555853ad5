// The graphic view window as a real widget offscreen, with the scripted dialogs: paging,
// the control panel's handlers, and what a bad setting reports.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/alignmainwindow.h"
#include "graphicview/TgrViewForm.h"
#include "viewtestmain.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace graphicview;

namespace {

using testing_support::ScriptedDialogs;
using viewtest::FakeMain;
using viewtest::proteinRows;

struct GrViewFormTest : ::testing::Test {
  testing_support::TempFolders folders;
  ScriptedDialogs dialogs;
  testing_support::ScriptedForms forms;  // no modal form is expected
  FakeMain main;
  QPointer<TgrViewForm> w;
  alignview::IncludedChars included = alignview::IncludedChars::from("ACDEFGHIKLMNPQRSTVWY", "ACGT");

  void SetUp() override { main.program = folders.programDir(); }
  void TearDown() override { delete w.data(); }
  TgrViewForm& open(int rows = 60, int length = 600) {
    w = TgrViewForm::open(nullptr, &main, "Graphic Print: test.aln", proteinRows(rows, length), folders.programDir(),
                          &included);
    EXPECT_TRUE(w);
    w->resize(900, 700);
    return *w;
  }
};

TEST_F(GrViewFormTest, OpensOnPageOneAndPagesThroughWithTheBar) {
  TgrViewForm& f = open();
  EXPECT_EQ(f.windowTitle(), "Graphic Print: test.aln");
  EXPECT_EQ(f.pageLabel->text(), "Page 1");
  ASSERT_GE(f.geometry.pageCount, 3);
  EXPECT_EQ(f.geometry.blockCount, 11);
  const QImage first = f.drawBM.copy();
  // The first bar position that shows page 2, then page 3.
  for (int page : {1, 2}) {
    int v = f.vertBar->value();
    while (v < f.vertBar->maximum() && f.currentPage < page) f.vertBar->setValue(++v);
    ASSERT_EQ(f.currentPage, page);
    EXPECT_EQ(f.pageLabel->text(), "Page " + QString::number(page + 1));
    const PageOrigin o = pageOrigin(f.geometry, true, false, page);
    EXPECT_EQ(f.pageStartBlock, o.block);
    EXPECT_EQ(f.pageStartLine, o.line);
  }
  EXPECT_NE(f.drawBM, first);
  // Redraw goes back to page 1.
  f.Button1->click();
  EXPECT_EQ(f.vertBar->value(), 0);
  EXPECT_EQ(f.pageLabel->text(), "Page 1");
  EXPECT_EQ(f.drawBM, first);
  // Every setting was written back after the page.
  plat::IniFile ini(kSettingsFile);
  EXPECT_EQ(ini.readString(kSection, "residues per line", ""), "60");
  EXPECT_EQ(ini.readString(kSection, "Blocks of 10", ""), "1");
}

// The panel's places were drawn for a narrower font; every caption must still show whole, and
// Window and Help stand in for the frame's own (a view's bar once showed both twice).
TEST_F(GrViewFormTest, CaptionsShowWholeAndWindowAndHelpTakeTheFramesPlaces) {
  TgrViewForm& f = open();
  auto rectOf = [&](const QWidget* w) {
    const QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    return QRect(w->mapTo(f.speedPanel, QPoint(0, 0)), size);
  };
  // The placed controls: the panel's own and the colour panel's (not their inner parts).
  QList<QWidget*> all = f.speedPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  all += f.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* w : all) {
    const bool caption = qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w);
    if (!caption) continue;
    const QRect r = rectOf(w);
    const QRect text(r.left(), r.center().y() - 2, w->sizeHint().width(), 4);
    for (const QWidget* o : all) {
      if (o == w || o->isAncestorOf(w) || w->isAncestorOf(o) || o == f.Panel1) continue;
      EXPECT_FALSE(text.intersects(rectOf(o)))
          << (qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text().toStdString()
                                             : qobject_cast<const QCheckBox*>(w)->text().toStdString())
          << " runs into " << o->objectName().toStdString();
    }
    if (f.Panel1->isAncestorOf(w)) {
      EXPECT_LE(w->x() + w->sizeHint().width(), f.Panel1->width());
    }
  }
  EXPECT_EQ(plat::groupIndex(f.item("Window1")), 4);
  EXPECT_EQ(plat::groupIndex(f.item("Help1")), 5);
}

TEST_F(GrViewFormTest, ControlTable) {
  TgrViewForm& f = open(4, 130);
  const char sep = f.model.decimalSeparator;
  const int blocks = f.geometry.blockCount;
  // One step up of the residues bar raises residues per row by ten, drawn at the next redraw.
  f.resScroll->setValue(f.resScroll->value() - 10);
  EXPECT_EQ(f.resRead->text(), "70");
  EXPECT_EQ(f.model.settings.residuesPerLine, 70);
  EXPECT_EQ(f.geometry.blockCount, blocks);
  f.Button1->click();
  EXPECT_EQ(f.geometry.blockCount, 130 / 70 + 1);
  // "7" in leftMarg puts its bar at the end that stands for 5 inches; the field keeps "7".
  f.leftMarg->setText("7");
  EXPECT_EQ(f.leftMargScroll->value(), 0);
  EXPECT_EQ(f.leftMarg->text(), "7");
  f.leftMargScroll->setValue(41);
  EXPECT_EQ(f.leftMarg->text().toStdString(), std::string("0") + sep + "9");
  f.pgHtScroll->setValue(1040 - 85);
  EXPECT_EQ(f.pgHt->text().toStdString(), std::string("8") + sep + "5");
  // Title colours: white gets a black label, blue a white one.
  struct Colour {
    unsigned chosen;
    QColor back;
  };
  for (const Colour& c : {Colour{0xFFFFFF, Qt::black}, Colour{0xFF0000, Qt::white}}) {
    dialogs.answerColor(c.chosen);
    f.findChild<QPushButton*>("titleColorButton")->click();
    EXPECT_EQ(f.model.settings.titleColor, c.chosen);
    EXPECT_EQ(f.titleColorLab->palette().color(QPalette::Window), c.back);
  }
  // A cancelled colour dialog changes nothing.
  dialogs.answerColor(std::nullopt);
  f.findChild<QPushButton*>("titleColorButton")->click();
  EXPECT_EQ(f.model.settings.titleColor, 0xFF0000u);
  // The translation boxes and the blocks box exclude each other.
  QCheckBox* one = f.check("oneLetterCheck");
  QCheckBox* three = f.check("threeLetterCheck");
  QCheckBox* blocked = f.check("blockedCheck");
  ASSERT_TRUE(blocked->isChecked());
  one->click();
  EXPECT_TRUE(one->isChecked());
  EXPECT_FALSE(three->isChecked());
  EXPECT_FALSE(blocked->isChecked());
  EXPECT_TRUE(f.model.settings.oneLetterShown);
  three->click();
  EXPECT_TRUE(three->isChecked());
  EXPECT_FALSE(one->isChecked());
  blocked->click();
  EXPECT_TRUE(blocked->isChecked());
  EXPECT_FALSE(one->isChecked());
  EXPECT_FALSE(three->isChecked());
  EXPECT_FALSE(f.model.settings.threeLetterShown);
  // The two kinds of shading exclude each other.
  QCheckBox* shading = f.check("shadingCheck");
  QCheckBox* colourShading = f.check("alignmentColorShadedCheck");
  ASSERT_TRUE(shading->isChecked());
  colourShading->click();
  EXPECT_FALSE(shading->isChecked());
  EXPECT_TRUE(colourShading->isChecked());
  // Hiding the control panel shows the slim bar and draws the page below it.
  const int top = f.alPane->y();
  f.SpeedButton2->click();
  EXPECT_TRUE(f.speedPanel->isHidden());
  EXPECT_FALSE(f.Panel2->isHidden());
  EXPECT_LT(f.alPane->y(), top);
  f.SpeedButton1->click();
  EXPECT_EQ(f.alPane->y(), top);
  EXPECT_TRUE(dialogs.messageTexts().empty());
}

TEST_F(GrViewFormTest, ABadStartingNumberIsToldOnceAndNumberingStartsAtOne) {
  TgrViewForm& f = open(3, 50);
  f.startAtBox->setText("x1");
  f.Button1->click();
  f.Button1->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{"Not a valid starting number"});
  EXPECT_EQ(f.numberOffset, 0);
  f.startAtBox->setText("11");
  f.Button1->click();
  EXPECT_EQ(f.numberOffset, 10);
  f.startAtBox->setText("y");
  f.Button1->click();
  EXPECT_EQ(dialogs.messageTexts().size(), 2u);
}

TEST_F(GrViewFormTest, MarginsThatLeaveNoLineKeepThePreviousLayout) {
  TgrViewForm& f = open(3, 50);
  const PageGeometry before = f.geometry;
  f.topMarg->setText("5");
  f.bottomMarg->setText("6");
  f.Button1->click();
  f.Button1->click();
  EXPECT_EQ(dialogs.messageTexts(), std::vector<std::string>{kNoLineText});
  EXPECT_EQ(f.geometry.linesPerPage, before.linesPerPage);
  f.bottomMarg->setText("1");
  f.Button1->click();
  EXPECT_GT(f.geometry.linesPerPage, 0);
}

TEST_F(GrViewFormTest, TooManyRowsAreRefused) {
  w = TgrViewForm::open(nullptr, &main, "Graphic Print: big", proteinRows(kMaxViewRows + 1, 10), folders.programDir());
  EXPECT_FALSE(w);
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
}

TEST_F(GrViewFormTest, AlignmentWindowOpensAViewOfItsRows) {
  TgrViewForm::installOpener();
  auto* a = new TAlignForm(nullptr, 0, &main);
  a->doc.fileName = "/data/two.aln";
  a->doc.addSequence("first", "ACGTACGTAC", "DNA", docs::ClassNucleotide);
  a->doc.addSequence("mask", "1111111111", "Mask", 2);
  a->doc.addSequence("second", "ACGTTCGTACGGA", "DNA", docs::ClassNucleotide);
  a->doc.updateAlignmentLength();
  a->referenceSeq = 2;
  ASSERT_TRUE(a->item("GraphicPrintofAlignment1")->isEnabled());
  a->item("GraphicPrintofAlignment1")->trigger();
  TgrViewForm* view = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TgrViewForm*>(t)) view = v;
  ASSERT_TRUE(view);
  w = view;
  EXPECT_EQ(view->windowTitle(), "Graphic Print: /data/two.aln");
  // No selection: everything was selected, and the mask is left out.
  for (int i = 0; i < a->doc.seqCount(); ++i) EXPECT_TRUE(a->doc[i].selected);
  EXPECT_EQ(view->model.rows.rowTitles, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(view->model.rows.referenceRow, 1);
  EXPECT_FALSE(view->model.rows.isProtein);
  EXPECT_EQ(view->model.rows.longestRow, 13);
  EXPECT_EQ(view->model.rows.rowResidues[0], "ACGTACGTAC   ");
  EXPECT_EQ(view->pageLabel->text(), "Page 1");
  a->doc.modified = false;
  delete a;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The view outlives its source and keeps drawing.
  view->Button1->click();
  EXPECT_EQ(view->pageLabel->text(), "Page 1");
  TAlignForm::windowHooks() = {};
}

// View settings that cannot be written are said once, naming the file and the reason; the
// view goes on with them for the run.
TEST_F(GrViewFormTest, UnwritableViewSettingsAreSaidOnce) {
  plat::IniFile::clearCache();
  const std::string file = plat::settingsFile(kSettingsFile);
  ASSERT_TRUE(plat::createFolders(file));
  TgrViewForm& f = open();
  f.Button1->click();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.messageTexts().size(), 1u);
  EXPECT_EQ(dialogs.messageTexts()[0], "The settings could not be saved to " + file +
                                           ":\nThe name is that of a folder.\nChanges to settings (recent files, the "
                                           "last folder and file type used, view settings) last only until the "
                                           "program ends.");
  EXPECT_EQ(plat::IniFile(kSettingsFile).readString(kSection, "residues per line", ""), "60");
  plat::IniFile::clearCache();
}

}  // namespace
