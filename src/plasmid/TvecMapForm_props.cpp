// The plasmid map window: map properties, features, positional marks and shown sites. The
// dialogs gather the user's choices; the map changes through plasmid/mapprops.h.
#include "plasmid/TaddFeatureForm.h"
#include "plasmid/TmarkEnzForm.h"
#include "plasmid/TmarkForm.h"
#include "plasmid/TvecMapForm.h"
#include "plasmid/TvecPropForm.h"
#include "plasmid/mapprops.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {
// The callable holds only the window's pointer, so it may be used no longer than the window lives.
// It lets applyProperties and storeFeature measure text while they work on the document alone.
plasmid::TextMeasure measurer(TvecMapForm* w) {
  return [w](const plasmid::FontSpec& f, const std::string& t) { return w->measureText(f, t); };
}
}  // namespace

// Made on first use and kept, so later calls get the same dialog with whatever its last use left
// in it. Callers therefore set its texts and clear applied before showing it.
TaddFeatureForm* TvecMapForm::addFeatureDialog() {
  if (!addFeatureDialog_) addFeatureDialog_ = new TaddFeatureForm(this);
  return addFeatureDialog_;
}

TmarkForm* TvecMapForm::marksDialog() {
  if (!marksDialog_) marksDialog_ = new TmarkForm(this);
  return marksDialog_;
}

TmarkEnzForm* TvecMapForm::sitesDialog() {
  if (!sitesDialog_) sitesDialog_ = new TmarkEnzForm(this);
  return sitesDialog_;
}

// ---- Properties ---------------------------------------------------------------------------

void TvecMapForm::LoadPropertiesDialog() {
  TvecPropForm& d = TvecPropForm::shared(this);
  // The dialog is shared between map windows, so it must point at this one before its feature and
  // font buttons are used.
  d.vecMap = this;
  d.addFeatureDialog = addFeatureDialog();
  d.setTexts(plasmid::propertyTextsOf(doc));
  d.lengthBox->setText(QString::number(doc.map.seqLength));
  d.featuresBox->clear();
  // Entries follow the order of doc.map.features, so an entry's index is also the feature's index;
  // Modify and Delete rely on that.
  for (const auto& f : doc.map.features) d.featuresBox->addItem(plat::fromDocText(f.featName));
  if (d.featuresBox->count() > 0) d.featuresBox->setCurrentIndex(0);
}

void TvecMapForm::Properties1Click() {
  LoadPropertiesDialog();
  // Taken before the dialog opens, because adding or modifying a feature redraws the map while it
  // is up.
  const plasmid::Point saved = doc.map.topLeft;
  TvecPropForm& d = TvecPropForm::shared(this);
  // Only the apply button applies: a close by the frame is Cancel.
  d.applied = false;
  d.showModal();
  // The feature buttons act at once: the map is drawn again even when cancelled.
  if (d.applied)
    ApplyPropertiesDialog(saved);
  else
    DrawMap();
}

bool TvecMapForm::ApplyPropertiesDialog(plasmid::Point savedTopLeft) {
  TvecPropForm& d = TvecPropForm::shared(this);
  // Without props nothing is applied and the result is false; props that come with an error text
  // are still applied after the message.
  const plasmid::PropertyCheck check = plasmid::readProperties(d.texts(), doc);
  if (!check.props) {
    plat::showMessage(check.error);
    return false;
  }
  // Polylinker ends off the sequence: said, and the old ends kept.
  if (!check.error.empty()) plat::showMessage(check.error);
  const plasmid::PropertiesChange ch = plasmid::applyProperties(doc, *check.props, savedTopLeft, measurer(this));
  if (ch.titleRefused) plat::showMessage(plasmid::kTooManyObjects);
  if (ch.markRefused) plat::showMessage(plasmid::kTooManyMarks);
  // The image takes its new size first, so that DrawMap below works at that size.
  if (ch.imageResized) setImageSize(doc.imageWidth, doc.imageHeight);
  DrawMap();
  modified = true;
  return true;
}

