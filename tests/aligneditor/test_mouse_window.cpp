// The alignment window's mouse: the dispatch of messages to gestures, residue bands,
// title gestures and the ruler, driven through the window and through real mouse events.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TSeqLabel.h"
#include "aligneditor/TNames.h"
#include "aligneditor/TitleLabel.h"
#include "harness/folders_fixture.h"
#include "harness/scripted.h"
#include "platform/app.h"
#include "platform/inifile.h"
#include "platform/windowless.h"

#include <QLabel>
#include <QScrollBar>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class MouseWindow : public ::testing::Test {
 protected:
  testing_support::TempFolders folders;
  testing_support::FakeServices services;
  std::unique_ptr<TAlignForm> w;

  void open(int seqs, int length) {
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
  // Window coordinates of the middle of a cell (view column and row offsets).
  int cx(int col) const { return w->namesWidth + col * w->cellWidth + w->cellWidth / 2; }
  int cy(int row) const { return w->rowsTop() + row * w->rowHeight + w->rowHeight / 2; }
  void band(int c0, int r0, int c1, int r1, bool shift = false, bool ctrl = false) {
    w->SeqMouseDown(cx(c0), cy(r0), ctrl);
    w->SeqMouseMove(shift, cx(c1), cy(r1));
    w->SeqMouseUp(cx(c1), cy(r1), shift, ctrl);
  }
  // Selected columns of each sequence, "first-last" or "-".
  std::vector<std::string> selections() const {
    std::vector<std::string> v;
    for (int i = 0; i < w->doc.seqCount(); ++i) {
      const auto& d = w->doc[i].data;
      v.push_back(d.hasSelection ? std::to_string(d.selStart) + "-" + std::to_string(d.selEnd) : "-");
    }
    return v;
  }
  std::vector<int> selectedTitles() const {
    std::vector<int> v;
    for (int i = 0; i < w->doc.seqCount(); ++i)
      if (w->doc[i].selected) v.push_back(i);
    return v;
  }
  QString label(const char* name) const { return qobject_cast<QLabel*>(w->control(name))->text(); }
};

// Real mouse events, as the platform delivers them to a widget.
void send(QWidget* to, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
          QPoint at) {
  QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, mods);
  QApplication::sendEvent(to, &e);
}
void press(QWidget* to, QPoint at, Qt::KeyboardModifiers mods = {}) {
  send(to, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, mods, at);
}
void moveTo(QWidget* to, QPoint at) { send(to, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {}, at); }
void release(QWidget* to, QPoint at, Qt::KeyboardModifiers mods = {}) {
  send(to, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, mods, at);
}
void click(QWidget* to, QPoint at, Qt::KeyboardModifiers mods = {}) {
  press(to, at, mods);
  release(to, at, mods);
}

