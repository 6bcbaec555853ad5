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
void FeaturesChanged(TAlignForm& w);
void crunchTrackChange(TAlignForm& w, int position);
}  // namespace

namespace {

// The editors see the window's records through this.
class AlignFeatureOwner : public FeatureOwner {
 public:
  explicit AlignFeatureOwner(TAlignForm& w) : w_(w) {}
  int featureRowCount() const override { return w_.doc.seqCount(); }
  std::string featureRowTitle(int row) const override { return w_.doc[row].title; }
  std::string_view featureRowText(int row) const override { return w_.doc[row].data.residues.view(); }
  annotation::FeatureList& featureRowFeatures(int row) override { return w_.doc[row].annotations; }
  bool featureRowTakesSelection(int row) const override { return w_.doc[row].data.hasSelection; }
  int32_t featureDefaultColor() const override { return w_.defaultFeatureColor; }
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

void crunchTrackChange(TAlignForm& w, int position) {
  auto* track = qobject_cast<QSlider*>(w.control("crunchTrack"));
  const int max = track ? track->maximum() : 16;
  w.crunchFactor = 1 << std::clamp(max - position, 0, 16);
  if (auto* l = qobject_cast<QLabel*>(w.control("crunchLabel"))) l->setText("1:" + QString::number(w.crunchFactor));
  if (position != max && w.rulerStartBox) w.rulerStartBox->setText("1");
  // The scroll range and the ruler follow the factor.
  w.UpdateLayout();
  w.RepaintSequences();
}

}  // namespace

void TAlignForm::EditFeatures1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->EditFeatures1Click(splitMain);
  const int row = featcmd::singleSelectedRow(doc.seqCount(), [this](int i) { return doc[i].selected; });
  if (row < 0) return;
  AlignFeatureOwner owner(*this);
  TseqFeaturesForm form(this);
  featcmd::editFeatures(form, owner, row);
  // The list mode changes features button by button: show what it left.
  RepaintSequences();
  partnerRepaints();
}

void TAlignForm::AnnotateSelection1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->AnnotateSelection1Click(splitMain);
  int seq = -1;
  for (int i = 0; i < doc.seqCount() && seq < 0; ++i)
    if (doc[i].data.hasSelection) seq = i;
  if (seq < 0) {
    plat::showMessage("There are no current selections.");
    return;
  }
  AlignFeatureOwner owner(*this);
  TseqFeaturesForm form(this);
  const auto& d = doc[seq].data;
  featcmd::annotateSelection(form, owner, seq, d.selStart, d.selEnd, defaultFeatureColor,
                             [&form] { form.nameBox->clear(); });
}

void TAlignForm::Updateannotationpositions1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) {
    // The pop-up opened over this pane: the primary acts where it was opened.
    splitMain->popupSeq = popupSeq;
    splitMain->popupCol = popupCol;
    return splitMain->Updateannotationpositions1Click(splitMain);
  }
  const int seq = popupSeq, col = popupCol;
  const int index = featcmd::featureToUpdate(seq >= 0 && seq < doc.seqCount() ? &doc[seq].annotations : nullptr, col);
  if (index < 0) return;
  AlignFeatureOwner owner(*this);
  TseqFeaturesForm form(this);
  const auto& d = doc[seq].data;
  featcmd::updateAnnotation(form, owner, seq, index, d.hasSelection, d.selStart, d.selEnd);
}

void TAlignForm::Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain)
    return splitMain->Annotateselectedsequencesusingthefirstsequenceasatemplate1Click(splitMain);
  if (doc.seqCount() == 0) return;
  bool any = false;
  for (int i = 0; i < doc.seqCount() && !any; ++i) any = doc[i].selected;
  if (!any) plat::showMessage("There are no sequences selected.");
  if (doc[0].annotations.empty()) {
    plat::showMessage("The first sequence does not have any annotations.");
    return;
  }
  if (!annotation::annotateFromFirstSequence(doc).empty())
    FeaturesChanged(*this);
  else
    RepaintSequences();
}

void TAlignForm::Sequencegroups1Click(QObject* sender) {
  if (isSplitPartner && splitMain && sender != splitMain) return splitMain->Sequencegroups1Click(splitMain);
  TseqGroupForm form(this, doc, [this] { doc.modified = true; }, [this] {
    RepaintSequences();
    partnerRepaints();
  });
  form.showModal();
  // Titles take their group's colour.
  RepaintSequences();
  partnerRepaints();
}

void TAlignForm::wireFeatureCommands() {
  // The zoom of the features-only view: shown while its button is down.
  if (auto* bar = qobject_cast<QBoxLayout*>(Panel3 ? Panel3->layout() : nullptr)) {
    auto* track = new QSlider(Qt::Horizontal, Panel3);
    track->setObjectName("crunchTrack");
    track->setRange(0, 16);
    track->setSingleStep(1);
    track->setPageStep(1);
    track->setTickInterval(1);
    track->setTickPosition(QSlider::TicksBelow);
    track->setValue(16);
    track->setFixedWidth(120);
    track->hide();
    auto* label = new QLabel("1:1", Panel3);
    label->setObjectName("crunchLabel");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->hide();
    controls_["crunchTrack"] = track;
    controls_["crunchLabel"] = label;
    int at = bar->count();
    if (QToolButton* f = button("featOnlyButton")) at = bar->indexOf(f) + 1;
    bar->insertWidget(at, label);
    bar->insertWidget(at, track);
    connect(track, &QSlider::valueChanged, this, [this](int v) { plat::guard([this, v] { crunchTrackChange(*this, v); }); });
    if (QToolButton* f = button("featOnlyButton"))
      connect(f, &QToolButton::toggled, this, [track, label](bool down) {
        track->setVisible(down);
        label->setVisible(down);
      });
  }

  auto run = [this](void (TAlignForm::*h)(QObject*)) {
    return [this, h] { plat::guard([this, h] { (this->*h)(nullptr); }); };
  };
  // The Features menu stands before the RNA menu; the feature import adds to it as well.
  QMenu* features = featcmd::featuresMenu(MainMenu, "&Features", item("RNA1"));
  featcmd::addItems(this, features,
                    {{"&Edit Features", "EditFeatures1", run(&TAlignForm::EditFeatures1Click)},
                     {"Annotate Selection", "AnnotateSelection1", run(&TAlignForm::AnnotateSelection1Click)},
                     {"Annotate selected sequences using the first sequence as a template",
                      "Annotateselectedsequencesusingthefirstsequenceasatemplate1",
                      run(&TAlignForm::Annotateselectedsequencesusingthefirstsequenceasatemplate1Click)}},
                    items_);
  if (basePopUp) {
    QAction* annotate = basePopUp->addAction("Annotate Selection");
    annotate->setObjectName("AnnotateSelection2");
    connect(annotate, &QAction::triggered, this, run(&TAlignForm::AnnotateSelection1Click));
    // Shown by the mouse read-out while the pointer rests over exactly one feature.
    QAction* update = basePopUp->addAction("Update annotation");
    update->setObjectName("Updateannotationpositions1");
    update->setVisible(false);
    items_["Updateannotationpositions1"] = update;
    connect(update, &QAction::triggered, this, run(&TAlignForm::Updateannotationpositions1Click));
  }
}
