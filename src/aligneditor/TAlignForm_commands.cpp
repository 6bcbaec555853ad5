// Commands of the alignment window as a whole: "&Close", "Print &Window", the mutual-information
// examiner's controls, the graphic view hand-over, and the Options and Window items that run
// the main frame's commands.
#include "aligneditor/TAlignForm.h"

#include "platform/startfolder.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/mdiframe.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

void GraphicPrintofAlignment1Click(TAlignForm& w, QObject* sender = nullptr);
void MIExamClick(TAlignForm& w, QObject* sender = nullptr);
void maskNumsClick(TAlignForm& w, QObject* sender = nullptr);
void xValueClick(TAlignForm& w, QObject* sender = nullptr);
void yValueClick(TAlignForm& w, QObject* sender = nullptr);
void AnalysisPreferences1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewColorTableFile1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewCodonFile1Click(TAlignForm& w, QObject* sender = nullptr);
void ViewRestrictionEnzymeTable1Click(TAlignForm& w, QObject* sender = nullptr);

void GraphicPrintofAlignment1Click(TAlignForm& w, QObject* sender) {
  if (w.isSplitPartner && w.splitMain) {
    GraphicPrintofAlignment1Click(*w.splitMain, sender);
    return;
  }
  bool any = false;
  for (int i = 0; i < w.doc.seqCount() && !any; ++i) any = w.doc[i].selected;
  if (!any) {
    for (int i = 0; i < w.doc.seqCount(); ++i) w.doc[i].selected = true;
    w.RepaintSequences();
    if (w.hasSplitPartner && w.splitPartnerPane) {
      for (int i = 0; i < w.splitPartnerPane->doc.seqCount(); ++i) w.splitPartnerPane->doc[i].selected = true;
      w.splitPartnerPane->RepaintSequences();
    }
  }
  if (const auto& view = TAlignForm::windowHooks().graphicView) view(w);
}

void MIExamClick(TAlignForm& w, QObject* sender) {
  if (w.initializing) return;
  if (w.isSplitPartner && w.splitMain && sender != (&w)) {
    MIExamClick(*w.splitMain, w.splitMain);
    return;
  }
  static const char* const kExaminer[] = {"xLab", "xValue", "yValue", "yLab", "MICalc", "maskNums"};
  if (!w.MILabel->isHidden()) {
    w.MILabel->hide();
    for (const char* n : kExaminer) w.control(n)->hide();
    w.setItemChecked("MIExam", false);
    w.setButtonDown("MIButton", false);
    w.doc.showSequenceCount();
    w.numSeqsLabel->show();
  } else {
    w.MILabel->show();
    for (const char* n : kExaminer) w.control(n)->show();
    w.setItemChecked("MIExam", true);
    w.setButtonDown("MIButton", true);
    w.numSeqsLabel->hide();
    // The examiner and the translation-toggle controls share the control bar.
    w.ignoreCheck->hide();
    w.toggleLabel->hide();
    w.forceCheck->hide();
    w.setItemChecked("TranslationToggleControl1", false);
  }
  w.autoSaveOptions();
  if (w.hasSplitPartner && w.splitPartnerPane) MIExamClick(*w.splitPartnerPane, w.splitPartnerPane);
}

void maskNumsClick(TAlignForm& w, QObject*) {
  if (w.initializing) return;
  // The check box keeps no focus: typed keys go on to the key-capture box.
  QWidget* mask = w.control("maskNums");
  if (mask && mask->isVisible()) mask->clearFocus();
  if (w.Edit1 && w.Edit1->isVisible()) w.Edit1->setFocus();
}

void xValueClick(TAlignForm& w, QObject*) { w.doc.cursorPlaced = false; }

void yValueClick(TAlignForm& w, QObject*) { w.doc.cursorPlaced = false; }

void AnalysisPreferences1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->preferences();
}

void ViewColorTableFile1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewColorTable();
}

void ViewCodonFile1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewCodonTable();
}

void ViewRestrictionEnzymeTable1Click(TAlignForm& w, QObject*) {
  if (w.mainWindow) w.mainWindow->viewEnzymeFile();
}

}  // namespace