TEST_F(MouseWindow, DispatchTable) {
  open(3, 20);
  std::vector<std::string> log;
  w->dispatchTrace = [&](const std::string& s) { log.push_back(s); };
  using T = TAlignForm;
  struct Case {
    bool reversed;
    int message, keys;
    const char* expect;  // "" when no handler runs
    bool defaultProcessing;
  } cases[] = {
      {false, T::MsgLeftDown, 25, "NamesMouseDown 40 50 0", true},
      {false, T::MsgLeftDown, 26, "NamesMouseDown 40 50 1", true},
      {true, T::MsgLeftDown, 26, "NamesMouseDown 40 50 1", true},
      {false, T::MsgLeftDown, 1, "SeqMouseDown 40 50 0", true},
      {false, T::MsgLeftDown, 9, "SeqMouseDown 40 50 1", true},
      {false, T::MsgLeftDown, 13, "SeqMouseDown 40 50 0", true},  // Shift with Ctrl is not Ctrl
      {true, T::MsgLeftDown, 1, "", true},
      {false, T::MsgRightDown, 2, "", true},
      {true, T::MsgRightDown, 10, "SeqMouseDown 40 50 0", true},
      {false, T::MsgRightUp, 25, "NamesRightClick 40 50", true},
      {false, T::MsgRightUp, 4, "SeqRightClick 40 50 1", true},
      {false, T::MsgRightUp, 6, "SeqRightClick 40 50 1", true},
      {false, T::MsgRightUp, 0, "SeqRightClick 40 50 0", true},
      {true, T::MsgRightUp, 4, "SeqMouseUp 40 50 1 0", true},
      {true, T::MsgRightUp, 8, "SeqMouseUp 40 50 0 1", true},
      {false, T::MsgLeftUp, 27, "NamesMouseUp 40 50 0 1", true},
      {false, T::MsgLeftUp, 26, "NamesMouseUp 40 50 1 0", true},
      {true, T::MsgLeftUp, 25, "NamesMouseUp 40 50 0 0", true},
      {false, T::MsgLeftUp, 4, "SeqMouseUp 40 50 1 0", true},
      {true, T::MsgLeftUp, 4, "SeqRightClick 40 50 0", true},  // no Shift on this path
      {false, T::MsgMove, 25, "NamesMouseMove 40 50", true},
      {false, T::MsgMove, 5, "SeqMouseMove 1 40 50", true},
      {true, T::MsgMove, 1, "SeqMouseMove 0 40 50", true},
      {false, T::MsgLeftDouble, 25, "NamesDblClick 40 50", false},
      {false, T::MsgLeftDouble, 1, "", true},
  };
  for (const auto& c : cases) {
    log.clear();
    w->reverseButtons = c.reversed;
    w->bandSelecting = w->sliding = false;
    w->namesGesture = TAlignForm::NamesGesture::None;
    const bool d = w->MouseDispatch(c.message, c.keys, 40, 50);
    const std::string got = log.empty() ? "" : log.front();
    EXPECT_EQ(got, c.expect) << std::hex << c.message << " keys " << std::dec << c.keys << " reversed " << c.reversed;
    EXPECT_EQ(d, c.defaultProcessing) << c.expect;
  }
  // A 16-bit position left of the window arrives as a large number and reads as negative.
  log.clear();
  w->MouseDispatch(T::MsgMove, 25, 0xFFFE, 0xFFF0);
  EXPECT_EQ(log.front(), "NamesMouseMove -2 -16");
}

TEST_F(MouseWindow, LeftReleaseEndsTheOneShotModesInEveryPath) {
  open(3, 20);
  for (int keys : {0, 25, 4}) {
    w->markerFlagMode = true;
    w->columnAnchorMode = true;
    w->MouseDispatch(TAlignForm::MsgLeftUp, keys, 5, 5);
    EXPECT_FALSE(w->markerFlagMode);
    EXPECT_FALSE(w->columnAnchorMode);
  }
  // A right release does not end them.
  w->markerFlagMode = true;
  w->MouseDispatch(TAlignForm::MsgRightUp, 0, 5, 5);
  EXPECT_TRUE(w->markerFlagMode);
}

TEST_F(MouseWindow, BandSelectsTheSameCellsInEitherDirection) {
  open(6, 50);
  band(2, 1, 5, 3);
  const auto forward = selections();
  EXPECT_EQ(forward, (std::vector<std::string>{"-", "3-6", "3-6", "3-6", "-", "-"}));
  EXPECT_EQ(label("posLabel"), "3 to 6");
  band(5, 3, 2, 1);
  EXPECT_EQ(selections(), forward);
  EXPECT_FALSE(w->bandSelecting);
  // The row shows the selection in its cells.
  EXPECT_TRUE(w->seqRows[1]->selected);
  EXPECT_EQ(w->seqRows[1]->selFirstCell, 3);
  EXPECT_EQ(w->seqRows[1]->selLastCell, 6);
}

