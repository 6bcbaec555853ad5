// RNA tools of the alignment window: the examiner panel's "Calculate", the RNA structure
// mask commands (create, choose, pair the ends of a selection) and the CT export.
#include "aligneditor/TAlignForm.h"
#include "aligneditor/TMIEForm.h"
#include "aligneditor/alignmainwindow.h"
#include "aligneditor/model/rnamask.h"
#include "platform/app.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/menus.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "rna/ctexport.h"
#include "rna/miexaminer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

// Binds the RNA commands to their menu items and the Calculate button, and carries each one out on
// the window's document. Calculate checks the selection and the two position fields, maps the
// typed positions to alignment columns, then opens a result form for a single pair or writes a
// report for several. The mask commands pass from a split's partner pane to the main pane, change
// the document there and then refresh the display. The CT export picks and prepares its two
// records before it asks for a file name.
void alignform::RnaToolCommands::wireRnaToolCommands() {
  auto& w = alignform::formOf(this);
  // The returned handler holds the window itself by reference and the method pointer by value. It
  // can therefore outlive this function's locals, but must not run once the window is gone.
  auto run = [&w = w](void (TAlignForm::*h)(QObject*)) { return [&w = w, h] { alignform::run(w, h, nullptr); }; };
  if (QMenu* mask = w.menu("Mask1")) {
    plat::MenuDecl create;
    create.caption = "Create New RNA Structure Definition Mask";
    create.name = "CreateNewRNAStructureDefinition1";
    create.handler = run(&TAlignForm::CreateNewRNAStructureDefinition1Click);
    plat::MenuDecl set;
    set.caption = "Set as RNA structure mask";
    set.name = "SetasRNAstructuremask1";
    set.handler = run(&TAlignForm::SetasRNAstructuremask1Click);
    for (const plat::MenuDecl& d : {create, set}) w.items_[d.name] = plat::addMenuItem(mask, d);
  }
  if (QMenu* exportMenu = w.menu("Export1")) {
    plat::MenuDecl ct;
    ct.caption = "CT Structure file for selected RNA sequence";
    ct.name = "CTStructurefileforselectedRNAsequences1";
    ct.handler = run(&TAlignForm::CTStructurefileforselectedRNAsequences1Click);
    w.items_[ct.name] = plat::addMenuItem(exportMenu, ct);
  }
  if (QAction* pair = w.item("Pairendsofselection1"))
    plat::setHandler(pair, run(&TAlignForm::Pairendsofselection1Click));
  if (auto* calc = qobject_cast<QPushButton*>(w.control("MICalc"))) {
    calc->setText("Calculate");
    calc->setEnabled(true);
    // Passing the window as the context object makes Qt drop the connection when the window is
    // destroyed, so the captured reference is not used after that.
    QObject::connect(calc, &QPushButton::clicked, &w, [&w = w] { plat::guard([&w = w] { w.MICalcClick(); }); });
  }
}

// ---- Mutual-information examiner ------------------------------------------------------------

