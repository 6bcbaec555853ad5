// The feature commands of the alignment window: the Features menu (edit, annotate the
// selection, copy from the first sequence), the residue pop-up's "Update annotation", the
// features-only zoom and the groups dialog. The editors and the feature array operations
// live in annotation/; these pick the sequence, fill the editor and repaint.
#include "aligneditor/TAlignForm.h"

#include "annotation/TseqFeaturesForm.h"
#include "annotation/featurecommands.h"
#include "annotation/TseqGroupForm.h"
#include "annotation/featureedit.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

namespace {
// Declared ahead because AlignFeatureOwner calls FeaturesChanged from an inline method, before the
// definition further down.
void FeaturesChanged(TAlignForm& w);
void crunchTrackChange(TAlignForm& w, int position);
}  // namespace

namespace {

// The editors see the window's records through this.
class AlignFeatureOwner : public FeatureOwner {
 public:
  // Keeps only a reference, so the window must outlive the owner. The commands below create it on
  // the stack for the length of one editor call.
  explicit AlignFeatureOwner(TAlignForm& w) : w_(w) {}
  int featureRowCount() const override { return w_.doc.seqCount(); }
  std::string featureRowTitle(int row) const override { return w_.doc[row].title; }
  std::string_view featureRowText(int row) const override { return w_.doc[row].data.residues.view(); }
  // Hands out the document's own list, not a copy: what an editor changes here is changed in the
  // document at once, with nothing to write back.
  annotation::FeatureList& featureRowFeatures(int row) override { return w_.doc[row].annotations; }
  bool featureRowTakesSelection(int row) const override { return w_.doc[row].data.hasSelection; }
  int32_t featureDefaultColor() const override { return w_.defaultFeatureColor; }
  // The row is ignored because the modified flag covers the whole document. Nothing is redrawn
  // here; that is left to featuresRepaint.
  void featuresChanged(int) override { w_.doc.modified = true; }
  void featuresRepaint() override { FeaturesChanged(w_); }

 private:
  TAlignForm& w_;
};

}  // namespace

namespace {

// A feature editor or command changed features: the document is modified, both panes redraw.
void FeaturesChanged(TAlignForm& w) {
  w.doc.modified = true;
  w.RepaintSequences();
  w.partnerRepaints();
}

// The slider counts from its right end: the maximum means 1:1 and one step to the left doubles the
// factor. With a maximum of 16, position 13 gives 1 << 3, shown as 1:8, and position 0 gives
// 1:65536. The clamp keeps the shift between 0 and 16.
void crunchTrackChange(TAlignForm& w, int position) {
  auto* track = qobject_cast<QSlider*>(w.control("crunchTrack"));
  // The fallback of 16 equals the upper end of the range that wireFeatureCommands gives the
  // slider.
  const int max = track ? track->maximum() : 16;
  w.crunchFactor = 1 << std::clamp(max - position, 0, 16);
  if (auto* l = qobject_cast<QLabel*>(w.control("crunchLabel"))) l->setText("1:" + QString::number(w.crunchFactor));
  // Any compressed view puts the ruler start back to 1; returning to 1:1 leaves the box as it is.
  if (position != max && w.rulerStartBox) w.rulerStartBox->setText("1");
  // The scroll range and the ruler follow the factor.
  w.UpdateLayout();
  w.RepaintSequences();
}

}  // namespace

void alignform::FeatureCommands::EditFeatures1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  // A partner pane passes the command to the main pane and names that pane as sender. A call that
  // already carries the main pane as sender is not forwarded again.
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->EditFeatures1Click(w.splitMain);
  // This goes by whole selected sequences, not by a residue selection within a row. A negative row
  // ends the command before an editor is made.
  const int row = featcmd::singleSelectedRow(w.doc.seqCount(), [&w = w](int i) { return w.doc[i].selected; });
  if (row < 0) return;
  AlignFeatureOwner owner(w);
  TseqFeaturesForm form(&w);
  featcmd::editFeatures(form, owner, row);
  // The list mode changes features button by button: show what it left.
  w.RepaintSequences();
  w.partnerRepaints();
}

void alignform::FeatureCommands::AnnotateSelection1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain)
    return w.splitMain->AnnotateSelection1Click(w.splitMain);
  // The first row in document order that has a residue selection is the one annotated; selections
  // in later rows are not looked at.
  int seq = -1;
  for (int i = 0; i < w.doc.seqCount() && seq < 0; ++i)
    if (w.doc[i].data.hasSelection) seq = i;
  if (seq < 0) {
    plat::showMessage("There are no current selections.");
    return;
  }
  AlignFeatureOwner owner(w);
  TseqFeaturesForm form(&w);
  const auto& d = w.doc[seq].data;
  featcmd::annotateSelection(form, owner, seq, d.selStart, d.selEnd, w.defaultFeatureColor,
                             [&form] { form.nameBox->clear(); });
}

void alignform::FeatureCommands::Updateannotationpositions1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    w.splitMain->popupSeq = w.popupSeq;
    w.splitMain->popupCol = w.popupCol;
    return w.splitMain->Updateannotationpositions1Click(w.splitMain);
  }
  const int seq = w.popupSeq, col = w.popupCol;
  // The pop-up row is checked against the current sequence count before it is used as an index; a
  // row out of range is passed on as a null list.
  const int index =
      featcmd::featureToUpdate(seq >= 0 && seq < w.doc.seqCount() ? &w.doc[seq].annotations : nullptr, col);
  if (index < 0) return;
  AlignFeatureOwner owner(w);
  TseqFeaturesForm form(&w);
  const auto& d = w.doc[seq].data;
  featcmd::updateAnnotation(form, owner, seq, index, d.hasSelection, d.selStart, d.selEnd);
}

