// The standard's features: the standard template export, and importing features for the
// standard from a template, a project file or a GenBank file, with the fix of their
// positions when the file's sequence is not exactly the standard's.
#include "contigwin/TcontigAlignForm.h"

#include "contigimport/TalignProgressForm.h"
#include "contigimport/TgbAnnotateForm.h"
#include "documents/gbfeatures.h"
#include "contigimport/standardfeatures.h"
#include "contigimport/standardtemplate.h"
#include "documents/featurekeys.h"
#include "documents/filekind.h"
#include "documents/formatcommon.h"
#include "documents/projectfile.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/stringlist.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <fstream>

namespace {

// Writes the standard's residues and features to a template file, and imports features for the
// standard from a template, project or GenBank file. ImportStandardFeatures recognizes the file by
// its content and hands it to one of three readers. Each reader prepares its features apart from
// the document and compares the file's residues with the standard's; on a mismatch a template is
// refused, while the other two kinds go to FixStandard. The row changes only in
// applyStandardFeatures, so an import that stops earlier leaves the old features in place.
const char* const kNoStandard = "There is no standard.";

// A key number outside the table, such as -1, gets the first name, so the array is never indexed
// out of range. The range test comes before the cast because a negative int would turn into a huge
// size_t.
std::string_view keyName(int key) {
  return key >= 0 && key < docs::kFeatureKeyCount ? docs::kFeatureKeyNames[size_t(key)] : docs::kFeatureKeyNames[0];
}

// Changes ASCII letters only, whatever the locale: 'a' is 97 and becomes 65, 'A'. Other bytes pass
// unchanged, so the length stays the same.
std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return o;
}

// The standard keeps its features: said whenever an import ends without replacing them.
void tellKept(const std::string& path) {
  plat::showMessage("The features of " + path + " were not imported.\nThe standard keeps its features.");
}

}  // namespace

bool TcontigAlignForm::SameResidues(std::string_view source, std::string_view standard) {
  return stdtemplate::SameResidues(source, standard);
}

void TcontigAlignForm::ExportstandardasVelmoracontigstandardtemplatefile1Click(QObject*) {
  const int s = doc.findStandard();
  if (s < 0) {
    plat::showMessage(kNoStandard);
    return;
  }
  plat::FileRequest r;
  r.title = "Export standard as ...";
  r.filter = "Standard Template (*.stp)|*.stp|All FIles (*.*)|*.*";
  r.initialDir = dialogFolder();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  const seqStruct& row = doc.row(s);
  // Key numbers are written as names through keyName; ReadStandardTemplate passes
  // docs::featureKeyIndex for the way back.
  const std::string text =
      stdtemplate::write(stdtemplate::residuesOf(row.seqData.sequence.view()), row.annotations,
                         mainWindow ? mainWindow->versionText() : std::string(), fileName, &keyName);
  std::string reason;
  if (!plat::writeFileAtomic(a.files.front(), text, reason))
    plat::showMessage("Unable to write " + a.files.front() + "\n" + reason);
}

void TcontigAlignForm::Importfeaturesforstandard1Click(QObject*) {
  plat::FileRequest r;
  r.title = "Import standard template";
  r.filter =
      "Standard Template (*.stp)|*.stp|GenBank File (*.gb, *, gbk, *.gen)|*.gb; *.gbk; *.gen|Tervala File "
      "(*.tvl)|*.tvl|All Files (*.*)|*.*";
  const plat::FileAnswer a = plat::dialogs().openFile(r);
  if (a.files.empty()) return;
  ImportStandardFeatures(a.files.front());
}