void alignform::RnaToolCommands::MICalcClick(QObject*) {
  auto& w = alignform::formOf(this);
  // 1. The report's columns.
  std::map<std::string, std::string> values;
  {
    plat::IniFile ini("Velmora.ini");
    for (const std::string& key : ini.readSection(rna::kMIExamSection))
      values[key] = ini.readString(rna::kMIExamSection, key, "");
  }
  const rna::MIExamSettings settings = rna::examSettingsFromValues(values);

  // 2. The selected nucleic-acid sequences (taken again below, once pending events have run).
  std::vector<std::string_view> seqs;
  // Each call rebuilds the list from nothing. The views point into the records' residues instead
  // of copying them, so they hold only while those records stay unchanged.
  auto included = [&] {
    seqs.clear();
    for (const auto& s : w.doc.seqs)
      if (s->selected && w.doc.analysisTakes(*s, docs::AlignDocument::Rows::Nucleotides)) seqs.push_back(s->data.residues.view());
    if (seqs.size() >= 2) return true;
    plat::showMessage("Less than two nucleic acid sequences are selected!");
    return false;
  };
  if (!included()) return;

  // 3. The two fields.
  auto* xEdit = qobject_cast<QLineEdit*>(w.control("xValue"));
  auto* yEdit = qobject_cast<QLineEdit*>(w.control("yValue"));
  const std::string xText = xEdit ? plat::toDocText(xEdit->text()) : std::string();
  const std::string yText = yEdit ? plat::toDocText(yEdit->text()) : std::string();
  // X is tested before Y and the first bad field ends the command, so the user sees one message at
  // a time.
  for (const auto& [text, axis] : {std::pair(&xText, "X"), std::pair(&yText, "Y")}) {
    const rna::FieldCheck c = rna::checkPositionField(*text);
    if (c == rna::FieldCheck::Illegal) {
      plat::showMessage(std::string("Illegal entry for ") + axis);
      return;
    }
    if (c == rna::FieldCheck::Empty) {
      plat::showMessage(std::string("No entry for ") + axis);
      return;
    }
  }

  // 4-5. The alignment length and the position map.
  plat::BusyCursor busy;
  plat::processMessages();
  w.UpdateAlignmentLength();
  if (!included()) return;
  // Read after UpdateAlignmentLength, because the position map below is built for this length.
  const int L = w.doc.alignLength;
  auto* maskBox = qobject_cast<QCheckBox*>(w.control("maskNums"));
  const bool maskNumbering = maskBox && maskBox->isChecked();
  auto valid = [&w = w](int index) { return index >= 0 && index < w.doc.seqCount(); };
  // The numbering mask comes first, then the sequence mask, then -1 for neither. With 10 records,
  // numberingMaskIndex -1 and seqMaskIndex 4 give 4. The result counts only when the box is
  // ticked; with -1 the map is built without a mask even then.
  const int numberingMask = valid(w.doc.numberingMaskIndex) ? w.doc.numberingMaskIndex
                            : valid(w.doc.seqMaskIndex)     ? w.doc.seqMaskIndex
                                                            : -1;
  std::string_view maskText;
  if (maskNumbering && numberingMask >= 0) maskText = w.doc[numberingMask].data.residues.view();
  const std::vector<int> map =
      rna::examinerPositionMap(maskNumbering && numberingMask >= 0 ? &maskText : nullptr, L);

  // 6. The pair lists.
  const std::vector<int> xs = rna::scanPositions(xText, map, false);
  const std::vector<int> ys = rna::scanPositions(yText, map, true);
  // The lists pair up by index: xs {3, 7} and ys {40, 36} mean the pairs 3/40 and 7/36. The code
  // below reads ys with the index of xs, so unequal lengths must stop here.
  if (xs.size() != ys.size()) {
    plat::showMessage("The number of X positions (" + std::to_string(xs.size()) + ")\n" +
                      "does not match the number of Y positions (" + std::to_string(ys.size()) + ").\n" +
                      "Please check position numbers and try again.");
    return;
  }
  if (xs.empty()) return;

  const std::string seqMaskTitle = valid(w.doc.seqMaskIndex) ? w.doc[w.doc.seqMaskIndex].title : std::string();
  const std::string numberingTitle =
      valid(w.doc.numberingMaskIndex) ? w.doc[w.doc.numberingMaskIndex].title : std::string();
  rna::MIExamResult r;
  if (xs.size() == 1) {
    r.xTyped = xs[0];
    r.yTyped = ys[0];
    // xTyped and yTyped keep the numbers as the user knows them, while the examination itself
    // needs the columns that the map gives for them.
    rna::examinePair(seqs, map[size_t(xs[0])], map[size_t(ys[0])], r);
    r.maskNumbering = maskNumbering;
    r.seqMaskTitle = seqMaskTitle;
    r.numberingMaskTitle = numberingTitle;
    auto* form = new TMIEForm(&w, w.mainWindow);
    form->fill(r, w.decimalSeparator);
    if (w.mainWindow) w.mainWindow->addChildWindow(form);
    form->showNormalState();
    return;
  }

  // 7-9. The table of every pair, in a private temporary file that goes on every way out.
  rna::MIExamReportHead head;
  // The form takes the numbering choice and mask titles from the result; the report takes them
  // from this head, once for all pairs.
  head.versionText = w.mainWindow ? w.mainWindow->versionText() : std::string();
  head.xText = xText;
  head.yText = yText;
  head.maskNumbering = maskNumbering;
  head.seqMaskTitle = seqMaskTitle;
  head.numberingMaskTitle = numberingTitle;
  std::string report = rna::examReportHeader(settings, head);
  std::vector<int> wanted;
  // Lists the mapped columns as X, Y, X, Y. For the pairs 3/40 and 7/36 that is map[3], map[40],
  // map[7], map[36]; a column used by two pairs appears twice. The columns object is then built
  // once and serves the whole loop.
  for (size_t i = 0; i < xs.size(); ++i) wanted.push_back(map[size_t(xs[i])]), wanted.push_back(map[size_t(ys[i])]);
  const rna::ExamColumns columns(seqs, wanted);
  for (size_t i = 0; i < xs.size(); ++i) {
    // The break goes before each line but the first, so it separates the pairs.
    if (i) report += '\n';
    r.xTyped = xs[i];
    r.yTyped = ys[i];
    rna::examinePair(columns, map[size_t(xs[i])], map[size_t(ys[i])], r);
    rna::appendExamReportLine(report, settings, r, w.decimalSeparator);
  }
  const std::string folder = w.mainWindow ? w.mainWindow->tempFolder() : w.tempDir;
  plat::PrivateTempFile file(folder, "MIReport.txt");
  // write is tried only on a file that opened; either failure gives the same message, which names
  // the folder.
  if (!file.ok() || !file.write(report)) {
    plat::showMessage("The report file could not be written in " + folder);
    return;
  }
  // The temporary file ends with this function, so the main window has to be done with the path
  // when this call returns.
  if (w.mainWindow) w.mainWindow->showReportFile("MI Examiner output", file.path());
}

