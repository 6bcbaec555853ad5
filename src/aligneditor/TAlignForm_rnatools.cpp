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

void TAlignForm::wireRnaToolCommands() {
  auto run = [this](void (TAlignForm::*h)(QObject*)) { return [this, h] { (this->*h)(nullptr); }; };
  if (QMenu* mask = menu("Mask1")) {
    plat::MenuDecl create;
    create.caption = "Create New RNA Structure Definition Mask";
    create.name = "CreateNewRNAStructureDefinition1";
    create.handler = run(&TAlignForm::CreateNewRNAStructureDefinition1Click);
    plat::MenuDecl set;
    set.caption = "Set as RNA structure mask";
    set.name = "SetasRNAstructuremask1";
    set.handler = run(&TAlignForm::SetasRNAstructuremask1Click);
    for (const plat::MenuDecl& d : {create, set}) items_[d.name] = plat::addMenuItem(mask, d);
  }
  if (QMenu* exportMenu = menu("Export1")) {
    plat::MenuDecl ct;
    ct.caption = "CT Structure file for selected RNA sequence";
    ct.name = "CTStructurefileforselectedRNAsequences1";
    ct.handler = run(&TAlignForm::CTStructurefileforselectedRNAsequences1Click);
    items_[ct.name] = plat::addMenuItem(exportMenu, ct);
  }
  if (QAction* pair = item("Pairendsofselection1")) plat::setHandler(pair, run(&TAlignForm::Pairendsofselection1Click));
  if (auto* calc = qobject_cast<QPushButton*>(control("MICalc"))) {
    calc->setText("Calculate");
    calc->setEnabled(true);
    connect(calc, &QPushButton::clicked, this, [this] { plat::guard([this] { MICalcClick(); }); });
  }
}

// ---- Mutual-information examiner ------------------------------------------------------------

void TAlignForm::MICalcClick(QObject*) {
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
  auto included = [&] {
    seqs.clear();
    for (const auto& s : doc.seqs)
      if (s->selected && s->data.residueClass == docs::ClassNucleotide) seqs.push_back(s->data.residues.view());
    if (seqs.size() >= 2) return true;
    plat::showMessage("Less than two nucleic acid sequences are selected!");
    return false;
  };
  if (!included()) return;

  // 3. The two fields.
  auto* xEdit = qobject_cast<QLineEdit*>(control("xValue"));
  auto* yEdit = qobject_cast<QLineEdit*>(control("yValue"));
  const std::string xText = xEdit ? plat::toDocText(xEdit->text()) : std::string();
  const std::string yText = yEdit ? plat::toDocText(yEdit->text()) : std::string();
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
  UpdateAlignmentLength();
  if (!included()) return;
  const int L = doc.alignLength;
  auto* maskBox = qobject_cast<QCheckBox*>(control("maskNums"));
  const bool maskNumbering = maskBox && maskBox->isChecked();
  auto valid = [this](int index) { return index >= 0 && index < doc.seqCount(); };
  const int numberingMask = valid(doc.numberingMaskIndex) ? doc.numberingMaskIndex
                            : valid(doc.seqMaskIndex)     ? doc.seqMaskIndex
                                                          : -1;
  std::string_view maskText;
  if (maskNumbering && numberingMask >= 0) maskText = doc[numberingMask].data.residues.view();
  const std::vector<int> map =
      rna::examinerPositionMap(maskNumbering && numberingMask >= 0 ? &maskText : nullptr, L);

  // 6. The pair lists.
  const std::vector<int> xs = rna::scanPositions(xText, map, false);
  const std::vector<int> ys = rna::scanPositions(yText, map, true);
  if (xs.size() != ys.size()) {
    plat::showMessage("The number of X positions (" + std::to_string(xs.size()) + ")\n" +
                      "does not match the number of Y positions (" + std::to_string(ys.size()) + ").\n" +
                      "Please check position numbers and try again.");
    return;
  }
  if (xs.empty()) return;

  const std::string seqMaskTitle = valid(doc.seqMaskIndex) ? doc[doc.seqMaskIndex].title : std::string();
  const std::string numberingTitle = valid(doc.numberingMaskIndex) ? doc[doc.numberingMaskIndex].title : std::string();
  rna::MIExamResult r;
  if (xs.size() == 1) {
    r.xTyped = xs[0];
    r.yTyped = ys[0];
    rna::examinePair(seqs, map[size_t(xs[0])], map[size_t(ys[0])], r);
    r.maskNumbering = maskNumbering;
    r.seqMaskTitle = seqMaskTitle;
    r.numberingMaskTitle = numberingTitle;
    auto* form = new TMIEForm(this, mainWindow);
    form->fill(r, decimalSeparator);
    if (mainWindow) mainWindow->addChildWindow(form);
    form->showNormalState();
    return;
  }

  // 7-9. The table of every pair, in a private temporary file that goes on every way out.
  rna::MIExamReportHead head;
  head.versionText = mainWindow ? mainWindow->versionText() : std::string();
  head.xText = xText;
  head.yText = yText;
  head.maskNumbering = maskNumbering;
  head.seqMaskTitle = seqMaskTitle;
  head.numberingMaskTitle = numberingTitle;
  std::string report = rna::examReportHeader(settings, head);
  std::vector<int> wanted;
  for (size_t i = 0; i < xs.size(); ++i) wanted.push_back(map[size_t(xs[i])]), wanted.push_back(map[size_t(ys[i])]);
  const rna::ExamColumns columns(seqs, wanted);
  for (size_t i = 0; i < xs.size(); ++i) {
    if (i) report += '\n';
    r.xTyped = xs[i];
    r.yTyped = ys[i];
    rna::examinePair(columns, map[size_t(xs[i])], map[size_t(ys[i])], r);
    rna::appendExamReportLine(report, settings, r, decimalSeparator);
  }
  const std::string folder = mainWindow ? mainWindow->tempFolder() : tempDir;
  plat::PrivateTempFile file(folder, "MIReport.txt");
  if (!file.ok() || !file.write(report)) {
    plat::showMessage("The report file could not be written in " + folder);
    return;
  }
  if (mainWindow) mainWindow->showReportFile("MI Examiner output", file.path());
}

