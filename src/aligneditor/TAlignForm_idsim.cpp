// Identity/similarity shading of the alignment window: the mode command, the matrix
// menus and setting, the cut-off box and the ignored-residue warning.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TAlignForm_displayparts.h"
#include "aligneditor/TresidueWarnForm.h"
#include "aligneditor/simshading.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {
constexpr const char* kIni = "Velmora.ini";
// LoadSimilarityMatrix reads the cut-off from this section and shadeBoxChange writes it there,
// while SimilarityMatrixClick writes the matrix name. Readers and writers must keep the same
// section and key texts, or a choice is lost at the next load.
constexpr const char* kView = "View Default";

// The item names of one matrix in the two submenus ("BLOSUM621", "BLOSUM622").
std::string itemName(const char* matrix, int which) { return std::string(matrix) + char('0' + which); }

// Changes only the bytes a to z, whatever the locale, so accented letters and UTF-8 sequences pass
// through unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// Accepts a menu by its own object name, by that of its action, or by its title without mnemonic
// marks, so "&Options" finds a menu titled "Options" even under another name. Only when all three
// fail is a new menu added at the end of the bar.
QMenu* findOrMakeMenu(QMenuBar* bar, const char* caption, const char* name) {
  const QString plain = plat::captionText(caption).remove('&');
  for (QAction* a : bar->actions()) {
    QMenu* m = a->menu();
    if (!m) continue;
    if (m->objectName() == name || a->objectName() == name || QString(m->title()).remove('&') == plain) return m;
  }
  QMenu* m = bar->addMenu(plat::captionText(caption));
  m->setObjectName(name);
  // The name goes on the menu and on its action, the two places the search above looks, so a
  // second call with this name returns this menu instead of adding another.
  m->menuAction()->setObjectName(name);
  return m;
}
}  // namespace

