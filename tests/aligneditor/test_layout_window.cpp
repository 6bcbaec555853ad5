// The alignment window's display state after refreshes: pools, scroll limits, titles.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TitleLabel.h"
#include "aligneditor/TruleLab.h"
#include "harness/folders_fixture.h"
#include "documents/projectfile.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QLabel>
#include <cmath>
#include <QScrollBar>
#include <random>
#include <gtest/gtest.h>

namespace {

class WindowDisplay : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  std::unique_ptr<TAlignForm> w;

  void open(int seqs, int length, const std::string& ini = "") {
    if (!ini.empty()) testing_support::writeText(folders.settings("Velmora.ini"), ini);
    plat::IniFile::clearCache();
    w = std::make_unique<TAlignForm>(nullptr, -1, nullptr);
    w->resize(900, 600);
    w->show();
    for (int i = 0; i < seqs; ++i)
      w->doc.addSequence("seq" + std::to_string(i + 1), docs::SharedText(std::string(size_t(length), "ACGT"[i % 4])),
                         "DNA", 1);
    w->UpdateAlignmentLength();
    w->RepaintSequences();
  }
  int shownPairs() const {
    int n = 0;
    for (int k = 0; k < w->rowPairCount; ++k) n += w->seqRows[size_t(k)]->visible ? 1 : 0;
    return n;
  }
};

TEST_F(WindowDisplay, FewSequencesShowEveryRowAndNoBars) {
  open(5, 20);
  EXPECT_EQ(w->rowPairCount, 5);
  EXPECT_EQ(shownPairs(), 5);
  EXPECT_TRUE(w->VerticalBar->isHidden());
  EXPECT_EQ(w->VerticalBar->value(), 0);
  EXPECT_TRUE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->firstShownRow, 0);
  EXPECT_EQ(w->lastShownRow, 4);
  EXPECT_EQ(w->seqRows[2]->text, std::string(20, 'G'));
  EXPECT_EQ(w->titleRows[2]->text, "seq3");
  // A sequence deleted from the end leaves no stale row.
  w->doc.seqs.pop_back();
  w->RepaintSequences();
  EXPECT_EQ(shownPairs(), 4);
}

TEST_F(WindowDisplay, ScrollPositionsStayWithinTheDocument) {
  open(300, 2000);
  ASSERT_FALSE(w->VerticalBar->isHidden());
  ASSERT_FALSE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->HorizontalBar->maximum(), 2000 - w->visibleColumns);
  EXPECT_EQ(w->VerticalBar->maximum(), 300 - w->visibleRows);
  EXPECT_LE(w->rowPairCount, w->visibleRows);
  struct Case {
    int h, v, expectH, expectV;
  } cases[] = {{-5, -5, 0, 0}, {100000, 100000, 2000 - w->visibleColumns, 300 - w->visibleRows}, {7, 9, 7, 9}};
  for (auto c : cases) {
    w->HorizontalBar->setValue(c.h);
    w->VerticalBar->setValue(c.v);
    EXPECT_EQ(w->hpos(), c.expectH);
    EXPECT_EQ(w->vpos(), c.expectV);
    EXPECT_EQ(w->firstShownRow, c.expectV);
    EXPECT_EQ(w->seqRows[0]->seqIndex, c.expectV);
    EXPECT_EQ(w->titleRows[0]->text, "seq" + std::to_string(c.expectV + 1));
  }
  // Shortening the alignment below the position moves the position back to the end.
  w->HorizontalBar->setValue(1500);
  for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].data.residues = std::string(1000, 'A');
  w->UpdateAlignmentLength();
  EXPECT_EQ(w->hpos(), 1000 - w->visibleColumns);
  // Narrower than the area: the bar goes and its position returns to 0.
  for (int i = 0; i < w->doc.seqCount(); ++i) w->doc[i].data.residues = std::string(5, 'A');
  w->UpdateAlignmentLength();
  w->RepaintSequences();
  EXPECT_TRUE(w->HorizontalBar->isHidden());
  EXPECT_EQ(w->hpos(), 0);
}