// The file's extension plays no part: the fixed signatures are tried first, then the GenBank test.
void TcontigAlignForm::ImportStandardFeatures(const std::string& path) {
  std::string bytes;
  if (const plat::FileRead r = plat::readWholeFile(path, bytes); !r.ok()) {
    plat::showMessage(r.status == plat::FileRead::Unreadable ? "File " + path + " was not found." : r.message);
    return;
  }
  // Only the first 25 bytes are folded to capitals, so the signatures match in either case. The
  // project marks are 24 characters long and are compared over 24, leaving the next byte free; the
  // template mark is 25 long and must equal the whole head. A shorter or empty file just gives a
  // shorter head and matches none of them.
  const std::string head = upper(std::string_view(bytes).substr(0, 25));
  if (head.compare(0, 24, "**TERVALA PROJECT FILE**") == 0 || head.compare(0, 24, "**TERVALA PROJECT FILE02") == 0) {
    ReadProjectStandardFeatures(path);
    return;
  }
  if (head == "VELMORA STANDARD TEMPLATE") {
    ReadStandardTemplate(path);
    return;
  }
  const std::string_view text = docs::fmt::untilNul(bytes);
  if (docs::isGenBankText(text)) {
    // The GenBank reader gets the text already read, while the other two get the path and read the
    // file themselves.
    ReadGenBankStandardFeatures(std::string(text), path);
    return;
  }
  plat::showMessage("Format of file " + path +
                    " is not recognized as a standard template.\nPlease make sure the file is in GenBank, Velmora "
                    "template, or Tervala format.");
}

// The single place where an import replaces the standard's features. The new list must be in the
// row before AlignPosFromTruePos is called, since that call is given only the row number. An empty
// list is accepted and leaves the standard without features.
void TcontigAlignForm::applyStandardFeatures(int row, std::vector<annotationStruct> features) {
  doc.row(row).annotations = std::move(features);
  doc.modified = true;
  doc.AlignPosFromTruePos(row);
  RepaintSequences();
}

// A template has to match the standard's residues; unlike the other readers, this one offers no
// repair of positions.
void TcontigAlignForm::ReadStandardTemplate(const std::string& path) {
  const int s = doc.findStandard();
  if (s < 0) {
    plat::showMessage(kNoStandard);
    return;
  }
  std::string text;
  if (const plat::FileRead r = plat::readWholeFile(path, text); !r.ok()) {
    plat::showMessage(r.message);
    return;
  }
  stdtemplate::Template t = stdtemplate::read(text, plat::fileNameOf(path), &docs::featureKeyIndex);
  if (!SameResidues(t.residues, doc.row(s).seqData.sequence.view())) {
    plat::showMessage("The current standard and the standard from " + path + "\ndo not match in sequence.");
    return;
  }
  applyStandardFeatures(s, std::move(t.features));
  // Reported after the import because the remaining features were applied all the same. Only
  // t.features was moved from, so t.skipped is still valid. One gives "1 feature ... was", three
  // give "3 features ... were".
  if (t.skipped > 0)
    plat::showMessage(std::to_string(t.skipped) + (t.skipped == 1 ? " feature" : " features") + " of " + path +
                      " without a \"START: \" line " + (t.skipped == 1 ? "was" : "were") + " left out.");
}

void TcontigAlignForm::ReadProjectStandardFeatures(const std::string& path) {
  const int s = doc.findStandard();
  if (s < 0) {
    plat::showMessage(kNoStandard);
    return;
  }
  docs::AlignDocument project;
  // A project that cannot be read or holds no sequence ends the import with the standard
  // untouched. Otherwise the first sequence alone is used as the source.
  if (docs::readProject(project, path) != docs::ProjectRead::Read || project.seqCount() < 1) return;
  const std::string source(project[0].data.residues.view());
  // Staged as a copy because FixStandard may shift, remap or empty the list before it is known
  // whether it will be applied.
  std::vector<annotationStruct> staged = project[0].annotations;
  // FixStandard asks its questions only when the residues differ, and a false from it skips the
  // replacement.
  if (SameResidues(source, doc.row(s).seqData.sequence.view()) || FixStandard(path, source, s, staged))
    applyStandardFeatures(s, std::move(staged));
}

// The dialog comes before the comparison of residues, because its options decide which entries are
// parsed at all. Cancelling it, or leaving its include list empty, ends the import without a
// change.
void TcontigAlignForm::ReadGenBankStandardFeatures(const std::string& text, const std::string& path) {
  const int s = doc.findStandard();
  if (s < 0) {
    plat::showMessage(kNoStandard);
    return;
  }
  const stdfeat::GenBankParts parts = stdfeat::scanGenBank(text);
  TgbAnnotateForm dialog(this);
  dialog.setSwatchColour(int32_t(defaultFeatureColor));
  if (dialog.showModal() != plat::mrOk || dialog.includeItemsBox->count() == 0) return;
  std::vector<annotationStruct> staged = ImportGenBankFeatures(s, dialog, parts.features, gbfeat::residueCount(parts.residues));
  if (staged.empty()) return;  // no entry of an included key: the standard keeps its features
  if (SameResidues(parts.residues, doc.row(s).seqData.sequence.view()) ||
      FixStandard(path, parts.residues, s, staged))
    applyStandardFeatures(s, std::move(staged));
}

