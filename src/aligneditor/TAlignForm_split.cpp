// The split window: a second pane that shows the same document, the split and unsplit
// commands, and the two splitters. Both panes hold the one document (and so the one undo
// snapshot, the locked and consensus flags and every record); a command changes it once
// and the panes that show the change repaint.
#include "aligneditor/TAlignForm.h"

#include "platform/errors.h"
#include "platform/mdiframe.h"
#include "platform/menus.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Press, move and release of a thin bar, reported in the bar's own x coordinates.
class BarDrag : public QObject {
 public:
  BarDrag(QWidget* bar, std::function<void(int)> down, std::function<void(int)> move, std::function<void(int)> up)
      : QObject(bar), down_(std::move(down)), move_(std::move(move)), up_(std::move(up)) {
    bar->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    auto x = [e] { return int(static_cast<QMouseEvent*>(e)->position().x()); };
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        plat::guard([&] { down_(x()); });
        return true;
      case QEvent::MouseMove:
        plat::guard([&] { move_(x()); });
        return true;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        plat::guard([&] { up_(x()); });
        return true;
      default:
        return false;
    }
  }

 private:
  std::function<void(int)> down_, move_, up_;
};

constexpr int kSplitterWidth = 6;

// Reports the moves, resizes and state changes of a pane's frame window.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* frame, std::function<void(bool resized)> changed)
      : QObject(frame), changed_(std::move(changed)) {
    frame->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move) plat::guard([&] { changed_(false); });
    if (e->type() == QEvent::Resize || e->type() == QEvent::WindowStateChange) plat::guard([&] { changed_(true); });
    return false;
  }

 private:
  std::function<void(bool)> changed_;
};

}  // namespace

void TAlignForm::wireSplitCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) {
      a->setEnabled(true);
      a->setCheckable(true);
      plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
    }
  };
  wire("SplitWindow1", &TAlignForm::SplitWindow1Click);
  wire("SplitWindowVertically1", &TAlignForm::SplitWindowVertically1Click);
  if (QToolButton* b = button("splitButton")) {
    b->setText("|");
    b->setToolTip("Split Window Vertically");
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, [this, b] { plat::guard([this, b] { SplitWindowVertically1Click(b); }); });
  }
  splitter = new QWidget(body ? body : this);
  splitter->setObjectName("splitter");
  splitter->setCursor(Qt::SplitHCursor);
  splitter->setAutoFillBackground(true);
  splitter->setBackgroundRole(QPalette::Mid);
  splitter->hide();
  controls_["splitter"] = splitter;
  new BarDrag(splitter, [this](int x) { splitterMouseDown(x); }, [this](int x) { splitterMouseMove(x); },
              [this](int x) { splitterMouseUp(x); });
  if (QWidget* ns = control("nameSplit")) {
    ns->setCursor(Qt::SplitHCursor);
    new BarDrag(ns, [this](int x) { nameSplitMouseDown(x); }, [this](int x) { nameSplitMouseMove(x); },
                [this](int x) { nameSplitMouseUp(x); });
  }
}

// ---- The split commands ------------------------------------------------------------------

void TAlignForm::SplitWindow1Click(QObject*) {
  if (isSplitPartner && splitMain) return splitMain->SplitWindow1Click(splitMain);
  if (hasSplitPartner) {
    setItemChecked("SplitWindow1", false);
    setItemChecked("SplitWindowVertically1", false);
    const bool wasSideBySide = splitSideBySide;
    RemoveSplitPane();
    if (!wasSideBySide) return;  // the item works as a toggle
  }
  setItemChecked("SplitWindow1", true);
  splitSideBySide = false;
  CreateSplitPane();
}

void TAlignForm::SplitWindowVertically1Click(QObject*) {
  if (isSplitPartner && splitMain) return splitMain->SplitWindowVertically1Click(splitMain);
  const bool wasSplit = hasSplitPartner;
  if (hasSplitPartner) {
    setItemChecked("SplitWindow1", false);
    setItemChecked("SplitWindowVertically1", false);
    const bool wasSideBySide = splitSideBySide;
    RemoveSplitPane();
    if (wasSideBySide) {
      setButtonDown("splitButton", false);
      return;
    }
  }
  setItemChecked("SplitWindowVertically1", true);
  splitSideBySide = true;
  if (!wasSplit) setButtonDown("splitButton", false);
  CreateSplitPane();
}