TAlignForm::WindowHooks& TAlignForm::windowHooks() {
  static WindowHooks hooks;
  return hooks;
}

void TAlignForm::wireWindowCommands() {
  auto wire = [this](const char* name, void (TAlignForm::*handler)(QObject*)) {
    if (QAction* a = item(name)) plat::setHandler(a, [this, handler] { (this->*handler)(nullptr); });
  };
  auto wireLocal = [this](const char* name, std::function<void()> run) {
    if (QAction* a = item(name)) plat::setHandler(a, std::move(run));
  };
  wire("FileExitItem", &TAlignForm::FileExitClick);
  wire("Print1", &TAlignForm::Print1Click);
  wireLocal("MIExam", [this] { MIExamClick(*this, nullptr); });
  if (QAction* a = item("MIExam")) a->setCheckable(true);
  wireLocal("AnalysisPreferences1", [this] { AnalysisPreferences1Click(*this, nullptr); });
  wire("ColorTable1", &TAlignForm::ColorTable1Click);
  wire("CodonTable1", &TAlignForm::CodonTable1Click);
  wireLocal("ViewColorTableFile1", [this] { ViewColorTableFile1Click(*this, nullptr); });
  wireLocal("ViewCodonFile1", [this] { ViewCodonFile1Click(*this, nullptr); });
  wireLocal("ViewRestrictionEnzymeTable1", [this] { ViewRestrictionEnzymeTable1Click(*this, nullptr); });
  if (windowHooks().graphicView) wireLocal("GraphicPrintofAlignment1", [this] { GraphicPrintofAlignment1Click(*this, nullptr); });
  if (QToolButton* b = button("MIButton")) {
    b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, [this] { plat::guard([this] { MIExamClick(*this); }); });
  }
  if (auto* c = static_cast<QCheckBox*>(control("maskNums"))) {
    c->setEnabled(true);
    connect(c, &QCheckBox::clicked, this, [this] { plat::guard([this] { maskNumsClick(*this); }); });
  }
  for (const char* n : {"xValue", "yValue"}) {
    auto* e = static_cast<QLineEdit*>(control(n));
    e->setEnabled(true);
    // Clicking into a column box must not place the edit cursor while the user types.
    const bool x = std::string(n) == "xValue";
    connect(e, &QLineEdit::cursorPositionChanged, this, [this, x] { x ? xValueClick(*this) : yValueClick(*this); });
  }
}

// ---- Close and print -------------------------------------------------------------------

void TAlignForm::FileExitClick(QObject*) {
  if (isSplitPartner && splitMain) {
    splitMain->closeForm();
    return;
  }
  closeForm();
}

void TAlignForm::Print1Click(QObject*) {
  plat::Printer& printer = plat::Printer::get();
  {
    const plat::DocumentFolderHint beside(doc.fileName);
    if (!printer.choose(this)) return;
  }
  // The window's image as the user sees it, at the size it has on screen, reduced to fit the page.
  const QImage image = grab().toImage();
  plat::BusyCursor busy;
  printer.printImage(image, plat::toDocText(windowTitle()), logicalDpiX());
}

// ---- Graphic view ------------------------------------------------------------------------

// ---- Mutual-information examiner -------------------------------------------------------------

// ---- The main frame's commands -------------------------------------------------------------

void TAlignForm::ColorTable1Click(QObject* sender) {
  if (isSplitPartner && splitMain) {
    splitMain->ColorTable1Click(sender);
    return;
  }
  if (mainWindow) mainWindow->editColorTable();
  setButtonDown("colorButton", false);
  if (hasSplitPartner && splitPartnerPane) splitPartnerPane->ApplyViewSettings();
}

void TAlignForm::CodonTable1Click(QObject*) {
  if (!mainWindow) return;
  mainWindow->selectCodonTable();
  // Every alignment window reads the table again at its next translation.
  if (QWidget* frame = mainWindow->frameWidget())
    for (TAlignForm* w : frame->findChildren<TAlignForm*>()) w->translationSettingsLoaded = false;
  translationSettingsLoaded = false;
}

