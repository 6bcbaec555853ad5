// The contig window's review commands: the Jump menu, the base pop-up's moves and marks,
// minimizing including '?', the "Quality Scan" menu and its report. The work is done by
// contigreview on the document; this file reads the selection and settings, pushes the
// records and repaints.
#include "contigwin/TcontigAlignForm.h"

#include "contigwin/contigreview.h"
#include "contigwin/contigshading.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

namespace {

// ScanForLowQuality looks up all its settings in this section of the ini file.
const char* const kSection = "phrap contig editor";

// The name may sit on the menu or on its action, so both are compared. Null means there is no such
// menu, which callers have to test for.
QMenu* menuNamed(QMenuBar* bar, const char* name) {
  for (QAction* a : bar->actions())
    if (QMenu* m = a->menu(); m && (m->objectName() == name || a->objectName() == name)) return m;
  return nullptr;
}

}  // namespace

// ---- Menus --------------------------------------------------------------------------------------

void TcontigAlignForm::wireReviewCommands() {
  // An empty fn leaves the handler unset, which is how the submenu headings below are declared.
  // Any other fn runs inside plat::guard.
  auto decl = [this](const char* caption, const char* name, std::function<void()> fn) {
    plat::MenuDecl d;
    d.caption = caption;
    d.name = name;
    if (fn) d.handler = [fn] { plat::guard(fn); };
    return d;
  };
  // Registers the item and one level of children in items_, so that item() can find them by name
  // later. A declaration with children relies on addMenuItem having given the action a menu.
  auto add = [this](QMenu* m, const plat::MenuDecl& d) {
    QAction* a = plat::addMenuItem(m, d);
    if (!d.name.empty()) items_[d.name] = a;
    for (const plat::MenuDecl& c : d.items) {
      QAction* ca = plat::addMenuItem(a->menu(), c);
      if (!c.name.empty()) items_[c.name] = ca;
    }
    return a;
  };
  // A menu of the bar, put before the menu named `before`.
  auto topMenu = [this](const char* caption, const char* name, const char* before) {
    // The analyses may have made the menu already: one menu, both sets of items.
    if (QMenu* made = menuNamed(MainMenu, name)) return made;
    auto* m = new QMenu(plat::captionText(caption), MainMenu);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    QMenu* next = menuNamed(MainMenu, before);
    // When the menu named by before does not exist, the null action makes Qt append the new menu
    // at the end of the bar.
    MainMenu->insertMenu(next ? next->menuAction() : nullptr, m);
    items_[name] = m->menuAction();  // a build switches it off with the other menus
    return m;
  };
  // Gives a handler to an item that already exists and enables it. A name that is not found is
  // passed over without a message.
  auto live = [this](const char* name, std::function<void()> fn) {
    if (QAction* a = item(name)) {
      plat::setHandler(a, [fn] { plat::guard(fn); });
      a->setEnabled(true);
    }
  };

  // Jump: the four items of the form and the two jumps to any marked base.
  live("Jumptohighlighteddifferencefromstandard1", [this] { JumpToDifference(1); });
  live("Jumptonexthighlighteddifferencefromconsensus1", [this] { JumpToDifference(2); });
  live("Jumptonextlowwarningdifferencefromstandard1", [this] { JumpToDifference(3); });
  live("Jumptonextlowwarningdifferencefromconsensus1", [this] { JumpToDifference(4); });
  // The two extra jumps, kinds 5 and 6, are added only if the bar already has a Jump menu.
  if (QMenu* jump = menuNamed(MainMenu, "Jump1")) {
    add(jump, decl("Next highlighted base", "Nexthighlighteddifferencefromstandard1", [this] { JumpToDifference(5); }));
    add(jump, decl("Next low warning base", "Nextlowwarningbase1", [this] { JumpToDifference(6); }));
  }

  QMenu* scan = topMenu("Quality Scan", "QualityScan1", "Features1");
  add(scan, decl("&Scan for Low Quality (all sequences)", "ScanforLowQualityallsequences1",
                 [this] { ScanforLowQualityallsequences1Click(); }));
  add(scan, decl("Scan S&elected Sequences for Low Quality", "ScanSelectedSequencesforLowQuality1",
                 [this] { ScanSelectedSequencesforLowQuality1Click(); }));

  QMenu* align = topMenu("&Alignment", "Alignment1", "Jump1");
  // The three submenus are first built as declarations with their children in items, and add()
  // then creates each heading together with its children.
  plat::MenuDecl manip = decl("Manipulations", "Manipulations1", {});
  manip.items = {decl("lo&wercase", "lowercase1", [this] { lowercase1Click(); }),
                 decl("&UPPERCASE", "UPPERCASE1", [this] { UPPERCASE1Click(); }),
                 decl("&Reverse", "Reverse1", [this] { Reverse1Click(); })};
  plat::MenuDecl nucleic = decl("Nucleic Acid", "NucleicAcid1", {});
  nucleic.items = {decl("&Complement", "Complement1", [this] { Complement1Click(); }),
                   decl("&Reverse Complement", "ReverseComplement1", [this] { ReverseComplement1Click(); }),
                   decl("&DNA->RNA", "DNARNA1", [this] { DNARNA1Click(); }),
                   decl("R&NA->DNA", "RNADNA1", [this] { RNADNA1Click(); })};
  plat::MenuDecl gaps = decl("Gaps", "Gaps1", {});
  gaps.items = {decl("&Lock Gaps", "LockGaps1", [this] { LockGaps1Click(); }),
                decl("&Unlock Gaps", "UnlockGaps1", [this] { UnlockGaps1Click(); }),
                decl("&Degap", "Degap1", [this] { Degap1Click(); })};
  for (const plat::MenuDecl& d : {manip, nucleic, gaps}) add(align, d);
  add(align, decl("-", "N90", {}));
  add(align, decl("&Minimize Alignment (gaps only, exlude '?')", "MinimizeAlignment1",
                  [this] { MinimizeAlignment1Click(); }));
  add(align, decl("Minimize Alignment including '?'", "MinimizeAlignmentincluding1",
                  [this] { MinimizeAlignmentincluding1Click(); }));
  add(align, decl("Strip columns containing gaps", "Stipcolumnscontaininggaps1",
                  [this] { Stipcolumnscontaininggaps1Click(); }));

  wireReviewSearch();
  wireGapButtons();

  // The base pop-up's moves and marks.
  if (QMenu* pop = findChild<QMenu*>("basePopUp")) {
    // The action itself is the context of the connection, so the connection ends when the action
    // is destroyed. Items missing from the pop-up are skipped.
    auto popItem = [this, pop](const char* name, std::function<void()> fn) {
      if (QAction* a = pop->findChild<QAction*>(name)) {
        items_[name] = a;
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, a, [fn] { plat::guard(fn); });
      }
    };
    // Direction 1 moves to the left and 2 to the right; MoveSelectedBases hands the number on
    // unchanged.
    popItem("Movebasestoleft1", [this] { MoveSelectedBases(1); });
    popItem("Movebasestoright1", [this] { MoveSelectedBases(2); });
    popItem("MarkselectedbasesasN1", [this] { MarkSelectedBases(false, 'N'); });
    popItem("MarkENTIREselectionwith1", [this] { MarkSelectedBases(true, '?'); });
    popItem("Markseectedbasesas1", [this] { MarkSelectedBases(false, '?'); });
  }
}