void TAlignForm::CreateSplitPane() {
  auto* frame = mainWindow ? qobject_cast<plat::MdiFrame*>(mainWindow->frameWidget()) : nullptr;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!splitSideBySide && sub && sub->mdiArea()) {
    // One above the other: this window takes the upper half of the frame's client area.
    QMdiArea* area = sub->mdiArea();
    const QSize c = area->viewport()->size();
    sub->showNormal();
    sub->setGeometry(4, 4, std::max(100, (15 * c.width() - 120) / 16), std::max(60, (c.height() - 4) / 2));
  }
  // The new pane joins this window's document; its owner is this window.
  auto* pane = new TAlignForm(this, slotIndex, mainWindow, docHolder_);
  pane->isSplitPartner = true;
  pane->splitMain = this;
  pane->splitSideBySide = splitSideBySide;
  hasSplitPartner = true;
  splitPartnerPane = pane;
  // A second pane has no control bar and no tool bar: its ruler and rows start at the top.
  pane->SpeedBar->hide();
  pane->Panel3->hide();
  pane->showControlBars = false;
  if (QAction* undo = item("EditUndo")) pane->setUndoEnabled(undo->isEnabled());  // the one snapshot
  pane->showPositionHint = showPositionHint;
  pane->setItemChecked("Showsequencepositionbymousearrow1", showPositionHint);

  const QString name = plat::fromDocText(doc.fileName);
  if (splitSideBySide) {
    // A plain child of this window's display area, right of the splitter, without titles.
    pane->MainMenu->hide();
    pane->setParent(body);
    pane->setWindowFlags(Qt::Widget);
    pane->setItemChecked("SplitWindowVertically1", true);
    const int left = body->width() / 2;
    pane->setGeometry(left, 0, body->width() - left, body->height());
    pane->namesWidth = 0;
    pane->Panel1->hide();
    placeHolder->resize(body->width() - left + kSplitterWidth, placeHolder->height());
    splitter->setGeometry(left - kSplitterWidth, 0, kSplitterWidth, body->height());
    splitter->show();
    splitter->raise();
    HorizontalBar->raise();
    pane->show();
  } else {
    pane->setWindowTitle("Bottom pane for " + name);
    setWindowTitle("Top pane for " + name);
    pane->setItemChecked("SplitWindow1", true);
    if (frame && sub && sub->mdiArea()) {
      QMdiSubWindow* psub = frame->addChild(pane);
      const QSize c = sub->mdiArea()->viewport()->size();
      const int top = sub->y() + sub->height();
      const int room = c.height() - 4 - top;
      psub->showNormal();
      psub->setGeometry(sub->x(), top, sub->width(), std::max(20, room));
      watchSplitFrames();
    } else {
      pane->resize(width(), std::max(60, height()));
      pane->move(x(), y() + height());
    }
    pane->show();
  }
  // The pane is laid out from its own metrics first, then takes this window's settings.
  pane->applyMetrics();
  UpdateLayout();
  doc.showSequenceCount();
  SyncPaneSettings();
  pane->cellWidth = cellWidth;
  pane->rowHeight = rowHeight;
  pane->UpdateLayout();
  pane->RepaintSequences();
  formActivate();
}

