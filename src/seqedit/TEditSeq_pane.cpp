// The residue pane of the single-sequence editor: metrics, painting, caret, the length and
// position displays, the mouse and the keys, the clipboard commands and the undo.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TColorTable.h"
#include "aligneditor/alignmainwindow.h"
#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "seqedit/TEditSeq.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// The picture: shows the off-screen image and hands the mouse to the editor.
class EditPaneWidget : public QWidget {
 public:
  EditPaneWidget(TEditSeq* ed, QWidget* parent) : QWidget(parent), ed_(ed) {
    setObjectName(QStringLiteral("editWinImage"));
    setCursor(Qt::IBeamCursor);
    // Clicks leave the keyboard focus where it is; editWinImageMouseUp hands it to Edit2, which
    // stands for the pane in focusChanged and clipboardOnField.
    setFocusPolicy(Qt::NoFocus);
    // Qt skips erasing the background, which holds because paintEvent covers the whole widget:
    // renderPicture keeps the picture at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, ed_->picture);
  }
  void resizeEvent(QResizeEvent*) override {
    plat::guard([this] { ed_->PaintEditPane(); });
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    plat::guard([&] { ed_->editWinImageMouseDown(p.x(), p.y(), shift); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    plat::guard([&] { ed_->editWinImageMouseMove(p.x(), p.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    plat::guard([&] { ed_->editWinImageMouseUp(p.x(), p.y()); });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    plat::guard([&] { ed_->editWinImageDblClick(); });
  }

 private:
  TEditSeq* ed_;
};

namespace {

// A font `points` points smaller, whether it was sized in points or in pixels.
QFont smaller(QFont f, int points) {
  // pointSize() is -1 for a font sized in pixels, so the other branch converts at 4/3 pixel per
  // point in whole numbers: 2 points take off 2 pixels, 4 points take off 5. Both branches stop at
  // 1.
  if (f.pointSize() > 0) f.setPointSize(std::max(1, f.pointSize() - points));
  else f.setPixelSize(std::max(1, f.pixelSize() - points * 4 / 3));
  return f;
}

// XOR with white flips every colour bit, so a second call on the same rectangle restores it. The
// blinking caret depends on this.
void invert(QPainter& p, const QRect& r) {
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(r, Qt::white);
  p.restore();
}

}  // namespace

// ---------------------------------------------------------------- layout and painting

void TEditSeq::LayoutEditPane() {
  // The widget is made on first use. The member is set before show(), so a resize event that
  // show() delivers paints through this pointer and does not create a second pane.
  if (!editWinImage) {
    editWinImage = new EditPaneWidget(this, editWinPanel);
    editWinImage->setGeometry(1, 1, editWinPanel->width() - 2, editWinPanel->height() - 2);
    editWinImage->show();
  }
  const QFontMetrics fm(editFont);
  geo = seqedit::PaneGeometry::fromMetrics(editWinImage->width(), editWinImage->height(),
                                           fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")),
                                           fm.height());
  // A smaller maximum can pull the scroll value down. Signals are held back so that this does not
  // start another repaint from inside the layout, and scrollPos is then read back to take the
  // clamped value.
  textScroll->blockSignals(true);
  textScroll->setMaximum(geo.scrollMaximum(edit.text.size()));
  textScroll->setPageStep(std::max(1, geo.visibleLines));
  scrollPos = textScroll->value();
  textScroll->blockSignals(false);
}

// Moves the view without repainting; the caller must draw afterwards, as dragTo and FormKeyDown
// do. The line is clamped, so callers may pass one outside the range.
void TEditSeq::scrollTo(int line) {
  textScroll->blockSignals(true);
  textScroll->setValue(std::clamp(line, 0, textScroll->maximum()));
  scrollPos = textScroll->value();
  textScroll->blockSignals(false);
}

// Redraws the whole visible part from edit, geo and scrollPos, but leaves the labels and the
// changed flag alone. That is why dragging can call it for each move while PaintEditPane adds the
// rest.
void TEditSeq::renderPicture() {
  LayoutEditPane();
  const int kind = seqedit::colourKind(plat::toDocText(ComboBox1->currentText()));
  colorOn = inColorCheck->isChecked() && kind != 2;
  const QSize size = editWinImage->size();
  if (picture.size() != size) picture = QImage(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The fill has just wiped any caret, so the next invertCaret draws one instead of removing it.
  caretShown_ = false;
  QPainter p(&picture);
  const QFont numberFont = smaller(editFont, 2), tickFont = smaller(editFont, 4);
  const QFontMetrics fmRes(editFont), fmNum(numberFont), fmTick(tickFont);
  const int64_t length = edit.length();
  const int rpl = geo.residuesPerLine, cw = geo.cellWidth, lh = geo.lineHeight;
  TColorTable* table = ownerWindow && ownerWindow->mainWindow ? ownerWindow->mainWindow->sharedColorTable() : nullptr;
  int y = 1;
  // The view scrolls by display lines, three to a row of residues: numbers, ticks, letters. With
  // scrollPos 4 the top line is the tick line of row 1.
  for (int l = scrollPos; l < scrollPos + geo.visibleLines; ++l, y += lh) {
    const int64_t row = l / 3;
    // The test lets a row start exactly at the end of the text. With 50 residues per line and 100
    // residues, row 2 still gets its ruler, which is where the caret stands after the last
    // residue; an empty text shows the ruler of row 0.
    if (length < row * rpl) break;
    const int64_t rowStart = row * rpl;
    switch (l % 3) {
      case 0: {
        p.setFont(numberFont);
        p.setPen(QColor(128, 0, 0));
        for (int j = 9; j < rpl; j += 10) {
          const int64_t n = rowStart + j + 1;
          const std::string digits = std::to_string(n);
          // Each digit has a cell of its own, and longer numbers start further left to stay over
          // their residue: 10 starts on the residue's cell, 100 one cell before it, 10000 two
          // cells before.
          int cell = seqedit::PaneGeometry::cellOfResidue(j);
          if (n >= 100) --cell;
          if (n >= 10000) --cell;
          if (n >= 1000000) --cell;
          for (size_t k = 0; k < digits.size(); ++k)
            p.drawText(geo.cellLeft(cell + int(k)), y + 10 + fmNum.ascent(), QString(QChar(digits[k])));
        }
        break;
      }
      case 1: {
        p.setFont(tickFont);
        p.setPen(QColor(128, 128, 128));
        for (int i = 1; i <= rpl; ++i) {
          const int x = geo.cellLeft(seqedit::PaneGeometry::cellOfResidue(i - 1));
          if (i % 5 == 0) p.drawText(x, y + 6 + fmTick.ascent(), QStringLiteral("|"));
          else p.drawText(x, y + 5 + fmTick.ascent(), QStringLiteral("."));
        }
        break;
      }
      default: {
        p.setFont(editFont);
        const int64_t end = std::min<int64_t>(length, rowStart + rpl);
        for (int64_t pos = rowStart; pos < end; ++pos) {
          const auto c = static_cast<unsigned char>(edit.text[size_t(pos)]);
          QColor colour = Qt::black;
          // Without an owner window or main window there is no table, and the letters stay black.
          if (colorOn && table && c < 127) colour = plat::toQColor(table->colour(kind == 1 ? 1 : 0, c));
          p.setPen(colour);
          // Bytes from 128 up show as a question mark; the text itself is not changed.
          const QString ch = QString(QChar(char16_t(c < 128 ? c : '?')));
          const int left = geo.cellLeft(seqedit::PaneGeometry::cellOfResidue(int(pos - rowStart)));
          p.drawText(left + (cw - fmRes.horizontalAdvance(ch)) / 2, y + fmRes.ascent(), ch);
          // The cell is inverted after its letter is drawn, so letter and background flip
          // together.
          if (edit.selLength > 0 && edit.selStart <= pos && pos < edit.selEnd) invert(p, QRect(left, y, cw, lh));
        }
        break;
      }
    }
  }
  p.end();
  editWinImage->update();
}

// The full refresh after an edit: picture, both pairs of labels, and the Undo item, whose caption
// turns to Redo when undoIsRedo is set.
void TEditSeq::PaintEditPane() {
  if (!editWinImage) LayoutEditPane();
  renderPicture();
  UpdateLengthLabels();
  UpdatePositionLabels();
  if (QAction* u = item("Undo1")) {
    u->setEnabled(edit.undoEnabled);
    u->setText(edit.undoIsRedo ? QStringLiteral("Redo") : QStringLiteral("Undo"));
  }
}

// PaintEditPane calls this for scrolling and resizing too, so the changed flag alone does not
// prove that a residue was edited.
void TEditSeq::UpdateLengthLabels() {
  const seqedit::Displays d = edit.displays();
  lengthWin->setText(QString::fromStdString(d.length));
  trueLengthWin->setText(QString::fromStdString(d.trueLength));
  // Every residue edit repaints, however long the text: each one is asked about.
  changed = true;
}

void TEditSeq::UpdatePositionLabels() {
  const seqedit::Displays d = edit.displays();
  resPos->setText(QString::fromStdString(d.position));
  trueResPos->setText(QString::fromStdString(d.truePosition));
}

void TEditSeq::invertCaret() {
  const int rpl = geo.residuesPerLine;
  const int64_t d = edit.selStart % rpl;
  const int64_t v = (edit.selStart / rpl) * 3 - scrollPos + 2;
  if (v < 0 || v > geo.visibleLines || picture.isNull()) return;
  const int x = 1 + int(d % 10 + (d / 10) * 11) * geo.cellWidth;
  const int y = int(v) * geo.lineHeight + 1;
  QPainter p(&picture);
  invert(p, QRect(x, y, 1, geo.lineHeight));
  caretShown_ = !caretShown_;
  editWinImage->update();
}

// Blinks while the pane is active. ClearSelection, which deactivates it, also repaints, so no
// caret stays behind.
void TEditSeq::Timer1Timer() {
  if (paneActive) invertCaret();
}

void TEditSeq::textScrollChange() {
  scrollPos = textScroll->value();
  PaintEditPane();
  // Returns the keyboard to Edit2, so that typing goes on after scrolling; focusChanged accepts
  // both widgets and keeps the selection.
  Edit2->setFocus();
}

// ---------------------------------------------------------------- mouse

void TEditSeq::editWinImageMouseDown(int x, int y, bool shift) {
  // Brings geo and scrollPos up to date first, since hitTest works from both.
  LayoutEditPane();
  if (doubleClicked) return;
  const int64_t pos = geo.hitTest(x, y, scrollPos, edit.text.size(), true);
  if (pos < 0) return;
  dragging = true;
  anchor = pos;
  dragDirection = 0;
  if (!shift) {
    // This also makes the pane inactive, so keys do not reach the residues until the button is
    // released.
    ClearSelection();
    dragLow = dragHigh = anchor;
  } else if (edit.selStart <= pos && pos <= edit.selEnd) {
    dragging = false;
    return;
  } else {
    // A shift click outside the selection extends it from the nearer end. With 10 to 20 selected,
    // a click at 5 anchors at 10 and gives 5 to 20; a click at 30 anchors at 20 and gives 10 to
    // 30.
    dragLow = edit.selStart;
    dragHigh = edit.selEnd;
    anchor = pos < edit.selStart ? edit.selStart : edit.selEnd;
    dragTo(x, y);
  }
  UpdatePositionLabels();
}

// The following end of the selection goes to the position under (x, y).
void TEditSeq::dragTo(int x, int y) {
  const int64_t q = geo.hitTest(x, y, scrollPos, edit.text.size(), false);
  // The direction tells which end follows the pointer, and crossing the anchor swaps the ends.
  // Press at 30 and move to 40: 30 to 40 is selected. Move back to 25: dragHigh returns to 30,
  // dragLow becomes 25, and 25 to 30 is selected.
  if (dragDirection == 0) dragDirection = q > anchor ? 1 : -1;
  if (dragDirection == 1 && q < anchor) {
    dragDirection = -1;
    dragHigh = anchor;
  } else if (dragDirection == -1 && q > anchor) {
    dragDirection = 1;
    dragLow = anchor;
  }
  if (dragDirection == 1) dragHigh = q;
  else dragLow = q;
  edit.selStart = std::max<int64_t>(0, dragLow);
  edit.selEnd = std::min<int64_t>(dragHigh, edit.length());
  edit.selLength = std::abs(dragHigh - dragLow);
  renderPicture();  // feedback only: the displays of a repaint wait for the release
  UpdatePositionLabels();
}

void TEditSeq::editWinImageMouseMove(int x, int y) {
  if (!dragging) return;
  lastX_ = x;
  lastY_ = y;
  if (y >= editWinImage->height() || y < 0) {
    // The first step runs at once and the timer does the rest. While it runs, further moves
    // outside just update lastX_ and lastY_, so the pace does not depend on how often the mouse
    // moves.
    if (!autoScroll_->isActive()) {
      autoScrollStep();
      autoScroll_->start();
    }
    return;
  }
  autoScroll_->stop();
  dragTo(x, y);
}

// While the pointer stays above or below the picture the view scrolls and the
// selection follows the edge row; further away it scrolls faster.
void TEditSeq::autoScrollStep() {
  if (!dragging) {
    autoScroll_->stop();
    return;
  }
  const int h = editWinImage->height();
  const int last = textScroll->maximum();
  if (lastY_ >= h) {
    if (scrollPos >= last) {
      // Nothing is left to scroll, but the selection still follows the pointer sideways along the
      // bottom row.
      dragTo(lastX_, h - 1);
      return;
    }
    int to = scrollPos + 1;
    // Downwards a step is 1 line, 7 beyond 20 pixels and 13 beyond 40: with a height of 200 and
    // the pointer at 245, the distance is 45 and the view moves 13 lines. Upwards the steps are 1,
    // 6 and 11.
    if (lastY_ - h > 20) to += 6;
    if (lastY_ - h > 40) to += 6;
    scrollTo(std::min(to, last));
    dragTo(lastX_, h - 1);
  } else if (lastY_ < 0) {
    if (scrollPos <= 0) {
      dragTo(lastX_, 1);
      return;
    }
    int to = scrollPos - 1;
    if (-lastY_ > 20) to -= 5;
    if (-lastY_ > 40) to -= 5;
    scrollTo(std::max(to, 0));
    dragTo(lastX_, 1);
  } else {
    autoScroll_->stop();
  }
}

void TEditSeq::editWinImageMouseUp(int x, int y) {
  autoScroll_->stop();
  if (dragging && !doubleClicked) {
    const int h = editWinImage ? editWinImage->height() : 0;
    // A release above or below the picture counts as one on its edge row.
    dragTo(x, std::clamp(y, 1, std::max(1, h - 1)));
    edit.selStart = std::max<int64_t>(0, dragLow);
    edit.selEnd = std::min<int64_t>(dragHigh, edit.length());
    edit.selLength = std::max<int64_t>(0, edit.selEnd - edit.selStart);
    // Set before the focus moves, and from here on keys and the Edit commands act on the residues.
    paneActive = true;
    Edit2->setFocus();
    UpdatePositionLabels();
  }
  dragging = false;
  doubleClicked = false;
}

// Selects from the start of the text to the position of the first click's press, which is still in
// anchor. doubleClicked stays set until the second release, so that editWinImageMouseUp leaves
// this selection alone.
void TEditSeq::editWinImageDblClick() {
  doubleClicked = true;
  edit.selStart = 0;
  edit.selEnd = edit.selLength = std::min<int64_t>(anchor, edit.length());
  UpdatePositionLabels();
  PaintEditPane();
}

// ---------------------------------------------------------------- keys

bool TEditSeq::FormKeyDown(int key) {
  if (key == Qt::Key_Escape) {
    stopRequested = true;
    return true;
  }
  if (!paneActive) return false;
  if (key == Qt::Key_Delete) {
    // Delete travels as character 127, so the lock and read-back checks of FormKeyPress cover it
    // as well.
    FormKeyPress(127);
    return true;
  }
  using M = seqedit::EditText::Move;
  M m;
  switch (key) {
    case Qt::Key_Left: m = M::Left; break;
    case Qt::Key_Right: m = M::Right; break;
    case Qt::Key_Up: m = M::Up; break;
    case Qt::Key_Down: m = M::Down; break;
    default: return false;
  }
  // A move that changes nothing still consumes the key.
  if (!edit.move(m, geo.residuesPerLine)) return true;
  Edit2->setFocus();
  const int r = int(edit.selStart / geo.residuesPerLine) * 3 + 3;
  if ((m == M::Left || m == M::Up) && r < scrollPos) scrollTo(r - 1);
  if ((m == M::Right || m == M::Down) && r - scrollPos > geo.visibleLines) scrollTo(r - geo.visibleLines);
  PaintEditPane();
  paneActive = true;
  return true;
}

void TEditSeq::FormKeyPress(unsigned char c) {
  if (!paneActive || lockSeqCheck->isChecked() || readingBack) return;
  // As a signed char, a byte from 128 up is negative, so this one test drops those bytes along
  // with the space and the control characters. Backspace (8) is let through, and 127 passes as
  // Delete.
  if (static_cast<signed char>(c) <= 32 && c != 8) return;
  edit.typeChar(c);
  PaintEditPane();
}

void TEditSeq::typeModeChange() { edit.overwrite = typeMode->currentIndex() != 0; }

// ---------------------------------------------------------------- selection, clipboard, undo

void TEditSeq::ClearSelection() {
  edit.clearSelection();
  paneActive = false;
  PaintEditPane();
}

void TEditSeq::focusChanged(QWidget* now) {
  // A null widget means that the focus left the application; the selection is kept then, as it is
  // during a drag.
  if (!paneActive || !now || dragging) return;
  // These controls belong to work on the pane: switching the colours or scrolling must not lose
  // the selection.
  if (now == Edit2 || now == textScroll || now == inColorCheck) return;
  if (!isAncestorOf(now)) return;
  plat::guard([this] { ClearSelection(); });
}

void TEditSeq::CopySelection() {
  // An empty selection leaves the clipboard as it was.
  if (edit.selLength > 0) plat::services().setClipboardText(edit.selectedText());
}

// The name or header field that has the keyboard, for the Edit commands off the pane.
void TEditSeq::clipboardOnField(const char* what) {
  QWidget* f = focusWidget();
  const std::string op(what);
  // Edit2 is passed over because it just holds the keyboard for the pane; its own text is not what
  // the user wants to copy.
  if (auto* le = qobject_cast<QLineEdit*>(f); le && le != Edit2) {
    if (op == "copy") le->copy();
    else if (op == "cut") le->cut();
    else if (op == "paste") le->paste();
    else le->selectAll();
  } else if (auto* pe = qobject_cast<QPlainTextEdit*>(f)) {
    if (op == "copy") pe->copy();
    else if (op == "cut") pe->cut();
    else if (op == "paste") pe->paste();
    else pe->selectAll();
  }
}

bool TEditSeq::residueActionsAllowed() const { return paneActive; }

void TEditSeq::Copy1Click() {
  if (!paneActive) return clipboardOnField("copy");
  CopySelection();
}

void TEditSeq::Cut1Click() {
  if (!paneActive) return clipboardOnField("cut");
  // "Lock sequence" and a running read-back keep the residues as they are.
  if (!edit.editable()) return;
  // The copy must come first, while the selected residues are still in the text.
  CopySelection();
  if (edit.deleteSelection()) PaintEditPane();
}

void TEditSeq::Paste1Click() {
  if (!paneActive) return clipboardOnField("paste");
  if (!edit.editable()) return;
  const std::string clip = plat::services().clipboardText();
  // With no text on the clipboard the command ends here, so a selection is not replaced by
  // nothing.
  if (clip.empty()) return;
  edit.paste(clip);
  PaintEditPane();
}

// Works on locked residues too, since selecting does not alter them.
void TEditSeq::SelectAll1Click() {
  if (!paneActive) return clipboardOnField("selectAll");
  edit.selectAll();
  PaintEditPane();
}

// Unlike the clipboard commands this does not ask for an active pane, so it acts on the residues
// even when a header field has the keyboard.
void TEditSeq::Undo1Click() {
  if (!edit.undo()) return;
  PaintEditPane();
}