// ---- After an edit ----------------------------------------------------------------------------------

void TcontigAlignForm::afterReviewEdit(const std::vector<int>& rows, int firstColumn, int lastColumn) {
  // The length is brought up to date first because longestRow limits the consensus range on the
  // next line.
  UpdateAlignmentLength();
  // A firstColumn of 0 or less leaves the consensus alone. The end is cut to the alignment:
  // columns 40 to 60 with a longestRow of 55 recompute 40 to 55.
  if (firstColumn > 0) doc.UpdateConsensusRange(firstColumn, std::min(lastColumn, doc.longestRow));
  // The shading has to be dropped before the repaint, or the rows could be drawn with colours
  // worked out for the old bases.
  contigview::invalidateShading(paint);
  RepaintSequences();
  for (int r : rows) UpdateSummaryRows(r, r);
}

// ---- Jumps --------------------------------------------------------------------------------------------

void TcontigAlignForm::JumpToDifference(int kind) {
  // The search goes on from jumpRow and jumpColumn, which all six kinds share, so changing from
  // one kind to another continues from the last place found. A refusal or a search without a hit
  // returns before they are changed, and the residue selection stays as well.
  const auto r = contigreview::findDifference(doc, kind, paint.qualityLevels.thresholds, jumpRow, jumpColumn);
  if (r.refusal != contigreview::JumpRefusal::None) {
    plat::showMessage(contigreview::jumpRefusalText(r.refusal));
    return;
  }
  if (!r.found) {
    plat::showMessage(contigreview::noMoreDifferencesText(kind, r.threshold));
    return;
  }
  jumpRow = r.row;
  jumpColumn = r.column;
  ClearResidueSelection();
  // Into view; the edit cursor stays where it is.
  const int hp = hpos(), vp = vpos();
  // Columns count from 1 and hp is the number scrolled off to the left. With hp 100 and 80 visible
  // columns, 101 to 179 stay put and 180 scrolls. A jump to column 250 sets the bar to 175, which
  // leaves a few columns of context at its right.
  if (r.column <= hp || r.column - hp >= layout.visibleCols)
    HorizontalBar->setValue(std::max(0, r.column - layout.visibleCols + 5));
  // Rows follow the same pattern with a smaller margin: row 30 with 20 visible rows sets the bar
  // to 12. The max keeps rows near the top from giving a negative position.
  if (r.row <= vp || r.row - vp >= layout.visibleRows) VerticalBar->setValue(std::max(0, r.row - layout.visibleRows + 2));
  // Read again because the bar may just have moved; the old hp would put the selection in the
  // wrong cell.
  const int h = hpos();
  // Selection columns are screen cells counted from 0, hence the extra 1: column 250 at scroll 175
  // is cell 74.
  SetResidueSelection(r.row, r.column - h - 1, r.column - h - 1, h, true);
  RefreshRow(r.row);
}

