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

namespace alignform {

void LayoutSplitPartner(TAlignForm& w) {
  if (!w.hasSplitPartner || !w.splitPartnerPane || !w.splitSideBySide || !w.body) return;
  TAlignForm* p = w.splitPartnerPane;
  const int cw = w.body->width(), ch = w.body->height();
  const int left = std::clamp(p->x(), w.namesWidth + kSplitterWidth, std::max(w.namesWidth + kSplitterWidth, cw));
  p->setGeometry(left, 0, std::max(0, cw - left), ch);
  w.placeHolder->resize(std::max(0, cw - left + kSplitterWidth), w.placeHolder->height());
  w.splitter->setGeometry(left - kSplitterWidth, 0, kSplitterWidth, ch);
  w.splitter->raise();
}

void partnerShowsRows(TAlignForm& w, int first, int last, bool lengthChanged) {
  TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  if (!o) return;
  o->ResiduesChanged();
  // A new length was laid out in both panes already (UpdateAlignmentLength).
  (void)lengthChanged;
  if (o->strengthShading || o->strengthInverseShading || o->idSimShading) {
    o->RepaintSequences();
  } else {
    for (int i = std::max(first, o->vpos()); i <= last && i < o->vpos() + o->visibleRows; ++i) o->RefreshRow(i);
  }
  if (o->inEditMode() && w.doc.cursorPlaced) o->PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
}

}  // namespace alignform