void TAlignForm::SyncPaneSettings() {
  TAlignForm* p = hasSplitPartner ? splitPartnerPane : nullptr;
  if (!p) return;
  // The fonts and sizes.
  p->seqFont = seqFont;
  p->titleFont = titleFont;
  p->spacing = spacing;
  for (auto [from, to] : {std::pair{fontBox, p->fontBox}, std::pair{fontSize, p->fontSize}}) {
    QSignalBlocker block(to);
    to->setCurrentIndex(from->currentIndex());
  }
  // The edit mode and the gap and slide modes.
  p->editModeIndex = editModeIndex;
  p->overwriteMode = overwriteMode;
  {
    QSignalBlocker b1(p->editMode), b2(p->editModeMode);
    p->editMode->setCurrentIndex(editMode->currentIndex());
    p->editModeMode->setCurrentIndex(editModeMode->currentIndex());
  }
  p->editModeMode->setVisible(editModeIndex == 1);
  for (const char* n : {"SlideResidues1", "EditResidues1", "GrabDrag1"})
    if (QAction* a = item(n)) p->setItemChecked(n, a->isChecked());
  p->insertGapMode = insertGapMode;
  p->deleteGapMode = deleteGapMode;
  p->insertOthersMode = insertOthersMode;
  p->deleteOthersMode = deleteOthersMode;
  p->lockedBlockMove = lockedBlockMove;
  p->grabDrag = grabDrag;
  p->reverseButtons = reverseButtons;
  for (const char* n : {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton", "GandD",
                        "shiftUpButton", "shiftDownButton", "normalColorButton", "backColorButton", "alignButton",
                        "backAlignButton", "simIdButton", "featSeqButton", "featOnlyButton", "reverseButton",
                        "inColorButton", "monoButton", "BoldButton", "basePairBtn", "dotConsButton", "ignoreAnchors"})
    p->setButtonDown(n, buttonDown(n));
  // The view modes and their shading.
  p->inverseShading = inverseShading;
  p->strengthShading = strengthShading;
  p->strengthInverseShading = strengthInverseShading;
  p->idSimShading = idSimShading;
  p->conservationPlot = conservationPlot;
  p->similarityMatrixName = similarityMatrixName;
  p->similarityMatrix = similarityMatrix;
  p->similarityIndex = similarityIndex;
  p->matrixLoaded = matrixLoaded;
  p->idSimCutoff = idSimCutoff;
  p->referenceSeq = referenceSeq;
  for (const char* n : {"NormalView1", "Inversebackgroundcolored1", "StrengthofAlignment1",
                        "StrengthofAlignmetInverse1", "IdentitySimilarityshading1", "Color1", "BlackWhite1", "Bold1",
                        "SequencesandGraphicalFeatures1", "GraphicalFeatures1", "Conservationplot1"})
    if (QAction* a = item(n)) p->setItemChecked(n, a->isChecked());
  p->windowColor = windowColor;
  p->namesColor = namesColor;
  p->sequenceColor = sequenceColor;
  p->titleColor = titleColor;
  p->rulerStart = rulerStart;
  p->crunchFactor = crunchFactor;
  p->BuildRulerTexts();
  if (HorizontalBar && p->HorizontalBar) p->HorizontalBar->setSingleStep(HorizontalBar->singleStep());
  p->ignoreCheck->setChecked(ignoreCheck->isChecked());
  p->forceCheck->setChecked(forceCheck->isChecked());
  p->applyMetrics();
  if (splitSideBySide) {
    p->namesWidth = 0;
    QSignalBlocker block(p->VerticalBar);
    p->VerticalBar->setValue(vpos());
  }
  // The cursor, the selections and the masks are the document's own: the pane shows them.
  p->ApplyViewSettings();
  p->UpdateLayout();
  if (editModeIndex == 1 && doc.cursorPlaced) p->PlaceCursor(doc.cursorSeq, doc.cursorColumn);
  p->RepaintSequences();
  p->update();
}

void TAlignForm::RemoveSplitPane() {
  TAlignForm* pane = splitPartnerPane;
  dropSplitLinks();
  if (pane) {
    // Released once the messages pending for it are handled: the command may come from it.
    pane->hide();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(pane->parentWidget())) {
      sub->hide();
      sub->deleteLater();
    } else {
      pane->deleteLater();
    }
  }
  splitPaneGone();
}

// The links between the panes are cut from either side before a pane goes.
void TAlignForm::dropSplitLinks() {
  if (hasSplitPartner && splitPartnerPane) {
    splitPartnerPane->isSplitPartner = false;
    splitPartnerPane->splitMain = nullptr;
  }
  hasSplitPartner = false;
  splitPartnerPane = nullptr;
  if (isSplitPartner && splitMain) {
    TAlignForm* primary = splitMain;
    isSplitPartner = false;
    splitMain = nullptr;
    primary->hasSplitPartner = false;
    primary->splitPartnerPane = nullptr;
    primary->splitPaneGone();
  }
}