TEST_F(MouseWindow, ShiftAndCtrlExtendAndRemove) {
  open(6, 50);
  band(19, 3, 29, 3);  // sequence 3, columns 20..30
  band(4, 0, 7, 0, true);  // Shift: the bounding box of all selections
  EXPECT_EQ(selections(), (std::vector<std::string>{"5-30", "5-30", "5-30", "5-30", "-", "-"}));
  // Ctrl with a band inside a selection removes that sequence's selection.
  band(10, 1, 12, 1, false, true);
  EXPECT_EQ(selections()[1], "-");
  EXPECT_EQ(selections()[2], "5-30");
  // A Ctrl band reaching beyond it replaces it.
  band(3, 2, 40, 2, false, true);
  EXPECT_EQ(selections()[2], "4-41");
  // A click below the last sequence clears every selection.
  w->doc.cursorPlaced = true;
  band(3, 10, 3, 10);
  EXPECT_EQ(selections(), std::vector<std::string>(6, "-"));
  EXPECT_FALSE(w->doc.cursorPlaced);
}

TEST_F(MouseWindow, LockedGroupMembersShareTheSelection) {
  open(5, 30);
  w->doc.groups.resize(1);
  w->doc.groups[0].lockAlignment = true;
  w->doc[0].groupIndex = 0;
  w->doc[3].groupIndex = 0;
  w->doc.rebuildGroupMembers();
  band(1, 0, 4, 0);
  EXPECT_EQ(selections(), (std::vector<std::string>{"2-5", "-", "-", "2-5", "-"}));
}

TEST_F(MouseWindow, PressInsideASelectionStartsASlideNotABand) {
  open(4, 30);
  band(2, 1, 6, 1);
  w->SeqMouseDown(cx(4), cy(1), false);
  EXPECT_TRUE(w->sliding);
  EXPECT_FALSE(w->bandSelecting);
  EXPECT_TRUE(w->doc.undo.available);
  w->SeqMouseUp(cx(4), cy(1), false, false);
  EXPECT_FALSE(w->sliding);
  w->SeqMouseDown(cx(4), cy(1), true);  // with Ctrl: a band
  EXPECT_TRUE(w->bandSelecting);
  w->SeqMouseUp(cx(4), cy(1), false, true);
  // In Edit mode a press is always a band.
  w->editModeIndex = 1;
  band(2, 2, 6, 2);
  w->SeqMouseDown(cx(4), cy(2), false);
  EXPECT_TRUE(w->bandSelecting);
  EXPECT_FALSE(w->sliding);
}

TEST_F(MouseWindow, DragPastTheRightEdgeScrollsFasterFurtherOut) {
  open(4, 2000);
  ASSERT_FALSE(w->HorizontalBar->isHidden());
  w->SeqMouseDown(cx(2), cy(0), false);
  const QPoint origin = w->body->mapToGlobal(QPoint(0, 0));
  struct Case {
    int beyond, step;
  } cases[] = {{0, 1}, {25, 6}, {35, 16}};
  for (auto c : cases) {
    // The pointer goes back inside after one step, so the loop ends.
    const int before = w->hpos();
    services.pointerAt = {origin.x() + w->clientWidth() - 50, origin.y() + cy(0)};
    const int x = w->clientWidth() + c.beyond;
    // The step reads the pointer after its first column: put it out there for that read only.
    services.pointerAt = {origin.x() + x, origin.y() + cy(0)};
    int steps = 0;
    QObject::connect(w->HorizontalBar, &QScrollBar::valueChanged, w.get(), [&] {
      if (++steps == 3 || c.step == 1) services.pointerAt = {origin.x() + 10, origin.y() + cy(0)};
    });
    w->SeqMouseMove(false, x, cy(0));
    QObject::disconnect(w->HorizontalBar, nullptr, w.get(), nullptr);
    EXPECT_GE(w->hpos() - before, c.step) << c.beyond;
  }
  // The press column moved with the view, so the band still starts where it was pressed.
  EXPECT_EQ(w->pressCol + w->hpos(), 2 + 0);
  w->SeqMouseUp(cx(5), cy(0), false, false);
  EXPECT_EQ(w->doc[0].data.selStart, 3);
  // Far out to the left the scroll stops at column 0 and the band's start stays in range.
  services.pointerAt = {origin.x() - 500, origin.y() + cy(0)};
  w->SeqMouseDown(cx(1), cy(1), false);
  w->SeqMouseMove(false, -40, cy(1));
  EXPECT_EQ(w->hpos(), 0);
  w->SeqMouseUp(-40, cy(1), false, false);
  EXPECT_EQ(w->doc[1].data.selStart, 1);
}