namespace {

void SyncPaneSettings(TAlignForm& w);
void splitPaneGone(TAlignForm& w);
void FollowSplitPrimary(TAlignForm& w, bool resized);
void LayoutSplitPrimary(TAlignForm& w);
void placeSplitPairInFrame(TAlignForm& w);
void splitDrag(TAlignForm& w, int x, bool release);
void nameSplitDrag(TAlignForm& w, int x, bool release);


void SyncPaneSettings(TAlignForm& w) {
  TAlignForm* p = w.hasSplitPartner ? w.splitPartnerPane : nullptr;
  if (!p) return;
  // The fonts and sizes.
  p->seqFont = w.seqFont;
  p->titleFont = w.titleFont;
  p->spacing = w.spacing;
  for (auto [from, to] : {std::pair{w.fontBox, p->fontBox}, std::pair{w.fontSize, p->fontSize}}) {
    QSignalBlocker block(to);
    to->setCurrentIndex(from->currentIndex());
  }
  // The edit mode and the gap and slide modes.
  p->editModeIndex = w.editModeIndex;
  p->overwriteMode = w.overwriteMode;
  {
    QSignalBlocker b1(p->editMode), b2(p->editModeMode);
    p->editMode->setCurrentIndex(w.editMode->currentIndex());
    p->editModeMode->setCurrentIndex(w.editModeMode->currentIndex());
  }
  p->editModeMode->setVisible(w.editModeIndex == 1);
  for (const char* n : {"SlideResidues1", "EditResidues1", "GrabDrag1"})
    if (QAction* a = w.item(n)) p->setItemChecked(n, a->isChecked());
  p->insertGapMode = w.insertGapMode;
  p->deleteGapMode = w.deleteGapMode;
  p->insertOthersMode = w.insertOthersMode;
  p->deleteOthersMode = w.deleteOthersMode;
  p->lockedBlockMove = w.lockedBlockMove;
  p->grabDrag = w.grabDrag;
  p->reverseButtons = w.reverseButtons;
  for (const char* n : {"insertButton", "deleteButton", "insertOtherButton", "deleteOtherButton", "GandD",
                        "shiftUpButton", "shiftDownButton", "normalColorButton", "backColorButton", "alignButton",
                        "backAlignButton", "simIdButton", "featSeqButton", "featOnlyButton", "reverseButton",
                        "inColorButton", "monoButton", "BoldButton", "basePairBtn", "dotConsButton", "ignoreAnchors"})
    p->setButtonDown(n, w.buttonDown(n));
  // The view modes and their shading.
  p->inverseShading = w.inverseShading;
  p->strengthShading = w.strengthShading;
  p->strengthInverseShading = w.strengthInverseShading;
  p->idSimShading = w.idSimShading;
  p->conservationPlot = w.conservationPlot;
  p->similarityMatrixName = w.similarityMatrixName;
  p->similarityMatrix = w.similarityMatrix;
  p->similarityIndex = w.similarityIndex;
  p->matrixLoaded = w.matrixLoaded;
  p->idSimCutoff = w.idSimCutoff;
  p->referenceSeq = w.referenceSeq;
  for (const char* n : {"NormalView1", "Inversebackgroundcolored1", "StrengthofAlignment1",
                        "StrengthofAlignmetInverse1", "IdentitySimilarityshading1", "Color1", "BlackWhite1", "Bold1",
                        "SequencesandGraphicalFeatures1", "GraphicalFeatures1", "Conservationplot1"})
    if (QAction* a = w.item(n)) p->setItemChecked(n, a->isChecked());
  p->windowColor = w.windowColor;
  p->namesColor = w.namesColor;
  p->sequenceColor = w.sequenceColor;
  p->titleColor = w.titleColor;
  p->rulerStart = w.rulerStart;
  p->crunchFactor = w.crunchFactor;
  p->BuildRulerTexts();
  if (w.HorizontalBar && p->HorizontalBar) p->HorizontalBar->setSingleStep(w.HorizontalBar->singleStep());
  p->ignoreCheck->setChecked(w.ignoreCheck->isChecked());
  p->forceCheck->setChecked(w.forceCheck->isChecked());
  p->applyMetrics();
  if (w.splitSideBySide) {
    p->namesWidth = 0;
    QSignalBlocker block(p->VerticalBar);
    p->VerticalBar->setValue(w.vpos());
  }
  // The cursor, the selections and the masks are the document's own: the pane shows them.
  p->ApplyViewSettings();
  p->UpdateLayout();
  if (w.editModeIndex == 1 && w.doc.cursorPlaced) p->PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
  p->RepaintSequences();
  p->update();
}

// The primary stands alone again (the pane was removed, or closed by its own close box).
void splitPaneGone(TAlignForm& w) {
  w.setItemChecked("SplitWindow1", false);
  w.setItemChecked("SplitWindowVertically1", false);
  if (w.placeHolder) w.placeHolder->resize(0, w.placeHolder->height());
  if (w.closing) return;
  w.setWindowTitle(plat::fromDocText(w.doc.fileName));
  if (w.splitter) w.splitter->hide();
  w.UpdateLayout();
  w.RepaintSequences();
}

// Panes one above the other: the second pane follows the first's frame window when it
// moves or changes size (keeping its own bottom edge on a resize), and the first takes the
// second's left and width and ends where the second begins. A maximized pane shares the
// frame's area with the other again, each in its half.
void FollowSplitPrimary(TAlignForm& w, bool resized) {
  if (w.splitState.following || !w.hasSplitPartner || w.splitSideBySide || !w.splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(w.splitPartnerPane->parentWidget());
  if (!sub || !psub || sub->isMinimized()) return;
  if (sub->isMaximized()) {
    // Restored at once would fight the maximizing still under way: after it.
    QTimer::singleShot(0, &w, [&w = w] { placeSplitPairInFrame(w); });
    return;
  }
  w.splitState.following = true;
  const int top = sub->y() + sub->height();
  // A resize keeps the second pane's bottom edge; a move carries the whole pane along.
  const int height = resized ? std::max(psub->minimumSizeHint().height(), psub->y() + psub->height() - top)
                             : psub->height();
  psub->setGeometry(sub->x(), top, sub->width(), height);
  w.splitState.following = false;
}

void LayoutSplitPrimary(TAlignForm& w) {
  if (!w.isSplitPartner || w.splitSideBySide || !w.splitMain || w.splitMain->splitState.following) return;
  auto* psub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  auto* sub = qobject_cast<QMdiSubWindow*>(w.splitMain->parentWidget());
  if (!sub || !psub || psub->isMinimized()) return;
  TAlignForm* primary = w.splitMain;
  if (psub->isMaximized()) {
    QTimer::singleShot(0, primary, [primary] { placeSplitPairInFrame(*primary); });
    return;
  }
  primary->splitState.following = true;
  sub->setGeometry(psub->x(), sub->y(), psub->width(), std::max(sub->minimumSizeHint().height(), psub->y() - sub->y()));
  primary->splitState.following = false;
}

// The two panes share the frame's area again, this one in the upper half.
void placeSplitPairInFrame(TAlignForm& w) {
  if (!w.hasSplitPartner || w.splitSideBySide || !w.splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(w.splitPartnerPane->parentWidget());
  if (!sub || !psub || !sub->mdiArea()) return;
  w.splitState.following = true;
  const QSize c = sub->mdiArea()->viewport()->size();
  sub->showNormal();
  psub->showNormal();
  const int h = std::max(60, (c.height() - 4) / 2);
  sub->setGeometry(4, 4, std::max(100, c.width() - 8), h);
  psub->setGeometry(4, 4 + h, sub->width(), std::max(20, c.height() - 4 - h - 4));
  w.splitState.following = false;
}

void splitDrag(TAlignForm& w, int x, bool release) {
  if (!w.hasSplitPartner || !w.splitPartnerPane || !w.body) return;
  const int cw = w.body->width();
  const int at = std::clamp(x + w.splitter->x(), w.namesWidth, cw);
  w.splitter->move(at - kSplitterWidth / 2, w.splitter->y());
  TAlignForm* p = w.splitPartnerPane;
  const int left = w.splitter->x() + kSplitterWidth;
  p->setGeometry(left, p->y(), std::max(0, cw - left), p->height());
  w.placeHolder->resize(std::max(0, cw - left + kSplitterWidth), w.placeHolder->height());
  w.UpdateLayout();
  if (!release) return;
  // Dragged nearly to the right edge: the split goes.
  if (p->width() < 26) w.SplitWindowVertically1Click(&w);
  else {
    w.UpdateLayout();
    w.RepaintSequences();
    p->UpdateLayout();
    p->RepaintSequences();
  }
}

void nameSplitDrag(TAlignForm& w, int x, bool release) {
  QWidget* ns = w.control("nameSplit");
  if (!ns || !w.body) return;
  const int cw = w.body->width();
  const int at = std::clamp(x + ns->x(), 12, std::max(12, cw - 12));
  if (!release && at == ns->x() + 2) return;
  ns->move(at - 2, ns->y());
  w.namesWidth = ns->x() + 4;
  w.FormResize();
  w.NamesBarChange(&w);
  if (w.spacingUpDown)
    w.spacingUpDown->move(std::max(0, w.namesWidth - 1 - w.spacingUpDown->width()), w.spacingUpDown->y());
  w.update();
}

}  // namespace

void alignform::SplitCommands::wireSplitCommands() {
  auto& w = alignform::formOf(this);
  auto wire = [&w = w](const char* name, void (SplitCommands::*handler)(QObject*)) {
    if (QAction* a = w.item(name)) {
      a->setEnabled(true);
      a->setCheckable(true);
      plat::setHandler(a, [&w = w, handler] { (w.*handler)(nullptr); });
    }
  };
  wire("SplitWindow1", &TAlignForm::SplitWindow1Click);
  wire("SplitWindowVertically1", &TAlignForm::SplitWindowVertically1Click);
  if (QToolButton* b = w.button("splitButton")) {
    b->setText("|");
    b->setToolTip("Split Window Vertically");
    b->setCheckable(true);
    QObject::connect(b, &QToolButton::clicked, &w,
                     [&w = w, b] { plat::guard([&w = w, b] { w.SplitWindowVertically1Click(b); }); });
  }
  splitter = new QWidget(w.body ? w.body : &w);
  splitter->setObjectName("splitter");
  splitter->setCursor(Qt::SplitHCursor);
  splitter->setAutoFillBackground(true);
  splitter->setBackgroundRole(QPalette::Mid);
  splitter->hide();
  w.controls_["splitter"] = splitter;
  new BarDrag(splitter, [&w = w](int x) { w.splitterMouseDown(x); }, [&w = w](int x) { w.splitterMouseMove(x); },
              [&w = w](int x) { w.splitterMouseUp(x); });
  if (QWidget* ns = w.control("nameSplit")) {
    ns->setCursor(Qt::SplitHCursor);
    new BarDrag(ns, [&w = w](int x) { w.nameSplitMouseDown(x); }, [&w = w](int x) { w.nameSplitMouseMove(x); },
                [&w = w](int x) { w.nameSplitMouseUp(x); });
  }
}

// ---- The split commands ------------------------------------------------------------------

void alignform::SplitCommands::SplitWindow1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->SplitWindow1Click(w.splitMain);
  if (w.hasSplitPartner) {
    w.setItemChecked("SplitWindow1", false);
    w.setItemChecked("SplitWindowVertically1", false);
    const bool wasSideBySide = w.splitSideBySide;
    RemoveSplitPane();
    if (!wasSideBySide) return;  // the item works as a toggle
  }
  w.setItemChecked("SplitWindow1", true);
  w.splitSideBySide = false;
  CreateSplitPane();
}

void alignform::SplitCommands::SplitWindowVertically1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->SplitWindowVertically1Click(w.splitMain);
  const bool wasSplit = w.hasSplitPartner;
  if (w.hasSplitPartner) {
    w.setItemChecked("SplitWindow1", false);
    w.setItemChecked("SplitWindowVertically1", false);
    const bool wasSideBySide = w.splitSideBySide;
    RemoveSplitPane();
    if (wasSideBySide) {
      w.setButtonDown("splitButton", false);
      return;
    }
  }
  w.setItemChecked("SplitWindowVertically1", true);
  w.splitSideBySide = true;
  if (!wasSplit) w.setButtonDown("splitButton", false);
  CreateSplitPane();
}