// ---- Features -----------------------------------------------------------------------------

void TvecMapForm::AddElement1Click() {
  TaddFeatureForm* f = addFeatureDialog();
  plasmid::FeatureTexts t;
  // The colours left in the dialog carry over to the new feature; the other texts start at their
  // defaults.
  t.lineColor = f->lineColor();
  t.fillColor = f->fillColor();
  f->setTexts(t);
  f->applied = false;
  f->showModal();
  if (!f->applied) return;
  // An index equal to the feature count means a new feature: with three stored at 0 to 2, this
  // passes 3.
  if (StoreFeature(int(doc.map.features.size()))) modified = true;
}

void TvecMapForm::ModifyFeature(int i) {
  if (i < 0 || i >= int(doc.map.features.size())) return;
  TaddFeatureForm* f = addFeatureDialog();
  f->setTexts(plasmid::featureTextsOf(doc, i));
  f->applied = false;
  f->showModal();
  if (f->applied) StoreFeature(i);
}

bool TvecMapForm::StoreFeature(int i) {
  const plasmid::FeatureResult r = plasmid::storeFeature(doc, i, addFeatureDialog()->texts(), measurer(this));
  if (!r.error.empty()) plat::showMessage(r.error);
  if (r.result != plasmid::FeatureStore::Stored) return false;
  DrawMap();
  modified = true;
  return true;
}

// ---- Marks --------------------------------------------------------------------------------

bool TvecMapForm::AddMark(int32_t p) {
  // Only a full table is reported; any other refusal just returns false. Drawing and setting
  // modified are left to the caller.
  const plasmid::MarkAdd a = plasmid::addMark(doc, p);
  if (a == plasmid::MarkAdd::Full) plat::showMessage(plasmid::kTooManyMarks);
  return a == plasmid::MarkAdd::Added;
}

bool TvecMapForm::RemoveMark(int32_t p) { return plasmid::removeMark(doc, p); }

void TvecMapForm::PositionalMarks1Click() {
  TmarkForm* d = marksDialog();
  plasmid::MarkLists lists = plasmid::markLists(doc);
  d->setLists(std::move(lists.show), std::move(lists.dontShow));
  // Keeps the index within 0 to 15: a stored 20 selects entry 15, and -3 selects entry 0.
  d->intervalBox->setCurrentIndex(std::clamp(doc.map.markIntervals, 0, 15));
  d->applied = false;
  d->showModal();
  if (!d->applied) return;
  const int refused = plasmid::applyMarks(doc, std::max(d->intervalBox->currentIndex(), 0), d->shown());
  // The message comes once for each refused mark, so three refusals show it three times.
  for (int k = 0; k < refused; ++k) plat::showMessage(plasmid::kTooManyMarks);
  DrawMap();
  modified = true;
}

// ---- Shown sites --------------------------------------------------------------------------

void TvecMapForm::RestrictionSites1Click() {
  TmarkEnzForm* d = sitesDialog();
  const plasmid::SiteLists lists = plasmid::siteLists(doc, enzymes);
  d->setLists(lists.show, lists.dontShow);
  d->applied = false;
  d->showModal();
  if (!d->applied) return;
  // The selection holds positions in doc.objects, so it is emptied before the change of sites can
  // alter that list.
  DeselectAll();
  for (const std::string& m : plasmid::applySites(doc, d->shown(), enzymes)) plat::showMessage(m);
  DrawMap();
  modified = true;
}

void TvecMapForm::AddShownSite(const std::string& entry) {
  // Two limits can refuse a site, the number of sites and the number of map objects, and each has
  // its own message.
  const plasmid::SiteAdd a = plasmid::addShownSite(doc, entry, enzymes);
  if (a == plasmid::SiteAdd::Full) plat::showMessage(plasmid::kTooManySites);
  if (a == plasmid::SiteAdd::ObjectsFull) plat::showMessage(plasmid::kTooManyObjects);
}

void TvecMapForm::RemoveShownSite(int i) {
  DeselectAll();
  plasmid::removeShownSite(doc, i);
}