void alignform::FeatureCommands::Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain)
    return w.splitMain->Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(w.splitMain);
  // Sequence 0 is read below as the template, so an empty document has to leave here.
  if (w.doc.seqCount() == 0) return;
  bool any = false;
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected;
  if (!any) plat::showMessage("There are no sequences selected.");
  if (w.doc[0].annotations.empty()) {
    plat::showMessage("The first sequence does not have any annotations.");
    return;
  }
  // Only a non-empty result marks the document as modified and redraws both panes; otherwise this
  // pane alone is repainted and the modified flag stays as it was.
  if (!annotation::annotateFromFirstSequence(w.doc).empty())
    FeaturesChanged(w);
  else
    w.RepaintSequences();
}

void alignform::FeatureCommands::Sequencegroups1Click(QObject* sender) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain && sender != w.splitMain) return w.splitMain->Sequencegroups1Click(w.splitMain);
  // The form gets two callbacks, one to mark the document as modified and one to redraw both
  // panes, so it can report changes while it is still open.
  TseqGroupForm form(&w, w.doc, [&w = w] { w.doc.modified = true; }, [&w = w] {
    w.RepaintSequences();
    w.partnerRepaints();
  });
  form.showModal();
  // Titles take their group's colour.
  w.RepaintSequences();
  w.partnerRepaints();
}

// Builds the zoom slider and its label, the Features menu and the pop-up entries. Panel3's layout,
// the features-only button and the base pop-up must exist before this runs, since a part whose
// host is missing is skipped without a message.
void alignform::FeatureCommands::wireFeatureCommands() {
  auto& w = alignform::formOf(this);
  // The zoom of the features-only view: shown while its button is down.
  if (auto* bar = qobject_cast<QBoxLayout*>(w.Panel3 ? w.Panel3->layout() : nullptr)) {
    auto* track = new QSlider(Qt::Horizontal, w.Panel3);
    track->setObjectName("crunchTrack");
    track->setRange(0, 16);
    track->setSingleStep(1);
    track->setPageStep(1);
    track->setTickInterval(1);
    track->setTickPosition(QSlider::TicksBelow);
    // The start value is set before valueChanged is connected, so building the slider does not run
    // crunchTrackChange and trigger a layout.
    track->setValue(16);
    track->setFixedWidth(120);
    track->hide();
    auto* label = new QLabel("1:1", w.Panel3);
    label->setObjectName("crunchLabel");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->hide();
    // Registered under the same names that crunchTrackChange looks up through control().
    w.controls_["crunchTrack"] = track;
    w.controls_["crunchLabel"] = label;
    // Without the features-only button, the pair goes to the end of the bar; with it, directly
    // after the button.
    int at = bar->count();
    if (QToolButton* f = w.button("featOnlyButton")) at = bar->indexOf(f) + 1;
    // Both widgets are inserted at the same index, so the later one ends up in front: with at = 4
    // the label takes 4, then the slider takes 4 and pushes the label to 5.
    bar->insertWidget(at, label);
    bar->insertWidget(at, track);
    QObject::connect(track, &QSlider::valueChanged, &w,
                     [&w = w](int v) { plat::guard([&w = w, v] { crunchTrackChange(w, v); }); });
    if (QToolButton* f = w.button("featOnlyButton"))
      QObject::connect(f, &QToolButton::toggled, &w, [track, label](bool down) {
        track->setVisible(down);
        label->setVisible(down);
      });
  }

  // Turns a command method into a slot for this window. The capture refers to the window itself,
  // so it stays valid after this method returns. The null sender makes a partner pane forward the
  // command to its main pane.
  auto run = [&w = w](void (FeatureCommands::*h)(QObject*)) {
    return [&w = w, h] { plat::guard([&w = w, h] { (w.*h)(nullptr); }); };
  };
  // The Features menu stands before the RNA menu; the feature import adds to it as well.
  QMenu* features = featcmd::featuresMenu(w.MainMenu, "Fea&tures", w.item("RNA1"));
  featcmd::addItems(&w, features,
                    {{"&Edit Features", "EditFeatures1", run(&TAlignForm::EditFeatures1Click)},
                     {"Annotate Selection", "AnnotateSelection1", run(&TAlignForm::AnnotateSelection1Click)},
                     {"Annotate selected sequences using the first sequence as a template",
                      "Annotateselectedsequencesusingthefirstsequenceasatemplate1",
                      run(&TAlignForm::Annotateselectedsequencesusingthefirstsequenceasatemplate1Click)}},
                    w.items_);
  if (w.basePopUp) {
    QAction* annotate = w.basePopUp->addAction("Annotate Selection");
    annotate->setObjectName("AnnotateSelection2");
    QObject::connect(annotate, &QAction::triggered, &w, run(&TAlignForm::AnnotateSelection1Click));
    // Shown by the mouse read-out while the pointer rests over exactly one feature.
    QAction* update = w.basePopUp->addAction("Update annotation");
    update->setObjectName("Updateannotationpositions1");
    // Hidden from the start, so the entry does not appear until other code finds a feature under
    // the pointer and shows it.
    update->setVisible(false);
    w.items_["Updateannotationpositions1"] = update;
    QObject::connect(update, &QAction::triggered, &w, run(&TAlignForm::Updateannotationpositions1Click));
  }
}