void alignform::SplitCommands::CreateSplitPane() {
  auto& w = alignform::formOf(this);
  auto* frame = w.mainWindow ? qobject_cast<plat::MdiFrame*>(w.mainWindow->frameWidget()) : nullptr;
  auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  if (!w.splitSideBySide && sub && sub->mdiArea()) {
    // One above the other: this window takes the upper half of the frame's client area.
    QMdiArea* area = sub->mdiArea();
    const QSize c = area->viewport()->size();
    sub->showNormal();
    sub->setGeometry(4, 4, std::max(100, (15 * c.width() - 120) / 16), std::max(60, (c.height() - 4) / 2));
  }
  // The new pane joins this window's document; its owner is this window.
  auto* pane = new TAlignForm(&w, w.slotIndex, w.mainWindow, w.docHolder_);
  pane->isSplitPartner = true;
  pane->splitMain = &w;
  pane->splitSideBySide = w.splitSideBySide;
  w.hasSplitPartner = true;
  w.splitPartnerPane = pane;
  // A second pane has no control bar and no tool bar: its ruler and rows start at the top.
  pane->SpeedBar->hide();
  pane->Panel3->hide();
  pane->showControlBars = false;
  if (QAction* undo = w.item("EditUndo")) pane->setUndoEnabled(undo->isEnabled());  // the one snapshot
  pane->showPositionHint = w.showPositionHint;
  pane->setItemChecked("Showsequencepositionbymousearrow1", w.showPositionHint);

  const QString name = plat::fromDocText(w.doc.fileName);
  if (w.splitSideBySide) {
    // A plain child of this window's display area, right of the splitter, without titles.
    pane->MainMenu->hide();
    pane->setParent(w.body);
    pane->setWindowFlags(Qt::Widget);
    pane->setItemChecked("SplitWindowVertically1", true);
    const int left = w.body->width() / 2;
    pane->setGeometry(left, 0, w.body->width() - left, w.body->height());
    pane->namesWidth = 0;
    pane->Panel1->hide();
    w.placeHolder->resize(w.body->width() - left + kSplitterWidth, w.placeHolder->height());
    splitter->setGeometry(left - kSplitterWidth, 0, kSplitterWidth, w.body->height());
    splitter->show();
    splitter->raise();
    w.HorizontalBar->raise();
    pane->show();
  } else {
    pane->setWindowTitle("Bottom pane for " + name);
    w.setWindowTitle("Top pane for " + name);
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
      pane->resize(w.width(), std::max(60, w.height()));
      pane->move(w.x(), w.y() + w.height());
    }
    pane->show();
  }
  // The pane is laid out from its own metrics first, then takes this window's settings.
  pane->applyMetrics();
  w.UpdateLayout();
  w.doc.showSequenceCount();
  SyncPaneSettings(w);
  pane->cellWidth = w.cellWidth;
  pane->rowHeight = w.rowHeight;
  pane->UpdateLayout();
  pane->RepaintSequences();
  w.formActivate();
}