// ---- Moves and marks ---------------------------------------------------------------------------------

namespace {

// Both ends of the selection belong to it. The row is tested first because the noted pop-up
// position may not name a row of the document.
bool clickedInSelection(const contig::ContigDocument& doc, int row, int column) {
  if (row < 0 || row >= doc.rowCount()) return false;
  const contig::seqData& d = doc.row(row).seqData;
  return d.hasSelection && column >= d.selStart && column <= d.selEnd;
}

}  // namespace

// Works on the position noted in gesture when the pop-up was used, and refuses unless that point
// lies inside its row's selection. The changed rows and the span of changed columns come back
// through the two reference arguments.
void TcontigAlignForm::MoveSelectedBases(int direction) {
  if (!clickedInSelection(doc, gesture.popRow, gesture.popColumn)) {
    plat::showMessage("You did not point to a selected region");
    return;
  }
  std::vector<int> rows;
  contigreview::ColumnSpan span;
  contig::UndoRecord rec = contigreview::moveSelectedBases(doc, direction, rows, span);
  // The record is pushed before the test on rows, and an empty one is not pushed at all.
  if (rec) doc.PushUndo(std::move(rec));
  if (rows.empty()) return;
  // The consensus over every changed column, not only the last row's.
  afterReviewEdit(rows, span.first, span.last);
}