// The primary stands alone again (the pane was removed, or closed by its own close box).
void TAlignForm::splitPaneGone() {
  setItemChecked("SplitWindow1", false);
  setItemChecked("SplitWindowVertically1", false);
  if (placeHolder) placeHolder->resize(0, placeHolder->height());
  if (closing) return;
  setWindowTitle(plat::fromDocText(doc.fileName));
  if (splitter) splitter->hide();
  UpdateLayout();
  RepaintSequences();
}

void TAlignForm::LayoutSplitPartner() {
  if (!hasSplitPartner || !splitPartnerPane || !splitSideBySide || !body) return;
  TAlignForm* p = splitPartnerPane;
  const int cw = body->width(), ch = body->height();
  const int left = std::clamp(p->x(), namesWidth + kSplitterWidth, std::max(namesWidth + kSplitterWidth, cw));
  p->setGeometry(left, 0, std::max(0, cw - left), ch);
  placeHolder->resize(std::max(0, cw - left + kSplitterWidth), placeHolder->height());
  splitter->setGeometry(left - kSplitterWidth, 0, kSplitterWidth, ch);
  splitter->raise();
}

void TAlignForm::watchSplitFrames() {
  if (!hasSplitPartner || !splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(splitPartnerPane->parentWidget());
  if (!sub || !psub) return;
  delete split_.frameWatch;
  delete split_.partnerFrameWatch;
  split_.frameWatch = new FrameWatch(sub, [this](bool resized) { FollowSplitPrimary(resized); });
  TAlignForm* pane = splitPartnerPane;
  split_.partnerFrameWatch = new FrameWatch(psub, [pane](bool) { pane->LayoutSplitPrimary(); });
}

void TAlignForm::FollowSplitPrimary(bool resized) {
  if (split_.following || !hasSplitPartner || splitSideBySide || !splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(splitPartnerPane->parentWidget());
  if (!sub || !psub || sub->isMinimized()) return;
  if (sub->isMaximized()) {
    // Restored at once would fight the maximizing still under way: after it.
    QTimer::singleShot(0, this, [this] { placeSplitPairInFrame(); });
    return;
  }
  split_.following = true;
  const int top = sub->y() + sub->height();
  // A resize keeps the second pane's bottom edge; a move carries the whole pane along.
  const int height = resized ? std::max(psub->minimumSizeHint().height(), psub->y() + psub->height() - top)
                             : psub->height();
  psub->setGeometry(sub->x(), top, sub->width(), height);
  split_.following = false;
}

void TAlignForm::LayoutSplitPrimary() {
  if (!isSplitPartner || splitSideBySide || !splitMain || splitMain->split_.following) return;
  auto* psub = qobject_cast<QMdiSubWindow*>(parentWidget());
  auto* sub = qobject_cast<QMdiSubWindow*>(splitMain->parentWidget());
  if (!sub || !psub || psub->isMinimized()) return;
  TAlignForm* primary = splitMain;
  if (psub->isMaximized()) {
    QTimer::singleShot(0, primary, [primary] { primary->placeSplitPairInFrame(); });
    return;
  }
  primary->split_.following = true;
  sub->setGeometry(psub->x(), sub->y(), psub->width(), std::max(sub->minimumSizeHint().height(), psub->y() - sub->y()));
  primary->split_.following = false;
}

// The two panes share the frame's area again, this one in the upper half.
void TAlignForm::placeSplitPairInFrame() {
  if (!hasSplitPartner || splitSideBySide || !splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(splitPartnerPane->parentWidget());
  if (!sub || !psub || !sub->mdiArea()) return;
  split_.following = true;
  const QSize c = sub->mdiArea()->viewport()->size();
  sub->showNormal();
  psub->showNormal();
  const int h = std::max(60, (c.height() - 4) / 2);
  sub->setGeometry(4, 4, std::max(100, c.width() - 8), h);
  psub->setGeometry(4, 4 + h, sub->width(), std::max(20, c.height() - 4 - h - 4));
  split_.following = false;
}

// ---- Showing a change in the other pane ------------------------------------------------------

void TAlignForm::partnerShowsRows(int first, int last, bool lengthChanged) {
  TAlignForm* o = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
  if (!o) return;
  o->ResiduesChanged();
  // A new length was laid out in both panes already (UpdateAlignmentLength).
  (void)lengthChanged;
  if (o->strengthShading || o->strengthInverseShading || o->idSimShading) {
    o->RepaintSequences();
  } else {
    for (int i = std::max(first, o->vpos()); i <= last && i < o->vpos() + o->visibleRows; ++i) o->RefreshRow(i);
  }
  if (o->inEditMode() && doc.cursorPlaced) o->PlaceCursor(doc.cursorSeq, doc.cursorColumn);
}

void TAlignForm::partnerRepaints() {
  TAlignForm* o = hasSplitPartner ? splitPartnerPane : isSplitPartner ? splitMain : nullptr;
  if (!o) return;
  o->ResiduesChanged();
  o->UpdateLayout();
  o->RepaintSequences();
  if (o->inEditMode() && doc.cursorPlaced) o->PlaceCursor(doc.cursorSeq, doc.cursorColumn);
}

// ---- The splitters -------------------------------------------------------------------------

void TAlignForm::splitterMouseDown(int) { split_.splitterDragging = true; }

void TAlignForm::splitterMouseMove(int x) {
  if (split_.splitterDragging) splitDrag(x, false);
}

void TAlignForm::splitterMouseUp(int x) {
  if (!split_.splitterDragging) return;
  splitDrag(x, true);
  split_.splitterDragging = false;
}

void TAlignForm::splitDrag(int x, bool release) {
  if (!hasSplitPartner || !splitPartnerPane || !body) return;
  const int cw = body->width();
  const int at = std::clamp(x + splitter->x(), namesWidth, cw);
  splitter->move(at - kSplitterWidth / 2, splitter->y());
  TAlignForm* p = splitPartnerPane;
  const int left = splitter->x() + kSplitterWidth;
  p->setGeometry(left, p->y(), std::max(0, cw - left), p->height());
  placeHolder->resize(std::max(0, cw - left + kSplitterWidth), placeHolder->height());
  UpdateLayout();
  if (!release) return;
  // Dragged nearly to the right edge: the split goes.
  if (p->width() < 26) SplitWindowVertically1Click(this);
  else {
    UpdateLayout();
    RepaintSequences();
    p->UpdateLayout();
    p->RepaintSequences();
  }
}

void TAlignForm::nameSplitMouseDown(int) { split_.nameSplitDragging = true; }

void TAlignForm::nameSplitMouseMove(int x) {
  if (split_.nameSplitDragging) nameSplitDrag(x, false);
}

void TAlignForm::nameSplitMouseUp(int x) {
  if (!split_.nameSplitDragging) return;
  nameSplitDrag(x, true);
  split_.nameSplitDragging = false;
}

void TAlignForm::nameSplitDrag(int x, bool release) {
  QWidget* ns = control("nameSplit");
  if (!ns || !body) return;
  const int cw = body->width();
  const int at = std::clamp(x + ns->x(), 12, std::max(12, cw - 12));
  if (!release && at == ns->x() + 2) return;
  ns->move(at - 2, ns->y());
  namesWidth = ns->x() + 4;
  FormResize();
  NamesBarChange(this);
  if (spacingUpDown) spacingUpDown->move(std::max(0, namesWidth - 1 - spacingUpDown->width()), spacingUpDown->y());
  update();
}

// ---- Replacing a record ----------------------------------------------------------------------

// Whichever pane it starts in, the one document takes one snapshot before the record
// changes, so Undo in either pane brings the replaced record back.
void TAlignForm::ReplaceSequence(int index, std::string title, docs::SharedText residues, std::string typeText,
                                 int32_t residueClass, docs::HeaderTexts headers) {
  if (index < 0 || index >= doc.seqCount()) return;
  doc.saveUndo();
  doc.replaceSequence(index, std::move(title), std::move(residues), std::move(typeText), residueClass,
                      std::move(headers));
  doc.modified = true;
  ResiduesChanged();
  UpdateAlignmentLength();
  RepaintSequences();
  partnerRepaints();
}