void alignform::SplitCommands::RemoveSplitPane() {
  auto& w = alignform::formOf(this);
  TAlignForm* pane = w.splitPartnerPane;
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
  splitPaneGone(w);
}

// The links between the panes are cut from either side before a pane goes.
void alignform::SplitCommands::dropSplitLinks() {
  auto& w = alignform::formOf(this);
  if (w.hasSplitPartner && w.splitPartnerPane) {
    w.splitPartnerPane->isSplitPartner = false;
    w.splitPartnerPane->splitMain = nullptr;
  }
  w.hasSplitPartner = false;
  w.splitPartnerPane = nullptr;
  if (w.isSplitPartner && w.splitMain) {
    TAlignForm* primary = w.splitMain;
    w.isSplitPartner = false;
    w.splitMain = nullptr;
    primary->hasSplitPartner = false;
    primary->splitPartnerPane = nullptr;
    splitPaneGone(*primary);
  }
}

void alignform::SplitCommands::watchSplitFrames() {
  auto& w = alignform::formOf(this);
  if (!w.hasSplitPartner || !w.splitPartnerPane) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  auto* psub = qobject_cast<QMdiSubWindow*>(w.splitPartnerPane->parentWidget());
  if (!sub || !psub) return;
  delete splitState.frameWatch;
  delete splitState.partnerFrameWatch;
  splitState.frameWatch = new FrameWatch(sub, [&w = w](bool resized) { FollowSplitPrimary(w, resized); });
  TAlignForm* pane = w.splitPartnerPane;
  splitState.partnerFrameWatch = new FrameWatch(psub, [pane](bool) { LayoutSplitPrimary(*pane); });
}