// There are two ways through. A click inside a selection marks the selected bases through
// contigreview; a click elsewhere overwrites the one base under it, and only in a contig row. Both
// fill rows and span, so that afterReviewEdit can refresh exactly what changed.
void TcontigAlignForm::MarkSelectedBases(bool fill, char ch) {
  const int row = gesture.popRow, column = gesture.popColumn;
  if (row < 0 || row >= doc.rowCount()) return;
  std::vector<int> rows;
  contigreview::ColumnSpan span;
  if (clickedInSelection(doc, row, column)) {
    // There can be several records for one command; they are pushed one by one in the order
    // returned.
    for (auto& rec : contigreview::markSelectedBases(doc, fill, ch, rows, span)) doc.PushUndo(std::move(rec));
  } else {
    contig::seqStruct& r = doc.row(row);
    if (!r.isContigRow()) return;
    // The question is asked only if some row has a selection, since only then could the user have
    // expected the whole block to change.
    bool any = false;
    for (int i = 0; i < doc.rowCount() && !any; ++i) any = doc.row(i).seqData.hasSelection;
    if (any && plat::messageBox("The position clicked is not in a current selection\nThis change will affect the "
                                "clicked base only (not a currently selected block).\nContinue with the operation "
                                "anyway?",
                                "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
      return;
    const auto t = r.seqData.sequence.view();
    // The column counts from 1 and the text from 0: with 50 residues, column 50 reads t[49] and
    // column 51 returns. The range is tested before the text is read. Without fill a gap is left
    // as it is; with fill it is overwritten as well.
    if (column < 1 || column > int(t.size()) || (!fill && contig::isGapChar(t[size_t(column) - 1]))) return;
    contig::UndoRecord rec = doc.OverwriteBase(row, column, ch, doc.autoConvertEdits, nullptr);
    if (rec) doc.PushUndo(std::move(rec));
    r.changed = true;
    doc.modified = true;
    rows.push_back(row);
    // A span of one column keeps the consensus update to the column that changed.
    span.add(column, column);
  }
  if (rows.empty()) return;
  afterReviewEdit(rows, span.first, span.last);
}

// ---- Minimizing including '?' -------------------------------------------------------------------------

void TcontigAlignForm::MinimizeAlignmentincluding1Click(QObject*) {
  if (plat::messageBox("This change may permanently remove contig data.\nIt also cannot be undone.\nIt will eliminate "
                       "all of your current undos in memory.\nContinue with the minimization?",
                       "Confirmation", plat::Yes | plat::No, plat::Icon::Question) != plat::Yes)
    return;
  plat::BusyCursor busy;
  // Translations are taken off and the length is refreshed before the empty columns are looked
  // for, so the column list fits the rows it is applied to.
  UntoggleTranslations();
  doc.updateAlignmentLength();
  const auto columns = contigreview::emptyColumns(doc, true);
  // The null record means no undo is collected, which is why the user is asked first. The true
  // given to emptyColumns is what sets this command apart from MinimizeAlignment1Click.
  if (!columns.empty()) contigreview::removeColumns(doc, columns, nullptr);
  // No record made before the minimization fits the rows any more.
  doc.resetUndo();
  UpdateAlignmentLength();
  // With a consensus row the range is empty, 501 to 500 for a length of 500. Without one it covers
  // everything, 1 to 500.
  doc.UpdateConsensusRange(doc.findConsensus() >= 0 ? doc.longestRow + 1 : 1, doc.longestRow);
  contigview::invalidateShading(paint);
  RepaintSequences();
  UpdateSummaryRows(0, doc.rowCount() - 1);
}

// ---- Low-quality scan ---------------------------------------------------------------------------------

void TcontigAlignForm::ScanforLowQualityallsequences1Click(QObject*) { ScanForLowQuality(1); }
void TcontigAlignForm::ScanSelectedSequencesforLowQuality1Click(QObject*) { ScanForLowQuality(2); }

// Mode 1 scans all sequences and mode 2 the selected ones. The settings are checked before the
// file dialog opens, so a refused scan never asks for a path, and a cancelled dialog writes
// nothing.
void TcontigAlignForm::ScanForLowQuality(int mode) {
  plat::IniFile ini("Velmora.ini");
  const bool low = ini.readBool(kSection, "low quality scanning", true);
  const bool nonCons = ini.readBool(kSection, "low quality scanning for non-matches to consensus", true);
  const int w1 = ini.readInteger(kSection, "Low Quality Scan Window", 10);
  // Keys are matched by their text, so the spelling in these calls is part of the stored format. A
  // key respelled here alone would no longer find the saved value and would give the default, 20
  // in this case.
  const int q1 = ini.readInteger(kSection, "Low Quality Scan Thresshold", 20);
  const int n1 = ini.readInteger(kSection, "Low Quality Threshhold Number of Bases", 7);
  const int w2 = ini.readInteger(kSection, "Low Quality Scan Window for non-matches to consensus", 10);
  const int q2 = ini.readInteger(kSection, "Low Quality Scan Thresshold for non-matches to consensus", 20);
  const int n2 = ini.readInteger(kSection, "Low Quality Threshhold Number of Bases for non-matches to consensus", 7);
  if (!low && !nonCons) {
    plat::showMessage(
        "You have both options for low-quality scanning turned off.\nGo to Options->Preferences->phrap\nand choose one "
        "or both types of low-quality scanning.");
    return;
  }
  // A window below one base never moves on (and the percent divides by it): refused.
  if ((low && w1 < 1) || (nonCons && w2 < 1)) {
    plat::showMessage(std::string("The setting \"") +
                      (low && w1 < 1 ? "Low Quality Scan Window" : "Low Quality Scan Window for non-matches to consensus") +
                      "\" must be at least 1.\nGo to Options->Preferences->phrap to change it.");
    return;
  }
  plat::FileRequest r;
  r.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  r.initialDir = dialogFolder();
  const plat::FileAnswer a = plat::dialogs().saveFile(r);
  if (a.files.empty()) return;
  // The integers go over as count, quality, window, with the set for non-matches first. They are
  // all int, so two swapped arguments would still compile.
  WriteLowQualityReport(mode, low, a.files.front(), n2, q2, w2, nonCons, n1, q1, w1);
}

// Returns true only once the report has been written. Every early false comes after a message, so
// the caller has nothing more to tell the user.
bool TcontigAlignForm::WriteLowQualityReport(int mode, bool low, const std::string& path, int n2, int q2, int w2,
                                             bool nonCons, int n1, int q1, int w1) {
  // Filled by position, and the order is window, quality, count, the reverse of the parameter
  // list.
  contigreview::ScanSettings s{low, nonCons, w1, q1, n1, w2, q2, n2};
  // A window cannot hold more low bases than it has bases: with a window of 10 and a count of 12,
  // count1 becomes 10. Only this scan's copy changes; the ini file keeps its value.
  if (low && w1 < n1) {
    plat::showMessage(
        "For low-quality scanning:\nYour number threshhold is set higher than your scan window.\nThe number threshhold "
        "will set equal to the scan window");
    s.count1 = w1;
  }
  if (nonCons && w2 < n2) {
    plat::showMessage(
        "For low-quality scanning for non-consensus matches:\nYour number threshhold is set higher than your scan "
        "window.\nThe number threshhold will set equal to the scan window");
    s.count2 = w2;
  }
  // Without a consensus the second kind of scan has nothing to compare with, so the report goes on
  // only if the plain low-quality scan is on too.
  if (nonCons && doc.findConsensus() < 0) {
    plat::showMessage("There's no consensus to compare to!");
    if (!low) return false;
  }
  plat::BusyCursor busy;
  // Lets waiting screen events through before the report is built in one uninterrupted call.
  plat::processMessages();
  contigreview::ReportHeader h;
  // The form can exist without a main window; the header then has an empty version text.
  h.versionText = mainWindow ? mainWindow->versionText() : std::string();
  h.fileName = fileName;
  h.dateTime = QLocale()
                   .toString(QDateTime::fromMSecsSinceEpoch(plat::services().millisecondsSinceEpoch()),
                             QLocale::ShortFormat)
                   .toStdString();
  const std::string text = contigreview::lowQualityReport(doc, s, mode == 2, h);
  // Written through a temporary file and renamed; a report that cannot be written is said.
  std::string reason;
  if (!plat::writeFileAtomic(path, text, reason)) {
    plat::showMessage("The report could not be written to " + path + (reason.empty() ? "" : ":\n" + reason));
    return false;
  }
  return true;
}