namespace {

bool MatrixReady(TAlignForm& w);
void CheckSimilarityMatrixItems(TAlignForm& w, const std::string& name);
void SimilarityMatrixClick(TAlignForm& w, const std::string& name, QObject* sender = nullptr);
void ShowResidueWarning(TAlignForm& w);
void ViewSelectedshadingmatrix1Click(TAlignForm& w, QObject* sender = nullptr);

// False (after telling the user) when a protein document has no readable matrix.
bool MatrixReady(TAlignForm& w) {
  // A nucleotide document passes without a matrix, so a missing table file blocks the shading only
  // for other documents.
  if (w.matrixLoaded || alignview::nucleotideDocument(w.doc)) return true;
  // The message tells two failures apart: an allowed name whose file could not be read, shown with
  // the path found or else the path expected, and a setting that is not allowed as a file name at
  // all.
  const std::string tables = w.programDir + "/tables";
  const std::string found = settings::similarityMatrixFile(tables, w.similarityMatrixName);
  plat::messageBox(alignview::matrixNameAllowed(w.similarityMatrixName)
                       ? "Could not read the similarity matrix file " +
                             (found.empty() ? plat::joinPath(tables, w.similarityMatrixName) : found)
                       : "The similarity matrix setting \"" + w.similarityMatrixName +
                             "\" must name a file of the tables folder",
                   "", plat::Ok, plat::Icon::Warning);
  return false;
}

// Sets both items of each matrix, so the two submenus agree: "blosum62" checks BLOSUM621 and
// BLOSUM622 and clears the rest. A name outside the list leaves them all unchecked.
void CheckSimilarityMatrixItems(TAlignForm& w, const std::string& name) {
  const std::string up = upper(name);
  for (const char* m : alignview::kMatrixNames)
    for (int which : {1, 2}) w.setItemChecked(itemName(m, which), up == m);
}

void SimilarityMatrixClick(TAlignForm& w, const std::string& name, QObject* sender) {
  // A split partner hands the choice to the main pane, which loads the matrix once and copies it
  // back. Passing the main pane as sender marks the call as already forwarded.
  if (w.isSplitPartner && w.splitMain && sender != &w) {
    SimilarityMatrixClick(*w.splitMain, name, w.splitMain);
    return;
  }
  {
    // The inner block ends this IniFile before LoadSimilarityMatrix opens the same file to read
    // the name back.
    plat::IniFile ini(kIni);
    ini.writeString(kView, "Similarity Matrix", name);
  }
  w.LoadSimilarityMatrix();
  // With the shading on and no usable matrix, the user is told and the window falls back to the
  // normal view, so codes from the earlier matrix don't stay on screen under the new name.
  if (w.idSimShading && !MatrixReady(w)) {
    w.NormalView1Click(&w);
    return;
  }
  if (w.idSimShading) w.RepaintSequences();
  // Tested by the partner's own flag, since this pane may be in another view while the partner
  // shows the shading.
  if (w.hasSplitPartner && w.splitPartnerPane && w.splitPartnerPane->idSimShading) w.splitPartnerPane->RepaintSequences();
}

// Shows the ignored-residue warning that the last shading computation left pending.
void ShowResidueWarning(TAlignForm& w) {
  auto& d = w.display();
  // Cleared before the early return below, so that a later repaint can queue a new call even when
  // this one shows nothing.
  d.warnQueued = false;
  if (w.pendingIgnored.empty() || !w.warnIgnoredResidues || w.residueWarningAsked || d.warnShowing) return;
  // Takes the characters and empties the member in one step; what a repaint stores while the
  // dialog is open is then not wiped afterwards.
  const std::string chars = std::exchange(w.pendingIgnored, std::string());
  // Asked once for these settings: every repaint finds the same characters again, and a
  // dialog on each would block the window. Both panes of a split window are one window.
  QPointer<TAlignForm> other = w.hasSplitPartner ? w.splitPartnerPane : w.isSplitPartner ? w.splitMain : nullptr;
  // Set before the dialog opens, because its modal loop lets repaints run and ComputeColumnShading
  // tests this flag before it queues another warning.
  w.residueWarningAsked = true;
  if (other) {
    other->residueWarningAsked = true;
    other->pendingIgnored.clear();
  }
  d.warnShowing = true;
  TresidueWarnForm form(&w);
  form.setIgnored(chars);
  form.showModal();
  // The dialog may outlast the other pane. The QPointer turns null if that pane is destroyed, so
  // it is tested again before it is written.
  if (form.notifyCheck->isChecked()) {
    w.warnIgnoredResidues = false;
    if (other) other->warnIgnoredResidues = false;
  }
  d.warnShowing = false;
}

// Reads the name afresh from the settings file and not from the window, so it shows the matrix
// that is saved now, whether or not it could be loaded for shading.
void ViewSelectedshadingmatrix1Click(TAlignForm& w, QObject*) {
  plat::IniFile ini(kIni);
  const std::string name = settings::readSimilarityMatrixName(ini);
  if (!alignview::matrixNameAllowed(name)) {
    plat::messageBox("The similarity matrix setting \"" + name + "\" must name a file of the tables folder", "",
                     plat::Ok, plat::Icon::Warning);
    return;
  }
  // The file as the shading finds it; a missing one is reported by the text window.
  const std::string tables = w.programDir + "/tables";
  std::string path = settings::similarityMatrixFile(tables, name);
  if (path.empty()) path = plat::joinPath(tables, name);
  if (w.mainWindow) w.mainWindow->showReadOnlyText(name + " matrix file", path);
}

}  // namespace