TEST_F(MouseWindow, ReadoutShowsResidueNumbersRowKindsAndFeatures) {
  open(3, 10);
  w->doc[0].data.residues = std::string("AC~GT");
  w->doc[2].data.residueClass = 3;
  docs::annotationStruct f;
  f.name = "exon1";
  f.description = "first";
  f.alignStart = 4;
  f.alignEnd = 5;
  f.trueStart = 3;
  f.trueEnd = 4;
  f.keyIndex = 0;
  w->doc[0].annotations.push_back(f);
  w->SeqMouseMove(false, cx(3), cy(0));
  EXPECT_EQ(label("pos2Label"), "1: seq1 3");
  EXPECT_NE(w->rowHint.find("\nexon1\nfirst\nstart: 4, end: 5\ntrue start: 3, true end: 4\nFeature type: "),
            std::string::npos);
  w->SeqMouseMove(false, cx(2), cy(0));  // over a gap: no residue number
  EXPECT_EQ(label("pos2Label"), "1: seq1 ");
  w->SeqMouseMove(false, cx(2), cy(2));
  EXPECT_EQ(label("pos2Label"), "Sequence Mask");
  w->rulerStart = 100;
  w->SeqMouseMove(false, cx(3), w->rowsTop() - 2);  // over the ruler
  EXPECT_EQ(label("pos2Label"), "103");
}