// ---- RNA structure masks --------------------------------------------------------------------

void alignform::RnaToolCommands::CreateNewRNAStructureDefinition1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->CreateNewRNAStructureDefinition1Click(w.splitMain);
  w.doc.saveUndo();
  // The scroll position is taken before the records change and put back before afterRecordsMoved
  // runs, so the user stays at the same rows.
  const int top = w.vpos();
  rnamask::createStructureMask(w.doc);
  if (w.VerticalBar) w.VerticalBar->setValue(top);
  w.afterRecordsMoved();
}

void alignform::RnaToolCommands::SetasRNAstructuremask1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->SetasRNAstructuremask1Click(w.splitMain);
  // An empty message means the mask was set; otherwise the text is the reason and nothing is
  // repainted.
  const std::string message = rnamask::setStructureMask(w.doc);
  if (!message.empty()) {
    plat::showMessage(message);
    return;
  }
  // Both panes show the one document: the base-pair colours follow the new mask in each.
  w.RepaintSequences();
  w.partnerRepaints();
}

void alignform::RnaToolCommands::Pairendsofselection1Click(QObject*) {
  auto& w = alignform::formOf(this);
  if (w.isSplitPartner && w.splitMain) return w.splitMain->Pairendsofselection1Click(w.splitMain);
  w.doc.saveUndo();
  const rnamask::PairResult r = rnamask::pairEnds(w.doc);
  // Rows and messages are independent: some pairs can be made while others are refused. The
  // display is brought up to date first, then each message is shown.
  if (!r.rows.empty()) {
    w.ResiduesChanged();
    w.UpdateAlignmentLength();
    w.RepaintSequences();
    w.partnerRepaints();
  }
  for (const std::string& m : r.messages) plat::showMessage(m);
}

// ---- CT export ------------------------------------------------------------------------------

void alignform::RnaToolCommands::CTStructurefileforselectedRNAsequences1Click(QObject*) {
  auto& w = alignform::formOf(this);
  // The two record indexes are used only when the message is empty.
  const rnamask::CtPick pick = rnamask::pickCtRecords(w.doc);
  if (!pick.message.empty()) {
    plat::showMessage(pick.message);
    return;
  }
  const rna::CtInput in = rna::prepareCt(w.doc[pick.rna].data.residues.view(), w.doc[pick.mask].data.residues.view());
  // Unsuitable records are reported before the dialog, so nobody picks a file name for an export
  // that cannot be made.
  if (!in.error.empty()) {
    plat::showMessage(in.error);
    return;
  }
  plat::FileRequest req;
  req.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  req.filterIndex = 2;
  const plat::FileAnswer a = plat::dialogs().saveFile(req);
  // No file in the answer means the dialog was cancelled, and the command ends silently.
  if (a.files.empty()) return;
  const std::string& path = a.files.front();
  plat::BusyCursor busy;
  const rna::CtPartners partners = rna::ctPartners(in.mask);
  std::string reason;
  if (!rna::saveCt(path, w.doc[pick.rna].title, in.seq, partners, reason))
    plat::showMessage("The file " + path + " could not be written" + (reason.empty() ? "" : ": " + reason));
}