// Needs MainMenu, shadeBox and the named buttons to exist already. The items are stored in items_
// under their names, which is how later code reaches them to check or retitle them.
void TAlignForm::wireShadingCommands() {
  using plat::MenuDecl;
  struct Sub {
    const char* menuCaption;
    const char* menuName;
    const char* subCaption;
    int which;
  };
  // The last value becomes the suffix of the item names, so one matrix can appear in both submenus
  // without a clash in items_. Both items run the same command and change the same setting.
  static const Sub subs[] = {
      {"&Alignment", "Alignment1", "Similarity Matrix (for alignment and shading)", 1},
      {"&Sequence", "Sequence1", "Similarity Matrix (for pairwise alignments and shading)", 2},
  };
  for (const Sub& s : subs) {
    QMenu* top = findOrMakeMenu(MainMenu, s.menuCaption, s.menuName);
    MenuDecl subDecl;
    subDecl.caption = s.subCaption;
    subDecl.name = std::string("SimilarityMatrix") + char('0' + s.which);
    subDecl.items = {MenuDecl{}};  // makes it a submenu
    QAction* subAction = plat::addMenuItem(top, subDecl);
    QMenu* sub = subAction->menu();
    for (const char* m : alignview::kMatrixNames) {
      MenuDecl d;
      d.caption = m;
      d.name = itemName(m, s.which);
      // A copy of its own for the lambda, which runs long after this loop has ended.
      const std::string name = m;
      d.handler = [this, name] { SimilarityMatrixClick(*this, name); };
      QAction* a = plat::addMenuItem(sub, d);
      a->setCheckable(true);
      items_[d.name] = a;
    }
  }
  QMenu* options = findOrMakeMenu(MainMenu, "&Options", "Options2");
  MenuDecl view;
  view.caption = "View selected shading matrix";
  view.name = "ViewSelectedshadingmatrix1";
  view.handler = [this] { ViewSelectedshadingmatrix1Click(*this); };
  items_[view.name] = plat::addMenuItem(options, view);

  if (QAction* a = item("IdentitySimilarityshading1")) plat::setHandler(a, [this] { simIdButtonClick(); });
  if (QToolButton* b = button("simIdButton")) {
    b->setEnabled(true);
    b->setToolTip("Shade identities and similarities in alignment window");
    // Qt does not support exceptions that leave a slot, hence the guard around the command.
    connect(b, &QToolButton::clicked, this, [this] { plat::guard([this] { simIdButtonClick(); }); });
  }
  shadeBox->setEnabled(true);
  // Qt sends activated only for a choice by the user, so setting the index from code does not
  // write the cut-off to the settings.
  connect(shadeBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { shadeBoxChange(i); });
}

// Reads the name and the cut-off from the settings and loads the matrix in the main pane only,
// then copies the results to the split partner. A call on the partner is forwarded, so the panes
// can't shade by different matrices.
void TAlignForm::LoadSimilarityMatrix() {
  if (isSplitPartner && splitMain) {
    splitMain->LoadSimilarityMatrix();
    return;
  }
  plat::IniFile ini(kIni);
  similarityMatrixName = settings::readSimilarityMatrixName(ini);
  if (QAction* a = item("ViewSelectedshadingmatrix1"))
    a->setText(plat::captionText("View " + similarityMatrixName + " matrix file"));
  // Without a saved value the cut-off is 50, the same scale that shadeBoxChange writes in steps of
  // 10.
  idSimCutoff = ini.readInteger(kView, "Id/Sim CutOff", 50);
  auto& m = display().matrix;
  const std::string tables = programDir + "/tables";
  matrixLoaded = alignview::loadSimMatrix(tables, similarityMatrixName, m);
  similarityMatrix = m.score;
  similarityIndex = m.index;
  CheckSimilarityMatrixItems(*this, similarityMatrixName);
  // The partner has its own display parts and menu items, so the matrix, its derived members, the
  // loaded flag and the check marks must each be set there too.
  if (hasSplitPartner && splitPartnerPane) {
    auto& pm = splitPartnerPane->display().matrix;
    pm = m;
    splitPartnerPane->similarityMatrixName = similarityMatrixName;
    splitPartnerPane->similarityMatrix = m.score;
    splitPartnerPane->similarityIndex = m.index;
    splitPartnerPane->idSimCutoff = idSimCutoff;
    splitPartnerPane->matrixLoaded = matrixLoaded;
    CheckSimilarityMatrixItems(*splitPartnerPane, similarityMatrixName);
  }
}

void TAlignForm::CheckSavedShadingMatrix() {
  if (!idSimShading || MatrixReady(*this)) return;
  // Identities alone would pass for the similarity shading: the window shows the normal
  // view instead, and the saved choice stays for when the matrix is back.
  const bool wasAuto = std::exchange(autoUpdate, false);
  // autoUpdate is off only during this call and gets its former value back afterwards, so a
  // temporary fallback is not taken for the user's own change of view.
  NormalView1Click(this);
  autoUpdate = wasAuto;
}