// ---- RNA structure masks --------------------------------------------------------------------

void TAlignForm::CreateNewRNAStructureDefinition1Click(QObject*) {
  if (isSplitPartner && splitMain) return splitMain->CreateNewRNAStructureDefinition1Click(splitMain);
  doc.saveUndo();
  const int top = vpos();
  rnamask::createStructureMask(doc);
  if (VerticalBar) VerticalBar->setValue(top);
  afterRecordsMoved();
}

void TAlignForm::SetasRNAstructuremask1Click(QObject*) {
  if (isSplitPartner && splitMain) return splitMain->SetasRNAstructuremask1Click(splitMain);
  const std::string message = rnamask::setStructureMask(doc);
  if (!message.empty()) {
    plat::showMessage(message);
    return;
  }
  // Both panes show the one document: the base-pair colours follow the new mask in each.
  RepaintSequences();
  partnerRepaints();
}

void TAlignForm::Pairendsofselection1Click(QObject*) {
  if (isSplitPartner && splitMain) return splitMain->Pairendsofselection1Click(splitMain);
  doc.saveUndo();
  const rnamask::PairResult r = rnamask::pairEnds(doc);
  if (!r.rows.empty()) {
    ResiduesChanged();
    UpdateAlignmentLength();
    RepaintSequences();
    partnerRepaints();
  }
  for (const std::string& m : r.messages) plat::showMessage(m);
}

// ---- CT export ------------------------------------------------------------------------------

void TAlignForm::CTStructurefileforselectedRNAsequences1Click(QObject*) {
  const rnamask::CtPick pick = rnamask::pickCtRecords(doc);
  if (!pick.message.empty()) {
    plat::showMessage(pick.message);
    return;
  }
  const rna::CtInput in = rna::prepareCt(doc[pick.rna].data.residues.view(), doc[pick.mask].data.residues.view());
  if (!in.error.empty()) {
    plat::showMessage(in.error);
    return;
  }
  plat::FileRequest req;
  req.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  req.filterIndex = 2;
  const plat::FileAnswer a = plat::dialogs().saveFile(req);
  if (a.files.empty()) return;
  const std::string& path = a.files.front();
  plat::BusyCursor busy;
  const rna::CtPartners partners = rna::ctPartners(in.mask);
  std::string reason;
  if (!rna::saveCt(path, doc[pick.rna].title, in.seq, partners, reason))
    plat::showMessage("The file " + path + " could not be written" + (reason.empty() ? "" : ": " + reason));
}