TEST_F(WindowDisplay, RulerFollowsTheHorizontalPosition) {
  open(3, 500);
  EXPECT_EQ(w->tickLabel->text.substr(0, 10), "''''|''''|");
  EXPECT_EQ(w->Label2->text.substr(9, 2), "10");
  w->HorizontalBar->setValue(1);
  EXPECT_EQ(w->tickLabel->text.substr(0, 10), "'''|''''|'");
  EXPECT_EQ(w->Label2->text.substr(8, 2), "10");
}

TEST_F(WindowDisplay, AnEmptyWindowCountsNoSequencesAndSpacesItsRulerNumbers) {
  open(0, 0);
  w->resize(1400, 600);
  w->RepaintSequences();
  EXPECT_EQ(w->numSeqsLabel->text().toStdString(), "0 total sequences");
  ASSERT_GT(w->visibleColumns, 100);
  // Each number begins over its column (100 and up one cell further left), none on another.
  const std::string& line = w->Label2->text;
  for (int n = 10; n < 100; n += 10) EXPECT_EQ(line.substr(size_t(n - 1), 3), std::to_string(n) + " ") << line;
  EXPECT_EQ(line.substr(98, 3), "100") << line;
}

std::vector<QLabel*> pictures(const TAlignForm& w, const char* name) {
  std::vector<QLabel*> out;
  for (QObject* o : w.body->children())
    if (o->objectName() == QLatin1String(name)) out.push_back(static_cast<QLabel*>(o));
  return out;
}

TEST_F(WindowDisplay, MarkersAndAnchorsShowTheirPicturesAndFollowTheView) {
  open(40, 600);
  w->doc.markers = {{5.0, 3.0, false, "Positional marker #1"}, {8.5, -1.5, true, "Positional marker #2"}};
  w->doc.anchors = {{10, 10, "Column Anchor #1"}};
  w->RepaintSequences();
  const int cw = w->cellWidth, rh = w->rowHeight, left0 = w->namesWidth, top0 = w->rulerHeight;
  auto flags = pictures(*w, "markerFlag");
  auto anchors = pictures(*w, "columnAnchor");
  ASSERT_EQ(flags.size(), 2u);
  ASSERT_EQ(anchors.size(), 1u);
  for (QLabel* p : {flags[0], flags[1], anchors[0]}) {
    EXPECT_EQ(p->size(), QSize(12, 12));
    ASSERT_FALSE(p->pixmap().isNull());
  }
  EXPECT_EQ(flags[0]->toolTip().toStdString(), "Positional marker #1");
  EXPECT_EQ(anchors[0]->toolTip().toStdString(), "Column Anchor #1");
  EXPECT_EQ(flags[0]->pos(), QPoint(left0 + 5 * cw, top0 + 3 * rh));
  EXPECT_TRUE(flags[0]->isVisible());
  EXPECT_TRUE(flags[1]->isVisible());  // in the ruler strip
  // Centred on its column, 10 pixels below the ruler's top.
  EXPECT_EQ(anchors[0]->pos(), QPoint(left0 + 9 * cw + cw / 2 - 5, 10));

  // Scrolling moves the pictures with the rows; a flag in the ruler strip keeps its height.
  const QPoint ruler = flags[1]->pos();
  w->VerticalBar->setValue(2);
  EXPECT_EQ(flags[0]->pos(), QPoint(left0 + 5 * cw, top0 + 1 * rh));
  EXPECT_EQ(flags[1]->pos(), ruler);
  w->VerticalBar->setValue(4);
  EXPECT_FALSE(flags[0]->isVisible());  // scrolled above the rows
  w->HorizontalBar->setValue(3);
  EXPECT_EQ(anchors[0]->pos().x(), left0 + 6 * cw + cw / 2 - 5);
  EXPECT_EQ(flags[1]->pos().x(), int(std::trunc(8.5 * cw)) - 3 * cw + left0);
  w->HorizontalBar->setValue(20);
  EXPECT_FALSE(anchors[0]->isVisible());  // its column left the view

  // The pictures follow the lists.
  w->doc.markers.pop_back();
  w->doc.anchors.clear();
  w->RepaintSequences();
  EXPECT_EQ(pictures(*w, "markerFlag").size(), 1u);
  EXPECT_TRUE(pictures(*w, "columnAnchor").empty());
}