TEST_F(MouseWindow, TitleBandsWithShiftAndCtrl) {
  open(10, 20);
  const int rh = w->rowHeight;
  auto titleBand = [&](int r0, int r1, bool shift, bool ctrl) {
    w->NamesMouseDown(5, r0 * rh + 2, shift || ctrl);
    w->NamesMouseMove(5, r1 * rh + 2);
    w->NamesMouseUp(5, r1 * rh + 2, shift, ctrl);
  };
  titleBand(2, 3, false, false);
  EXPECT_EQ(selectedTitles(), (std::vector<int>{2, 3}));
  titleBand(3, 5, false, true);  // Ctrl inverts each
  EXPECT_EQ(selectedTitles(), (std::vector<int>{2, 4, 5}));
  titleBand(8, 8, true, false);  // Shift reaches from the first selected
  EXPECT_EQ(selectedTitles(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // A selected title shows inverted.
  EXPECT_EQ(w->titleRows[2]->color, w->titleColor);
  titleBand(15, 15, false, false);  // below the last: all unselected
  EXPECT_TRUE(selectedTitles().empty());
  EXPECT_EQ(w->titleRows[2]->color, w->namesColor);
}

TEST_F(MouseWindow, TitleDragMovesTheSelectedBlockAndStopsAtTheTop) {
  open(10, 20);
  const int rh = w->rowHeight;
  for (int i : {3, 7, 9}) w->SelectSequence(i, w.get());
  w->doc.seqMaskIndex = 7;
  w->NamesMouseDown(5, 7 * rh + 2, false);
  EXPECT_EQ(w->namesGesture, TAlignForm::NamesGesture::Drag);
  w->NamesMouseMove(5, 2 * rh + 2);
  w->NamesMouseUp(5, 2 * rh + 2, false, false);
  EXPECT_EQ(selectedTitles(), (std::vector<int>{0, 4, 6}));
  EXPECT_EQ(w->doc[0].title, "seq4");
  EXPECT_EQ(w->doc[4].title, "seq8");
  EXPECT_EQ(w->doc[w->doc.seqMaskIndex].title, "seq8");
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->titleRows[4]->text, "seq8");
  EXPECT_EQ(w->tag, -2);
  // A release above the list reads as above it, not as a row at the bottom.
  w->NamesMouseDown(5, 4 * rh + 2, false);
  w->NamesMouseUp(5, -3 * rh, false, false);
  EXPECT_EQ(selectedTitles(), (std::vector<int>{0, 4, 6}));
  w->NamesMouseDown(5, 6 * rh + 2, false);
  w->NamesMouseUp(5, 9 * rh + 2, false, false);
  EXPECT_EQ(selectedTitles(), (std::vector<int>{3, 7, 9}));
}

TEST_F(MouseWindow, ReferenceRowByRightClickInTheDotView) {
  open(5, 20);
  w->NamesRightClick(5, 3 * w->rowHeight + 1);
  EXPECT_EQ(w->referenceSeq, 0);  // only in the identity-dot view
  w->conservationPlot = true;
  w->NamesRightClick(5, 3 * w->rowHeight + 1);
  EXPECT_EQ(w->referenceSeq, 3);
  w->NamesRightClick(5, 30 * w->rowHeight);
  EXPECT_EQ(w->referenceSeq, 3);
}

TEST_F(MouseWindow, RulerDragSelectsColumnsInEverySequence) {
  open(4, 60);
  const int cw = w->cellWidth;
  w->tickLabelMouseDown(1, false, 9 * cw + 1, 2);
  w->tickLabelMouseMove(false, 6 * cw + 1, 2);
  w->tickLabelMouseUp(1, false, 3 * cw + 1, 2);
  EXPECT_EQ(selections(), std::vector<std::string>(4, "4-10"));
  EXPECT_EQ(label("posLabel"), "4 to 10");
  EXPECT_FALSE(w->rulerDragging);
  w->rulerStart = 100;
  w->tickLabelMouseDown(1, false, 9 * cw + 1, 2);
  w->tickLabelMouseUp(1, false, 3 * cw + 1, 2);
  EXPECT_EQ(label("posLabel"), "103 to 109");
  w->rulerStart = 1;
  // Shift takes in the existing selections; a drag past the end stops at the last column.
  band(19, 2, 29, 2);
  w->tickLabelMouseDown(1, true, 4 * cw + 1, 2);
  w->tickLabelMouseUp(1, true, 7 * cw + 1, 2);
  EXPECT_EQ(selections(), std::vector<std::string>(4, "5-30"));
  w->tickLabelMouseDown(1, false, 50 * cw + 1, 2);
  w->tickLabelMouseUp(1, false, 5000 * cw, 2);
  EXPECT_EQ(selections(), std::vector<std::string>(4, "51-60"));
}

TEST_F(MouseWindow, RulerRightClickInsertsOrDeletesAGapColumn) {
  open(3, 8);
  const int cw = w->cellWidth;
  w->doc[1].data.residues = std::string("AAA~AAAA");
  w->tickLabelMouseDown(2, false, 2 * cw + cw / 4, 2);  // no gap mode: nothing
  EXPECT_FALSE(w->doc.modified);
  w->insertGapMode = true;
  w->tickLabelMouseDown(2, false, 2 * cw + 3 * cw / 4, 2);  // three quarters in: after the cell
  EXPECT_EQ(w->doc[0].data.residues, "AAA~AAAAA");
  w->tickLabelMouseDown(2, false, 1 * cw + cw / 4, 2);  // a quarter in: before it
  EXPECT_EQ(w->doc[0].data.residues, "A~AA~AAAAA");
  EXPECT_TRUE(w->doc.modified);
  EXPECT_EQ(w->doc.alignLength, 10);
  w->insertGapMode = false;
  w->deleteGapMode = true;
  // Column 6 holds a gap only in sequence 2: only that one loses a character.
  w->tickLabelMouseDown(2, false, 5 * cw + 1, 2);
  EXPECT_EQ(w->doc[0].data.residues, "A~AA~AAAAA");
  EXPECT_EQ(w->doc[1].data.residues, "A~AA~AAAA");
  EXPECT_EQ(w->doc[2].data.residues, "G~GG~GGGGG");
  w->tickLabelMouseDown(2, false, 4 * cw + 1, 2);  // column 5: a gap everywhere
  EXPECT_EQ(w->doc[0].data.residues, "A~AAAAAAA");
  EXPECT_EQ(w->doc[1].data.residues, "A~AAAAAA");
  // Undo brings back the column.
  EXPECT_TRUE(w->doc.restoreUndo());
  EXPECT_EQ(w->doc[1].data.residues, "A~AA~AAAA");
}

TEST_F(MouseWindow, RealMouseEventsReachTheGestures) {
  open(6, 40);
  plat::WindowlessHost* rows = w->rowArea;
  const int cw = w->cellWidth, rh = w->rowHeight;
  auto at = [&](int col, int row) { return QPoint(col * cw + cw / 2, row * rh + rh / 2); };
  press(rows, at(1, 1));
  moveTo(rows, at(4, 2));
  release(rows, at(4, 2));
  EXPECT_EQ(selections(), (std::vector<std::string>{"-", "2-5", "2-5", "-", "-", "-"}));
  // A title click selects that sequence alone.
  click(w->Names, QPoint(5, 3 * rh + 2));
  EXPECT_EQ(selectedTitles(), (std::vector<int>{3}));
  // Ctrl-click on another title adds it.
  click(w->Names, QPoint(5, 5 * rh + 2), Qt::ControlModifier);
  EXPECT_EQ(selectedTitles(), (std::vector<int>{3, 5}));
  // A drag along the ruler selects columns in every sequence.
  plat::WindowlessHost* ruler = w->rulerArea;
  press(ruler, QPoint(2 * cw + 1, 3));
  release(ruler, QPoint(6 * cw + 1, 3));
  EXPECT_EQ(selections(), std::vector<std::string>(6, "3-7"));
}

TEST_F(MouseWindow, SelectionCommands) {
  open(4, 12);
  w->doc[2].data.residues = std::string("ACGTAC");
  w->SelectAll1Click(w.get());
  EXPECT_EQ(selectedTitles(), (std::vector<int>{0, 1, 2, 3}));
  w->UnselectAll1Click(w.get());
  EXPECT_TRUE(selectedTitles().empty());
  w->SelectSequence(2, w.get());
  w->SelectResiduesofSelectedSequences1Click(w.get());
  EXPECT_EQ(selections(), (std::vector<std::string>{"-", "-", "1-6", "-"}));
  band(3, 0, 5, 0);  // clears, selects 4..6 of sequence 0
  w->SelecttoEnd1Click(w.get());
  EXPECT_EQ(selections()[0], "4-12");
  w->Selecttobeginning1Click(w.get());
  EXPECT_EQ(selections()[0], "1-12");
  w->UnselectAllResidues1Click(w.get());
  EXPECT_EQ(selections(), std::vector<std::string>(4, "-"));
}

TEST_F(MouseWindow, SelectPositionsDialog) {
  open(3, 12);
  w->doc[1].data.residues = std::string("AC~~GTACGTAC");
  struct Answer {
    std::string from, to;
    bool truePos, ok;
  } answer;
  std::string shownFrom, shownTo;
  TAlignForm::selectHooks().askPositions = [&](QWidget*, std::string& f, std::string& t, bool& tp) {
    shownFrom = f;
    shownTo = t;
    f = answer.from;
    t = answer.to;
    tp = answer.truePos;
    return answer.ok;
  };
  w->SelectSequence(1, w.get());
  answer = {"5", "2", false, true};
  w->Select1Click(w.get());
  EXPECT_EQ(shownFrom, "0");
  EXPECT_EQ(selections(), (std::vector<std::string>{"-", "2-5", "-"}));
  EXPECT_EQ(label("posLabel"), "2 to 5");
  answer = {"2", "3", true, true};
  w->Select1Click(w.get());
  EXPECT_EQ(shownFrom, "2");
  EXPECT_EQ(shownTo, "5");
  EXPECT_EQ(selections()[1], "2-5");
  answer = {"1", "1", false, false};  // Cancel changes nothing
  w->Select1Click(w.get());
  EXPECT_EQ(selections()[1], "2-5");
  // With nothing selected every sequence is taken.
  w->UnselectAll1Click(w.get());
  answer = {"-3", "99", false, true};
  w->Select1Click(w.get());
  EXPECT_EQ(selections(), (std::vector<std::string>{"0-12", "0-12", "0-12"}));
  TAlignForm::selectHooks().askPositions = nullptr;
}

}  // namespace