void TAlignForm::shadeBoxChange(int index) {
  if (initializing || index < 0) return;
  // Each entry of the box stands for 10 percent: index 7 gives 70, and an index above 10 is held
  // at 100.
  idSimCutoff = 10 * std::min(index, 10);
  {
    plat::IniFile ini(kIni);
    ini.writeInteger(kView, "Id/Sim CutOff", idSimCutoff);
  }
  RepaintSequences();
  shadeBox->clearFocus();
  // Gives the keyboard back to the edit field; otherwise the box would have kept or dropped it and
  // typing would not reach the sequence.
  if (Edit1 && Edit1->isVisible() && !initializing) Edit1->setFocus();
}

// Runs on both panes of a split. A click in the partner goes to the main pane, which switches
// itself and then calls the partner with the partner as sender; that sender keeps the second call
// from being forwarded back.
void TAlignForm::simIdButtonClick(QObject* sender) {
  if (initializing) return;
  if (isSplitPartner && splitMain && sender != this) {
    splitMain->simIdButtonClick(splitMain);
    return;
  }
  // Tested before anything changes, so a refusal leaves the current view, buttons and check marks
  // as they were.
  if (!MatrixReady(*this)) return;
  crunchFactor = 1;
  if (QWidget* c = control("crunchTrack")) c->hide();
  if (QWidget* c = control("crunchLabel")) c->hide();
  static const char* const offItems[] = {"Inversebackgroundcolored1", "StrengthofAlignmetInverse1",
                                         "SequencesandGraphicalFeatures1", "GraphicalFeatures1",
                                         "StrengthofAlignment1", "NormalView1", "RNABasePairs1"};
  for (const char* n : offItems) setItemChecked(n, false);
  // The other shading modes are held twice, in the window and in its colour table, and both must
  // be cleared or an old mode would still colour the residues.
  inverseShading = strengthShading = strengthInverseShading = false;
  TColorTable* table = colorTable();
  table->inverse = table->strength = table->strengthInverse = false;
  table->background = windowColor;
  for (const char* b : {"featOnlyButton", "featSeqButton", "alignButton", "normalColorButton", "backColorButton",
                        "backAlignButton", "basePairBtn"})
    setButtonDown(b, false);
  setButtonDown("simIdButton", true);
  setItemChecked("IdentitySimilarityshading1", true);
  idSimShading = true;
  if (!toggleLabel || toggleLabel->isHidden()) shadeBox->show();
  // The repaint computes the codes of the visible columns and refreshes every row.
  ApplyViewSettings();
  RepaintSequences();
  autoSaveOptions();
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->simIdButtonClick(splitPartnerPane);
}

void TAlignForm::ComputeColumnShading(int first, int n) {
  auto& d = display();
  alignview::IdSimRequest req;
  req.first = first;
  req.columns = std::max(0, n);
  req.topRow = vpos();
  // The smallest of three limits: with 20 row pairs, 15 visible rows and 100 sequences scrolled to
  // row 90, only 10 rows are computed.
  req.rows = std::min(rowPairCount, std::min(visibleRows, doc.seqCount() - req.topRow));
  req.cutoff = idSimCutoff;
  req.countNonIncluded = countNonIncluded;
  std::string ignored;
  alignview::idSimCodes(alignview::rowTexts(doc), d.idStats, paintContext().calc, d.matrix, req, d.idCodes, ignored);
  for (int k = 0; k < rowPairCount; ++k) {
    TSeqLabel* r = seqRows[size_t(k)];
    r->idSimShading = true;
    // Every row pair starts with zeros for all the columns, so those below the last sequence lose
    // the codes of an earlier scroll position.
    r->shadeCodes.assign(size_t(req.columns), 0);
    // The codes lie row after row: with 80 columns, row 2 starts at 160.
    if (k < req.rows)
      std::copy_n(d.idCodes.begin() + std::ptrdiff_t(size_t(k) * size_t(req.columns)), req.columns,
                  r->shadeCodes.begin());
  }
  // The warning waits until the repaint is over: a modal dialog inside a paint would
  // let further repaints run underneath it.
  if (!ignored.empty() && warnIgnoredResidues && !residueWarningAsked && !d.warnShowing) {
    pendingIgnored = ignored;
    // One queued call is enough for any number of repaints, as it reads the latest pendingIgnored.
    // The window is the timer's context, so Qt drops the call if the window is destroyed first.
    if (!d.warnQueued) {
      d.warnQueued = true;
      QTimer::singleShot(0, this, [this] { ShowResidueWarning(*this); });
    }
  }
}