// Turns the feature table into staged features for the given row. The length passed to the parser
// is that of the file's sequence, not the row's, because the table's positions count along the
// file's residues. Refused entries are gathered into one message and the rest are kept. Column
// placement comes last, against the row's stored sequence, and the row itself is not changed.
std::vector<TcontigAlignForm::annotationStruct> TcontigAlignForm::ImportGenBankFeatures(int row, TgbAnnotateForm& dialog,
                                                                                        const std::string& features,
                                                                                        int32_t sourceLength) {
  gbfeat::Options options = dialog.options();
  options.maxFeatures = 20000;
  options.sequenceLength = sourceLength;
  std::vector<std::string> refused;
  std::vector<annotationStruct> made = gbfeat::parseFeatures(features, options, &docs::featureKeyIndex, &refused);
  if (!refused.empty()) plat::showMessage(gbfeat::refusedMessage(refused));
  gbfeat::placeInColumns(made, doc.row(row).seqData.sequence.view());
  return made;
}

// True tells the caller to apply staged, false to keep the old features. True can come with an
// emptied list: that happens when the second question is declined or the realignment reports a
// mismatch, and the standard then ends up with no features. Declining the first question,
// cancelling the realignment or running out of memory gives false.
bool TcontigAlignForm::FixStandard(const std::string& path, const std::string& source, int row,
                                   std::vector<annotationStruct>& staged) {
  auto ask = [](const std::string& text) {
    return plat::messageBox(text, "Fix standard?", plat::Yes | plat::No, plat::Icon::Question) == plat::Yes;
  };
  if (!ask("The current standard and the standard from " + path +
           "\ndo not match in sequence.\nTry to align the standard and fix feature positions?")) {
    tellKept(path);
    return false;
  }
  // Both sequences go through the same reduction before the search, so the anchor is found between
  // like forms.
  const std::string A = stdfeat::plainUpper(source);
  const std::string B = stdfeat::plainUpper(doc.row(row).seqData.sequence.view());
  const stdfeat::Anchor anchor = stdfeat::findAnchor(A, B);
  if (anchor.matched) {
    // A direct match needs only a shift of positions; the length passed is that of the reduced
    // standard, not of the stored row.
    stdfeat::shiftByAnchor(staged, anchor, int(B.size()));
    return true;
  }
  if (!ask("The sequences could not be matched quickly and directly.\nSome data may have been removed.\nTry to "
           "dynamically align and fix the feature positions automatically?")) {
    staged.clear();
    return true;
  }
  switch (RealignStandardFeatures(path, source, row, staged)) {
    case stdfeat::Realign::Mapped: return true;
    case stdfeat::Realign::Mismatch:
      plat::showMessage("These two sequences don't appear to represent the exact same sequence.\nThe annotations "
                        "cannot be created.");
      staged.clear();
      return true;
    // These two outcomes leave the switch for the shared ending below, which tells the user and
    // returns false.
    case stdfeat::Realign::Cancelled:
    case stdfeat::Realign::OutOfMemory: break;
  }
  tellKept(path);
  return false;
}

// Runs the slow alignment with a progress window. The form has two sets of progress controls; the
// first is hidden and the second moved up into its place. It is opened with show, not as a modal
// dialog, because the work runs in this same call. The sink refers to the form, so the form is
// declared first and is destroyed after it.
stdfeat::Realign TcontigAlignForm::RealignStandardFeatures(const std::string&, const std::string& source, int row,
                                                           std::vector<annotationStruct>& staged) {
  TalignProgressForm progress(this);
  progress.pl1->hide();
  progress.pb1->hide();
  progress.perc1->hide();
  progress.pl2->move(progress.pl2->x(), 18);
  progress.pl2->setText("Alignment Progress ...");
  progress.perc2->move(progress.perc2->x(), 35);
  progress.pb2->move(progress.pb2->x(), 34);
  progress.resize(progress.width(), 98);
  progress.show();
  AlignProgressSink sink(progress);
  plat::BusyCursor busy;
  return stdfeat::realignFeatures(staged, source, doc.row(row).seqData.sequence.view(), sink);
}