// ---- Showing a change in the other pane ------------------------------------------------------

void alignform::SplitCommands::partnerRepaints() {
  auto& w = alignform::formOf(this);
  TAlignForm* o = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  if (!o) return;
  o->ResiduesChanged();
  o->UpdateLayout();
  o->RepaintSequences();
  if (o->inEditMode() && w.doc.cursorPlaced) o->PlaceCursor(w.doc.cursorSeq, w.doc.cursorColumn);
}

// ---- The splitters -------------------------------------------------------------------------

void alignform::SplitCommands::splitterMouseDown(int) { splitState.splitterDragging = true; }

void alignform::SplitCommands::splitterMouseMove(int x) {
  auto& w = alignform::formOf(this);
  if (splitState.splitterDragging) splitDrag(w, x, false);
}

void alignform::SplitCommands::splitterMouseUp(int x) {
  auto& w = alignform::formOf(this);
  if (!splitState.splitterDragging) return;
  splitDrag(w, x, true);
  splitState.splitterDragging = false;
}

void alignform::SplitCommands::nameSplitMouseDown(int) { splitState.nameSplitDragging = true; }

void alignform::SplitCommands::nameSplitMouseMove(int x) {
  auto& w = alignform::formOf(this);
  if (splitState.nameSplitDragging) nameSplitDrag(w, x, false);
}

void alignform::SplitCommands::nameSplitMouseUp(int x) {
  auto& w = alignform::formOf(this);
  if (!splitState.nameSplitDragging) return;
  nameSplitDrag(w, x, true);
  splitState.nameSplitDragging = false;
}

// ---- Replacing a record ----------------------------------------------------------------------

// Whichever pane it starts in, the one document takes one snapshot before the record
// changes, so Undo in either pane brings the replaced record back.
void alignform::SplitCommands::ReplaceSequence(int index, std::string title, docs::SharedText residues,
                                               std::string typeText, int32_t residueClass, docs::HeaderTexts headers) {
  auto& w = alignform::formOf(this);
  if (index < 0 || index >= w.doc.seqCount()) return;
  w.doc.saveUndo();
  w.doc.replaceSequence(index, std::move(title), std::move(residues), std::move(typeText), residueClass,
                      std::move(headers));
  w.doc.modified = true;
  w.ResiduesChanged();
  w.UpdateAlignmentLength();
  w.RepaintSequences();
  partnerRepaints();
}

bool alignform::SplitCommands::sharesDocumentWith(const TAlignForm& other) const {
  return &formOf(this).doc == &other.doc;
}