TEST_F(WindowDisplay, MaskLabelsShowTheMaskTitlesAfterGenBankAndProjectReads) {
  const std::string gb =
      "TITLE       first\nORIGIN\n1 acgt\n//\nTITLE       the numbers\nNBM\nORIGIN\n1 acgt\n//\n"
      "TITLE       my mask\nSQM\nORIGIN\n1 **-*\n//\n";
  std::string project;
  {
    docs::AlignDocument d;
    d.addSequence("one", std::string("ACGT"), "DNA", 1);
    d.addSequence("sequence mask", std::string("*-**"), "Sequence Mask", 3);
    d.addSequence("numbering", std::string("ACGA"), "DNA", 1);
    d.seqMaskIndex = 1;
    d.numberingMaskIndex = 2;
    d.markers = {{2.0, 1.0, false, "Positional marker #1"}};
    d.anchors = {{3, 3, "Column Anchor #1"}};
    project = docs::projectBytes(d);
  }
  const std::string path = folders.root() + "/masks.tvl";
  testing_support::writeText(path, project);
  struct Case {
    const char* name;
    std::string source, label;
    int32_t code;
    const char *mask, *numbering;
    size_t flags, anchors;
  } cases[] = {{"GenBank", gb, "GenBank", 1, "my mask", "the numbers", 0, 0},
               {"project", path, "Tervala", 6, "sequence mask", "numbering", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(0, 0);
    w->OpenByFormat(std::string_view(c.source), c.label, c.code);
    EXPECT_EQ(w->maskLabel->text().toStdString(), c.mask);
    EXPECT_EQ(w->mask2Label->text().toStdString(), c.numbering);
    EXPECT_EQ(pictures(*w, "markerFlag").size(), c.flags);
    EXPECT_EQ(pictures(*w, "columnAnchor").size(), c.anchors);
  }
}

TEST_F(WindowDisplay, TitlesShowSelectionAndGroups) {
  open(4, 30, "[View Default]\r\nTitle Background Color=16777215\r\nTitle Color=128\r\n");
  docs::groupStruct g;
  g.color = 0x00FF00;
  w->doc.groups.push_back(g);
  w->doc.groups.push_back(g);
  w->doc.groups.push_back(g);
  w->doc.groups[2].color = 0x123456;
  w->doc[0].selected = true;
  w->doc[1].groupIndex = 2;
  w->RepaintSequences();
  EXPECT_EQ(w->titleRows[0]->color, w->titleColor);   // inverted title
  EXPECT_EQ(w->titleRows[0]->fontColor, w->namesColor);
  EXPECT_EQ(w->titleRows[1]->color, 0x123456u);
  EXPECT_EQ(w->titleRows[2]->color, w->namesColor);
  EXPECT_EQ(w->titleRows[2]->fontColor, w->titleColor);
}

TEST_F(WindowDisplay, ViewModesGoIntoTheSharedTable) {
  open(4, 30, "[View Default]\r\nColor=1\r\n");
  EXPECT_TRUE(w->seqRows[0]->inColor);
  w->Inversebackgroundcolored1Click();
  EXPECT_TRUE(w->colorTable()->inverse);
  EXPECT_TRUE(w->buttonDown("backColorButton"));
  w->StrengthofAlignment1Click();
  EXPECT_FALSE(w->colorTable()->inverse);
  EXPECT_TRUE(w->colorTable()->strength);
  EXPECT_FALSE(w->buttonDown("backColorButton"));
  // Four rows of one letter per row: every column mixed evenly, a light grey.
  EXPECT_NE(w->colorTable()->columnShades[0], 0u);
  w->NormalView1Click();
  EXPECT_FALSE(w->colorTable()->strength);
  EXPECT_FALSE(w->strengthShading);
}

// A scroll moves the picture already painted and paints only what it uncovers: the rows
// and the ruler must come out exactly as a full repaint at the same position.
TEST_F(WindowDisplay, ScrolledPictureEqualsAFullRepaint) {
  open(120, 600, "[View Default]\r\nColor=1\r\n");
  std::mt19937 rng(5);
  for (int i = 0; i < w->doc.seqCount(); ++i) {
    // Some columns conserved, some mixed with gaps: shades that differ column by column.
    std::string s(600, 'A');
    for (size_t c = 0; c < s.size(); ++c)
      s[c] = c % 5 == 0 ? 'G' : c % 5 == 1 ? "AAAC"[rng() % 4] : "ACGTACGT-N"[rng() % 10];
    w->doc[i].data.residues = s;
  }
  ASSERT_FALSE(w->HorizontalBar->isHidden());
  ASSERT_FALSE(w->VerticalBar->isHidden());
  const int V = w->visibleColumns, R = w->visibleRows;
  ASSERT_GT(V, 12);
  ASSERT_GT(R, 6);
  const int page = w->HorizontalBar->pageStep(), vpage = w->VerticalBar->pageStep();
  struct Step {
    int dx, dy;
  } steps[] = {{1, 0}, {3, 0}, {page, 0}, {-1, 0}, {-3, 0}, {-page, 0},
               {0, 1}, {0, 3}, {0, vpage}, {0, -1}, {0, -3}, {0, -vpage}};
  // The paint events the window asked for, as the event loop delivers them.
  auto settle = [&] {
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->rowArea->current(w->rowArea->rect()));
    EXPECT_TRUE(w->rulerArea->current(w->rulerArea->rect()));
  };
  auto cells = [&] { return w->paintContext().cellsPainted; };
  struct Mode {
    const char* name;
    void (TAlignForm::*click)(QObject*);
    bool moves;  // whether a one-column step always moves the picture
  } modes[] = {{"normal", &TAlignForm::NormalView1Click, true},
               {"inverse", &TAlignForm::Inversebackgroundcolored1Click, true},
               {"strength", &TAlignForm::StrengthofAlignment1Click, false},
               {"identity/similarity", &TAlignForm::simIdButtonClick, true}};
  for (const auto& mode : modes) {
    (w.get()->*mode.click)(nullptr);
    w->HorizontalBar->setValue(200);
    w->VerticalBar->setValue(40);
    // A selection across the visible columns of a few rows.
    for (int i = 40; i < 46; ++i) {
      auto& d = w->doc[i].data;
      d.hasSelection = true;
      d.selStart = 205;
      d.selEnd = 230;
      w->ShiftSelectionToScroll(i, w->hpos());
    }
    w->RepaintSequences();
    for (auto st : steps) {
      settle();
      const long before = cells();
      if (st.dx) w->HorizontalBar->setValue(w->hpos() + st.dx);
      if (st.dy) w->VerticalBar->setValue(w->vpos() + st.dy);
      settle();
      const long painted = cells() - before;
      QImage rows = w->rowArea->image().copy(), ruler = w->rulerArea->image().copy();
      w->rowArea->render(w->rowArea->rect());
      w->rulerArea->render(w->rulerArea->rect());
      SCOPED_TRACE(std::string(mode.name) + " dx " + std::to_string(st.dx) + " dy " + std::to_string(st.dy));
      EXPECT_TRUE(rows == w->rowArea->image());
      EXPECT_TRUE(ruler == w->rulerArea->image());
      if (mode.moves) {
        if (st.dx == 1 || st.dx == -1) {
          EXPECT_EQ(painted, R);  // one column
        }
        if (st.dy == 1 || st.dy == -1) {
          EXPECT_EQ(painted, V);  // one row
        }
        if (st.dx == 3 || st.dx == -3) {
          EXPECT_EQ(painted, 3 * R);
        }
      } else if (st.dx == 1 || st.dx == -1) {
        // The shades are worked out again from the new first column: the picture moves
        // only when every column kept its shade, else it is painted whole.
        EXPECT_TRUE(painted == R || painted == long(V) * R) << painted;
      }
    }
  }
  // A selection changed and not painted yet when the scroll comes: everything is painted.
  w->NormalView1Click(nullptr);
  settle();
  auto& d = w->doc[w->vpos() + 1].data;
  d.hasSelection = true;
  d.selStart = w->hpos() + 2;
  d.selEnd = w->hpos() + 6;
  w->ShiftSelectionToScroll(w->vpos() + 1, w->hpos());
  w->RefreshRow(w->vpos() + 1);
  const long before = cells();
  w->HorizontalBar->setValue(w->hpos() + 1);
  settle();
  EXPECT_EQ(cells() - before, long(V) * R);
  QImage rows = w->rowArea->image().copy();
  w->rowArea->render(w->rowArea->rect());
  EXPECT_TRUE(rows == w->rowArea->image());
}

}  // namespace
